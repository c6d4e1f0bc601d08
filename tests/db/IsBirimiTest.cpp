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
        Islem islem(db_);
        calistir(db_, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (901, 'A')"));
    }
    EXPECT_EQ(deger("SELECT COUNT(*) FROM kapi_gruplari WHERE id = 901").toInt(), 0);
    try {
        Islem islem(db_);
        calistir(db_, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (902, 'B')"));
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

struct MotorDurumu {
    const char *motor;
    bool islemli;
};

class IsBirimiMotorTest : public VeritabaniTesti, public ::testing::WithParamInterface<MotorDurumu> {};

TEST_P(IsBirimiMotorTest, AFailingStepLeavesNothingDone) {
    sql(QStringLiteral("CREATE TABLE t1 (id INT PRIMARY KEY, v INT) ENGINE=%1").arg(QLatin1String(GetParam().motor)));
    sql(QStringLiteral("INSERT INTO t1 VALUES (1, 10)"));
    const IslemSonucu s = adimlarlaCalistir(db_, {QStringLiteral("t1")}, [](QList<Adim> &adimlar, QString &) {
        adimlar << Adim{QStringLiteral("UPDATE t1 SET v = v + 5 WHERE id = 1"), {},
                        QStringLiteral("UPDATE t1 SET v = v - 5 WHERE id = 1"), {}, false};
        adimlar << Adim{QStringLiteral("INSERT INTO t1 VALUES (1, 0)"), {}, {}, {}, false}; // duplicate key
        return true;
    });
    EXPECT_FALSE(s.tamam());
    EXPECT_EQ(s.islemli, GetParam().islemli);
    EXPECT_FALSE(s.hata().isEmpty());
    EXPECT_EQ(deger("SELECT v FROM t1 WHERE id = 1").toInt(), 10);
}

TEST_P(IsBirimiMotorTest, ARefusalInPreparationWritesNothing) {
    sql(QStringLiteral("CREATE TABLE t1 (id INT PRIMARY KEY, v INT) ENGINE=%1").arg(QLatin1String(GetParam().motor)));
    const IslemSonucu s = adimlarlaCalistir(db_, {QStringLiteral("t1")}, [](QList<Adim> &, QString &hata) {
        hata = QStringLiteral("olmaz");
        return false;
    });
    EXPECT_FALSE(s.tamam());
    EXPECT_EQ(s.hata(), QStringLiteral("olmaz"));
}

INSTANTIATE_TEST_SUITE_P(Motorlar, IsBirimiMotorTest,
                         ::testing::Values(MotorDurumu{"InnoDB", true}, MotorDurumu{"MyISAM", false}),
                         [](const auto &i) { return std::string(i.param.motor); });

} // namespace
} // namespace velkora::test
