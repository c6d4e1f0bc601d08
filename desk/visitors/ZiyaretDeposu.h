#pragma once
// Visitors: the visitors, their visits, the pool of visitor cards, the areas a
// visit may use and the visitor passages. A card opens doors only while it is
// bound to an open visit (the doors read `kartlar.ziyaretno`), so every change
// that binds or frees a card is one unit of work with the visit it belongs to,
// and a card is bound only while it is free or already this visit's.

#include "db/BaglantiAyarlari.h"
#include "db/Sonuc.h"
#include "helpers/Para.h"
#include "reports/RaporTablosu.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

struct Ziyaretci {
    int id = 0;
    QString kimlikno;
    QString adisoyadi;
    QString firma;
    QString telefon;
    QString cep;
    QString aciklama;
};

struct Ziyaret {
    int id = 0;
    int ziyaretci_id = 0;
    QString ziyaretciAdi; // from the visitor row; empty when it is gone
    QString kartno;
    QDateTime tarih_basla;
    int cikis_durum = 0; // 0 inside, 1 checked out
    int kartiade = 0;    // 1 card returned
    QString aciklama;
    Para toplamucret;
    Para odenen;
    Para kalan;
};

struct ZiyaretAlani {
    int id = 0; // 0: new
    int ziyaret_id = 0;
    int Alan_ID = 0;
    QString alanAdi;
    QTime sure = QTime(0, 0);
    QDate tarih;
    Para ucret;
};

struct Kart {
    int id = 0; // 0: new
    QString kartno;
    int durum = 0; // 0 "Aktif", 1 "Kullanımda"
    int ziyaretno = 0;
    // In use although no visit holds it (its visit was deleted): only the card
    // window can give it back to the pool.
    bool sahipsiz = false;
};

struct KapiGrubu {
    int id = 0;
    QString kapi_adi;
    Para ucret; // hourly price
};

struct Cihaz {
    int cihazno = 0;
    QString cihazadi;
};

struct ZiyaretciGecisi {
    int id = 0; // 0: new
    int ziyaret_id = 0;
    int ziyaretci_id = 0;
    QString kartno;
    QDate tarih;
    QTime saat;
    int kapi = 0;
    QString kapiAdi;
    int cihaz = 0;
    QString cihazAdi;
    int giris_izin = 1;  // 1 allowed, 2 refused
    int giris_cikis = 1; // 1 entry, 2 exit
    int mesaj = 0;
};

// Widths of the visitor columns: the boxes take no more, the store refuses more.
inline constexpr int kZiyaretciAdiBoyu = 60; // adisoyadi
inline constexpr int kKimlikNoBoyu = 20;     // kimlikno
inline constexpr int kTelefonBoyu = 20;      // telefon, cep
inline constexpr int kNotBoyu = 200;         // the visitor's and the visit's aciklama
inline constexpr int kKartNoBoyu = 20;       // kartlar.kartno, ziyaretci_kartlari.kartno

// Visit states shown in the lists.
inline const QString kIceride = QStringLiteral("Ziyaretçi İçeride");
inline const QString kCikisYapildi = QStringLiteral("Çıkış Yapıldı");
inline const QString kIadeEdildi = QStringLiteral("Kart İade edildi");
inline const QString kIadeEdilmemis = QStringLiteral("Kart İade edilmemiş");

// The state filters of the overview and the reports.
enum class DurumSuzgeci { Tumu, Iceride, CikisYapan, KartIadeEtmeyen };

// Periods of the overview: "Bugün" … "Son 1 Yıl", "Tüm Zamanlar".
enum class Donem { Bugun, Son2Gun, Son1Hafta, Son1Ay, Son1Yil, TumZamanlar };
// The first day of a period ending `bugun`. A year back from 29 February
// counts from 28 February (so the period starts on 1 March).
QDate donemBaslangici(Donem d, const QDate &bugun);

// `UcretHesapla`: the hourly price times the duration, rounded to the thousandth.
Para UcretHesapla(Para saatlikUcret, const QTime &sure);
// The time choice of the areas: 0 "Manuel Giriş" (nothing chosen), 1
// "Sınırsız" (23:59), 2..13 "1 Saat".."12 Saat".
std::optional<QTime> secimSuresi(int secim);
QStringList sureSecenekleri();

// An amount as a user types it ("31", "31,5", "1.234,50", "31.5"); an empty
// box is nothing to pay.
std::optional<Para> paraCoz(const QString &metin);

// What the visit window saves: the visit's own fields and the five visitor boxes.
struct ZiyaretKaydi {
    int id = 0;
    QString kartno;
    QDate tarih; // the date part of the start (the time stays)
    QString aciklama;
    Para toplamucret;
    Para odenen;
    QString adisoyadi;
    QString kimlikno;
    QString telefon;
    QString cep;
    QString notlar;
};

// Conditions of the visit reports.
struct ZiyaretRaporKosulu {
    bool gecisler = false; // false: "Ziyaret Raporu", true: "Ziyaret Sırasındaki Hareketler"
    QDate bas, bit;
    int ziyaretciId = -1; // <= 0 with tumZiyaretciler
    bool tumZiyaretciler = true;
    DurumSuzgeci durum = DurumSuzgeci::Tumu;
    int izin = 0;        // 0 any, 1 allowed only, 2 refused only
    int yon = 0;         // 0 any, 1 entries only, 2 exits only
    QList<int> kapilar;  // ticked door groups (none: all)
    QList<int> cihazlar; // ticked devices (none: all)
};
// The grid caption: "<first> ile <second> tarihleri arasındaki <title>".
QString raporBasligi(const ZiyaretRaporKosulu &k);
// Runs a report on a connection of its own (for a worker thread).
Sonuc<rapor::Tablo> ziyaretRaporu(const BaglantiAyarlari &ayar, const ZiyaretRaporKosulu &k);

class ZiyaretDeposu {
public:
    explicit ZiyaretDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    // -- visits
    // `yenikayit`: a new open visit starting `simdi` (truncated to the minute).
    Sonuc<int> yeniZiyaret(const QDateTime &simdi);
    Sonuc<Ziyaret> ziyaret(int id);
    // The overview: visits started in [bas, bit] (invalid dates: all time) in
    // the state, newest start first.
    Sonuc<QList<Ziyaret>> ziyaretler(const QDate &bas, const QDate &bit, DurumSuzgeci durum);
    // Visits of one visitor, newest first.
    Sonuc<QList<Ziyaret>> ziyaretciZiyaretleri(int ziyaretciId);
    // Saves the visit, moves the card from the one stored on the visit to the
    // visit's new card and saves the visitor (`ziyaretciyi_kaydet`), all or
    // nothing. Refuses a card that another visit holds or the pool does not know.
    Sonuc<Ziyaret> ziyaretKaydet(const ZiyaretKaydi &k);
    // "Tümü Ödendi".
    Sonuc<Ziyaret> tumuOdendi(int ziyaretId);
    // "Çıkış Yap": checked out, card returned and freed.
    Sonuc<> cikisYap(int ziyaretId);
    // `iadeeditClick` on a checked-out visit.
    Sonuc<> kartIade(int ziyaretId, bool iadeAlindi);
    // `ZiyaretSil`: the visit and its areas. An open visit's card and a returned
    // one go back to the pool; a card the visitor left with goes back too when
    // `iadeEdilmeyenKartiBirak`, else it stays blocked (the card window shows it
    // as bound to a deleted visit and can free it).
    Sonuc<> ziyaretSil(int ziyaretId, bool iadeEdilmeyenKartiBirak = true);
    // The card a checked-out visit still holds because it was never returned
    // (empty: none), so the window can ask before deleting the visit.
    Sonuc<QString> iadeEdilmeyenKart(int ziyaretId);
    // The card row of `kartno` is bound to this visit.
    Sonuc<bool> kartBuZiyarette(const QString &kartno, int ziyaretId);

    // -- visitors
    // Name or identity number starting with `arama` (any letter case).
    Sonuc<QList<Ziyaretci>> ziyaretciler(const QString &arama = {});
    Sonuc<Ziyaretci> ziyaretciBul(int id);
    // Refused while the visitor has an open visit.
    Sonuc<> ziyaretciSil(int id);

    // -- card pool
    Sonuc<QList<Kart>> kartlar();
    // `kartfiltre`: free cards (and `hatirlanan`) whose number starts with `arama`.
    Sonuc<QList<Kart>> secilebilirKartlar(const QString &arama, const QString &hatirlanan);
    // A new or changed card number; unique in the pool, at most 20 characters,
    // and a card in use keeps its number.
    Sonuc<int> kartKaydet(const Kart &k);
    // Refused while a visit holds the card; a card bound to a deleted visit goes.
    Sonuc<> kartSil(int id);
    // Gives a card bound to a deleted visit back to the pool; a card that a
    // visit still holds is freed through that visit (check-out or return).
    Sonuc<> kartBosaCikar(int id);

    // -- areas
    Sonuc<QList<KapiGrubu>> kapiGruplari();
    Sonuc<QList<Cihaz>> cihazlar();
    Sonuc<QList<ZiyaretAlani>> alanlar(int ziyaretId);
    // Saves the row (its fee computed by `UcretHesapla`) and the visit's total
    // (`ToplamUcretiHesapla`) together; answers the new visit total.
    Sonuc<Para> alanKaydet(const ZiyaretAlani &a);
    Sonuc<Para> alanSil(int alanId);

    // -- passages
    // With `tumZiyaretler` the passages of every visit of the visitor, else of the visit.
    Sonuc<QList<ZiyaretciGecisi>> gecisler(int ziyaretId, int ziyaretciId, bool tumZiyaretler);
    Sonuc<int> gecisKaydet(const ZiyaretciGecisi &g);
    Sonuc<> gecisSil(int id);

private:
    BaglantiDenetcisi &baglanti_;
};

} // namespace velkora::desk
