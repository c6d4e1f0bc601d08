/*
 * Decides which main window entries a user may open and builds the list of those entries. izinli()
 * maps an entry to the right it needs, and girdiler() ties captions to the same Giris values, so
 * one window has one rule wherever it is listed. Report captions come from a single table that
 * supplies the menu, the pop-up and the navigation, with their own wording where the table gives
 * one.
 */
#include "desk/main/Yetkiler.h"

namespace velkora::desk {

QString hazirDegilMesaji(const QString &baslik) {
    return QStringLiteral("\"%1\" penceresi bu sürümde henüz yok.").arg(baslik);
}

// yonetici is tested before the single right, so an administrator passes even when that column is
// false.
bool izinli(const Yetkiler &y, Giris g) {
    const bool tum = y.yonetici;
    switch (g) {
    case Giris::UyeKartlari: return tum || y.perkart;
    case Giris::ZiyaretciTakip: return tum || y.ziyaretcitakip;
    case Giris::GunlukGecisSaatleri: return tum || y.grupgecisyetki;
    case Giris::KapiAyarlari: return tum || y.kapiayar;
    case Giris::Rapor: return tum || y.raporlar;
    case Giris::GrupTanimlari: return tum || y.gruptanim;
    // Any user could otherwise grant himself every right with one statement.
    case Giris::SqlIslemleri: return tum;
    // These entries need no right. The report menu itself opens for everyone, while a report
    // chosen from it is checked as Giris::Rapor and needs raporlar.
    case Giris::RaporMenusu:
    case Giris::Cikis:
    case Giris::UyelikAlanlari:
    case Giris::Kullanicilar:
    case Giris::GenelAyarlar:
    case Giris::MesajAyarlari:
    case Giris::TopluMesaj:
    case Giris::ZamanlanmisMesajPlanlari:
    case Giris::TopluMesajPlaniSilme:
    case Giris::Hakkinda:
    case Giris::TabloyuTemizle: return true;
    }
    // The switch has no default, which lets a compiler warn when a new Giris value is left out. A
    // value that matches no case is refused.
    return false;
}

// izinli() lets everyone through for Giris::Kullanicilar, so the caller needs this second answer
// to pick the window.
bool kullaniciYonetimi(const Yetkiler &y) { return y.yonetici || y.kullanicilar; }

namespace {

struct Rapor {
    int no;
    const char *menu;
    const char *acilir;  // nullptr: as the menu
    const char *gezinti; // nullptr: as the menu
};

// `no` is the report's number, not its position: 11 is absent, so report 12 sits at index 11. Look
// rows up with rapor() rather than by index.
const Rapor kRaporlar[] = {
    {0, "Üye Bazında Ayrıntılı Geçiş Raporu", nullptr, nullptr},
    {1, "Üye Bazında Aktivite Raporu", nullptr, nullptr},
    {2, "Kapı Bazında Üye Aktivite Raporu", nullptr, nullptr},
    {3, "Üyenin Gelmediği Seanslar", nullptr, nullptr},
    {4, "Üye Toplam Devamsızlıkları", nullptr, nullptr},
    {5, "Ödeme Raporları", nullptr, nullptr},
    {6, "Personel Bazında Kontörlü Geçiş Raporu", nullptr, "Personel Bazında Kontörlü Geçişler"},
    {7, "Kapı Bazında Kontörlü Geçiş Raporu", nullptr, "Kapı Bazında Kontörlü Geçişler"},
    {8, "Personel / Kapı Bazında Toplam Harcanan Kontörler", "Personel / Kapı Bazında Toplam Harcanan Kontör Raporu",
     "Personel/Kapi Bazında Toplam Kontör Raporu"},
    {9, "Kapı / Personel Bazında Toplam Harcanan Kontörler", "Kapı / Personel Bazında Toplam Harcanan Kontör Raporu",
     "Kapı/Personel Bazında Toplam Kontör Raporu"},
    {10, "Harcanan Toplam Kontörler", nullptr, nullptr},
    {12, "Personel Listesi", "Üye Listesi", "Üye Listesi"},
    {13, "Giriş Yapılan Gün Sayısı", nullptr, nullptr},
    {14, "Üyelik Durum Raporu", nullptr, nullptr},
};

// A number without a row yields the first row, so rapor(11) would give the caption of report 0.
// The number lists in girdiler() must therefore hold only numbers from the table. The returned
// reference points into the static table and stays valid.
const Rapor &rapor(int no) {
    for (const Rapor &r : kRaporlar)
        if (r.no == no) return r;
    return kRaporlar[0];
}

// The captions are narrow literals with Turkish letters, so they have to be decoded as UTF-8.
QString u8(const char *s) { return QString::fromUtf8(s); }

} // namespace

QList<Girdi> girdiler() {
    QList<Girdi> l;
    // Sets report number -1 and no group break. Report entries need a number, and some of them a
    // break, so they are appended directly.
    auto ekle = [&](Yer yer, const QString &grup, const char *baslik, Giris g) {
        l.append({yer, grup, u8(baslik), g, -1, false});
    };
    ekle(Yer::AracCubugu, {}, "Üye Kartları", Giris::UyeKartlari);
    ekle(Yer::AracCubugu, {}, "Ziyaretçi Takip", Giris::ZiyaretciTakip);
    ekle(Yer::AracCubugu, {}, "Geçiş Yetkileri", Giris::GunlukGecisSaatleri);
    ekle(Yer::AracCubugu, {}, "Kapı Ayarları", Giris::KapiAyarlari);
    ekle(Yer::AracCubugu, {}, "Raporlar", Giris::RaporMenusu);
    ekle(Yer::AracCubugu, {}, "Çıkış", Giris::Cikis);

    // Captions differ by place while the target stays the same: "Personel Kartları" here and "Üye
    // Kartları" on the toolbar both open Giris::UyeKartlari.
    ekle(Yer::DosyaMenusu, {}, "Personel Kartları", Giris::UyeKartlari);
    ekle(Yer::DosyaMenusu, {}, "Programı Kapat", Giris::Cikis);

    ekle(Yer::AyarlarMenusu, {}, "Kapı Ayarları", Giris::KapiAyarlari);
    ekle(Yer::AyarlarMenusu, {}, "Günlük Geçiş Saatleri", Giris::GunlukGecisSaatleri);
    ekle(Yer::AyarlarMenusu, {}, "Üyelik Alanları", Giris::UyelikAlanlari);
    ekle(Yer::AyarlarMenusu, {}, "Kullanicilar", Giris::Kullanicilar);
    ekle(Yer::AyarlarMenusu, {}, "Grup Tanımları", Giris::GrupTanimlari);
    ekle(Yer::AyarlarMenusu, {}, "SQL İşlemleri", Giris::SqlIslemleri);

    // Menu: 0, 1, 2 | 3, 4 | 5 | 6 to 10 | 12.
    for (int no : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12})
        l.append({Yer::RaporlarMenusu, {}, u8(rapor(no).menu), Giris::Rapor, no, no == 3 || no == 5 || no == 6 || no == 12});
    // Same numbers as the menu above, but without breaks and with the pop-up's wording where there
    // is one: report 12 is "Personel Listesi" in the menu and "Üye Listesi" here. Reports without
    // their own wording fall back to the menu caption.
    for (int no : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        const Rapor &r = rapor(no);
        l.append({Yer::RaporAcilir, {}, u8(r.acilir ? r.acilir : r.menu), Giris::Rapor, no, false});
    }

    ekle(Yer::YardimMenusu, {}, "Hakkında", Giris::Hakkinda);

    const QString uye = QStringLiteral("Üye İşlemleri"), mesaj = QStringLiteral("Mesaj İşlemleri"),
                  ayar = QStringLiteral("Ayarlar"), raporlar = QStringLiteral("Raporlar");
    ekle(Yer::Gezinti, uye, "Üye Kartları", Giris::UyeKartlari);
    ekle(Yer::Gezinti, mesaj, "Mesaj Ayarları", Giris::MesajAyarlari);
    ekle(Yer::Gezinti, mesaj, "Toplu Mesaj Gönderme", Giris::TopluMesaj);
    ekle(Yer::Gezinti, mesaj, "Zamanlanmış Mesaj Planları", Giris::ZamanlanmisMesajPlanlari);
    ekle(Yer::Gezinti, mesaj, "Toplu Mesaj Planı Silme", Giris::TopluMesajPlaniSilme);
    ekle(Yer::Gezinti, ayar, "Kapı Ayarları", Giris::KapiAyarlari);
    ekle(Yer::Gezinti, ayar, "Günlük Geçiş Saatleri", Giris::GunlukGecisSaatleri);
    ekle(Yer::Gezinti, ayar, "Üyelik Alanları", Giris::UyelikAlanlari);
    ekle(Yer::Gezinti, ayar, "Genel Ayarlar", Giris::GenelAyarlar);
    ekle(Yer::Gezinti, ayar, "Grup Tanımları", Giris::GrupTanimlari);
    ekle(Yer::Gezinti, ayar, "Kullanicilar", Giris::Kullanicilar);
    // The order is deliberate data, not a sorted range: 12 comes last, after 13 and 14. Those two
    // are listed only in the navigation.
    for (int no : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 12}) {
        const Rapor &r = rapor(no);
        l.append({Yer::Gezinti, raporlar, u8(r.gezinti ? r.gezinti : r.menu), Giris::Rapor, no, false});
    }
    return l;
}

} // namespace velkora::desk
