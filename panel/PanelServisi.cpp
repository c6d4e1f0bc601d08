#include "panel/PanelServisi.h"

#include "data/Tdatalar.h"
#include "db/Veritabani.h"
#include "devices/zk/KartOkuma.h"
#include "helpers/SurumBilgisi.h"
#include "engine/Fonksiyonlar.h"
#include "panel/SurumDenetimi.h"
#include "panel/TLogReader.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QSqlRecord>
#include <QtConcurrent/QtConcurrentRun>

namespace velkora::panel {
namespace {

constexpr int kIlkBeklemeMs = 500;
constexpr int kEnUzunBeklemeMs = 8000;
constexpr int kSaglikAraligiMs = 5000;

// Client errors that mean the server is out of reach or the link is gone.
bool baglantiKoptu(const QSqlError &e, const QSqlDatabase &db) {
    bool tamam = false;
    const int kod = e.nativeErrorCode().toInt(&tamam);
    if (tamam && (kod == 2002 || kod == 2003 || kod == 2005 || kod == 2006 || kod == 2013 || kod == 2055))
        return true;
    return e.type() == QSqlError::ConnectionError || !db.isOpen();
}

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

PanelServisi::PanelServisi(QString ayarKlasoru, QString arguman, QObject *ebeveyn)
    : QObject(ebeveyn), ayarKlasoru_(std::move(ayarKlasoru)), arguman_(std::move(arguman)),
      uretici_([] { return std::shared_ptr<zk::Terminal>(zk::terminalOlustur()); }) {
    // A verdict holds its worker for about a second; never let them queue.
    kararIscileri_.setMaxThreadCount(512);
    kararIscileri_.setExpiryTimeout(5000);
    Timer1_.setInterval(500);
    connect(&Timer1_, &QTimer::timeout, this, &PanelServisi::Timer1Timer);
    yenilemeZamani_.setInterval(100);
    connect(&yenilemeZamani_, &QTimer::timeout, this, &PanelServisi::yenilemeAdimi);
    yenidenBaglanZamani_.setSingleShot(true);
    connect(&yenidenBaglanZamani_, &QTimer::timeout, this, &PanelServisi::yenidenBaglanmayiDene);
    connect(&yoklama_, &QFutureWatcher<bool>::finished, this, &PanelServisi::yoklamaBitti);
    saglikZamani_.setInterval(kSaglikAraligiMs);
    connect(&saglikZamani_, &QTimer::timeout, this, &PanelServisi::saglikYoklamasi);
}

PanelServisi::~PanelServisi() {
    for (Giris &g : liste_) {
        g.kanal->durdur();
        g.kanal->requestInterruption();
    }
    kanallariBirak();
    kararIscileri_.waitForDone();
    yoklama_.waitForFinished();
    motor_.reset();
    datalar_.reset();
}

void PanelServisi::gunluk(const QString &satir) {
    qInfo().noquote() << satir;
    emit gunlukSatiri(satir);
}

PanelServisi::Baslangic PanelServisi::baslat(const QString &sdkSurumu) {
    const VelkoraIni ini = VelkoraIni::yukle(ayarKlasoru_, Program::Panel);
    baglantiAyar_ = ini.baglanti();
    ayarlar_ = ini.ayarlar();

    sdkSurumu_ = zk::surumNumarasi(sdkSurumu);
    if (!surumYeterli(sdkSurumu)) {
        gunluk(surumDusukMesaji());
        return Baslangic::SurumDusuk;
    }
    if (!veritabaniAc()) {
        kesintiBaslat(QString());
        return Baslangic::VeritabaniYok;
    }
    baslangiciTamamla();
    return Baslangic::Tamam;
}

bool PanelServisi::veritabaniAc() {
    motor_.reset();
    datalar_ = std::make_unique<Tdatalar>(ModulTuru::Panel, baglantiAyar_, ayarKlasoru_);
    if (!datalar_->baglantikur()) {
        gunluk(QStringLiteral("Veritabanı bağlantısı kurulamadı: %1").arg(datalar_->gunluk().baglantiHatasi));
        datalar_.reset();
        return false;
    }
    motor_ = std::make_unique<GecisMotoru>(datalar_->baglanti(), ayarlar_, Program::Panel,
                                           [this](int no, int karar, const QString &kart, const QString &ad) {
                                               cihazagonder(no, karar, kart, ad);
                                           });
    saglikZamani_.start();
    return true;
}

void PanelServisi::baslangiciTamamla() {
    const QString dosya = QCoreApplication::applicationFilePath();
    baslik_ = pencereBasligi(arguman_, DosyaSurumBilgisi(dosya, QStringLiteral("FileVersion")));
    emit baslikDegisti(baslik_);
    try {
        calistir(datalar_->baglanti(), QStringLiteral("update cihazlar set durum = 0"));
    } catch (const VeritabaniHatasi &e) {
        veritabaniHatasi(e, QStringLiteral("durum sıfırlama"));
        return;
    }
    baslangicTamam_ = true;
    gunluk(QStringLiteral("Veritabanına bağlanıldı: %1:%2/%3")
               .arg(baglantiAyar_.server).arg(baglantiAyar_.port).arg(baglantiAyar_.database));
    emit cihazlarDegisti();
    if (gosterildi_) CihazlaraBaglan();
}

void PanelServisi::FormShow() {
    if (gosterildi_) return;
    gosterildi_ = true;
    if (baslangicTamam_ && !kesinti_) CihazlaraBaglan();
}

std::shared_ptr<zk::Terminal> PanelServisi::terminal(int cihazNo) const { return terminaller_.value(cihazNo); }

void PanelServisi::CihazlaraBaglan() {
    QList<QSqlRecord> satirlar;
    try {
        QSqlQuery q = calistir(datalar_->baglanti(), QStringLiteral("select * from cihazlar order by cihazno"));
        while (q.next()) satirlar.append(q.record());
    } catch (const VeritabaniHatasi &e) {
        veritabaniHatasi(e, QStringLiteral("cihaz listesi"));
        return;
    }
    for (const QSqlRecord &r : satirlar) {
        const int no = r.value(QStringLiteral("cihazno")).toInt();
        const bool aktif = r.value(QStringLiteral("aktif")).toInt() == 1;
        std::shared_ptr<zk::Terminal> t = uretici_();
        const QString onek = QString::fromLatin1(zk::kPanelOneki);
        // Reads arrive on the terminal's reader thread; the engine runs here (queued).
        auto kopru = std::make_unique<zk::KartOkumaKoprusu>();
        kopru->bagla(*t, zk::terminalAdi(onek, no), onek);
        connect(kopru.get(), &zk::KartOkumaKoprusu::okundu, this,
                [this](const QString &kart, int cihaz, int tip) { kartOkundu(cihaz, kart, tip); },
                Qt::QueuedConnection);
        kopruler_.push_back(std::move(kopru));
        TBaglantiKanal *k;
        if (r.value(QStringLiteral("baglantitipi")).toInt() == 1)
            k = new TBaglantiKanal(t, no, int(liste_.size()), r.value(QStringLiteral("ipport")).toInt(),
                                   r.value(QStringLiteral("ipadres")).toString(), aktif, sdkSurumu_, this);
        else
            k = new TBaglantiKanal(t, no, int(liste_.size()), r.value(QStringLiteral("baudrate")).toInt(),
                                   r.value(QStringLiteral("portno")).toInt(),
                                   r.value(QStringLiteral("makineno")).toInt(), aktif, sdkSurumu_, this);
        k->setAralikCarpani(10);
        connect(k, &TBaglantiKanal::durumBildir, this, &PanelServisi::UpdateState, Qt::QueuedConnection);
        connect(k, &TBaglantiKanal::bitti, this, &PanelServisi::kanalBitti, Qt::QueuedConnection);
        terminaller_.insert(no, t);
        gosterimSayaclari_.insert(no, std::make_shared<GosterimSayaci>(0));
        liste_.append(Giris{no, k, true});
        k->start();
    }
    gunluk(QStringLiteral("%1 cihaz için bağlantı kanalı başlatıldı").arg(liste_.size()));
}

void PanelServisi::UpdateState(int cihazNo, bool bagli) {
    const int durum = bagli ? 1 : 2;
    gunluk(QStringLiteral("Cihaz %1: %2").arg(cihazNo).arg(bagli ? QStringLiteral("Bağlantı Kuruldu")
                                                                  : QStringLiteral("Bağ. Kurulamadı")));
    emit durumDegisti(cihazNo, durum);
    if (kesinti_ || !datalar_) {
        bekleyenDurumlar_[cihazNo] = bagli;
        return;
    }
    try {
        calistir(datalar_->baglanti(), QStringLiteral("update cihazlar set durum = ? where cihazno = ?"),
                 {durum, cihazNo});
    } catch (const VeritabaniHatasi &e) {
        bekleyenDurumlar_[cihazNo] = bagli;
        veritabaniHatasi(e, QStringLiteral("cihaz %1 durumu").arg(cihazNo));
        return;
    }
    emit cihazlarDegisti();
}

void PanelServisi::kartOkundu(int cihazNo, const QString &kartMetni, int gecisTipi) {
    if (kesinti_ || !motor_) {
        // Nobody can decide without the database: keep the door shut and say so.
        gunluk(QStringLiteral("Veritabanı bağlantısı yok: kart %1, cihaz %2 reddedildi (kaydedilmedi)")
                   .arg(kartMetni).arg(cihazNo));
        cihazagonder(cihazNo, 2, kartMetni, QString());
        return;
    }
    QElapsedTimer sure;
    sure.start();
    try {
        if (const std::optional<GecisSonucu> r = motor_->GecisKontrol(kartMetni, cihazNo, gecisTipi))
            gunluk(QStringLiteral("Cihaz %1, kart %2 (%3): %4, mesaj %5")
                       .arg(cihazNo)
                       .arg(kartMetni, r->isim, r->izin == 1 ? QStringLiteral("izin verildi")
                                                             : QStringLiteral("izin verilmedi"))
                       .arg(r->mesaj));
    } catch (const VeritabaniHatasi &e) {
        veritabaniHatasi(e, QStringLiteral("kart %1, cihaz %2 (kapı açılmadı)").arg(kartMetni).arg(cihazNo));
    } catch (const std::exception &e) {
        // A read the engine cannot take (an unknown verification method): door stays shut.
        gunluk(QStringLiteral("Okuma işlenemedi: kart %1, cihaz %2, yöntem %3: %4 (kapı açılmadı)")
                   .arg(kartMetni).arg(cihazNo).arg(gecisTipi).arg(QString::fromUtf8(e.what())));
    }
    enUzunOkumaUs_ = std::max<qint64>(enUzunOkumaUs_, sure.nsecsElapsed() / 1000);
}

void PanelServisi::cihazagonder(int cihazNo, int karar, const QString &kartNo, const QString &ad) {
    std::shared_ptr<zk::Terminal> t = terminaller_.value(cihazNo);
    if (!t) return; // a row added after the channels were made has no terminal object yet
    zk::KararGosterimi g = zk::kararGosterimi(zk::Mod::Panel, karar, kartNo, ad, ayarlar_.tetiksuresi,
                                              ayarlar_.izinlisesi & 0xFF, ayarlar_.izinsizsesi & 0xFF);
    kararIscileri_.start(new TLogReader(std::move(t), gosterimSayaclari_.value(cihazNo), std::move(g)));
}

void PanelServisi::KapiAcButonClick(int cihazNo, int durum) {
    if (durum != 1) return;
    std::shared_ptr<zk::Terminal> t = terminaller_.value(cihazNo);
    if (!t) return;
    gunluk(QStringLiteral("Cihaz %1: kapı elle açıldı").arg(cihazNo));
    kararIscileri_.start(new KapiAcici(std::move(t), ayarlar_.tetiksuresi));
}

void PanelServisi::kanalBitti(int konum) {
    if (konum < 0 || konum >= liste_.size()) return;
    liste_[konum].bitti = true;
    if (kapaniyor_) {
        int biten = 0;
        for (const Giris &g : liste_) biten += g.bitti ? 1 : 0;
        emit kapanisIlerledi(biten);
    }
}

void PanelServisi::kanallariBirak() {
    for (Giris &g : liste_) {
        g.kanal->wait();
        delete g.kanal;
    }
    liste_.clear();
    for (const auto &t : std::as_const(terminaller_)) t->baglantiyiKes();
    terminaller_.clear();
    gosterimSayaclari_.clear();
    kopruler_.clear();
}

void PanelServisi::GuncelButonClick() {
    if (yenileniyor_ || kapaniyor_) return;
    gunluk(QStringLiteral("Bağlantılar güncelleniyor"));
    if (!kesinti_ && datalar_) {
        try {
            calistir(datalar_->baglanti(), QStringLiteral("update cihazlar set durum = 0"));
        } catch (const VeritabaniHatasi &e) {
            veritabaniHatasi(e, QStringLiteral("durum sıfırlama"));
        }
        emit cihazlarDegisti();
    }
    yenileniyor_ = true;
    // All channels stop together; each ends within one slice (or its running request).
    for (Giris &g : liste_) {
        g.bitti = g.kanal->isFinished();
        g.kanal->durdur();
    }
    yenilemeZamani_.start();
    yenilemeAdimi();
}

void PanelServisi::yenilemeAdimi() {
    for (const Giris &g : liste_)
        if (!g.bitti) return;
    yenilemeZamani_.stop();
    kanallariBirak();
    yenileniyor_ = false;
    if (kapaniyor_) return;
    bekleyenDurumlar_.clear();
    if (!kesinti_ && datalar_ && baslangicTamam_) CihazlaraBaglan();
}

void PanelServisi::kapanisBaslat() {
    if (kapaniyor_) return;
    kapaniyor_ = true;
    gunluk(QStringLiteral("Program kapatılıyor"));
    yenilemeZamani_.stop();
    saglikZamani_.stop();
    yenidenBaglanZamani_.stop();
    for (Giris &g : liste_) g.bitti = g.kanal->isFinished();
    emit kapanisBasladi(int(liste_.size()));
    for (Giris &g : liste_) g.kanal->durdur();
    Timer1_.start();
}

void PanelServisi::Timer1Timer() {
    for (const Giris &g : liste_)
        if (!g.bitti) return;
    Timer1_.stop();
    kanallariBirak();
    // Verdicts already under way finish before the program ends.
    kararIscileri_.waitForDone(3000);
    yoklama_.waitForFinished();
    motor_.reset();
    datalar_.reset();
    gunluk(QStringLiteral("Program kapandı"));
    emit kapandi();
}

// ---- Database outages -------------------------------------------------------

void PanelServisi::veritabaniHatasi(const VeritabaniHatasi &e, const QString &nerede) {
    gunluk(QStringLiteral("Veritabanı hatası (%1): %2").arg(nerede, QString::fromUtf8(e.what())));
    if (datalar_ && baglantiKoptu(e.hata(), datalar_->baglanti())) kesintiBaslat(e.hata().text());
}

void PanelServisi::kesintiBaslat(const QString &neden) {
    if (kapaniyor_) return;
    if (!kesinti_) {
        kesinti_ = true;
        beklemeMs_ = kIlkBeklemeMs;
        saglikZamani_.stop();
        const QString mesaj = (baslangicTamam_ ? QStringLiteral("Veritabanı bağlantısı koptu (%1)").arg(neden)
                                               : QStringLiteral("Veritabanına bağlanılamadı")) +
                              QStringLiteral("; yeniden bağlanılıyor. Bu sırada okunan kartlar reddedilir.");
        kesintiMesaji_ = mesaj;
        gunluk(mesaj);
        emit veritabaniDurumu(false, mesaj);
    }
    if (!yenidenBaglanZamani_.isActive() && !yoklama_.isRunning()) yenidenBaglanZamani_.start(beklemeMs_);
}

void PanelServisi::yenidenBaglanmayiDene() {
    if (kapaniyor_ || yoklama_.isRunning()) return;
    // Try the server on a worker first, so that a slow or dead server never holds
    // the user-interface thread; the real connection is opened here only after.
    const BaglantiAyarlari ayar = baglantiAyar_;
    yoklama_.setFuture(QtConcurrent::run([ayar] {
        BaglantiSonucu s = baglan(ayar, QStringLiteral("panel-yoklama"));
        const bool tamam = s.tamam();
        baglantiyiKapat(s.db);
        return tamam;
    }));
}

void PanelServisi::yoklamaBitti() {
    if (kapaniyor_) return;
    if (!yoklama_.result() || !veritabaniAc()) {
        beklemeMs_ = std::min(beklemeMs_ * 2, kEnUzunBeklemeMs);
        yenidenBaglanZamani_.start(beklemeMs_);
        return;
    }
    kesinti_ = false;
    // Link states reported while the server was away, each written once.
    const std::map<int, bool> bekleyen = std::exchange(bekleyenDurumlar_, {});
    const bool ilkBaslangic = !baslangicTamam_;
    if (ilkBaslangic) {
        baslangiciTamamla();
        if (kesinti_) return;
    } else {
        for (const auto &[no, bagli] : bekleyen) {
            try {
                calistir(datalar_->baglanti(), QStringLiteral("update cihazlar set durum = ? where cihazno = ?"),
                         {bagli ? 1 : 2, no});
            } catch (const VeritabaniHatasi &e) {
                bekleyenDurumlar_[no] = bagli;
                veritabaniHatasi(e, QStringLiteral("cihaz %1 durumu").arg(no));
                return;
            }
        }
        if (gosterildi_ && liste_.isEmpty() && !yenileniyor_) CihazlaraBaglan();
    }
    const QString mesaj = QStringLiteral("Veritabanı bağlantısı yeniden kuruldu");
    gunluk(mesaj);
    emit veritabaniDurumu(true, mesaj);
    emit cihazlarDegisti();
}

void PanelServisi::saglikYoklamasi() {
    if (kesinti_ || !datalar_ || kapaniyor_) return;
    try {
        calistir(datalar_->baglanti(), QStringLiteral("select 1"));
    } catch (const VeritabaniHatasi &e) {
        veritabaniHatasi(e, QStringLiteral("bağlantı yoklaması"));
    }
}

} // namespace velkora::panel
