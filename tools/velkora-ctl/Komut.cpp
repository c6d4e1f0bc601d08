/*
 * Holds what the commands share: the command registry, connecting with errors explained, two check
 * reports and the schema version test. A command asks Baglam for a connection and, when it gets
 * none, returns the exit code already filled in for it. The report helpers print findings to the
 * context's streams and hand back a plain result, so the caller decides how to go on.
 */
#include "tools/velkora-ctl/Komut.h"

#include "data/ParaDenetimi.h"
#include "data/Sema.h"

#include <algorithm>

namespace velkora::ctl {

// The list is a local static, so it is built on first use. KomutKaydi objects in other source
// files register during static initialisation, whose order across files is not fixed.
std::vector<Komut> &komutlar() {
    static std::vector<Komut> liste;
    return liste;
}

// Writes `cikis` only on failure and `dugum` only on success, so a caller may preset both. Each
// failure kind gets its own message, but they all end in kBaglantiYok.
std::optional<QSqlDatabase> Baglam::baglan(const BaglantiAyarlari &ayar, bool veritabaniSec, int *cikis,
                                           QString *dugum) const {
    BaglantiSonucu b = velkora::baglan(ayar, QStringLiteral("ctl"), veritabaniSec);
    if (b.tamam()) {
        if (dugum) *dugum = b.dugum.ad();
        return b.db;
    }
    const QString sunucu = dugumlerMetni(ayar);
    switch (b.hata) {
    case BaglantiHatasi::SunucuYok:
        err << "velkora-ctl: veritabanı sunucusuna ulaşılamadı (" << sunucu << "): " << b.mesaj << "\n";
        break;
    case BaglantiHatasi::GirisReddedildi:
        err << "velkora-ctl: sunucu girişi reddetti (kullanıcı '" << ayar.user << "', " << sunucu
            << "); Velkora.ini [login] user/password ayarlarını kontrol edin.\n";
        break;
    case BaglantiHatasi::VeritabaniYok:
        err << "velkora-ctl: '" << ayar.database << "' veritabanı yok (" << sunucu
            << "); önce 'velkora-ctl db install' çalıştırın.\n";
        break;
    default: err << "velkora-ctl: bağlantı kurulamadı (" << sunucu << "): " << b.mesaj << "\n";
    }
    // A failed attempt can still hand back a valid connection object, which no caller would see
    // after nullopt, so it is closed here.
    if (b.db.isValid()) baglantiyiKapat(b.db);
    *cikis = kBaglantiYok;
    return std::nullopt;
}

bool semaDenetiminiYaz(Baglam &b, const SemaDenetimi &denetim) {
    if (denetim.ayni()) {
        b.out << "Şema: tanımlı şemayla aynı\n";
        return true;
    }
    if (!denetim.yapildi) {
        b.out << "Şema: karşılaştırılamadı: " << denetim.hata << "\n";
        return false;
    }
    qsizetype eksikTablo = 0;
    for (const SemaFarki &f : denetim.farklar)
        if (f.tur == SemaFarki::Tur::TabloYok) ++eksikTablo;
    // One line replaces the list when every difference is a missing table and their number equals
    // the defined tables: with 40 defined, 40 missing gives the short line, 39 missing lists each.
    if (eksikTablo == denetim.farklar.size() && eksikTablo == semaTablolari().size()) {
        b.out << "Şema: veritabanında şemanın hiçbir tablosu yok\n";
        return false;
    }
    const QStringList notlar = denetim.notlar(), engeller = denetim.engeller();
    if (!notlar.isEmpty()) {
        b.out << "Şema: tanımlı şemadan " << notlar.size()
              << " farkı var; programlar bunlarla çalışır, değiştirmek gerekmez (not):\n";
        for (const QString &satir : notlar) b.out << "  not: " << satir << "\n";
    }
    if (!engeller.isEmpty()) {
        b.out << "Şema: programların çalışamayacağı " << engeller.size() << " fark var:\n";
        for (const QString &satir : engeller) b.out << "  " << satir << "\n";
    }
    // Notes alone still give true; only differences that stop the programs give false.
    return engeller.isEmpty();
}

int paraDenetiminiYaz(Baglam &b, const QSqlDatabase &db, const QString &ne) {
    const ParaDenetimSonucu s = paraDenetle(db);
    const QString hangi = ne.isEmpty() ? QString() : ne + QLatin1Char(' ');
    if (!s.yapildi) {
        b.err << "velkora-ctl: " << hangi << "denetim yapılamadı: " << s.hata << "\n";
        return kHata;
    }
    // Broken rows go to `out` and the summary to `err`, so the rows can be redirected on their
    // own.
    for (const QString &satir : s.ihlaller) b.out << satir << "\n";
    if (!s.tutarli()) {
        b.err << "velkora-ctl: " << hangi << "para kayıtlarında tutarsızlık var (yukarıda)\n";
        return kHata;
    }
    b.out << "Para kayıtları tutarlı: üyelik, taksit, ödeme ve kontör bakiyeleri satırlarıyla uyuşuyor\n";
    return kTamam;
}

QString bilinenSurum() {
    return QStringLiteral("%1.%2.%3.%4").arg(kGuncelSurum.v1).arg(kGuncelSurum.v2).arg(kGuncelSurum.v3).arg(kGuncelSurum.v4);
}

bool surumDahaYeni(const SemaSurumBilgisi &s) {
    const int saklanan[4] = {s.v1, s.v2, s.v3, s.v4};
    const int bilinen[4] = {kGuncelSurum.v1, kGuncelSurum.v2, kGuncelSurum.v3, kGuncelSurum.v4};
    return std::lexicographical_compare(bilinen, bilinen + 4, saklanan, saklanan + 4);
}

} // namespace velkora::ctl
