// demo seed
#include "tools/velkora-ctl/DemoVerisi.h"
#include "tools/velkora-ctl/Komut.h"

namespace velkora::ctl {
namespace {

int demoSeed(Baglam &b) {
    int cikis = kTamam;
    auto db = b.baglan(b.ini().baglanti(), true, &cikis);
    if (!db) return cikis;
    QString hata;
    const DemoSonucu sonuc = demoVerisiYukle(*db, QDate::currentDate(), &hata);
    baglantiyiKapat(*db);
    if (sonuc != DemoSonucu::Yuklendi) {
        b.err << "velkora-ctl: " << hata << "\n";
        return sonuc == DemoSonucu::ZatenVar ? kReddedildi : kHata;
    }
    b.out << "Demo verisi yüklendi: 3 kapı grubu, 4 cihaz, 8 üye, 10 ziyaretçi kartı.\n";
    QStringList yapilanlar;
    if (!demoAyarlariYaz(b.ayarKlasoru, &yapilanlar, &hata)) {
        b.err << "velkora-ctl: demo ayarları yazılamadı: " << hata << "\n";
        return kHata;
    }
    for (const QString &y : yapilanlar) b.out << "Ayar eklendi: " << y << "\n";
    return kTamam;
}

const KomutKaydi kSeed({{"demo", "seed"}, "demo seed             küçük bir demo tesisi yükler (üye yoksa)", demoSeed});

} // namespace
} // namespace velkora::ctl
