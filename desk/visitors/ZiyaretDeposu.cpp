/*
 * Keeps visits, visitors, visitor cards, the areas of a visit and the passages made during it in a
 * MySQL database, and builds the visit report. A visit row is first created empty, then filled by
 * ziyaretKaydet, which also ties a card and a visitor to it; checkout, card return and deletion
 * set the card free again. A card's durum and ziyaretno must change together with its visit, so
 * these steps run as one unit of work through birimde. Area changes recompute the visit's total in
 * the same unit. The store's methods share one connection, while ziyaretRaporu opens and closes
 * its own.
 */
#include "desk/visitors/ZiyaretDeposu.h"

#include "data/CihazDeposu.h"
#include "db/IsBirimi.h"
#include "db/Lehce.h"
#include "desk/main/AkisVerileri.h"
#include "desk/DepoOrtak.h"
#include "helpers/MetinDenetimi.h"
#include "helpers/Yardimcilar.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace velkora::desk {

namespace {

// The tables whose transaction support ziyaretKaydet asks about. The answer decides whether it
// must give a card back by hand after a database error.
const QStringList kZiyaretTablolari = {QStringLiteral("ziyaretci_kartlari"), QStringLiteral("kartlar"),
                                       QStringLiteral("ziyaretci_bilgileri"), QStringLiteral("gunluk_ziyaretler")};

// Only the first eight characters are read, so "08:30:00.000" gives 08:30:00. NULL or unreadable
// text becomes midnight, so callers get a valid time in either case.
QTime saatOku(const QVariant &v) {
    const QTime t = QTime::fromString(v.toString().left(8), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t : QTime(0, 0);
}
// LIKE text that matches `metin` literally at the start.
QString basiyla(const QString &metin) {
    QString m = metin;
    // The backslash has to be doubled first; done later, it would double the ones added for % and
    // _. The text 50%_ becomes 50\%\_ and, with the closing wildcard, finds only values that begin
    // with those four characters.
    m.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return m + u'%';
}

// ziyaretOku reads these columns by position, so a change in their order must be made there too.
// The left join keeps a visit whose visitor row is gone. The text ends with a space, so a
// condition can begin directly with WHERE.
const QString kZiyaretSutunlari = QStringLiteral(
    "SELECT z.id, z.ziyaretci_id, b.adisoyadi, z.kartno, z.tarih_basla, z.cikis_durum, z.kartiade, z.aciklama, "
    "z.toplamucret, z.odenen, z.kalan FROM ziyaretci_kartlari z LEFT JOIN ziyaretci_bilgileri b ON b.id = z.ziyaretci_id ");

Ziyaret ziyaretOku(const QSqlQuery &q) {
    Ziyaret z;
    z.id = q.value(0).toInt();
    z.ziyaretci_id = q.value(1).toInt();
    // The name is NULL when the join found no visitor; the list then shows a fixed text in place
    // of an empty cell.
    z.ziyaretciAdi = q.value(2).isNull() ? QStringLiteral("(ziyaretçi kaydı silinmiş)") : q.value(2).toString();
    z.kartno = q.value(3).toString();
    z.tarih_basla = q.value(4).toDateTime();
    z.cikis_durum = q.value(5).toInt();
    z.kartiade = q.value(6).toInt();
    z.aciklama = q.value(7).toString();
    z.toplamucret = Para::sqlden(q.value(8));
    z.odenen = Para::sqlden(q.value(9));
    z.kalan = Para::sqlden(q.value(10));
    return z;
}

// The visits matching `kosul` (a WHERE clause and its order) with its values.
QList<Ziyaret> ziyaretleriOku(const QSqlDatabase &db, const QString &kosul, const QVariantList &degerler) {
    QSqlQuery q = calistir(db, kZiyaretSutunlari + kosul, degerler);
    QList<Ziyaret> l;
    while (q.next()) l.append(ziyaretOku(q));
    return l;
}

// Turns an empty result into an error that names the visit number, since another desk may have
// deleted the visit in the meantime. Methods that change a visit use it to return the row as it
// now stands in the database.
Sonuc<Ziyaret> ziyaretiOku(const QSqlDatabase &db, int id) {
    const QList<Ziyaret> l = ziyaretleriOku(db, QStringLiteral("WHERE z.id = ?"), {id});
    if (l.isEmpty())
        return Sonuc<Ziyaret>::basarisiz(
            QStringLiteral("Ziyaret %1 bulunamadı; başka bir istasyondan silinmiş olabilir.").arg(id));
    return l.first();
}

// Read by position in ziyaretcileriOku. Unlike the visit columns this text has no space at its
// end, so a condition added to it must begin with one.
const QString kZiyaretciSutunlari = QStringLiteral(
    "SELECT id, kimlikno, adisoyadi, firma, telefon, cep, aciklama FROM ziyaretci_bilgileri");

QList<Ziyaretci> ziyaretcileriOku(const QSqlDatabase &db, const QString &kosul, const QVariantList &degerler) {
    QSqlQuery q = calistir(db, kZiyaretciSutunlari + kosul, degerler);
    QList<Ziyaretci> l;
    while (q.next())
        l.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return l;
}

// Gives a piece of a WHERE clause that begins with AND and expects the visits under the alias z.
// With `rapor` set, checked out means that the card came back too: a visit with cikis_durum 1 and
// kartiade 0 is in the desk's checked-out list, but in a report it appears only under unreturned
// cards or under all.
QString durumKosulu(DurumSuzgeci d, bool rapor) {
    switch (d) {
    case DurumSuzgeci::Tumu: return {};
    case DurumSuzgeci::Iceride: return QStringLiteral(" AND z.cikis_durum = 0");
    case DurumSuzgeci::CikisYapan:
        return rapor ? QStringLiteral(" AND z.cikis_durum = 1 AND z.kartiade = 1")
                     : QStringLiteral(" AND z.cikis_durum = 1");
    case DurumSuzgeci::KartIadeEtmeyen: return QStringLiteral(" AND z.cikis_durum = 1 AND z.kartiade = 0");
    }
    return {};
}

// Runs `f` as one unit of work: committed only when it succeeds. Two desks on
// two cluster nodes taking one card meet at certification (the card's row is
// written conditionally); the loser runs again and finds the card taken.
template <class R, class F> R birimde(const QSqlDatabase &db, F &&f) { return sonucluIslem(db, std::forward<F>(f)); }

// Frees every card bound to the visit.
void kartlariBirak(const QSqlDatabase &db, int ziyaretId) {
    // Goes by the visit number and not by the card number, so it also frees a card that the
    // visit's own kartno no longer names.
    calistir(db, QStringLiteral("UPDATE kartlar SET durum = 0, ziyaretno = 0 WHERE ziyaretno = ?"), {ziyaretId});
}

// The visit holding a card (none when its visit was deleted), and the test
// for a card in use that no visit holds.
const QString kSahibi = QStringLiteral("LEFT JOIN ziyaretci_kartlari z ON z.id = k.ziyaretno AND k.ziyaretno <> 0");
// Works only together with the join in kSahibi, where an empty z.id means that no visit was found.
// The join skips ziyaretno 0, so a card with durum 1 and no visit number counts as unheld as well.
const QString kSahipsiz = QStringLiteral("((k.durum <> 0 OR k.ziyaretno <> 0) AND z.id IS NULL)");

} // namespace

// Gives the first day of a period that ends today, with today counted in. The week goes back six
// days to cover seven. For a month, 15 March leads to 15 February and then 16 February; 31 March
// leads to the last day of February and then 1 March. All times gives a null date, which
// ziyaretler() takes as no date limit.
QDate donemBaslangici(Donem d, const QDate &bugun) {
    switch (d) {
    case Donem::Bugun: return bugun;
    case Donem::Son2Gun: return bugun.addDays(-1);
    case Donem::Son1Hafta: return bugun.addDays(-6);
    case Donem::Son1Ay: return bugun.addMonths(-1).addDays(1);
    case Donem::Son1Yil: return bugun.addYears(-1).addDays(1);
    case Donem::TumZamanlar: return {};
    }
    return bugun;
}

// An invalid duration costs nothing. The price is multiplied by the seconds before the division by
// 3600, so no fraction is lost on the way. A price of 1000 units for 01:30 is 1000 * 5400 / 3600 =
// 1500 units.
Para UcretHesapla(Para saatlikUcret, const QTime &sure) {
    if (!sure.isValid()) return {};
    const qlonglong sn = sure.msecsSinceStartOfDay() / 1000;
    // Rounded half away from zero in whole arithmetic.
    const qlonglong pay = saatlikUcret.binde() * sn;
    // Integer division cuts toward zero, so half the divisor is added first: 1 unit for 1800
    // seconds gives 3600 / 3600 = 1, for 1799 seconds 3599 / 3600 = 0. Negative amounts are turned
    // positive for the division so that they round the same way.
    return Para::binde(pay >= 0 ? (pay + 1800) / 3600 : -((-pay + 1800) / 3600));
}

// Maps a position in sureSecenekleri() to a duration: 1 is the unlimited entry and stands for
// 23:59, 2 gives 01:00 and 13 gives 12:00. Position 0, manual entry, and values outside the list
// give no duration. Both functions must change together.
std::optional<QTime> secimSuresi(int secim) {
    if (secim == 1) return QTime(23, 59);
    if (secim >= 2 && secim <= 13) return QTime(secim - 1, 0);
    return std::nullopt;
}

QStringList sureSecenekleri() {
    QStringList l{QStringLiteral("Manuel Giriş"), QStringLiteral("Sınırsız")};
    for (int i = 1; i <= 12; ++i) l << QStringLiteral("%1 Saat").arg(i);
    return l;
}

// Blank input counts as zero, not as an error; an empty result is left for text that Para::coz
// cannot read.
std::optional<Para> paraCoz(const QString &metin) {
    if (metin.trimmed().isEmpty()) return Para();
    return Para::coz(metin);
}

// ---- visits

Sonuc<int> ZiyaretDeposu::yeniZiyaret(const QDateTime &simdi) {
    // The seconds are dropped, so the date column and the separate time column hold the same whole
    // minute: 14:30:45 is stored as 14:30:00 in both.
    const QDateTime dk(simdi.date(), QTime(simdi.time().hour(), simdi.time().minute()));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        QSqlQuery q = calistir(db,
                               QStringLiteral(
                                   "INSERT INTO ziyaretci_kartlari (ziyaretci_id, kartno, tarih_basla, saat_basla, "
                                   "cikis_durum, kartiade) VALUES (0, '', ?, ?, 0, 0)"),
                               {dk.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), SaatYazi(dk.time())});
        return q.lastInsertId().toInt();
    });
}

Sonuc<Ziyaret> ZiyaretDeposu::ziyaret(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<Ziyaret> { return ziyaretiOku(db, id); });
}

// Both dates must be valid for the range to apply; if either one is missing, visits of all dates
// are listed.
Sonuc<QList<Ziyaret>> ZiyaretDeposu::ziyaretler(const QDate &bas, const QDate &bit, DurumSuzgeci durum) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Ziyaret>> {
        // A condition that is true for all rows, so that the pieces added later can begin with AND
        // whether or not there is a date range.
        QString k = QStringLiteral("WHERE 1 = 1");
        QVariantList d;
        if (bas.isValid() && bit.isValid()) {
            k += QStringLiteral(" AND z.tarih_basla >= ? AND z.tarih_basla < ?");
            // The end is the start of the day after `bit`, and that moment is excluded. For 1 to 3
            // May the limit is 4 May 00:00, so a visit begun on 3 May at 23:59 is still in the
            // list.
            d << TarihYazi(bas) << TarihYazi(bit.addDays(1));
        }
        k += durumKosulu(durum, false) + QStringLiteral(" ORDER BY z.tarih_basla DESC, z.id DESC");
        return ziyaretleriOku(db, k, d);
    });
}

Sonuc<QList<Ziyaret>> ZiyaretDeposu::ziyaretciZiyaretleri(int ziyaretciId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Ziyaret>> {
        return ziyaretleriOku(db, QStringLiteral("WHERE z.ziyaretci_id = ? ORDER BY z.tarih_basla DESC, z.id DESC"),
                              {ziyaretciId});
    });
}

// Saves a visit that already has a row, made by yeniZiyaret, together with its card and its
// visitor. The input is checked before the database is touched. Inside the unit the card comes
// first, then the visitor, then the visit row, and the result is that row read back.
Sonuc<Ziyaret> ZiyaretDeposu::ziyaretKaydet(const ZiyaretKaydi &k) {
    const QString ad = k.adisoyadi.trimmed();
    const QString kimlik = k.kimlikno.trimmed();
    const QString kart = k.kartno.trimmed();
    if (ad.isEmpty()) return Sonuc<Ziyaret>::basarisiz(QStringLiteral("Ziyaretçinin adını ve soyadını giriniz."));
    // The checks run in this order and the first message found is returned, so the operator sees
    // one problem at a time.
    for (const QString &h : {metinHatasi(ad, QStringLiteral("Adı Soyadı"), kZiyaretciAdiBoyu),
                             metinHatasi(kimlik, QStringLiteral("Kimlik No"), kKimlikNoBoyu),
                             metinHatasi(k.telefon, QStringLiteral("Telefon No"), kTelefonBoyu),
                             metinHatasi(k.cep, QStringLiteral("Cep Tel. No"), kTelefonBoyu),
                             metinHatasi(k.notlar, QStringLiteral("Ziyaretçi hakkında notlar"), kNotBoyu, true),
                             metinHatasi(k.aciklama, QStringLiteral("Açıklama"), kNotBoyu, true),
                             metinHatasi(kart, QStringLiteral("Kart No"), kKartNoBoyu)})
        if (!h.isEmpty()) return Sonuc<Ziyaret>::basarisiz(h);
    if (k.toplamucret < Para() || k.odenen < Para())
        return Sonuc<Ziyaret>::basarisiz(QStringLiteral("Toplam ve Ödenen tutarları eksi olamaz."));
    const Sonuc<Ziyaret> yaz = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<Ziyaret> {
        const bool islemli = tablolarIslemli(db, kZiyaretTablolari);
        // Set only when this call itself took the card. The undo in the catch block depends on it,
        // or it could free a card that the visit had held before.
        bool baglandi = false;
        try {
            return birimde<Sonuc<Ziyaret>>(db, [&]() -> Sonuc<Ziyaret> {
                // Locks the visit's row, so that its old card and its checkout state cannot change
                // under this save before the unit ends.
                QSqlQuery z = calistir(db,
                                       QStringLiteral(
                                           "SELECT kartno, cikis_durum FROM ziyaretci_kartlari WHERE id = ? FOR UPDATE"),
                                       {k.id});
                if (!z.next())
                    return Sonuc<Ziyaret>::basarisiz(
                        QStringLiteral("Ziyaret %1 bulunamadı; başka bir istasyondan silinmiş olabilir.").arg(k.id));
                const QString eskiKart = z.value(0).toString();
                const bool cikmis = z.value(1).toInt() != 0;
                z.finish();
                // The new card is claimed before the old one is released. When the claim fails,
                // the method returns with the old card still bound to the visit.
                if (kart != eskiKart) {
                    if (cikmis)
                        return Sonuc<Ziyaret>::basarisiz(QStringLiteral("Çıkış yapmış bir ziyaretin kartı değiştirilemez."));
                    if (!kart.isEmpty()) {
                        // The card is taken only while free: of two desks racing for it one wins.
                        QSqlQuery b = calistir(db,
                                               QStringLiteral("UPDATE kartlar SET durum = 1, ziyaretno = ? "
                                                              "WHERE kartno = ? AND durum = 0 AND ziyaretno = 0"),
                                               {k.id, kart});
                        // No row changed means that the card is unknown or not free. The second
                        // query tells the two apart and gets the number of the visit that holds
                        // it. A card already bound to this same visit is accepted.
                        if (b.numRowsAffected() < 1) {
                            QSqlQuery s = calistir(
                                db,
                                QStringLiteral(
                                    "SELECT ziyaretno FROM kartlar WHERE kartno = ? ORDER BY id LIMIT 1 FOR UPDATE"),
                                {kart});
                            if (!s.next())
                                return Sonuc<Ziyaret>::basarisiz(
                                    QStringLiteral(
                                        "%1 numaralı kart, kart tanımlarında yok. Kart Seç ile havuzdan bir kart seçiniz.")
                                        .arg(kart));
                            if (s.value(0).toInt() != k.id)
                                return Sonuc<Ziyaret>::basarisiz(
                                    QStringLiteral(
                                        "%1 numaralı kart başka bir ziyarette kullanılıyor (Ziyaret No %2). Başka bir kart seçiniz; "
                                        "hiçbir kayıt değişmedi.")
                                        .arg(kart)
                                        .arg(s.value(0).toInt()));
                        } else {
                            baglandi = true;
                        }
                    }
                    // The visit number in the condition keeps a card that has meanwhile gone to
                    // another visit from being set free here.
                    if (!eskiKart.isEmpty())
                        calistir(db,
                                 QStringLiteral(
                                     "UPDATE kartlar SET durum = 0, ziyaretno = 0 WHERE kartno = ? AND ziyaretno = ?"),
                                 {eskiKart, k.id});
                }
                // `ziyaretciyi_kaydet`: the same name and identity number, letter for letter, is the same visitor.
                QSqlQuery v = calistir(db,
                                       QStringLiteral(
                                           "SELECT id FROM ziyaretci_bilgileri WHERE kimlikno COLLATE utf8mb4_bin = ? "
                                           "AND adisoyadi COLLATE utf8mb4_bin = ? ORDER BY id LIMIT 1"),
                                       {kimlik, ad});
                // The visitor is looked up by name and identity number on each save. Correcting
                // either one so that no row matches creates a new visitor and moves this visit to
                // it; the earlier visitor row stays as it was.
                int ziyaretciId = 0;
                if (v.next()) {
                    ziyaretciId = v.value(0).toInt();
                    v.finish();
                    // A visitor who is found gets the phone numbers and notes of this save, and
                    // these then show on that visitor's other visits too.
                    calistir(db,
                             QStringLiteral(
                                 "UPDATE ziyaretci_bilgileri SET telefon = ?, cep = ?, aciklama = ? WHERE id = ?"),
                             {k.telefon, k.cep, k.notlar, ziyaretciId});
                } else {
                    QSqlQuery e =
                        calistir(db,
                                 QStringLiteral(
                                     "INSERT INTO ziyaretci_bilgileri (kimlikno, adisoyadi, telefon, cep, aciklama, uyari) "
                                     "VALUES (?, ?, ?, ?, ?, 0)"),
                                 {kimlik, ad, k.telefon, k.cep, k.notlar});
                    ziyaretciId = e.lastInsertId().toInt();
                }
                // The values follow the order of the placeholders below, with the optional date
                // and the visit number added at the end. The remaining amount is worked out here:
                // a total of 100 with 60 paid stores 40, and with 120 paid it stores -20.
                QVariantList d{
                    kart,       k.aciklama, (k.toplamucret).sql(), (k.odenen).sql(), (k.toplamucret - k.odenen).sql(),
                    ziyaretciId};
                QString komut = QStringLiteral(
                    "UPDATE ziyaretci_kartlari SET kartno = ?, aciklama = ?, toplamucret = ?, odenen = ?, "
                    "kalan = ?, ziyaretci_id = ?");
                // Replaces the day and keeps the stored time of day: a visit begun at 14:30 and
                // moved to 5 May starts on 5 May at 14:30. Without a valid date the column is left
                // alone.
                if (k.tarih.isValid()) {
                    komut += QStringLiteral(", tarih_basla = TIMESTAMP(?, TIME(tarih_basla))");
                    d << TarihYazi(k.tarih);
                }
                d << k.id;
                calistir(db, komut + QStringLiteral(" WHERE id = ?"), d);
                return ziyaretiOku(db, k.id);
            });
        } catch (const VeritabaniHatasi &) {
            // Without transactions the card taken above goes back to the pool.
            if (!islemli && baglandi) {
                // An error in this undo is dropped on purpose, so that the throw below still
                // passes on the first error, the one that stopped the save.
                try {
                    calistir(db,
                             QStringLiteral(
                                 "UPDATE kartlar SET durum = 0, ziyaretno = 0 WHERE kartno = ? AND ziyaretno = ?"),
                             {kart, k.id});
                } catch (const VeritabaniHatasi &) {
                }
            }
            throw;
        }
    });
    return yaz;
}

// Copies the total into the paid amount inside the database, so it uses the total stored at that
// moment and not one shown on a desk. For an unknown visit the update changes nothing and the read
// after it returns the error.
Sonuc<Ziyaret> ZiyaretDeposu::tumuOdendi(int ziyaretId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<Ziyaret> {
        calistir(db, QStringLiteral("UPDATE ziyaretci_kartlari SET odenen = toplamucret, kalan = 0 WHERE id = ?"),
                 {ziyaretId});
        return ziyaretiOku(db, ziyaretId);
    });
}

// Marks the visitor as gone and the card as returned in one step, then frees the card. If the card
// was in fact not handed in, kartIade with false takes the mark back afterwards.
Sonuc<> ZiyaretDeposu::cikisYap(int ziyaretId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        return birimde<Sonuc<>>(db, [&]() -> Sonuc<> {
            QSqlQuery q = calistir(
                db, QStringLiteral("UPDATE ziyaretci_kartlari SET cikis_durum = 1, kartiade = 1 WHERE id = ?"), {ziyaretId});
            // MySQL may count only the rows whose values really changed, so a second checkout of
            // the same visit can report none. The extra query keeps that case from being taken for
            // a missing visit.
            if (q.numRowsAffected() < 1 &&
                !calistir(db, QStringLiteral("SELECT 1 FROM ziyaretci_kartlari WHERE id = ?"), {ziyaretId}).next())
                return Sonuc<>::basarisiz(
                    QStringLiteral("Ziyaret %1 bulunamadı; başka bir istasyondan silinmiş olabilir.").arg(ziyaretId));
            kartlariBirak(db, ziyaretId);
            return {};
        });
    });
}

// Sets or clears the returned mark of a visit that is already checked out, and brings the card's
// state into line with it. An open visit is refused, since its card is still in use.
Sonuc<> ZiyaretDeposu::kartIade(int ziyaretId, bool iadeAlindi) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        return birimde<Sonuc<>>(db, [&]() -> Sonuc<> {
            QSqlQuery z =
                calistir(db, QStringLiteral("SELECT kartno, cikis_durum FROM ziyaretci_kartlari WHERE id = ? FOR UPDATE"),
                         {ziyaretId});
            if (!z.next()) return Sonuc<>::basarisiz(QStringLiteral("Ziyaret %1 bulunamadı.").arg(ziyaretId));
            const QString kart = z.value(0).toString();
            if (z.value(1).toInt() == 0)
                return Sonuc<>::basarisiz(QStringLiteral("Kart iadesi ziyaretçi çıkış yaptıktan sonra işaretlenir."));
            z.finish();
            calistir(db, QStringLiteral("UPDATE ziyaretci_kartlari SET kartiade = ? WHERE id = ?"),
                     {iadeAlindi ? 1 : 0, ziyaretId});
            if (iadeAlindi) {
                // Goes by visit number, so a card that the pool has already handed to another
                // visit is not touched.
                kartlariBirak(db, ziyaretId);
            } else if (!kart.isEmpty()) {
                // An unreturned card stays blocked so the doors refuse it; if the pool
                // already gave it to someone else it stays with them.
                calistir(db,
                         QStringLiteral(
                             "UPDATE kartlar SET durum = 1, ziyaretno = ? WHERE kartno = ? AND durum = 0 AND ziyaretno = 0"),
                         {ziyaretId, kart});
            }
            return {};
        });
    });
}

// Deletes a visit with its areas. Its passages and its visitor are not touched. A visit that is
// already gone counts as success, so two desks deleting the same one see no error.
Sonuc<> ZiyaretDeposu::ziyaretSil(int ziyaretId, bool iadeEdilmeyenKartiBirak) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        return birimde<Sonuc<>>(db, [&]() -> Sonuc<> {
            QSqlQuery z =
                calistir(db, QStringLiteral("SELECT cikis_durum, kartiade FROM ziyaretci_kartlari WHERE id = ? FOR UPDATE"),
                         {ziyaretId});
            if (z.next()) {
                // A card the visitor left with stays blocked only when the operator says so;
                // the card window can still free it once its visit is gone.
                const bool iadeEdilmedi = z.value(0).toInt() != 0 && z.value(1).toInt() == 0;
                // An open visit and one whose card came back have their cards freed. With
                // cikis_durum 1 and kartiade 0 the card stays bound unless the caller passes true;
                // it then carries the number of a visit that no longer exists, which kSahipsiz
                // recognises.
                if (!iadeEdilmedi || iadeEdilmeyenKartiBirak) kartlariBirak(db, ziyaretId);
            }
            z.finish();
            calistir(db, QStringLiteral("DELETE FROM gunluk_ziyaretler WHERE ziyaret_id = ?"), {ziyaretId});
            calistir(db, QStringLiteral("DELETE FROM ziyaretci_kartlari WHERE id = ?"), {ziyaretId});
            return {};
        });
    });
}

// Tells the caller whether the second argument of ziyaretSil matters for this visit. The join goes
// through ziyaretno, so a card that was not returned but already belongs to another visit is not
// reported. No such card gives an empty text, not an error.
Sonuc<QString> ZiyaretDeposu::iadeEdilmeyenKart(int ziyaretId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QString> {
        QSqlQuery q = calistir(db,
                               QStringLiteral(
                                   "SELECT k.kartno FROM ziyaretci_kartlari z JOIN kartlar k ON k.ziyaretno = z.id "
                                   "WHERE z.id = ? AND z.cikis_durum <> 0 AND z.kartiade = 0 ORDER BY k.id LIMIT 1"),
                               {ziyaretId});
        return q.next() ? q.value(0).toString() : QString();
    });
}

// Looks at the card's own row and not at the kartno kept in the visit, because the two can differ
// once a card has been freed and given out again.
Sonuc<bool> ZiyaretDeposu::kartBuZiyarette(const QString &kartno, int ziyaretId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<bool> {
        return calistir(db, QStringLiteral("SELECT 1 FROM kartlar WHERE kartno = ? AND ziyaretno = ?"), {kartno, ziyaretId})
            .next();
    });
}

// ---- visitors

Sonuc<QList<Ziyaretci>> ZiyaretDeposu::ziyaretciler(const QString &arama) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Ziyaretci>> {
        QString k;
        QVariantList d;
        // A blank search adds no condition and lists all visitors. Otherwise the text must stand
        // at the start of the name or of the identity number, so a surname alone does not find a
        // person stored with the first name in front.
        if (!arama.trimmed().isEmpty()) {
            // The columns compare without regard to letter case (Turkish rules).
            k += QStringLiteral(" WHERE adisoyadi LIKE ? OR kimlikno LIKE ?");
            d << basiyla(arama.trimmed()) << basiyla(arama.trimmed());
        }
        return ziyaretcileriOku(db, k + QStringLiteral(" ORDER BY adisoyadi, id"), d);
    });
}

Sonuc<Ziyaretci> ZiyaretDeposu::ziyaretciBul(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<Ziyaretci> {
        const QList<Ziyaretci> l = ziyaretcileriOku(db, QStringLiteral(" WHERE id = ?"), {id});
        if (l.isEmpty()) return Sonuc<Ziyaretci>::basarisiz(QStringLiteral("Ziyaretçi kaydı bulunamadı."));
        return l.first();
    });
}

// Refuses to delete a visitor who has an open visit. Closed visits do not prevent it; they keep
// the old visitor number and are listed with the fixed text from ziyaretOku in place of a name.
Sonuc<> ZiyaretDeposu::ziyaretciSil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // One statement: a visit opened meanwhile by another desk keeps its visitor.
        QSqlQuery q = calistir(db,
                               QStringLiteral(
                                   "DELETE FROM ziyaretci_bilgileri WHERE id = ? AND NOT EXISTS "
                                   "(SELECT 1 FROM ziyaretci_kartlari z WHERE z.ziyaretci_id = ? AND z.cikis_durum = 0)"),
                               {id, id});
        // No deleted row has two possible reasons. If the visitor still exists, an open visit held
        // the delete back and an error is returned; if not, the row was already gone and the wish
        // is met.
        if (q.numRowsAffected() < 1 &&
            calistir(db, QStringLiteral("SELECT 1 FROM ziyaretci_bilgileri WHERE id = ?"), {id}).next())
            return Sonuc<>::basarisiz(
                QStringLiteral("Bu ziyaretçi şu an içeride (açık bir ziyareti var); önce çıkış yapınız. "
                               "Ziyaretçi silinmedi."));
        return {};
    });
}

// ---- card pool

Sonuc<QList<Kart>> ZiyaretDeposu::kartlar() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Kart>> {
        // The fifth column is the kSahipsiz test worked out by the database, 1 or 0, and marks
        // cards in use that no visit holds. kartBosaCikar applies the same test, so both agree on
        // which cards can be freed.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT k.id, k.kartno, k.durum, k.ziyaretno, ") + kSahipsiz +
                                       QStringLiteral(" FROM kartlar k ") + kSahibi +
                                       QStringLiteral(" ORDER BY k.kartno, k.id"));
        QList<Kart> l;
        while (q.next())
            l.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(),
                      q.value(4).toInt() != 0});
        return l;
    });
}

// Lists the free cards whose number begins with the search text. The card named by `hatirlanan` is
// offered too, even while it is in use, as long as it also matches the search.
Sonuc<QList<Kart>> ZiyaretDeposu::secilebilirKartlar(const QString &arama, const QString &hatirlanan) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Kart>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral(
                                   "SELECT id, kartno, durum, ziyaretno FROM kartlar WHERE kartno LIKE ? "
                                   "AND ((durum = 0 AND ziyaretno = 0) OR (? <> '' AND kartno = ?)) ORDER BY kartno, id"),
                               {basiyla(arama.trimmed()), hatirlanan, hatirlanan});
        QList<Kart> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
        return l;
    });
}

// Adds a card when its id is 0, otherwise changes the number of an existing one, and returns the
// card's id. The number is trimmed before the checks, so spaces around it cannot make a second
// card out of the same number.
Sonuc<int> ZiyaretDeposu::kartKaydet(const Kart &k) {
    const QString no = k.kartno.trimmed();
    if (no.isEmpty()) return Sonuc<int>::basarisiz(QStringLiteral("Kart No boş olamaz."));
    if (const QString h = metinHatasi(no, QStringLiteral("Kart No"), kKartNoBoyu); !h.isEmpty())
        return Sonuc<int>::basarisiz(h);
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        return birimde<Sonuc<int>>(db, [&]() -> Sonuc<int> {
            // Leaving out the card's own id lets a card be saved with its number unchanged. For a
            // new card the id is 0, so the search covers the existing cards.
            if (calistir(db, QStringLiteral("SELECT 1 FROM kartlar WHERE kartno = ? AND id <> ? FOR UPDATE"), {no, k.id})
                    .next())
                return Sonuc<int>::basarisiz(QStringLiteral("%1 numaralı kart zaten tanımlı.").arg(no));
            if (k.id == 0) {
                QSqlQuery q = calistir(db, QStringLiteral("INSERT INTO kartlar (kartno, durum, ziyaretno) VALUES (?, 0, 0)"),
                                       {no});
                return q.lastInsertId().toInt();
            }
            // A card in use keeps its number: the visit and the doors know it by that.
            QSqlQuery q =
                calistir(db, QStringLiteral("UPDATE kartlar SET kartno = ? WHERE id = ? AND (ziyaretno = 0 OR kartno = ?)"),
                         {no, k.id, no});
            if (q.numRowsAffected() < 1 &&
                calistir(db, QStringLiteral("SELECT 1 FROM kartlar WHERE id = ? AND ziyaretno <> 0"), {k.id}).next())
                return Sonuc<int>::basarisiz(QStringLiteral("Kullanımdaki bir kartın numarası değiştirilemez."));
            return k.id;
        });
    });
}

// Deletes a card that is free or whose visit no longer exists. Only k is named after DELETE, so
// the joined visit row is not removed.
Sonuc<> ZiyaretDeposu::kartSil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("DELETE k FROM kartlar k ") + kSahibi +
                                   QStringLiteral(" WHERE k.id = ? AND (k.ziyaretno = 0 OR z.id IS NULL)"),
                               {id});
        // If the card is still there, a visit holds it. If it is not, another desk deleted it
        // first, and that counts as success.
        if (q.numRowsAffected() < 1 && calistir(db, QStringLiteral("SELECT 1 FROM kartlar WHERE id = ?"), {id}).next())
            return Sonuc<>::basarisiz(QStringLiteral("Kullanımdaki bir kart silinemez; önce ziyaretin çıkışını yapınız."));
        return {};
    });
}

// Frees a card that is marked as used although no visit holds it, for example after ziyaretSil
// left an unreturned card blocked. A card still held by a visit has to go through checkout or card
// return.
Sonuc<> ZiyaretDeposu::kartBosaCikar(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // One statement: a visit that still holds the card keeps it.
        QSqlQuery q = calistir(db,
                               QStringLiteral("UPDATE kartlar k ") + kSahibi +
                                   QStringLiteral(" SET k.durum = 0, k.ziyaretno = 0 WHERE k.id = ? AND ") + kSahipsiz,
                               {id});
        if (q.numRowsAffected() > 0) return {};
        // Nothing was changed, so this read finds out why: the card does not exist, it is already
        // free, or a visit holds it. Only the second case is a success.
        QSqlQuery s = calistir(db, QStringLiteral("SELECT ziyaretno FROM kartlar WHERE id = ?"), {id});
        if (!s.next())
            return Sonuc<>::basarisiz(QStringLiteral("Kart bulunamadı; başka bir istasyondan silinmiş olabilir."));
        if (s.value(0).toInt() == 0) return {}; // already free
        return Sonuc<>::basarisiz(QStringLiteral("Bu kart %1 numaralı ziyarette kullanılıyor; ziyaretin çıkışını yapınız "
                                                 "veya \"Kart İade Alındı\" ile kartı geri alınız.")
                                      .arg(s.value(0).toInt()));
    });
}

// ---- areas

Sonuc<QList<KapiGrubu>> ZiyaretDeposu::kapiGruplari() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<KapiGrubu>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, kapi_adi, Ucret FROM kapi_gruplari ORDER BY kapi_adi, id"));
        QList<KapiGrubu> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString(), Para::sqlden(q.value(2))});
        return l;
    });
}

Sonuc<QList<Cihaz>> ZiyaretDeposu::cihazlar() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Cihaz>> {
        QList<Cihaz> l;
        // The rows come from CihazDeposu; only number and name are kept, which is what a list for
        // choosing devices needs.
        for (const CihazSatiri &c : CihazDeposu(db).satirlar()) l.append({c.cihazno, c.cihazadi});
        return l;
    });
}

Sonuc<QList<ZiyaretAlani>> ZiyaretDeposu::alanlar(int ziyaretId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<ZiyaretAlani>> {
        // The left join keeps an area whose door group was deleted. Its name is then empty, but
        // its duration and fee are still shown and still count in the total.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT g.id, g.ziyaret_id, g.Alan_ID, k.kapi_adi, g.sure, g.tarih, g.ucret "
                                              "FROM gunluk_ziyaretler g LEFT JOIN kapi_gruplari k ON k.id = g.Alan_ID "
                                              "WHERE g.ziyaret_id = ? ORDER BY g.id"),
                               {ziyaretId});
        QList<ZiyaretAlani> l;
        while (q.next()) {
            ZiyaretAlani a;
            a.id = q.value(0).toInt();
            a.ziyaret_id = q.value(1).toInt();
            a.Alan_ID = q.value(2).toInt();
            a.alanAdi = q.value(3).toString();
            a.sure = saatOku(q.value(4));
            a.tarih = q.value(5).toDate();
            a.ucret = Para::sqlden(q.value(6));
            l.append(a);
        }
        return l;
    });
}

namespace {
// `ToplamUcretiHesapla`: the visit's total is the sum of its area fees.
Para toplamiYaz(const QSqlDatabase &db, int ziyaretId) {
    // MySQL works through the assignments of a single-table UPDATE from left to right, so `kalan`
    // already uses the new total; swapping the two would subtract from the old one. Fees of 50 and
    // 30 with 60 paid give a total of 80 and 20 remaining. COALESCE turns the sum of no rows into
    // 0 after the last area is deleted.
    calistir(db,
             QStringLiteral(
                 "UPDATE ziyaretci_kartlari SET toplamucret = (SELECT COALESCE(SUM(ucret), 0) FROM gunluk_ziyaretler "
                 "WHERE ziyaret_id = ?), kalan = toplamucret - odenen WHERE id = ?"),
             {ziyaretId, ziyaretId});
    QSqlQuery q = calistir(db, QStringLiteral("SELECT toplamucret FROM ziyaretci_kartlari WHERE id = ?"), {ziyaretId});
    return q.next() ? Para::sqlden(q.value(0)) : Para();
}
} // namespace

// Adds or changes one area and returns the visit's new total. That total replaces the stored one,
// including an amount entered by hand through ziyaretKaydet.
Sonuc<Para> ZiyaretDeposu::alanKaydet(const ZiyaretAlani &a) {
    if (a.ziyaret_id <= 0)
        return Sonuc<Para>::basarisiz(QStringLiteral("Alanlar ziyaret bir kez kaydedildikten sonra eklenir."));
    if (a.Alan_ID <= 0) return Sonuc<Para>::basarisiz(QStringLiteral("Giriş Alanı seçiniz."));
    if (!a.sure.isValid()) return Sonuc<Para>::basarisiz(QStringLiteral("İçeride Kalma Süresini SS:DD biçiminde giriniz."));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<Para> {
        return birimde<Sonuc<Para>>(db, [&]() -> Sonuc<Para> {
            QSqlQuery f = calistir(db, QStringLiteral("SELECT Ucret FROM kapi_gruplari WHERE id = ?"), {a.Alan_ID});
            if (!f.next()) return Sonuc<Para>::basarisiz(QStringLiteral("Seçilen giriş alanı artık tanımlı değil."));
            // The fee comes from the price stored now and not from `a.ucret`. A later price change
            // leaves saved areas as they are until they are saved again. At 10 an hour, 02:30
            // costs 25.
            const Para ucret = UcretHesapla(Para::sqlden(f.value(0)), a.sure);
            f.finish();
            const QString tarih = TarihYazi(a.tarih.isValid() ? a.tarih : QDate::currentDate());
            // Id 0 means a new row. For an existing row the visit number is part of the condition,
            // so an id that belongs to another visit changes nothing.
            if (a.id == 0)
                calistir(
                    db,
                    QStringLiteral(
                        "INSERT INTO gunluk_ziyaretler (ziyaret_id, Alan_ID, sure, tarih, ucret) VALUES (?, ?, ?, ?, ?)"),
                    {a.ziyaret_id, a.Alan_ID, SaatYazi(a.sure), tarih, ucret.sql()});
            else
                calistir(
                    db,
                    QStringLiteral(
                        "UPDATE gunluk_ziyaretler SET Alan_ID = ?, sure = ?, tarih = ?, ucret = ? WHERE id = ? AND ziyaret_id = ?"),
                    {a.Alan_ID, SaatYazi(a.sure), tarih, ucret.sql(), a.id, a.ziyaret_id});
            return toplamiYaz(db, a.ziyaret_id);
        });
    });
}

Sonuc<Para> ZiyaretDeposu::alanSil(int alanId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<Para> {
        return birimde<Sonuc<Para>>(db, [&]() -> Sonuc<Para> {
            QSqlQuery q = calistir(db, QStringLiteral("SELECT ziyaret_id FROM gunluk_ziyaretler WHERE id = ?"), {alanId});
            if (!q.next()) return Para();
            // The visit number is taken before the delete, because it is stored in the area row
            // itself and the total could not be assigned to a visit afterwards.
            const int ziyaretId = q.value(0).toInt();
            q.finish();
            calistir(db, QStringLiteral("DELETE FROM gunluk_ziyaretler WHERE id = ?"), {alanId});
            return toplamiYaz(db, ziyaretId);
        });
    });
}

// ---- passages

Sonuc<QList<ZiyaretciGecisi>> ZiyaretDeposu::gecisler(int ziyaretId, int ziyaretciId, bool tumZiyaretler) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<ZiyaretciGecisi>> {
        // `tumZiyaretler` selects the column and the bound value together, so the two conditions
        // on that flag must stay in step. The left joins keep passages whose door group or device
        // has been deleted, with an empty name.
        QSqlQuery q = calistir(
            db,
            QStringLiteral(
                "SELECT g.id, g.ziyaret_id, g.ziyaretci_id, g.kartno, g.tarih, g.saat, g.kapi, k.kapi_adi, g.cihaz, "
                "c.cihazadi, g.giris_izin, g.giris_cikis, g.mesaj FROM ziyaretci_giriscikis g "
                "LEFT JOIN kapi_gruplari k ON k.id = g.kapi LEFT JOIN cihazlar c ON c.cihazno = g.cihaz WHERE ") +
                (tumZiyaretler ? QStringLiteral("g.ziyaretci_id = ?") : QStringLiteral("g.ziyaret_id = ?")) +
                QStringLiteral(" ORDER BY g.tarih DESC, g.saat DESC, g.id DESC"),
            {tumZiyaretler ? ziyaretciId : ziyaretId});
        QList<ZiyaretciGecisi> l;
        while (q.next()) {
            ZiyaretciGecisi g;
            g.id = q.value(0).toInt();
            g.ziyaret_id = q.value(1).toInt();
            g.ziyaretci_id = q.value(2).toInt();
            g.kartno = q.value(3).toString();
            g.tarih = q.value(4).toDate();
            g.saat = saatOku(q.value(5));
            g.kapi = q.value(6).toInt();
            g.kapiAdi = q.value(7).toString();
            g.cihaz = q.value(8).toInt();
            g.cihazAdi = q.value(9).toString();
            g.giris_izin = q.value(10).toInt();
            g.giris_cikis = q.value(11).toInt();
            g.mesaj = q.value(12).toInt();
            l.append(g);
        }
        return l;
    });
}

// Stores a passage, a new one when its id is 0, and returns the id. Neither the visit nor the card
// is looked up here; both are stored as the caller gives them.
Sonuc<int> ZiyaretDeposu::gecisKaydet(const ZiyaretciGecisi &g) {
    if (g.ziyaret_id <= 0) return Sonuc<int>::basarisiz(QStringLiteral("Önce bir ziyaret seçiniz."));
    if (!g.tarih.isValid() || !g.saat.isValid()) return Sonuc<int>::basarisiz(QStringLiteral("Tarih ve saati giriniz."));
    // Both fields accept only 1 or 2. The report prints giris_izin 1 as permitted and giris_cikis
    // 2 as an exit, so another value would appear there as refused or as an entry.
    if ((g.giris_izin != 1 && g.giris_izin != 2) || (g.giris_cikis != 1 && g.giris_cikis != 2))
        return Sonuc<int>::basarisiz(QStringLiteral("İzin ve giriş/çıkış durumunu seçiniz."));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // The order matches the columns of both statements below. The update needs one more value,
        // the id, which goes last because its placeholder stands at the end.
        const QVariantList d{g.ziyaret_id, g.ziyaretci_id, g.kartno, TarihYazi(g.tarih), SaatYazi(g.saat), g.giris_izin,
                             g.cihaz,      g.kapi,         g.mesaj,  g.giris_cikis};
        if (g.id == 0) {
            QSqlQuery q = calistir(db,
                                   QStringLiteral(
                                       "INSERT INTO ziyaretci_giriscikis (ziyaret_id, ziyaretci_id, kartno, tarih, saat, "
                                       "giris_izin, cihaz, kapi, mesaj, giris_cikis) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   d);
            return q.lastInsertId().toInt();
        }
        QVariantList u = d;
        u << g.id;
        calistir(db,
                 QStringLiteral(
                     "UPDATE ziyaretci_giriscikis SET ziyaret_id = ?, ziyaretci_id = ?, kartno = ?, tarih = ?, saat = ?, "
                     "giris_izin = ?, cihaz = ?, kapi = ?, mesaj = ?, giris_cikis = ? WHERE id = ?"),
                 u);
        return g.id;
    });
}

// Succeeds also when the passage no longer exists, since the number of deleted rows is not
// checked.
Sonuc<> ZiyaretDeposu::gecisSil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("DELETE FROM ziyaretci_giriscikis WHERE id = ?"), {id});
        return {};
    });
}

// ---- reports

QString raporBasligi(const ZiyaretRaporKosulu &k) {
    // The Turkish locale is given outright, so the day names in the title do not depend on the
    // language set on the computer.
    const QLocale tr(QLocale::Turkish);
    const QString f = QStringLiteral("dd.MM.yyyy dddd");
    return tr.toString(k.bas, f) + QStringLiteral(" ile ") + tr.toString(k.bit, f) +
           QStringLiteral(" tarihleri arasındaki ") +
           (k.gecisler ? QStringLiteral("Ziyaret Sırasındaki Hareketler") : QStringLiteral("Ziyaret Raporu"));
}

namespace {
// Gives one placeholder for each value of an IN list: 3 gives "?, ?, ?". With 0 the brackets would
// stay empty, which MySQL rejects, so the callers ask for it only when the list has entries.
QString yerTutucular(qsizetype n) {
    QStringList l;
    for (qsizetype i = 0; i < n; ++i) l << QStringLiteral("?");
    return l.join(QStringLiteral(", "));
}
} // namespace

// Works without the store and its connection, so it can run on a worker thread. A failed
// connection and a database error both come back as a failed result with a message.
Sonuc<rapor::Tablo> ziyaretRaporu(const BaglantiAyarlari &ayar, const ZiyaretRaporKosulu &k) {
    using namespace rapor;
    BaglantiSonucu b = baglan(ayar, QStringLiteral("ziyaret-raporu"));
    if (!b.tamam()) return Sonuc<Tablo>::basarisiz(QStringLiteral("Veritabanına bağlanılamadı: ") + b.mesaj);
    // Closes the connection on each way out after this point, the catch block included. The
    // queries below are declared inside the try block and so are destroyed before the connection
    // is closed.
    struct Kapat {
        QSqlDatabase &db;
        ~Kapat() { baglantiyiKapat(db); }
    } kapat{b.db};
    try {
        // The visits the report covers: every value is a parameter.
        QString kosul = QStringLiteral(" WHERE z.tarih_basla >= ? AND z.tarih_basla < ?");
        // The values have to be added in the same order as their placeholders enter `kosul`. The
        // end date works as in ziyaretler(): the following day is the excluded limit.
        QVariantList d{TarihYazi(k.bas), TarihYazi(k.bit.addDays(1))};
        if (!k.tumZiyaretciler) {
            kosul += QStringLiteral(" AND z.ziyaretci_id = ?");
            d << k.ziyaretciId;
        }
        // Passing true selects the report's meaning of checked out, in which the card must have
        // been returned as well.
        kosul += durumKosulu(k.durum, true);
        Tablo t;
        t.baslik = raporBasligi(k);
        if (!k.gecisler) {
            t.sutunlar = {{QStringLiteral("Ziyaretçi Adı Soyadı")},
                          {QStringLiteral("Z.Kimlik No")},
                          {QStringLiteral("Ziy.Kart No")},
                          {QStringLiteral("Ziyaret.Baş.Tarihi")},
                          {QStringLiteral("Kart İade")}};
            QSqlQuery q = calistir(
                b.db,
                QStringLiteral("SELECT b.adisoyadi, b.kimlikno, z.kartno, z.tarih_basla, z.kartiade, z.id "
                               "FROM ziyaretci_kartlari z LEFT JOIN ziyaretci_bilgileri b ON b.id = z.ziyaretci_id") +
                    kosul + QStringLiteral(" ORDER BY z.ziyaretci_id, z.tarih_basla, z.id"),
                d);
            while (q.next())
                t.satirlar.append(
                    {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                     q.value(4).toInt() == 1 ? QStringLiteral("Kart İade Edildi") : QStringLiteral("Kart İade Edilmedi")});
        } else {
            // The date and time columns have their own cell types, so the rows below hand them a
            // QDate and a QTime and not finished text. The order of the columns is also the order
            // of the cells in a row.
            t.sutunlar = {{QStringLiteral("Ziyaretçi Adı Soyadı")},
                          {QStringLiteral("Z.Kimlik No")},
                          {QStringLiteral("Ziy.Kart No")},
                          {QStringLiteral("Tarih"), HucreTuru::Tarih},
                          {QStringLiteral("Saat"), HucreTuru::Saat},
                          {QStringLiteral("Kapı")},
                          {QStringLiteral("Cihaz")},
                          {QStringLiteral("Gir/Çık")},
                          {QStringLiteral("İzin Durumu")}};
            // Only the passages made during the visits the conditions select.
            if (k.izin == 1 || k.izin == 2) {
                kosul += QStringLiteral(" AND g.giris_izin = ?");
                d << k.izin;
            }
            // Only 1 and 2 narrow the report; another value means both directions. The permission
            // test above works the same way.
            if (k.yon == 1 || k.yon == 2) {
                kosul += QStringLiteral(" AND g.giris_cikis = ?");
                d << k.yon;
            }
            // An empty list means that no door group was chosen as a filter, and passages at all
            // doors are reported. The device list follows the same rule.
            if (!k.kapilar.isEmpty()) {
                kosul += QStringLiteral(" AND g.kapi IN (") + yerTutucular(k.kapilar.size()) + u')';
                for (int i : k.kapilar) d << i;
            }
            if (!k.cihazlar.isEmpty()) {
                kosul += QStringLiteral(" AND g.cihaz IN (") + yerTutucular(k.cihazlar.size()) + u')';
                for (int i : k.cihazlar) d << i;
            }
            // The date range applies to the start of the visit, not to the passage: a visit begun
            // on 3 May brings its passages of 4 May into a report for 3 May alone. The inner join
            // leaves out passages whose visit has been deleted.
            QSqlQuery q = calistir(
                b.db,
                QStringLiteral(
                    "SELECT b.adisoyadi, b.kimlikno, z.kartno, g.tarih, g.saat, kg.kapi_adi, c.cihazadi, g.giris_cikis, "
                    "g.giris_izin FROM ziyaretci_giriscikis g JOIN ziyaretci_kartlari z ON z.id = g.ziyaret_id "
                    "LEFT JOIN ziyaretci_bilgileri b ON b.id = z.ziyaretci_id "
                    "LEFT JOIN kapi_gruplari kg ON kg.id = g.kapi LEFT JOIN cihazlar c ON c.cihazno = g.cihaz") +
                    kosul + QStringLiteral(" ORDER BY b.adisoyadi, g.tarih, g.saat, g.id"),
                d);
            while (q.next())
                t.satirlar.append(
                    {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDate(),
                     saatOku(q.value(4)), q.value(5).toString(), q.value(6).toString(),
                     q.value(7).toInt() == 2 ? QStringLiteral("Çıkış") : QStringLiteral("Giriş"),
                     q.value(8).toInt() == 1 ? QStringLiteral("İzin verildi") : QStringLiteral("İzin verilmedi")});
        }
        t.toplamlar = {Toplam(2, Toplam::Sayim, QStringLiteral("Kayıt Sayısı: %1"), false)};
        return t;
    } catch (const VeritabaniHatasi &e) {
        return Sonuc<Tablo>::basarisiz(QStringLiteral("Veritabanı hatası: %1").arg(e.hata().text()));
    }
}

} // namespace velkora::desk
