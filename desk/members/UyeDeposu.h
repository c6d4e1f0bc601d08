#pragma once
// The member cards: the member list (list columns only, searched in memory by
// prefix, letter case folded the Turkish way), one member's details and photo
// read on demand, saving only the columns the user changed, and the member's
// detail rows (interest areas, message plans, memberships, entry plans,
// instalments and payments, passages, credit sales). All SQL of the member
// cards window is here.
//
// `kontor` (the credit balance) is never written from here: the doors charge it
// while the window is open, and only the credit rules change it.

#include "db/BaglantiAyarlari.h"
#include "db/Sonuc.h"
#include "desk/main/Yetkiler.h"
#include "helpers/Para.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

inline const QString kKartNoBos = QStringLiteral("Kart numarası boş bırakılamaz");
inline const QString kBaslangicBos = QStringLiteral("Üyelik başlangıç tarihi boş bırakılamaz");
// The member card's question before deleting one of its rows.
inline const QString kKayitSil = QStringLiteral("Bu kaydı silmek istediğinizden emin misiniz? ");
inline const QString kUyeSilindi = QStringLiteral("Üye başka bir bilgisayardan silinmiş.");
inline const QString kListeSunucuYok = QStringLiteral(
    "Veritabanı sunucusuna ulaşılamıyor. Bağlantı geri gelince üye listesi kendiliğinden yüklenecek.");
// Sonuc::tur of a list read that failed because the server is out of reach.
inline constexpr int kSunucuYokTuru = 1;

// --- The member list ---

struct UyeListeSatiri {
    int id = 0;
    QString kartno, adi, soyadi;
    bool operator==(const UyeListeSatiri &) const = default;
};

// The whole member list in memory (ordered by card number) with a prefix
// search over card number, first name and surname. A search that extends the
// previous text looks only through the previous result.
class UyeListesi {
public:
    void doldur(QList<UyeListeSatiri> satirlar);
    int boyut() const { return int(satirlar_.size()); }
    const UyeListeSatiri &satir(int i) const { return satirlar_[size_t(i)].s; }
    int bul(int id) const; // index, −1 when not there

    // Indices of the rows whose card number, first name or surname begins with
    // `metin` (letter case ignored); every row for an empty text.
    std::vector<int> ara(const QString &metin) const;

    // Single-row changes after an edit: the row keeps the list ordered.
    int ekleVeyaGuncelle(const UyeListeSatiri &s); // its index afterwards
    void cikar(int id);

private:
    struct Kayit {
        UyeListeSatiri s;
        QString k, a, y; // folded for the search
    };
    static Kayit kayit(const UyeListeSatiri &s);
    int siraYeri(const QString &kartno) const;
    std::vector<Kayit> satirlar_;
    mutable QString sonMetin_;
    mutable std::vector<int> sonSonuc_;
    mutable bool sonGecerli_ = false;
};

// --- One member ---

// The editable columns of `personel_kartlari` (never `id`, `kontor` or `Resim`).
enum class AlanTuru { Metin, Tarih, Tamsayi, Ondalik };
struct UyeAlani {
    QString kolon;
    QString baslik; // the caption on the form
    AlanTuru tur;
    int uzunluk = 0; // text columns: the column's length (0 = text column, 65535)
};
const QList<UyeAlani> &uyeAlanlari();
const UyeAlani *uyeAlani(const QString &kolon);

// A member as read: every column except the photo, by column name (as in
// uyeAlanlari), plus "id" and "kontor". A null value is an empty column.
struct Uye {
    QVariantMap alanlar;
    int id() const { return alanlar.value(QStringLiteral("id")).toInt(); }
};

// The checks before a save, on the values a save would write (no database):
// the card number (trimmed) and the start date must be given, texts must fit
// their columns, numbers and dates must be valid. The message names the field.
Sonuc<> uyeDenetle(const QVariantMap &degerler, bool yeni);

// The value of a rate or amount column (`AylikGelir`, `iskonto`) as the store
// takes and reads it: a Para, a number (to the nearest thousandth) or its SQL
// text ("1234.500"); null is 0, nullopt for anything else.
std::optional<Para> ondalikDegeri(const QVariant &v);

// --- Detail rows ---

struct Kod {
    int id = 0;
    int kod = 0;
    QString ad;
};
struct IlgiAlani {
    int id = 0; // row of personel_ilgialanlari
    int alanId = 0;
    QString aciklama;
};
struct UyeMesajPlani {
    int id = 0;
    QString mesajAdi;
    QDate tarih;
    QTime saat;
};
struct UyelikKaydi {
    int id = 0;
    int uyelikId = 0, dereceId = 0;
    QString uyelikAdi, dereceAdi;
    QDate tarih;
    Para ucret, iskonto, odenen, kalan;
};
struct UyeGirisPlani {
    int id = 0; // 0: new
    int kapiNo = 0;
    QDate tarihinden, tarihine;
    bool tumGunler = false;
    QVariant gunler[7]; // Pazartesi … Pazar: an id of `gunler`, null = no entry that day
    QVariant uyelikKayitId;
};
struct Taksit {
    int id = 0;
    int uyelikKayitId = 0;
    QDate tarih;
    Para ucret, odenen, kalan;
    QString aciklama;
};
struct Odeme {
    int id = 0;
    QDate tarih;
    Para ucret;
    int odemePlanId = 0; // −5: allocated to no instalment
};
struct Gecis {
    int id = 0; // 0: new
    QDate tarih;
    QTime saat;
    int izin = 1;  // giris_izin
    int kapi = -1; // door group
    int cihaz = 0; // device number
    int mesaj = 1; // verdict code
    int girisCikis = 0;
};
struct KontorKaydi {
    int id = 0;
    QDate tarih;
    int miktar = 0;
};
// What deleting a credit sale would do: of its `miktar` credits, `kullanilan`
// were spent at the doors already (the balance no longer holds them).
struct KontorSilmeDurumu {
    int miktar = 0;
    int kullanilan = 0;
    qlonglong bakiye = 0;
};
// The question asked before deleting a credit sale: the usual one when no
// credit of it was used, else how many were used and what happens.
QString kontorSilmeSorusu(const KontorSilmeDurumu &d);
struct CihazSecenegi {
    int cihazno = 0;
    QString ad;
    int girisCikis = 0;
    int kapiGrubu = 0;
};

// The caption of a passage's verdict code ("Geçiş İzni Verildi", …; "Diğer" for 30).
QString gecisMesaji(int kod);

// What the list read on a worker brings: the rows and the member groups the form offers.
struct UyeListesiVerisi {
    QList<UyeListeSatiri> satirlar;
    QList<Kod> gruplar;
};

class UyeDeposu {
public:
    UyeDeposu(BaglantiDenetcisi &baglanti, Yetkiler yetkiler) : baglanti_(baglanti), yetkiler_(yetkiler) {}
    const Yetkiler &yetkiler() const { return yetkiler_; }

    // Every member's list columns, ordered by card number.
    Sonuc<QList<UyeListeSatiri>> liste();
    // The same read, with the member groups, on a connection of its own for a
    // worker thread (a big club's list takes about a second). A server out of
    // reach fails with kListeSunucuYok and the kind kSunucuYokTuru.
    static Sonuc<UyeListesiVerisi> listeOku(const BaglantiAyarlari &ayar);
    // Where listeOku connects: the server and database of this store.
    const BaglantiAyarlari &baglantiAyarlari() const;
    // Calls `f` in `alici`'s thread each time the desk's connection is up again.
    void baglantiGelince(QObject *alici, std::function<void()> f);
    // One member's list columns (nullopt: no longer there).
    Sonuc<std::optional<UyeListeSatiri>> listeSatiri(int id);

    Sonuc<Uye> oku(int id);
    Sonuc<QByteArray> resim(int id);

    // A new member from the given columns; the new id. Refuses an empty or
    // duplicate card number (naming the member who holds it) and bad values.
    Sonuc<int> ekle(const QVariantMap &degerler, const std::optional<QByteArray> &resim = {});
    // Writes only the given columns (and the photo when given: an empty array
    // clears it). `kontor` and unknown names are refused.
    Sonuc<> kaydet(int id, const QVariantMap &degisenler, const std::optional<QByteArray> &resim = {});
    // Moves the member with all their rows to the deleted-member archive.
    Sonuc<> sil(int id);

    // Interest areas: the member's rows and the codes not yet given.
    Sonuc<QList<IlgiAlani>> ilgiAlanlari(int id);
    Sonuc<QList<Kod>> verilmemisIlgiAlanlari(int id);
    Sonuc<> ilgiAlaniEkle(int id, const QList<int> &kodlar);
    Sonuc<> ilgiAlaniCikar(int id, const QList<int> &satirIdleri);

    Sonuc<QList<UyeMesajPlani>> mesajPlanlari(int id);
    Sonuc<> mesajPlaniSil(int id, int planId);

    Sonuc<QList<UyelikKaydi>> uyelikler(int id);
    // The two memo texts of a membership: area and level, each name, a line, description.
    Sonuc<std::pair<QString, QString>> uyelikAciklamasi(int uyelikId, int dereceId);
    Sonuc<> uyelikSil(int id, int kayitId);

    Sonuc<QList<Kod>> kapiGruplari();
    Sonuc<QList<Kod>> gunSablonlari();
    Sonuc<QList<Kod>> gruplar();
    Sonuc<QList<CihazSecenegi>> cihazlar();
    Sonuc<QList<UyeGirisPlani>> girisPlanlari(int id);
    // Needs `ozel_izin_yetkisi`. A new plan belongs to no membership.
    Sonuc<int> girisPlaniKaydet(int id, const UyeGirisPlani &p);
    Sonuc<> girisPlaniSil(int id, int planId);

    Sonuc<QList<Taksit>> taksitler(int id);
    Sonuc<QList<Odeme>> odemeler(int id);
    // Date, amount and description of an instalment; its remainder follows.
    // The amount may not fall below what was paid on it.
    Sonuc<> taksitDegistir(int id, const Taksit &t);
    Sonuc<> taksitSil(int id, int taksitId);
    // The payment and the reversal on its instalment, together.
    Sonuc<> odemeSil(int id, int odemeId);

    // Newest first.
    Sonuc<QList<Gecis>> gecisler(int id);
    // Needs `mudahale_yetkisi`; the direction comes from the device.
    Sonuc<int> gecisKaydet(int id, const Gecis &g);
    Sonuc<> gecisSil(int id, int gecisId);

    Sonuc<QList<KontorKaydi>> kontorlar(int id);
    Sonuc<KontorSilmeDurumu> kontorSilmeDurumu(int id, int kontorId);
    // The sale and the balance change, together. Credits already used are
    // never taken off the balance: with `kullanilanOnayi` equal to the used
    // count the user was shown, the sale keeps those and the rest goes; any
    // other count (the doors charged meanwhile) refuses.
    Sonuc<> kontorSil(int id, int kontorId, int kullanilanOnayi = 0);

private:
    BaglantiDenetcisi &baglanti_;
    Yetkiler yetkiler_;
};

} // namespace velkora::desk
