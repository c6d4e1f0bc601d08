// Fail-over between the nodes of a real Galera cluster on loopback. With the
// nodes listed in [login] server, a program uses the first that answers and,
// when its node is lost, moves on:
// - the first listed node dead (a closed port): the next is used, by the
//   supervisor and by velkora-ctl (the test cluster);
// - a node cut off from the primary component (it isolates itself) still
//   answers but counts as lost, at connect and in the health query;
// - a node killed (SIGKILL) during a stream of card reads through the panel
//   and zk-sim: the panel moves to another node and every read is recorded
//   exactly once.
// The last two break nodes, so they run on a cluster of their own that the
// test starts and stops (scripts/db-cluster); they skip, as the other cluster
// tests do, without VELKORA_TEST_CLUSTER_PORTS.

#include "data/Kurulum.h"
#include "db/BaglantiDenetcisi.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"
#include "tests/cluster/KumeTesti.h"
#include "tests/panel/UcUcaYardimcilari.h"
#include "tests/support/Bekleme.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

namespace velkora::test {
namespace {

QString dugumAdi(int port) { return QStringLiteral("127.0.0.1:%1").arg(port); }

// ---------------------------------------------------------------- the test cluster

class IlkDugumOlu : public KumeTesti {};

TEST_F(IlkDugumOlu, TheNextListedNodeIsUsedByTheSupervisorAndByVelkoraCtl) {
    const BaglantiAyarlari iki = dugum(2);
    const QString olu = dugumAdi(kapaliPort());
    BaglantiAyarlari liste = iki;
    liste.server = olu + u',' + dugumAdi(iki.port) + u',' + dugumAdi(dugum(3).port);

    BaglantiDenetcisi d(liste, QStringLiteral("deneme"));
    QSignalSpy dugumler(&d, &BaglantiDenetcisi::dugumDegisti);
    ASSERT_TRUE(d.ac()) << d.sonHata().toStdString();
    EXPECT_EQ(d.dugum(), dugumAdi(iki.port));
    ASSERT_EQ(dugumler.count(), 1);
    QSqlQuery q(d.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_node_name'")) && q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("node2"));
    EXPECT_TRUE(d.yokla());

    // velkora-ctl reads the list from Velkora.ini and names the node it uses.
    const QString klasor = iniKlasoru(1);
    iniYaz(klasor, liste);
    QProcess ctl;
    ctl.start(QStringLiteral(VELKORA_CTL),
              {QStringLiteral("--config"), klasor, QStringLiteral("db"), QStringLiteral("status")});
    ASSERT_TRUE(ctl.waitForFinished(60000));
    const QString cikti = QString::fromUtf8(ctl.readAllStandardOutput());
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString() << cikti.toStdString();
    EXPECT_TRUE(cikti.contains(QStringLiteral("Sunucu: ") + dugumAdi(iki.port))) << cikti.toStdString();
    EXPECT_TRUE(cikti.contains(QStringLiteral("Sunucu listesi: ") + olu)) << cikti.toStdString();
}

// ---------------------------------------------------------------- a cluster of its own

// Three nodes started for one test and stopped after it.
class KendiKumesi {
public:
    ~KendiKumesi() { durdur(); }

    // Empty when the cluster is up; else why not.
    QString baslat() {
        if (!klasor_.isValid()) return QStringLiteral("no temporary folder");
        QProcess port;
        port.start(betik(QStringLiteral("free-port")), {QStringLiteral("12")});
        if (!port.waitForFinished(30000) || port.exitCode() != 0) return QStringLiteral("no free ports");
        taban_ = port.readAllStandardOutput().trimmed().toInt();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(betik(QStringLiteral("db-cluster")),
                {QStringLiteral("start"), klasor_.path(), QString::number(taban_),
                 QStringLiteral("--innodb-flush-log-at-trx-commit=2"), QStringLiteral("--innodb-buffer-pool-size=64M")});
        basladi_ = true;
        if (!p.waitForFinished(300000) || p.exitCode() != 0) return QString::fromUtf8(p.readAll());
        return {};
    }
    void durdur() {
        if (!basladi_) return;
        basladi_ = false;
        QProcess p;
        p.start(betik(QStringLiteral("db-cluster")), {QStringLiteral("stop"), klasor_.path()});
        p.waitForFinished(120000);
    }
    int port(int k) const { return taban_ + k - 1; }
    // Kills node k at once, as a crash or a pulled plug would.
    bool oldur(int k) {
        QFile f(QDir(klasor_.path()).filePath(QStringLiteral("node%1/mariadbd.pid").arg(k)));
        if (!f.open(QIODevice::ReadOnly)) return false;
        const pid_t pid = pid_t(f.readAll().trimmed().toLongLong());
        f.close();
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0) return false;
        // Its pid may soon belong to another process: the stop must not signal it.
        f.remove();
        return true;
    }

private:
    static QString betik(const QString &ad) { return QStringLiteral(VELKORA_KAYNAK "/scripts/") + ad; }
    QTemporaryDir klasor_{QDir::tempPath() + QStringLiteral("/velkora-gecis-XXXXXX")};
    int taban_ = 0;
    bool basladi_ = false;
};

class DugumKaybi : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("VELKORA_TEST_CLUSTER_PORTS").isEmpty())
            GTEST_SKIP() << "no Galera cluster tests: VELKORA_TEST_CLUSTER_PORTS is not set (scripts/test sets it)";
        const QString hata = kume_.baslat();
        ASSERT_TRUE(hata.isEmpty()) << "the test's own cluster did not start: " << hata.toStdString();
        veritabani_ = QStringLiteral("gecis_%1").arg(::getpid());
        BaglantiAyarlari kurulum = ayar(1);
        kurulum.database.clear();
        BaglantiSonucu b = baglan(kurulum, QStringLiteral("gecis-kurulum"), false);
        ASSERT_TRUE(b.tamam()) << b.mesaj.toStdString();
        const Sonuc<KurulumSonucu> s = veritabaniKur(b.db, veritabani_);
        baglantiyiKapat(b.db);
        ASSERT_TRUE(s) << s.hata().toStdString();
    }

    BaglantiAyarlari ayar(int k) const {
        BaglantiAyarlari a;
        a.server = QStringLiteral("127.0.0.1");
        a.port = kume_.port(k);
        a.user = qEnvironmentVariable("VELKORA_TEST_DB_USER", QStringLiteral("root"));
        a.password = qEnvironmentVariable("VELKORA_TEST_DB_PASSWORD");
        a.database = veritabani_;
        return a;
    }
    // The nodes in the order given, as [login] server lists them.
    BaglantiAyarlari liste(std::initializer_list<int> dugumler) const {
        BaglantiAyarlari a = ayar(1);
        QStringList adlar;
        for (int k : dugumler) adlar << dugumAdi(kume_.port(k));
        a.server = adlar.join(u',');
        return a;
    }
    // A connection of the test's own to node k; reads see all committed anywhere.
    QSqlDatabase baglanti(int k) {
        BaglantiSonucu b = baglan(ayar(k), QStringLiteral("gecis-%1").arg(k));
        EXPECT_TRUE(b.tamam()) << b.mesaj.toStdString();
        if (b.tamam()) QSqlQuery(b.db).exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
        return b.db;
    }
    // Runs statements on node k over a bare connection (ours refuse a node
    // that is not ready); the first column of each statement's first row.
    QStringList ham(int k, const QStringList &komutlar) {
        const QString ad = QStringLiteral("gecis-ham");
        QStringList sonuc;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), ad);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(kume_.port(k));
            db.setUserName(ayar(k).user);
            db.setPassword(ayar(k).password);
            if (db.open()) {
                QSqlQuery q(db);
                for (const QString &komut : komutlar) {
                    const bool tamam = q.exec(komut);
                    EXPECT_TRUE(tamam) << komut.toStdString() << ": " << q.lastError().text().toStdString();
                    sonuc << (tamam && q.next() ? q.value(q.record().count() - 1).toString() : QString());
                }
            }
        }
        QSqlDatabase::removeDatabase(ad);
        return sonuc;
    }
    // wsrep_ready and cluster size of node k: "ON 3".
    QString durum(int k) {
        return ham(k, {QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'"),
                       QStringLiteral("SHOW STATUS LIKE 'wsrep_cluster_size'")})
            .join(u' ');
    }
    void yalit(int k, bool acik) {
        ham(k, {QStringLiteral("SET GLOBAL wsrep_provider_options = 'gmcast.isolate=%1'").arg(acik ? 1 : 0)});
    }

    KendiKumesi kume_;
    QString veritabani_;
};

TEST_F(DugumKaybi, ANodeOutsideThePrimaryComponentCountsAsLostThenANodeKilledDuringReadsLosesNoRead) {
    // ---- A node cut off: it isolates itself from the others (and comes back).
    {
        BaglantiDenetcisi d(liste({3, 1, 2}), QStringLiteral("deneme"));
        d.setBekleme(50, 400);
        QSignalSpy dugumler(&d, &BaglantiDenetcisi::dugumDegisti);
        ASSERT_TRUE(d.ac());
        ASSERT_EQ(d.dugum(), dugumAdi(kume_.port(3)));
        yalit(3, true);
        ASSERT_TRUE(bekle([&] { return durum(3).startsWith(QStringLiteral("OFF")); }, 60000)) << durum(3).toStdString();
        // It still answers, but serves nothing: a table read is refused as a lost link.
        try {
            calistir(d.db(), QStringLiteral("SELECT COUNT(*) FROM cihazlar"));
            ADD_FAILURE() << "a node outside the primary component served a read";
        } catch (const VeritabaniHatasi &e) {
            EXPECT_TRUE(e.baglantiKoptu()) << e.what();
        }
        // The health query finds it; the supervisor moves to the next node.
        EXPECT_FALSE(d.yokla());
        ASSERT_TRUE(bekle([&] { return d.bagli(); }, 30000)) << d.sonHata().toStdString();
        EXPECT_EQ(d.dugum(), dugumAdi(kume_.port(1)));
        EXPECT_GE(dugumler.count(), 3); // node 3, none, node 1
        // A new connection passes it by.
        BaglantiSonucu b = baglan(liste({3, 2}), QStringLiteral("deneme"));
        ASSERT_TRUE(b.tamam()) << b.mesaj.toStdString();
        EXPECT_EQ(b.dugumSirasi, 1);
        baglantiyiKapat(b.db);
        // Alone in the list it is refused, saying why.
        BaglantiSonucu yalniz = baglan(ayar(3), QStringLiteral("deneme"));
        EXPECT_FALSE(yalniz.tamam());
        EXPECT_EQ(yalniz.hata, BaglantiHatasi::SunucuYok);
        EXPECT_TRUE(yalniz.mesaj.contains(QStringLiteral("birincil bileşen"))) << yalniz.mesaj.toStdString();
        yalit(3, false);
        ASSERT_TRUE(bekle([&] { return durum(3) == QStringLiteral("ON 3"); }, 120000)) << durum(3).toStdString();
    }

    // ---- A node killed during a stream of card reads through the panel.
    constexpr int kUyeSayisi = 200;
    constexpr int kAralikMs = 150;
    QSqlDatabase iki = baglanti(2);
    auto yap = [&](const QString &komut, const QVariantList &d = {}) {
        try {
            calistir(iki, komut, d);
        } catch (const VeritabaniHatasi &e) {
            ADD_FAILURE() << e.what();
        }
    };
    auto sayi = [&](const QString &komut, const QVariantList &d = {}) {
        try {
            QSqlQuery q = calistir(iki, komut, d);
            return q.next() ? q.value(0).toInt() : -1;
        } catch (const VeritabaniHatasi &e) {
            ADD_FAILURE() << e.what();
            return -1;
        }
    };
    ZkSimSureci sim({"--terminals", "2"});
    ASSERT_TRUE(sim.hazir());
    yap(QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Ana Kapı', 0, 0)"));
    QStringList uyeler;
    for (int i = 0; i < kUyeSayisi; ++i) uyeler << QStringLiteral("('%1', 'Üye', '%2', '2020-01-01')").arg(20000 + i).arg(i);
    yap(QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi, giristarihi) VALUES ") + uyeler.join(u','));
    for (int k = 1; k <= 2; ++k)
        yap(QStringLiteral("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu, aktif, baglantitipi, "
                           "ipadres, ipport) VALUES (?, ?, 1, 1, 1, 1, '127.0.0.1', ?)"),
            {k, QStringLiteral("Kapı %1").arg(k), sim.port(k)});

    QTemporaryDir klasor;
    // Until the others declare a lost node gone (evs.suspect_timeout, 3 s on the
    // test clusters) their commits wait; the statement time-out stays above
    // that, as a site's must, so reads wait out the change instead of timing out.
    iniYaz(klasor.path(), liste({1, 2, 3}), QStringLiteral("readtimeout=8\nwritetimeout=8\n"));
    PanelSureci panel;
    panel.baslat(klasor.path());
    const auto bagli = [&] { return sayi(QStringLiteral("SELECT COUNT(*) FROM cihazlar WHERE durum = 1")) == 2; };
    ASSERT_TRUE(bekle(bagli, 60000)) << panel.gunluk().toStdString();
    const QString birinci = QStringLiteral("Veritabanı düğümü (panel): ") + dugumAdi(kume_.port(1));
    EXPECT_TRUE(bekle([&] { return panel.gunluk().contains(birinci); }, 10000)) << panel.gunluk().toStdString();

    QStringList kartlar;
    auto akis = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && kartlar.size() < kUyeSayisi) {
            const QString kart = QString::number(20000 + kartlar.size());
            const int cihaz = int(kartlar.size()) % 2 + 1;
            kartlar << kart;
            EXPECT_TRUE(sim.komut(QStringLiteral("read %1 %2 2").arg(cihaz).arg(kart)).startsWith(QStringLiteral("ok")));
            bekle([] { return false; }, kAralikMs);
        }
    };
    akis(2500);
    const int olumAni = int(kartlar.size());
    ASSERT_TRUE(kume_.oldur(1));
    akis(6000);
    const QString ikinci = QStringLiteral("Veritabanı düğümü (panel): ") + dugumAdi(kume_.port(2));
    ASSERT_TRUE(bekle([&] { return panel.gunluk().contains(ikinci); }, 60000)) << panel.gunluk().toStdString();
    akis(2000);

    const int toplam = int(kartlar.size());
    ASSERT_TRUE(bekle([&] { return sayi(QStringLiteral("SELECT COUNT(*) FROM hareketler")) >= toplam; }, 60000))
        << panel.gunluk().toStdString();
    bekle([] { return false; }, 500);
    EXPECT_EQ(sayi(QStringLiteral("SELECT COUNT(*) FROM hareketler")), toplam) << panel.gunluk().toStdString();
    int gecenSonra = 0, ilkGecen = -1;
    for (int i = 0; i < toplam; ++i) {
        EXPECT_EQ(sayi(QStringLiteral("SELECT COUNT(*) FROM hareketler WHERE kartno = ?"), {kartlar[i]}), 1)
            << "card " << kartlar[i].toStdString();
        if (i >= olumAni &&
            sayi(QStringLiteral("SELECT COUNT(*) FROM hareketler WHERE kartno = ? AND gecisdurum = 1"), {kartlar[i]}) == 1) {
            ++gecenSonra;
            if (ilkGecen < 0) ilkGecen = i - olumAni;
        }
    }
    // The panel went on deciding on the other node (not only refusing).
    EXPECT_GT(gecenSonra, 0);
    // Reads refused while the panel moved are recorded afterwards, as refusals.
    std::printf("reads %d (node 1 killed after %d, one every %d ms), afterwards %d passed, the first %d reads after the "
                "kill refused\n",
                toplam, olumAni, kAralikMs, gecenSonra, ilkGecen);

    panel.sinyal(SIGTERM);
    EXPECT_TRUE(panel.bitti(30000));
    baglantiyiKapat(iki);
}

} // namespace
} // namespace velkora::test
