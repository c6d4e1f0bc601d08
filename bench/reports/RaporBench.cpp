// Report timings on a generated club: 10 000 members, 12 door groups with day
// schedules and windows, 5 000 000 passages over two years (2024-2025), plans
// and instalments. Prints the time of each report over all members and, on a
// 500-member slice, the ratio to the literal computation (one passage query per
// member and door group, stays inserted one by one into a work table; one or
// two plan queries per member and door group for the membership states).
//
// Run by hand (see README): the server comes from VELKORA_BENCH_DB_HOST/PORT/
// USER/PASSWORD (else VELKORA_TEST_DB_*); the data goes to `velkora_rapor_bench`,
// generated at the first run and reused afterwards (VELKORA_BENCH_YENIDEN=1
// generates it again). VELKORA_BENCH_GECIS sets a smaller passage count.
#include "bench/support/BenchOrtami.h"
#include "db/Veritabani.h"
#include "helpers/Yardimcilar.h"
#include "reports/RaporMotoru.h"
#include "reports/ui/RaporGorunumu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace velkora;
using namespace velkora::rapor;

namespace {

constexpr const char *kVeritabani = "velkora_rapor_bench";
constexpr int kUyeSayisi = 10000;
constexpr int kDilim = 500;

BaglantiAyarlari sunucu() {
    BaglantiAyarlari a = bench::benchSunucusu(QString::fromLatin1(kVeritabani));
    // A report over millions of rows may outlast the usual read time-out.
    a.okumaSuresiSn = 0;
    a.yazmaSuresiSn = 0;
    return a;
}

double sure(const std::function<void()> &is) {
    QElapsedTimer t;
    t.start();
    is();
    return t.nsecsElapsed() / 1e9;
}

// The machine is shared: every figure goes out with the 1-minute load average.
double yuk() {
    double y[3] = {0, 0, 0};
    return getloadavg(y, 3) > 0 ? y[0] : -1;
}

// CPU seconds (user + system) a process has used so far, from /proc; "self"
// for this one. The server's pid comes from VELKORA_BENCH_SUNUCU_PID when the
// server runs on this machine. -1 when unknown.
double islemci(const QString &pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid.isEmpty() || !f.open(QIODevice::ReadOnly)) return -1;
    const QString satir = QString::fromLatin1(f.readAll());
    // fields after the command name, which ends with the last ')'
    const QStringList alan = satir.mid(satir.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
    if (alan.size() < 13) return -1;
    return (alan[11].toDouble() + alan[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

void adim(const QString &ne, const std::function<void()> &is) {
    std::fprintf(stderr, "  %s ...", qPrintable(ne));
    std::fprintf(stderr, " %.1f s\n", sure(is));
}

// Server-side generation from MariaDB's sequence tables, in date order. A visit is an entry and
// the exit 30-120 minutes later at the same door group; every 25th exit is refused,
// every 10th visit is made on credits.
void veriUret(const QSqlDatabase &db, int gecisSayisi) {
    auto k = [&](const QString &s) { calistir(db, s); };
    adim("door groups, devices, day schedules", [&] {
        k("INSERT INTO kapi_gruplari (id, kapi_adi, Ucret, kontor) SELECT seq, CONCAT('Kapı ', LPAD(seq, 2, '0')), "
          "10 + seq * 2.5, 1 FROM seq_1_to_12");
        k("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) SELECT seq, CONCAT('Cihaz ', seq), "
          "IF(seq > 12, 2, 1), ((seq - 1) % 12) + 1 FROM seq_1_to_24");
        k("INSERT INTO gunler (id, gun_adi) SELECT seq, CONCAT('Program ', seq) FROM seq_1_to_7");
        k("INSERT INTO gun_detay (gun_id, basla, bitis, BasTolerans, SonTolerans) SELECT g.seq, "
          "SEC_TO_TIME(21600 + w.seq * 10800), SEC_TO_TIME(21600 + w.seq * 10800 + 5400), 10, 15 "
          "FROM seq_1_to_7 g, seq_1_to_4 w");
    });
    adim("10 000 members, plans, instalments", [&] {
        k("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) SELECT seq, LPAD(seq, 8, '0'), CONCAT('Ad', seq), "
          "CONCAT('Soyad', seq) FROM seq_1_to_10000");
        // A running plan at the member's own door group (every 8th all day), an
        // ended one at the next group, a third running one for every 5th member.
        k("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Pazartesi, Sali, Carsamba, "
          "Persembe, Cuma, Cumartesi, Pazar) SELECT seq, (seq % 12) + 1, '2024-01-01', "
          "'2025-12-31' - INTERVAL (seq % 400) DAY, seq % 8 = 0, (seq % 7) + 1, NULL, (seq % 7) + 1, NULL, "
          "(seq % 7) + 1, NULL, NULL FROM seq_1_to_10000");
        k("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Sali, Persembe) SELECT seq, "
          "((seq + 1) % 12) + 1, '2023-01-01', '2024-06-30', 0, (seq % 7) + 1, (seq % 7) + 1 FROM seq_1_to_10000");
        k("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler) SELECT seq, (seq % 12) + 1, "
          "'2025-01-01', '2026-06-30', 1 FROM seq_1_to_10000 WHERE seq % 5 = 0");
        k("INSERT INTO odeme_plani (Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, Kalan) SELECT m.seq, 1, "
          "'2024-01-15' + INTERVAL i.seq MONTH, 250, IF(i.seq % 3 = 0, 0, 250), IF(i.seq % 3 = 0, 250, 0) "
          "FROM seq_1_to_10000 m, seq_0_to_23 i");
    });
    k("ALTER TABLE personel_giriscikis DROP INDEX TarihIndex, DROP INDEX PerIDIndex, DROP INDEX CihazIndex, "
      "DROP INDEX PlanIndex");
    const int ziyaret = gecisSayisi / 2;
    // Visits in date order, as a club's log grows: a date range is a stretch of ids.
    const int gunlukZiyaret = (ziyaret + 729) / 730;
    const int parca = 500000;
    for (int bas = 0; bas < ziyaret; bas += parca) {
        const int adet = std::min(parca, ziyaret - bas);
        for (int cikis = 0; cikis < 2; ++cikis)
            adim(QStringLiteral("visits %1-%2 (%3)").arg(bas + 1).arg(bas + adet).arg(cikis ? "exits" : "entries"), [&] {
                k(QStringLiteral(
                      "INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, giris_cikis, "
                      "girisplan_tip, kapi, kontor) SELECT u, '2024-01-01' + INTERVAL ((v - 1) DIV %4) DAY, "
                      "SEC_TO_TIME(21600 + (v * 104729) % 50400 + %3 * (1800 + (v % 7) * 900)), "
                      "IF(%3 = 1 AND v % 25 = 0, 2, 1), kp + 12 * %3, 1 + %3, IF(v % 10 = 0, 2, 0), kp, "
                      "IF(v % 10 = 0 AND %3 = 0, 1, 0) "
                      "FROM (SELECT seq + %1 AS v, ((seq + %1) * 7919) % 10000 + 1 AS u, "
                      "(((((seq + %1) * 7919) % 10000 + 1) + IF((seq + %1) % 5 = 0, 1, 0)) % 12) + 1 AS kp "
                      "FROM seq_1_to_%2) x")
                      .arg(bas)
                      .arg(adet)
                      .arg(cikis)
                      .arg(gunlukZiyaret));
            });
    }
    adim("passage keys", [&] {
        k("ALTER TABLE personel_giriscikis ADD KEY TarihIndex (tarih, saat, personel_id), "
          "ADD KEY PerIDIndex (personel_id, tarih, saat), ADD KEY CihazIndex (personel_id, cihaz, tarih, saat), "
          "ADD KEY PlanIndex (girisplan_tip, girisplan_id, giris_izin, tarih, personel_id)");
    });
    k("ANALYZE TABLE personel_giriscikis, personel_kartlari, personel_plan, kapi_gruplari, gun_detay");
}

// The literal pairing: one passage query per member and door group, each stay
// inserted on its own into a work table.
void literalSureHesapla(const QSqlDatabase &db, const QDate &bas, const QDate &son, int uyeSayisi) {
    calistir(db, QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS bench_sonuc (id int unsigned NOT NULL "
                                "AUTO_INCREMENT PRIMARY KEY, Personel_ID int, Tarih date, KapiId int, GirisCihazID int, "
                                "CikisCihazID int, Ucret float(9,3), GirisSaati time, CikisSaati time, saatfloat double, "
                                "Tip int)"));
    calistir(db, QStringLiteral("DELETE FROM bench_sonuc"));
    QList<std::pair<int, Para>> kapilar;
    QSqlQuery k = calistir(db, QStringLiteral("SELECT id, Ucret FROM kapi_gruplari"));
    while (k.next()) kapilar << std::pair{k.value(0).toInt(), Para::sqlden(k.value(1))};
    QSqlQuery u = calistir(db, QStringLiteral("SELECT id FROM personel_kartlari WHERE id <= ?"), {uyeSayisi});
    QList<int> uyeler;
    while (u.next()) uyeler << u.value(0).toInt();
    for (int uye : uyeler) {
        for (const auto &[kapi, ucret] : kapilar) {
            QSqlQuery g = calistir(db,
                                   QStringLiteral("SELECT tarih, saat, cihaz, giris_izin, giris_cikis FROM "
                                                  "personel_giriscikis WHERE personel_id = ? AND kapi = ? AND "
                                                  "tarih BETWEEN ? AND ? ORDER BY tarih, saat"),
                                   {uye, kapi, TarihYazi(bas), TarihYazi(son)});
            QList<Gecis> gecisler;
            while (g.next())
                gecisler << Gecis{g.value(0).toDate(), g.value(1).toTime(), g.value(2).toInt(), g.value(3).toInt(),
                                  g.value(4).toInt()};
            QList<Kalis> kalislar;
            kalislariEsle(uye, kapi, ucret, gecisler, kalislar);
            for (const Kalis &s : kalislar)
                calistir(db,
                         QStringLiteral("INSERT INTO bench_sonuc (Personel_ID, Tarih, KapiId, GirisCihazID, "
                                        "CikisCihazID, Ucret, GirisSaati, CikisSaati, saatfloat, Tip) VALUES "
                                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                         {uye, TarihYazi(s.tarih), kapi, s.girisCihaz, s.cikisCihaz, s.ucret.sql(),
                          s.giris.isValid() ? SaatYazi(s.giris) : QVariant(),
                          s.cikis.isValid() ? SaatYazi(s.cikis) : QVariant(), s.dakika / 60.0});
        }
    }
}

// The literal membership states: up to two plan queries per member and door group, one insert each.
void literalUyelikDurumu(const QSqlDatabase &db, const QDate &gun, int uyeSayisi) {
    calistir(db, QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS bench_durum (id int unsigned NOT NULL "
                                "AUTO_INCREMENT PRIMARY KEY, PersonelID int, AlanID int, Durum varchar(20), DurumInt "
                                "tinyint, Tarih date, KalanGun int, GecenGun int)"));
    calistir(db, QStringLiteral("DELETE FROM bench_durum"));
    const QString g = TarihYazi(gun);
    for (int uye = 1; uye <= uyeSayisi; ++uye) {
        for (int kapi = 1; kapi <= 12; ++kapi) {
            QSqlQuery a = calistir(db,
                                   QStringLiteral("SELECT Tarihine FROM personel_plan WHERE Personel_ID = ? AND "
                                                  "KapiNo = ? AND Tarihinden <= ? AND Tarihine >= ?"),
                                   {uye, kapi, g, g});
            if (a.next()) {
                calistir(db,
                         QStringLiteral("INSERT INTO bench_durum (PersonelID, AlanID, DurumInt, Tarih) VALUES (?, ?, 1, ?)"),
                         {uye, kapi, a.value(0)});
                continue;
            }
            QSqlQuery b = calistir(db,
                                   QStringLiteral("SELECT Tarihine FROM personel_plan WHERE Personel_ID = ? AND "
                                                  "KapiNo = ? AND Tarihinden <= ? AND Tarihine < ?"),
                                   {uye, kapi, g, g});
            calistir(db, QStringLiteral("INSERT INTO bench_durum (PersonelID, AlanID, DurumInt, Tarih) VALUES (?, ?, ?, ?)"),
                     {uye, kapi, b.next() ? 2 : 3, b.isValid() ? b.value(0) : QVariant()});
        }
    }
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
long bellekKb(const char *ad) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray onek = QByteArray(ad) + ':';
    for (const QByteArray &satir : f.readAll().split('\n'))
        if (satir.startsWith(onek)) return satir.mid(onek.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Resets the kernel's peak resident size of this process to the present one.
void tepeyiSifirla() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int gecisSayisi = qEnvironmentVariableIsSet("VELKORA_BENCH_GECIS")
                                ? qEnvironmentVariableIntValue("VELKORA_BENCH_GECIS")
                                : 5000000;
    BaglantiAyarlari a = sunucu();
    BaglantiSonucu s = baglan(a, QStringLiteral("bench-sunucu"), false);
    if (!s.tamam()) {
        std::fprintf(stderr, "report_bench: no server at %s:%d (%s)\n", qPrintable(a.server), a.port, qPrintable(s.mesaj));
        return 1;
    }
    bool yeniden = qEnvironmentVariableIntValue("VELKORA_BENCH_YENIDEN") != 0;
    if (!yeniden) {
        QSqlQuery q(s.db);
        yeniden = !(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1.personel_giriscikis").arg(QLatin1String(kVeritabani))) &&
                    q.next() && q.value(0).toInt() == gecisSayisi);
    }
    if (yeniden) {
        std::fprintf(stderr, "report_bench: generating %s with %d passages ...\n", kVeritabani, gecisSayisi);
        const double t = sure([&] {
            if (const QString hata = bench::veritabaniniYenidenKur(a); !hata.isEmpty()) {
                std::fprintf(stderr, "report_bench: %s\n", qPrintable(hata));
                std::exit(1);
            }
            BaglantiSonucu v = baglan(a, QStringLiteral("bench-uret"));
            veriUret(v.db, gecisSayisi);
            baglantiyiKapat(v.db);
        });
        std::fprintf(stderr, "report_bench: generated in %.0f s\n", t);
    }
    baglantiyiKapat(s.db);
    BaglantiSonucu b = baglan(a, QStringLiteral("bench"));
    if (!b.tamam()) return 1;
    const QSqlDatabase &db = b.db;

    const QDate ayBas(2025, 6, 1), ayson(2025, 6, 30), haftaBas(2025, 6, 2), haftaSon(2025, 6, 8), gun(2025, 6, 15);
    std::printf("report_bench: %d members, 12 door groups, %d passages\n", kUyeSayisi, gecisSayisi);
    // Best of three runs, with this program's and the server's CPU seconds during
    // that run: on a shared machine the wall time also holds the waits for a core.
    const QString sunucuPid = qEnvironmentVariable("VELKORA_BENCH_SUNUCU_PID");
    std::printf("%-44s %9s %9s %9s %9s %6s\n", "report (all members), best of 3", "seconds", "cpu here", "cpu server",
                "rows", "load");
    struct Olcum {
        const char *ad;
        RaporTuru tur;
        QDate bas, son;
    } olcumler[] = {
        {"kind 1  activity per door group, one month", RaporTuru::UyeAktivite, ayBas, ayson},
        {"kind 2  activity per member, one month", RaporTuru::KapiUyeAktivite, ayBas, ayson},
        {"kind 3  missed time slots, one week", RaporTuru::GelmedigiSeanslar, haftaBas, haftaSon},
        {"kind 4  total absences, one week", RaporTuru::ToplamDevamsizlik, haftaBas, haftaSon},
        {"kind 14 membership states", RaporTuru::UyelikDurum, gun, gun},
        {"kind 0  passage list, one week", RaporTuru::AyrintiliGecis, haftaBas, haftaSon},
        {"kind 13 days with entries, one month", RaporTuru::GunSayisi, ayBas, ayson},
    };
    for (const Olcum &o : olcumler) {
        RaporFiltresi f;
        f.baslangic = o.bas;
        f.bitis = o.son;
        qsizetype satir = 0;
        // once to warm the server's caches, then measured
        (void)raporHazirla(db, o.tur, f);
        double t = 1e9, cpu = 0, cpuSunucu = 0;
        for (int i = 0; i < 3; ++i) {
            const double c0 = islemci(QStringLiteral("self")), s0 = islemci(sunucuPid);
            const double ti = sure([&] {
                const Sonuc<Tablo> r = raporHazirla(db, o.tur, f);
                if (!r) std::fprintf(stderr, "  %s: %s\n", o.ad, qPrintable(r.hata()));
                else satir = r->satirlar.size();
            });
            const double c1 = islemci(QStringLiteral("self")), s1 = islemci(sunucuPid);
            if (ti < t) {
                t = ti;
                cpu = c1 - c0;
                cpuSunucu = s0 < 0 ? -1 : s1 - s0;
            }
        }
        std::printf("%-44s %9.3f %9.3f %9.3f %9lld %6.2f\n", o.ad, t, cpu, cpuSunucu, static_cast<long long>(satir), yuk());
        std::fflush(stdout);
    }

    std::printf("\n%d-member slice: computed here vs literal (per member x door group, row-by-row inserts)\n", kDilim);
    QList<int> dilim;
    for (int i = 1; i <= kDilim; ++i) dilim << i;
    {
        RaporFiltresi f;
        f.baslangic = ayBas;
        f.bitis = ayson;
        f.uyeler = dilim;
        const double bu = sure([&] { (void)raporHazirla(db, RaporTuru::UyeAktivite, f); });
        const double literal = sure([&] { literalSureHesapla(db, ayBas, ayson, kDilim); });
        std::printf("kind 1, one month:   %8.3f s vs %8.3f s  ratio %6.1f x  (literal for all members ~%.0f s)  load %.2f\n",
                    bu, literal, literal / bu, literal * kUyeSayisi / kDilim, yuk());
        std::fflush(stdout);
    }
    {
        RaporFiltresi f;
        f.baslangic = f.bitis = gun;
        f.uyeler = dilim;
        const double bu = sure([&] { (void)raporHazirla(db, RaporTuru::UyelikDurum, f); });
        const double literal = sure([&] { literalUyelikDurumu(db, gun, kDilim); });
        std::printf("kind 14:             %8.3f s vs %8.3f s  ratio %6.1f x  (literal for all members ~%.0f s)  load %.2f\n",
                    bu, literal, literal / bu, literal * kUyeSayisi / kDilim, yuk());
    }
    {
        // The desk's window holds the result and the grid's model over it: the peak
        // resident memory of both for seven months of passages, all members.
        std::printf("\nmemory: kind 0 passage list, all members, 2025-01-01 .. 2025-07-31\n");
        std::fflush(stdout);
        const long once = bellekKb("VmRSS");
        tepeyiSifirla();
        qsizetype satir = 0;
        long tepe = -1;
        {
            RaporFiltresi f;
            f.baslangic = QDate(2025, 1, 1);
            f.bitis = QDate(2025, 7, 31);
            Sonuc<Tablo> r = raporHazirla(db, RaporTuru::AyrintiliGecis, f);
            if (!r) std::fprintf(stderr, "  kind 0: %s\n", qPrintable(r.hata()));
            RaporModeli model;
            if (r) {
                satir = r->satirlar.size();
                model.tabloyuAyarla(*r);
                // the grid asks for what it shows: the first and the last rows
                (void)model.data(model.index(0, 0));
                (void)model.data(model.index(model.rowCount() - 1, 0));
            }
            tepe = bellekKb("VmHWM");
        }
        bellegiIadeEt();
        const long sonra = bellekKb("VmRSS");
        const double milyon = satir / 1e6;
        if (tepe < 0 || once < 0) {
            std::printf("  /proc/self/status gives no memory figures here\n");
        } else {
            std::printf("  %lld rows: peak %.0f MB above the start (%.0f MB per million rows); %.0f MB kept after the "
                        "result is dropped  load %.2f\n",
                        static_cast<long long>(satir), (tepe - once) / 1024.0,
                        milyon > 0 ? (tepe - once) / 1024.0 / milyon : 0.0, (sonra - once) / 1024.0, yuk());
        }
    }
    baglantiyiKapat(b.db);
    return 0;
}
