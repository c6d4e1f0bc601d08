#pragma once
// The logged-in user's rights and the entries of the desk's main window: which
// entry each right opens, and the message a refused entry shows.

#include <QList>
#include <QString>

namespace velkora::desk {

inline const QString kYetkisizBaslik = QStringLiteral("Yetkisiz Kullanıcı");
inline const QString kYetkisizMesaj = QStringLiteral("Bu menüye giriş yetkiniz yok.");
// An entry whose window is not part of this build yet.
inline const QString kHazirDegilBaslik = QStringLiteral("Velkora");
QString hazirDegilMesaji(const QString &baslik);

// Read from `users` at login; fixed for the whole run.
struct Yetkiler {
    bool yonetici = false; // yetki = 1: every right below, whatever its column says
    bool perkart = false;
    bool kapiayar = false;
    bool grupgecisyetki = false;
    bool gunluk_plan_yetkisi = false;
    bool kullanicilar = false;
    bool raporlar = false;
    bool gruptanim = false;
    bool mudahale_yetkisi = false;
    bool ozel_izin_yetkisi = false;
    bool ziyaretcitakip = false;
    bool programyetkisi = false; // this copy drives the terminals (read for administrators too)
};

// What an entry opens (one value per window or action, whatever the place).
enum class Giris {
    UyeKartlari,         // member window
    ZiyaretciTakip,      // visitor window
    GunlukGecisSaatleri, // "Geçiş Yetkileri" / "Günlük Geçiş Saatleri"
    KapiAyarlari,        // device window of the site's family
    RaporMenusu,         // toolbar "Raporlar": pops up the report menu
    Rapor,               // one report (with its number)
    Cikis,               // closing sequence
    UyelikAlanlari,
    Kullanicilar, // user administration, or the own-password dialog
    GrupTanimlari,
    SqlIslemleri,
    GenelAyarlar,
    MesajAyarlari,
    TopluMesaj,
    ZamanlanmisMesajPlanlari,
    TopluMesajPlaniSilme,
    Hakkinda,
    TabloyuTemizle,
};

// Whether the user may open the entry. "Kullanicilar" is always open (without the
// right it opens the password dialog); the SQL console only for administrators.
bool izinli(const Yetkiler &y, Giris g);

// "Kullanicilar" opens user administration (true) or the password dialog (false).
bool kullaniciYonetimi(const Yetkiler &y);

// Entries of the main window, by place, in their order.
enum class Yer { AracCubugu, DosyaMenusu, AyarlarMenusu, RaporlarMenusu, YardimMenusu, Gezinti, RaporAcilir };

struct Girdi {
    Yer yer;
    QString grup;   // navigation group caption ("" elsewhere)
    QString baslik; // caption shown
    Giris giris;
    int raporNo = -1;
    bool ayracOnce = false; // a group break before it (report menu)
};

QList<Girdi> girdiler();

} // namespace velkora::desk
