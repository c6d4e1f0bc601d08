// Card reads while a backup runs: fills `velkora_yedek_bench` with members and
// passages, then reads a card every 100 ms through the engine on its own
// connection (a door) and runs `velkora-ctl db backup` meanwhile. Prints the
// backup's time and size and the read times before and during it; a read that
// waited for a table lock would show as a read as long as the backup.
//
//   VELKORA_BENCH_DB_PORT=3406 build/bin/backup_bench [--passages 1000000] [--rate 10]
#include "bench/support/BenchOrtami.h"
#include "db/Veritabani.h"
#include "engine/GecisMotoru.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

using namespace velkora;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int gecisSayisi = bench::secenek(args, QStringLiteral("--passages"), 1000000);
    const int hiz = std::max(1, bench::secenek(args, QStringLiteral("--rate"), 10));
    const BaglantiAyarlari ayar = bench::benchSunucusu(QStringLiteral("velkora_yedek_bench"));
    if (const QString hata = bench::veritabaniniYenidenKur(ayar); !hata.isEmpty()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(hata));
        return 1;
    }
    BaglantiAyarlari doldurma = ayar;
    doldurma.okumaSuresiSn = doldurma.yazmaSuresiSn = 0; // the bulk copies take longer than a read
    BaglantiSonucu b = baglan(doldurma, QStringLiteral("doldur"));
    if (!b.tamam()) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(b.mesaj));
        return 1;
    }
    std::fprintf(stderr, "filling %d passages ...\n", gecisSayisi);
    calistir(b.db,
             QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Salon', 0, 1)"));
    calistir(b.db, QStringLiteral("INSERT INTO cihazlar (cihazno, giris_cikis, kapi_grubu) VALUES (12, 2, 1)"));
    calistir(b.db,
             QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (2, '1002', 'Ayşe', 'Kaya')"));
    // Doubling from one row keeps the fill to a handful of statements.
    calistir(b.db, QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih, saat, cihaz, giris_izin) "
                                  "VALUES (2, CURDATE(), CURTIME(), 12, 1)"));
    for (qlonglong n = 1; n < gecisSayisi; n *= 2)
        calistir(b.db, QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih, saat, cihaz, giris_izin) "
                                      "SELECT personel_id, tarih - INTERVAL MOD(id, 365) DAY, saat, cihaz, giris_izin "
                                      "FROM personel_giriscikis LIMIT %1")
                           .arg(std::min<qlonglong>(n, gecisSayisi - n)));
    baglantiyiKapat(b.db);

    QTemporaryDir klasor;
    bench::iniYaz(klasor.path(), ayar);

    std::atomic<bool> dur{false}, suruyor{false};
    std::mutex kilit;
    bench::Dagilim once, sirasinda;
    std::thread kapi([&] {
        BaglantiSonucu k = baglan(ayar, QStringLiteral("kapi"));
        if (!k.tamam()) return;
        {
            DavranisAyarlari davranis;
            GecisPolitikasi politika = GecisPolitikasi::icin(Program::Panel, davranis);
            politika.tekrarFiltresi = false;
            GecisMotoru motor(k.db, davranis, politika, {});
            while (!dur) {
                const bool yedekte = suruyor;
                QElapsedTimer t;
                t.start();
                try {
                    motor.GecisKontrol(QStringLiteral("1002"), 12, 2);
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "read failed: %s\n", e.what());
                }
                const double ms = t.nsecsElapsed() / 1e6;
                {
                    std::lock_guard<std::mutex> l(kilit);
                    (yedekte || suruyor ? sirasinda : once).ekle(ms);
                }
                QThread::msleep(1000 / hiz);
            }
        }
        baglantiyiKapat(k.db);
    });
    QThread::sleep(3); // reads before the backup, for comparison
    suruyor = true;
    QElapsedTimer sure;
    sure.start();
    QProcess yedek;
    yedek.start(QStringLiteral(VELKORA_CTL),
                {"--config", klasor.path(), "db", "backup", "--out", QDir(klasor.path()).filePath("yedek")});
    yedek.waitForFinished(-1);
    const double yedekSn = sure.elapsed() / 1000.0;
    suruyor = false;
    QThread::sleep(1);
    dur = true;
    kapi.join();
    if (yedek.exitCode() != 0) {
        std::fprintf(stderr, "backup failed: %s\n", yedek.readAllStandardError().constData());
        return 1;
    }
    std::printf("%s", yedek.readAllStandardOutput().constData());
    std::printf("passages %d, backup %.1f s\n", gecisSayisi, yedekSn);
    auto yaz = [](const char *ne, bench::Dagilim &d) {
        if (d.d.empty()) std::printf("reads %s: none\n", ne);
        else
            std::printf("reads %s: %zu, median %.1f ms, p99 %.1f ms, longest %.1f ms\n", ne, d.d.size(), d.yuzde(0.5),
                        d.yuzde(0.99), d.enBuyuk());
    };
    yaz("before the backup", once);
    yaz("during the backup", sirasinda);
    std::printf("(the door's rule: a read answered within 2000 ms)\n");
    return 0;
}
