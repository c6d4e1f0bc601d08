// What a card read costs on a three-node Galera cluster against a single
// server, measured in the same run on the same data: the engine's statements
// per read and the time of one GecisKontrol (median, 99th percentile, mean),
// next to a SELECT 1 round trip (the floor). On the cluster every commit is
// certified by all three nodes before it returns.
//
// Run by hand (see README):
//   build/bin/cluster_bench [--reads 2000] [--members 5000]
// The single server: VELKORA_BENCH_DB_PORT (and _HOST, _USER, _PASSWORD), else
// one started for the run with scripts/db-server and the nodes' settings.
// The cluster: VELKORA_BENCH_CLUSTER_PORTS=P1,P2,P3 (on 127.0.0.1), else one
// started for the run with scripts/db-cluster and stopped after it; without
// Galera installed that half is skipped with a line saying so.
#include "bench/support/BenchOrtami.h"
#include "db/Veritabani.h"
#include "engine/GecisMotoru.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace velkora;

namespace {

constexpr const char *kVeritabani = "velkora_kume_bench";

struct Olcum {
    bench::Dagilim sureUs;
    double istekBasina = 0;
    double gecenOrani = 0;
    double turUs = 0; // SELECT 1
};

QString veriKur(const BaglantiAyarlari &a, int uyeSayisi) {
    if (const QString h = bench::veritabaniniYenidenKur(a); !h.isEmpty()) return h;
    BaglantiSonucu b = baglan(a, QStringLiteral("kume-bench-veri"));
    if (!b.tamam()) return b.mesaj;
    try {
        calistir(b.db, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES "
                                      "(1, 'Salon', 0, 0), (2, 'Havuz', 1, 0)"));
        calistir(b.db, QStringLiteral("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) VALUES "
                                      "(1, 'S1', 1, 1), (2, 'S2', 2, 1), (3, 'H1', 1, 2), (4, 'H2', 2, 2)"));
        calistir(b.db, QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, giristarihi) SELECT seq, "
                                      "LPAD(seq, 10, '0'), CONCAT('Ad', seq), 'Soyad', '2020-01-01' FROM seq_1_to_%1")
                           .arg(uyeSayisi));
    } catch (const VeritabaniHatasi &e) {
        baglantiyiKapat(b.db);
        return QString::fromUtf8(e.what());
    }
    baglantiyiKapat(b.db);
    return {};
}

// `okumalar` reads, each a member's card at one of the four devices, a
// second apart on the injected clock (no read repeats the one before).
Olcum olcBaglantida(const QSqlDatabase &db, int okumalar, int uyeSayisi);

Olcum olc(const BaglantiAyarlari &a, int okumalar, int uyeSayisi) {
    BaglantiSonucu b = baglan(a, QStringLiteral("kume-bench"));
    if (!b.tamam()) {
        std::fprintf(stderr, "cluster_bench: %s\n", qPrintable(b.mesaj));
        return {};
    }
    Olcum o = olcBaglantida(b.db, okumalar, uyeSayisi);
    baglantiyiKapat(b.db); // after the engine and its prepared statements are gone
    return o;
}

Olcum olcBaglantida(const QSqlDatabase &db, int okumalar, int uyeSayisi) {
    Olcum o;
    {
        QSqlQuery q(db);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 200; ++i) q.exec(QStringLiteral("SELECT 1"));
        o.turUs = t.nsecsElapsed() / 1000.0 / 200;
    }
    long i = 0;
    GecisMotoru motor(
        db, DavranisAyarlari{}, Program::Panel, [](int, int, const QString &, const QString &) {},
        [&i] { return QDateTime(QDate(2024, 3, 6), QTime(6, 0)).addSecs(i); });
    auto oku = [&] {
        const long n = i++;
        return motor.GecisKontrol(QStringLiteral("%1").arg(n % uyeSayisi + 1, 10, 10, QLatin1Char('0')), int(n % 4) + 1, 2);
    };
    for (int isinma = 0; isinma < 50; ++isinma) oku();
    const long istekBas = motor.istekSayisi();
    int gecen = 0;
    for (int k = 0; k < okumalar; ++k) {
        QElapsedTimer t;
        t.start();
        const auto s = oku();
        o.sureUs.ekle(t.nsecsElapsed() / 1000.0);
        if (s && s->izin == 1) ++gecen;
    }
    o.istekBasina = double(motor.istekSayisi() - istekBas) / okumalar;
    o.gecenOrani = double(gecen) / okumalar;
    return o;
}

void yaz(const char *ad, Olcum &o) {
    double toplam = 0;
    for (double d : o.sureUs.d) toplam += d;
    std::printf("%-28s %8.2f %8.0f %8.0f %8.0f %8.0f %7.0f%%\n", ad, o.istekBasina, o.sureUs.yuzde(0.5),
                o.sureUs.yuzde(0.99), o.sureUs.d.empty() ? 0.0 : toplam / double(o.sureUs.d.size()), o.turUs,
                o.gecenOrani * 100);
}

QString betik(const QString &ad) { return QStringLiteral(VELKORA_KAYNAK "/scripts/") + ad; }

// A single server started for this run, with the cluster nodes' settings, so
// both halves run on equal terms (a shared server under other load would not).
class GeciciSunucu {
public:
    ~GeciciSunucu() {
        if (!basladi_) return;
        QProcess p;
        p.start(betik(QStringLiteral("db-server")), {QStringLiteral("stop"), klasor_.path()});
        p.waitForFinished(120000);
    }
    QString baslat() {
        QProcess port;
        port.start(betik(QStringLiteral("free-port")));
        if (!port.waitForFinished(30000) || port.exitCode() != 0) return QStringLiteral("no free port");
        port_ = port.readAllStandardOutput().trimmed().toInt();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(betik(QStringLiteral("db-server")),
                {QStringLiteral("start"), klasor_.path(), QString::number(port_),
                 QStringLiteral("--innodb-flush-log-at-trx-commit=2"), QStringLiteral("--innodb-buffer-pool-size=128M")});
        basladi_ = true;
        if (!p.waitForFinished(120000) || p.exitCode() != 0) return QString::fromUtf8(p.readAll()).trimmed();
        return {};
    }
    int port() const { return port_; }

private:
    QTemporaryDir klasor_{QDir::tempPath() + QStringLiteral("/velkora-tek-bench-XXXXXX")};
    int port_ = 0;
    bool basladi_ = false;
};

// A cluster started for this run.
class GeciciKume {
public:
    ~GeciciKume() {
        if (!basladi_) return;
        QProcess p;
        p.start(betik(QStringLiteral("db-cluster")), {QStringLiteral("stop"), klasor_.path()});
        p.waitForFinished(120000);
    }
    QString baslat() {
        QProcess port;
        port.start(betik(QStringLiteral("free-port")), {QStringLiteral("12")});
        if (!port.waitForFinished(30000) || port.exitCode() != 0) return QStringLiteral("no free ports");
        taban_ = port.readAllStandardOutput().trimmed().toInt();
        std::fprintf(stderr, "cluster_bench: starting a three-node cluster on ports %d-%d ...\n", taban_, taban_ + 2);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(betik(QStringLiteral("db-cluster")), {QStringLiteral("start"), klasor_.path(), QString::number(taban_),
                                                      QStringLiteral("--innodb-flush-log-at-trx-commit=2")});
        basladi_ = true;
        if (!p.waitForFinished(300000) || p.exitCode() != 0) return QString::fromUtf8(p.readAll()).trimmed();
        return {};
    }
    int taban() const { return taban_; }

private:
    QTemporaryDir klasor_{QDir::tempPath() + QStringLiteral("/velkora-kume-bench-XXXXXX")};
    int taban_ = 0;
    bool basladi_ = false;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList arg = app.arguments();
    const int okumalar = std::max(1, bench::secenek(arg, QStringLiteral("--reads"), 2000));
    const int uyeSayisi = std::max(1, bench::secenek(arg, QStringLiteral("--members"), 5000));

    BaglantiAyarlari tek = bench::benchSunucusu(QString::fromLatin1(kVeritabani));
    std::unique_ptr<GeciciSunucu> tekSunucu;
    if (!qEnvironmentVariableIsSet("VELKORA_BENCH_DB_PORT")) {
        tekSunucu = std::make_unique<GeciciSunucu>();
        if (const QString h = tekSunucu->baslat(); !h.isEmpty()) {
            std::fprintf(stderr, "cluster_bench: the single server did not start: %s\n", qPrintable(h));
            return 1;
        }
        tek.server = QStringLiteral("127.0.0.1");
        tek.port = tekSunucu->port();
        tek.user = QStringLiteral("root");
        tek.password.clear();
    }
    if (const QString h = veriKur(tek, uyeSayisi); !h.isEmpty()) {
        std::fprintf(stderr, "cluster_bench: single server %s:%d: %s\n", qPrintable(tek.server), tek.port, qPrintable(h));
        return 1;
    }
    Olcum tekOlcum = olc(tek, okumalar, uyeSayisi);

    std::unique_ptr<GeciciKume> gecici;
    QStringList portlar = qEnvironmentVariable("VELKORA_BENCH_CLUSTER_PORTS").split(u',', Qt::SkipEmptyParts);
    std::optional<Olcum> kumeOlcum;
    QString kumeYok;
    const QString saglayici = qEnvironmentVariable("VELKORA_GALERA_PROVIDER",
                                                   QStringLiteral("/usr/lib/galera/libgalera_smm.so"));
    if (portlar.isEmpty() && !QFile::exists(saglayici)) {
        kumeYok = QStringLiteral("Galera is not installed (%1 missing)").arg(saglayici);
    } else if (portlar.isEmpty()) {
        gecici = std::make_unique<GeciciKume>();
        if (const QString h = gecici->baslat(); !h.isEmpty()) kumeYok = QStringLiteral("the cluster did not start: ") + h;
        else
            for (int k = 0; k < 3; ++k) portlar << QString::number(gecici->taban() + k);
    }
    if (kumeYok.isEmpty()) {
        BaglantiAyarlari kume = tek;
        kume.server = QStringLiteral("127.0.0.1");
        kume.port = portlar.value(0).trimmed().toInt();
        if (const QString h = veriKur(kume, uyeSayisi); !h.isEmpty()) kumeYok = h;
        else kumeOlcum = olc(kume, okumalar, uyeSayisi);
    }

    std::printf("card reads: %d a side, %d members, one connection (the panel's way)\n", okumalar, uyeSayisi);
    std::printf("%-28s %8s %8s %8s %8s %8s %8s\n", "", "stmt/rd", "p50_us", "p99_us", "mean_us", "sel1_us", "passed");
    yaz("single server", tekOlcum);
    if (kumeOlcum) yaz("three-node cluster, node 1", *kumeOlcum);
    else std::printf("three-node cluster: skipped: %s\n", qPrintable(kumeYok));
    return 0;
}
