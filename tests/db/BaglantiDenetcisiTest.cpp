// The connection supervisor on the real test server: a connection killed by
// the server is noticed through a statement's error or the health query,
// reopened with back-off, and listeners hear both; a permanent preparation
// failure stops the retries; a server that is not there keeps it retrying
// without holding the owning thread.

#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "tests/support/Bekleme.h"
#include "tests/support/TestVeritabani.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>

namespace velkora::test {
namespace {

// Drives the supervisor against sessions that are killed, refused, unreachable or too slow. A
// typical test sets short waits, attaches signal spies, calls ac(), breaks the link from outside
// and then waits with bekle until a condition holds or a limit in milliseconds passes.
// Reconnecting happens after the breaking call has returned, so results are waited for, not read
// at once. The server's connection number tells a reopened session from the old one.
const auto bekle = &dongudeBekle;

class BaglantiDenetcisiTest : public VeritabaniTesti {
protected:
    // Asks the server for the number of the session behind db; −1 means the query failed.
    int baglantiNo(const QSqlDatabase &db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next() ? q.value(0).toInt() : -1;
    }
    // Runs on the fixture's own connection, so the supervisor gets no hint that its session has
    // ended.
    void oldur(int no) { sql(QStringLiteral("KILL CONNECTION %1").arg(no)); }
};

TEST_F(BaglantiDenetcisiTest, StatementErrorOnKilledConnectionReconnects) {
    BaglantiDenetcisi d(ayar_, QStringLiteral("deneme"));
    // First wait and upper limit in milliseconds, kept small so that several attempts fit into the
    // 5-second limit below.
    d.setBekleme(50, 400);
    // The spies are attached before ac(), since the first kuruldu is emitted during that call.
    QSignalSpy koptu(&d, &BaglantiDenetcisi::koptu);
    QSignalSpy kuruldu(&d, &BaglantiDenetcisi::kuruldu);
    ASSERT_TRUE(d.ac());
    EXPECT_EQ(kuruldu.count(), 1);
    const int ilk = baglantiNo(d.db());
    oldur(ilk);

    try {
        calistir(d.db(), QStringLiteral("SELECT COUNT(*) FROM cihazlar"));
        FAIL() << "the killed connection answered";
    } catch (const VeritabaniHatasi &e) {
        EXPECT_TRUE(e.baglantiKoptu()) << e.what();
        EXPECT_TRUE(d.hataBildir(e));
    }
    // The state changes inside hataBildir itself, before any reconnect attempt.
    EXPECT_FALSE(d.bagli());
    EXPECT_EQ(koptu.count(), 1);
    ASSERT_TRUE(bekle([&] { return d.bagli(); }, 5000));
    EXPECT_EQ(kuruldu.count(), 2);
    EXPECT_NE(baglantiNo(d.db()), ilk);
    EXPECT_NO_THROW(calistir(d.db(), QStringLiteral("SELECT COUNT(*) FROM cihazlar")));
}

TEST_F(BaglantiDenetcisiTest, HealthQueryNoticesASilentDrop) {
    BaglantiDenetcisi d(ayar_, QStringLiteral("deneme"));
    d.setBekleme(50, 400);
    // No statement is run on the killed link here, so only this 100 ms poll can discover the drop.
    d.setYoklamaAraligi(100);
    QSignalSpy koptu(&d, &BaglantiDenetcisi::koptu);
    ASSERT_TRUE(d.ac());
    const int ilk = baglantiNo(d.db());
    oldur(ilk);
    // The drop is awaited first, because bagli() may still be true from the old session and would
    // end the second wait too early.
    ASSERT_TRUE(bekle([&] { return koptu.count() == 1; }, 3000));
    ASSERT_TRUE(bekle([&] { return d.bagli(); }, 5000));
    EXPECT_NE(baglantiNo(d.db()), ilk);
}

TEST_F(BaglantiDenetcisiTest, AStatementErrorThatIsNotALostLinkChangesNothing) {
    BaglantiDenetcisi d(ayar_, QStringLiteral("deneme"));
    ASSERT_TRUE(d.ac());
    try {
        // The server itself answers with this error, so the link is intact and must not be
        // reopened.
        calistir(d.db(), QStringLiteral("SELECT * FROM yok_boyle_tablo"));
        FAIL();
    } catch (const VeritabaniHatasi &e) {
        EXPECT_FALSE(e.baglantiKoptu());
        EXPECT_FALSE(d.hataBildir(e));
    }
    EXPECT_TRUE(d.bagli());
}

TEST_F(BaglantiDenetcisiTest, PreparationRunsOnEveryConnectionAndAPermanentFailureStopsRetries) {
    BaglantiDenetcisi d(ayar_, QStringLiteral("deneme"));
    d.setBekleme(50, 100);
    int hazirlik = 0;
    bool reddet = false;
    // Set before ac() so that it also covers the first connection. Returning nullopt accepts the
    // connection; the true in the error marks the refusal as permanent, which ends the retries.
    d.setHazirlayici([&](const QSqlDatabase &) -> std::optional<BaglantiDenetcisi::HazirlikHatasi> {
        ++hazirlik;
        if (reddet) return BaglantiDenetcisi::HazirlikHatasi{QStringLiteral("kilit başkasında"), true};
        return std::nullopt;
    });
    QSignalSpy vazgecti(&d, &BaglantiDenetcisi::vazgecildi);
    ASSERT_TRUE(d.ac());
    EXPECT_EQ(hazirlik, 1);
    reddet = true;
    oldur(baglantiNo(d.db()));
    EXPECT_FALSE(d.yokla());
    ASSERT_TRUE(bekle([&] { return vazgecti.count() == 1; }, 5000));
    const int sonra = hazirlik;
    QElapsedTimer t;
    t.start();
    // The condition never holds, so this waits the full 500 ms, five times the longest retry wait.
    // A retry that was still scheduled would raise the counter.
    bekle([] { return false; }, 500);
    EXPECT_EQ(hazirlik, sonra) << "retries went on after a permanent failure";
    EXPECT_FALSE(d.bagli());
}

TEST(BaglantiDenetcisiSunucusuz, NoServerKeepsRetryingWithGrowingWaitsOffTheOwningThread) {
    // A port that accepts nothing: reserve it, then close it.
    QTcpServer s;
    ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
    BaglantiAyarlari ayar = testSunucusu();
    ayar.server = QStringLiteral("127.0.0.1");
    // The port has to be read before close(), as a server that is not listening reports 0. The
    // numeric address above also matters: on Unix, MySQL clients may take localhost as a socket
    // and ignore the port.
    ayar.port = s.serverPort();
    s.close();

    BaglantiDenetcisi d(ayar, QStringLiteral("deneme"));
    d.setBekleme(20, 80);
    QSignalSpy koptu(&d, &BaglantiDenetcisi::koptu);
    EXPECT_FALSE(d.ac());
    EXPECT_EQ(koptu.count(), 1);
    EXPECT_FALSE(d.sonHata().isEmpty());
    // The loop keeps turning while retries run (no call blocks it), and the
    // wait grows to its limit.
    QElapsedTimer t;
    t.start();
    qint64 enUzunTur = 0;
    while (t.elapsed() < 700) {
        QElapsedTimer tur;
        tur.start();
        // The 10 ms limit does not interrupt a running handler, so a connection attempt that
        // blocked this thread would show up as one long turn.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        enUzunTur = std::max(enUzunTur, tur.elapsed());
    }
    EXPECT_EQ(d.beklemeMs(), 80);
    EXPECT_LT(enUzunTur, 500);
    EXPECT_EQ(koptu.count(), 1) << "an outage is reported once";
}

} // namespace
} // namespace velkora::test

namespace velkora::test {
namespace {

TEST_F(BaglantiDenetcisiTest, AStatementOverTheReadTimeOutCountsAsALostConnection) {
    // A copy, so the one-second limit applies to the supervisor's connection and not to the
    // fixture's settings.
    BaglantiAyarlari ayar = ayar_;
    ayar.okumaSuresiSn = 1;
    BaglantiDenetcisi d(ayar, QStringLiteral("deneme"));
    d.setBekleme(50, 400);
    ASSERT_TRUE(d.ac());
    QElapsedTimer t;
    t.start();
    try {
        calistir(d.db(), QStringLiteral("SELECT SLEEP(20)"));
        FAIL() << "no time-out";
    } catch (const VeritabaniHatasi &e) {
        // Well below the 20 seconds of SLEEP, so an early end can only come from the time-out and
        // not from the query finishing.
        EXPECT_LT(t.elapsed(), 10000) << "the read time-out did not end the wait";
        EXPECT_TRUE(d.hataBildir(e)) << e.what();
    }
    ASSERT_TRUE(bekle([&] { return d.bagli(); }, 5000));
}

} // namespace
} // namespace velkora::test
