/*
 * Builds the rows of a gym-style report as a Tablo from SQL queries over members, door groups,
 * plans, payments and passages. The entry point at the end creates one Hesap, whose dispatcher
 * picks a builder by report kind. A builder sets up columns and totals first, so an empty
 * selection still yields a headed table, then fills the lookup tables, reads its rows and usually
 * hands them to a shared sort. The stay reports need a fixed order: members are loaded, passages
 * are paired into stays, and only then are stays compared with planned slots. Database failures
 * and cancellation travel as exceptions and become failed results at the entry point.
 */
#include "reports/RaporMotoru.h"

#include "data/CihazDeposu.h"
#include "db/Veritabani.h"
#include "helpers/Gunluk.h"
#include "helpers/Yardimcilar.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace velkora::rapor {

namespace {

// Carries no data: denetle throws it to leave nested loops and row callbacks in one step, and
// raporHazirla turns it into a cancelled result.
struct IptalEdildi {};

// TO_DAYS() counts from year 0; QDate counts Julian days.
constexpr qint64 kToDaysJulian = 1721060;

// Fee for `dakika` minutes at an hourly rate, to the thousandth, rounded half away from zero.
Para ucretHesapla(qint64 dakika, Para saatlik) {
    // Integer arithmetic in thousandths avoids floating point drift. One minute at 0.100 an hour
    // gives n = 100 and (100 + 30) / 60 = 2, so 0.002. The negative branch mirrors this because
    // integer division truncates toward zero.
    const qint64 n = dakika * saatlik.binde();
    return Para::binde(n >= 0 ? (n + 30) / 60 : -((-n + 30) / 60));
}

// Wraps the amount as its own type, so a money cell keeps its exact value instead of turning into
// a floating point number.
QVariant hucre(Para p) { return QVariant::fromValue(p); }

// For n = 3 the result is "?,?,?". The 2n characters reserved cover the 2n - 1 that are written,
// and n = 0 gives an empty text.
QString yerTutucular(qsizetype n) {
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// A selection longer than this is not sent as parameters (the server takes at
// most 65 535 per statement): every row is read and the others are dropped here.
constexpr qsizetype kEnCokListeParametresi = 2000;

// The limit is inclusive: 2000 ids are bound, 2001 are checked in memory. Both listeKosulu and
// bellekteSuzulecek ask this one function, so a selection is applied in exactly one of the two
// places.
bool sqldeSuzulur(const QList<int> &liste) { return liste.size() <= kEnCokListeParametresi; }

// Appends " AND <sutun> IN (?,...)" with the values bound; nothing for an empty
// selection, nor for a long one (the caller drops those rows with `secimde`).
void listeKosulu(QString &sql, QVariantList &degerler, const QString &sutun, const QList<int> &liste) {
    // An empty list has to leave here, because "IN ()" is not valid MySQL.
    if (liste.isEmpty() || !sqldeSuzulur(liste)) return;
    // The column name becomes part of the statement text, so callers pass fixed literals; the ids
    // themselves are bound.
    sql += QStringLiteral(" AND %1 IN (%2)").arg(sutun, yerTutucular(liste.size()));
    // Values go in at the same moment as their placeholders, which keeps the list in step with the
    // question marks that ak binds by position.
    for (int id : liste) degerler << id;
}

// The selection a long list's rows are checked against in memory; empty (no
// check) for an empty selection or one the statement already applied.
QSet<int> bellekteSuzulecek(const QList<int> &liste) {
    // An empty result means "nothing left to check", not "nothing selected"; secimde depends on
    // that reading.
    return sqldeSuzulur(liste) ? QSet<int>() : QSet<int>(liste.cbegin(), liste.cend());
}
bool secimde(const QSet<int> &secim, int id) { return secim.isEmpty() || secim.contains(id); }

// What the reports need of a member: the card number, and the first name and surname already
// joined by a space.
struct Uye {
    QString kart;
    QString ad;
};
// A door group with its name and the hourly fee that kalislariEsle charges for stays.
struct Kapi {
    QString ad;
    Para ucret;
};

// Holds the state of a single report run. The lookup tables and lists are filled by the loaders
// and not cleared, so one object serves one call of calistir. The filter is copied, but the
// connection and the progress object are held by reference and must outlive it.
class Hesap {
public:
    Hesap(const QSqlDatabase &db, RaporTuru tur, const RaporFiltresi &f, const Ilerleme &il)
        : db_(db), tur_(tur), f_(f), il_(il) {
        // Turkish rules put letters such as ç, ğ and ı at their places in the alphabet; plain code
        // point order would move them behind z.
        sirala_.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    Tablo calistir();

private:
    // Called between blocks of rows and after the long reads, since a cancel request takes effect
    // only where this runs.
    void denetle() const {
        if (il_.iptalMi()) throw IptalEdildi{};
    }
    // The callback is optional, hence the test. A percentage of -1 stands for a stage whose share
    // of the work is not known.
    void bildir(const QString &asama, int yuzde = -1) const {
        if (il_.bildir) il_.bildir(asama, yuzde);
    }
    // Prepares, binds in list order and runs a statement, and throws on either failure so callers
    // need no error branch. The returned query stands before its first row, so the caller starts
    // with next().
    QSqlQuery ak(const QString &sql, const QVariantList &degerler) const {
        QSqlQuery q(db_);
        // Must be set before exec. It lets the driver avoid caching the whole result, at the price
        // that rows can be read once, from front to back.
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw VeritabaniHatasi(sql, q.lastError());
        for (const QVariant &d : degerler) q.addBindValue(d);
        if (!q.exec()) throw VeritabaniHatasi(sql, q.lastError());
        return q;
    }

    // The member selection as a condition of `sutun`, when it is short enough to bind.
    void uyeKosulu(QString &sql, QVariantList &d, const QString &sutun) const {
        // No value in f_.uyeler means every member, so no condition is added. A present but empty
        // list means nobody, which the builders settle with bosSecim before they get here.
        if (f_.uyeler) listeKosulu(sql, d, sutun, *f_.uyeler);
    }
    void uyeleriOku();
    void kapilariOku(const QList<int> &secili);
    void cihazlariOku();

    // Passages of the range with the kind's filters, in member, date, time, id order.
    template <class F> void gecisleriOku(bool sadeceKontorlu, bool kapiCihazIzinYon, F &&islev);
    void kalislariHesapla();
    void seanslariHesapla();

    Tablo gecisListesi();
    Tablo aktivite();
    Tablo seanslar();
    Tablo odemeler();
    Tablo kontorler();
    Tablo uyeListesi();
    Tablo gunSayisi();
    Tablo uyelikDurumu();

    // Orders rows by their keys: texts by Turkish collation, dates, times and
    // numbers by value. Each text is ranked once, so the sort itself compares integers.
    struct SiraliSatir {
        // All rows of one sort need the same number of keys with the same type at each position,
        // because sirala takes both from the first row.
        QVariantList anahtar;
        QVariantList satir;
    };
    // Dates become Julian days and times milliseconds. An empty value becomes -1, so a row without
    // a time sorts ahead of one at midnight, which is 0.
    static qint64 sayiyaCevir(const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::QDate: return v.toDate().toJulianDay();
        case QMetaType::QTime: return v.toTime().msecsSinceStartOfDay();
        default: return v.isValid() ? v.toLongLong() : -1;
        }
    }
    // Turns the keys into one flat array of integers, with key k of row r at r * genislik + k,
    // then sorts row numbers by it. The cells are moved into the table, so `satirlar` is used up
    // afterwards. With no rows the width is 0 and nothing below runs.
    void sirala(QList<SiraliSatir> &satirlar, Tablo &t) const {
        const qsizetype n = satirlar.size();
        const qsizetype genislik = n ? satirlar[0].anahtar.size() : 0;
        std::vector<qint64> anahtar(static_cast<size_t>(n * genislik));
        for (qsizetype k = 0; k < genislik; ++k) {
            if (satirlar[0].anahtar[k].typeId() == QMetaType::QString) {
                QHash<QString, qint64> sira;
                // Collects the distinct texts first, so a name repeated over thousands of passages
                // is collated once.
                for (const SiraliSatir &r : satirlar) sira.insert(r.anahtar[k].toString(), 0);
                QStringList farkli = sira.keys();
                // Texts the collation holds equal are separated by plain comparison. Without that
                // their ranks would depend on the arbitrary order of the hash, and the same report
                // could come out differently from run to run.
                std::sort(farkli.begin(), farkli.end(), [this](const QString &a, const QString &b) {
                    const int c = sirala_.compare(a, b);
                    return c ? c < 0 : a < b;
                });
                for (qsizetype i = 0; i < farkli.size(); ++i) sira[farkli[i]] = i;
                for (qsizetype r = 0; r < n; ++r)
                    anahtar[size_t(r * genislik + k)] = sira.value(satirlar[r].anahtar[k].toString());
            } else {
                for (qsizetype r = 0; r < n; ++r) anahtar[size_t(r * genislik + k)] = sayiyaCevir(satirlar[r].anahtar[k]);
            }
        }
        std::vector<qsizetype> dizin(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i) dizin[size_t(i)] = i;
        // Stability matters: some builders leave date and time out of their keys and rely on rows
        // with equal keys keeping the order in which the query delivered them.
        std::stable_sort(dizin.begin(), dizin.end(), [&](qsizetype a, qsizetype b) {
            const qint64 *x = &anahtar[size_t(a * genislik)], *y = &anahtar[size_t(b * genislik)];
            return std::lexicographical_compare(x, x + genislik, y, y + genislik);
        });
        t.satirlar.reserve(n);
        for (qsizetype i : dizin) t.satirlar << std::move(satirlar[i].satir);
    }

    // An invalid QTime would count as 0 milliseconds and tie with midnight in the sort. An empty
    // variant keeps the two apart and leaves the cell blank.
    static QVariant saatDegeri(const QTime &t) { return t.isValid() ? QVariant(t) : QVariant(); }
    // Codes other than 1 and 2 give an empty cell rather than an error; izinMetni does the same.
    static QString yonMetni(int y) {
        return y == 1 ? QStringLiteral("Giriş") : y == 2 ? QStringLiteral("Çıkış") : QString();
    }
    static QString izinMetni(int i) {
        return i == 1 ? QStringLiteral("İzin verildi") : i == 2 ? QStringLiteral("İzin verilmedi") : QString();
    }

    const QSqlDatabase &db_;
    RaporTuru tur_;
    RaporFiltresi f_;
    const Ilerleme &il_;
    QCollator sirala_;

    // Holds just the members that passed the selection, so a lookup here is also the test of
    // whether a passage, plan or payment belongs in the report.
    QHash<int, Uye> uyeler_;
    QHash<int, Kapi> kapilar_;
    QHash<int, QString> cihazlar_;
    QList<Kalis> kalislar_;

    // One planned slot without a matching stay. A whole-day plan has no slot of its own and uses
    // seansId 0.
    struct Seans {
        QDate tarih;
        int uye, kapi, seansId;
        QString aciklama;
    };
    QList<Seans> seanslar_;
};

// Has to run before the passages, plans or payments are read, because their rows are kept or
// dropped by looking the member up in the table filled here.
void Hesap::uyeleriOku() {
    bildir(QStringLiteral("Üyeler okunuyor"));
    QString sql = QStringLiteral("SELECT id, kartno, adi, soyadi FROM personel_kartlari WHERE 1=1");
    QVariantList d;
    uyeKosulu(sql, d, QStringLiteral("id"));
    const QSet<int> secilen = f_.uyeler ? bellekteSuzulecek(*f_.uyeler) : QSet<int>();
    QSqlQuery q = ak(sql, d);
    while (q.next()) {
        const int id = q.value(0).toInt();
        if (!secimde(secilen, id)) continue;
        uyeler_.insert(id, Uye{q.value(1).toString(), q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString()});
    }
    denetle();
}

// An empty `secili` loads all door groups. Reports that need doors just for their names pass that,
// while stays and membership states pass a selection that limits the result.
void Hesap::kapilariOku(const QList<int> &secili) {
    // The cast fixes the fee at three decimals, the precision in which Para calculates.
    QString sql = QStringLiteral("SELECT id, kapi_adi, CAST(Ucret AS DECIMAL(14,3)) FROM kapi_gruplari WHERE 1=1");
    QVariantList d;
    listeKosulu(sql, d, QStringLiteral("id"), secili);
    const QSet<int> secilen = bellekteSuzulecek(secili);
    QSqlQuery q = ak(sql, d);
    while (q.next())
        if (secimde(secilen, q.value(0).toInt()))
            kapilar_.insert(q.value(0).toInt(), Kapi{q.value(1).toString(), Para::sqlden(q.value(2))});
}

void Hesap::cihazlariOku() {
    for (const CihazSatiri &c : CihazDeposu(db_).satirlar()) cihazlar_.insert(c.cihazno, c.cihazadi);
}

// The two flags choose the filters. The detailed list passes (false, true) and gets doors,
// devices, permission and direction; the credit reports pass (true, false) and get the plan type
// and doors; the day count passes (false, false) and gets neither. Dates and a short member list
// apply in each case. `islev` receives the query standing on a row and must not advance it.
template <class F> void Hesap::gecisleriOku(bool sadeceKontorlu, bool tumFiltreler, F &&islev) {
    bildir(QStringLiteral("Geçişler okunuyor"));
    // Callbacks read these columns by position, from personel_id at 0 to id at 8, so a change of
    // order here has to be made in each of them.
    QString sql = QStringLiteral(
        "SELECT personel_id, tarih, saat, giris_cikis, giris_izin, kapi, cihaz, kontor, id FROM personel_giriscikis "
        "WHERE tarih BETWEEN ? AND ?");
    QVariantList d{TarihYazi(f_.baslangic), TarihYazi(f_.bitis)};
    if (sadeceKontorlu) sql += QStringLiteral(" AND girisplan_tip = 2");
    uyeKosulu(sql, d, QStringLiteral("personel_id"));
    if (tumFiltreler || sadeceKontorlu) listeKosulu(sql, d, QStringLiteral("kapi"), f_.kapilar);
    if (tumFiltreler) {
        listeKosulu(sql, d, QStringLiteral("cihaz"), f_.cihazlar);
        if (f_.izin == 1 || f_.izin == 2) {
            sql += QStringLiteral(" AND giris_izin = ?");
            d << f_.izin;
        }
        if (f_.yon == 1 || f_.yon == 2) {
            sql += QStringLiteral(" AND giris_cikis = ?");
            d << f_.yon;
        }
    }
    // Builders that sort by name and id alone inherit their date and time order from this clause
    // through the stable sort.
    sql += QStringLiteral(" ORDER BY personel_id, tarih, saat, id");
    const QSet<int> kapilar = tumFiltreler || sadeceKontorlu ? bellekteSuzulecek(f_.kapilar) : QSet<int>();
    const QSet<int> cihazlar = tumFiltreler ? bellekteSuzulecek(f_.cihazlar) : QSet<int>();
    QSqlQuery q = ak(sql, d);
    qint64 n = 0;
    while (q.next()) {
        // The mask is true once every 16,384 rows, which keeps cancelling responsive without a
        // check and a message per row. Rows dropped just below are counted too.
        if ((++n & 0x3fff) == 0) {
            denetle();
            bildir(QStringLiteral("Geçişler okunuyor (%1)").arg(n));
        }
        // Applies door and device selections too long to bind. A long member selection is not
        // tested here: the callbacks drop those rows by looking the member up in uyeler_.
        if (!secimde(kapilar, q.value(5).toInt()) || !secimde(cihazlar, q.value(6).toInt())) continue;
        islev(q);
    }
    denetle();
}

} // namespace

// Pairs the passages of one member at one door group, given in time order, into stays appended to
// `cikti`. In 09:00, out 11:30, out 12:00, in 13:00 gives three: a closed one of 150 minutes, an
// exit alone and an entry alone. At 10.000 an hour the first costs 25.000. No passage is dropped,
// so unpaired ones still show up as stays.
void kalislariEsle(int uye, int kapi, Para saatlikUcret, const QList<Gecis> &gecisler, QList<Kalis> &cikti) {
    // The output already holds the stays of earlier groups; this marks where the current group's
    // begin.
    const qsizetype ilk = cikti.size();
    int onceki = 0;
    bool ilkGecis = true;
    for (const Gecis &g : gecisler) {
        // After an entry, any direction but 2 counts as a further entry, so an unknown code such
        // as 0 opens a new stay. Otherwise only direction 1 opens one, and the rest is recorded as
        // an exit without an entry.
        const bool girisAc = ilkGecis ? g.yon == 1 : (onceki == 1 ? g.yon != 2 : g.yon == 1);
        // A previous direction of 1 means the last stay has an entry time, since direction 1 opens
        // a stay in each case above. The duration below relies on that.
        if (!ilkGecis && onceki == 1 && g.yon == 2 && cikti.size() > ilk) {
            // closes the stay the entry before opened
            Kalis &k = cikti.last();
            // A passage without a time counts as midnight of its day, so the stay still gets a
            // valid exit.
            k.cikis = g.saat.isValid() ? g.saat : QTime(0, 0);
            k.cikisCihaz = g.cihaz;
            // A closed stay takes the permission of its exit, replacing that of its entry. The
            // permission filter in kalislariHesapla judges it by this value.
            k.izin = g.izin;
            const QDate cikisTarihi = g.tarih;
            // Counting days first lets a stay cross midnight: in at 23:30 and out at 00:45 the
            // next day is 1 * 1440 + 45 - 1410 = 75 minutes. The stay keeps its entry date.
            k.dakika = k.tarih.daysTo(cikisTarihi) * 1440 + DakikaSayisi(k.cikis) - DakikaSayisi(k.giris);
            k.ucret = ucretHesapla(k.dakika, saatlikUcret);
        } else {
            // Half a stay: the side that did not happen keeps an invalid time, which
            // seanslariHesapla tests for, and no duration or fee is set.
            Kalis k;
            k.uye = uye;
            k.kapi = kapi;
            k.tarih = g.tarih;
            k.izin = g.izin;
            const QTime saat = g.saat.isValid() ? g.saat : QTime(0, 0);
            if (girisAc) {
                k.giris = saat;
                k.girisCihaz = g.cihaz;
            } else {
                k.cikis = saat;
                k.cikisCihaz = g.cihaz;
            }
            cikti << k;
        }
        onceki = g.yon;
        ilkGecis = false;
    }
}

namespace {

// Needs uyeler_ filled beforehand and loads the selected doors itself. It walks the ordered rows,
// collects a run with the same member and door, and passes each run to kalislariEsle.
void Hesap::kalislariHesapla() {
    kapilariOku(f_.kapilar);
    bildir(QStringLiteral("Geçişler okunuyor"));
    // Day and second packed into whole numbers: the many rows of a month convert
    // faster than dates and times.
    QString sql = QStringLiteral(
        "SELECT personel_id, kapi, TO_DAYS(tarih), TIME_TO_SEC(saat), cihaz, giris_izin, giris_cikis "
        "FROM personel_giriscikis WHERE tarih BETWEEN ? AND ?");
    QVariantList d{TarihYazi(f_.baslangic), TarihYazi(f_.bitis)};
    uyeKosulu(sql, d, QStringLiteral("personel_id"));
    listeKosulu(sql, d, QStringLiteral("kapi"), f_.kapilar);
    // Runs are recognised by a change from the previous row, so member and door must lead the
    // order. Time and id then give kalislariEsle its sequence, with id settling passages of the
    // same second.
    sql += QStringLiteral(" ORDER BY personel_id, kapi, tarih, saat, id");
    QSqlQuery q = ak(sql, d);

    QList<Gecis> grup;
    int uye = -1, kapi = -1;
    bool gecerli = false;
    Para saatlik;
    QList<Kalis> hepsi;
    // Closes the current run. It is called at each change of member or door and once more after
    // the loop, without which the last run would be lost.
    auto bitir = [&] {
        if (gecerli && !grup.isEmpty()) kalislariEsle(uye, kapi, saatlik, grup, hepsi);
        grup.clear();
    };
    qint64 n = 0;
    while (q.next()) {
        if ((++n & 0x3fff) == 0) {
            denetle();
            bildir(QStringLiteral("Geçişler eşleniyor (%1)").arg(n));
        }
        const int u = q.value(0).toInt();
        const int k = q.value(1).toInt();
        if (u != uye || k != kapi) {
            bitir();
            uye = u;
            kapi = k;
            const auto kp = kapilar_.constFind(k);
            // Looked up once per run rather than per row. A run whose member or door was not
            // loaded is skipped as a whole, which also applies selections too long to bind.
            gecerli = uyeler_.contains(u) && kp != kapilar_.cend();
            saatlik = gecerli ? kp->ucret : Para();
        }
        if (!gecerli) continue;
        // A TIME value can exceed a day, so the remainder brings it back: 25:00:00 is 90,000
        // seconds and becomes 3,600, or 01:00. NULL becomes an invalid time, which kalislariEsle
        // treats as midnight.
        const QVariant saniye = q.value(3);
        // TO_DAYS gives 719528 for 1 January 1970; adding 1721060 yields 2440588, the Julian day
        // of that date.
        grup << Gecis{QDate::fromJulianDay(q.value(2).toLongLong() + kToDaysJulian),
                      saniye.isNull() ? QTime() : QTime::fromMSecsSinceStartOfDay(int(saniye.toLongLong() % 86400) * 1000),
                      q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()};
    }
    bitir();
    denetle();
    // The permission choice keeps the stays whose permission matches it.
    for (const Kalis &k : hepsi)
        if (f_.izin != 1 && f_.izin != 2 ? true : k.izin == f_.izin) kalislar_ << k;
}

// Key for one member at one door on one day, with the day as a Julian number. uyelikDurumu reuses
// it with day 0, as it needs member and area alone.
struct GunAnahtari {
    int uye, kapi;
    qint64 gun;
    bool operator==(const GunAnahtari &o) const { return uye == o.uye && kapi == o.kapi && gun == o.gun; }
};
// Has to be built from the same fields as operator==, so that equal keys land on the same hash;
// the overload for SeansAnahtari follows the same rule.
size_t qHash(const GunAnahtari &a, size_t tohum = 0) { return qHashMulti(tohum, a.uye, a.kapi, a.gun); }

struct SeansAnahtari {
    int uye, kapi, seans;
    qint64 gun;
    bool operator==(const SeansAnahtari &o) const {
        return uye == o.uye && kapi == o.kapi && seans == o.seans && gun == o.gun;
    }
};
size_t qHash(const SeansAnahtari &a, size_t tohum = 0) { return qHashMulti(tohum, a.uye, a.kapi, a.seans, a.gun); }

// Lists the planned slots that no stay touches, so kalislar_, uyeler_ and kapilar_ must be ready.
// Since kalislar_ has been through the permission filter, a stay with another permission does not
// count as attendance.
void Hesap::seanslariHesapla() {
    bildir(QStringLiteral("Seanslar hesaplanıyor"));
    struct Pencere {
        int id;
        QTime bas, son;
    };
    // Slots grouped by gun_id, the number that a plan's weekday columns refer to.
    QHash<int, QList<Pencere>> pencereler;
    {
        QSqlQuery q = ak(QStringLiteral("SELECT id, gun_id, basla, bitis, BasTolerans, SonTolerans FROM gun_detay "
                                        "ORDER BY gun_id, id"),
                         {});
        while (q.next()) {
            // The report widens the slot by the early-arrival tolerance; a window
            // that would cross midnight stops at it.
            const int bas = std::clamp(q.value(2).toTime().msecsSinceStartOfDay() / 1000 - q.value(4).toInt() * 60, 0,
                                       86399);
            // With an end of 23:50 and 20 minutes of tolerance, 85,800 + 1,200 = 87,000 seconds is
            // cut to 86,399, or 23:59:59. The start is cut at 0 in the same way.
            const int son = std::clamp(q.value(3).toTime().msecsSinceStartOfDay() / 1000 + q.value(5).toInt() * 60, 0,
                                       86399);
            pencereler[q.value(1).toInt()]
                << Pencere{q.value(0).toInt(), QTime(0, 0).addSecs(bas), QTime(0, 0).addSecs(son)};
        }
    }
    // Stores positions in kalislar_, which therefore must not change while this is in use. A stay
    // is filed under its own date alone, so one running past midnight counts for the day it began.
    QHash<GunAnahtari, QList<qsizetype>> gunler;
    for (qsizetype i = 0; i < kalislar_.size(); ++i) {
        const Kalis &k = kalislar_[i];
        gunler[GunAnahtari{k.uye, k.kapi, k.tarih.toJulianDay()}] << i;
    }

    QString sql = QStringLiteral(
        "SELECT Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Pazartesi, Sali, Carsamba, Persembe, Cuma, "
        "Cumartesi, Pazar FROM personel_plan WHERE Personel_ID > 0 AND Tarihinden <= ? AND Tarihine >= ?");
    // The order is reversed on purpose: a plan overlaps the range if it starts by the range's last
    // day and ends on or after its first.
    QVariantList d{TarihYazi(f_.bitis), TarihYazi(f_.baslangic)};
    uyeKosulu(sql, d, QStringLiteral("Personel_ID"));
    listeKosulu(sql, d, QStringLiteral("KapiNo"), f_.kapilar);
    sql += QStringLiteral(" ORDER BY Personel_ID, KapiNo, id");
    QSqlQuery q = ak(sql, d);

    // Overlapping plans can name the same slot on the same day. It is written once, with the text
    // of the plan that comes first by id.
    QSet<SeansAnahtari> yazilan;
    auto yaz = [&](const QDate &gun, int uye, int kapi, int seans, const QString &aciklama) {
        const SeansAnahtari a{uye, kapi, seans, gun.toJulianDay()};
        if (yazilan.contains(a)) return;
        yazilan.insert(a);
        seanslar_ << Seans{gun, uye, kapi, seans, aciklama};
    };
    qint64 n = 0;
    while (q.next()) {
        if ((++n & 0xfff) == 0) denetle();
        const int uye = q.value(0).toInt();
        const int kapi = q.value(1).toInt();
        if (!uyeler_.contains(uye) || !kapilar_.contains(kapi)) continue;
        // Clips the plan to the report range. For a report on March, a plan from 20 March to 10
        // April is walked from the 20th to the 31st.
        const QDate bas = std::max(q.value(2).toDate(), f_.baslangic);
        const QDate son = std::min(q.value(3).toDate(), f_.bitis);
        const bool tumGun = q.value(4).toInt() == 1;
        for (QDate gun = bas; gun <= son; gun = gun.addDays(1)) {
            const auto kalisIdleri = gunler.value(GunAnahtari{uye, kapi, gun.toJulianDay()});
            // Any stay on the day satisfies a whole-day plan, whatever its time, and the weekday
            // columns are not consulted.
            if (tumGun) {
                if (kalisIdleri.isEmpty()) yaz(gun, uye, kapi, 0, QStringLiteral("Tüm Gün"));
                continue;
            }
            // Qt counts Monday as 1 and Sunday as 7, which maps to columns 5 to 11; Wednesday is 4
            // + 3 = 7, Carsamba. NULL or a number not above 0 means nothing is planned that day.
            const QVariant sutun = q.value(4 + gun.dayOfWeek());
            if (sutun.isNull() || sutun.toInt() <= 0) continue;
            for (const Pencere &p : pencereler.value(sutun.toInt())) {
                bool geldi = false;
                for (qsizetype i : kalisIdleri) {
                    const Kalis &k = kalislar_[i];
                    const bool g = k.giris.isValid(), c = k.cikis.isValid();
                    // A stay counts if it spans the window or if its entry or exit falls inside,
                    // bounds included. For 08:45 to 10:00, a stay of 08:00 to 11:00, a lone entry
                    // at 09:50 and a stay of 08:00 to 09:00 count; 08:00 to 08:30 does not. The
                    // validity tests keep the missing half of an unpaired stay out of the
                    // comparison.
                    if ((g && c && k.giris < p.bas && k.cikis > p.son) || (g && k.giris >= p.bas && k.giris <= p.son) ||
                        (c && k.cikis >= p.bas && k.cikis <= p.son)) {
                        geldi = true;
                        break;
                    }
                }
                // The text shows the window after widening by the tolerances, not the times stored
                // for the slot.
                if (!geldi)
                    yaz(gun, uye, kapi, p.id,
                        QStringLiteral("(%1 - %2)")
                            .arg(p.bas.toString(QStringLiteral("HH:mm")), p.son.toString(QStringLiteral("HH:mm"))));
            }
        }
    }
    denetle();
}

Tablo Hesap::calistir() {
    // Without a default label the compiler can warn when a kind is added and not handled; a value
    // outside the enumeration falls through to an empty table.
    switch (tur_) {
    case RaporTuru::AyrintiliGecis:
    case RaporTuru::PersonelKontor:
    case RaporTuru::KapiKontor: return gecisListesi();
    case RaporTuru::UyeAktivite:
    case RaporTuru::KapiUyeAktivite: return aktivite();
    case RaporTuru::GelmedigiSeanslar:
    case RaporTuru::ToplamDevamsizlik: return seanslar();
    case RaporTuru::Odemeler: return odemeler();
    case RaporTuru::PersonelKapiKontor:
    case RaporTuru::KapiPersonelKontor:
    case RaporTuru::ToplamKontor: return kontorler();
    case RaporTuru::UyeListesi: return uyeListesi();
    case RaporTuru::GunSayisi: return gunSayisi();
    case RaporTuru::UyelikDurum: return uyelikDurumu();
    }
    return {};
}

using HT = HucreTuru;

// Tells "nobody chosen" from "no choice made". Builders must ask this before querying, because
// listeKosulu treats an empty list as no restriction and would return everyone.
bool bosSecim(const RaporFiltresi &f) { return f.uyeler && f.uyeler->isEmpty(); }

// Kinds 0, 6, 7: one row per passage.
Tablo Hesap::gecisListesi() {
    Tablo t;
    const bool kontorlu = tur_ != RaporTuru::AyrintiliGecis;
    if (tur_ == RaporTuru::AyrintiliGecis) {
        // Group and total entries refer to columns by index, and the row cells further down follow
        // the same order, so a column added or moved has to be changed in all three places.
        t.sutunlar = {{"Adı Soyadı"},       {"Kart No"},        {"Kapı"},    {"Cihaz"},
                      {"Tarih", HT::Tarih}, {"Saat", HT::Saat}, {"Gir/Çık"}, {"İzin Durumu"}};
        t.grupSutunlari = {0, 1};
        t.toplamlar = {{7, Toplam::Sayim, QStringLiteral("Toplam: %1")}};
    } else if (tur_ == RaporTuru::PersonelKontor) {
        t.sutunlar = {{"Adı Soyadı"}, {"Kart No"},          {"Kapı"},
                      {"Cihaz"},      {"Tarih", HT::Tarih}, {"Saat", HT::Saat},
                      {"Gir/Çık"},    {"İzin Durumu"},      {"Harc.Kontör", HT::Sayi}};
        t.grupSutunlari = {0};
        t.toplamlar = {{6, Toplam::Etiket, QStringLiteral("Toplam Giriş:")},
                       {2, Toplam::Sayim},
                       {7, Toplam::Etiket, QStringLiteral("Toplam Kontör:")},
                       {8, Toplam::Topla}};
    } else {
        t.sutunlar = {{"Kapı"},    {"Adı Soyadı"},       {"Kart No"},
                      {"Cihaz"},   {"Tarih", HT::Tarih}, {"Saat", HT::Saat},
                      {"Gir/Çık"}, {"İzin Durumu"},      {"Harc.Kontör", HT::Sayi}};
        t.grupSutunlari = {0};
        t.toplamlar = {{3, Toplam::Etiket, QStringLiteral("Toplam:")},
                       {6, Toplam::Sayim},
                       {7, Toplam::Etiket, QStringLiteral("Toplam Kontör:")},
                       {8, Toplam::Topla}};
    }
    if (bosSecim(f_) || f_.bitis < f_.baslangic) return t;
    uyeleriOku();
    // Loads every door, as just the names are wanted; the door selection acts on the passages. A
    // passage at an unknown door keeps its row with an empty name.
    kapilariOku({});
    cihazlariOku();
    QList<SiraliSatir> satirlar;
    gecisleriOku(kontorlu, !kontorlu, [&](QSqlQuery &q) {
        const int uyeId = q.value(0).toInt();
        const auto u = uyeler_.constFind(uyeId);
        // Drops passages of members outside the selection, including one too long to bind, and of
        // ids with no member record.
        if (u == uyeler_.cend()) return;
        const QVariant tarih = q.value(1).toDate();
        const QVariant saat = saatDegeri(q.value(2).toTime());
        const QString yon = yonMetni(q.value(3).toInt());
        const QString izin = izinMetni(q.value(4).toInt());
        const int kapiId = q.value(5).toInt();
        const QString kapi = kapilar_.value(kapiId).ad;
        const QString cihaz = cihazlar_.value(q.value(6).toInt());
        const qlonglong kontor = q.value(7).toLongLong();
        SiraliSatir s;
        switch (tur_) {
        case RaporTuru::AyrintiliGecis:
            s.satir = {u->ad, u->kart, kapi, cihaz, tarih, saat, yon, izin};
            // The id after name and card keeps namesakes apart. Date and time are absent because
            // the query order survives the stable sort.
            s.anahtar = {u->ad, u->kart, uyeId};
            break;
        case RaporTuru::PersonelKontor:
            s.satir = {u->ad, u->kart, kapi, cihaz, tarih, saat, yon, izin, kontor};
            s.anahtar = {u->ad, uyeId};
            break;
        default:
            s.satir = {kapi, u->ad, u->kart, cihaz, tarih, saat, yon, izin, kontor};
            // rows of a door group by date and time, as the passages happened
            s.anahtar = {kapi, kapiId, tarih, saat, q.value(8).toLongLong()};
            break;
        }
        satirlar << std::move(s);
    });
    sirala(satirlar, t);
    return t;
}

// Kinds 1, 2: stays summed per door group and member.
Tablo Hesap::aktivite() {
    Tablo t;
    // UyeAktivite leads with the door and groups by it, while KapiUyeAktivite leads with the
    // member. The figures are the same in both.
    const bool kapiBazinda = tur_ == RaporTuru::UyeAktivite;
    if (kapiBazinda) {
        t.sutunlar = {{"Kapı"},
                      {"Kart No"},
                      {"Adı Soyadı"},
                      {"Süre", HT::Ondalik},
                      {"Ücret", HT::Para},
                      {"Gün Sayısı", HT::Sayi},
                      {"Giriş Sayısı", HT::Sayi}};
        t.grupSutunlari = {0};
    } else {
        t.sutunlar = {{"Adı Soyadı"},
                      {"Kart No"},
                      {"Kapı"},
                      {"Süre", HT::Ondalik},
                      {"Ücret", HT::Para},
                      {"Gün Sayısı", HT::Sayi},
                      {"Giriş Sayısı", HT::Sayi}};
        t.grupSutunlari = {0};
    }
    // The label occupies the duration column, so hours are not totalled while fee, days and
    // entries are.
    t.toplamlar = {{3, Toplam::Etiket, QStringLiteral("Toplam :")},
                   {4, Toplam::Topla},
                   {5, Toplam::Topla},
                   {6, Toplam::Topla}};
    if (bosSecim(f_) || f_.bitis < f_.baslangic) return t;
    uyeleriOku();
    kalislariHesapla();
    // Days are kept as a set and stays as a counter. Stays of 60 and 90 minutes on one day give
    // 2.5 hours, 1 day and 2 entries. Unpaired stays count in the last two as well.
    struct Ozet {
        qint64 dakika = 0, sayi = 0;
        Para ucret;
        QSet<qint64> gunler;
    };
    std::map<std::pair<int, int>, Ozet> ozet;
    for (const Kalis &k : kalislar_) {
        Ozet &o = ozet[{k.uye, k.kapi}];
        o.dakika += k.dakika;
        o.ucret += k.ucret;
        ++o.sayi;
        o.gunler.insert(k.tarih.toJulianDay());
    }
    QList<SiraliSatir> satirlar;
    for (const auto &[anahtar, o] : ozet) {
        // operator[] would insert a blank member for an unknown id; that cannot happen here, since
        // stays are built just for members found in uyeler_.
        const Uye &u = uyeler_[anahtar.first];
        const QString kapi = kapilar_.value(anahtar.second).ad;
        SiraliSatir s;
        const QVariantList degerler{o.dakika / 60.0, hucre(o.ucret), qlonglong(o.gunler.size()), qlonglong(o.sayi)};
        if (kapiBazinda) {
            s.satir = QVariantList{kapi, u.kart, u.ad} + degerler;
            // Ids follow the names so that two doors or two members sharing a name do not have
            // their rows mixed.
            s.anahtar = {kapi, anahtar.second, u.ad, u.kart, anahtar.first};
        } else {
            s.satir = QVariantList{u.ad, u.kart, kapi} + degerler;
            s.anahtar = {u.ad, anahtar.first, kapi, anahtar.second};
        }
        satirlar << std::move(s);
    }
    sirala(satirlar, t);
    return t;
}

// Kinds 3, 4: missed time slots.
Tablo Hesap::seanslar() {
    Tablo t;
    if (tur_ == RaporTuru::GelmedigiSeanslar) {
        t.sutunlar = {{"Adı Soyadı"}, {"Kart No"}, {"Tarih", HT::Tarih}, {"Kapı"}, {"Açıklama"}};
        t.toplamlar = {{3, Toplam::Etiket, QStringLiteral("Toplam :")}, {4, Toplam::Sayim}};
    } else {
        t.sutunlar = {
            {"Adı Soyadı"}, {"Kart No"}, {"Kapı"}, {"Gelmediği Gün Sayısı", HT::Sayi}, {"Gelmediği Seans Sayısı", HT::Sayi}};
        t.toplamlar = {{2, Toplam::Etiket, QStringLiteral("Toplam :")}, {3, Toplam::Topla}, {4, Toplam::Topla}};
    }
    t.grupSutunlari = {0};
    if (bosSecim(f_) || f_.bitis < f_.baslangic) return t;
    uyeleriOku();
    kalislariHesapla();
    seanslariHesapla();
    QList<SiraliSatir> satirlar;
    if (tur_ == RaporTuru::GelmedigiSeanslar) {
        for (const Seans &s : seanslar_) {
            const Uye &u = uyeler_[s.uye];
            const QString kapi = kapilar_.value(s.kapi).ad;
            // Keys run by member, then date, door and slot id, which gives each member's missed
            // slots in calendar order.
            satirlar << SiraliSatir{{u.ad, s.uye, s.tarih, kapi, s.kapi, s.seansId},
                                    {u.ad, u.kart, s.tarih, kapi, s.aciklama}};
        }
    } else {
        // Three slots missed at one door on one day count as 1 day and 3 slots. Days are counted
        // per door, so the same date missed at two doors appears in both rows.
        struct Ozet {
            QSet<qint64> gunler;
            qint64 seans = 0;
        };
        std::map<std::pair<int, int>, Ozet> ozet;
        for (const Seans &s : seanslar_) {
            Ozet &o = ozet[{s.uye, s.kapi}];
            o.gunler.insert(s.tarih.toJulianDay());
            ++o.seans;
        }
        for (const auto &[a, o] : ozet) {
            const Uye &u = uyeler_[a.first];
            const QString kapi = kapilar_.value(a.second).ad;
            satirlar << SiraliSatir{{u.ad, a.first, kapi, a.second},
                                    {u.ad, u.kart, kapi, qlonglong(o.gunler.size()), qlonglong(o.seans)}};
        }
    }
    sirala(satirlar, t);
    return t;
}

// Kind 5: instalments due in the range.
Tablo Hesap::odemeler() {
    Tablo t;
    t.sutunlar = {{"Adı Soyadı"},      {"Kart No"},          {"Tarih", HT::Tarih},
                  {"Ücret", HT::Para}, {"Ödenen", HT::Para}, {"Kalan", HT::Para}};
    t.grupSutunlari = {0};
    t.toplamlar = {{2, Toplam::Etiket, QStringLiteral("Toplam :")},
                   {3, Toplam::Topla},
                   {4, Toplam::Topla},
                   {5, Toplam::Topla}};
    if (bosSecim(f_) || f_.bitis < f_.baslangic) return t;
    uyeleriOku();
    bildir(QStringLiteral("Ödemeler okunuyor"));
    QString sql = QStringLiteral("SELECT Personel_Id, Tarih, CAST(Ucret AS DECIMAL(14,3)), CAST(Odenen AS DECIMAL(14,3)), "
                                 "CAST(Kalan AS DECIMAL(14,3)), id FROM odeme_plani WHERE Tarih BETWEEN ? AND ?");
    QVariantList d{TarihYazi(f_.baslangic), TarihYazi(f_.bitis)};
    uyeKosulu(sql, d, QStringLiteral("Personel_Id"));
    // compared as stored, to the thousandth
    if (f_.odeme == 1) sql += QStringLiteral(" AND ROUND(Kalan, 3) > 0");
    // Values other than 1 and 2 add no condition. A NULL or negative Kalan meets neither one and
    // shows up only without this choice.
    if (f_.odeme == 2) sql += QStringLiteral(" AND ROUND(Kalan, 3) = 0");
    sql += QStringLiteral(" ORDER BY Personel_Id, Tarih, id");
    QSqlQuery q = ak(sql, d);
    QList<SiraliSatir> satirlar;
    while (q.next()) {
        const int uyeId = q.value(0).toInt();
        const auto u = uyeler_.constFind(uyeId);
        if (u == uyeler_.cend()) continue;
        // Name and id are the whole key; the due dates stay in order through the query's ORDER BY
        // and the stable sort.
        satirlar << SiraliSatir{{u->ad, uyeId},
                                {u->ad, u->kart, q.value(1).toDate(), hucre(Para::sqlden(q.value(2))),
                                 hucre(Para::sqlden(q.value(3))), hucre(Para::sqlden(q.value(4)))}};
    }
    denetle();
    sirala(satirlar, t);
    return t;
}

// Kinds 8, 9, 10: credits spent, summed.
Tablo Hesap::kontorler() {
    Tablo t;
    if (tur_ == RaporTuru::PersonelKapiKontor) {
        t.sutunlar = {{"Adı Soyadı"}, {"Kart No"}, {"Kapı"}, {"Harcanan Kontör", HT::Sayi}};
        t.grupSutunlari = {0};
        t.toplamlar = {{2, Toplam::Etiket, QStringLiteral("Toplam:")}, {3, Toplam::Topla}};
    } else if (tur_ == RaporTuru::KapiPersonelKontor) {
        t.sutunlar = {{"Kapı", HT::Metin, true}, {"Adı Soyadı"}, {"Kart No"}, {"Harcanan Kontör", HT::Sayi}};
        t.grupSutunlari = {0};
        t.toplamlar = {{1, Toplam::Etiket, QStringLiteral("Toplam:"), false}, {3, Toplam::Topla, {}, false}};
    } else {
        t.sutunlar = {{"Adı Soyadı"}, {"Kart No"}, {"Harcanan Kontör", HT::Sayi}};
        t.toplamlar = {{0, Toplam::Etiket, QStringLiteral("Toplam:"), false}, {2, Toplam::Topla, {}, false}};
    }
    if (bosSecim(f_) || f_.bitis < f_.baslangic) return t;
    uyeleriOku();
    kapilariOku({});
    std::map<std::pair<int, int>, qint64> toplam;
    // For the overall total the door part of the key is fixed at 0, so credits from different
    // doors add up in one entry per member.
    const bool kapiyla = tur_ != RaporTuru::ToplamKontor;
    // These flags restrict the read to passages with girisplan_tip 2 and to the chosen doors;
    // device, permission and direction choices have no effect on credit sums.
    gecisleriOku(true, false, [&](QSqlQuery &q) {
        const int uye = q.value(0).toInt();
        if (!uyeler_.contains(uye)) return;
        toplam[{uye, kapiyla ? q.value(5).toInt() : 0}] += q.value(7).toLongLong();
    });
    QList<SiraliSatir> satirlar;
    for (const auto &[a, kontor] : toplam) {
        const Uye &u = uyeler_[a.first];
        const QString kapi = kapilar_.value(a.second).ad;
        if (tur_ == RaporTuru::PersonelKapiKontor)
            satirlar << SiraliSatir{{u.ad, a.first, kapi, a.second}, {u.ad, u.kart, kapi, qlonglong(kontor)}};
        else if (tur_ == RaporTuru::KapiPersonelKontor)
            satirlar << SiraliSatir{{kapi, a.second, u.ad, a.first}, {kapi, u.ad, u.kart, qlonglong(kontor)}};
        else satirlar << SiraliSatir{{u.ad, a.first}, {u.ad, u.kart, qlonglong(kontor)}};
    }
    sirala(satirlar, t);
    return t;
}

// Kind 12: members by card number.
Tablo Hesap::uyeListesi() {
    Tablo t;
    t.sutunlar = {{"Adı Soyadı"}, {"Kart No"}};
    t.toplamlar = {{1, Toplam::Etiket, QStringLiteral("Toplam:"), false}, {0, Toplam::Sayim, {}, false}};
    // No date check, because this list does not depend on the range.
    if (bosSecim(f_)) return t;
    uyeleriOku();
    QList<SiraliSatir> satirlar;
    for (auto i = uyeler_.cbegin(); i != uyeler_.cend(); ++i) satirlar << SiraliSatir{{i->kart, i.key()}, {i->ad, i->kart}};
    // card numbers in text order, as the server sorts them
    std::stable_sort(satirlar.begin(), satirlar.end(), [](const SiraliSatir &a, const SiraliSatir &b) {
        // Plain code unit comparison instead of the Turkish collation in sirala, so "10" comes
        // before "9". Equal numbers fall back to the id, as the hash delivers members in no fixed
        // order.
        const int c = QString::compare(a.anahtar[0].toString(), b.anahtar[0].toString());
        return c ? c < 0 : a.anahtar[1].toInt() < b.anahtar[1].toInt();
    });
    for (SiraliSatir &s : satirlar) t.satirlar << std::move(s.satir);
    return t;
}

// Kind 13: distinct members with a passage, per door group and day.
Tablo Hesap::gunSayisi() {
    Tablo t;
    t.sutunlar = {{"Kapı"}, {"Tarih", HT::Tarih}, {"Gün Sayısı", HT::Sayi}};
    t.grupSutunlari = {0};
    t.toplamlar = {{1, Toplam::Etiket, QStringLiteral("Toplam:")}, {2, Toplam::Topla}};
    if (bosSecim(f_) || f_.bitis < f_.baslangic) return t;
    uyeleriOku();
    kapilariOku({});
    // A set of members per door and day, so someone passing five times on a day counts once.
    std::map<std::pair<int, qint64>, QSet<int>> gunler;
    // With both flags off just dates and members restrict the read, so passages count whatever
    // their door, device, direction or permission.
    gecisleriOku(false, false, [&](QSqlQuery &q) {
        const int uye = q.value(0).toInt();
        if (!uyeler_.contains(uye)) return;
        gunler[{q.value(5).toInt(), q.value(1).toDate().toJulianDay()}].insert(uye);
    });
    QList<SiraliSatir> satirlar;
    for (const auto &[a, uyeler] : gunler) {
        const QString kapi = kapilar_.value(a.first).ad;
        const QDate tarih = QDate::fromJulianDay(a.second);
        satirlar << SiraliSatir{{kapi, a.first, tarih}, {kapi, tarih, qlonglong(uyeler.size())}};
    }
    sirala(satirlar, t);
    return t;
}

// Kind 14: the state of every member in every membership area on the report date.
Tablo Hesap::uyelikDurumu() {
    Tablo t;
    t.sutunlar = {{"Kart No"},
                  {"Adı Soyadı"},
                  {"Üyelik Alanı"},
                  {"Açıklama"},
                  {"Bitiş Tarihi", HT::Tarih},
                  {"Kalan Gün", HT::Sayi},
                  {"Geçen Gün", HT::Sayi}};
    t.grupSutunlari = {1};
    // The start of the range serves as the report date, so the end is neither needed nor checked.
    if (bosSecim(f_) || !f_.baslangic.isValid()) return t;
    const QDate gun = f_.baslangic;
    uyeleriOku();
    // The areas are rows of the door group table, chosen by their own list in the filter rather
    // than by f_.kapilar.
    kapilariOku(f_.alanlar);
    bildir(QStringLiteral("Planlar okunuyor"));
    QString sql = QStringLiteral(
        "SELECT Personel_ID, KapiNo, Tarihine FROM personel_plan WHERE Tarihinden <= ? AND Tarihine IS NOT NULL");
    QVariantList d{TarihYazi(gun)};
    uyeKosulu(sql, d, QStringLiteral("Personel_ID"));
    listeKosulu(sql, d, QStringLiteral("KapiNo"), f_.alanlar);
    QSqlQuery q = ak(sql, d);
    // For each member and area the latest end among the plans running on the
    // date, and among those that ended before it.
    struct Sonlar {
        QDate suren, biten;
    };
    QHash<GunAnahtari, Sonlar> sonlar;
    while (q.next()) {
        const QDate son = q.value(2).toDate();
        if (!son.isValid()) continue;
        // Plans outside a long selection may be stored here too; they do no harm, because the loop
        // below looks up only loaded members and areas.
        Sonlar &s = sonlar[GunAnahtari{q.value(0).toInt(), q.value(1).toInt(), 0}];
        // A plan ending on the report date still counts as running. On 10 May, ends of 31 May, 15
        // June and 1 April leave 15 June as `suren` and 1 April as `biten`.
        QDate &hedef = son >= gun ? s.suren : s.biten;
        if (!hedef.isValid() || son > hedef) hedef = son;
    }
    denetle();
    bildir(QStringLiteral("Durumlar hesaplanıyor"));
    QList<SiraliSatir> satirlar;
    for (auto u = uyeler_.cbegin(); u != uyeler_.cend(); ++u) {
        // Pairs each member with each loaded area, so a missing membership gets a row too; 500
        // members and 4 areas make 2,000 rows before the state filter.
        for (auto k = kapilar_.cbegin(); k != kapilar_.cend(); ++k) {
            const Sonlar s = sonlar.value(GunAnahtari{u.key(), k.key(), 0});
            int durum;
            QVariant tarih;
            qlonglong kalan = 0, gecen = 0;
            QString metin;
            // A running plan outweighs ended ones. The days left are 0 when it ends on the report
            // date.
            if (s.suren.isValid()) {
                durum = 1;
                metin = QStringLiteral("Üyelik Devam Ediyor");
                tarih = s.suren;
                kalan = gun.daysTo(s.suren);
            } else if (s.biten.isValid()) {
                durum = 2;
                metin = QStringLiteral("Üyeliği Sona Ermiş");
                tarih = s.biten;
                gecen = s.biten.daysTo(gun);
            } else {
                durum = 3;
                metin = QStringLiteral("Üyelik Yok");
            }
            // The filter's numbers differ from the states: 1 takes running plans, 2 those with at
            // most f_.gun days left, 3 the ended (state 2) and 4 the missing (state 3). With
            // f_.gun = 7, seven days left is included and eight is not. Other values keep every
            // row.
            const bool al = f_.durum == 1   ? durum == 1
                            : f_.durum == 2 ? durum == 1 && kalan <= f_.gun
                            : f_.durum == 3 ? durum == 2
                            : f_.durum == 4 ? durum == 3
                                            : true;
            if (!al) continue;
            satirlar << SiraliSatir{{u->ad, k->ad, u.key(), k.key()}, {u->kart, u->ad, k->ad, metin, tarih, kalan, gecen}};
        }
    }
    sirala(satirlar, t);
    return t;
}

} // namespace

// Runs one report and returns either the titled table or a failure. The references Hesap keeps
// stay valid because it lives no longer than this call. Exceptions other than the two caught here
// pass on to the caller.
Sonuc<Tablo> raporHazirla(const QSqlDatabase &db, RaporTuru tur, const RaporFiltresi &f, const Ilerleme &ilerleme) {
    try {
        Hesap h(db, tur, f, ilerleme);
        Tablo t = h.calistir();
        t.baslik = raporBasligi(tur, f);
        return t;
    } catch (const IptalEdildi &) {
        // The separate code lets the caller tell a cancelled run from a database error, which is
        // returned without it.
        return Sonuc<Tablo>::basarisiz(QStringLiteral("Rapor iptal edildi."), kIptalEdildi);
    } catch (const VeritabaniHatasi &e) {
        qCWarning(lcDb) << "rapor" << static_cast<int>(tur) << "veritabanı hatası:" << e.hata().text();
        return Sonuc<Tablo>::basarisiz(e.hata().text());
    }
}

} // namespace velkora::rapor
