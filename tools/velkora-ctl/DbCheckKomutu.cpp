// db check: the money ledger's invariants on the whole database; prints every
// row that breaks one and exits 1 when there is any.
#include "data/ParaDenetimi.h"
#include "tools/velkora-ctl/Komut.h"

namespace velkora::ctl {
namespace {

int dbCheck(Baglam &b) {
    if (!b.argumanlar.isEmpty()) {
        b.err << "velkora-ctl: db check argüman almaz\n";
        return kKullanim;
    }
    int cikis = kTamam;
    auto db = b.baglan(b.ini().baglanti(), true, &cikis);
    if (!db) return cikis;
    const ParaDenetimSonucu s = paraDenetle(*db);
    baglantiyiKapat(*db);
    if (!s.yapildi) {
        b.err << "velkora-ctl: denetim yapılamadı: " << s.hata << "\n";
        return kHata;
    }
    for (const QString &satir : s.ihlaller) b.out << satir << "\n";
    if (!s.tutarli()) {
        b.err << "velkora-ctl: para kayıtlarında tutarsızlık var (yukarıda)\n";
        return kHata;
    }
    b.out << "Para kayıtları tutarlı: üyelik, taksit, ödeme ve kontör bakiyeleri satırlarıyla uyuşuyor\n";
    return kTamam;
}

const KomutKaydi kCheck(
    {{"db", "check"},
     "db check              para kayıtlarının tutarlılığını denetler (tutmayan her satırı yazar, çıkış 1)",
     dbCheck});

} // namespace
} // namespace velkora::ctl
