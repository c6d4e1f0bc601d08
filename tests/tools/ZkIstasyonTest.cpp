// velkora-ctl station in ZK mode against zk-sim, both as processes, on the
// real database: start-up states, a read through the engine to the terminal,
// the feed trimmed, a terminal that falls silent and comes back, SIGTERM.
#include "tests/devices/ZkSimSureci.h"
#include "tests/support/Bekle.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>

using namespace velkora;
using namespace velkora::test;

namespace {

class ZkIstasyonTesti : public VeritabaniTesti {
protected:
    void istasyonBaslat(const QString &ayarlar) {
        const QString klasor = iniKlasoru("[ayarlar]\ncihazmodel=0\n" + ayarlar);
        gunluk_ = QDir(klasor).filePath("station.log");
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove("QT_QPA_PLATFORM"); // no display of any kind
        e.remove("DISPLAY");
        e.remove("WAYLAND_DISPLAY");
        istasyon_.setProcessEnvironment(e);
        istasyon_.setStandardErrorFile(gunluk_); // a file: a full pipe would stall the station
        istasyon_.start(QStringLiteral(VELKORA_CTL), {"--config", klasor, "station"});
        ASSERT_TRUE(istasyon_.waitForStarted(10000));
    }
    QString gunluk() const {
        QFile f(gunluk_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int sutun(const char *ad, int no) {
        return deger(QStringLiteral("SELECT %1 FROM cihazlar WHERE cihazno = ?").arg(ad), {no}).toInt();
    }
    int say(const QString &sql) { return deger(sql).toInt(); }
    void TearDown() override {
        if (istasyon_.state() != QProcess::NotRunning) {
            istasyon_.kill();
            istasyon_.waitForFinished(3000);
        }
        VeritabaniTesti::TearDown();
    }
    QString gunluk_;
    QProcess istasyon_;
};

TEST_F(ZkIstasyonTesti, ReadsAreRecordedAndShownInactiveRowsAreDownAndASilentTerminalIsRegisteredAgain) {
    ZkSimSureci sim({"--terminals", "1"});
    ASSERT_TRUE(sim.hazir());
    sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Ana Kapı', 0, 0)");
    sql("INSERT INTO personel_kartlari (kartno, adi, soyadi, giristarihi) VALUES ('00504', 'Ayşe', 'Demir', '2020-01-01')");
    sql("INSERT INTO hareketler (kartno) VALUES ('eski')");
    for (int no : {1, 2})
        sql("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu, aktif, baglantitipi, ipadres, ipport, "
            "makineno, durum, denemesayisi) VALUES (?, ?, 1, 1, ?, 1, '127.0.0.1', ?, 1, 0, 0)",
            {no, QStringLiteral("Kapı %1").arg(no), no == 1 ? 1 : 0, sim.port(1)});
    // A pass every half second; the retry limit 1 is passed on the second failure in a row.
    istasyonBaslat("beklemesuresi=2\ndenemesayisi=1\ntetiksuresi=7\nHareketSilLimit=2\nHareketSilSayi=1\n");

    ASSERT_TRUE(bekle([&] { return sutun("durum", 1) == 1; }, 15000)) << gunluk().toStdString();
    EXPECT_EQ(sutun("durum", 2), 2); // inactive: not connected
    EXPECT_EQ(sim.durum(1)["registrations"].toArray(), QJsonArray{65535});
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareketler WHERE kartno = 'eski'"), 0); // emptied at start

    // A member's read: a passage row, a feed row, the verdict on the terminal.
    ASSERT_TRUE(sim.komut("read 1 504 2").startsWith("ok 1"));
    ASSERT_TRUE(bekle([&] { return sim.durum(1)["clock"].toBool(); }, 10000)) << gunluk().toStdString();
    const QJsonObject d = sim.durum(1);
    EXPECT_EQ(d["display"].toArray()[0].toString(), QStringLiteral("  İzin verildi  "));
    EXPECT_EQ(d["display"].toArray()[1].toString(), QStringLiteral("     00504"));
    EXPECT_EQ(d["doors"].toArray(), (QJsonArray{QJsonObject{{"duration", 7}}}));
    EXPECT_EQ(say("SELECT COUNT(*) FROM personel_giriscikis WHERE cihaz = 1 AND giris_izin = 1"), 1);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareketler WHERE kartno = '00504' AND gecisdurum = 1"), 1);

    // Two more reads: the feed is cut back past its limit as on the desk.
    ASSERT_TRUE(sim.komut("read 1 505 2").startsWith("ok 1"));
    ASSERT_TRUE(bekle([&] { return say("SELECT COUNT(*) FROM hareketler WHERE kartno = '00505'") == 1; }, 10000));
    ASSERT_TRUE(sim.komut("read 1 506 2").startsWith("ok 1"));
    ASSERT_TRUE(bekle([&] { return say("SELECT COUNT(*) FROM hareketler WHERE kartno = '00506'") == 1; }, 10000));
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareketler"), 2);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareketler WHERE kartno = '00504'"), 0); // the oldest went

    // The terminal falls silent: the probe and one connection attempt mark it down
    // in about 10 s at most; past the retry limit nobody is asked and it stays active.
    ASSERT_EQ(sim.komut("drop 1"), "ok");
    QElapsedTimer dusus;
    dusus.start();
    ASSERT_TRUE(bekle([&] { return sutun("durum", 1) == 2; }, 20000));
    EXPECT_LE(dusus.elapsed(), 12000);
    ASSERT_TRUE(bekle([&] { return gunluk().contains("defadır bağlantı kurulamıyor"); }, 20000)) << gunluk().toStdString();
    EXPECT_EQ(sutun("aktif", 1), 1);
    EXPECT_LE(sutun("denemesayisi", 1), 1);

    // It comes back: connected again, its events registered again, reads resume.
    ASSERT_EQ(sim.komut("restore 1"), "ok");
    ASSERT_TRUE(bekle([&] { return sutun("durum", 1) == 1; }, 20000)) << gunluk().toStdString();
    EXPECT_EQ(sutun("aktif", 1), 1);
    const QJsonArray kayitlar = sim.durum(1)["registrations"].toArray();
    EXPECT_GE(kayitlar.size(), 2);
    for (const auto &m : kayitlar) EXPECT_EQ(m.toInt(), 65535);
    ASSERT_EQ(sim.komut("reset 1"), "ok");
    ASSERT_TRUE(sim.komut("read 1 507 2").startsWith("ok 1"));
    ASSERT_TRUE(bekle([&] { return say("SELECT COUNT(*) FROM hareketler WHERE kartno = '00507'") == 1; }, 10000));
    ASSERT_TRUE(bekle([&] { return sim.durum(1)["clock"].toBool(); }, 10000));
    EXPECT_EQ(sim.durum(1)["display"].toArray()[1].toString(), QStringLiteral("     00507"));
    EXPECT_TRUE(gunluk().contains("kart 00504 cihaz 1 karar 1")) << gunluk().toStdString();

    // SIGTERM: ended within 10 s, exit 0.
    ::kill(pid_t(istasyon_.processId()), SIGTERM);
    ASSERT_TRUE(istasyon_.waitForFinished(10000)) << "station did not end";
    EXPECT_EQ(istasyon_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(istasyon_.exitCode(), 0) << gunluk().toStdString();
}

// No database at start: the station waits for it instead of ending, and SIGINT ends it.
TEST_F(ZkIstasyonTesti, NoDatabaseAtStartIsWaitedForAndSigintEndsTheStation) {
    sql("INSERT INTO cihazlar (cihazno, aktif, baglantitipi, ipadres, ipport, durum) VALUES (1, 0, 1, '127.0.0.1', 1, 0)");
    const QString klasor = iniKlasoru("[ayarlar]\ncihazmodel=0\n");
    // The same folder with the server's port replaced by one nothing listens on.
    QFile f(QDir(klasor).filePath("Velkora.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString ini = QString::fromUtf8(f.readAll());
    f.close();
    ini.replace(QRegularExpression("(?m)^port=\\d+$"), "port=1");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ini.toUtf8());
    f.close();
    istasyon_.setStandardErrorFile(QDir(klasor).filePath("station.log"));
    istasyon_.start(QStringLiteral(VELKORA_CTL), {"--config", klasor, "station"});
    ASSERT_TRUE(istasyon_.waitForStarted(10000));
    EXPECT_FALSE(istasyon_.waitForFinished(3000));
    EXPECT_EQ(sutun("durum", 1), 0); // nothing written without its database
    ::kill(pid_t(istasyon_.processId()), SIGINT);
    ASSERT_TRUE(istasyon_.waitForFinished(10000));
    EXPECT_EQ(istasyon_.exitCode(), 0);
}

// The help names both device commands; an unknown family is refused by name.
TEST_F(ZkIstasyonTesti, HelpListsTheDeviceCommandsAndAnUnknownFamilyIsRefused) {
    QProcess p;
    p.start(QStringLiteral(VELKORA_CTL), {"--help"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString yardim = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(yardim.contains("\n  station ") && yardim.contains("cihazmodel 0 ZK, 1 EGS, 2 MW")) << yardim.toStdString();
    EXPECT_TRUE(yardim.contains("\n  egs address ")) << yardim.toStdString();

    const QString klasor = iniKlasoru("[ayarlar]\ncihazmodel=7\n");
    QProcess s;
    s.start(QStringLiteral(VELKORA_CTL), {"--config", klasor, "station"});
    ASSERT_TRUE(s.waitForFinished(10000));
    EXPECT_EQ(s.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(s.readAllStandardError()).contains("cihazmodel 7"));
}

} // namespace
