// The desk's main window under a busy site: 100 terminals' reads written into
// the movement feed at a steady rate (as the panel and the stations do), while
// the window polls the feed every 2 s and refreshes the photographs every 3 s.
// Prints what one poll and one photo refresh cost the user-interface thread,
// what they cost the reading thread, and the longest stall of the UI thread.
//
//   desk_bench [--terminals 100] [--rate 20] [--seconds 30] [--members 2000]
//
// The server comes from VELKORA_BENCH_DB_HOST/PORT/USER/PASSWORD (else
// VELKORA_TEST_DB_*); the database `velkora_desk_bench` is made afresh.

#include "bench/desk/UyeFotografi.h"
#include "bench/support/BenchOrtami.h"
#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "desk/main/AnaPencereDenetcisi.h"
#include "desk/ui/main/HareketModeli.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace velkora;
using namespace velkora::desk;

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int terminaller = bench::secenek(a, QStringLiteral("--terminals"), 100);
    const int hiz = bench::secenek(a, QStringLiteral("--rate"), 20);
    const int saniye = bench::secenek(a, QStringLiteral("--seconds"), 30);
    const int uyeler = bench::secenek(a, QStringLiteral("--members"), 2000);

    const BaglantiAyarlari ayar = bench::benchSunucusu(QStringLiteral("velkora_desk_bench"));
    if (const QString h = bench::veritabaniniYenidenKur(ayar); !h.isEmpty()) {
        std::fprintf(stderr, "desk_bench: %s\n", qPrintable(h));
        return 1;
    }
    BaglantiDenetcisi baglanti(ayar, QStringLiteral("bench"));
    if (!baglanti.ac()) return 1;
    {
        const QSqlDatabase &db = baglanti.db();
        calistir(db, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (1, 'Ana Kapı')"));
        for (int t = 1; t <= terminaller; ++t)
            calistir(db, QStringLiteral("INSERT INTO cihazlar (cihazno, cihazadi, kapi_grubu) VALUES (?, ?, 1)"),
                     {t, QStringLiteral("Kapı %1").arg(t)});
        // Photos for a hundred of the members: each distinct, about 10 kB.
        std::vector<QByteArray> fotolar;
        for (int i = 0; i < 100; ++i) fotolar.push_back(bench::uyeFotografi(i));
        for (int m = 1; m <= uyeler; ++m)
            calistir(db,
                     QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi, Resim) VALUES (?, 'Üye', ?, ?)"),
                     {QStringLiteral("%1").arg(m, 5, 10, QLatin1Char('0')), QString::number(m), fotolar[size_t(m % 100)]});
        std::printf("desk_bench: %d terminals, %d reads/s, %d s, %d members (photo %lld bytes)\n", terminaller, hiz, saniye,
                    uyeler, qlonglong(fotolar[0].size()));
    }

    // The site's traffic: another connection writing feed rows as the engine does.
    std::atomic<bool> dur{false};
    std::atomic<int> yazilan{0};
    std::thread yazar([&] {
        BaglantiSonucu s = baglan(ayar, QStringLiteral("yazar"));
        QElapsedTimer t;
        t.start();
        auto *rng = QRandomGenerator::global();
        while (!dur) {
            const qint64 hedef = qint64(yazilan) * 1000 / std::max(1, hiz);
            if (t.elapsed() < hedef) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const int uye = int(rng->bounded(uyeler + uyeler / 10)) + 1; // some unknown cards
            const bool bilinen = uye <= uyeler;
            calistir(s.db,
                     QStringLiteral(
                         "INSERT INTO hareketler (kartno, isim, tarih, saat, kapi_id, cihaz, gecisdurum, "
                         "durummesaj, giris_cikis, gecis_tip) VALUES (?, ?, CURDATE(), CURTIME(), 1, ?, ?, ?, 1, 2)"),
                     {QStringLiteral("%1").arg(uye, 5, 10, QLatin1Char('0')),
                      bilinen ? QStringLiteral("Üye %1").arg(uye) : QStringLiteral("Tanımsız Personel"),
                      int(rng->bounded(terminaller)) + 1, bilinen ? 1 : 2, bilinen ? 1 : 5});
            ++yazilan;
        }
        baglantiyiKapat(s.db);
    });

    DavranisAyarlari ayarlar; // HareketSilLimit 500, HareketSilSayi 100
    AnaPencereDenetcisi denetci(ayar, baglanti, ayarlar);
    HareketModeli model(ayarlar.HareketSilLimit);
    // The grid as the window shows it, so the view's work counts too.
    QTableView izgara;
    izgara.setModel(&model);
    izgara.resize(1100, 600);
    izgara.show();
    QObject::connect(&denetci, &AnaPencereDenetcisi::hareketlerGeldi, &model, &HareketModeli::uygula);
    // The window decodes each photo that changes slot.
    QObject::connect(&denetci, &AnaPencereDenetcisi::slotDegisti, &app,
                     [](int, const QString &, const QString &, const QByteArray &r) {
                         QPixmap p;
                         p.loadFromData(r);
                     });
    bench::Dagilim uiPoll, okumaPoll, uiResim, satir;
    int sonTamam = 0;
    QObject::connect(&denetci, &AnaPencereDenetcisi::hareketlerGeldi, &app, [&](const AkisSonucu &r) {
        okumaPoll.ekle(double(r.sureUs) / 1000.0);
        satir.ekle(double(r.yeniler.size()));
    });
    QObject::connect(&denetci, &AnaPencereDenetcisi::okumaBitti, &app, [&] {
        if (denetci.tamamlananOkuma() != sonTamam) {
            sonTamam = denetci.tamamlananOkuma();
            uiPoll.ekle(double(denetci.sonUiSureUs()) / 1000.0);
        } else {
            uiResim.ekle(double(denetci.sonResimUiSureUs()) / 1000.0);
        }
    });
    // Longest stall of the user-interface thread: a 10 ms heartbeat.
    QElapsedTimer kalp;
    kalp.start();
    qint64 enUzunDurma = 0;
    QTimer nabiz;
    nabiz.setInterval(10);
    QObject::connect(&nabiz, &QTimer::timeout, &app, [&] { enUzunDurma = std::max(enUzunDurma, kalp.restart()); });
    nabiz.start();
    denetci.setAkisAcik(true);
    denetci.setResimAcik(true);
    QTimer::singleShot(saniye * 1000, &app, [&] { app.quit(); });
    app.exec();
    dur = true;
    yazar.join();

    std::printf("reads written: %d (%.1f/s)\n", int(yazilan), double(yazilan) / saniye);
    std::printf("feed polls: %zu, rows per poll: median %.0f, max %.0f; rows shown at the end: %d\n", uiPoll.d.size(),
                satir.yuzde(0.5), satir.enBuyuk(), model.rowCount());
    std::printf("feed poll, UI thread (ms): median %.3f  p99 %.3f  max %.3f\n", uiPoll.yuzde(0.5), uiPoll.yuzde(0.99),
                uiPoll.enBuyuk());
    std::printf("feed poll, reading thread (ms): median %.2f  p99 %.2f  max %.2f\n", okumaPoll.yuzde(0.5),
                okumaPoll.yuzde(0.99), okumaPoll.enBuyuk());
    std::printf("photo refresh, UI thread incl. JPEG decode (ms): median %.3f  max %.3f (%zu refreshes)\n",
                uiResim.yuzde(0.5), uiResim.enBuyuk(), uiResim.d.size());
    std::printf("longest UI-thread stall (10 ms heartbeat): %lld ms\n", qlonglong(enUzunDurma));
    return 0;
}
