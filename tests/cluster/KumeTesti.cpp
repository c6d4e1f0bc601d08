/*
 * Gives each cluster test a fresh database, created through node 1, and one open connection to
 * each of the three nodes. The helpers run SQL over those connections or write settings built from
 * the same port list, so they depend on a completed SetUp. GoogleTest calls TearDown even after a
 * skipped or failed SetUp, so it copes with whatever part was reached.
 */
#include "tests/cluster/KumeTesti.h"

#include "data/Kurulum.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QRandomGenerator>
#include <unistd.h>

namespace velkora::test {

void KumeTesti::SetUp() {
    const QString liste = qEnvironmentVariable("VELKORA_TEST_CLUSTER_PORTS");
    if (liste.isEmpty())
        GTEST_SKIP() << "no Galera cluster: VELKORA_TEST_CLUSTER_PORTS is not set (scripts/test starts one; by hand: "
                        "scripts/db-cluster start DIR PORT, then VELKORA_TEST_CLUSTER_PORTS=PORT,PORT+1,PORT+2)";
    // Entries that are not numbers are dropped, so "4001,x,4003" leaves two ports and fails the
    // count check below.
    for (const QString &p : liste.split(u',')) {
        bool tamam = false;
        const int port = p.trimmed().toInt(&tamam);
        if (tamam) portlar_ << port;
    }
    ASSERT_EQ(portlar_.size(), kDugumSayisi) << "VELKORA_TEST_CLUSTER_PORTS is not three ports (the cluster did not "
                                                "start?): "
                                             << liste.toStdString();

    veritabani_ =
        QStringLiteral("kume_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    BaglantiAyarlari sunucu = dugum(1);
    // The database does not exist yet, so this connection must not name it.
    sunucu.database.clear();
    BaglantiSonucu kurucu = baglan(sunucu, QStringLiteral("kume-kurulum"), false);
    ASSERT_TRUE(kurucu.tamam()) << "node 1: " << kurucu.mesaj.toStdString();
    const Sonuc<KurulumSonucu> s = veritabaniKur(kurucu.db, veritabani_);
    baglantiyiKapat(kurucu.db);
    ASSERT_TRUE(s) << s.hata().toStdString();
    ASSERT_EQ(*s, KurulumSonucu::Kuruldu);

    for (int k = 1; k <= kDugumSayisi; ++k) {
        BaglantiSonucu b = baglan(dugum(k), QStringLiteral("kume-%1").arg(k));
        ASSERT_TRUE(b.tamam()) << "node " << k << ": " << b.mesaj.toStdString();
        baglantilar_[k - 1] = b.db;
        QSqlQuery q(b.db);
        ASSERT_TRUE(q.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"))) << q.lastError().text().toStdString();
    }
}

void KumeTesti::TearDown() {
    // If SetUp stopped at node 2, only the first slot holds a valid connection.
    for (QSqlDatabase &d : baglantilar_)
        if (d.isValid()) baglantiyiKapat(d);
    // An empty name means SetUp ended before choosing one. The keep variable counts even when set
    // to nothing.
    if (veritabani_.isEmpty() || qEnvironmentVariableIsSet("VELKORA_TEST_KEEP_DB")) return;
    BaglantiAyarlari sunucu = dugum(1);
    sunucu.database.clear();
    BaglantiSonucu b = baglan(sunucu, QStringLiteral("kume-silme"), false);
    if (!b.tamam()) return;
    QSqlQuery q(b.db);
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(tanimlayiciTirnakla(veritabani_)));
    // Lets go of the connection before it is closed.
    q = QSqlQuery();
    baglantiyiKapat(b.db);
}

BaglantiAyarlari KumeTesti::dugum(int k) const {
    BaglantiAyarlari a;
    a.server = qEnvironmentVariable("VELKORA_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    a.port = portlar_.value(k - 1);
    a.user = qEnvironmentVariable("VELKORA_TEST_DB_USER", QStringLiteral("root"));
    a.password = qEnvironmentVariable("VELKORA_TEST_DB_PASSWORD");
    a.database = veritabani_;
    return a;
}

QSqlQuery KumeTesti::sql(int k, const QString &komut, const QVariantList &degerler) {
    // A database error becomes a non-fatal failure and the test runs on: the query returned was
    // never executed, so deger() yields a null value, which toInt() reads as 0.
    try {
        return calistir(db(k), komut, degerler);
    } catch (const VeritabaniHatasi &e) {
        ADD_FAILURE() << "node " << k << ": " << e.what();
        return QSqlQuery(db(k));
    }
}

QVariant KumeTesti::deger(int k, const QString &komut, const QVariantList &degerler) {
    QSqlQuery q = sql(k, komut, degerler);
    return q.next() ? q.value(0) : QVariant();
}

// The counts are discarded; the wait comes from wsrep_sync_wait, which SetUp set on these
// sessions.
void KumeTesti::dugumlerEsitlensin() {
    for (int k = 1; k <= kDugumSayisi; ++k) deger(k, QStringLiteral("SELECT COUNT(*) FROM version"));
}

// Calls with the same k share one folder, which is deleted with the fixture.
QString KumeTesti::iniKlasoru(int k, const QString &ekSatirlar) {
    const QString klasor = klasor_.filePath(QStringLiteral("dugum%1").arg(k));
    QDir().mkpath(klasor);
    iniYaz(klasor, dugum(k), ekSatirlar);
    return klasor;
}

} // namespace velkora::test
