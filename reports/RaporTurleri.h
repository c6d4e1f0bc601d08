#pragma once
// The report kinds, their names and the filters each one takes.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace velkora::rapor {

enum class RaporTuru : int {
    AyrintiliGecis = 0,
    UyeAktivite = 1,
    KapiUyeAktivite = 2,
    GelmedigiSeanslar = 3,
    ToplamDevamsizlik = 4,
    Odemeler = 5,
    PersonelKontor = 6,
    KapiKontor = 7,
    PersonelKapiKontor = 8,
    KapiPersonelKontor = 9,
    ToplamKontor = 10,
    UyeListesi = 12,
    GunSayisi = 13,
    UyelikDurum = 14,
};

// Every kind, in menu order.
const QList<RaporTuru> &raporTurleri();
std::optional<RaporTuru> raporTuru(int numara);
// "Üye Bazında Ayrıntılı Geçiş Raporu", ... (the window title is "RAPOR : " + this).
QString raporAdi(RaporTuru tur);

// Which filters a kind takes; the window shows only these.
struct FiltreKullanimi {
    bool tarihAraligi = true; // "Tarihinden" and "Tarihine"
    bool tekTarih = false;    // kind 14's "Tarih"
    bool kapilar = false;
    bool cihazlar = false;
    bool izin = false;
    bool yon = false;
    bool odeme = false;
    bool uyelikDurumu = false; // state choice, day count and membership areas
};
FiltreKullanimi filtreKullanimi(RaporTuru tur);

struct RaporFiltresi {
    QDate baslangic; // kind 14: the report date
    QDate bitis;
    // nullopt: all members; an empty list: nobody.
    std::optional<QList<int>> uyeler;
    QList<int> kapilar;  // kapi_gruplari ids; empty = all
    QList<int> cihazlar; // cihazno; empty = all
    QList<int> alanlar;  // membership areas (kapi_gruplari ids) of kind 14; empty = all
    int izin = 0;        // 0 any, 1 allowed only, 2 refused only
    int yon = 0;         // 0 any, 1 entries only, 2 exits only
    int odeme = 0;       // 0 any, 1 with something left to pay, 2 paid in full
    int durum = 0;       // 0 all, 1 running, 2 ending within `gun` days, 3 ended, 4 never had one
    int gun = 7;
};

// The grid's caption: the report name alone for kind 12, otherwise
// "<start> ile <end> tarihleri arasındaki <name>", dates as day.month.year and weekday.
QString raporBasligi(RaporTuru tur, const RaporFiltresi &f);

// The member selection dialog's text, ("7","12"), as ids; nullopt when it is malformed.
std::optional<QList<int>> uyeSeciminiCoz(const QString &metin);

} // namespace velkora::rapor
