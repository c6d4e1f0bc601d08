// db check: the money ledger's invariants on the whole database; prints every
// row that breaks one and exits 1 when there is any.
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
    const int sonuc = paraDenetiminiYaz(b, *db);
    baglantiyiKapat(*db);
    return sonuc;
}

const KomutKaydi kCheck(
    {{"db", "check"},
     "db check              para kayıtlarının tutarlılığını denetler (tutmayan her satırı yazar, çıkış 1)",
     dbCheck});

} // namespace
} // namespace velkora::ctl
