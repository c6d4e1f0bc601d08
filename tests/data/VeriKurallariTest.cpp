// The data module's rules against a real server, on InnoDB tables (one
// transaction) and on MyISAM live tables (checked order with undo).
#include "data/VeriKurallari.h"
#include "tests/data/EskiVeritabani.h"

#include <QDate>
#include <QSqlRecord>

namespace velkora::test {
namespace {

// Checks the data module by seeding rows, calling one rule and reading the tables back. The
// archive tests compare text snapshots of a member's rows taken before and after the call, so any
// lost, altered or renumbered row shows up. The tests on KuralTesti run once per engine, and where
// a result carries islemli, the engine decides which value is expected. Failures are provoked
// inside the server, through triggers or an extra column, so that a rule stops midway and has to
// put back what it already changed. The tests on TekSatirKurallari run once, on the schema their
// base fixture provides.
enum class Motor { InnoDB, MyISAM };

class KuralTesti : public EskiVeritabaniTesti, public ::testing::WithParamInterface<Motor> {
protected:
    void SetUp() override {
        EskiVeritabaniTesti::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // schema steps would run on a fixture that failed to start.
        if (HasFatalFailure()) return;
        // The ALTER statements below need these tables to exist already. Their list names no
        // silinen_ table, so a MyISAM run moves rows between two engines. It does include
        // kodlar_ilgialanlari, which the interest code test changes together with the member
        // links.
        guncelSemayiKur();
        // An upgraded older database: MyISAM live tables, InnoDB archive tables.
        if (GetParam() == Motor::MyISAM)
            for (const char *t :
                 {"personel_kartlari", "personel_giriscikis", "personel_mesaj", "odeme_plani", "odemeler", "ozel_izinler",
                  "personel_ilgialanlari", "personel_kontor", "personel_plan", "uyelik_kayitlari", "kodlar_ilgialanlari"})
                sql(QStringLiteral("ALTER TABLE %1 ENGINE=MyISAM").arg(QLatin1String(t)));
    }
    // The value a rule must report in islemli: true where one transaction covers the work, false
    // where undo steps replace it. Failed calls have to report it as well.
    bool islemliBekleniyor() const { return GetParam() == Motor::InnoDB; }

    // A member with every kind of row that moves to the archive.
    void uyeEkle(int id, const QString &kartno) {
        QByteArray resim(300, '\0');
        // The bytes wrap at 256, so i = 37 gives 259 and is stored as 3. As 7 and 256 share no
        // factor, the 300 bytes contain every value, zero included, and a copy that treated the
        // picture as text would not match.
        for (int i = 0; i < resim.size(); ++i) resim[i] = char(i * 7);
        sql(QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, giristarihi, Resim, kontor, iskonto, "
                           "Notlar) VALUES (?, ?, 'Zeynep', 'Çelik', '2024-01-01', ?, 10, 12.5, 'not')"),
            {id, kartno, resim});
        // Three rows in one table, at 09:00:00, 09:01:00 and 09:02:00, so a move that takes only
        // one row per table is noticed.
        for (int i = 0; i < 3; ++i)
            sql(QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, giris_cikis) "
                               "VALUES (?, '2024-03-01', ?, 1, 1, 1)"),
                {id, QStringLiteral("09:0%1:00").arg(i)});
        // The figures agree with each other: 600 − 250.5 = 349.5, which is also the sum of the two
        // instalment remainders below, 49.5 + 300.
        sql(QStringLiteral("INSERT INTO uyelik_kayitlari (Personel_Id, Uyelik_Id, Derece_Id, Tarih, Ucret, iskonto, Odenen, "
                           "Kalan) VALUES (?, 1, 1, '2024-01-01', 600, 0, 250.5, 349.5)"),
            {id});
        // One statement writes two rows, hence the id is bound twice. Uyelik_Kayit_ID is the
        // literal 1, not a generated id; the archive tests only need it to arrive unchanged.
        sql(QStringLiteral("INSERT INTO odeme_plani (Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, Kalan) VALUES "
                           "(?, 1, '2024-02-01', 300, 250.5, 49.5), (?, 1, '2024-03-01', 300, 0, 300)"),
            {id, id});
        sql(QStringLiteral("INSERT INTO odemeler (Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, Ucret) VALUES "
                           "(?, 1, 1, '2024-02-01', 250.5)"),
            {id});
        sql(QStringLiteral("INSERT INTO personel_kontor (personel_id, tarih, miktar) VALUES (?, '2024-01-05', 10)"), {id});
        sql(QStringLiteral("INSERT INTO personel_mesaj (Personel_ID, MesajAdi, Tip, Gun) VALUES (?, 'Ödeme', 0, 3)"), {id});
        sql(QStringLiteral("INSERT INTO personel_ilgialanlari (Personel_ID, AlanID) VALUES (?, 7)"), {id});
        sql(QStringLiteral("INSERT INTO ozel_izinler (personel_id, tarih, cihaz, adet) VALUES (?, '2024-04-01', 2, 1)"),
            {id});
        sql(QStringLiteral("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, "
                           "Uyelik_Kayit_ID) VALUES (?, 1, '2024-01-01', '2024-12-31', 1, 1)"),
            {id});
    }

    // Every row of the member on one side, as text, table by table.
    QStringList goruntu(int id, bool arsiv) {
        QStringList sonuc;
        // The module's own table list drives the snapshot, so a table added to that list is
        // compared without a change here. The row count asserted in the round trip test then has
        // to follow.
        for (const UyeTablosu &t : arsivlemeSirasi()) {
            // The member column comes from the list because it differs by table: the card row is
            // found by its own id, the others by a member number. Ordering by id makes two
            // snapshots comparable as plain lists.
            QSqlQuery q =
                sql(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY id").arg(arsiv ? t.arsiv : t.canli, t.uyeKolonu),
                    {id});
            while (q.next()) {
                QStringList alanlar;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    // Binary values are written as hex, since converting arbitrary bytes to a
                    // string could make different pictures look alike.
                    alanlar << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                    : v.toString());
                }
                // The prefix is the live name on both sides; with the archive name, a live
                // snapshot could never equal an archive snapshot. SELECT * also makes the
                // comparison depend on both tables having the same column order.
                sonuc << t.canli + QStringLiteral(": ") + alanlar.join(u'|');
            }
        }
        return sonuc;
    }
};

TEST_P(KuralTesti, ArchiveAndRestoreRoundTripKeepsEveryRow) {
    uyeEkle(5, QStringLiteral("00005"));
    uyeEkle(6, QStringLiteral("00006"));
    const QStringList once = goruntu(5, false);
    // One row in each of seven tables would not be enough to explain this: 1 card, 3 passages, 1
    // membership, 2 instalments, and 1 each of payment, credit sale, message, interest, special
    // permission and plan make 13. Asserting it keeps the later comparisons from passing on two
    // empty lists.
    ASSERT_EQ(once.size(), 13);
    // Member 6 has the same kinds of rows and is the bystander: a move with a missing or wrong
    // member condition would change this snapshot.
    const QStringList baskasi = goruntu(6, false);

    const IslemSonucu a = uyeArsivle(db_, 5);
    ASSERT_TRUE(a.tamam()) << a.hata().toStdString();
    EXPECT_EQ(a.islemli, islemliBekleniyor());
    EXPECT_TRUE(goruntu(5, false).isEmpty());
    EXPECT_EQ(goruntu(5, true), once);
    // Moving the credit sale row is not the same as deleting a sale, so the archived card still
    // shows its 10 credits.
    EXPECT_EQ(deger("SELECT kontor FROM silinen_personel_kartlari WHERE id = 5").toInt(), 10);
    EXPECT_EQ(goruntu(6, false), baskasi);

    const IslemSonucu g = uyeGeriAl(db_, 5);
    ASSERT_TRUE(g.tamam()) << g.hata().toStdString();
    // The snapshot includes the id column, so equality here means the rows return under their old
    // ids and links between them still hold.
    EXPECT_EQ(goruntu(5, false), once);
    EXPECT_TRUE(goruntu(5, true).isEmpty());
    EXPECT_EQ(goruntu(6, false), baskasi);

    // Archived, restored and deleted again: no leftover blocks the second move.
    ASSERT_TRUE(uyeArsivle(db_, 5).tamam());
    EXPECT_EQ(goruntu(5, true), once);
}

TEST_P(KuralTesti, ExistingArchiveRowStopsBeforeAnythingIsCopied) {
    uyeEkle(5, QStringLiteral("00005"));
    const QStringList once = goruntu(5, false);
    // Only the member number matches the rows about to be moved; the id 9000 is far from the
    // generated ones. The refusal must therefore come from looking for the member in the archive,
    // not from a duplicate key during the copy.
    sql("INSERT INTO silinen_personel_giriscikis (id, personel_id, tarih) VALUES (9000, 5, '2020-01-01')");
    const IslemSonucu a = uyeArsivle(db_, 5);
    EXPECT_FALSE(a.tamam());
    EXPECT_TRUE(a.hata().contains(QStringLiteral("silinen_personel_giriscikis"))) << a.hata().toStdString();
    EXPECT_EQ(goruntu(5, false), once);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM silinen_personel_kartlari").toInt(), 0);
    // The earlier row must survive: cleaning up by member number after a refusal would delete it
    // too.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM silinen_personel_giriscikis").toInt(), 1);
}

TEST_P(KuralTesti, FailureHalfWayLeavesNothingHalfArchived) {
    uyeEkle(5, QStringLiteral("00005"));
    const QStringList once = goruntu(5, false);
    // One fault to provoke: a label for the failure trace, the statement that sets the fault up
    // and the one that removes it.
    struct Ariza {
        const char *ad;
        const char *kur;
        const char *kaldir;
    };
    // A copy that fails after four tables were copied, and a removal that fails
    // after six tables were emptied.
    const Ariza arizalar[] = {
        {"kopya", "ALTER TABLE silinen_odemeler ADD fazla int", "ALTER TABLE silinen_odemeler DROP fazla"},
        {"silme",
         "CREATE TRIGGER kontor_silinmez BEFORE DELETE ON personel_kontor FOR EACH ROW "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'deneme arizasi'",
         "DROP TRIGGER kontor_silinmez"},
    };
    for (const Ariza &ariza : arizalar) {
        SCOPED_TRACE(ariza.ad);
        // DDL commits implicitly in MySQL, so the fault is put in place before the rule opens its
        // own transaction.
        sql(QString::fromLatin1(ariza.kur));
        const IslemSonucu a = uyeArsivle(db_, 5);
        EXPECT_FALSE(a.tamam());
        EXPECT_EQ(a.islemli, islemliBekleniyor());
        EXPECT_EQ(goruntu(5, false), once);
        // On MyISAM no rollback restores the live rows, so this and the check above show that the
        // undo both refilled emptied tables and cleared the copies.
        EXPECT_TRUE(goruntu(5, true).isEmpty());
        // The checks above are EXPECTs, so a failed one still reaches this line. A fault left in
        // place would make the next round fail for the wrong reason.
        sql(QString::fromLatin1(ariza.kaldir));
    }
    // With both faults gone the same member can be archived, so the failed attempts left no row
    // that would block a new one.
    ASSERT_TRUE(uyeArsivle(db_, 5).tamam());
    EXPECT_EQ(goruntu(5, true), once);
}

TEST_P(KuralTesti, RestoreFailureHalfWayLeavesTheArchiveWhole) {
    uyeEkle(5, QStringLiteral("00005"));
    const QStringList once = goruntu(5, false);
    ASSERT_TRUE(uyeArsivle(db_, 5).tamam());
    // The trigger sits on a live table, so the restore fails while writing back. Live rows
    // inserted before that point have to disappear again, and the archive must not have been
    // emptied yet or must be refilled.
    sql("CREATE TRIGGER odeme_eklenmez BEFORE INSERT ON odemeler FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'deneme arizasi'");
    EXPECT_FALSE(uyeGeriAl(db_, 5).tamam());
    EXPECT_TRUE(goruntu(5, false).isEmpty());
    EXPECT_EQ(goruntu(5, true), once);
    sql("DROP TRIGGER odeme_eklenmez");
    ASSERT_TRUE(uyeGeriAl(db_, 5).tamam());
    EXPECT_EQ(goruntu(5, false), once);
}

TEST_P(KuralTesti, RefusalsChangeNothing) {
    uyeEkle(5, QStringLiteral("00005"));
    // Two different refusals: 99 exists nowhere, while 5 is live but has no archive row to
    // restore.
    EXPECT_TRUE(uyeArsivle(db_, 99).hata().contains(QStringLiteral("Üye bulunamadı")));
    EXPECT_TRUE(uyeGeriAl(db_, 5).hata().contains(QStringLiteral("arşivde yok")));

    // The card went to a new member while the old one was archived: no restore.
    ASSERT_TRUE(uyeArsivle(db_, 5).tamam());
    const QStringList arsivde = goruntu(5, true);
    // Member 7 has no name yet, so the message can only be recognised by the card number. The
    // UPDATE further down adds a name to test the other form.
    sql("INSERT INTO personel_kartlari (id, kartno) VALUES (7, '00005')");
    IslemSonucu g = uyeGeriAl(db_, 5);
    EXPECT_FALSE(g.tamam());
    EXPECT_TRUE(g.hata().contains(QStringLiteral("00005"))) << g.hata().toStdString();
    EXPECT_EQ(goruntu(5, true), arsivde);

    // The message names the live member who holds the card now.
    sql("UPDATE personel_kartlari SET adi = 'Ayşe', soyadi = 'Kaya' WHERE id = 7");
    g = uyeGeriAl(db_, 5);
    EXPECT_TRUE(g.hata().contains(QStringLiteral("Ayşe Kaya"))) << g.hata().toStdString();

    // Cards are reused: the new holder is archived beside the old one.
    IslemSonucu a = uyeArsivle(db_, 7);
    EXPECT_TRUE(a.tamam()) << a.hata().toStdString();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM silinen_personel_kartlari WHERE kartno = '00005'").toInt(), 2);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_kartlari WHERE id = 7").toInt(), 0);
    ASSERT_TRUE(arsivdenKaliciSil(db_, 7).tamam());

    // A live row with an archived row's id blocks the restore before it starts.
    const int gecisId = deger("SELECT MIN(id) FROM silinen_personel_giriscikis WHERE personel_id = 5").toInt();
    sql("INSERT INTO personel_giriscikis (id, personel_id, tarih) VALUES (?, 8, '2024-05-05')", {gecisId});
    g = uyeGeriAl(db_, 5);
    EXPECT_FALSE(g.tamam());
    // The message has to name the live table where the id is taken.
    EXPECT_TRUE(g.hata().contains(QStringLiteral("personel_giriscikis"))) << g.hata().toStdString();
    EXPECT_EQ(goruntu(5, true), arsivde);
}

TEST_P(KuralTesti, MoveWithoutTransactionWaitsForAnotherStation) {
    uyeEkle(5, QStringLiteral("00005"));
    const QStringList once = goruntu(5, false);
    // A second session is essential, because the server grants a named lock again to the session
    // that already holds it. Qt tells connections apart by name, hence the separate one.
    BaglantiSonucu baska = baglan(ayar_, QStringLiteral("baska-istasyon"));
    ASSERT_TRUE(baska.tamam()) << baska.mesaj.toStdString();
    QSqlQuery q(baska.db);
    // The lock name contains the database name, so moves in different databases do not block each
    // other. With a time-out of 0 the call returns at once: 1 means obtained, 0 means held
    // elsewhere.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT GET_LOCK(CONCAT('velkora:', DATABASE(), ':uye-arsivi'), 0)")) && q.next());
    ASSERT_EQ(q.value(0).toInt(), 1);
    const IslemSonucu a = uyeArsivle(db_, 5);
    if (islemliBekleniyor()) {
        // Row locks of the transaction do the work; the named lock is not needed.
        EXPECT_TRUE(a.tamam()) << a.hata().toStdString();
    } else {
        EXPECT_FALSE(a.tamam());
        EXPECT_TRUE(a.hata().contains(QStringLiteral("Başka bir istasyon"))) << a.hata().toStdString();
        EXPECT_EQ(goruntu(5, false), once);
    }
    // A named lock lasts as long as its session, so it stays held through all the checks above.
    baglantiyiKapat(baska.db);
}

TEST_P(KuralTesti, DeleteForGoodEmptiesOnlyTheArchive) {
    uyeEkle(5, QStringLiteral("00005"));
    uyeEkle(6, QStringLiteral("00006"));
    const QStringList baskasi = goruntu(6, false);
    ASSERT_TRUE(uyeArsivle(db_, 5).tamam());
    ASSERT_TRUE(arsivdenKaliciSil(db_, 5).tamam());
    EXPECT_TRUE(goruntu(5, true).isEmpty());
    // Deleting for good must not bring the member back either; both sides end up empty.
    EXPECT_TRUE(goruntu(5, false).isEmpty());
    EXPECT_EQ(goruntu(6, false), baskasi);
}

TEST_P(KuralTesti, PaymentDeletionGivesTheAmountBack) {
    // In both instalments Odenen + Kalan equals the fee of 300. Reversing payment 10 must keep
    // that: 200 − 150.5 = 49.5 paid and 100 + 150.5 = 250.5 open.
    sql("INSERT INTO odeme_plani (id, Personel_Id, Ucret, Odenen, Kalan) VALUES (1, 5, 300, 200, 100), "
        "(2, 5, 300, 0, 300)");
    sql("INSERT INTO odemeler (id, Personel_Id, Odeme_Plan_ID, Ucret) VALUES (10, 5, 1, 150.5), (11, 5, -5, 40)");
    const IslemSonucu s = odemeSil(db_, 10);
    ASSERT_TRUE(s.tamam()) << s.hata().toStdString();
    EXPECT_DOUBLE_EQ(deger("SELECT Odenen FROM odeme_plani WHERE id = 1").toDouble(), 49.5);
    EXPECT_DOUBLE_EQ(deger("SELECT Kalan FROM odeme_plani WHERE id = 1").toDouble(), 250.5);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler WHERE id = 10").toInt(), 0);

    // A payment of no instalment (−5) changes no instalment.
    ASSERT_TRUE(odemeSil(db_, 11).tamam());
    // The sums cover both instalments: 49.5 + 0 paid and 250.5 + 300 = 550.5 open, as before the
    // call.
    EXPECT_DOUBLE_EQ(deger("SELECT SUM(Odenen) FROM odeme_plani").toDouble(), 49.5);
    EXPECT_DOUBLE_EQ(deger("SELECT SUM(Kalan) FROM odeme_plani").toDouble(), 550.5);
    // A repeated deletion has to fail, otherwise the same amount could be given back twice.
    EXPECT_FALSE(odemeSil(db_, 11).tamam());

    // When the payment cannot be deleted, the instalment keeps its figures.
    sql("INSERT INTO odemeler (id, Personel_Id, Odeme_Plan_ID, Ucret) VALUES (12, 5, 2, 100)");
    sql("CREATE TRIGGER odeme_silinmez BEFORE DELETE ON odemeler FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'deneme arizasi'");
    EXPECT_FALSE(odemeSil(db_, 12).tamam());
    EXPECT_DOUBLE_EQ(deger("SELECT Odenen FROM odeme_plani WHERE id = 2").toDouble(), 0);
    EXPECT_DOUBLE_EQ(deger("SELECT Kalan FROM odeme_plani WHERE id = 2").toDouble(), 300);
}

// One ledger: deleting a payment of a membership's instalment (also one made
// on the member card) brings the membership's totals along, all or nothing.
TEST_P(KuralTesti, PaymentDeletionKeepsTheMembershipTotals) {
    // Figures that fit together: 1000 − 100 discount − 350.25 paid = 549.75 open, and the two
    // payments below, 300 + 50.25, make up the 350.25.
    sql("INSERT INTO uyelik_kayitlari (id, Personel_Id, Ucret, iskonto, Odenen, Kalan) VALUES (3, 5, 1000, 100, 350.25, "
        "549.75)");
    sql("INSERT INTO odeme_plani (id, Personel_Id, Uyelik_Kayit_ID, Ucret, Odenen, Kalan) VALUES (1, 5, 3, 900, 350.25, "
        "549.75)");
    // Payment 11 carries −5 instead of a membership, but its instalment 1 belongs to membership 3.
    // The totals can only follow if the membership is found through the instalment.
    sql("INSERT INTO odemeler (id, Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Ucret) VALUES (10, 5, 3, 1, 300), "
        "(11, 5, -5, 1, 50.25)");
    ASSERT_TRUE(odemeSil(db_, 11).tamam());
    // Comparing the server's decimal text checks all three decimal places exactly, without going
    // through double.
    EXPECT_EQ(deger("SELECT CONCAT(Odenen, '/', Kalan) FROM uyelik_kayitlari WHERE id = 3").toString(), "300.000/600.000");
    EXPECT_EQ(deger("SELECT CONCAT(Odenen, '/', Kalan) FROM odeme_plani WHERE id = 1").toString(), "300.000/600.000");

    // The recount fails after the reversal and the deletion: every figure and
    // the payment itself come back.
    sql("CREATE TRIGGER toplam_yazilmaz BEFORE UPDATE ON uyelik_kayitlari FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'deneme arizasi'");
    EXPECT_FALSE(odemeSil(db_, 10).tamam());
    sql("DROP TRIGGER toplam_yazilmaz");
    EXPECT_EQ(deger("SELECT CONCAT(Odenen, '/', Kalan) FROM uyelik_kayitlari WHERE id = 3").toString(), "300.000/600.000");
    EXPECT_EQ(deger("SELECT CONCAT(Odenen, '/', Kalan) FROM odeme_plani WHERE id = 1").toString(), "300.000/600.000");
    // The payment is looked up by id 10, so it must return under its own id and not as a new row.
    EXPECT_DOUBLE_EQ(deger("SELECT Ucret FROM odemeler WHERE id = 10").toDouble(), 300);
}

TEST_P(KuralTesti, CreditSalesKeepTheBalance) {
    // Member 5 starts with 3 credits that no sale row explains. A rule that recomputed the balance
    // from the sales would lose them: 3 + 10 + 7 = 20, not 17.
    sql("INSERT INTO personel_kartlari (id, kartno, kontor) VALUES (5, '00005', 3), (6, '00006', 0)");
    auto bakiye = [&](int id) { return deger("SELECT kontor FROM personel_kartlari WHERE id = ?", {id}).toInt(); };
    const QDate gun(2024, 6, 1);
    const IslemSonucu ilk = kontorEkle(db_, 5, gun, 10);
    ASSERT_TRUE(ilk.tamam()) << ilk.hata().toStdString();
    const IslemSonucu ikinci = kontorEkle(db_, 5, gun, 7);
    ASSERT_TRUE(ikinci.tamam());
    EXPECT_EQ(bakiye(5), 20);
    // Both sales have the same member and day, so only the returned id tells them apart in the
    // calls below.
    ASSERT_TRUE(ilk.eklenenId.isValid());

    // 10 → 4 lowers the balance by 6.
    ASSERT_TRUE(kontorDegistir(db_, ilk.eklenenId.toInt(), 5, gun, 4).tamam());
    EXPECT_EQ(bakiye(5), 14);
    EXPECT_EQ(deger("SELECT miktar FROM personel_kontor WHERE id = ?", {ilk.eklenenId}).toInt(), 4);

    // Deleting one of two sales of the same day takes only its own credits.
    ASSERT_TRUE(kontorSil(db_, ikinci.eklenenId.toInt()).tamam());
    // 14 − 7 = 7, the 3 credits from the start plus the 4 of the sale that remains.
    EXPECT_EQ(bakiye(5), 7);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_kontor WHERE personel_id = 5").toInt(), 1);

    // A sale moved to another member leaves one balance and reaches the other.
    ASSERT_TRUE(kontorDegistir(db_, ilk.eklenenId.toInt(), 6, gun, 4).tamam());
    // The whole sale of 4 moves: 7 − 4 = 3 for member 5 and 0 + 4 = 4 for member 6.
    EXPECT_EQ(bakiye(5), 3);
    EXPECT_EQ(bakiye(6), 4);

    EXPECT_FALSE(kontorEkle(db_, 5, gun, -2).tamam());
    EXPECT_FALSE(kontorEkle(db_, 99, gun, 2).tamam());
    EXPECT_EQ(bakiye(5), 3);

    // When the sale row cannot be written, the balance stays as it was.
    sql("CREATE TRIGGER kontor_eklenmez BEFORE INSERT ON personel_kontor FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'deneme arizasi'");
    const IslemSonucu ariza = kontorEkle(db_, 5, gun, 9);
    EXPECT_FALSE(ariza.tamam());
    EXPECT_EQ(ariza.islemli, islemliBekleniyor());
    EXPECT_EQ(bakiye(5), 3);
}

TEST_P(KuralTesti, InterestCodeDeletionUnlinksEveryMember) {
    // The row id and Kod differ on purpose. The rule is called with row id 1, while the member
    // links hold Kod 7; using the id directly would leave those links behind.
    sql("INSERT INTO kodlar_ilgialanlari (id, Kod, Grup_Adi, aciklama) VALUES (1, 7, 'Spor', 'Yüzme'), "
        "(2, 8, 'Spor', 'Tenis')");
    sql("INSERT INTO personel_ilgialanlari (Personel_ID, AlanID) VALUES (5, 7), (6, 7), (6, 8)");
    ASSERT_TRUE(ilgiAlaniKoduSil(db_, 1).tamam());
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_ilgialanlari WHERE AlanID = 7").toInt(), 0);
    // Member 6 had both interests and must keep the link to code 8.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_ilgialanlari WHERE AlanID = 8").toInt(), 1);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM kodlar_ilgialanlari").toInt(), 1);
    EXPECT_FALSE(ilgiAlaniKoduSil(db_, 1).tamam());
}

// The generator replaces the numeric test suffix with the engine name. GoogleTest requires such
// names to be unique and to avoid special characters.
INSTANTIATE_TEST_SUITE_P(Motorlar, KuralTesti, ::testing::Values(Motor::InnoDB, Motor::MyISAM),
                         [](const auto &bilgi) { return bilgi.param == Motor::InnoDB ? "InnoDB" : "MyISAM"; });

// Rules that touch one row: the engine makes no difference.
class TekSatirKurallari : public VeritabaniTesti {};

TEST_F(TekSatirKurallari, InstalmentRemainderFollowsFeeMinusPaid) {
    struct Durum {
        qint64 ucret, odenen, kalan, beklenen;
    };
    // The stored remainder in the third column never wins: 300 − 100 gives 200 whether it says 50
    // or 200, and a stale 5 on a free instalment becomes 0. Overpayment is not cut off at zero:
    // 100 − 150 = −50.
    const Durum durumlar[] = {{300, 100, 50, 200}, {300, 100, 200, 200}, {0, 0, 5, 0}, {100, 150, 0, -50}};
    for (const Durum &d : durumlar)
        EXPECT_EQ(taksitKalani(Para::tam(d.ucret), Para::tam(d.odenen), Para::tam(d.kalan)), Para::tam(d.beklenen));

    TaksitSatiri t;
    t.personelId = 5;
    t.uyelikKayitId = 1;
    t.tarih = QDate(2024, 7, 1);
    t.ucret = Para::tam(300);
    t.odenen = Para::tam(100);
    // Deliberately at odds with 300 − 100, so the 200 read back proves that saving recalculates
    // the remainder.
    t.kalan = Para::tam(50);
    ASSERT_TRUE(taksitKaydet(db_, t).tamam());
    // Saving a new instalment writes the generated id into t. The second save relies on it to
    // update the same row, which the final count of 1 confirms.
    ASSERT_GT(t.id, 0);
    EXPECT_DOUBLE_EQ(deger("SELECT Kalan FROM odeme_plani WHERE id = ?", {t.id}).toDouble(), 200);
    // binde counts thousandths, so this is 250.75 and leaves 300 − 250.75 = 49.25.
    t.odenen = Para::binde(250750);
    ASSERT_TRUE(taksitKaydet(db_, t).tamam());
    EXPECT_DOUBLE_EQ(deger("SELECT Kalan FROM odeme_plani WHERE id = ?", {t.id}).toDouble(), 49.25);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odeme_plani").toInt(), 1);
}

TEST_F(TekSatirKurallari, PaymentReversalIsOneRelativeUpdate) {
    sql("INSERT INTO odeme_plani (id, Personel_Id, Ucret, Odenen, Kalan) VALUES (1, 5, 300, 200, 100)");
    ASSERT_TRUE(odemeIadesi(db_, Para::binde(150500), 1).tamam());
    EXPECT_DOUBLE_EQ(deger("SELECT Odenen FROM odeme_plani WHERE id = 1").toDouble(), 49.5);
    EXPECT_DOUBLE_EQ(deger("SELECT Kalan FROM odeme_plani WHERE id = 1").toDouble(), 250.5);
    // A negative instalment number means there is nothing to reverse; that counts as success, not
    // as an error.
    ASSERT_TRUE(odemeIadesi(db_, Para::tam(40), -5).tamam());
    EXPECT_DOUBLE_EQ(deger("SELECT Kalan FROM odeme_plani WHERE id = 1").toDouble(), 250.5);
}

TEST_F(TekSatirKurallari, HandEnteredPassageTakesTheDeviceDirection) {
    sql("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis) VALUES (3, 'Çıkış Kapısı', 2), (4, 'Giriş', 1)");
    EXPECT_EQ(elleGecisYonu(db_, 3), 2);
    EXPECT_EQ(elleGecisYonu(db_, 4), 1);
    // Device 9 has no row, and the answer is 0 rather than one of the two directions.
    EXPECT_EQ(elleGecisYonu(db_, 9), 0);
}

} // namespace
} // namespace velkora::test
