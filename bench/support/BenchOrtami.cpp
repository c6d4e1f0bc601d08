/*
 * Sets up what a benchmark needs around its measurements: connection settings taken from the
 * environment, a rebuilt database, an ini file for a started program, and statistics over
 * collected timings. The settings made by `benchSunucusu` are what both `veritabaniniYenidenKur`
 * and `iniYaz` take, so a program started on that ini reaches the database that was just rebuilt.
 */
#include "bench/support/BenchOrtami.h"

#include "data/Kurulum.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace velkora::bench {

namespace {
// A variable that is set but empty still counts as set: an empty `ad` wins over `yedek` and over
// the default.
QString ortam(const char *ad, const char *yedek, const QString &varsayilan) {
    if (qEnvironmentVariableIsSet(ad)) return qEnvironmentVariable(ad);
    if (qEnvironmentVariableIsSet(yedek)) return qEnvironmentVariable(yedek);
    return varsayilan;
}
} // namespace

BaglantiAyarlari benchSunucusu(const QString &veritabani) {
    BaglantiAyarlari a;
    a.server = ortam("VELKORA_BENCH_DB_HOST", "VELKORA_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    a.port = ortam("VELKORA_BENCH_DB_PORT", "VELKORA_TEST_DB_PORT", QStringLiteral("3306")).toInt();
    a.user = ortam("VELKORA_BENCH_DB_USER", "VELKORA_TEST_DB_USER", QStringLiteral("root"));
    a.password = ortam("VELKORA_BENCH_DB_PASSWORD", "VELKORA_TEST_DB_PASSWORD", QString());
    a.database = veritabani;
    return a;
}

int secenek(const QStringList &argumanlar, const QString &ad, int varsayilan) {
    const int i = argumanlar.indexOf(ad);
    // A name that is the last argument has no value after it and gives the default; a value that
    // is not a number gives 0, not the default.
    return i >= 0 && i + 1 < argumanlar.size() ? argumanlar[i + 1].toInt() : varsayilan;
}

void iniYaz(const QString &klasor, const BaglantiAyarlari &ayar) {
    QFile ini(QDir(klasor).filePath(QStringLiteral("Velkora.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ini.write(QStringLiteral("[login]\nserver=%1\nport=%2\nuser=%3\npassword=%4\ndatabase=%5\n")
                  .arg(ayar.server)
                  .arg(ayar.port)
                  .arg(ayar.user, ayar.password, ayar.database)
                  .toUtf8());
}

QString veritabaniniYenidenKur(const BaglantiAyarlari &ayar) {
    BaglantiSonucu s = baglan(ayar, QStringLiteral("bench-kur"), false);
    if (!s.tamam()) return s.mesaj;
    QString hata;
    try {
        // Everything in `ayar.database` is lost here. The name goes in quoted because an
        // identifier cannot be a bound value.
        calistir(s.db, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(tanimlayiciTirnakla(ayar.database)));
        if (const Sonuc<KurulumSonucu> kur = veritabaniKur(s.db, ayar.database); !kur) hata = kur.hata();
    } catch (const VeritabaniHatasi &e) {
        hata = QString::fromUtf8(e.what());
    }
    baglantiyiKapat(s.db);
    return hata;
}

double Dagilim::yuzde(double p) {
    if (d.empty()) return 0;
    std::sort(d.begin(), d.end());
    // Nearest rank on the sorted values: with 5 timings p = 0.5 gives 0.5 * 4 + 0.5 = 2.5, cut to
    // index 2, the third one.
    return d[std::min(d.size() - 1, size_t(p * double(d.size() - 1) + 0.5))];
}

double Dagilim::enBuyuk() const { return d.empty() ? 0 : *std::max_element(d.begin(), d.end()); }

} // namespace velkora::bench
