/*
 * Creates a database with the schema for one test object and removes it at the end. Two
 * connections are used: one to the server, which creates and drops the database, and one to the
 * new database, which runs the test's statements. A failure at any step is not thrown; it leaves
 * the second connection unopened, so hazir() must be checked first.
 */
#include "tests/reports/PencereVeritabani.h"

#include "data/Kurulum.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QRandomGenerator>
#include <unistd.h>

namespace velkora::test {

PencereVeritabani::PencereVeritabani() {
    ayar_.server = qEnvironmentVariable("VELKORA_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    ayar_.port = qEnvironmentVariableIntValue("VELKORA_TEST_DB_PORT");
    ayar_.user = qEnvironmentVariable("VELKORA_TEST_DB_USER", QStringLiteral("root"));
    ayar_.password = qEnvironmentVariable("VELKORA_TEST_DB_PASSWORD");
    BaglantiSonucu s = baglan(ayar_, QStringLiteral("pencere-test-sunucu"), false);
    if (!s.tamam()) {
        qWarning("test server: %s (run the tests through scripts/test)", qPrintable(s.mesaj));
        return;
    }
    sunucu_ = s.db;
    // Process id plus eight random hex digits, such as vt_4242_0a1b2c3d, keeps test runs side by
    // side apart.
    ayar_.database =
        QStringLiteral("vt_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const Sonuc<KurulumSonucu> kur = veritabaniKur(sunucu_, ayar_.database);
    if (!kur || *kur != KurulumSonucu::Kuruldu) {
        qWarning("schema: %s", qPrintable(kur.hata()));
        return;
    }
    BaglantiSonucu d = baglan(ayar_, QStringLiteral("pencere-test"));
    if (d.tamam()) db_ = d.db;
}

// The test's own connection closes before the drop. IF EXISTS covers a setup that stopped before
// the database was created.
PencereVeritabani::~PencereVeritabani() {
    if (db_.isValid()) baglantiyiKapat(db_);
    if (sunucu_.isValid()) {
        QSqlQuery q(sunucu_);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(tanimlayiciTirnakla(ayar_.database)));
        baglantiyiKapat(sunucu_);
    }
}

bool PencereVeritabani::sql(const QString &komut) {
    QSqlQuery q(db_);
    if (q.exec(komut)) return true;
    qWarning("%s: %s", qPrintable(komut), qPrintable(q.lastError().text()));
    return false;
}

// A failed statement and an empty result both give an invalid QVariant.
QVariant PencereVeritabani::deger(const QString &komut) {
    QSqlQuery q(db_);
    if (q.exec(komut) && q.next()) return q.value(0);
    return {};
}

} // namespace velkora::test
