// velkora-ctl station and egs address against egs-sim / mw-sim over
// pseudo-terminals, on the real database.
#include "tests/support/Bekle.h"
#include "tests/devices/SeriSimSureci.h"
#include "tests/support/TestVeritabani.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>

using namespace velkora;
using namespace velkora::test;

namespace {

// Runs the station as a child process whose serial port is a simulator's pseudo-terminal. Tests
// watch it from outside, through the simulator's record of frames and through the database.
class SeriIstasyonTesti : public VeritabaniTesti {
protected:
    // The given settings are appended inside the [ayarlar] section, so they must be plain key
    // lines without a section header. comport=1 goes together with VELKORA_COM1, which carries the
    // simulator's path.
    void istasyonBaslat(const QString &ayarlar, const QString &portYolu) {
        klasor_ = iniKlasoru("[ayarlar]\ncomport=1\n" + ayarlar);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("VELKORA_COM1", portYolu);
        // With both display variables gone, the station has to start without any screen, even when
        // the test run itself has one.
        e.remove("QT_QPA_PLATFORM");
        e.remove("DISPLAY");
        istasyon_.setProcessEnvironment(e);
        istasyon_.start(QStringLiteral(VELKORA_CTL), {"--config", klasor_, "station"});
        ASSERT_TRUE(istasyon_.waitForStarted(10000));
    }
    // SIGTERM ends the station within 10 s with exit 0; its log on standard
    // error is in the line format every program uses.
    void istasyonuDurdur() {
        ::kill(pid_t(istasyon_.processId()), SIGTERM);
        ASSERT_TRUE(istasyon_.waitForFinished(10000)) << "station did not end";
        // Reading drains the process's buffer, so the log is kept in a member for tests that
        // examine it after the stop.
        gunluk_ = QString::fromUtf8(istasyon_.readAllStandardError());
        const QString &gunluk = gunluk_;
        EXPECT_EQ(istasyon_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(istasyon_.exitCode(), 0) << gunluk.toStdString();
        // Date, time to the millisecond, a level word, then a dotted category and a colon. Every
        // nonempty line must match, so stray output from a library or a bare print fails the test.
        static const QRegularExpression bicim(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \S+ [\w.]+: )"));
        const QStringList satirlar = gunluk.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_FALSE(
            satirlar.filter(QRegularExpression(QStringLiteral(" bilgi velkora\\.tools: Durdurma isteği"))).isEmpty())
            << gunluk.toStdString();
        for (const QString &s : satirlar) EXPECT_TRUE(bicim.match(s).hasMatch()) << s.toStdString();
    }
    // Catches a test that ended before stopping its station. The process is killed before the base
    // drops the database it is using.
    void TearDown() override {
        if (istasyon_.state() != QProcess::NotRunning) {
            istasyon_.kill();
            istasyon_.waitForFinished(3000);
        }
        VeritabaniTesti::TearDown();
    }
    QString klasor_;
    QProcess istasyon_;
    QString gunluk_; // the station's log, once it has ended
};

// Picks one field out of each frame the simulator recorded, keeping their order. The EGS tests ask
// for "hex", the MW test for "text"; a frame without the field gives an empty string.
QStringList cerceveler(const QJsonObject &d, const char *alan) {
    QStringList l;
    for (const auto &v : d.value("frames").toArray()) l << v.toObject().value(alan).toString();
    return l;
}

TEST_F(SeriIstasyonTesti, EgsStationStartsTheBusThenAnswersReadsOfKnownAddressesOnly) {
    sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Salon', 0, 1)");
    // Device number and bus address differ on purpose: device 2 sits at address 42, which is the
    // simulator's second reader, so mixing up the two would send the answer astray.
    sql("INSERT INTO cihazlar (cihazno, cihazadres, giris_cikis, kapi_grubu) VALUES (1, 17, 1, 1), (2, 42, 1, 1)");
    sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '0000000504', 'Ali', 'Veli', 5)");
    SeriSimSureci sim(QStringLiteral(EGS_SIM), {"--readers", "2", "--addresses", "17,42"});
    istasyonBaslat("cihazmodel=1\n", sim.yol());

    // The bus start comes within 15 s and nothing goes to the bus before it.
    ASSERT_TRUE(bekle([&] { return !cerceveler(sim.durum(), "hex").isEmpty(); }, 15000));
    const QJsonObject d = sim.durum();
    // The list must hold this one frame and nothing more, which also proves that no other frame
    // went out ahead of it.
    EXPECT_EQ(cerceveler(d, "hex"), QStringList{"01 00 02 01 01 FF FF 09"});
    EXPECT_LT(d.value("frames").toArray().at(0).toObject().value("t").toInt(), 15000);

    // A read split 5 + 3 bytes is read whole and answered at its reader's address.
    EXPECT_EQ(sim.komut("read 2 504 split"), "ok");
    ASSERT_TRUE(bekle([&] { return !sim.durum("2").value("verdicts").toArray().isEmpty(); }, 10000));
    // Either of two verdicts will do; the test is about where the answer goes, so reader 1 must
    // have received none.
    const int karar = sim.durum("2").value("verdicts").toArray().at(0).toObject().value("verdict").toInt();
    EXPECT_TRUE(karar == 1 || karar == 2) << karar;
    EXPECT_TRUE(sim.durum("1").value("verdicts").toArray().isEmpty());
    // The row may be written after the verdict has gone out, so it is polled for as well. Exactly
    // one row is required: a read handled twice would fail.
    EXPECT_TRUE(bekle([&] { return deger("SELECT COUNT(*) FROM personel_giriscikis WHERE cihaz = 2").toInt() == 1; }, 5000));

    // A read from an address no row holds: evaluated as device 0, no verdict to any row's address.
    const int onceki = int(cerceveler(sim.durum(), "hex").size());
    EXPECT_EQ(sim.komut("read-from 9 504"), "ok");
    // Silence cannot be waited for as a condition, so the station gets a fixed 1.5 s in which a
    // wrong answer could appear before the frames are counted again.
    QThread::msleep(1500);
    EXPECT_EQ(int(cerceveler(sim.durum(), "hex").size()), onceki);
    EXPECT_EQ(sim.durum("1").value("verdicts").toArray().size(), 0);
    EXPECT_EQ(sim.durum("2").value("verdicts").toArray().size(), 1);
    istasyonuDurdur();
}

TEST_F(SeriIstasyonTesti, EgsAddressNumbersTheReadersAndRewritesTheRows) {
    sql("INSERT INTO cihazlar (cihazno, cihazadres, cihazadi) VALUES (1, 99, 'Eski')");
    SeriSimSureci sim(QStringLiteral(EGS_SIM), {"--readers", "3", "--addresses", "2,1,5"});
    const QString k = iniKlasoru("[ayarlar]\ncihazmodel=1\ncomport=1\n");
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("VELKORA_COM1", sim.yol());
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(VELKORA_CTL), {"--config", k, "egs", "address"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Each line pairs a reader's new number with the address it had before: the readers found at
    // 2, 1 and 5 become 1, 2 and 3.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "1 2\n2 1\n3 5\n");
    // One row went in and three come out. The old address 99 and the name Eski must be gone, with
    // number and address now equal in each row.
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(CONCAT(cihazno, ':', cihazadres, ':', cihazadi) ORDER BY cihazno) FROM cihazlar")
                  .toString(),
              "1:1:Cihaz1,2:2:Cihaz2,3:3:Cihaz3");
    const QJsonArray adresler = sim.durum().value("addresses").toArray();
    EXPECT_EQ(adresler, (QJsonArray{1, 2, 3}));
    EXPECT_EQ(cerceveler(sim.durum(), "hex").last(), "01 00 03 01 01 FF FF 09");
}

TEST_F(SeriIstasyonTesti, EgsAddressWithNoReaderLeavesTheRowsAsTheyWere) {
    sql("INSERT INTO cihazlar (cihazno, cihazadres, cihazadi) VALUES (1, 99, 'Eski')");
    SeriSimSureci sim(QStringLiteral(EGS_SIM), {"--readers", "0"});
    const QString k = iniKlasoru("[ayarlar]\ncihazmodel=1\ncomport=1\n");
    // Two ways to find no reader: a port that opens but stays silent, and a path that cannot be
    // opened. Both must fail, print nothing on standard output and leave the table alone.
    for (const QString &yol : {sim.yol(), QStringLiteral("/nonexistent/tty")}) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("VELKORA_COM1", yol);
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(VELKORA_CTL), {"--config", k, "egs", "address"});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_NE(p.exitCode(), 0) << yol.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        // The count of 1 makes the two MAX values those of the single row, so the one string
        // proves both that no row was added and that the old one is unchanged.
        EXPECT_EQ(deger("SELECT CONCAT(COUNT(*), ':', MAX(cihazadres), ':', MAX(cihazadi)) FROM cihazlar").toString(),
                  "1:99:Eski");
    }
}

TEST_F(SeriIstasyonTesti, EgsAddressEndedBySigtermDuringDiscoveryLeavesTheRowsAsTheyWere) {
    sql("INSERT INTO cihazlar (cihazno, cihazadres, cihazadi) VALUES (1, 99, 'Eski')");
    SeriSimSureci sim(QStringLiteral(EGS_SIM), {"--readers", "2", "--addresses", "17,42", "--no-end-frame"});
    const QString k = iniKlasoru("[ayarlar]\ncihazmodel=1\ncomport=1\n");
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("VELKORA_COM1", sim.yol());
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(VELKORA_CTL), {"--config", k, "egs", "address"});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The readers have announced themselves; without an end frame discovery would go on for minutes.
    ASSERT_TRUE(bekle([&] { return cerceveler(sim.durum(), "hex").contains("01 07 FF 01 FF FF FF 09"); }, 15000));
    // Gives the command time to be well inside its wait for the end frame when the signal arrives.
    QThread::msleep(500);
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    // A process that dies from SIGTERM's default action is reported as a crash. A normal exit with
    // a nonzero code shows that the program handled the signal and ended by itself.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("durduruldu"));
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(CONCAT(cihazno, ':', cihazadres, ':', cihazadi)) FROM cihazlar").toString(),
              "1:99:Eski");
    EXPECT_EQ(sim.durum().value("addresses").toArray(), (QJsonArray{17, 42})); // nobody re-addressed
}

TEST_F(SeriIstasyonTesti, MwStationPollsInOrderAnswersReadsAndShortensASilentReadersWait) {
    sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Salon', 0, 1)");
    // Devices 7 and 12 are active and 13 is not, though the simulator has a reader for all three.
    // That makes a poll of 13 visible if one is sent.
    sql("INSERT INTO cihazlar (cihazno, aktif, giris_cikis, kapi_grubu) VALUES (7, 1, 1, 1), (12, 1, 1, 1), "
        "(13, 0, 1, 1)");
    SeriSimSureci sim(QStringLiteral(MW_SIM), {"--readers", "3", "--numbers", "7,12,13"});
    // mwbekle1 is the long wait for an answer and mwbekle2 the short one given to a reader that
    // keeps silent, both in milliseconds.
    istasyonBaslat("cihazmodel=2\nmwbekle1=300\nmwbekle2=60\n", sim.yol());

    ASSERT_TRUE(bekle([&] { return cerceveler(sim.durum(), "text").size() >= 6; }, 15000));
    // The first six polls must alternate strictly between 7 and 12, which covers three full
    // rounds.
    const QStringList ilk = cerceveler(sim.durum(), "text").mid(0, 6);
    EXPECT_EQ(ilk, (QStringList{"%CA007**", "%CA012**", "%CA007**", "%CA012**", "%CA007**", "%CA012**"}));
    EXPECT_TRUE(sim.durum("3").value("polls").toArray().isEmpty()); // inactive: never polled

    // A card answer: evaluated, recorded, answered with the card data and Y or N.
    EXPECT_EQ(sim.komut("read 1 504"), "ok");
    ASSERT_TRUE(bekle([&] { return !sim.durum("1").value("verdicts").toArray().isEmpty(); }, 10000));
    const QJsonObject v = sim.durum("1").value("verdicts").toArray().at(0).toObject();
    // Card 504 is 1f8 in hexadecimal, padded to eight digits.
    EXPECT_EQ(v.value("card").toString(), "000001f8");
    // No card was added to the table in this test, so a record in either the passage table or the
    // feed is accepted as proof that the read was evaluated.
    EXPECT_TRUE(bekle(
        [&] {
            return deger("SELECT COUNT(*) FROM personel_giriscikis WHERE cihaz = 7").toInt() +
                       deger("SELECT COUNT(*) FROM hareketler").toInt() >
                   0;
        },
        5000));

    // A silent reader: three long waits, then the short one.
    EXPECT_EQ(sim.komut("silent 2"), "ok");
    // Polls made before the reader fell silent are skipped by starting from this index. Eight more
    // polls give at least seven gaps: three long ones and four or more short ones.
    const int once = int(sim.durum("2").value("polls").toArray().size());
    ASSERT_TRUE(bekle([&] { return sim.durum("2").value("polls").toArray().size() >= once + 8; }, 15000));
    const QJsonArray y = sim.durum("2").value("polls").toArray();
    std::vector<int> aralik;
    for (int i = once; i + 1 < y.size(); ++i) aralik.push_back(y[i + 1].toInt() - y[i].toInt());
    // The gap between two polls of 12 is its wait plus reader 7's immediate answer.
    for (int i = 0; i < 3; ++i) {
        // The bounds are wide to allow for timer and scheduling jitter: with a wait of 300, gaps
        // from 210 to 600 ms pass.
        EXPECT_GE(aralik[std::size_t(i)], 300 * 7 / 10) << i;
        EXPECT_LE(aralik[std::size_t(i)], 300 + 300) << i;
    }
    for (std::size_t i = 3; i < aralik.size(); ++i) {
        // For the short wait of 60 the accepted range is 42 to 360 ms.
        EXPECT_GE(aralik[i], 60 * 7 / 10) << i;
        EXPECT_LE(aralik[i], 60 + 300) << i;
    }
    istasyonuDurdur();
}

// A line that hangs up (the simulator ends, as an adapter is pulled): one log line, no
// spinning on the dead port, and once a line is behind the same path again the
// station opens it by itself and reads reach the engine.
class HatKopmasi : public SeriIstasyonTesti, public ::testing::WithParamInterface<int> {};

TEST_P(HatKopmasi, StationLogsTheLossOnceStopsSpinningAndReadsAgainWhenTheLineIsBack) {
    // The parameter doubles as the cihazmodel value: 1 runs the test against the EGS simulator, 2
    // against the MW one.
    const bool mw = GetParam() == 2;
    sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Salon', 0, 1)");
    // Number and address are both 7, so the same row serves whichever family of readers is being
    // tested.
    sql("INSERT INTO cihazlar (cihazno, cihazadres, aktif, giris_cikis, kapi_grubu) VALUES (7, 7, 1, 1, 1)");
    sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '0000000504', 'Ali', 'Veli', 5)");
    TekOkuyucuHatti hat(GetParam(), mw ? QStringLiteral(MW_SIM) : QStringLiteral(EGS_SIM));
    hat.simBaslat();
    istasyonBaslat(mw ? "cihazmodel=2\nmwbekle1=300\nmwbekle2=60\n" : "cihazmodel=1\n", hat.yol());
    ASSERT_TRUE(bekle([&] { return hat.konusuyor(); }, 15000));

    const qint64 pid = istasyon_.processId();
    // Taken while the line is healthy; the difference after the outage counts the calls made
    // during the 4 s without a line.
    const qint64 once = girdiCiktiCagrilari(pid);
    hat.kapat();
    QThread::msleep(4000);
    // A spinning station makes tens of thousands of calls here; polling and retrying a few.
    EXPECT_LT(girdiCiktiCagrilari(pid) - once, 200);

    // A new simulator takes over the same path while the station keeps running and is told
    // nothing, so it has to find the line by its own retries.
    hat.simBaslat();
    ASSERT_TRUE(bekle([&] { return hat.konusuyor(); }, 20000)) << "the line was not opened again";
    EXPECT_EQ(hat.sim().komut("read 1 504"), "ok");
    ASSERT_TRUE(bekle([&] { return !hat.sim().durum("1").value("verdicts").toArray().isEmpty(); }, 10000));
    // One row for the read after the outage: it reached the engine once and was not repeated when
    // the line was reopened.
    EXPECT_TRUE(bekle([&] { return deger("SELECT COUNT(*) FROM personel_giriscikis WHERE cihaz = 7").toInt() == 1; }, 5000));
    istasyonuDurdur();
    const QString aile = mw ? QStringLiteral("MW") : QStringLiteral("EGS");
    // The log is filled when the station stops, so the counting comes last. Failed attempts in
    // between must not repeat the loss message, and the reopening is logged once too.
    EXPECT_EQ(gunluk_.count(aile + QStringLiteral(" hattı koptu")), 1) << gunluk_.toStdString();
    EXPECT_EQ(gunluk_.count(aile + QStringLiteral(" hattı yeniden açıldı")), 1) << gunluk_.toStdString();
}

// Names the two runs Egs and Mw in the test's full name, in place of the default index.
INSTANTIATE_TEST_SUITE_P(EgsVeMw, HatKopmasi, ::testing::Values(1, 2),
                         [](const auto &i) { return i.param == 1 ? std::string("Egs") : std::string("Mw"); });

TEST_F(SeriIstasyonTesti, StationSurvivesAPortThatCannotBeOpened) {
    istasyonBaslat("cihazmodel=2\n", "/nonexistent/tty");
    // A false result here means the station was still running after 2 s. The stop that follows
    // then checks that it still reacts to SIGTERM and exits with 0 without ever having had a port.
    EXPECT_FALSE(istasyon_.waitForFinished(2000));
    istasyonuDurdur();
}

} // namespace
