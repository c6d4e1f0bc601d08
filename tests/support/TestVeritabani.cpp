/*
 * Creates, opens and drops the throwaway databases that database tests run on. Server settings
 * come from the VELKORA_TEST_DB_* variables. One administrative connection, opened on first use
 * and shared by the process, creates and drops the databases, while a fixture or GeciciVeritabani
 * object talks to its own database over a connection of its own. Creation comes before that
 * connection, and closing it comes before the drop. With VELKORA_TEST_KEEP_DB set, whatever its
 * value, the databases stay on the server.
 */
#include "tests/support/TestVeritabani.h"

#include "data/Kurulum.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <unistd.h>

namespace velkora::test {

BaglantiAyarlari testSunucusu() {
    BaglantiAyarlari a;
    a.server = qEnvironmentVariable("VELKORA_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    // Gives 0 both when the variable is unset and when it is not a number, so either case reaches
    // the failure below; that failure is nonfatal and the settings are still returned.
    a.port = qEnvironmentVariableIntValue("VELKORA_TEST_DB_PORT");
    a.user = qEnvironmentVariable("VELKORA_TEST_DB_USER", QStringLiteral("root"));
    a.password = qEnvironmentVariable("VELKORA_TEST_DB_PASSWORD");
    a.database.clear();
    if (a.port == 0) {
        ADD_FAILURE() << "VELKORA_TEST_DB_PORT is not set: run the tests through scripts/test";
    }
    return a;
}

namespace {
QSqlDatabase &sunucuBaglantisi() {
    static QSqlDatabase db = [] {
        BaglantiSonucu b = baglan(testSunucusu(), QStringLiteral("test-sunucu"), false);
        if (!b.tamam()) ADD_FAILURE() << "test server: " << b.mesaj.toStdString();
        return b.db;
    }();
    return db;
}
} // namespace

QString yeniVeritabani(bool sema) {
    // Process 4321 drawing 0x2a gets vt_4321_0000002a. The process id separates test programs
    // running side by side, the random part separates databases within one program.
    const QString ad =
        QStringLiteral("vt_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QSqlDatabase &sunucu = sunucuBaglantisi();
    if (sema) {
        const Sonuc<KurulumSonucu> s = veritabaniKur(sunucu, ad);
        EXPECT_TRUE(s && *s == KurulumSonucu::Kuruldu) << s.hata().toStdString();
    } else {
        QSqlQuery q(sunucu);
        EXPECT_TRUE(q.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(tanimlayiciTirnakla(ad))))
            << q.lastError().text().toStdString();
    }
    return ad;
}

void veritabaniSil(const QString &ad) {
    QSqlQuery q(sunucuBaglantisi());
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(tanimlayiciTirnakla(ad)));
}

void VeritabaniTesti::SetUp() {
    ayar_ = testSunucusu();
    ayar_.database = yeniVeritabani(semaKur());
    BaglantiSonucu b = baglan(ayar_, QStringLiteral("test"));
    ASSERT_TRUE(b.tamam()) << b.mesaj.toStdString();
    db_ = b.db;
}

void VeritabaniTesti::TearDown() {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the connection may never
    // have been assigned and the database name may still be empty.
    if (db_.isValid()) baglantiyiKapat(db_);
    if (!ayar_.database.isEmpty() && !qEnvironmentVariableIsSet("VELKORA_TEST_KEEP_DB")) veritabaniSil(ayar_.database);
}

QSqlQuery VeritabaniTesti::sql(const QString &komut, const QVariantList &degerler) {
    try {
        return calistir(db_, komut, degerler);
    } catch (const VeritabaniHatasi &e) {
        ADD_FAILURE() << e.what();
        return QSqlQuery(db_);
    }
}

QVariant VeritabaniTesti::deger(const QString &komut, const QVariantList &degerler) {
    QSqlQuery q = sql(komut, degerler);
    return q.next() ? q.value(0) : QVariant();
}

QString VeritabaniTesti::iniKlasoru(const QString &ekSatirlar) {
    iniYaz(klasor_.path(), ayar_, ekSatirlar);
    return klasor_.path();
}

void iniYaz(const QString &klasor, const BaglantiAyarlari &ayar, const QString &ekSatirlar) {
    QFile f(QDir(klasor).filePath(QStringLiteral("Velkora.ini")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The last four values go in through one arg() call, which does not rescan inserted text: a
    // password containing %5 stays as it is instead of receiving the database name.
    const QString metin = QStringLiteral("[login]\nserver=%1\nport=%2\nuser=%3\npassword=%4\ndatabase=%5\n%6\n")
                              .arg(ayar.server)
                              .arg(ayar.port)
                              .arg(ayar.user, ayar.password, ayar.database, ekSatirlar);
    f.write(metin.toUtf8());
}

GeciciVeritabani::GeciciVeritabani(const QString &baglantiAdi) {
    ayar = testSunucusu();
    ayar.database = yeniVeritabani();
    db = baglan(ayar, baglantiAdi).db;
}

GeciciVeritabani::~GeciciVeritabani() {
    baglantiyiKapat(db);
    if (!qEnvironmentVariableIsSet("VELKORA_TEST_KEEP_DB")) veritabaniSil(ayar.database);
}

QSqlQuery GeciciVeritabani::sql(const QString &komut, const QVariantList &degerler) { return calistir(db, komut, degerler); }

QVariant GeciciVeritabani::deger(const QString &komut, const QVariantList &degerler) {
    QSqlQuery q = sql(komut, degerler);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace velkora::test
