#pragma once
// What every benchmark needs: the server to measure on, its command-line
// numbers, a database made afresh, and a spread of timings to print.

#include "data/Ayarlar.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace velkora::bench {

// The server from VELKORA_BENCH_DB_HOST/PORT/USER/PASSWORD, falling back to
// VELKORA_TEST_DB_* and then to root@127.0.0.1:3306; `veritabani` is the
// benchmark's own database.
BaglantiAyarlari benchSunucusu(const QString &veritabani);

// The number after `ad` on the command line ("--members 2000"), else `varsayilan`.
int secenek(const QStringList &argumanlar, const QString &ad, int varsayilan);

// Drops the benchmark's database and installs the schema into it afresh.
// Returns an empty text, or why it failed.
QString veritabaniniYenidenKur(const BaglantiAyarlari &ayar);

// Writes a Velkora.ini (owner only: it holds the password) into `klasor`
// pointing at `ayar`'s database, for a benchmark that starts a program.
void iniYaz(const QString &klasor, const BaglantiAyarlari &ayar);

struct Dagilim {
    std::vector<double> d;
    void ekle(double x) { d.push_back(x); }
    // The value at fraction p (0.5 = median) of the sorted timings.
    double yuzde(double p);
    double enBuyuk() const;
};

} // namespace velkora::bench
