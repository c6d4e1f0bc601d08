// One panel with many simulated terminals (zk-sim, a separate process) and card
// reads injected at a steady rate. Prints the read-to-door-release latency
// (median, p99, max), the longest stall of the user-interface thread and the
// reads whose verdict came too late to release the door.
//
//   panel_bench [--terminals 100] [--rate 20] [--seconds 30]
//
// The server comes from VELKORA_BENCH_DB_HOST/PORT/USER/PASSWORD (else
// VELKORA_TEST_DB_*); the database `velkora_panel_bench` is made afresh.
// Latency runs from just before the read is sent to zk-sim's control port to the
// moment the verdict worker asks the terminal to release the door.

#include "bench/support/BenchOrtami.h"
#include "db/Veritabani.h"
#include "devices/zk/Terminal.h"
#include "panel/PanelServisi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

using namespace velkora;
using Saat = std::chrono::steady_clock;

namespace {

// Cards run from 10000 to 10099. The injector steps through them by 37, which shares no factor
// with 100, so a card number comes back only after 100 reads.
constexpr int kUyeSayisi = 100;

// Meeting point of two threads: the main thread appends send times, and the verdict worker takes
// them out in kapiAc. Hold kilit for every access to either container while the service runs.
struct Olcum {
    std::mutex kilit;
    // Send times still waiting for a release, oldest first, keyed by the wrapper's address. The
    // injector finds the key through servis.terminal() and kapiAc through this, so both must see
    // the same object.
    std::map<const zk::Terminal *, std::deque<Saat::time_point>> bekleyen;
    std::vector<double> gecikmeMs;
};
Olcum g_olcum;

// The real protocol terminal, with the moment of each door release noted.
class OlcenTerminal final : public zk::Terminal {
public:
    OlcenTerminal() : ic_(zk::terminalOlustur()) {}
    void iletisimParolasiAyarla(std::uint32_t p) override { ic_->iletisimParolasiAyarla(p); }
    void kodSayfasiAyarla(KodSayfasi s) override { ic_->kodSayfasiAyarla(s); }
    void zamanAsimlariAyarla(const zk::ZamanAsimlari &z) override { ic_->zamanAsimlariAyarla(z); }
    bool agBaglan(const QString &a, int p) override { return ic_->agBaglan(a, p); }
    bool seriBaglan(int p, int m, int b) override { return ic_->seriBaglan(p, m, b); }
    void baglantiyiKes() override { ic_->baglantiyiKes(); }
    bool bagli() const override { return ic_->bagli(); }
    bool olaylariKaydet(int m, std::uint32_t k) override { return ic_->olaylariKaydet(m, k); }
    bool baglantiYokla(int m) override { return ic_->baglantiYokla(m); }
    bool durumSorgula(int m, int o, int &d) override { return ic_->durumSorgula(m, o, d); }
    // Pairs each release with the oldest waiting read of this terminal, which presumes that
    // releases come in the order of the reads. A release with nothing waiting is passed on but not
    // measured.
    bool kapiAc(int m, int sure) override {
        // Taken before the lock, so a wait for kilit does not count as latency.
        const auto simdi = Saat::now();
        {
            std::lock_guard k(g_olcum.kilit);
            auto &q = g_olcum.bekleyen[this];
            if (!q.empty()) {
                g_olcum.gecikmeMs.push_back(std::chrono::duration<double, std::milli>(simdi - q.front()).count());
                q.pop_front();
            }
        }
        // Called after the lock is gone, so a slow device holds up neither the injector nor the
        // measurements of other terminals.
        return ic_->kapiAc(m, sure);
    }
    bool sesCal(int i) override { return ic_->sesCal(i); }
    bool yaziAlmaz(int m) override { return ic_->yaziAlmaz(m); }
    bool ekraniTemizle() override { return ic_->ekraniTemizle(); }
    bool satirYaz(int s, int c, const QString &t) override { return ic_->satirYaz(s, c, t); }
    bool saatGoster(int a) override { return ic_->saatGoster(a); }
    bool kapanisBildir(int m) override { return ic_->kapanisBildir(m); }
    // The handler goes straight to the inner terminal, so the wrapper never sees a read arrive.
    // That is why the start time has to come from the injector.
    void OnAttTransactionEx(std::function<void(const zk::KartOkumaOlayi &)> f) override {
        ic_->OnAttTransactionEx(std::move(f));
    }
    void OnAttTransaction(std::function<void(long long, const zk::KartOkumaOlayi &)> f) override {
        ic_->OnAttTransaction(std::move(f));
    }
    std::unique_lock<std::recursive_timed_mutex> kilitle() override { return ic_->kilitle(); }
    zk::TerminalSayaclari sayaclar() const override { return ic_->sayaclar(); }

private:
    std::unique_ptr<zk::Terminal> ic_;
};

// Nearest-rank percentile on a sorted copy; the caller's order is kept and an empty set gives 0.
// With 600 values and p = 0.99 the index is 0.99 * 599 + 0.5 = 593.51, cut to 593, the 594th
// smallest.
double yuzdelik(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Waits while running this thread's event loop, so timers, sockets and queued signals go on
// working. It returns the same way on success and on time-out, so callers check the result
// themselves. The condition runs on each pass and may do work of its own.
void bekle(const std::function<bool()> &kosul, int ms) {
    QElapsedTimer t;
    t.start();
    while (!kosul() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int hata(const QString &m) {
    std::fprintf(stderr, "panel_bench: %s\n", qPrintable(m));
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int n = 100, hiz = 20, saniye = 30;
    const QStringList a = app.arguments();
    // Options are read as name and value pairs: an unknown name is skipped with its value, and a
    // last name without a value is ignored. Text that is not a number becomes 0 and is refused
    // below.
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == u"--terminals") n = a[i + 1].toInt();
        else if (a[i] == u"--rate") hiz = a[i + 1].toInt();
        else if (a[i] == u"--seconds") saniye = a[i + 1].toInt();
    }
    if (n < 1 || n > 9999 || hiz < 1 || saniye < 1) return hata(QStringLiteral("bad arguments"));

    const BaglantiAyarlari ayar = bench::benchSunucusu(QStringLiteral("velkora_panel_bench"));

    // zk-sim with n terminals on free ports.
    QProcess sim;
    sim.start(QStringLiteral(VELKORA_BIN_DIR "/zk-sim"),
              {QStringLiteral("--terminals"), QString::number(n), QStringLiteral("--base-port"), QStringLiteral("0"),
               QStringLiteral("--control-port"), QStringLiteral("0")});
    QByteArray hazir;
    // The ready line may arrive in pieces, so the output is gathered until the first newline.
    bekle([&] { return (hazir += sim.readAllStandardOutput()).contains('\n'); }, 20000);
    quint16 denetim = 0;
    QList<quint16> portlar;
    for (const QByteArray &p : hazir.trimmed().split(' ')) {
        if (p.startsWith("control=")) denetim = p.mid(8).toUShort();
        if (p.startsWith("ports="))
            for (const QByteArray &x : p.mid(6).split(',')) portlar.append(x.toUShort());
    }
    // Also catches the time-out above: without a ready line the control port stays 0.
    if (denetim == 0 || portlar.size() != n) return hata(QStringLiteral("zk-sim did not start"));

    {
        if (const QString h = bench::veritabaniniYenidenKur(ayar); !h.isEmpty()) return hata(h);
        BaglantiSonucu v = baglan(ayar, QStringLiteral("bench-veri"));
        calistir(v.db, QStringLiteral("insert into kapi_gruplari (id, kapi_adi, kontor) values (1, 'Ana Kapı', 0)"));
        for (int i = 0; i < kUyeSayisi; ++i)
            calistir(v.db,
                     QStringLiteral("insert into personel_kartlari (kartno, adi, soyadi, giristarihi) "
                                    "values (?, 'Üye', ?, '2020-01-01')"),
                     {QString::number(10000 + i), QString::number(i)});
        // Device numbers run from 1 to n in the order of the simulator's ports. The injector
        // addresses the simulator and the service by the same number, so this order must hold.
        for (int i = 0; i < n; ++i) {
            calistir(v.db,
                     QStringLiteral("insert into cihazlar (cihazno, cihazadi, kapi_grubu, aktif, baglantitipi, ipadres, "
                                    "ipport) values (?, ?, 1, 1, 1, '127.0.0.1', ?)"),
                     {i + 1, QStringLiteral("Kapı %1").arg(i + 1), portlar[i]});
        }
        baglantiyiKapat(v.db);
    }

    // Declared before the service, so the folder is removed only after the service is destroyed.
    QTemporaryDir klasor;
    {
        QFile f(QDir(klasor.path()).filePath(QStringLiteral("Velkora.ini")));
        f.open(QIODevice::WriteOnly);
        // User, password and database go in with one arg call, so a percent sign followed by a
        // digit in one of them is not taken for a placeholder. The block closes the file before
        // the service is created.
        f.write(QStringLiteral("[login]\nserver=%1\nport=%2\nuser=%3\npassword=%4\ndatabase=%5\n"
                               "[ayarlar]\npespesegecisaraligi=1\ntetiksuresi=5\n")
                    .arg(ayar.server)
                    .arg(ayar.port)
                    .arg(ayar.user, ayar.password, ayar.database)
                    .toUtf8());
    }

    panel::PanelServisi servis(klasor.path(), QString());
    // Set before the start, so that the terminals the service creates are the measuring ones.
    servis.setTerminalUretici([] { return std::make_shared<OlcenTerminal>(); });
    if (servis.baslat(zk::Terminal::surum()) != panel::PanelServisi::Baslangic::Tamam)
        return hata(QStringLiteral("panel could not start"));
    std::map<int, bool> bagli;
    // Connected before the channels start, so no state change is missed. A terminal that drops out
    // later is marked as not connected again.
    QObject::connect(&servis, &panel::PanelServisi::durumDegisti, [&](int no, int d) { bagli[no] = d == 1; });
    QElapsedTimer baglanma;
    baglanma.start();
    servis.kanallariBaslat();
    // Gives up after two minutes and goes on with the terminals it has; the next line prints how
    // many.
    bekle([&] { return std::count_if(bagli.begin(), bagli.end(), [](auto &p) { return p.second; }) == n; }, 120000);
    const auto bagliSayi = std::count_if(bagli.begin(), bagli.end(), [](auto &p) { return p.second; });
    std::printf("terminals connected: %ld of %d in %.1f s\n", long(bagliSayi), n, baglanma.elapsed() / 1000.0);

    QTcpSocket kontrol;
    kontrol.connectToHost(QStringLiteral("127.0.0.1"), denetim);
    if (!kontrol.waitForConnected(3000)) return hata(QStringLiteral("no control port"));
    // Replies are read and thrown away so that they do not pile up in the socket's buffer.
    QObject::connect(&kontrol, &QTcpSocket::readyRead, [&] { kontrol.readAll(); });

    // User-interface thread stall: the longest gap between ticks of a 2 ms timer.
    QTimer nabiz;
    QElapsedTimer nabizSaat;
    // In nanoseconds; -1 means no tick yet, so the first tick only sets the starting point.
    qint64 sonNabiz = -1, enUzunBosluk = 0;
    nabiz.setTimerType(Qt::PreciseTimer);
    QObject::connect(&nabiz, &QTimer::timeout, [&] {
        const qint64 t = nabizSaat.nsecsElapsed();
        if (sonNabiz >= 0) enUzunBosluk = std::max(enUzunBosluk, t - sonNabiz);
        sonNabiz = t;
    });

    int gonderilen = 0;
    const int toplam = hiz * saniye;
    QTimer enjeksiyon;
    enjeksiyon.setTimerType(Qt::PreciseTimer);
    QElapsedTimer akis;
    QObject::connect(&enjeksiyon, &QTimer::timeout, [&] {
        // Keep the steady rate even when a tick comes late.
        const int hedef = std::min<int>(toplam, int(akis.elapsed() * hiz / 1000) + 1);
        // At 20 reads a second the target is 1 at the start and 2 after 50 ms. A tick as late as
        // 260 ms finds a target of 6 and sends all the missing reads at once.
        while (gonderilen < hedef) {
            const int cihaz = gonderilen % n + 1;
            // Another card each time, so the repeat-read filter never drops one.
            const int kart = 10000 + (gonderilen * 37) % kUyeSayisi;
            {
                // Noted before the write, since the release could otherwise reach kapiAc before
                // its send time is in the queue.
                std::lock_guard k(g_olcum.kilit);
                g_olcum.bekleyen[servis.terminal(cihaz).get()].push_back(Saat::now());
            }
            kontrol.write(QStringLiteral("read %1 %2 2\n").arg(cihaz).arg(kart).toLatin1());
            // Sends now; otherwise the line could wait for the next event loop pass and that wait
            // would count as latency.
            kontrol.flush();
            ++gonderilen;
        }
        if (gonderilen >= toplam) enjeksiyon.stop();
    });
    nabizSaat.start();
    nabiz.start(2);
    // Must run before the injection timer starts, because its handler works out the target from
    // this clock.
    akis.start();
    // Ticks at half the spacing of the reads, 25 ms at 20 a second, and never below 1 ms.
    enjeksiyon.start(1000 / hiz / 2 > 0 ? 1000 / hiz / 2 : 1);
    bekle([&] { return gonderilen >= toplam; }, (saniye + 30) * 1000);
    // Leaves time for verdicts still under way. If some reads never release a door, the full ten
    // seconds pass and the figures cover the rest.
    bekle(
        [&] {
            std::lock_guard k(g_olcum.kilit);
            return int(g_olcum.gecikmeMs.size()) >= toplam;
        },
        10000);
    // Stopped here so that the report and the shutdown do not count as a stall.
    nabiz.stop();

    std::vector<double> g;
    {
        // Copied under the lock, as a late release may still add a value.
        std::lock_guard k(g_olcum.kilit);
        g = g_olcum.gecikmeMs;
    }
    std::printf("reads injected: %d at %d/s over %d terminals; doors released: %zu\n", gonderilen, hiz, n, g.size());
    std::printf("read-to-door-release latency: median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n", yuzdelik(g, 0.5),
                yuzdelik(g, 0.9), yuzdelik(g, 0.99), g.empty() ? 0.0 : *std::max_element(g.begin(), g.end()));
    double yuk[3] = {0, 0, 0};
    if (getloadavg(yuk, 3) > 0) std::printf("machine load average (1 min) at the end: %.2f\n", yuk[0]);
    std::printf("longest user-interface thread stall: %.2f ms (2 ms tick gap); longest single read on the database "
                "worker: %.2f ms; reads refused for a late verdict: %d\n",
                enUzunBosluk / 1e6, servis.enUzunOkumaUs() / 1000.0, servis.gecKalanOkuma());

    bool kapandi = false;
    // Connected before the shutdown begins, so the signal cannot be missed.
    QObject::connect(&servis, &panel::PanelServisi::kapandi, [&] { kapandi = true; });
    servis.kapanisBaslat();
    bekle([&] { return kapandi; }, 30000);
    // The simulator ends last, so the terminals can still answer while the service closes its
    // connections.
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
