/*
 * Runs the card readers of one desk: ZK terminals over network or serial, or an EGS or MW serial
 * line, chosen by cihazmodel. Reads from these sources meet in kartOkundu, which hands them to the
 * engine; the engine's decision comes back through the callback set in motorKur and goes to the
 * station in use. Slow ZK calls run on thread pools, while their follow-ups, the database work and
 * the signals stay on this object's thread. baslat builds the engine before it starts a line, and
 * baglantilarikes or the destructor stops the timers and waits for the workers before cutting the
 * ZK links.
 */
#include "desk/station/CihazIstasyonu.h"

#include "data/CihazDeposu.h"
#include "desk/main/AkisDeposu.h"
#include "desk/DepoOrtak.h"
#include "devices/egs/EgsIstasyonu.h"
#include "devices/mw/MwIstasyonu.h"
#include "devices/zk/KartOkuma.h"
#include "devices/zk/KartOkumaKoprusu.h"
#include "devices/zk/Terminal.h"
#include "engine/GecisMotoru.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace velkora::desk {

QString baglantiSorusu(int cihazNo, int limit) {
    return QString::number(cihazNo) + QStringLiteral(" nolu cihaza ") + QString::number(limit) +
           QStringLiteral(" defadır bağlantı kurulamıyor. Bağlantı kurulması için denemeye devam edilsin mi?");
}

QString baglaniyorMetni(const QString &cihazadi) {
    return cihazadi + QStringLiteral(" ile bağlantı kuruluyor. Lütfen bekleyin...");
}

// An interval of 1 would never match, because sayac % 1 is always 0, and 0 would divide by zero.
// Anything below 2 therefore becomes 60.
int denetimAraligi(int beklemesuresi) { return beklemesuresi < 2 ? 60 : beklemesuresi; }

// True once per interval, but not in the first two rounds. With an interval of 60, ticks 1 and 61
// fail the second test and 121 is the first hit, then 181. At 250 ms a tick that is about 30
// seconds after the timer starts.
bool denetimZamani(int sayac, int aralik) { return sayac % aralik == 1 && sayac > aralik + 2; }

std::vector<egs::EgsCihaz> egsCihazlari(const std::vector<CihazSatiri> &satirlar) {
    std::vector<egs::EgsCihaz> l;
    for (const CihazSatiri &c : satirlar) l.push_back({c.cihazno, c.cihazadres, c.cihazadi.toStdString()});
    return l;
}

// Only number, address and name come from the bus; the other fields keep the defaults of
// CihazSatiri.
std::vector<CihazSatiri> cihazSatirlari(const std::vector<egs::EgsCihaz> &bulunan) {
    std::vector<CihazSatiri> l;
    for (const egs::EgsCihaz &c : bulunan) {
        CihazSatiri s;
        s.cihazno = c.cihazno;
        s.cihazadres = c.cihazadres;
        s.cihazadi = QString::fromStdString(c.cihazadi);
        l.push_back(std::move(s));
    }
    return l;
}

CihazIstasyonu::CihazIstasyonu(BaglantiDenetcisi &baglanti, const DavranisAyarlari &ayarlar, QObject *ebeveyn)
    : QObject(ebeveyn), baglanti_(baglanti), ayarlar_(ayarlar), aralik_(denetimAraligi(ayarlar.beklemesuresi)) {
    uretici_ = [] { return std::shared_ptr<zk::Terminal>(zk::terminalOlustur()); };
    // The default answer is yes, so without a question box the reconnect attempts simply go on.
    soru_ = [](const QString &) { return true; };
    // Every terminal may be connecting at once at start.
    isciler_.setMaxThreadCount(16);
    // Decisions have a pool of their own, so connects that fill the other pool do not hold up an
    // answer at the door.
    kararIscileri_.setMaxThreadCount(8);
    denetimSaati_.setInterval(250);
    connect(&denetimSaati_, &QTimer::timeout, this, &CihazIstasyonu::denetimAdimi);
    // The engine holds the connection it was made with: a new one after a reconnect.
    connect(&baglanti_, &BaglantiDenetcisi::kuruldu, this, &CihazIstasyonu::motorKur);
    // MW: a poll list that could not be read during an outage is read again.
    connect(&baglanti_, &BaglantiDenetcisi::kuruldu, this, [this] {
        if (mw_ && mw_->acik()) static_cast<void>(mwGuncelle()); // a failure is logged and shown there
    });
    // This timer is started only when the MW port fails to open in seriBaslat, and it stops itself
    // after the first successful open.
    portDenemesi_.setInterval(5000);
    connect(&portDenemesi_, &QTimer::timeout, this, [this] {
        if (!mw_ || kapandi_) return;
        if (mw_->ac()) {
            portDenemesi_.stop();
            gunluk(QStringLiteral("MW portu açıldı: %1").arg(mw_->portYolu()));
            static_cast<void>(mwGuncelle()); // a failure is logged and shown there
        }
    });
}

CihazIstasyonu::~CihazIstasyonu() {
    // Set first, so that follow-ups of background work are dropped from here on. The pools are
    // drained before the terminals are disconnected because running jobs still use them, and the
    // bridges go last because the terminals deliver their reads through them.
    kapandi_ = true;
    denetimSaati_.stop();
    portDenemesi_.stop();
    egs_.reset();
    mw_.reset();
    isciler_.waitForDone();
    kararIscileri_.waitForDone();
    for (auto &t : terminaller_) t->baglantiyiKes();
    terminaller_.clear();
    kopruler_.clear();
}

void CihazIstasyonu::gunluk(const QString &satir, const QLoggingCategory &kategori, bool uyari) {
    if (uyari) qCWarning(kategori).noquote() << satir;
    else qCInfo(kategori).noquote() << satir;
    emit gunlukSatiri(satir);
}

void CihazIstasyonu::motorKur() {
    // Without a connection the engine is left as it is. The kuruldu signal calls this again once
    // the database is back.
    if (!baglanti_.bagli()) return;
    motor_ = std::make_unique<GecisMotoru>(baglanti_.db(), ayarlar_, Program::Velkora,
                                           [this](int no, int karar, const QString &kart, const QString &ad) {
                                               emit kararVerildi(no, karar, kart, ad);
                                               // The target is picked when a decision arrives, not
                                               // when the engine is made, because baslat builds the
                                               // engine before seriBaslat creates egs_ or mw_. With
                                               // neither present the decision goes to a ZK
                                               // terminal.
                                               if (egs_) egs_->kararGonder(no, karar);
                                               else if (mw_) mw_->kararGonder(no, karar);
                                               else cihazagonder(no, karar, kart, ad);
                                           });
    motor_->setHareketDegisti([this] { emit hareketDegisti(); });
}

void CihazIstasyonu::setAyarlar(const DavranisAyarlari &ayarlar) {
    ayarlar_ = ayarlar;
    // The engine is rebuilt so that it works with the new settings.
    motorKur();
}

QList<CihazIstasyonu::Satir> CihazIstasyonu::satirlariOku(bool *tamam) {
    QList<Satir> l;
    Sonuc<> s = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        for (Satir &r : CihazDeposu(db).satirlar()) l.append(std::move(r));
        return {};
    });
    // The returned list is empty both for an empty table and for a failed read; this flag is how a
    // caller tells them apart.
    if (tamam) *tamam = bool(s);
    if (!s) gunluk(QStringLiteral("Cihazlar okunamadı: ") + s.hata());
    return l;
}

void CihazIstasyonu::durumYaz(const Satir &s, bool pasifYap) {
    // `aktif` is the operator's: a pass only writes it when the operator has just
    // said No, never the value read when the pass began (an "Aktif" unticked in
    // the device window meanwhile would come back).
    const Sonuc<> yazildi = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        CihazDeposu(db).durumYaz(s.cihazno, s.durum, s.denemesayisi, pasifYap);
        return {};
    });
    // The link is what it is: the window still shows it, the lost write is told.
    if (!yazildi) gunluk(QStringLiteral("Cihaz %1 durumu yazılamadı: %2").arg(s.cihazno).arg(yazildi.hata()));
    emit durumDegisti(s.cihazno, s.durum);
}

// Runs `is` on the worker pool and then `sonra` with its result on this object's thread. `is` must
// not touch the station's members, which is why callers capture the terminal and a copy of the row
// by value. The shared pointer also keeps a terminal alive when it is released during the call.
// Once kapandi_ is set, `sonra` is not run.
void CihazIstasyonu::arkaPlanda(std::function<bool()> is, std::function<void(bool)> sonra) {
    auto *w = new QFutureWatcher<bool>(this);
    // Connected before setFuture, so that a job which ends at once is not missed.
    connect(w, &QFutureWatcher<bool>::finished, this, [this, w, sonra = std::move(sonra)] {
        const bool r = w->result();
        w->deleteLater();
        if (!kapandi_) sonra(r);
    });
    w->setFuture(QtConcurrent::run(&isciler_, std::move(is)));
}

bool CihazIstasyonu::baglanIs(zk::Terminal &t, const Satir &s) {
    // Type 1 connects over the network; any other value uses the serial line.
    const bool ok = s.baglantitipi == 1 ? t.agBaglan(s.ipadres, s.ipport)
                                        : t.seriBaglan(s.portno, s.makineno, baudHizi(s.baudrate));
    // Registered after every successful connect: a terminal whose first connect
    // failed would otherwise show as connected and deliver no reads.
    if (ok) t.olaylariKaydet(s.makineno, 65535);
    return ok;
}

Sonuc<> CihazIstasyonu::baslat() {
    Sonuc<> s = AkisDeposu(baglanti_).hareketleriTemizle();
    if (!s) return s;
    // The engine has to exist before any reader is started, since a read without one is logged and
    // discarded.
    motorKur();
    if (ayarlar_.cihazmodel == 1 || ayarlar_.cihazmodel == 2) return seriBaslat();
    if (ayarlar_.cihazmodel != 0) {
        gunluk(QStringLiteral("cihazmodel = %1 tanınmıyor; hiçbir cihaz sürülmüyor.").arg(ayarlar_.cihazmodel));
        emit baslangicBitti();
        return {};
    }
    bool tamam = false;
    const QList<Satir> satirlar = satirlariOku(&tamam);
    if (!tamam) return Sonuc<>::basarisiz(QStringLiteral("Cihaz listesi okunamadı."));
    for (const Satir &r : satirlar) {
        std::shared_ptr<zk::Terminal> t = uretici_();
        const QString ad = zk::terminalAdi(QString::fromLatin1(zk::kMasaOneki), r.cihazno);
        auto kopru = std::make_unique<zk::KartOkumaKoprusu>();
        // The bridge is attached before the connect is queued, so the handler is in place when the
        // terminal starts sending reads.
        kopru->bagla(*t, ad, QString::fromLatin1(zk::kMasaOneki));
        connect(kopru.get(), &zk::KartOkumaKoprusu::okundu, this,
                [this](const QString &kart, int cihaz, int tip) { kartOkundu(kart, cihaz, tip); });
        kopruler_.push_back(std::move(kopru));
        terminaller_.insert(r.cihazno, t);
        // An inactive device still gets its terminal and bridge, so it can be connected later
        // without a restart. It is only marked as not connected and is left out of the pending
        // count.
        if (r.aktif != 1) {
            Satir y = r;
            y.durum = 2;
            durumYaz(y);
            continue;
        }
        // Follow-ups arrive through this thread's event loop, so the count cannot fall to 0 while
        // devices are still being queued. With three active devices it rises to 3, and the last
        // answer starts the periodic check and reports the end of the start. The check therefore
        // does not overlap the first connects.
        ++bekleyenBaglanti_;
        arkaPlanda([t, r] { return baglanIs(*t, r); },
                   [this, r](bool ok) {
                       baglantiSonucu(r, ok);
                       if (--bekleyenBaglanti_ == 0) {
                           denetimSaati_.start();
                           emit baslangicBitti();
                       }
                   });
    }
    // Reached with 0 when there is no active device, where no follow-up would come to start the
    // timer.
    if (bekleyenBaglanti_ == 0) {
        denetimSaati_.start();
        emit baslangicBitti();
    }
    return {};
}

std::shared_ptr<zk::Terminal> CihazIstasyonu::terminalKur(int cihazNo) {
    // A number that already has a terminal keeps it, so its reads are not delivered through two
    // bridges.
    if (auto t = terminaller_.value(cihazNo)) return t;
    // A device added after start: its terminal gets the card-read handler too, so it delivers reads.
    std::shared_ptr<zk::Terminal> t = uretici_();
    const QString ad = zk::terminalAdi(QString::fromLatin1(zk::kMasaOneki), cihazNo);
    auto kopru = std::make_unique<zk::KartOkumaKoprusu>();
    kopru->bagla(*t, ad, QString::fromLatin1(zk::kMasaOneki));
    connect(kopru.get(), &zk::KartOkumaKoprusu::okundu, this,
            [this](const QString &kart, int cihaz, int tip) { kartOkundu(kart, cihaz, tip); });
    kopruler_.push_back(std::move(kopru)); // bridges outlive their terminal's link
    terminaller_.insert(cihazNo, t);
    return t;
}

void CihazIstasyonu::terminalHazirla(int cihazNo) {
    // Only creates the terminal; connecting is left to cihazaBaglan or the periodic check.
    if (ayarlar_.cihazmodel != 0 || kapandi_) return;
    terminalKur(cihazNo);
}

void CihazIstasyonu::terminalBirak(int cihazNo) {
    // Taken out of the map first, so that checks and decisions no longer find it. Jobs already
    // running hold their own shared pointer.
    std::shared_ptr<zk::Terminal> t = terminaller_.take(cihazNo);
    if (!t) return;
    gunluk(QStringLiteral("%1 numaralı cihaz silindi; bağlantısı kesiliyor").arg(cihazNo), lcZk());
    // Disconnecting may wait on the line: off this thread, the terminal kept alive until then.
    arkaPlanda(
        [t] {
            t->baglantiyiKes();
            return true;
        },
        [](bool) {});
}

Sonuc<> CihazIstasyonu::cihazaBaglan(int cihazNo) {
    if (ayarlar_.cihazmodel != 0) return Sonuc<>::basarisiz(QStringLiteral("Bu bilgisayar ZK cihaz istasyonu değil."));
    bool tamam = false;
    const QList<Satir> satirlar = satirlariOku(&tamam);
    if (!tamam) return Sonuc<>::basarisiz(QStringLiteral("Cihaz listesi okunamadı."));
    const auto r = std::find_if(satirlar.begin(), satirlar.end(), [&](const Satir &s) { return s.cihazno == cihazNo; });
    if (r == satirlar.end())
        return Sonuc<>::basarisiz(QStringLiteral("%1 numaralı cihaz kayıtlı değil; önce kaydedin.").arg(cihazNo));
    std::shared_ptr<zk::Terminal> t = terminalKur(cihazNo);
    // A copy, because the row list is gone by the time the connect runs.
    const Satir satir = *r;
    // The success returned below means only that the connect was queued. Its outcome arrives later
    // in baglantiSonucu, which stores, signals and logs it.
    arkaPlanda([t, satir] { return baglanIs(*t, satir); }, [this, satir](bool ok) { baglantiSonucu(satir, ok); });
    return {};
}

void CihazIstasyonu::baglantiSonucu(const Satir &satir, bool ok) {
    Satir y = satir;
    // In `durum`, 1 stands for connected and 2 for not connected.
    y.durum = ok ? 1 : 2;
    durumYaz(y);
    gunluk(QStringLiteral("%1 (%2): %3")
               .arg(satir.cihazadi)
               .arg(satir.cihazno)
               .arg(ok ? QStringLiteral("Bağlantı Kuruldu") : QStringLiteral("Bağlantı Kurulamadı")),
           lcZk());
}

void CihazIstasyonu::denetimAdimi() {
    ++sayac_;
    if (denetimde_ || !denetimZamani(sayac_, aralik_)) return;
    // The timer rests during a pass, so the counter stands still and a slow pass is not followed
    // at once by another.
    denetimSaati_.stop();
    denetimde_ = true;
    // With an interval of 60 this is tick 121, the first one that denetimZamani accepts.
    ilkDenetim_ = sayac_ == 2 * aralik_ + 1;
    // Keeps the counter small without repeating the first pass: for an interval of 60 it goes back
    // to 124, beyond 121, and the next check falls on 181.
    if (sayac_ > 10000) sayac_ = 2 * aralik_ + 4;
    bool tamam = false;
    // After a failed read the list is empty, so the pass ends at once and the timer starts again.
    denetimSatirlari_ = satirlariOku(&tamam);
    denetimIndeksi_ = 0;
    denetimSatiri();
}

// Handles one row at a time. A row that needs the line starts a background job and returns; the
// follow-up calls this method again, which goes on from denetimIndeksi_. Rows that need no job are
// skipped within the loop, and when none is left the pass is closed and the timer restarted.
void CihazIstasyonu::denetimSatiri() {
    while (denetimIndeksi_ < denetimSatirlari_.size()) {
        const int i = denetimIndeksi_++;
        Satir &s = denetimSatirlari_[i];
        if (s.aktif != 1) continue;
        std::shared_ptr<zk::Terminal> t = terminaller_.value(s.cihazno);
        if (!t) continue; // a row added by another station after start: not acted on
        // The first pass of a run clears the stored failure counts, so attempts from an earlier
        // run do not count towards the question.
        if (ilkDenetim_) {
            s.denemesayisi = 0;
            durumYaz(s);
        }
        // A row already marked as down is not probed but goes straight to a connect. Success sets
        // its count back to 0 and failure adds one.
        if (s.durum != 1) {
            denemeYap(i, [this, i](bool ok) {
                // Fetched again by index, since the reference in the enclosing call has ended by
                // the time this runs.
                Satir &s = denetimSatirlari_[i];
                s.durum = ok ? 1 : 2;
                s.denemesayisi = ok ? 0 : s.denemesayisi + 1;
                durumYaz(s);
                soruSor(i);
                denetimSatiri();
            });
            return;
        }
        // A row marked as connected is probed first, and only a failed probe leads to a reconnect.
        // If that succeeds nothing is written, as the stored state is already 1.
        arkaPlanda([t] { return t->baglantiYokla(1); },
                   [this, i](bool canli) {
                       if (canli) {
                           soruSor(i);
                           denetimSatiri();
                           return;
                       }
                       denemeYap(i, [this, i](bool ok) {
                           Satir &s = denetimSatirlari_[i];
                           if (!ok) {
                               s.durum = 2;
                               ++s.denemesayisi;
                               durumYaz(s);
                           }
                           soruSor(i);
                           denetimSatiri();
                       });
                   });
        return;
    }
    denetimde_ = false;
    if (!kapandi_) denetimSaati_.start();
    emit denetimBitti();
}

void CihazIstasyonu::denemeYap(int indeks, std::function<void(bool)> sonra) {
    // A copy, as the connect reads it on a worker thread.
    const Satir s = denetimSatirlari_[indeks];
    std::shared_ptr<zk::Terminal> t = terminaller_.value(s.cihazno);
    // `sonra` is not called here, so the pass has to be moved on directly or it would stop at this
    // row.
    if (!t) { // released (its row deleted) while this pass was probing it
        denetimSatiri();
        return;
    }
    emit baglaniyor(baglaniyorMetni(s.cihazadi));
    arkaPlanda([t, s] { return baglanIs(*t, s); },
               [this, s, sonra = std::move(sonra)](bool ok) {
                   emit baglantiBitti();
                   gunluk(QStringLiteral("%1 (%2): yeniden bağlanma %3")
                              .arg(s.cihazadi)
                              .arg(s.cihazno)
                              .arg(ok ? QStringLiteral("başarılı") : QStringLiteral("başarısız")),
                          lcZk());
                   sonra(ok);
               });
}

void CihazIstasyonu::soruSor(int indeks) {
    Satir &s = denetimSatirlari_[indeks];
    // With a limit of 3, three failures pass quietly and the fourth brings the question. soruAcik_
    // keeps a second question from opening if the event loop runs while the first waits for its
    // answer.
    if (s.denemesayisi <= ayarlar_.denemesayisi || soruAcik_) return;
    soruAcik_ = true;
    const bool devam = soru_(baglantiSorusu(s.cihazno, ayarlar_.denemesayisi));
    soruAcik_ = false;
    // The station may have been closed while the question was open; then nothing more is written.
    if (kapandi_) return;
    // Both answers restart the count, so after a yes the next question comes only when the limit
    // is passed again. A no also makes the device inactive, in this pass and in the database.
    s.denemesayisi = 0;
    if (!devam) s.aktif = 0;
    durumYaz(s, !devam);
}

// The common entry for reads from ZK, EGS, MW and the test button. Exceptions from the engine end
// here as log lines instead of escaping into the event loop, and a database error is also passed
// to the connection watcher.
void CihazIstasyonu::kartOkundu(const QString &kartMetni, int cihazNo, int gecisTipi) {
    if (!motor_ || !baglanti_.bagli()) {
        gunluk(QStringLiteral("Veritabanı bağlantısı yok: kart %1, cihaz %2 değerlendirilemedi (kapı açılmadı)")
                   .arg(kartMetni)
                   .arg(cihazNo),
               lcEngine(), true);
        return;
    }
    try {
        motor_->GecisKontrol(kartMetni, cihazNo, gecisTipi);
    } catch (const VeritabaniHatasi &e) {
        gunluk(QStringLiteral("Kart %1, cihaz %2: veritabanı hatası (kapı açılmadı): %3")
                   .arg(kartMetni)
                   .arg(cihazNo)
                   .arg(e.hata().text()),
               lcEngine(), true);
        baglanti_.hataBildir(e);
    } catch (const std::exception &e) {
        gunluk(QStringLiteral("Kart %1, cihaz %2 işlenemedi (kapı açılmadı): %3")
                   .arg(kartMetni)
                   .arg(cihazNo)
                   .arg(QString::fromUtf8(e.what())),
               lcEngine(), true);
    }
}

void CihazIstasyonu::testTetik(const QString &kartKutusu, const QString &cihazKutusu) {
    bool tamam = false;
    int cihaz = cihazKutusu.trimmed().toInt(&tamam);
    // Text that is not a number falls back to device 1.
    if (!tamam) cihaz = 1;
    kartOkundu(kartKutusu, cihaz, 1);
}

void CihazIstasyonu::cihazagonder(int cihazNo, int karar, const QString &kartNo, const QString &ad) {
    std::shared_ptr<zk::Terminal> t = terminaller_.value(cihazNo);
    if (!t) return;
    // Only the low byte of each sound setting is used, so 257 would become 1.
    const zk::KararGosterimi g = zk::kararGosterimi(zk::Mod::Masa, karar, kartNo, ad, ayarlar_.tetiksuresi,
                                                    ayarlar_.izinlisesi & 0xFF, ayarlar_.izinsizsesi & 0xFF);
    QThreadPool *havuz = &kararIscileri_;
    // The job owns its terminal pointer and the prepared output, so the device may be released
    // before it runs.
    havuz->start([t, g] { zk::kararGoster(*t, g); });
}

bool CihazIstasyonu::seriHazir() const { return baglanti_.bagli() && motor_; }

void CihazIstasyonu::seriPortHatasi(const QString &m) {
    gunluk(m);
    // Once per run: the station keeps trying without a box every few seconds.
    if (portHatasiBildirildi_) return;
    portHatasiBildirildi_ = true;
    emit portHatasi(m);
}

Sonuc<> CihazIstasyonu::seriBaslat() {
    // A port name set in seriPort_ takes precedence over the one built from the comport number.
    const QString yol = seriPort_.isEmpty() ? zk::seriAygitAdi(ayarlar_.comport) : seriPort_;
    if (ayarlar_.cihazmodel == 1) {
        egs::EgsIsleyiciler is;
        is.veritabaniHazir = [this] { return seriHazir(); };
        is.cihazlar = [this] {
            const QList<Satir> l = satirlariOku(nullptr); // a failed read is logged there
            return egsCihazlari(std::vector<Satir>(l.cbegin(), l.cend()));
        };
        // The found devices replace the stored rows, and the result tells the EGS station whether
        // they were written.
        is.cihazlariDegistir = [this](const std::vector<egs::EgsCihaz> &yeni) {
            // One unit of work: a failure leaves the old rows in place.
            const Sonuc<> s = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
                CihazDeposu(db).adreslenenlerleDegistir(cihazSatirlari(yeni));
                return {};
            });
            if (!s) gunluk(QStringLiteral("Adreslenen cihazlar yazılamadı, eski satırlar duruyor: ") + s.hata());
            return bool(s);
        };
        // EGS reads enter with pass type 1, MW reads below with 2.
        is.kartOkundu = [this](const std::string &k, int no) { kartOkundu(QString::fromStdString(k), no, 1); };
        is.portHatasi = [this](const QString &m) {
            seriPortHatasi(QStringLiteral("Comportu kullanan başka bir program açık olabilir yada Velkora.ini dosyasında "
                                          "yanlış comport seçilmiş olabilir. (%1) Bağlantı birkaç saniyede bir "
                                          "yeniden denenecek.")
                               .arg(m));
        };
        is.adreslemeBitti = [this](const std::vector<egs::EgsCihaz> &bulunan) {
            gunluk(QStringLiteral("Otomatik Adresleme sonucunda %1 adet cihaz bulunmuştur.").arg(bulunan.size()));
            emit adreslemeBitti(int(bulunan.size()));
        };
        is.busBasladi = [this](int n) { gunluk(QStringLiteral("EGS hattı %1 okuyucu ile başlatıldı").arg(n)); };
        // Already in the program's log: only the window's list gets them.
        is.hatKoptu = [this](const QString &m) { emit gunlukSatiri(m); };
        is.hatGeriGeldi = [this](const QString &m) { emit gunlukSatiri(m); };
        // egs_ is set before baslat(), so a decision that follows from one of its callbacks is
        // already routed to it.
        egs_ = std::make_unique<egs::EgsIstasyonu>(yol, std::move(is));
        gunluk(QStringLiteral("EGS istasyonu başlıyor, port %1").arg(yol));
        egs_->baslat();
        emit baslangicBitti();
        return {};
    }
    mw::MwBeklemeler bek{ayarlar_.mwbekle1, ayarlar_.mwbekle2Ilk, ayarlar_.mwbekle2Ikinci};
    mw_ = std::make_unique<mw::MwIstasyonu>(yol, bek, [this](const std::string &k, int no) {
        kartOkundu(QString::fromStdString(k), no, 2);
    });
    connect(mw_.get(), &mw::MwIstasyonu::hatKoptu, this, &CihazIstasyonu::gunlukSatiri);
    connect(mw_.get(), &mw::MwIstasyonu::hatGeriGeldi, this, &CihazIstasyonu::gunlukSatiri);
    gunluk(QStringLiteral("MW istasyonu başlıyor, port %1").arg(yol));
    QString hata;
    if (mw_->ac(&hata)) {
        static_cast<void>(mwGuncelle()); // a failure is logged and shown there
    } else {
        // A port that does not open does not fail the start: the error is reported, the timer
        // keeps trying, and baslat still returns success.
        seriPortHatasi(hata + QStringLiteral(" Bağlantı birkaç saniyede bir yeniden denenecek."));
        portDenemesi_.start();
    }
    emit baslangicBitti();
    return {};
}

Sonuc<> CihazIstasyonu::mwGuncelle() {
    if (!mw_) return Sonuc<>::basarisiz(QStringLiteral("Bu bilgisayar MW cihaz istasyonu değil."));
    // Both waits stop first, so no answer of the old list is taken for the new one.
    mw_->durdur();
    std::vector<int> aktif;
    const Sonuc<> s = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        aktif = CihazDeposu(db).aktifNumaralar();
        return {};
    });
    // On a failed read guncelle is not called, so the station stays as durdur left it. The kuruldu
    // handler calls this method again after a reconnect if the port is open.
    if (!s) {
        gunluk(QStringLiteral("MW yoklama listesi okunamadı: ") + s.hata());
        return s;
    }
    mw_->guncelle(aktif);
    gunluk(QStringLiteral("MW yoklama listesi: %1 okuyucu").arg(aktif.size()));
    return {};
}

Sonuc<> CihazIstasyonu::egsAdresle() {
    if (!egs_) return Sonuc<>::basarisiz(QStringLiteral("Bu bilgisayar EGS cihaz istasyonu değil."));
    // Addressing is refused while the line is still starting or addressing, so two runs do not
    // share the bus.
    if (egs_->baglanti().mesgul())
        return Sonuc<>::basarisiz(
            QStringLiteral("EGS hattı meşgul; başlatma ya da adresleme bitmeden yeniden adreslenemez."));
    egs_->adresle();
    return {};
}

void CihazIstasyonu::egsAdreslemeyiKes() {
    if (egs_) egs_->adreslemeyiKes();
}

void CihazIstasyonu::baglantilarikes() {
    denetimSaati_.stop();
    portDenemesi_.stop();
    if (egs_) egs_->kapat();
    if (mw_) mw_->kapat();
    // From here follow-ups of finished jobs are dropped and terminalHazirla creates no more
    // terminals.
    kapandi_ = true;
    // Connects not yet begun are dropped: closing waits for the running ones only.
    isciler_.clear();
    isciler_.waitForDone();
    // Queued decisions are waited for rather than dropped, so they are still sent before the links
    // are cut below.
    kararIscileri_.waitForDone();
    for (auto &t : terminaller_) t->baglantiyiKes();
}

} // namespace velkora::desk
