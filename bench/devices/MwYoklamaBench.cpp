// mw_poll_bench: the MW poll loop with 32 readers over a pseudo-terminal, run
// through MwIstasyonu exactly as the station runs it (the verdict is given at
// once, without a database). Every 10th answer carries a card. Prints polls per
// second and the read-to-verdict latency (answer written -> verdict frame read).
//
//   mw_poll_bench [seconds]   (default 5)

#include "devices/mw/MwIstasyonu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace velkora::mw;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number makes atoi return 0, which the lower bound turns into a one-second
    // run.
    const int saniye = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    constexpr int kOkuyucu = 32;

    int ana = -1, yedek = -1;
    char yol[256] = {};
    termios ham{};
    // Raw mode stops the terminal layer from echoing bytes or translating line ends, so frames
    // cross it unchanged.
    cfmakeraw(&ham);
    if (openpty(&ana, &yedek, yol, &ham, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // The read loop below runs until read() returns no data; on a blocking descriptor that last
    // call would hang the event loop.
    fcntl(ana, F_SETFL, fcntl(ana, F_GETFL) | O_NONBLOCK);

    // The verdict callback needs the station it is passed to, so it captures this pointer by
    // reference; it must be set before the station opens and can deliver a card.
    MwIstasyonu *ip = nullptr;
    MwIstasyonu istasyon(QString::fromLocal8Bit(yol), MwBeklemeler{},
                         [&ip](const std::string &, int no) { ip->kararGonder(no, 1); });
    ip = &istasyon;
    if (!istasyon.ac()) return 1;

    QElapsedTimer saat;
    saat.start();
    long long yoklama = 0;
    std::vector<qint64> gecikmeler;
    // Time of the card answer still awaiting its verdict, in nanoseconds; -1 when none is pending.
    qint64 kartAni = -1;
    OkuyucuAlici alici;
    QSocketNotifier bildirici(ana, QSocketNotifier::Read);
    QObject::connect(&bildirici, &QSocketNotifier::activated, [&] {
        char t[4096];
        ssize_t n;
        while ((n = ::read(ana, t, sizeof t)) > 0) {
            for (const auto &o : alici.ekle(t, std::size_t(n))) {
                std::string cevap;
                if (o.yoklama) {
                    ++yoklama;
                    const bool kart = yoklama % 10 == 0;
                    cevap = cevapCercevesi(o.yoklama->cihazMetni, kart ? 'Y' : 'N', kart ? "000001f8" : "00000000");
                    // Stamped before the write, so the latency includes sending the answer.
                    if (kart) kartAni = saat.nsecsElapsed();
                } else if (o.karar && kartAni >= 0) {
                    // Clearing the stamp makes each card give at most one sample; verdicts with no
                    // card pending are ignored.
                    gecikmeler.push_back(saat.nsecsElapsed() - kartAni);
                    kartAni = -1;
                }
                if (!cevap.empty()) (void)!::write(ana, cevap.data(), cevap.size());
            }
        }
    });
    std::vector<int> liste(kOkuyucu);
    for (int i = 0; i < kOkuyucu; ++i) liste[std::size_t(i)] = i + 1;
    istasyon.guncelle(liste);
    QTimer::singleShot(saniye * 1000, &app, &QCoreApplication::quit);
    app.exec();

    const double sure = double(saat.elapsed()) / 1000.0;
    std::sort(gecikmeler.begin(), gecikmeler.end());
    auto yuzdelik = [&](double p) {
        // Needs the sorted list. The index is rounded down: with 201 samples, p95 takes index 190
        // and 1.0 the last; nanoseconds become milliseconds.
        return gecikmeler.empty() ? 0.0 : double(gecikmeler[std::size_t(p * double(gecikmeler.size() - 1))]) / 1e6;
    };
    std::printf("MW poll loop, %d readers, %.1f s over a pseudo-terminal (20 ms wait after each verdict)\n", kOkuyucu, sure);
    std::printf("  polls: %lld (%.0f per second, %.1f full cycles per second)\n", yoklama, double(yoklama) / sure,
                double(yoklama) / sure / kOkuyucu);
    std::printf("  read-to-verdict latency over %zu reads: median %.3f ms, p95 %.3f ms, max %.3f ms\n", gecikmeler.size(),
                yuzdelik(0.5), yuzdelik(0.95), yuzdelik(1.0));
    // The station lets go of its port before both pseudo-terminal ends are closed.
    istasyon.kapat();
    ::close(ana);
    ::close(yedek);
    return 0;
}
