// db upgrade: what the desk does when it connects (Update.ini statements,
// schema check and upgrade, first user), with a report of what it did.
#include "data/Kurulum.h"
#include "data/Sema.h"
#include "data/Tdatalar.h"
#include "tools/velkora-ctl/Komut.h"

namespace velkora::ctl {
namespace {

int dbUpgrade(Baglam &b) {
    if (!b.argumanlar.isEmpty()) {
        b.err << "velkora-ctl: db upgrade argüman almaz\n";
        return kKullanim;
    }
    // Connect once through the ctl helper for its clear connection messages.
    const BaglantiAyarlari ayar = b.ini().baglanti();
    int cikis = kTamam;
    auto deneme = b.baglan(ayar, true, &cikis);
    if (!deneme) return cikis;
    // A database a newer release has upgraded is not ours to change.
    const auto bulunan = semaSurumu(*deneme);
    baglantiyiKapat(*deneme);
    if (bulunan && surumDahaYeni(*bulunan)) {
        b.out << "Şema sürümü " << bulunan->metin() << ": bu programların bildiği " << bilinenSurum()
              << " sürümünden yeni; veritabanına dokunulmadı\n";
        b.err << "velkora-ctl: uyarı: veritabanı daha yeni bir sürümün (" << bulunan->metin()
              << "); programları o sürüme güncelleyiniz\n";
        return kTamam;
    }

    Tdatalar dm(ModulTuru::Masa, ayar, b.ayarKlasoru);
    if (!dm.baglantikur()) {
        b.err << "velkora-ctl: bağlantı kurulamadı: " << dm.gunluk().baglantiHatasi << "\n";
        return kBaglantiYok;
    }
    const BaglantiGunlugu &g = dm.gunluk();
    b.out << "Update.ini: " << g.guncellemeKomutSayisi << " komut çalıştı, " << g.guncellemeHatalari.size()
          << " komut hata verdi\n";
    for (const GuncellemeHatasi &h : g.guncellemeHatalari)
        b.out << "  " << h.anahtar << ": " << h.komut.simplified().left(80) << "\n    hata: " << h.hata
              << " (anahtarın kalan komutları atlandı)\n";

    const QString eski = g.eskiSurum.isEmpty() ? QStringLiteral("yok") : g.eskiSurum;
    if (g.yukseltmeYapildi) {
        b.out << "Şema yükseltildi: " << eski << " -> ";
        const auto yeni = semaSurumu(dm.baglanti());
        b.out << (yeni ? yeni->metin() : QStringLiteral("yazılamadı")) << " (" << g.yukseltmeKomutSayisi << " komut, "
              << g.yukseltmeHatalari.size() << " tanesi atlandı)\n";
        for (const QString &h : g.yukseltmeHatalari) b.out << "  atlandı: " << h << "\n";
    } else {
        b.out << "Şema güncel (" << eski << "); yükseltme gerekmedi\n";
    }
    if (!g.paraGenisletilen.isEmpty())
        b.out << "Para kolonları decimal(15,3) yapıldı (değerler korundu): " << g.paraGenisletilen.join(", ") << "\n";
    for (const QString &h : g.paraGenisletmeHatalari) b.out << "Para kolonu genişletilemedi: " << h << "\n";
    if (!g.kumeAnahtarlari.isEmpty()) b.out << "Kümeye uygun yapılan tablolar: " << g.kumeAnahtarlari.join(", ") << "\n";
    if (!g.cevrimdisiKolonlari.isEmpty())
        b.out << "Çevrimdışı karar kolonu eklendi: " << g.cevrimdisiKolonlari.join(", ") << "\n";
    if (g.sifreGenisletildi) b.out << "users.sifre parola özetleri için varchar(255) yapıldı\n";
    if (g.ilkKullaniciEklendi)
        b.out << "İlk kullanıcı eklendi: " << ayar.user << " (veritabanı parolasıyla giriş yapar, cihaz kontrol yetkili)\n";
    else if (!g.ilkKullaniciHatasi.isEmpty()) b.out << "İlk kullanıcı eklenemedi: " << g.ilkKullaniciHatasi << "\n";

    // Compared whether or not an upgrade ran now: a database brought to the
    // version number earlier may still lack what a failed statement should have done.
    // Only differences the programs cannot work with fail the upgrade; the
    // rest are listed as notes.
    const bool semaKullanilabilir = semaDenetiminiYaz(b, g.semaDenetimi ? *g.semaDenetimi : semaDenetle(dm.baglanti()));

    const auto son = semaSurumu(dm.baglanti());
    const bool surumTamam = son && Tdatalar::VersiyonKontrol(son->v1, son->v2, son->v3, son->v4) == 1;
    if (surumTamam && !semaKullanilabilir) {
        b.err << "velkora-ctl: veritabanı tanımlı şemadan farklı ve programlar bu farklarla çalışamaz (yukarıda); "
                 "yükseltme tamamlanmadı\n";
        return kHata;
    }
    const bool tamam = surumTamam && g.ilkKullaniciHatasi.isEmpty();
    if (!tamam) {
        b.err << "velkora-ctl: veritabanı " << bilinenSurum()
              << " sürümüne getirilemedi (boş bir veritabanı için 'velkora-ctl db install')\n";
        return kHata;
    }
    return kTamam;
}

const KomutKaydi kUpgrade(
    {{"db", "upgrade"},
     "db upgrade            masanın bağlanırken yaptığını yapar: Update.ini, şema yükseltme, ilk kullanıcı",
     dbUpgrade});

} // namespace
} // namespace velkora::ctl
