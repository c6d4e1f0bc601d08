// station: the device station of the site's family without windows.
// egs address: automatic addressing of the EGS bus, once.
#include "data/CihazDeposu.h"
#include "db/BaglantiDenetcisi.h"
#include "desk/station/CihazIstasyonu.h"
#include "db/Veritabani.h"
#include "devices/egs/EgsIstasyonu.h"
#include "devices/mw/MwIstasyonu.h"
#include "devices/zk/Terminal.h"
#include "engine/GecisMotoru.h"
#include "helpers/Gunluk.h"
#include "helpers/Sinyaller.h"
#include "tools/velkora-ctl/Komut.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace velkora::ctl {
namespace {

// The database side both families share: device rows and the engine, rebuilt
// after every reconnect.
class IstasyonVerisi {
public:
    // The signal handlers capture `this`, so the object must stay where it is while the connection
    // monitor lives. `agonder` is kept because every rebuilt engine needs it again.
    IstasyonVerisi(const VelkoraIni &ini, GecisMotoru::CihazAgonder agonder)
        : ayarlar_(ini.ayarlar()), denetci_(ini.baglanti(), QStringLiteral("station")), agonder_(std::move(agonder)) {
        denetci_.setYoklamaAraligi(30000);
        QObject::connect(&denetci_, &BaglantiDenetcisi::kuruldu, &denetci_, [this] {
            qCInfo(lcTools) << "Veritabanı bağlantısı kuruldu";
            // The engine comes before the hook: what the hook runs may ask hazir(), which is false
            // without an engine.
            motorKur();
            if (kuruldu) kuruldu();
        });
        QObject::connect(&denetci_, &BaglantiDenetcisi::koptu, &denetci_, [this] {
            qCWarning(lcTools).noquote() << "Veritabanı bağlantısı koptu:" << denetci_.sonHata();
            // Dropping the engine keeps it from using the lost connection; until the next
            // reconnect oku() only logs.
            motor_.reset();
        });
    }

    // A failure leaves the object usable: no engine exists yet, and the reconnect handler builds
    // one when the database appears.
    Sonuc<> ac() {
        auto s = denetci_.ac();
        if (s) motorKur();
        return s;
    }
    bool hazir() const { return denetci_.bagli() && motor_; }
    const DavranisAyarlari &ayarlar() const { return ayarlar_; }
    // Optional hook, run after a reconnect once the new engine is in place. The MW station uses it
    // to reload its polling list.
    std::function<void()> kuruldu;

    // Empty when disconnected or when the query fails, so an empty list does not prove there are
    // no devices. The failure is passed to the connection monitor.
    std::vector<egs::EgsCihaz> egsCihazlari() {
        std::vector<egs::EgsCihaz> l;
        if (!denetci_.bagli()) return l;
        try {
            l = desk::egsCihazlari(CihazDeposu(denetci_.db()).satirlar());
        } catch (const VeritabaniHatasi &e) {
            denetci_.hataBildir(e);
        }
        return l;
    }

    // True only after the rows were replaced; a missing connection or a database error gives
    // false.
    bool egsCihazlariniDegistir(const std::vector<egs::EgsCihaz> &yeni) {
        if (!denetci_.bagli()) return false;
        try {
            CihazDeposu(denetci_.db()).adreslenenlerleDegistir(desk::cihazSatirlari(yeni));
            return true;
        } catch (const VeritabaniHatasi &e) {
            qCWarning(lcTools) << "Cihazlar yazılamadı, eski satırlar duruyor:" << e.what();
            denetci_.hataBildir(e);
            return false;
        }
    }

    std::vector<int> aktifMwCihazlari() {
        std::vector<int> l;
        if (!denetci_.bagli()) return l;
        try {
            l = CihazDeposu(denetci_.db()).aktifNumaralar();
        } catch (const VeritabaniHatasi &e) {
            denetci_.hataBildir(e);
        }
        return l;
    }

    // Evaluates and records one read; the verdict goes out through `agonder`.
    void oku(const std::string &kart, int cihazno, int tip) {
        const QString k = QString::fromStdString(kart);
        // A read that arrives without an engine is logged and dropped; it is not queued for later.
        if (!motor_) {
            qCWarning(lcTools).noquote() << "Veritabanı yok, okuma değerlendirilemedi: kart" << k << "cihaz" << cihazno;
            return;
        }
        try {
            const auto s = motor_->GecisKontrol(k, cihazno, tip);
            // An empty result carries no verdict, so nothing is logged for it.
            if (s) qCInfo(lcEngine).noquote() << "kart" << k << "cihaz" << cihazno << "karar" << s->izin << s->isim;
        } catch (const VeritabaniHatasi &e) {
            qCWarning(lcTools) << "Okuma değerlendirilemedi (kapı açılmadı):" << e.what();
            denetci_.hataBildir(e);
        }
    }

private:
    // Assigning the new engine destroys the old one. It is built from the monitor's current
    // connection, so it must run again after each reconnect.
    void motorKur() {
        motor_ = std::make_unique<GecisMotoru>(denetci_.db(), ayarlar_, GecisPolitikasi::icin(Program::Velkora, ayarlar_),
                                               agonder_);
    }

    DavranisAyarlari ayarlar_;
    BaglantiDenetcisi denetci_;
    GecisMotoru::CihazAgonder agonder_;
    // Declared last and so destroyed first, while the monitor that owns its connection still
    // exists.
    std::unique_ptr<GecisMotoru> motor_;
};

// ZK: the desk's own device station, with nobody to answer its retry question:
// past the limit it logs and keeps trying, so no device is ever switched off here.
int zkIstasyonu(const VelkoraIni &ini) {
    // Declared before the station, which takes it by reference and must be destroyed first.
    BaglantiDenetcisi denetci(ini.baglanti(), QStringLiteral("station"));
    denetci.setYoklamaAraligi(30000);
    desk::CihazIstasyonu istasyon(denetci, ini.ayarlar());
    istasyon.setSoru([](const QString &soru) {
        qCWarning(lcZk).noquote() << desk::kBaglantiProblemi + QStringLiteral(":") << soru
                                  << "(sorulacak kimse yok: denemeye devam ediliyor)";
        // True is the answer that means keep trying.
        return true;
    });
    QObject::connect(&istasyon, &desk::CihazIstasyonu::kararVerildi, &istasyon,
                     [](int no, int karar, const QString &kart, const QString &ad) {
                         qCInfo(lcEngine).noquote() << "kart" << kart << "cihaz" << no << "karar" << karar << ad;
                     });
    QObject::connect(&denetci, &BaglantiDenetcisi::koptu, &denetci,
                     [&denetci] { qCWarning(lcTools).noquote() << "Veritabanı bağlantısı koptu:" << denetci.sonHata(); });
    // The start needs the database; until it is there it is tried again at every reconnect.
    bool basladi = false;
    // Called after the first connection and at every reconnect. `basladi` makes calls after a
    // successful start do nothing, while a failed start leaves it false and is tried again at the
    // next reconnect.
    auto baslat = [&] {
        if (basladi || !denetci.bagli()) return;
        const Sonuc<> s = istasyon.baslat();
        if (s) {
            basladi = true;
            qCInfo(lcTools) << "ZK istasyonu başladı";
        } else {
            qCWarning(lcTools).noquote() << "ZK istasyonu başlatılamadı:" << s.hata() << "(yeniden denenecek)";
        }
    };
    QObject::connect(&denetci, &BaglantiDenetcisi::kuruldu, &istasyon, [&] {
        qCInfo(lcTools) << "Veritabanı bağlantısı kuruldu";
        baslat();
    });
    qCInfo(lcTools) << "ZK istasyonu başlıyor";
    if (auto s = denetci.ac(); !s)
        qCWarning(lcTools).noquote() << "Veritabanına bağlanılamadı:" << s.hata() << "(yeniden denenecek)";
    else baslat();
    // Blocks until something quits the application, here the stop signal handled in station(). The
    // devices are disconnected only after that.
    const int kod = QCoreApplication::exec();
    istasyon.baglantilarikes();
    return kod == 0 ? kTamam : kHata;
}

// The configured cihazmodel picks one of three device families. Each branch sets up its station,
// runs the event loop until a stop request, closes the station and turns the loop's result into an
// exit code.
int station(Baglam &b) {
    if (!b.argumanlar.isEmpty()) {
        b.err << "kullanım: velkora-ctl [--config DİZİN] station\n";
        return kKullanim;
    }
    const VelkoraIni ini = b.ini(Program::Velkora);
    const int model = ini.ayarlar().cihazmodel;
    const QString yol = zk::seriAygitAdi(ini.ayarlar().comport);
    Sinyaller sinyaller(false);
    // Only ends the event loop; closing the port or the devices is left to the code after exec()
    // in each branch.
    QObject::connect(&sinyaller, &Sinyaller::kapat, qApp, [] {
        qCInfo(lcTools) << "Durdurma isteği: istasyon kapanıyor";
        QCoreApplication::quit();
    });

    if (model == 0) return zkIstasyonu(ini);
    if (model == 1) {
        // The engine's sender needs the station, and the station's handlers need `veri`, so
        // neither can be complete first. The pointer is captured by reference and filled in once
        // the station exists; verdicts before that are dropped.
        egs::EgsIstasyonu *istasyon = nullptr;
        IstasyonVerisi veri(ini, [&istasyon](int no, int izin, const QString &, const QString &) {
            if (istasyon) istasyon->kararGonder(no, izin);
        });
        egs::EgsIsleyiciler is;
        is.veritabaniHazir = [&veri] { return veri.hazir(); };
        is.cihazlar = [&veri] { return veri.egsCihazlari(); };
        is.cihazlariDegistir = [](const std::vector<egs::EgsCihaz> &) { return false; }; // no addressing here
        // Reads from this family are always evaluated with type 1; the MW branch uses 2.
        is.kartOkundu = [&veri](const std::string &k, int no) { veri.oku(k, no, 1); };
        is.portHatasi = [](const QString &m) { qCWarning(lcEgs).noquote() << m << "(yeniden denenecek)"; };
        egs::EgsIstasyonu egs(yol, is);
        istasyon = &egs;
        // Not fatal: the station starts anyway and its handlers answer "not ready" until the
        // monitor connects.
        if (auto s = veri.ac(); !s)
            qCWarning(lcTools).noquote() << "Veritabanına bağlanılamadı:" << s.hata() << "(yeniden denenecek)";
        qCInfo(lcTools).noquote() << "EGS istasyonu başlıyor, port" << yol;
        egs.baslat();
        const int kod = QCoreApplication::exec();
        egs.kapat();
        return kod == 0 ? kTamam : kHata;
    }
    if (model == 2) {
        mw::MwIstasyonu *istasyon = nullptr;
        IstasyonVerisi veri(ini, [&istasyon](int no, int izin, const QString &, const QString &) {
            if (istasyon) istasyon->kararGonder(no, izin);
        });
        const auto &a = veri.ayarlar();
        mw::MwBeklemeler bek{a.mwbekle1, a.mwbekle2Ilk, a.mwbekle2Ikinci};
        mw::MwIstasyonu mw(yol, bek, [&veri](const std::string &k, int no) { veri.oku(k, no, 2); });
        istasyon = &mw;
        // Hands the active device numbers to the station. It does nothing without a database, so
        // it is called from each event that may complete the setup: port opened or database back.
        auto guncelle = [&] {
            if (!veri.hazir()) return;
            const auto liste = veri.aktifMwCihazlari();
            qCInfo(lcMw) << "MW yoklama listesi:" << liste.size() << "okuyucu";
            mw.guncelle(liste);
        };
        // Set before connecting, so no reconnect can pass without refreshing the list.
        veri.kuruldu = guncelle;
        if (auto s = veri.ac(); !s)
            qCWarning(lcTools).noquote() << "Veritabanına bağlanılamadı:" << s.hata() << "(yeniden denenecek)";
        // A port that cannot be opened is tried again; the station does not end for it.
        QTimer portDenemesi;
        // In milliseconds: the port is tried every 5 seconds until it opens, then the timer stops.
        portDenemesi.setInterval(5000);
        QObject::connect(&portDenemesi, &QTimer::timeout, &mw, [&] {
            if (mw.ac()) {
                portDenemesi.stop();
                guncelle();
            }
        });
        qCInfo(lcTools).noquote() << "MW istasyonu başlıyor, port" << yol;
        // When the port opens at once the timer never starts. If the database is still down, this
        // call does nothing and the hook loads the list later.
        if (mw.ac()) guncelle();
        else portDenemesi.start();
        const int kod = QCoreApplication::exec();
        mw.kapat();
        return kod == 0 ? kTamam : kHata;
    }
    // Nothing was started for an unknown model, so the exit code says refused rather than failed.
    b.err << "velkora-ctl station: cihazmodel " << model << " tanınmıyor (0 ZK, 1 EGS, 2 MW)\n";
    return kReddedildi;
}

// Runs one addressing pass and exits. The rows are replaced through cihazlariDegistir, the result
// arrives in adreslemeBitti, and `kod` carries the outcome past the event loop.
int egsAddress(Baglam &b) {
    if (!b.argumanlar.isEmpty()) {
        b.err << "kullanım: velkora-ctl [--config DİZİN] egs address\n";
        return kKullanim;
    }
    const VelkoraIni ini = b.ini(Program::Velkora);
    const QString yol = zk::seriAygitAdi(ini.ayarlar().comport);
    // No sender is given because this command sets no card handler and so evaluates no reads.
    IstasyonVerisi veri(ini, {});
    // Unlike station, a one-time command does not wait for the database; it ends here.
    if (auto s = veri.ac(); !s) {
        b.err << "velkora-ctl egs address: veritabanına bağlanılamadı: " << s.hata() << "\n";
        return kBaglantiYok;
    }
    // Starts as failure, so leaving the loop by a stop signal before the pass completes does not
    // report success.
    int kod = kHata;
    egs::EgsIsleyiciler is;
    is.veritabaniHazir = [&veri] { return veri.hazir(); };
    is.cihazlar = [&veri] { return veri.egsCihazlari(); };
    is.cihazlariDegistir = [&veri](const std::vector<egs::EgsCihaz> &y) { return veri.egsCihazlariniDegistir(y); };
    is.portHatasi = [&b](const QString &m) { b.err << "velkora-ctl egs address: " << m << "\n"; };
    // The handlers go into the station's constructor, so the one that needs the station reaches it
    // through this pointer, set right afterwards.
    egs::EgsIstasyonu *ip = nullptr;
    is.adreslemeBitti = [&](const std::vector<egs::EgsCihaz> &bulunan) {
        if (bulunan.empty()) {
            b.err << "velkora-ctl egs address: hiç okuyucu bulunamadı; cihazlar değiştirilmedi\n";
            kod = kHata;
        } else {
            const auto &adresler = ip->baglanti().bulunanAdresler();
            // Devices and addresses are paired by position, stopping at the shorter list: 3
            // devices with 2 addresses print 2 lines.
            for (std::size_t i = 0; i < bulunan.size() && i < adresler.size(); ++i)
                b.out << bulunan[i].cihazno << " " << adresler[i] << "\n";
            b.out.flush();
            kod = kTamam;
        }
        // The quit is queued, so this callback first returns to the station that called it. It
        // also works if the result comes before exec() runs, when a direct quit would be lost.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    };
    egs::EgsIstasyonu egs(yol, is);
    ip = &egs;
    Sinyaller sinyaller(false);
    QObject::connect(&sinyaller, &Sinyaller::kapat, qApp, [&] {
        // During renumbering the stop request is only answered with a message; the program then
        // leaves through adreslemeBitti.
        if (egs.baglanti().numaralamada()) {
            // The rows are already the new ones: the readers must get their numbers first.
            b.err << "velkora-ctl egs address: okuyucular yeniden numaralanıyor; bitince çıkılacak\n";
            b.err.flush();
            return;
        }
        egs.adreslemeyiKes(); // before the rows change: nothing is kept
        if (egs.baglanti().adreslemede() || egs.baglanti().mesgul()) {
            b.err << "velkora-ctl egs address: durduruldu\n";
            QCoreApplication::quit();
        }
    });
    egs.adresle();
    QCoreApplication::exec();
    // The port is closed only after the loop has ended, while `veri` and the handlers' other
    // captures still exist.
    egs.kapat();
    return kod;
}

const KomutKaydi kStation({{"station"},
                           "station   cihaz istasyonunu pencere olmadan çalıştırır (cihazmodel 0 ZK, 1 EGS, 2 MW)",
                           station});
// Two words make one command, so the arguments the handler sees begin after "address".
const KomutKaydi kEgsAddress({{"egs", "address"},
                              "egs address   EGS okuyucularını otomatik adresler (cihazlar yeniden yazılır)",
                              egsAddress});

} // namespace
} // namespace velkora::ctl
