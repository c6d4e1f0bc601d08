/*
 * Keeps a member's memberships together with their instalments, payments and entry plans, as SQL
 * run through calistir inside one depoIslemi or paraIslemi call per method. Methods that change
 * money check their arguments first, lock the member and then the row they start from, and change
 * the rows after that. Where payments, the fee or the discount changed, the membership's totals
 * are recounted last. The helpers in the unnamed namespace hold the locking, inserting and row
 * reading that the methods share. A refusal leaves as a failed Sonuc or, from inside the helpers,
 * as a thrown ParaReddi. The class holds no state but the connection, so each call reads its rows
 * anew.
 */
#include "desk/money/UyelikDeposu.h"

#include "data/VeriKurallari.h"
#include "desk/money/ParaIslemi.h"

namespace velkora::desk {

namespace {

// Used by the plain reads too, where a missing membership is reported without a look at the
// archive.
const QString kUyelikYok = QStringLiteral("Üyelik kaydı bulunamadı (başka bir istasyon silmiş olabilir).");

// A membership (or instalment) that is gone: when its member was moved to the
// archive meanwhile the user is told so.
[[noreturn]] void yokSatir(const QSqlDatabase &db, const QString &arsivTablosu, int id, const QString &mesaj) {
    // A table name can't be bound as a parameter, so it is put into the text; both callers pass a
    // literal. The id is bound.
    QSqlQuery a = calistir(db, QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(arsivTablosu), {id});
    throw ParaReddi{a.next() ? kParaUyesiSilindi : mesaj};
}

// A membership row as its SELECT lists the columns: id, Personel_Id,
// Uyelik_Id, Derece_Id, Tarih, Ucret, iskonto, Odenen, Kalan.
UyelikSatiri uyelikSatiri(const QSqlQuery &q) {
    // Columns are read by position, so uyelikKilitle, uyelik and uyelikler must keep the same
    // SELECT order. A NULL area or level reads as 0, which yarimSatisiKapat takes as not chosen
    // yet.
    UyelikSatiri u;
    u.id = q.value(0).toInt();
    u.personelId = q.value(1).toInt();
    u.alanId = q.value(2).toInt();
    u.dereceId = q.value(3).toInt();
    u.tarih = q.value(4).toDate();
    u.ucret = Para::sqlden(q.value(5));
    u.iskonto = Para::sqlden(q.value(6));
    u.odenen = Para::sqlden(q.value(7));
    u.kalan = Para::sqlden(q.value(8));
    return u;
}

// The member of a membership locked first (the order the archive move takes
// them in), then the membership row, both for the rest of the unit.
UyelikSatiri uyelikKilitle(const QSqlDatabase &db, int uyelikId) {
    // Read without a lock, only to learn which member to lock. Locking the membership here would
    // reverse the lock order.
    QSqlQuery uye = calistir(db, QStringLiteral("SELECT Personel_Id FROM uyelik_kayitlari WHERE id = ?"), {uyelikId});
    if (!uye.next()) yokSatir(db, QStringLiteral("silinen_uyelik_kayitlari"), uyelikId, kUyelikYok);
    uyeKilitle(db, uye.value(0).toInt());
    QSqlQuery q = calistir(db,
                           QStringLiteral("SELECT id, Personel_Id, Uyelik_Id, Derece_Id, Tarih, Ucret, iskonto, Odenen, "
                                          "Kalan FROM uyelik_kayitlari WHERE id = ? FOR UPDATE"),
                           {uyelikId});
    // Between the first read and the row lock the membership may have been deleted or given to
    // another member. In the second case the member locked above is the wrong one, so the unit is
    // refused rather than continued.
    if (!q.next() || q.value(1).toInt() != uye.value(0).toInt()) throw ParaReddi{kUyelikYok};
    return uyelikSatiri(q);
}

// An instalment's member locked first, then the instalment; its membership id.
int taksitKilitle(const QSqlDatabase &db, int taksitId) {
    // The same two steps as uyelikKilitle: an unlocked read to find the member, then the locks in
    // their fixed order.
    QSqlQuery uye = calistir(db, QStringLiteral("SELECT Personel_Id FROM odeme_plani WHERE id = ?"), {taksitId});
    if (!uye.next())
        yokSatir(db, QStringLiteral("silinen_odeme_plani"), taksitId,
                 QStringLiteral("Taksit bulunamadı (başka bir istasyon silmiş olabilir)."));
    uyeKilitle(db, uye.value(0).toInt());
    QSqlQuery q = calistir(db, QStringLiteral("SELECT Uyelik_Kayit_ID FROM odeme_plani WHERE id = ? FOR UPDATE"),
                           {taksitId});
    // The row was there a moment ago but went before its lock was granted.
    if (!q.next()) throw ParaReddi{QStringLiteral("Taksit bulunamadı (başka bir istasyon silmiş olabilir).")};
    // This is 0 for an instalment without a membership, a case taksitSil checks for before it
    // locks or recounts one.
    return q.value(0).toInt();
}

// Must run after the last change to payments, fee or discount in a unit, because it counts what
// the rows hold at that moment.
void toplamlariYenile(const QSqlDatabase &db, int uyelikId) { calistir(db, kUyelikToplamKomutu, {uyelikId}); }

// Kalan is worked out here, so callers pass only the amount and the part already paid: 250 with
// 250 paid is stored with Kalan 0, 250 with nothing paid with Kalan 250. The description is cut to
// 30 characters. Writes the instalment alone; a caller that also records a payment has to recount
// the membership itself.
int taksitYaz(const QSqlDatabase &db, const UyelikSatiri &u, const QDate &tarih, Para ucret, Para odenen,
              const QString &aciklama) {
    QSqlQuery q = calistir(db,
                           QStringLiteral("INSERT INTO odeme_plani (Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, "
                                          "Kalan, Aciklama) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                           {u.personelId, u.id, tarih, ucret.sql(), odenen.sql(), (ucret - odenen).sql(),
                            aciklama.left(30)});
    return q.lastInsertId().toInt();
}

// Writes the payment row alone. The paid and remaining amounts of the instalment and the
// membership don't follow by themselves: odemeEkle recounts both, while adim1Kaydet writes its
// instalment as already paid and recounts only the membership.
int odemeYaz(const QSqlDatabase &db, int personelId, int uyelikId, int planId, const QDate &tarih, Para ucret) {
    QSqlQuery q = calistir(db,
                           QStringLiteral("INSERT INTO odemeler (Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, "
                                          "Ucret) VALUES (?, ?, ?, ?, ?)"),
                           {personelId, uyelikId, planId, tarih, ucret.sql()});
    return q.lastInsertId().toInt();
}

// Reads by position in the order of kTaksitKolonlari; a column added or moved there has to be
// changed here as well.
TaksitBilgisi taksitOku(const QSqlQuery &q) {
    TaksitBilgisi t;
    t.id = q.value(0).toInt();
    t.uyelikKayitId = q.value(1).toInt();
    t.tarih = q.value(2).toDate();
    t.ucret = Para::sqlden(q.value(3));
    t.odenen = Para::sqlden(q.value(4));
    t.kalan = Para::sqlden(q.value(5));
    t.aciklama = q.value(6).toString();
    return t;
}

// The part of the fee no instalment covers (Ucret − iskonto − Σ Odenen − Σ
// Kalan of its instalments) as one more instalment due `tarih`; nothing when
// it is 0 or less. Returns what was added.
Para planlanmamisiYaz(const QSqlDatabase &db, const UyelikSatiri &u, const QDate &tarih, const QString &aciklama) {
    // COALESCE turns the NULL sum of a membership without instalments into 0. An aggregate without
    // GROUP BY gives exactly one row, so the result of next() needs no check.
    QSqlQuery q = calistir(db,
                           QStringLiteral("SELECT COALESCE(SUM(Odenen), 0), COALESCE(SUM(Kalan), 0) FROM odeme_plani "
                                          "WHERE Uyelik_Kayit_ID = ?"),
                           {u.id});
    q.next();
    // With a fee of 1000, a discount of 100 and instalments that add up to 200 paid and 300 open,
    // 400 is left to plan. Instalments that cover more than the fee make this negative, and then
    // nothing is written.
    const Para planlanmamis = u.ucret - u.iskonto - Para::sqlden(q.value(0)) - Para::sqlden(q.value(1));
    if (planlanmamis <= Para()) return Para();
    // Written with nothing paid, so the sum of the payments stays as it was and the membership
    // needs no recount.
    taksitYaz(db, u, tarih, planlanmamis, Para(), aciklama);
    return planlanmamis;
}

// Shared column list; its order is what taksitOku relies on.
const QString kTaksitKolonlari = QStringLiteral("id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, Kalan, Aciklama");

} // namespace

Sonuc<QList<SatisAlani>> UyelikDeposu::alanlar() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<SatisAlani>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, UyelikAdi, aciklama FROM uyelik_alanlari ORDER BY UyelikAdi"));
        QList<SatisAlani> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
        return l;
    });
}

// An area without levels, or an unknown area id, gives an empty list and not a failure.
Sonuc<QList<SatisDerecesi>> UyelikDeposu::dereceler(int alanId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<SatisDerecesi>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, Alan_Id, DereceAdi, ucret, aciklama FROM uyelik_dereceleri "
                                              "WHERE Alan_Id = ? ORDER BY DereceAdi"),
                               {alanId});
        QList<SatisDerecesi> l;
        while (q.next())
            l.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), Para::sqlden(q.value(3)),
                      q.value(4).toString()});
        return l;
    });
}

Sonuc<QList<Secenek>> UyelikDeposu::kapiGruplari() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Secenek>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, kapi_adi FROM kapi_gruplari ORDER BY kapi_adi"));
        QList<Secenek> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString()});
        return l;
    });
}

Sonuc<QList<Secenek>> UyelikDeposu::gunler() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Secenek>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, gun_adi FROM gunler ORDER BY gun_adi"));
        QList<Secenek> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString()});
        return l;
    });
}

// Area and level are left unset; adim1Kaydet fills them in. Until then the row looks like an
// unfinished sale, which yarimSatisiKapat removes if no money row was added.
Sonuc<int> UyelikDeposu::uyelikAc(int personelId, const QDate &tarih) {
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // The member is locked before the membership is created, so this insert queues behind
        // other units working on the same member.
        uyeKilitle(db, personelId);
        QSqlQuery q = calistir(db,
                               QStringLiteral("INSERT INTO uyelik_kayitlari (Personel_Id, Tarih, Ucret, iskonto, Odenen, "
                                              "Kalan) VALUES (?, ?, 0, 0, 0, 0)"),
                               {personelId, tarih});
        return q.lastInsertId().toInt();
    });
}

// Reads without a lock, so the amounts may be out of date by the time the user acts on them. The
// methods that write read the row again under its lock.
Sonuc<UyelikSatiri> UyelikDeposu::uyelik(int uyelikId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<UyelikSatiri> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, Personel_Id, Uyelik_Id, Derece_Id, Tarih, Ucret, iskonto, Odenen, "
                                              "Kalan FROM uyelik_kayitlari WHERE id = ?"),
                               {uyelikId});
        if (!q.next()) return Sonuc<UyelikSatiri>::basarisiz(kUyelikYok);
        return uyelikSatiri(q);
    });
}

// Sorted by date and then id, the same order taksitSil uses to decide which instalment comes next.
// Change both together, or payments would move to a row other than the one the user sees below.
Sonuc<QList<TaksitBilgisi>> UyelikDeposu::taksitler(int uyelikId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<TaksitBilgisi>> {
        QSqlQuery q = calistir(
            db,
            QStringLiteral("SELECT %1 FROM odeme_plani WHERE Uyelik_Kayit_ID = ? ORDER BY Tarih, id").arg(kTaksitKolonlari),
            {uyelikId});
        QList<TaksitBilgisi> l;
        while (q.next()) l.append(taksitOku(q));
        return l;
    });
}

Sonuc<QList<OdemeBilgisi>> UyelikDeposu::odemeler(int uyelikId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<OdemeBilgisi>> {
        // The id is bound twice, once for each condition. A payment that meets both is still
        // listed once, because the two are joined by OR in one WHERE.
        QSqlQuery q = calistir(db,
                               // The payments the membership's totals count: its own and those
                               // taken on the member card against its instalments.
                               QStringLiteral("SELECT id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, Ucret FROM odemeler "
                                              "WHERE Uyelik_Kayit_ID = ? OR Odeme_Plan_ID IN (SELECT p.id FROM "
                                              "odeme_plani p WHERE p.Uyelik_Kayit_ID = ?) ORDER BY Tarih, id"),
                               {uyelikId, uyelikId});
        QList<OdemeBilgisi> l;
        while (q.next())
            l.append(
                {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDate(), Para::sqlden(q.value(4))});
        return l;
    });
}

// The checks on amounts and date run before the unit opens, so a refused page leaves the earlier
// rows in place. yeni.odenen is the amount paid now; it goes into an instalment and a payment, not
// straight into the membership row.
Sonuc<> UyelikDeposu::adim1Kaydet(const UyelikSatiri &yeni, const QString &aciklama) {
    if (auto d = uyelikTutarlariDenetle(yeni.ucret, yeni.iskonto, yeni.odenen); !d) return d;
    if (!yeni.tarih.isValid()) return Sonuc<>::basarisiz(QStringLiteral("Tarih geçerli değil."));
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // Holds the row as it was before the update. Only its id and member are used below, so the
        // member comes from the stored row and not from the caller.
        UyelikSatiri u = uyelikKilitle(db, yeni.id);
        // Replace, never append: the rows of an earlier pass go first.
        calistir(db, QStringLiteral("DELETE FROM odemeler WHERE Uyelik_Kayit_ID = ?"), {u.id});
        calistir(db, QStringLiteral("DELETE FROM odeme_plani WHERE Uyelik_Kayit_ID = ?"), {u.id});
        // Odenen and Kalan are left out on purpose: the recount at the end sets them from the new
        // fee, discount and payments.
        calistir(db,
                 QStringLiteral("UPDATE uyelik_kayitlari SET Uyelik_Id = ?, Derece_Id = ?, Tarih = ?, Ucret = ?, "
                                "iskonto = ? WHERE id = ?"),
                 {yeni.alanId, yeni.dereceId, yeni.tarih, yeni.ucret.sql(), yeni.iskonto.sql(), u.id});
        // Nothing paid means no rows at all; the whole amount then waits for taksitleriPlanla or
        // planlanmamisiEkle.
        if (yeni.odenen > Para()) {
            // Amount and paid part are the same, so the instalment is closed from the start: 250
            // paid gives an instalment of 250 with Kalan 0 and one payment of 250 that points to
            // it.
            const int plan = taksitYaz(db, u, yeni.tarih, yeni.odenen, yeni.odenen, aciklama);
            odemeYaz(db, u.personelId, u.id, plan, yeni.tarih, yeni.odenen);
        }
        toplamlariYenile(db, u.id);
        return {};
    });
}

// Plans the whole Kalan again, whatever is planned already. A caller that gets kFazlaPlan can put
// the question to the user and call again with fazlasiOnaylandi set.
Sonuc<> UyelikDeposu::taksitleriPlanla(int uyelikId, int n, const QDate &ilkTarih, const QString &aciklama,
                                       bool fazlasiOnaylandi) {
    if (n < 1 || n > kEnFazlaTaksit)
        return Sonuc<>::basarisiz(QStringLiteral("Taksit Sayısı 1 ile %1 arasında olmalıdır.").arg(kEnFazlaTaksit));
    if (!ilkTarih.isValid()) return Sonuc<>::basarisiz(QStringLiteral("İlk Taksit Tarihi geçerli değil."));
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // Kalan is taken from the locked row, so a payment made at another station meanwhile is
        // already counted.
        const UyelikSatiri u = uyelikKilitle(db, uyelikId);
        if (u.kalan <= Para()) return Sonuc<>::basarisiz(QStringLiteral("Planlanacak kalan miktar yok."));
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT COALESCE(SUM(Kalan), 0) FROM odeme_plani WHERE Uyelik_Kayit_ID = ?"),
                               {u.id});
        // Only the open part of the instalments counts here; what was paid on them has already
        // lowered the membership's Kalan.
        const Para planli = q.next() ? Para::sqlden(q.value(0)) : Para();
        // Ends the SELECT before the inserts below use the same connection.
        q.finish();
        // Because all of Kalan is planned anew, the excess is exactly what was still open: with
        // 600 owed and 200 open, the plan would reach 800, which is 200 too much. That is why the
        // message uses the same figure for both.
        if (planli > Para() && !fazlasiOnaylandi)
            return Sonuc<>::basarisiz(
                QStringLiteral("Bu üyelik için %1 tutarında ödenmemiş taksit zaten planlanmış. Kalan miktarın (%2) "
                               "tamamı yeniden planlanırsa toplam %3 planlanmış olur; bu, ödenecek tutardan %1 fazladır. "
                               "Yine de planlansın mı?")
                    .arg(planli.metin(), u.kalan.metin(), (planli + u.kalan).metin()),
                kFazlaPlan);
        // The new instalments start with nothing paid, so the membership's totals stay true
        // without a recount. All of them carry the same description.
        for (const PlanliTaksit &t : taksitPlani(u.kalan, n, ilkTarih)) taksitYaz(db, u, t.tarih, t.ucret, Para(), aciklama);
        return {};
    });
}

Sonuc<int> UyelikDeposu::taksitEkle(int uyelikId, const QDate &tarih, Para ucret, const QString &aciklama) {
    // Zero is allowed: the grid inserts an instalment of 0, and taksitDegistir gives it its amount
    // afterwards.
    if (ucret < Para()) return Sonuc<int>::basarisiz(QStringLiteral("Ücret eksi olamaz."));
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        const UyelikSatiri u = uyelikKilitle(db, uyelikId);
        return taksitYaz(db, u, tarih, ucret, Para(), aciklama);
    });
}

// Changes no payment, so the membership's paid and remaining totals aren't recounted; only the
// instalment's own Kalan moves.
Sonuc<> UyelikDeposu::taksitDegistir(int taksitId, const QDate &tarih, Para ucret) {
    if (!tarih.isValid()) return Sonuc<>::basarisiz(QStringLiteral("Tarih geçerli değil."));
    if (ucret < Para()) return Sonuc<>::basarisiz(QStringLiteral("Ücret eksi olamaz."));
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        taksitKilitle(db, taksitId);
        // Read after the locks, so no payment can slip in between this check and the update.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT Odenen FROM odeme_plani WHERE id = ? FOR UPDATE"), {taksitId});
        if (!q.next()) return Sonuc<>::basarisiz(QStringLiteral("Taksit bulunamadı."));
        const Para odenen = Para::sqlden(q.value(0));
        // An amount equal to what was paid is accepted and closes the instalment with Kalan 0.
        if (ucret < odenen)
            return Sonuc<>::basarisiz(
                QStringLiteral("Ücret bu taksite yapılmış ödemelerden (%1) az olamaz.").arg(odenen.metin()));
        // The new amount is bound a second time for Kalan, so the result doesn't depend on whether
        // the database has already assigned Ucret. Raising 300 to 500 with 120 paid gives Kalan
        // 380.
        calistir(db, QStringLiteral("UPDATE odeme_plani SET Tarih = ?, Ucret = ?, Kalan = ? - Odenen WHERE id = ?"),
                 {tarih, ucret.sql(), ucret.sql(), taksitId});
        return {};
    });
}

// Counts by Odeme_Plan_ID, the key by which taksitSil moves or deletes payments, so the number
// covers exactly the payments that call would touch.
Sonuc<int> UyelikDeposu::odemeSayisi(int taksitId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT COUNT(*) FROM odemeler WHERE Odeme_Plan_ID = ?"), {taksitId});
        return q.next() ? q.value(0).toInt() : 0;
    });
}

Sonuc<> UyelikDeposu::taksitSil(int taksitId, bool aktar) {
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        const int uyelikId = taksitKilitle(db, taksitId);
        // An instalment without a membership has nothing more to lock. odemeEkle takes membership
        // and instalment in the opposite order; in both methods the member's lock comes before
        // either.
        if (uyelikId > 0) uyelikKilitle(db, uyelikId);
        // The membership's instalments in the order the grid shows them.
        QSqlQuery t = calistir(db,
                               QStringLiteral("SELECT id FROM odeme_plani WHERE Uyelik_Kayit_ID = ? ORDER BY Tarih, id "
                                              "FOR UPDATE"),
                               {uyelikId});
        QList<int> sira;
        // Only a membership's own instalments take its payments over.
        while (uyelikId > 0 && t.next()) sira << t.value(0).toInt();
        // The position has to be found before the row is taken out of the list: afterwards the
        // same index points at the row that followed it.
        const qsizetype yer = sira.indexOf(taksitId);
        sira.removeAll(taksitId);
        // The payments keep the old instalment id after this, and both branches below find them by
        // it.
        calistir(db, QStringLiteral("DELETE FROM odeme_plani WHERE id = ?"), {taksitId});
        if (aktar && !sira.isEmpty()) {
            // The row that followed the deleted one, or the last.
            const int hedef = sira[std::min<qsizetype>(std::max<qsizetype>(yer, 0), sira.size() - 1)];
            calistir(db, QStringLiteral("UPDATE odemeler SET Odeme_Plan_ID = ? WHERE Odeme_Plan_ID = ?"), {hedef, taksitId});
            // Recounts the receiving instalment from its payments, which now include the moved
            // ones; the check below depends on it.
            calistir(db, kTaksitOdenenKomutu, {hedef, hedef});
            QSqlQuery k = calistir(db, QStringLiteral("SELECT Kalan FROM odeme_plani WHERE id = ?"), {hedef});
            // A negative Kalan means overpaid: an instalment of 200 with 50 paid that receives 180
            // ends at -30. The delete and the move have already run by now, so the refusal is
            // thrown to abandon the whole unit, and the message that nothing was deleted depends
            // on that.
            if (k.next() && Para::sqlden(k.value(0)) < Para())
                throw ParaReddi{QStringLiteral("Aktarılan ödemeler sonraki taksitin ücretini aşıyor; taksit silinmedi. "
                                               "Önce sonraki taksitin ücretini artırın ya da ödemeleri aktarmadan silin.")};
        } else {
            // Also reached with aktar set when no other instalment is left to take the payments.
            calistir(db, QStringLiteral("DELETE FROM odemeler WHERE Odeme_Plan_ID = ?"), {taksitId});
        }
        // Deleted payments lower what was paid, so the membership is counted only after either
        // branch is done.
        if (uyelikId > 0) toplamlariYenile(db, uyelikId);
        return {};
    });
}

// The paid amounts aren't added up by hand: the payment row is written first, and the instalment
// and then the membership are recounted from the rows.
Sonuc<int> UyelikDeposu::odemeEkle(int uyelikId, int taksitId, const QDate &tarih, Para ucret) {
    if (ucret <= Para()) return Sonuc<int>::basarisiz(QStringLiteral("Ödeme tutarı sıfırdan büyük olmalıdır."));
    if (!tarih.isValid()) return Sonuc<int>::basarisiz(QStringLiteral("Tarih geçerli değil."));
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        const UyelikSatiri u = uyelikKilitle(db, uyelikId);
        // Asks for the membership as well as the id, so an instalment of another membership counts
        // as not found. The row lock keeps Kalan fixed until the payment is written.
        QSqlQuery q =
            calistir(db, QStringLiteral("SELECT Kalan FROM odeme_plani WHERE id = ? AND Uyelik_Kayit_ID = ? FOR UPDATE"),
                     {taksitId, uyelikId});
        if (!q.next()) return Sonuc<int>::basarisiz(QStringLiteral("Ödeme yapılacak taksit bulunamadı."));
        const Para kalan = Para::sqlden(q.value(0));
        // The remainder typed as a two-decimal screen shows it pays the stored
        // remainder; an amount typed with three decimals is taken as it is.
        const bool gosterilenKalan = ucret.binde() % 10 == 0 && ucret.metin() == kalan.metin();
        // Swaps only an amount above Kalan: if 33.337 is stored and shown as 33.34, a typed 33.34
        // is recorded as 33.337 instead of being refused for the difference of 0.003.
        const Para tutar = ucret > kalan && gosterilenKalan ? kalan : ucret;
        // The message gives both amounts in full, because at two decimals they could look the
        // same.
        if (tutar > kalan)
            return Sonuc<int>::basarisiz(
                QStringLiteral("Ödeme (%1) taksitin kalanından (%2) büyük olamaz.").arg(ucret.tamMetin(), kalan.tamMetin()));
        const int id = odemeYaz(db, u.personelId, u.id, taksitId, tarih, tutar);
        calistir(db, kTaksitOdenenKomutu, {taksitId, taksitId});
        toplamlariYenile(db, u.id);
        return id;
    });
}

Sonuc<> UyelikDeposu::odemeSil(int odemeId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // The namespace is needed: a plain odemeSil in here would name this method and not the
        // shared function. That function's result is turned into a Sonuc, and only its error text
        // is carried over.
        const IslemSonucu s = velkora::odemeSil(db, odemeId);
        if (!s) return Sonuc<>::basarisiz(s.hata());
        return {};
    });
}

Sonuc<Para> UyelikDeposu::planlanmamisiEkle(int uyelikId, const QDate &tarih, const QString &aciklama) {
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<Para> {
        // The membership is locked while the arguments are worked out, so the instalments are
        // summed only once the lock is held. Returns 0 when nothing was left to plan.
        return planlanmamisiYaz(db, uyelikKilitle(db, uyelikId), tarih, aciklama);
    });
}

Sonuc<> UyelikDeposu::paraSatirlariniSil(int uyelikId) {
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        uyelikKilitle(db, uyelikId);
        // Payments go before instalments, since those tied to the membership only through an
        // instalment are found by way of odeme_plani. With the instalments gone first they would
        // stay behind.
        calistir(db,
                 QStringLiteral("DELETE FROM odemeler WHERE Uyelik_Kayit_ID = ? OR Odeme_Plan_ID IN "
                                "(SELECT id FROM odeme_plani WHERE Uyelik_Kayit_ID = ?)"),
                 {uyelikId, uyelikId});
        calistir(db, QStringLiteral("DELETE FROM odeme_plani WHERE Uyelik_Kayit_ID = ?"), {uyelikId});
        // The membership row stays, with fee and discount as saved, so its paid total has to be
        // brought back in line with the now empty payments.
        toplamlariYenile(db, uyelikId);
        return {};
    });
}

Sonuc<> UyelikDeposu::uyelikSil(int uyelikId) {
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        uyelikKilitle(db, uyelikId);
        // Everything that refers to the membership goes before the row itself, and payments again
        // go before the instalments that lead to them. No recount follows, because the row holding
        // the totals is deleted too.
        calistir(db, QStringLiteral("DELETE FROM personel_plan WHERE Uyelik_Kayit_ID = ?"), {uyelikId});
        calistir(db,
                 QStringLiteral("DELETE FROM odemeler WHERE Uyelik_Kayit_ID = ? OR Odeme_Plan_ID IN "
                                "(SELECT id FROM odeme_plani WHERE Uyelik_Kayit_ID = ?)"),
                 {uyelikId, uyelikId});
        calistir(db, QStringLiteral("DELETE FROM odeme_plani WHERE Uyelik_Kayit_ID = ?"), {uyelikId});
        calistir(db, QStringLiteral("DELETE FROM uyelik_kayitlari WHERE id = ?"), {uyelikId});
        return {};
    });
}

Sonuc<YarimSatisSonucu> UyelikDeposu::yarimSatisiKapat(int uyelikId) {
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<YarimSatisSonucu> {
        YarimSatisSonucu r;
        // Looked up first because uyelikKilitle throws when the row is missing. Here a missing
        // membership is an ordinary outcome, returned with ne left at Yok.
        QSqlQuery v = calistir(db, QStringLiteral("SELECT id FROM uyelik_kayitlari WHERE id = ?"), {uyelikId});
        if (!v.next()) return r; // cancelled or deleted meanwhile
        const UyelikSatiri u = uyelikKilitle(db, uyelikId);
        r.personelId = u.personelId;
        // Two subqueries without a FROM outside give exactly one row, so next() isn't checked.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT (SELECT COUNT(*) FROM odemeler WHERE Uyelik_Kayit_ID = ?), "
                                              "(SELECT COUNT(*) FROM odeme_plani WHERE Uyelik_Kayit_ID = ?)"),
                               {u.id, u.id});
        q.next();
        const bool paraSatiriVar = q.value(0).toInt() > 0 || q.value(1).toInt() > 0;
        // Both conditions are needed. Without an area or level but with a payment or instalment on
        // record, the membership is kept and finished below, so recorded money isn't lost.
        if ((u.alanId <= 0 || u.dereceId <= 0) && !paraSatiriVar) {
            calistir(db, QStringLiteral("DELETE FROM personel_plan WHERE Uyelik_Kayit_ID = ?"), {u.id});
            calistir(db, QStringLiteral("DELETE FROM uyelik_kayitlari WHERE id = ?"), {u.id});
            r.ne = YarimSatisSonucu::Ne::Silindi;
            return r;
        }
        QString alan;
        // If the area no longer exists the name stays empty, and the instalment is written with an
        // empty description.
        QSqlQuery a = calistir(db, QStringLiteral("SELECT UyelikAdi FROM uyelik_alanlari WHERE id = ?"), {u.alanId});
        if (a.next()) alan = a.value(0).toString();
        // A membership dated 31 January gets 1 February; one without a valid date counts from
        // today. The date is filled in even when no instalment is added.
        r.vade = (u.tarih.isValid() ? u.tarih : QDate::currentDate()).addDays(1);
        r.planlanan = planlanmamisiYaz(db, u, r.vade, alan);
        // planlanmamisiYaz returns 0 when the instalments already cover the fee, and that alone
        // separates Degismedi from Tamamlandi.
        r.ne = r.planlanan > Para() ? YarimSatisSonucu::Ne::Tamamlandi : YarimSatisSonucu::Ne::Degismedi;
        return r;
    });
}

Sonuc<QList<UyelikSatiri>> UyelikDeposu::uyelikler(int personelId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<UyelikSatiri>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, Personel_Id, Uyelik_Id, Derece_Id, Tarih, Ucret, iskonto, Odenen, "
                                              "Kalan FROM uyelik_kayitlari WHERE Personel_Id = ? ORDER BY Tarih, id"),
                               {personelId});
        QList<UyelikSatiri> l;
        while (q.next()) l.append(uyelikSatiri(q));
        return l;
    });
}

Sonuc<> UyelikDeposu::uyelikDuzenle(const UyelikSatiri &yeni) {
    if (!yeni.tarih.isValid()) return Sonuc<>::basarisiz(QStringLiteral("Tarih geçerli değil."));
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // The paid amount for the check below comes from this locked row; the odenen and kalan the
        // caller passes in are ignored.
        const UyelikSatiri u = uyelikKilitle(db, yeni.id);
        // Paid is what the rows say, not what the dialog showed.
        if (auto d = uyelikTutarlariDenetle(yeni.ucret, yeni.iskonto, u.odenen); !d) return d;
        // Existing instalments aren't adjusted to the new fee. Raising it by 100 leaves 100 that
        // no instalment covers, which planlanmamisBakiye then reports.
        calistir(db,
                 QStringLiteral("UPDATE uyelik_kayitlari SET Uyelik_Id = ?, Derece_Id = ?, Tarih = ?, Ucret = ?, "
                                "iskonto = ? WHERE id = ?"),
                 {yeni.alanId, yeni.dereceId, yeni.tarih, yeni.ucret.sql(), yeni.iskonto.sql(), u.id});
        // Needed even though no payment changed: Kalan depends on the fee and discount just
        // written.
        toplamlariYenile(db, u.id);
        return {};
    });
}

// Can be negative, and is returned as it is: with 600 remaining and 800 in open instalments it
// gives -200, which is what an approved second plan leads to. A membership without instalments
// gives its whole Kalan.
Sonuc<Para> UyelikDeposu::planlanmamisBakiye(int uyelikId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<Para> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT u.Kalan - COALESCE((SELECT SUM(p.Kalan) FROM odeme_plani p "
                                              "WHERE p.Uyelik_Kayit_ID = u.id), 0) FROM uyelik_kayitlari u WHERE u.id = ?"),
                               {uyelikId});
        if (!q.next()) return Sonuc<Para>::basarisiz(kUyelikYok);
        return Para::sqlden(q.value(0));
    });
}

Sonuc<QList<GirisPlani>> UyelikDeposu::planlar(int uyelikId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<GirisPlani>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, KapiNo, Tarihinden, Tarihine, TumGunler, Pazartesi, Sali, "
                                              "Carsamba, Persembe, Cuma, Cumartesi, Pazar FROM personel_plan "
                                              "WHERE Uyelik_Kayit_ID = ? ORDER BY Tarihinden, Tarihine, id"),
                               {uyelikId});
        QList<GirisPlani> l;
        while (q.next()) {
            GirisPlani p;
            p.id = q.value(0).toInt();
            p.kapiNo = q.value(1).toInt();
            p.tarihinden = q.value(2).toDate();
            p.tarihine = q.value(3).toDate();
            // Only a stored 1 counts as set; NULL and other numbers read as false.
            p.tumGunler = q.value(4).toInt() == 1;
            // Columns 5 to 11 are Pazartesi to Pazar, so the SELECT has to keep the weekday order
            // of the array. A NULL day reads as 0, meaning none.
            for (int i = 0; i < 7; ++i) p.gunler[i] = q.value(5 + i).toInt();
            l.append(p);
        }
        return l;
    });
}

// Inserts when the id is 0, otherwise updates that plan, and returns the plan's id in both cases.
Sonuc<int> UyelikDeposu::planKaydet(int uyelikId, const GirisPlani &p) {
    if (p.kapiNo <= 0) return Sonuc<int>::basarisiz(QStringLiteral("Kapı Adı seçiniz."));
    if (!p.tarihinden.isValid() || !p.tarihine.isValid())
        return Sonuc<int>::basarisiz(QStringLiteral("Tarihinden ve Tarihine geçerli tarihler olmalıdır."));
    // The same day for both dates is accepted and makes a plan of one day.
    if (p.tarihine < p.tarihinden) return Sonuc<int>::basarisiz(QStringLiteral("Tarihine, Tarihinden önce olamaz."));
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        const UyelikSatiri u = uyelikKilitle(db, uyelikId);
        // These four values and the seven days after them are in the column order both statements
        // share, so a new column has to go into the list and both texts at the same place.
        QVariantList d = {p.kapiNo, p.tarihinden, p.tarihine, int(p.tumGunler)};
        // A day without a schedule is stored as NULL and not as 0; planlar turns it back into 0.
        for (int g : p.gunler) d << (g > 0 ? QVariant(g) : QVariant());
        if (p.id == 0) {
            // The member goes in front and the membership at the end, which makes the 13 values of
            // the INSERT. The member is taken from the locked membership, so a plan can't be filed
            // under someone else.
            d.prepend(u.personelId);
            d << u.id;
            QSqlQuery q = calistir(db,
                                   QStringLiteral("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, "
                                                  "TumGunler, Pazartesi, Sali, Carsamba, Persembe, Cuma, Cumartesi, Pazar, "
                                                  "Uyelik_Kayit_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   d);
            return q.lastInsertId().toInt();
        }
        // These two fill the WHERE clause, in this order. Asking for the membership too keeps an
        // id that belongs to another membership's plan from being changed.
        d << p.id << u.id;
        calistir(db,
                 QStringLiteral("UPDATE personel_plan SET KapiNo = ?, Tarihinden = ?, Tarihine = ?, TumGunler = ?, "
                                "Pazartesi = ?, Sali = ?, Carsamba = ?, Persembe = ?, Cuma = ?, Cumartesi = ?, Pazar = ? "
                                "WHERE id = ? AND Uyelik_Kayit_ID = ?"),
                 d);
        return p.id;
    });
}

// Entry plans carry no money, so neither the member's lock nor a recount is needed. Deleting an id
// that is already gone succeeds and changes nothing.
Sonuc<> UyelikDeposu::planSil(int planId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("DELETE FROM personel_plan WHERE id = ?"), {planId});
        return {};
    });
}

} // namespace velkora::desk
