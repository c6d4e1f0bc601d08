/*
 * Joins the terminals, their channel threads, the database worker and the pool that shows
 * verdicts. baslat() comes first: it reads the settings and starts the worker, which supplies the
 * device list from which kanallariKur() builds the channels. A card read goes to the worker and to
 * a deadline timer at the same time; the first to claim it sends its verdict through
 * gostericiBaslat() to the pool. Renewal and closing both stop the channels, wait until they have
 * ended and release them through kanallariBirak(). The flags for a running request, renewal or
 * closing keep these phases from overlapping, and a mutex guards the terminal map.
 */
#include "panel/PanelServisi.h"

#include "devices/zk/KartOkuma.h"
#include "helpers/Gunluk.h"
#include "helpers/SurumBilgisi.h"
#include "panel/SurumDenetimi.h"
#include "panel/VeritabaniIscisi.h"

#include <QCoreApplication>
#include <QDir>
#include <QRunnable>

namespace velkora::panel {
namespace {

// Opens a door from the pool, so the caller does not wait for a terminal that is busy with a
// verdict. The shared pointer keeps the terminal alive if the channels are released meanwhile.
class KapiAcici : public QRunnable {
public:
    KapiAcici(std::shared_ptr<zk::Terminal> t, int sure) : terminal_(std::move(t)), sure_(sure) {}
    void run() override {
        auto kilit = terminal_->kilitle();
        terminal_->kapiAc(1, sure_);
    }

private:
    std::shared_ptr<zk::Terminal> terminal_;
    int sure_;
};

} // namespace

// Only prepares the timers and names the thread; nothing runs before baslat().
PanelServisi::PanelServisi(QString ayarKlasoru, QString arguman, QObject *ebeveyn)
    : QObject(ebeveyn), ayarKlasoru_(std::move(ayarKlasoru)), arguman_(std::move(arguman)),
      uretici_([] { return std::shared_ptr<zk::Terminal>(zk::terminalOlustur()); }) {
    // Queued signals can carry the list from the worker's thread only when its type is registered.
    qRegisterMetaType<CihazListesi>();
    // A verdict holds its worker for about a second; never let them queue.
    kararIscileri_.setMaxThreadCount(512);
    // Idle threads end after five seconds, so a rush of reads does not leave hundreds of them
    // behind.
    kararIscileri_.setExpiryTimeout(5000);
    kapanisZamani_.setInterval(500);
    connect(&kapanisZamani_, &QTimer::timeout, this, &PanelServisi::kapanisiDenetle);
    yenilemeZamani_.setInterval(100);
    connect(&yenilemeZamani_, &QTimer::timeout, this, &PanelServisi::yenilemeAdimi);
    isciIpligi_.setObjectName(QStringLiteral("panel-veritabani"));
}

// Also covers an end without kapanisBaslat(); after a finished closing the list is empty, the
// worker is gone and little is left to do. The bridges go before the worker, because okumaGeldi()
// uses isci_ without a check.
PanelServisi::~PanelServisi() {
    for (Giris &g : liste_) {
        g.kanal->durdur();
        g.kanal->requestInterruption();
    }
    kanallariBirak();
    kararIscileri_.waitForDone();
    isciyiDurdur();
}

void PanelServisi::gunluk(const QString &satir, const QLoggingCategory &kategori) {
    qCInfo(kategori).noquote() << satir;
    emit gunlukSatiri(satir);
}

QString PanelServisi::okumaDefteriYolu() const {
    // The program's data folder: VELKORA_DATA_DIR, systemd's StateDirectory, or
    // the settings folder.
    QString klasor = qEnvironmentVariable("VELKORA_DATA_DIR");
    // systemd may give several folders parted by colons; the first one counts:
    // "/var/lib/a:/var/lib/b" gives "/var/lib/a".
    if (klasor.isEmpty()) klasor = qEnvironmentVariable("STATE_DIRECTORY").section(u':', 0, 0);
    if (klasor.isEmpty()) klasor = ayarKlasoru_;
    return QDir(klasor).filePath(QStringLiteral("PanelOkumaDefteri.txt"));
}

qint64 PanelServisi::enUzunOkumaUs() const { return isci_ ? isci_->enUzunOkumaUs() : 0; }

// SurumDusuk returns before a worker exists, so the later calls find isci_ empty. VeritabaniYok
// leaves the worker running, and its ilkBaglanti signal completes the start later.
PanelServisi::Baslangic PanelServisi::baslat(const QString &sdkSurumu) {
    const VelkoraIni ini = VelkoraIni::yukle(ayarKlasoru_, Program::Panel);
    baglantiAyar_ = ini.baglanti();
    ayarlar_ = ini.ayarlar();

    sdkSurumu_ = zk::surumNumarasi(sdkSurumu);
    if (!surumYeterli(sdkSurumu)) {
        gunluk(surumDusukMesaji());
        return Baslangic::SurumDusuk;
    }

    isci_ = std::make_unique<VeritabaniIscisi>(baglantiAyar_, ayarlar_, okumaDefteriYolu(),
                                               [this](const Okuma &o, int karar, const QString &kart, const QString &ad) {
                                                   kararGonder(o, karar, kart, ad);
                                               });
    isci_->moveToThread(&isciIpligi_);
    connect(isci_.get(), &VeritabaniIscisi::gunlukSatiri, this, &PanelServisi::gunlukSatiri);
    // When the first attempt succeeds, baslat() completes the start itself; the check keeps this
    // signal from doing it again.
    connect(isci_.get(), &VeritabaniIscisi::ilkBaglanti, this, [this] {
        if (!baslangicTamam_) baslangiciTamamla();
    });
    connect(isci_.get(), &VeritabaniIscisi::veritabaniDurumu, this, [this](bool bagli, const QString &mesaj) {
        kesinti_ = !bagli;
        kesintiMesaji_ = bagli ? QString() : mesaj;
        emit veritabaniDurumu(bagli, mesaj);
        // Channels that could not be made while the server was away.
        if (bagli && gosterildi_ && baslangicTamam_ && liste_.isEmpty() && !yenileniyor_ && !kapaniyor_) CihazlaraBaglan();
    });
    connect(isci_.get(), &VeritabaniIscisi::cihazlarDegisti, this, &PanelServisi::cihazlarDegisti);
    connect(isci_.get(), &VeritabaniIscisi::kayitBitti, this, &PanelServisi::kayitBitti);
    // Both kinds of list request are answered by this one signal, and the purpose sent along tells
    // them apart. A failed list for the grid is dropped without a signal.
    connect(isci_.get(), &VeritabaniIscisi::cihazListesi, this, [this](int amac, bool tamam, const CihazListesi &l) {
        if (amac == GridIcin) {
            if (tamam) emit cihazListesiGeldi(l);
            return;
        }
        // Cleared after a failed read too, otherwise CihazlaraBaglan() would turn down each later
        // request.
        kanalIstegi_ = false;
        if (tamam) kanallariKur(l.satirlar);
    });
    // Started after the connections are made, so no early signal of the worker is missed.
    isciIpligi_.start();

    VeritabaniIscisi::Baslangic b;
    // Blocks until the worker's own baslat() has returned, which is why the lambda may write to a
    // local variable. The thread has to be running by now, or this call would wait forever.
    QMetaObject::invokeMethod(
        isci_.get(), [&] { b = isci_->baslat(); }, Qt::BlockingQueuedConnection);
    if (!b.bagli) {
        kesinti_ = true;
        kesintiMesaji_ = b.uyari;
        return Baslangic::VeritabaniYok;
    }
    baslangiciTamamla();
    return Baslangic::Tamam;
}

// Reached from baslat() when the server answers at once, or from the worker's first later
// connection. Channels are asked for here only if kanallariBaslat() was called before; otherwise
// that call does it.
void PanelServisi::baslangiciTamamla() {
    const QString dosya = QCoreApplication::applicationFilePath();
    baslik_ = pencereBasligi(arguman_, DosyaSurumBilgisi(dosya, QStringLiteral("FileVersion")));
    baslangicTamam_ = true;
    kesinti_ = false;
    kesintiMesaji_.clear();
    emit baslikDegisti(baslik_);
    emit cihazlarDegisti();
    if (gosterildi_ && liste_.isEmpty() && !yenileniyor_ && !kapaniyor_) CihazlaraBaglan();
}

// Works once. Before the start is complete, or during an outage, it only sets the flag;
// baslangiciTamamla() or the veritabaniDurumu handler then asks for the channels.
void PanelServisi::kanallariBaslat() {
    if (gosterildi_) return;
    gosterildi_ = true;
    if (baslangicTamam_ && !kesinti_) CihazlaraBaglan();
}

// Gives an empty pointer for an unknown device. The copy keeps the terminal alive after the map
// has let go of it.
std::shared_ptr<zk::Terminal> PanelServisi::terminal(int cihazNo) const {
    QMutexLocker k(&terminalKilidi_);
    return terminaller_.value(cihazNo).terminal;
}

void PanelServisi::CihazlaraBaglan() {
    // One request at a time: the flag stays set until the worker's answer arrives.
    if (kanalIstegi_ || !isci_) return;
    kanalIstegi_ = true;
    QMetaObject::invokeMethod(isci_.get(), [i = isci_.get()] { i->cihazListesiOku(KanallarIcin); });
}

void PanelServisi::cihazListesiIste() {
    if (!isci_) return;
    QMetaObject::invokeMethod(isci_.get(), [i = isci_.get()] { i->cihazListesiOku(GridIcin); });
}

void PanelServisi::cihazlariKaydet(const QList<CihazSatiri> &satirlar) {
    if (!isci_) {
        emit kayitBitti(false, QStringLiteral("Veritabanı bağlantısı yok; kaydedilemedi."));
        return;
    }
    // The rows are copied into the call, because it runs later on the worker's thread.
    QMetaObject::invokeMethod(isci_.get(), [i = isci_.get(), satirlar] { i->cihazlariKaydet(satirlar); });
}

// Gives each row a terminal, a bridge for its reads and a channel thread. The row's place in
// liste_ is handed to the channel, and kanalBitti() uses such a place to find the entry again.
void PanelServisi::kanallariKur(const QList<CihazSatiri> &satirlar) {
    // The list may come after a renewal or the closing started, or twice.
    if (kapaniyor_ || yenileniyor_ || !liste_.isEmpty()) return;
    for (const CihazSatiri &r : satirlar) {
        const int no = r.cihazno;
        const bool aktif = r.aktif == 1;
        std::shared_ptr<zk::Terminal> t = uretici_();
        const QString onek = QString::fromLatin1(zk::kPanelOneki);
        // Reads arrive on the terminal's reader thread and go from there to the
        // database worker; this thread only watches their deadlines.
        auto kopru = std::make_unique<zk::KartOkumaKoprusu>();
        kopru->bagla(*t, zk::terminalAdi(onek, no), onek);
        // The direct connection runs okumaGeldi() on the thread that reports the read, so its time
        // is taken at once even while this thread is busy.
        connect(
            kopru.get(), &zk::KartOkumaKoprusu::okundu, this,
            [this](const QString &kart, int cihaz, int tip) { okumaGeldi(cihaz, kart, tip); }, Qt::DirectConnection);
        kopruler_.push_back(std::move(kopru));
        TBaglantiKanal *k;
        if (r.baglantitipi == 1)
            k = new TBaglantiKanal(t, no, int(liste_.size()), r.ipport, r.ipadres, aktif, sdkSurumu_, this);
        else k = new TBaglantiKanal(t, no, int(liste_.size()), r.baudrate, r.portno, r.makineno, aktif, sdkSurumu_, this);
        k->setAralikCarpani(10);
        // Both reports are queued to this thread, since kanalBitti() changes liste_ without a
        // lock.
        connect(k, &TBaglantiKanal::durumBildir, this, &PanelServisi::kanalDurumuGeldi, Qt::QueuedConnection);
        connect(k, &TBaglantiKanal::bitti, this, &PanelServisi::kanalBitti, Qt::QueuedConnection);
        {
            // Entered before the channel starts, so a verdict for its first read already finds the
            // terminal and its ticket order.
            QMutexLocker kilit(&terminalKilidi_);
            terminaller_.insert(no, {t, std::make_shared<GosterimSirasi>()});
        }
        liste_.append(Giris{no, k, true});
        k->start();
    }
    gunluk(QStringLiteral("%1 cihaz için bağlantı kanalı başlatıldı").arg(liste_.size()));
}

void PanelServisi::kanalDurumuGeldi(int cihazNo, bool bagli) {
    const int durum = bagli ? 1 : 2;
    gunluk(QStringLiteral("Cihaz %1: %2")
               .arg(cihazNo)
               .arg(bagli ? QStringLiteral("Bağlantı Kuruldu") : QStringLiteral("Bağ. Kurulamadı")),
           lcZk());
    emit durumDegisti(cihazNo, durum);
    if (isci_) QMetaObject::invokeMethod(isci_.get(), [i = isci_.get(), cihazNo, bagli] { i->durumYaz(cihazNo, bagli); });
}

// Runs on the terminal's reader thread. The two copies of the read share one state, so the worker
// and the deadline watch compete for the same claim.
void PanelServisi::okumaGeldi(int cihazNo, const QString &kart, int gecisTipi) {
    const Okuma o = Okuma::simdi(cihazNo, kart, gecisTipi);
    QMetaObject::invokeMethod(isci_.get(), [i = isci_.get(), o] { i->okumaIsle(o); });
    // Posted to this object's thread, because a timer needs a thread with an event loop.
    QMetaObject::invokeMethod(this, [this, o] { sureyiIzle(o); });
}

void PanelServisi::sureyiIzle(const Okuma &o) {
    const auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(o.sonAn() - MonotonSaat::now());
    // Time lost on the way here is taken off: a read that arrives 150 ms old gets a timer of about
    // 1850 ms. One that is already overdue gets 0 and fires at the next turn of the event loop.
    QTimer::singleShot(std::max<qint64>(0, kalan.count()), this, [this, o] {
        if (!o.suresiniDoldur()) return; // a verdict went out in time
        ++gecKalan_;
        gunluk(QStringLiteral("Karar %1 ms içinde gelmedi: kart %2, cihaz %3 reddedildi (kapı açılmadı)")
                   .arg(kKararSiniri.count())
                   .arg(o.kart)
                   .arg(o.cihazNo));
        // Sends the refusal (2) without a read: it does not open the door, so it needs no
        // deadline.
        gostericiBaslat(o.cihazNo, 2, o.kart, QString(), nullptr);
    });
}

// Claims the read before anything is shown. The claim and the deadline watch both move the state
// away from Bekliyor in one atomic step, so only one of them succeeds.
void PanelServisi::kararGonder(const Okuma &o, int karar, const QString &kart, const QString &ad) {
    if (!o.gosterimiAl()) {
        // The deadline watch refused it already. An allowed verdict can only get
        // here when its commit itself straddled the deadline: the row says
        // allowed, the door stayed shut.
        if (karar == 1)
            qCWarning(lcPanel).noquote() << QStringLiteral("Geç kalan izin: kart %1, cihaz %2 izinli kaydedildi "
                                                           "ama kapı açılmadı (karar süresi doldu)")
                                                .arg(kart)
                                                .arg(o.cihazNo);
        return;
    }
    // The read goes along because the claim does not settle the door yet: a verdict claimed after
    // 1990 ms whose terminal is reached after 2010 ms still shows the refusal.
    gostericiBaslat(o.cihazNo, karar, kart, ad, &o);
}

// No read belongs to this verdict, so no deadline applies, however late the terminal is reached.
void PanelServisi::cihazagonder(int cihazNo, int karar, const QString &kartNo, const QString &ad) {
    gostericiBaslat(cihazNo, karar, kartNo, ad, nullptr);
}

void PanelServisi::gostericiBaslat(int cihazNo, int karar, const QString &kartNo, const QString &ad, const Okuma *o) {
    // Builds the verdict and its late substitute from the same settings. The mask keeps the low
    // byte of a sound number: 300 becomes 44.
    auto gosterim = [&](int k, const QString &a) {
        return zk::kararGosterimi(zk::Mod::Panel, k, kartNo, a, ayarlar_.tetiksuresi, ayarlar_.izinlisesi & 0xFF,
                                  ayarlar_.izinsizsesi & 0xFF);
    };
    // The ticket and the start under one lock: the pool starts verdicts in
    // ticket order, so one never waits for a later one.
    QMutexLocker kilit(&terminalKilidi_);
    // A copy of the entry: the moves below empty only this copy, and the map keeps its own
    // pointers.
    TerminalKaydi t = terminaller_.value(cihazNo);
    if (!t.terminal) return; // a row added after the channels were made has no terminal object yet
    // The constructor takes the ticket, so it has to run under the lock. The pool deletes the
    // object after run().
    auto *g = new KararGosterici(std::move(t.terminal), std::move(t.sira), gosterim(karar, ad));
    // The door opens only within the read's deadline, wherever the time went.
    if (o && karar == 1) g->setSonAn(o->sonAn(), gosterim(2, QString()));
    kararIscileri_.start(g);
}

void PanelServisi::kapiyiElleAc(int cihazNo, int durum) {
    // Goes on only for state 1, which kanalDurumuGeldi() reports for a connected device.
    if (durum != 1) return;
    std::shared_ptr<zk::Terminal> t = terminal(cihazNo);
    if (!t) return;
    gunluk(QStringLiteral("Cihaz %1: kapı elle açıldı").arg(cihazNo));
    kararIscileri_.start(new KapiAcici(std::move(t), ayarlar_.tetiksuresi));
}

void PanelServisi::kanalBitti(int konum) {
    // A queued report may arrive after the list was cleared, so the position is checked first.
    if (konum < 0 || konum >= liste_.size()) return;
    liste_[konum].bitti = true;
    if (kapaniyor_) {
        // Counted afresh from the flags, so a repeated report does not raise the progress twice.
        int biten = 0;
        for (const Giris &g : liste_) biten += g.bitti ? 1 : 0;
        emit kapanisIlerledi(biten);
    }
}

// Expects the channels to have been told to stop, as wait() has no time limit here. Each thread
// must have ended before its object is deleted.
void PanelServisi::kanallariBirak() {
    for (Giris &g : liste_) {
        g.kanal->wait();
        delete g.kanal;
    }
    liste_.clear();
    QHash<int, TerminalKaydi> eski;
    {
        QMutexLocker k(&terminalKilidi_);
        // The map is emptied under the lock but the connections are cut outside it, so a slow
        // terminal does not hold up those who look one up.
        eski.swap(terminaller_);
    }
    for (const TerminalKaydi &t : std::as_const(eski)) t.terminal->baglantiyiKes();
    eski.clear();
    kopruler_.clear();
}

void PanelServisi::baglantilariYenile() {
    if (yenileniyor_ || kapaniyor_) return;
    gunluk(QStringLiteral("Bağlantılar güncelleniyor"));
    if (isci_) QMetaObject::invokeMethod(isci_.get(), [i = isci_.get()] { i->yenilemeBasliyor(); });
    yenileniyor_ = true;
    // All channels stop together; each ends within one slice (or its running request).
    for (Giris &g : liste_) {
        // Set from the thread's real state, so that the steps do not wait for a channel that has
        // already ended.
        g.bitti = g.kanal->isFinished();
        g.kanal->durdur();
    }
    yenilemeZamani_.start();
    // With no channels left to wait for, the renewal ends within this call and not at the first
    // tick.
    yenilemeAdimi();
}

void PanelServisi::yenilemeAdimi() {
    for (const Giris &g : liste_)
        if (!g.bitti) return;
    yenilemeZamani_.stop();
    kanallariBirak();
    // Cleared before the new list is asked for, because kanallariKur() turns a list away while it
    // is set.
    yenileniyor_ = false;
    if (kapaniyor_) return;
    if (isci_) QMetaObject::invokeMethod(isci_.get(), [i = isci_.get()] { i->bekleyenDurumlariUnut(); });
    // During an outage nothing is asked for; liste_ is empty now, so the veritabaniDurumu handler
    // does it when the server is back.
    if (!kesinti_ && baslangicTamam_) CihazlaraBaglan();
}

// Returns at once; kapanisiDenetle() finishes the work on its timer. A renewal under way is taken
// over: its timer stops, and the closing releases the channels.
void PanelServisi::kapanisBaslat() {
    if (kapaniyor_) return;
    kapaniyor_ = true;
    gunluk(QStringLiteral("Program kapatılıyor"));
    yenilemeZamani_.stop();
    for (Giris &g : liste_) g.bitti = g.kanal->isFinished();
    // Sent before the channels are told to stop, so listeners know the total before any progress
    // arrives.
    emit kapanisBasladi(int(liste_.size()));
    for (Giris &g : liste_) g.kanal->durdur();
    kapanisZamani_.start();
}

// The order matters: the channels and bridges go first so that no new read comes in, then the
// verdicts run out, and the worker stops last.
void PanelServisi::kapanisiDenetle() {
    for (const Giris &g : liste_)
        if (!g.bitti) return;
    kapanisZamani_.stop();
    kanallariBirak();
    // Verdicts already under way finish before the program ends.
    kararIscileri_.waitForDone(3000);
    // Reads already handed over are decided or journaled before the worker stops.
    isciyiDurdur();
    gunluk(QStringLiteral("Program kapandı"));
    emit kapandi();
}

// kapat() is posted behind the reads already queued for the worker, so those run first. It also
// has to end the thread's event loop, or wait() would not return.
void PanelServisi::isciyiDurdur() {
    if (!isci_) return;
    if (isciIpligi_.isRunning()) {
        QMetaObject::invokeMethod(isci_.get(), [i = isci_.get()] { i->kapat(); });
        isciIpligi_.wait();
    }
    // Deleted only once its thread has ended, so nothing of the worker is still running. Later
    // calls see the empty pointer and skip it.
    isci_.reset();
}

} // namespace velkora::panel
