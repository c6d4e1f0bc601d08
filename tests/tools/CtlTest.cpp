// velkora-ctl as an operator runs it: the built program against the test server.
#include "data/Ayarlar.h"
#include "data/MesajAyarlari.h"
#include "data/Sema.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace velkora;
using namespace velkora::test;

namespace {

struct CtlCiktisi {
    int kod = -1;
    QString out, err;
};

// Runs the program to its end, waiting at most 60 s, and keeps the two output streams apart so
// that a test can tell results from error messages. The settings folder goes before the command
// words.
CtlCiktisi ctl(const QString &klasor, const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(VELKORA_CTL), QStringList{"--config", klasor} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The database of these tests starts empty: `db install` is what fills it.
class BosVeritabaniTesti : public VeritabaniTesti {
protected:
    bool semaKur() const override { return false; }
};

// The names come in table order, so comparing two of these lists checks column order as well as
// column names. A table that does not exist gives an empty list.
QStringList sutunAdlari(QSqlDatabase db, const QString &tablo) {
    QSqlQuery q(db);
    q.prepare("SELECT column_name FROM information_schema.columns WHERE table_schema = DATABASE() AND table_name = ? "
              "ORDER BY ordinal_position");
    q.addBindValue(tablo);
    q.exec();
    QStringList a;
    while (q.next()) a << q.value(0).toString();
    return a;
}

} // namespace

TEST_F(BosVeritabaniTesti, InstallThenRefuseThenStatusThenSeed) {
    const QString klasor = iniKlasoru();
    CtlCiktisi s = ctl(klasor, {"db", "install"});
    ASSERT_EQ(s.kod, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains("3.1.0.5"));
    EXPECT_EQ(sutunAdlari(db_, "personel_plan").size(), 14);
    // Cutting the first eight characters off an archive table's name gives the table it mirrors;
    // the two must agree column by column, in the same order.
    for (const QString &arsiv : arsivTablolari())
        EXPECT_EQ(sutunAdlari(db_, arsiv), sutunAdlari(db_, arsiv.mid(8))) << arsiv.toStdString();

    // The first install filled the database, so a second one must refuse with exit code 2 and
    // leave the tables usable for the seed that follows.
    s = ctl(klasor, {"db", "install"});
    EXPECT_EQ(s.kod, 2);
    EXPECT_TRUE(s.err.contains("zaten tablolar var")) << s.err.toStdString();

    s = ctl(klasor, {"demo", "seed"});
    ASSERT_EQ(s.kod, 0) << s.err.toStdString();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 8);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM cihazlar WHERE ipadres = '127.0.0.1'").toInt(), 4);
    // credit sales make up the balances
    EXPECT_EQ(deger("SELECT SUM(kontor) FROM personel_kartlari").toInt(),
              deger("SELECT SUM(miktar) FROM personel_kontor").toInt());
    EXPECT_EQ(ctl(klasor, {"demo", "seed"}).kod, 2); // never twice

    s = ctl(klasor, {"db", "status"});
    ASSERT_EQ(s.kod, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Şema sürümü: 3.1.0.5"))) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Arşiv tabloları: 10/10")));
    // The \s+ accepts whatever padding stands between the table name and its row count, so a
    // change of column width does not break the test.
    EXPECT_TRUE(s.out.contains(QRegularExpression("personel_kartlari\\s+8")));
}

TEST_F(BosVeritabaniTesti, SeedTurnsOnPhotosAndListsTheBirthdayColumn) {
    // A settings folder with a date column of its own and nothing about photographs.
    const QString klasor = iniKlasoru();
    // Written before the seed runs, so the seed meets an existing file and has to merge its column
    // into it rather than start a new one.
    QFile m(QDir(klasor).filePath(QStringLiteral("MesajAyar.ini")));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("[MesajAyar]\nMesajOperatorNo=1\n[OzelAlanlar]\nAlan1=Evlilik_Yildonumu\nAlanisim1=Evlilik\n");
    m.close();
    ASSERT_EQ(ctl(klasor, {"db", "install"}).kod, 0);
    const CtlCiktisi s = ctl(klasor, {"demo", "seed"});
    ASSERT_EQ(s.kod, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("ResimGoster=1"))) << s.out.toStdString();
    // The demo's birthday type names a column the message service now uses.
    const QString tipSutunu = deger("SELECT Ozluk_Alani FROM mesaj_tipleri WHERE Tip = 1 LIMIT 1").toString();
    EXPECT_EQ(tipSutunu, QStringLiteral("Dogum_Tarihi"));
    const MesajAyarlari a = MesajAyarlari::yukle(klasor, Program::Pulsend);
    // Order matters in this comparison: the column that was already listed stays first and the
    // seed's column follows it. The operator number checked next shows that unrelated keys survive
    // the rewrite.
    EXPECT_EQ(a.tarihSutunlari(), (QStringList{QStringLiteral("Evlilik_Yildonumu"), tipSutunu}));
    EXPECT_EQ(a.sms.MesajOperatorNo, 1);
    // The setting is an optional, so a missing key differs from an explicit false. iniKlasoru
    // wrote no such key here, which means the true was put there by the seed.
    EXPECT_EQ(VelkoraIni::yukle(klasor, Program::Velkora).ayarlar().ResimGoster, std::optional<bool>(true));
}

TEST_F(BosVeritabaniTesti, SeedKeepsAnExplicitPhotoSetting) {
    // The extra lines land below [login], so they have to open their own section. The explicit 0
    // must survive the seed, while the birthday column is still added.
    const QString klasor = iniKlasoru(QStringLiteral("[ayarlar]\nResimGoster=0\n"));
    ASSERT_EQ(ctl(klasor, {"db", "install"}).kod, 0);
    ASSERT_EQ(ctl(klasor, {"demo", "seed"}).kod, 0);
    EXPECT_EQ(VelkoraIni::yukle(klasor, Program::Velkora).ayarlar().ResimGoster, std::optional<bool>(false));
    EXPECT_TRUE(MesajAyarlari::yukle(klasor, Program::Pulsend).tarihSutunlari().contains(QStringLiteral("Dogum_Tarihi")));
}

TEST_F(BosVeritabaniTesti, DbCheckNamesEveryBrokenBalance) {
    const QString klasor = iniKlasoru();
    ASSERT_EQ(ctl(klasor, {"db", "install"}).kod, 0);
    ASSERT_EQ(ctl(klasor, {"demo", "seed"}).kod, 0);
    CtlCiktisi s = ctl(klasor, {"db", "check"});
    EXPECT_EQ(s.kod, 0) << s.out.toStdString() << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("tutarlı"))) << s.out.toStdString();

    const int taksit = deger("SELECT MIN(id) FROM odeme_plani WHERE Kalan > 0").toInt();
    // A thousandth off is enough to count as broken. Choosing an instalment with Kalan above 0
    // makes this a change to one that is still open.
    sql("UPDATE odeme_plani SET Kalan = Kalan - 0.001 WHERE id = ?", {taksit});
    // Seeded balances equal the sum of the credit sales, so one extra unit on one card breaks that
    // equality without touching any sale.
    sql("UPDATE personel_kartlari SET kontor = kontor + 1 WHERE id = ?", {deger("SELECT MIN(id) FROM personel_kartlari")});
    s = ctl(klasor, {"db", "check"});
    EXPECT_EQ(s.kod, 1);
    // The space after the number keeps instalment 1 from being matched by a line about instalment
    // 12.
    EXPECT_TRUE(s.out.contains(QStringLiteral("Taksit %1 ").arg(taksit))) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("kontör bakiyesi"))) << s.out.toStdString();
    // Two broken balances give exactly two lines, so neither a third finding nor a summary line
    // may appear on standard output.
    EXPECT_EQ(s.out.count(u'\n'), 2) << s.out.toStdString();
}

TEST_F(BosVeritabaniTesti, ClearExitCodesForConnectionProblems) {
    QTemporaryDir dir;
    // Each call overwrites the same file and closes it before returning the folder, so the text is
    // on disk when the program started with that folder reads it.
    auto ini = [&](const QString &login) {
        QFile f(QDir(dir.path()).filePath("Velkora.ini"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(("[login]\n" + login).toUtf8());
        f.close();
        return dir.path();
    };
    // nothing listens on port 1
    CtlCiktisi s = ctl(ini(QStringLiteral("server=127.0.0.1\nport=1\n")), {"db", "status"});
    EXPECT_EQ(s.kod, 3);
    EXPECT_TRUE(s.err.contains(QStringLiteral("ulaşılamadı"))) << s.err.toStdString();

    // Here the server answers but refuses the login: the exit code is the same 3, the message
    // differs, and the password that was tried must not show up in it.
    s = ctl(ini(QStringLiteral("server=%1\nport=%2\nuser=%3\npassword=surely-wrong\n")
                    .arg(ayar_.server)
                    .arg(ayar_.port)
                    .arg(ayar_.user)),
            {"db", "status"});
    EXPECT_EQ(s.kod, 3);
    EXPECT_TRUE(s.err.contains(QStringLiteral("reddetti"))) << s.err.toStdString();
    EXPECT_FALSE(s.err.contains("surely-wrong"));

    // The login is right and the database name is wrong, so the message has to lead the operator
    // to the install command.
    s = ctl(ini(QStringLiteral("server=%1\nport=%2\nuser=%3\npassword=%4\ndatabase=no_such_db_here\n")
                    .arg(ayar_.server)
                    .arg(ayar_.port)
                    .arg(ayar_.user, ayar_.password)),
            {"db", "status"});
    EXPECT_EQ(s.kod, 3);
    EXPECT_TRUE(s.err.contains("db install")) << s.err.toStdString();

    // The folder still holds the settings naming the missing database, yet the result is 64 and
    // not 3: an unknown command is reported as such, whatever the state of the connection.
    s = ctl(dir.path(), {"no", "such", "command"});
    EXPECT_EQ(s.kod, 64);
    EXPECT_TRUE(s.err.contains(QStringLiteral("bilinmeyen komut")));
}
