// Units of work on the real server: a scope transaction that is not committed
// leaves nothing; the step runner keeps all-or-nothing on InnoDB and undoes
// its own steps on MyISAM.

#include "db/IsBirimi.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

namespace velkora::test {
namespace {

class IsBirimiTest : public VeritabaniTesti {};

TEST_F(IsBirimiTest, UncommittedScopeRollsBackAndCommittedScopeStays) {
    {
        // No onayla() is called in this block, so the end of the scope must undo the insert; row
        // 901 is counted only after that.
        Islem islem(db_);
        calistir(db_, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (901, 'A')"));
    }
    EXPECT_EQ(deger("SELECT COUNT(*) FROM kapi_gruplari WHERE id = 901").toInt(), 0);
    try {
        Islem islem(db_);
        calistir(db_, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (902, 'B')"));
        // The same id again breaks the primary key and throws. Unwinding destroys islem before the
        // catch body runs, so the first insert of 902 is undone as well and the count below is 0.
        calistir(db_, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (902, 'B')"));
        islem.onayla();
        FAIL();
    } catch (const VeritabaniHatasi &e) {
        EXPECT_TRUE(yinelenenAnahtarMi(e.hata()));
    }
    EXPECT_EQ(deger("SELECT COUNT(*) FROM kapi_gruplari WHERE id = 902").toInt(), 0);
    {
        Islem islem(db_);
        calistir(db_, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (903, 'C')"));
        islem.onayla();
    }
    EXPECT_EQ(deger("SELECT COUNT(*) FROM kapi_gruplari WHERE id = 903").toInt(), 1);
}

// A table engine and whether the step runner should report its work there as transactional.
struct MotorDurumu {
    const char *motor;
    bool islemli;
};

// The database fixture is already a Google Test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class IsBirimiMotorTest : public VeritabaniTesti, public ::testing::WithParamInterface<MotorDurumu> {};

TEST_P(IsBirimiMotorTest, AFailingStepLeavesNothingDone) {
    sql(QStringLiteral("CREATE TABLE t1 (id INT PRIMARY KEY, v INT) ENGINE=%1").arg(QLatin1String(GetParam().motor)));
    sql(QStringLiteral("INSERT INTO t1 VALUES (1, 10)"));
    // The callback only fills the list of steps; the runner executes them after it returns true. A
    // step holds its statement and that statement's values, then the undo statement and its
    // values, then a flag.
    const IslemSonucu s = adimlarlaCalistir(db_, {QStringLiteral("t1")}, [](QList<Adim> &adimlar, QString &) {
        // On both engines v goes from 10 to 15 before the next step fails. InnoDB gets back to 10
        // by rollback; MyISAM has no rollback, so the undo statement has to run and 15 - 5 gives
        // 10. A step that changes data on such a table needs an undo like this one.
        adimlar << Adim{QStringLiteral("UPDATE t1 SET v = v + 5 WHERE id = 1"),
                        {},
                        QStringLiteral("UPDATE t1 SET v = v - 5 WHERE id = 1"),
                        {},
                        false};
        // This step carries no undo: its single-row insert fails on the key and leaves nothing
        // behind.
        adimlar << Adim{QStringLiteral("INSERT INTO t1 VALUES (1, 0)"), {}, {}, {}, false}; // duplicate key
        return true;
    });
    EXPECT_FALSE(s.tamam());
    // The final value is the same for both engines, so islemli is what shows which of the two ways
    // was taken.
    EXPECT_EQ(s.islemli, GetParam().islemli);
    EXPECT_FALSE(s.hata().isEmpty());
    EXPECT_EQ(deger("SELECT v FROM t1 WHERE id = 1").toInt(), 10);
}

TEST_P(IsBirimiMotorTest, ARefusalInPreparationWritesNothing) {
    sql(QStringLiteral("CREATE TABLE t1 (id INT PRIMARY KEY, v INT) ENGINE=%1").arg(QLatin1String(GetParam().motor)));
    // Returning false refuses the unit before a step has run, and the text put in hata must reach
    // the caller unchanged.
    const IslemSonucu s = adimlarlaCalistir(db_, {QStringLiteral("t1")}, [](QList<Adim> &, QString &hata) {
        hata = QStringLiteral("olmaz");
        return false;
    });
    EXPECT_FALSE(s.tamam());
    EXPECT_EQ(s.hata(), QStringLiteral("olmaz"));
}

// Runs both tests above once per engine, four tests in all, each named after its engine.
INSTANTIATE_TEST_SUITE_P(Motorlar, IsBirimiMotorTest,
                         ::testing::Values(MotorDurumu{"InnoDB", true}, MotorDurumu{"MyISAM", false}),
                         [](const auto &i) { return std::string(i.param.motor); });

} // namespace
} // namespace velkora::test

namespace velkora::test {
namespace {

// A conflict the server reports as 1213 (as a deadlock victim or a transaction
// that lost certification on a cluster gets it), raised by a trigger for the
// first `n` inserts of the session. The session counter survives the rollback.
class CakismaTest : public VeritabaniTesti {
protected:
    // Prepares the next inserts to fail n times. With n = 2 the counter reads 1 and 2 for the
    // first two inserts, which are refused, and 3 for the third, which passes. The counter is a
    // session variable, so this must run on the same connection as the inserts under test. It has
    // to be set to 0 first: an unset variable is NULL, NULL + 1 stays NULL, and the comparison
    // would never raise the conflict.
    void kur(int n) {
        sql(QStringLiteral("SET @cakisma = 0"));
        sql(QStringLiteral("CREATE TRIGGER cakisma BEFORE INSERT ON kapi_gruplari FOR EACH ROW BEGIN "
                           "SET @cakisma = @cakisma + 1; IF @cakisma <= %1 THEN SIGNAL SQLSTATE '40001' "
                           "SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found when trying to get lock'; END IF; "
                           "END")
                .arg(n));
    }
};

TEST_F(CakismaTest, TheStepRunnerRunsAConflictedUnitAgainFromItsFirstRead) {
    // The number of conflicts to raise, whether the unit should succeed, and how often its
    // preparation should run: one more than the conflicts, up to kIsBirimiDenemeSayisi.
    struct Durum {
        int cakisma;
        bool basarili;
        int hazirlik;
    };
    // Fewer conflicts than tries: the unit runs again and is kept once; as
    // many as tries: "busy", nothing kept.
    const Durum durumlar[] = {{0, true, 1},
                              {2, true, 3},
                              {kIsBirimiDenemeSayisi - 1, true, kIsBirimiDenemeSayisi},
                              {kIsBirimiDenemeSayisi, false, kIsBirimiDenemeSayisi}};
    for (const Durum &d : durumlar) {
        // The order matters: the old trigger must go before kur() creates one of the same name,
        // and the table is emptied so that id 7 is free again for this row.
        sql(QStringLiteral("DROP TRIGGER IF EXISTS cakisma"));
        sql(QStringLiteral("DELETE FROM kapi_gruplari"));
        kur(d.cakisma);
        int hazirlik = 0;
        const IslemSonucu s =
            adimlarlaCalistir(db_, {QStringLiteral("kapi_gruplari")}, [&](QList<Adim> &adimlar, QString &) {
                // Counting here shows that a conflict repeats the preparation and not just the
                // steps; whatever a unit reads while preparing is read afresh on every try.
                ++hazirlik;
                // The table was just emptied, so this update matches no row, and the unit must
                // still go on to its insert.
                adimlar << Adim{QStringLiteral("UPDATE kapi_gruplari SET kontor = 1"), {}, {}, {}, true};
                adimlar << Adim{QStringLiteral("INSERT INTO kapi_gruplari (id, "
                                               "kapi_adi) VALUES (7, 'A')"),
                                {},
                                {},
                                {},
                                false};
                return true;
            });
        EXPECT_EQ(bool(s), d.basarili) << d.cakisma << ": " << s.hata().toStdString();
        EXPECT_EQ(hazirlik, d.hazirlik) << d.cakisma;
        // One row means that the failed tries left nothing and the successful one was kept once;
        // after the last try has failed there must be none.
        EXPECT_EQ(deger("SELECT COUNT(*) FROM kapi_gruplari").toInt(), d.basarili ? 1 : 0) << d.cakisma;
        if (!d.basarili) EXPECT_EQ(s.hata(), kMesgulMesaji);
    }
}

TEST_F(CakismaTest, OtherErrorsAreNotRetried) {
    int deneme = 0;
    // A missing table is an error that another try cannot cure, so it must come out at once as
    // VeritabaniHatasi after a single run.
    EXPECT_THROW(cakismadaTekrarla([&] {
                     ++deneme;
                     Islem islem(db_);
                     calistir(db_, QStringLiteral("INSERT INTO yok_boyle_tablo VALUES (1)"));
                     islem.onayla();
                 }),
                 VeritabaniHatasi);
    EXPECT_EQ(deneme, 1);
    // As many conflicts as tries, so that no try can succeed and the retry loop has to give up.
    kur(kIsBirimiDenemeSayisi);
    deneme = 0;
    try {
        cakismadaTekrarla([&] {
            ++deneme;
            // The transaction is opened inside the repeated function, so every try has its own,
            // and the exception rolls it back before the next try begins.
            Islem islem(db_);
            calistir(db_, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (8, 'B')"));
            islem.onayla();
        });
        FAIL() << "no conflict reported";
    } catch (const MesgulHatasi &e) {
        // The busy error still carries the server's number for the deadlock, so a caller can test
        // the cause although the text now starts with kMesgulMesaji.
        EXPECT_EQ(hataNumarasi(e.hata()), SunucuHatasi::Kilitlenme);
        EXPECT_TRUE(e.hata().text().startsWith(kMesgulMesaji));
    }
    EXPECT_EQ(deneme, kIsBirimiDenemeSayisi);
}

} // namespace
} // namespace velkora::test
