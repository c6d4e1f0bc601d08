// Card-read evaluation under a realistic database: 100 000 members, 40 devices
// in 12 door groups, day schedules with windows, 5 000 000 passage rows and
// 500 visitor cards. Prints, per path, the median and 99th-percentile time of
// one GecisKontrol and the server round trips per read, next to the loopback
// round trip of SELECT 1 measured in the same run (the floor).
//
// Run by hand (see README): the server comes from VELKORA_BENCH_DB_HOST/PORT/
// USER/PASSWORD (else VELKORA_TEST_DB_*); the data goes to the database
// `velkora_bench`, generated at the first run and reused afterwards
// (VELKORA_BENCH_YENIDEN=1 generates it again).
#include "bench/support/BenchOrtami.h"
#include "db/Veritabani.h"
#include "engine/GecisMotoru.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace velkora;

namespace {

constexpr const char *kVeritabani = "velkora_bench";
constexpr int kUyeSayisi = 100000;
constexpr int kGecisSayisi = 5000000;
constexpr int kUzunGecmis = 100000; // passages of member 1 at door group 1

QSqlDatabase g_db;

BaglantiAyarlari sunucu() { return bench::benchSunucusu(QString::fromLatin1(kVeritabani)); }

void adim(const QString &ne, const std::function<void()> &is) {
    std::fprintf(stderr, "  %s ...", qPrintable(ne));
    QElapsedTimer t;
    t.start();
    is();
    std::fprintf(stderr, " %.1f s\n", t.elapsed() / 1000.0);
}

// Server-side generation from MariaDB's sequence tables: a few minutes on two cores.
void veriUret(const QSqlDatabase &db) {
    auto k = [&](const QString &s) { calistir(db, s); };
    adim("door groups, devices, day schedules", [&] {
        // Groups 1-4 have anti-passback; group 12 costs 2 credits.
        k("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) "
          "SELECT seq, CONCAT('Kapı ', seq), seq <= 4, IF(seq = 12, 2, 1) FROM seq_1_to_12");
        // 1-12 entries, 13-24 exits, 25-40 second entries of groups 1-12.
        k("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) SELECT seq, CONCAT('Cihaz ', seq), "
          "IF(seq BETWEEN 13 AND 24, 2, 1), ((seq - 1) % 12) + 1 FROM seq_1_to_40");
        k("INSERT INTO gunler (id, gun_adi) SELECT seq, CONCAT('Program ', seq) FROM seq_1_to_7");
        // Windows 04-07, 08-11, 12-15, 16-19 in every schedule.
        k("INSERT INTO gun_detay (gun_id, basla, bitis, BasTolerans, SonTolerans, adet) SELECT g.seq, "
          "SEC_TO_TIME(w.seq * 14400), SEC_TO_TIME(w.seq * 14400 + 10800), -15, 10, 0 FROM seq_1_to_7 g, seq_1_to_4 w");
    });
    adim("100 000 members, 80 000 plans", [&] {
        k("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, giristarihi, kontor) SELECT seq, LPAD(seq, 10, '0'), "
          "CONCAT('Ad', seq), CONCAT('Soyad', seq), '2020-01-01', 1000000000 FROM seq_1_to_100000");
        k("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Pazartesi, Sali, Carsamba, "
          "Persembe, Cuma, Cumartesi, Pazar) SELECT seq, ((seq - 1) % 12) + 1, '2020-01-01', '2030-12-31', "
          "seq % 10 = 0 OR seq = 1, d, d, d, d, d, d, d FROM (SELECT seq, (seq % 7) + 1 AS d FROM seq_1_to_80000) x");
    });
    // Secondary keys are built once after the load (a sorted build), not row by row.
    k("ALTER TABLE personel_giriscikis DROP INDEX TarihIndex, DROP INDEX PerIDIndex, DROP INDEX CihazIndex, "
      "DROP INDEX PlanIndex");
    const int parca = 500000;
    for (int bas = 0; bas < kGecisSayisi - kUzunGecmis; bas += parca) {
        const int adet = std::min(parca, kGecisSayisi - kUzunGecmis - bas);
        adim(QStringLiteral("passages %1-%2").arg(bas + 1).arg(bas + adet), [&] {
            calistir(db,
                     QStringLiteral(
                         "INSERT INTO personel_giriscikis (personel_id, tarih, saat, ellegiris, giris_izin, cihaz, mesaj, "
                         "giris_cikis, girisplan_tip, girisplan_id, kapi, gecis_tip, kontor) "
                         "SELECT (n % 100000) + 1, '2022-01-01' + INTERVAL (n % 794) DAY, "
                         "SEC_TO_TIME(21600 + (n * 7919) % 54000), 0, IF(n % 20 = 0, 2, 1), c, 1, "
                         "IF(c BETWEEN 13 AND 24, 2, 1), n % 3, n % 28, ((c - 1) % 12) + 1, 2, 0 "
                         "FROM (SELECT seq + %1 AS n, (((seq + %1) * 31) % 40) + 1 AS c FROM seq_1_to_%2) x")
                         .arg(bas)
                         .arg(adet));
        });
    }
    adim(QStringLiteral("%1 passages of member 1 at door group 1").arg(kUzunGecmis), [&] {
        k(QStringLiteral(
              "INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, mesaj, giris_cikis, "
              "kapi, gecis_tip) SELECT 1, '2014-01-01' + INTERVAL (seq DIV 30) DAY, SEC_TO_TIME((seq % 30) * 1800), "
              "1, IF(seq % 2 = 0, 13, 1), 1, IF(seq % 2 = 0, 2, 1), 1, 2 FROM seq_1_to_%1")
              .arg(kUzunGecmis));
    });
    adim("passage keys", [&] {
        k("ALTER TABLE personel_giriscikis ADD KEY TarihIndex (tarih, saat, personel_id), "
          "ADD KEY PerIDIndex (personel_id, tarih, saat), ADD KEY CihazIndex (personel_id, cihaz, tarih, saat), "
          "ADD KEY PlanIndex (girisplan_tip, girisplan_id, giris_izin, tarih)");
    });
    adim("500 visitors with today's passages", [&] {
        k("INSERT INTO ziyaretci_bilgileri (id, adisoyadi) SELECT seq, CONCAT('Ziyaretçi ', seq) FROM seq_1_to_500");
        k("INSERT INTO ziyaretci_kartlari (id, ziyaretci_id, kartno, tarih_basla, cikis_durum) SELECT seq, seq, "
          "CONCAT('Z', LPAD(seq, 9, '0')), '2024-03-06 08:00:00', 0 FROM seq_1_to_500");
        k("INSERT INTO kartlar (kartno, durum, ziyaretno) SELECT CONCAT('Z', LPAD(seq, 9, '0')), 1, seq FROM seq_1_to_500");
        k("INSERT INTO gunluk_ziyaretler (ziyaret_id, Alan_ID, sure, tarih) SELECT seq, 5, '08:00:00', '2024-03-06' "
          "FROM seq_1_to_500");
        k("INSERT INTO ziyaretci_giriscikis (ziyaret_id, ziyaretci_id, kartno, tarih, saat, giris_izin, cihaz, kapi, "
          "giris_cikis) SELECT z.seq, z.seq, CONCAT('Z', LPAD(z.seq, 9, '0')), '2024-03-06', "
          "SEC_TO_TIME(28800 + p.seq * 1200), 1, IF(p.seq % 2 = 1, 5, 17), 5, IF(p.seq % 2 = 1, 1, 2) "
          "FROM seq_1_to_500 z, seq_1_to_4 p");
    });
    k("ANALYZE TABLE personel_giriscikis, personel_kartlari, personel_plan, cihazlar, gun_detay");
}

bool hazirla() {
    BaglantiAyarlari a = sunucu();
    BaglantiSonucu s = baglan(a, QStringLiteral("bench-sunucu"), false);
    if (!s.tamam()) {
        std::fprintf(stderr, "engine_bench: no server at %s:%d (%s)\n", qPrintable(a.server), a.port, qPrintable(s.mesaj));
        return false;
    }
    bool yeniden = qEnvironmentVariableIntValue("VELKORA_BENCH_YENIDEN") != 0;
    if (!yeniden) {
        QSqlQuery q(s.db);
        yeniden = !(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1.personel_giriscikis").arg(QLatin1String(kVeritabani))) &&
                    q.next() && q.value(0).toInt() == kGecisSayisi);
    }
    if (yeniden) {
        std::fprintf(stderr, "engine_bench: generating %s (a few minutes) ...\n", kVeritabani);
        if (const QString hata = bench::veritabaniniYenidenKur(a); !hata.isEmpty()) {
            std::fprintf(stderr, "engine_bench: %s\n", qPrintable(hata));
            return false;
        }
        BaglantiSonucu v = baglan(a, QStringLiteral("bench-uret"));
        veriUret(v.db);
        baglantiyiKapat(v.db);
    }
    baglantiyiKapat(s.db);
    BaglantiSonucu b = baglan(a, QStringLiteral("bench"));
    if (!b.tamam()) return false;
    g_db = b.db;
    return true;
}

// Statements the server answered, from the global counters (read on a second
// connection, so the reading itself is not counted).
struct SunucuSayaclari {
    long istek = 0; // statements and transaction commands
    long satir = 0; // index and table rows the storage engines were asked for
};
SunucuSayaclari sunucuSayaclari(const QSqlDatabase &izleyici) {
    QSqlQuery q(izleyici);
    q.exec(QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ('Com_stmt_execute', 'Com_stmt_reset', "
                          "'Com_stmt_prepare', 'Com_stmt_close', 'Com_begin', 'Com_commit', 'Com_rollback', "
                          "'Handler_read_first', 'Handler_read_key', 'Handler_read_last', 'Handler_read_next', "
                          "'Handler_read_prev', 'Handler_read_rnd', 'Handler_read_rnd_next')"));
    SunucuSayaclari s;
    while (q.next())
        (q.value(0).toString().startsWith(QLatin1String("Handler")) ? s.satir : s.istek) += q.value(1).toLongLong();
    return s;
}

void yuzdelikler(benchmark::State &state, std::vector<double> &sureler) {
    if (sureler.empty()) return;
    std::sort(sureler.begin(), sureler.end());
    state.counters["p50_us"] = sureler[sureler.size() / 2];
    state.counters["p99_us"] = sureler[std::min(sureler.size() - 1, sureler.size() * 99 / 100)];
}

// One path: `okuma(i)` gives the card and device of the i-th read.
void yol(benchmark::State &state, int gecisTip, int saatSaniye, const std::function<std::pair<QString, int>(long)> &okuma) {
    BaglantiSonucu izleyici = baglan(sunucu(), QStringLiteral("bench-izle"));
    long i = 0;
    GecisMotoru motor(
        g_db, DavranisAyarlari{}, Program::Panel, [](int, int, const QString &, const QString &) {},
        [&i, saatSaniye] {
            return QDateTime(QDate(2024, 3, 6), QTime::fromMSecsSinceStartOfDay(int(saatSaniye + i) * 1000));
        });
    for (int isinma = 0; isinma < 20; ++isinma, ++i) {
        const auto [kart, cihaz] = okuma(i);
        motor.GecisKontrol(kart, cihaz, gecisTip);
    }
    std::vector<double> sureler;
    std::map<int, int> kararlar;
    const long motorBas = motor.istekSayisi();
    const SunucuSayaclari sunucuBas = sunucuSayaclari(izleyici.db);
    long okunan = 0;
    for (auto _ : state) {
        const auto [kart, cihaz] = okuma(i++);
        const auto t0 = std::chrono::steady_clock::now();
        const auto s = motor.GecisKontrol(kart, cihaz, gecisTip);
        const auto t1 = std::chrono::steady_clock::now();
        sureler.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (s) ++kararlar[s->mesaj];
        ++okunan;
    }
    const SunucuSayaclari sunucuSon = sunucuSayaclari(izleyici.db);
    state.counters["rt_per_read"] = double(sunucuSon.istek - sunucuBas.istek) / okunan;
    // Does not grow with the length of the passage history when the lookups are index dives.
    state.counters["rows_per_read"] = double(sunucuSon.satir - sunucuBas.satir) / okunan;
    state.counters["engine_rt_per_read"] = double(motor.istekSayisi() - motorBas) / okunan;
    yuzdelikler(state, sureler);
    QString mesajlar;
    for (const auto &[m, n] : kararlar) mesajlar += QStringLiteral("%1:%2 ").arg(m).arg(n);
    state.SetLabel(mesajlar.trimmed().prepend(QStringLiteral("messages ")).toStdString());
    baglantiyiKapat(izleyici.db);
}

void BM_Select1Taban(benchmark::State &state) {
    QSqlQuery q(g_db);
    std::vector<double> sureler;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        q.exec(QStringLiteral("SELECT 1"));
        q.next();
        const auto t1 = std::chrono::steady_clock::now();
        sureler.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    yuzdelikler(state, sureler);
}

// The same through a kept prepared statement, as the engine runs its statements.
void BM_Select1Hazir(benchmark::State &state) {
    HazirKomut k(QStringLiteral("SELECT ?"));
    long sayac = 0;
    std::vector<double> sureler;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        HazirKomut &q = k.calistir(g_db, {1}, &sayac);
        q.next();
        q.finish();
        const auto t1 = std::chrono::steady_clock::now();
        sureler.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    yuzdelikler(state, sureler);
}

// Members 5..80000 whose plan group (5-11) has no anti-passback, at their
// group's entry device at 10:00-10:20: window 08:00-11:00 of their schedule.
std::pair<QString, int> planUyesi(long i) {
    long id = 0;
    for (long n = 5 + (i * 7919) % 79990;; ++n) {
        const int grup = int((n - 1) % 12) + 1;
        if (grup >= 5 && grup <= 11 && n % 10 != 0) {
            id = n;
            break;
        }
    }
    return {QStringLiteral("%1").arg(id, 10, 10, QLatin1Char('0')), int((id - 1) % 12) + 1};
}

void BM_PlanPenceresi(benchmark::State &state) { yol(state, 2, 36000, planUyesi); }

// Member 1: all-day plan at door group 1 (anti-passback on) with a long
// history there; entries and exits alternate so every read passes.
void BM_TumGunAntiPassBack(benchmark::State &state) {
    yol(state, 2, 36000, [](long i) { return std::pair<QString, int>(QStringLiteral("0000000001"), i % 2 ? 13 : 1); });
}

// Members without a plan at the group-12 entry (price 2): charged each time.
void BM_KontorDusumu(benchmark::State &state) {
    yol(state, 2, 72000, [](long i) {
        return std::pair<QString, int>(QStringLiteral("%1").arg(80001 + i % 20000, 10, 10, QLatin1Char('0')), 12);
    });
}

void BM_TanimsizKart(benchmark::State &state) {
    yol(state, 2, 36000, [](long i) { return std::pair<QString, int>(QStringLiteral("X%1").arg(i), 3); });
}

// Visitors with four passages today at door group 5, read at its entry.
void BM_ZiyaretciSuresi(benchmark::State &state) {
    yol(state, 2, 36000,
        [](long i) { return std::pair<QString, int>(QStringLiteral("Z%1").arg(1 + i % 500, 9, 10, QLatin1Char('0')), 5); });
}

constexpr int kTekrar = 2000;
BENCHMARK(BM_Select1Taban)->Iterations(kTekrar)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Select1Hazir)->Iterations(kTekrar)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanPenceresi)->Iterations(kTekrar)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TumGunAntiPassBack)->Iterations(kTekrar)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KontorDusumu)->Iterations(kTekrar)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TanimsizKart)->Iterations(kTekrar)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZiyaretciSuresi)->Iterations(kTekrar)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!hazirla()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    baglantiyiKapat(g_db);
    return 0;
}
