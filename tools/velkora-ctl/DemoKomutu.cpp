// demo seed
#include "tools/velkora-ctl/DemoVerisi.h"
#include "tools/velkora-ctl/Komut.h"

namespace velkora::ctl {
namespace {

// The connection is closed before the result is examined, so both outcomes share one close; the
// result carries its own error text.
int demoSeed(Baglam &b) {
    int cikis = kTamam;
    auto db = b.baglan(b.ini().baglanti(), true, &cikis);
    if (!db) return cikis;
    const Sonuc<> sonuc = demoVerisiYukle(*db, QDate::currentDate());
    baglantiyiKapat(*db);
    if (!sonuc) {
        b.err << "velkora-ctl: " << sonuc.hata() << "\n";
        // The kind separates a refusal because members exist from a real database failure.
        return sonuc.tur() == kDemoZatenVar ? kReddedildi : kHata;
    }
    // These counts are fixed text, so they change by hand with demoVerisiYukle.
    b.out << "Demo verisi yüklendi: 3 kapı grubu, 4 cihaz, 8 üye, 10 ziyaretçi kartı.\n";
    QStringList yapilanlar;
    // The rows are already committed here, so a settings failure returns kHata with the demo data
    // in place.
    if (const Sonuc<> ayar = demoAyarlariYaz(b.ayarKlasoru, &yapilanlar); !ayar) {
        b.err << "velkora-ctl: demo ayarları yazılamadı: " << ayar.hata() << "\n";
        return kHata;
    }
    for (const QString &y : yapilanlar) b.out << "Ayar eklendi: " << y << "\n";
    return kTamam;
}

const KomutKaydi kSeed({{"demo", "seed"}, "demo seed             küçük bir demo tesisi yükler (üye yoksa)", demoSeed});

} // namespace
} // namespace velkora::ctl
