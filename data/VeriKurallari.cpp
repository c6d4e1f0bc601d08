/*
 * Applies the rules that keep a member's rows, payments, instalments and credit balance in
 * agreement when one of them changes. Changes over several tables go through adimlarlaCalistir: a
 * lambda checks the current rows where a rule depends on them, then either sets a message and
 * returns false or fills a list of steps, with an undo statement where there is one. Changes of a
 * single statement call calistir directly and turn VeritabaniHatasi into a failed result.
 * Archiving and restoring share one step builder with source and target swapped. Membership totals
 * are recounted from the payments, while credit balances move by differences.
 */
#include "data/VeriKurallari.h"

#include "data/CihazDeposu.h"
#include "db/IsBirimi.h"
#include "db/Veritabani.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <optional>

namespace velkora {
namespace {

// Counts rows; table and column names come from the fixed lists of this file.
qlonglong say(const QSqlDatabase &db, const QString &komut, const QVariantList &degerler) {
    QSqlQuery q = calistir(db, komut, degerler);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Gives both sides of each pair, live then archive, since a move reads and writes both.
QStringList tabloAdlari(const QList<UyeTablosu> &liste) {
    QStringList adlar;
    for (const UyeTablosu &t : liste) adlar << t.canli << t.arsiv;
    return adlar;
}

// The steps that move a member's rows from one side (kaynak) to the other:
// every copy first, then the removals. A removal only takes rows whose copy
// (same id, same member) is on the other side, so no row can be lost.
QList<Adim> tasimaAdimlari(const QList<std::pair<QString, QString>> &ciftler, const QStringList &kolonlar, int uyeId) {
    // For n pairs the list holds the copies at 0 to n-1 and the removals, in the same order, at n
    // to 2n-1; uyeArsivle relies on this layout when it moves one copy. kolonlar[i] belongs to
    // pair i, so both lists need the same length.
    QList<Adim> adimlar;
    for (qsizetype i = 0; i < ciftler.size(); ++i) {
        const auto &[kaynak, hedef] = ciftler[i];
        const QString &kolon = kolonlar[i];
        Adim kopya;
        // SELECT * fills the target by column position, so a live table and its archive must have
        // the same columns in the same order. The ids are kept, which is what lets the joins below
        // match a row with its copy.
        kopya.komut = QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE %3 = ?").arg(hedef, kaynak, kolon);
        kopya.degerler = {uyeId};
        // The join back to the source limits the undo to copies whose original still exists. It
        // takes whatever part of the copy has arrived, so it also suits a copy that stopped
        // halfway.
        kopya.geriKomut = QStringLiteral("DELETE h FROM %1 h JOIN %2 k ON k.id = h.id AND k.%3 = h.%3 WHERE h.%3 = ?")
                              .arg(hedef, kaynak, kolon);
        kopya.geriDegerler = {uyeId};
        kopya.kismiOlabilir = true;
        adimlar << kopya;
    }
    for (qsizetype i = 0; i < ciftler.size(); ++i) {
        const auto &[kaynak, hedef] = ciftler[i];
        const QString &kolon = kolonlar[i];
        Adim sil;
        // If row 7 was not copied, the join finds no partner for it and the row stays in the
        // source.
        sil.komut = QStringLiteral("DELETE k FROM %1 k JOIN %2 h ON h.id = k.id AND h.%3 = k.%3 WHERE k.%3 = ?")
                        .arg(kaynak, hedef, kolon);
        sil.degerler = {uyeId};
        // NOT EXISTS skips the rows that were not removed yet, so undoing a half-done removal does
        // not collide with them. The undos need the reverse order: the source rows must be back
        // before the undo of a copy, which joins to them, can clear the target.
        sil.geriKomut = QStringLiteral("INSERT INTO %1 SELECT h.* FROM %2 h WHERE h.%3 = ? AND NOT EXISTS "
                                       "(SELECT 1 FROM %1 k WHERE k.id = h.id)")
                            .arg(kaynak, hedef, kolon);
        sil.geriDegerler = {uyeId};
        sil.kismiOlabilir = true;
        adimlar << sil;
    }
    return adimlar;
}

UyeTablosu tablo(const char *canli, const char *kolon) {
    const QString c = QString::fromLatin1(canli);
    return {c, QStringLiteral("silinen_") + c, QString::fromLatin1(kolon)};
}

} // namespace

// uyeArsivle and uyeGeriAl pass this same name; with separate names the two directions would no
// longer be tied to one lock.
const QString kUyeArsivKilidi = QStringLiteral("uye-arsivi");

// The member table must stay first: uyeArsivle takes index 0 as the member row, to be copied first
// and removed last. It is keyed by id, while the other tables point to the member through
// personel_id.
const QList<UyeTablosu> &arsivlemeSirasi() {
    static const QList<UyeTablosu> liste = {tablo("personel_kartlari", "id"),
                                            tablo("personel_giriscikis", "personel_id"),
                                            tablo("personel_mesaj", "personel_id"),
                                            tablo("odeme_plani", "personel_id"),
                                            tablo("odemeler", "personel_id"),
                                            tablo("ozel_izinler", "personel_id"),
                                            tablo("personel_ilgialanlari", "personel_id"),
                                            tablo("personel_kontor", "personel_id"),
                                            tablo("personel_plan", "personel_id"),
                                            tablo("uyelik_kayitlari", "personel_id")};
    return liste;
}

// The same tables as in arsivlemeSirasi in another order; a table added to one list belongs in the
// other too, or its rows would be archived and not come back. The member table has to be first
// here as well, because arsivdenKaliciSil starts its loop at 1 and deletes the member row in a
// step of its own.
const QList<UyeTablosu> &geriAlmaSirasi() {
    static const QList<UyeTablosu> liste = {tablo("personel_kartlari", "id"),
                                            tablo("personel_giriscikis", "personel_id"),
                                            tablo("personel_ilgialanlari", "personel_id"),
                                            tablo("personel_kontor", "personel_id"),
                                            tablo("personel_plan", "personel_id"),
                                            tablo("uyelik_kayitlari", "personel_id"),
                                            tablo("personel_mesaj", "personel_id"),
                                            tablo("odeme_plani", "personel_id"),
                                            tablo("odemeler", "personel_id"),
                                            tablo("ozel_izinler", "personel_id")};
    return liste;
}

namespace {
constexpr int kTabloYok = 1146; // the server's "table does not exist"
} // namespace

// Keeps one counter row for each tur and kimlik: the first call stores 1, later ones add 1. Two
// transactions working on the same member's money therefore meet on this row. The upsert needs a
// unique key over the two columns, without which each call would add a row.
void uyeParaSirasiniIlerlet(const QSqlDatabase &db, int personelId) {
    // No look at the catalogue inside the unit: the statement itself tells
    // whether the table is there, and its failure leaves the transaction open.
    QSqlQuery q(db);
    bool tamam = q.prepare(QStringLiteral("INSERT INTO kural_siralari (tur, kimlik, sira) VALUES (?, ?, 1) "
                                          "ON DUPLICATE KEY UPDATE sira = sira + 1"));
    if (tamam) {
        q.addBindValue(kUyeParaSirasi);
        q.addBindValue(personelId);
        tamam = q.exec();
    }
    // A missing table may show up at prepare or at exec, so both end in this one test. Error 1146
    // is passed over, which lets a database without kural_siralari work without the counter; other
    // errors are thrown and stop the caller's work.
    if (!tamam && hataNumarasi(q.lastError()) != kTabloYok)
        throw VeritabaniHatasi(QStringLiteral("kural_siralari"), q.lastError());
}

// Moves a member and the dependent rows to the archive. The lambda decides and builds the steps;
// the only thing it writes itself is the member's counter, so a refusal leaves the member's rows
// as they were.
IslemSonucu uyeArsivle(const QSqlDatabase &db, int uyeId) {
    const QList<UyeTablosu> &sira = arsivlemeSirasi();
    return adimlarlaCalistir(
        db, tabloAdlari(sira),
        [&](QList<Adim> &adimlar, QString &hata) {
            // Inside a transaction the lock on the member row lasts to its end, so another station
            // that archives the same member or sells credit to them waits here. After an archiving
            // it then finds no row.
            QSqlQuery uye = calistir(db, QStringLiteral("SELECT kartno FROM personel_kartlari WHERE id = ? FOR UPDATE"),
                                     {uyeId});
            if (!uye.next()) {
                hata = QStringLiteral("Üye bulunamadı (başka bir istasyon silmiş olabilir).");
                return false;
            }
            // Money written for the member on another node meets this move.
            uyeParaSirasiniIlerlet(db, uyeId);
            for (const UyeTablosu &t : sira) {
                // Archive rows that already name this member would mix with the new ones, and a
                // later restore could not separate them.
                if (say(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(t.arsiv, t.uyeKolonu), {uyeId}) > 0) {
                    hata = QStringLiteral("Arşivde bu üyeye ait kayıt zaten var (%1). Üye silinmedi, hiçbir kayıt "
                                          "değişmedi.")
                               .arg(t.arsiv);
                    return false;
                }
                // The other collision is by row id, whoever the archive row belongs to. If live
                // payment 15 is this member's and the archive holds a payment 15 of someone else,
                // the copy, which keeps ids, would bring both under one number.
                if (say(db,
                        QStringLiteral("SELECT COUNT(*) FROM %1 a JOIN %2 c ON c.id = a.id WHERE c.%3 = ?")
                            .arg(t.arsiv, t.canli, t.uyeKolonu),
                        {uyeId}) > 0) {
                    hata = QStringLiteral("Arşivde aynı numaralı kayıt var (%1). Üye silinmedi, hiçbir kayıt değişmedi.")
                               .arg(t.arsiv);
                    return false;
                }
            }
            // A card number already in the archive is no obstacle: cards are reused.
            QList<std::pair<QString, QString>> ciftler;
            QStringList kolonlar;
            // The member row is removed last: until then the member stays whole.
            for (qsizetype i = 1; i < sira.size(); ++i) {
                ciftler.append({sira[i].canli, sira[i].arsiv});
                kolonlar << sira[i].uyeKolonu;
            }
            ciftler.append({sira[0].canli, sira[0].arsiv});
            kolonlar << sira[0].uyeKolonu;
            adimlar = tasimaAdimlari(ciftler, kolonlar, uyeId);
            // ... but it is copied first, as the archive order has it.
            adimlar.move(ciftler.size() - 1, 0);
            return true;
        },
        kUyeArsivKilidi);
}

// The mirror of uyeArsivle, with the archive as source. The member table leads the list, so the
// member row is back in the live table before the rows that refer to it.
IslemSonucu uyeGeriAl(const QSqlDatabase &db, int uyeId) {
    const QList<UyeTablosu> &sira = geriAlmaSirasi();
    return adimlarlaCalistir(
        db, tabloAdlari(sira),
        [&](QList<Adim> &adimlar, QString &hata) {
            QSqlQuery uye = calistir(db,
                                     QStringLiteral("SELECT kartno FROM silinen_personel_kartlari WHERE id = ? FOR UPDATE"),
                                     {uyeId});
            if (!uye.next()) {
                hata = QStringLiteral("Bu üye arşivde yok.");
                return false;
            }
            for (const UyeTablosu &t : sira) {
                // Restored rows keep their ids, so each of them must be free in the live table.
                // The member's own id is covered too, because personel_kartlari is in the list.
                if (say(db,
                        QStringLiteral("SELECT COUNT(*) FROM %1 c JOIN %2 a ON a.id = c.id WHERE a.%3 = ?")
                            .arg(t.canli, t.arsiv, t.uyeKolonu),
                        {uyeId}) > 0) {
                    hata = QStringLiteral("%1 tablosunda aynı numaralı kayıt var. Üye geri alınmadı, hiçbir kayıt "
                                          "değişmedi.")
                               .arg(t.canli);
                    return false;
                }
            }
            // The card may have gone to another member since the archiving, and two live members
            // with one card could not be told apart. A NULL kartno equals nothing in SQL, so it
            // does not block the restore.
            QSqlQuery kart = calistir(db,
                                      QStringLiteral(
                                          "SELECT c.id, c.adi, c.soyadi FROM personel_kartlari c "
                                          "JOIN silinen_personel_kartlari a ON a.kartno = c.kartno WHERE a.id = ?"),
                                      {uyeId});
            if (kart.next()) {
                // With both names empty the joined text is a single space; trimming makes it
                // empty, so isimsiz is shown instead of a blank.
                const QString ad = (kart.value(1).toString() + u' ' + kart.value(2).toString()).trimmed();
                hata = QStringLiteral("Kart numarası %1 şu an %2 adlı üyede (üye no %3). Üye geri alınmadı, hiçbir kayıt "
                                      "değişmedi; önce o üyenin kart numarasını değiştiriniz.")
                           .arg(uye.value(0).toString(), ad.isEmpty() ? QStringLiteral("isimsiz") : ad,
                                kart.value(0).toString());
                return false;
            }
            QList<std::pair<QString, QString>> ciftler;
            QStringList kolonlar;
            for (const UyeTablosu &t : sira) {
                // The first name of a pair is the side the rows leave, here the archive.
                ciftler.append({t.arsiv, t.canli});
                kolonlar << t.uyeKolonu;
            }
            adimlar = tasimaAdimlari(ciftler, kolonlar, uyeId);
            return true;
        },
        kUyeArsivKilidi);
}

// Touches the archive side only; live tables are neither read nor listed.
IslemSonucu arsivdenKaliciSil(const QSqlDatabase &db, int uyeId) {
    const QList<UyeTablosu> &sira = geriAlmaSirasi();
    QStringList tablolar;
    for (const UyeTablosu &t : sira) tablolar << t.arsiv;
    return adimlarlaCalistir(db, tablolar, [&](QList<Adim> &adimlar, QString &) {
        // Deleting for good is what was asked: a step that fails leaves rows
        // that the next attempt removes, so there is nothing to undo.
        for (qsizetype i = 1; i < sira.size(); ++i)
            adimlar << Adim{
                QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(sira[i].arsiv, sira[i].uyeKolonu), {uyeId}, {}, {}, false};
        // The member row goes last, so that after a run that stopped early the member is still in
        // the archive and can be chosen again.
        adimlar << Adim{QStringLiteral("DELETE FROM silinen_personel_kartlari WHERE id = ?"), {uyeId}, {}, {}, false};
        return true;
    });
}

// Moves an amount from paid back to owed on one instalment: Odenen 300 and Kalan 200 with tutar
// 100 become 200 and 300, and the sum stays 500. The membership totals are not recounted here, as
// they are in odemeSil.
IslemSonucu odemeIadesi(const QSqlDatabase &db, Para tutar, int odemePlanId) {
    try {
        calistir(db, QStringLiteral("UPDATE odeme_plani SET Odenen = Odenen - ?, Kalan = Kalan + ? WHERE id = ?"),
                 {tutar.sql(), tutar.sql(), odemePlanId});
        return {};
    } catch (const VeritabaniHatasi &e) {
        return IslemSonucu::basarisiz(e.hata().text());
    }
}

// A payment counts when it names the membership or one of its instalments; with both in one OR, a
// payment that matches both ways is summed once. COALESCE turns no payments into 0 instead of
// NULL. MySQL assigns from left to right, so Kalan already sees the new Odenen: Ucret 1000,
// iskonto 100 and payments of 250 and 150 give Odenen 400 and Kalan 500.
const QString kUyelikToplamKomutu = QStringLiteral(
    "UPDATE uyelik_kayitlari u SET u.Odenen = (SELECT COALESCE(SUM(o.Ucret), 0) FROM odemeler o "
    "WHERE o.Uyelik_Kayit_ID = u.id OR o.Odeme_Plan_ID IN "
    "(SELECT p.id FROM odeme_plani p WHERE p.Uyelik_Kayit_ID = u.id)), "
    "u.Kalan = u.Ucret - u.iskonto - u.Odenen WHERE u.id = ?");

// Both markers take the instalment's id, so it is bound twice. Odenen must stay ahead of Kalan,
// which reads the value just set: Ucret 500 with 200 paid gives Kalan 300.
const QString kTaksitOdenenKomutu = QStringLiteral(
    "UPDATE odeme_plani SET Odenen = (SELECT COALESCE(SUM(o.Ucret), 0) FROM odemeler o WHERE o.Odeme_Plan_ID = ?), "
    "Kalan = Ucret - Odenen WHERE id = ?");

// Gives 0 for no membership: a missing instalment, a NULL column and a negative number all end
// there, so callers need only test for more than 0.
int taksitUyeligi(const QSqlDatabase &db, int odemePlanId) {
    QSqlQuery q = calistir(db, QStringLiteral("SELECT Uyelik_Kayit_ID FROM odeme_plani WHERE id = ?"), {odemePlanId});
    const int u = q.next() ? q.value(0).toInt() : 0;
    return u > 0 ? u : 0;
}

// Deletes one payment and takes its money out of the instalment by difference and out of the
// membership by recount. A payment on an instalment of membership 5 gives four steps: a statement
// without effect that carries the recount as its undo, the instalment update, the delete, and the
// recount.
IslemSonucu odemeSil(const QSqlDatabase &db, int odemeId) {
    return adimlarlaCalistir(
        db, {QStringLiteral("odemeler"), QStringLiteral("odeme_plani"), QStringLiteral("uyelik_kayitlari")},
        [&](QList<Adim> &adimlar, QString &hata) {
            // Of two stations deleting the same payment, the second waits for the lock and then
            // finds no row, so the amount is not taken off the instalment twice.
            QSqlQuery q = calistir(db,
                                   QStringLiteral(
                                       "SELECT Ucret, Odeme_Plan_ID, Uyelik_Kayit_ID, Personel_Id, Tarih FROM odemeler "
                                       "WHERE id = ? FOR UPDATE"),
                                   {odemeId});
            if (!q.next()) {
                hata = QStringLiteral("Ödeme bulunamadı (başka bir istasyon silmiş olabilir).");
                return false;
            }
            // The amount as the server's decimal text: bound back exactly.
            const QString tutar = q.value(0).toString();
            const int plan = q.value(1).toInt();
            const int odemeninUyeligi = q.value(2).toInt();
            // One ledger: the membership the money belonged to follows. The
            // recount runs last; without a transaction the same recount as the
            // first step's undo brings the totals back after the other undos.
            QList<int> uyelikler;
            // The payment can name a membership itself, reach one through its instalment, or both,
            // and the two may differ. Each one found is recounted; contains keeps a shared one
            // from being listed twice.
            if (odemeninUyeligi > 0) uyelikler << odemeninUyeligi;
            if (plan > 0) {
                const int u = taksitUyeligi(db, plan);
                if (u > 0 && !uyelikler.contains(u)) uyelikler << u;
            }
            for (int u : uyelikler) adimlar << Adim{QStringLiteral("SELECT 1"), {}, kUyelikToplamKomutu, {u}, false};
            adimlar << Adim{QStringLiteral("UPDATE odeme_plani SET Odenen = Odenen - ?, Kalan = Kalan + ? WHERE id = ?"),
                            {tutar, tutar, plan},
                            QStringLiteral("UPDATE odeme_plani SET Odenen = Odenen + ?, Kalan = Kalan - ? WHERE id = ?"),
                            {tutar, tutar, plan},
                            false};
            // After the delete the row can no longer be asked for its values, so the undo carries
            // those read above. It also gives the old id explicitly, where a plain insert would
            // draw a new one.
            adimlar << Adim{QStringLiteral("DELETE FROM odemeler WHERE id = ?"),
                            {odemeId},
                            QStringLiteral("INSERT INTO odemeler (id, Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, "
                                           "Ucret) VALUES (?, ?, ?, ?, ?, ?)"),
                            {odemeId, q.value(3), q.value(2), plan, q.value(4), tutar},
                            false};
            // Has to follow the delete, or the sum would still include the payment. A recount
            // depends only on the rows present, so the same statement can serve as its own undo.
            for (int u : uyelikler) adimlar << Adim{kUyelikToplamKomutu, {u}, kUyelikToplamKomutu, {u}, true};
            return true;
        });
}

// The difference wins over the remainder that was handed in: ucret 500 and odenen 200 with kalan
// 350 give 300.
Para taksitKalani(Para ucret, Para odenen, Para kalan) {
    const Para dogru = ucret - odenen;
    return kalan != dogru ? dogru : kalan;
}

// Changes satir in place: kalan is corrected before it is written, and a new row receives its id.
// Saving the same satir again therefore updates the row instead of inserting a second one.
IslemSonucu taksitKaydet(const QSqlDatabase &db, TaksitSatiri &satir) {
    satir.kalan = taksitKalani(satir.ucret, satir.odenen, satir.kalan);
    // An invalid QDate would be bound as NULL; 1 January 2000 is stored in its place.
    const QVariant tarih = satir.tarih.isValid() ? QVariant(satir.tarih) : QVariant(QDate(2000, 1, 1));
    QVariantList degerler = {satir.personelId,  satir.uyelikKayitId, tarih,          satir.ucret.sql(), satir.odenen.sql(),
                             satir.kalan.sql(), satir.mesajOnce,     satir.mesajGun, satir.mesajSonra,  satir.aciklama};
    try {
        if (satir.id == 0) {
            QSqlQuery q = calistir(db,
                                   QStringLiteral("INSERT INTO odeme_plani (Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, "
                                                  "Odenen, Kalan, MesajOnce, MesajGun, MesajSonra, Aciklama) "
                                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   degerler);
            satir.id = q.lastInsertId().toInt();
            IslemSonucu s;
            s.eklenenId = satir.id;
            return s;
        }
        // The UPDATE has the ten markers of the INSERT in the same order, followed by the id, so
        // one value list serves both. A new column must go to the same place in the list and in
        // both statements.
        degerler << satir.id;
        calistir(db,
                 QStringLiteral("UPDATE odeme_plani SET Personel_Id = ?, Uyelik_Kayit_ID = ?, Tarih = ?, Ucret = ?, "
                                "Odenen = ?, Kalan = ?, MesajOnce = ?, MesajGun = ?, MesajSonra = ?, Aciklama = ? "
                                "WHERE id = ?"),
                 degerler);
        return {};
    } catch (const VeritabaniHatasi &e) {
        return IslemSonucu::basarisiz(e.hata().text());
    }
}

namespace {
const QStringList kKontorTablolari = {QStringLiteral("personel_kontor"), QStringLiteral("personel_kartlari")};

// Adds to the balance the server holds at that moment instead of writing a total worked out
// earlier. fark may be negative: 10 with fark -4 becomes 6, and the undo subtracts -4 and gives 10
// again.
Adim bakiyeAdimi(int personelId, int fark) {
    return Adim{QStringLiteral("UPDATE personel_kartlari SET kontor = kontor + ? WHERE id = ?"),
                {fark, personelId},
                QStringLiteral("UPDATE personel_kartlari SET kontor = kontor - ? WHERE id = ?"),
                {fark, personelId},
                false};
}

// Locks the member row for the rest of the unit, so the archive move cannot
// take the member away before the credit row is written.
bool uyeVar(const QSqlDatabase &db, int personelId) {
    return say(db, QStringLiteral("SELECT COUNT(*) FROM personel_kartlari WHERE id = ? FOR UPDATE"), {personelId}) > 0;
}

// Zero is accepted. A negative amount would turn a sale into a deduction from the balance.
bool miktarGecerli(int miktar, QString &hata) {
    if (miktar >= 0) return true;
    hata = QStringLiteral("Kontör miktarı negatif olamaz.");
    return false;
}
} // namespace

// The sale row and the balance change together: selling 20 to a member with 5 leaves a balance of
// 25 and one new personel_kontor row.
IslemSonucu kontorEkle(const QSqlDatabase &db, int personelId, const QDate &tarih, int miktar) {
    return adimlarlaCalistir(db, kKontorTablolari, [&](QList<Adim> &adimlar, QString &hata) {
        if (!miktarGecerli(miktar, hata)) return false;
        if (!uyeVar(db, personelId)) {
            hata = QStringLiteral("Üye bulunamadı.");
            return false;
        }
        // Balance first: its undo is a relative update, while the undo of an
        // insert would need the id the insert has not given yet.
        adimlar << bakiyeAdimi(personelId, miktar);
        // Being last, this step needs no undo: if it fails there is no row to take back, and the
        // balance step before it has its own.
        adimlar << Adim{QStringLiteral("INSERT INTO personel_kontor (personel_id, tarih, miktar) VALUES (?, ?, ?)"),
                        {personelId, tarih, miktar},
                        {},
                        {},
                        false};
        return true;
    });
}

IslemSonucu kontorDegistir(const QSqlDatabase &db, int kontorId, int personelId, const QDate &tarih, int miktar) {
    return adimlarlaCalistir(db, kKontorTablolari, [&](QList<Adim> &adimlar, QString &hata) {
        if (!miktarGecerli(miktar, hata)) return false;
        // The old values feed both the undo and the balance difference. Without the lock another
        // station could change miktar in between, and the difference would be taken from a stale
        // number.
        QSqlQuery q =
            calistir(db, QStringLiteral("SELECT personel_id, tarih, miktar FROM personel_kontor WHERE id = ? FOR UPDATE"),
                     {kontorId});
        if (!q.next()) {
            hata = QStringLiteral("Kontör satışı bulunamadı (başka bir istasyon silmiş olabilir).");
            return false;
        }
        const int eskiUye = q.value(0).toInt();
        const QVariant eskiTarih = q.value(1);
        const int eskiMiktar = q.value(2).toInt();
        // Checked only when the sale goes to another member, who must exist to receive the credit.
        if (eskiUye != personelId && !uyeVar(db, personelId)) {
            hata = QStringLiteral("Üye bulunamadı.");
            return false;
        }
        adimlar << Adim{QStringLiteral("UPDATE personel_kontor SET personel_id = ?, tarih = ?, miktar = ? WHERE id = ?"),
                        {personelId, tarih, miktar, kontorId},
                        QStringLiteral("UPDATE personel_kontor SET personel_id = ?, tarih = ?, miktar = ? WHERE id = ?"),
                        {eskiUye, eskiTarih, eskiMiktar, kontorId},
                        false};
        // For the same member only the difference moves: a sale of 10 changed to 25 adds 15. When
        // the sale changes hands, the old member loses the full 10 and the new one gains the full
        // 25.
        if (eskiUye == personelId) {
            adimlar << bakiyeAdimi(personelId, miktar - eskiMiktar);
        } else {
            adimlar << bakiyeAdimi(eskiUye, -eskiMiktar);
            adimlar << bakiyeAdimi(personelId, miktar);
        }
        return true;
    });
}

// Judges the spent part of a sale by the balance alone: what the balance cannot cover counts as
// used. For miktar 10, a balance of 4 gives 6, a balance of 12 gives 0, and a balance of -3 is
// capped at 10. The upper bound of at least 0 keeps the clamp range valid for a negative miktar,
// and the cap makes the result fit an int.
int kullanilanKontor(int miktar, qlonglong bakiye) {
    return int(std::clamp<qlonglong>(miktar - bakiye, 0, std::max(miktar, 0)));
}

// Goes ahead only when kullanilanOnayi equals the used count worked out under the locks. For a
// sale of 10 with a balance of 4, an approval of 6 takes 4 off the balance and leaves the sale at
// 6; an approval of 0 is refused. With nothing used, the whole sale is deleted.
IslemSonucu kontorSil(const QSqlDatabase &db, int kontorId, int kullanilanOnayi) {
    return adimlarlaCalistir(db, kKontorTablolari, [&](QList<Adim> &adimlar, QString &hata) {
        const QString yok = QStringLiteral("Kontör satışı bulunamadı (başka bir istasyon silmiş olabilir).");
        // Read without a lock, just to learn whose member row to lock first. The sale is read
        // again below together with that member, so one that moved to another member in the
        // meantime counts as not found.
        QSqlQuery u = calistir(db, QStringLiteral("SELECT personel_id FROM personel_kontor WHERE id = ?"), {kontorId});
        if (!u.next()) {
            hata = yok;
            return false;
        }
        const int uye = u.value(0).toInt();
        // The member first, as every money change of a member takes it: the
        // balance cannot move between the count and the change.
        QSqlQuery b = calistir(db, QStringLiteral("SELECT kontor FROM personel_kartlari WHERE id = ? FOR UPDATE"), {uye});
        // Without a member row the balance is 0, so a sale with a positive miktar counts as wholly
        // used.
        const qlonglong bakiye = b.next() ? b.value(0).toLongLong() : 0;
        QSqlQuery q =
            calistir(db, QStringLiteral("SELECT miktar FROM personel_kontor WHERE id = ? AND personel_id = ? FOR UPDATE"),
                     {kontorId, uye});
        if (!q.next()) {
            hata = yok;
            return false;
        }
        const int miktar = q.value(0).toInt();
        const int kullanilan = kullanilanKontor(miktar, bakiye);
        if (kullanilan != kullanilanOnayi) {
            // A mismatch with 0 used means that the caller approved a used part which the balance
            // covers again by now.
            hata = kullanilan == 0
                       ? QStringLiteral("Kontörler bu arada geri geldi; satış silinmedi. Yeniden deneyiniz.")
                       : QStringLiteral("Bu satışın %1 kontöründen %2 tanesi kullanılmış; kullanılmış kontör silinemez. "
                                        "Satış silinmedi.")
                             .arg(miktar)
                             .arg(kullanilan);
            return false;
        }
        // Zero or negative: only the unspent part leaves the balance, 6 - 10 = -4 in the example,
        // so the balance does not pay for credits already used.
        adimlar << bakiyeAdimi(uye, kullanilan - miktar);
        if (kullanilan == 0)
            adimlar << Adim{QStringLiteral("DELETE FROM personel_kontor WHERE id = ?"), {kontorId}, {}, {}, false};
        else
            adimlar << Adim{QStringLiteral("UPDATE personel_kontor SET miktar = ? WHERE id = ?"),
                            {kullanilan, kontorId},
                            QStringLiteral("UPDATE personel_kontor SET miktar = ? WHERE id = ?"),
                            {miktar, kontorId},
                            false};
        return true;
    });
}

int elleGecisYonu(const QSqlDatabase &db, int cihazno) { return CihazDeposu(db).gecisYonu(cihazno); }

// kod is compared with AlanID, which holds the Kod of an interest area and not the id of its row
// in kodlar_ilgialanlari.
IslemSonucu ilgiAlaniBaglantilariniSil(const QSqlDatabase &db, int kod) {
    try {
        calistir(db, QStringLiteral("DELETE FROM personel_ilgialanlari WHERE AlanID = ?"), {kod});
        return {};
    } catch (const VeritabaniHatasi &e) {
        return IslemSonucu::basarisiz(e.hata().text());
    }
}

// Starts from the row id and looks up Kod, because the members' links refer to the code. The links
// go first and the code row last, so an early stop does not leave links to a code that is gone.
IslemSonucu ilgiAlaniKoduSil(const QSqlDatabase &db, int kodSatirId) {
    return adimlarlaCalistir(
        db, {QStringLiteral("kodlar_ilgialanlari"), QStringLiteral("personel_ilgialanlari")},
        [&](QList<Adim> &adimlar, QString &hata) {
            QSqlQuery q = calistir(db, QStringLiteral("SELECT Kod FROM kodlar_ilgialanlari WHERE id = ? FOR UPDATE"),
                                   {kodSatirId});
            if (!q.next()) {
                hata = QStringLiteral("İlgi alanı kodu bulunamadı.");
                return false;
            }
            // The value is put into the step now, since q lives only as long as this lambda runs.
            adimlar << Adim{
                QStringLiteral("DELETE FROM personel_ilgialanlari WHERE AlanID = ?"), {q.value(0)}, {}, {}, false};
            adimlar << Adim{QStringLiteral("DELETE FROM kodlar_ilgialanlari WHERE id = ?"), {kodSatirId}, {}, {}, false};
            return true;
        });
}

} // namespace velkora
