/*
 * Keeps the door terminals connected and passes card reads to the access engine and its decisions
 * back to the terminals. baslat creates a terminal and a read bridge for each device row and
 * connects the active ones on worker threads. After that Timer1 starts a check from time to time,
 * which goes through the rows one by one, reconnects lost terminals and asks the user when the
 * failures pile up. Slow terminal calls run in thread pools, while their results, the database and
 * the members are handled in the object's own thread. kapandi_ stops late results from being acted
 * on.
 */
#include "desk/CihazIstasyonu.h"

#include "desk/DepoOrtak.h"
#include "devices/zk/KartOkuma.h"
#include "devices/zk/KartOkumaKoprusu.h"
#include "devices/zk/Terminal.h"
#include "engine/Fonksiyonlar.h"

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

// Values below 2 become 60 because denetimZamani divides by the interval: 0 would be a division by
// zero, and with 1 the remainder is never 1, so no check would run.
int denetimAraligi(int beklemesuresi) { return beklemesuresi < 2 ? 60 : beklemesuresi; }

// The second condition skips the first match. With an interval of 60, tick 61 has remainder 1 but
// is not above 62, so the first check comes at tick 121 and the next at 181.
bool denetimZamani(int sayac, int aralik) { return sayac % aralik == 1 && sayac > aralik + 2; }

CihazIstasyonu::CihazIstasyonu(BaglantiDenetcisi &baglanti, const DavranisAyarlari &ayarlar, QObject *ebeveyn)
    : QObject(ebeveyn), baglanti_(baglanti), ayarlar_(ayarlar), aralik_(denetimAraligi(ayarlar.beklemesuresi)) {
    uretici_ = [] { return std::shared_ptr<zk::Terminal>(zk::terminalOlustur()); };
    // This default answers yes, so soruSor leaves the terminal active and the attempts go on.
    soru_ = [](const QString &) { return true; };
    // Every terminal may be connecting at once at start.
    isciler_.setMaxThreadCount(16);
    // Decisions have a pool of their own, so a person at a door does not wait behind connection
    // attempts that fill the other one.
    kararIscileri_.setMaxThreadCount(8);
    // The check interval is counted in these ticks, not in seconds: 60 ticks are 15 seconds.
    Timer1_.setInterval(250);
    connect(&Timer1_, &QTimer::timeout, this, &CihazIstasyonu::Timer1Timer);
    // The engine holds the connection it was made with: a new one after a reconnect.
    connect(&baglanti_, &BaglantiDenetcisi::kuruldu, this, &CihazIstasyonu::motorKur);
}

CihazIstasyonu::~CihazIstasyonu() {
    // Set first, so that a job finishing during the shutdown has its result dropped. The pools are
    // emptied before the terminals are disconnected because their jobs still use them.
    kapandi_ = true;
    Timer1_.stop();
    isciler_.waitForDone();
    kararIscileri_.waitForDone();
    for (auto &t : terminaller_) t->baglantiyiKes();
    terminaller_.clear();
    kopruler_.clear();
}

void CihazIstasyonu::gunluk(const QString &satir) {
    qCInfo(lcDesk).noquote() << satir;
    emit gunlukSatiri(satir);
}

void CihazIstasyonu::motorKur() {
    // Without a connection any earlier engine is left in place; kartOkundu checks the connection
    // before using it, and kuruldu brings control back here.
    if (!baglanti_.bagli()) return;
    motor_ = std::make_unique<GecisMotoru>(
        baglanti_.db(), ayarlar_, Program::Velkora,
        [this](int no, int karar, const QString &kart, const QString &ad) { cihazagonder(no, karar, kart, ad); });
    motor_->setHareketDegisti([this] { emit hareketDegisti(); });
}

void CihazIstasyonu::setAyarlar(const DavranisAyarlari &ayarlar) {
    ayarlar_ = ayarlar;
    motorKur();
}

// An empty list can mean no devices or a failed read; only the tamam flag tells the two apart.
QList<CihazIstasyonu::Satir> CihazIstasyonu::satirlariOku(bool *tamam) {
    QList<Satir> l;
    Sonuc<> s = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT cihazno, cihazadi, aktif, baglantitipi, ipadres, ipport, "
                                                  "portno, makineno, baudrate, durum, denemesayisi FROM cihazlar "
                                                  "ORDER BY cihazno"));
        while (q.next()) {
            Satir s;
            s.cihazNo = q.value(0).toInt();
            s.cihazadi = q.value(1).toString();
            s.aktif = q.value(2).toInt();
            s.baglantitipi = q.value(3).toInt();
            s.ipadres = q.value(4).toString();
            s.ipport = q.value(5).toInt();
            s.portno = q.value(6).toInt();
            s.makineno = q.value(7).toInt();
            s.baudrate = q.value(8).toInt();
            s.durum = q.value(9).toInt();
            s.denemesayisi = q.value(10).toInt();
            l.append(s);
        }
        return {};
    });
    if (tamam) *tamam = bool(s);
    if (!s) gunluk(QStringLiteral("Cihazlar okunamadı: ") + s.hata());
    return l;
}

// aktif is written as well because soruSor may clear it. The signal goes out whatever the outcome
// of the update, so listeners follow the state held in memory.
void CihazIstasyonu::durumYaz(const Satir &s) {
    depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("UPDATE cihazlar SET durum = ?, denemesayisi = ?, aktif = ? WHERE cihazno = ?"),
                 {s.durum, s.denemesayisi, s.aktif, s.cihazNo});
        return {};
    });
    emit durumDegisti(s.cihazNo, s.durum);
}

// The first function runs on a pool thread and must keep to what it captured. The second runs in
// this object's thread, where the database connection and the members may be used. The signal is
// connected before the future is set, so that a quick job's end is not missed.
void CihazIstasyonu::arkaPlanda(std::function<bool()> is, std::function<void(bool)> sonra) {
    auto *w = new QFutureWatcher<bool>(this);
    connect(w, &QFutureWatcher<bool>::finished, this, [this, w, sonra = std::move(sonra)] {
        const bool r = w->result();
        w->deleteLater();
        if (!kapandi_) sonra(r);
    });
    w->setFuture(QtConcurrent::run(&isciler_, std::move(is)));
}

bool CihazIstasyonu::baglanIs(zk::Terminal &t, const Satir &s) {
    const bool ok = s.baglantitipi == 1 ? t.agBaglan(s.ipadres, s.ipport)
                                        : t.seriBaglan(s.portno, s.makineno, baudHizi(s.baudrate));
    // Registered after every successful connect: a terminal whose first connect
    // failed would otherwise show as connected and deliver no reads.
    if (ok) t.olaylariKaydet(s.makineno, 65535);
    return ok;
}

// Empties hareketler, then returns without waiting for the connections; baslangicBitti tells when
// the last of them has answered. With another cihazmodel it succeeds with no terminals and the
// timer stays stopped.
Sonuc<> CihazIstasyonu::baslat() {
    Sonuc<> s = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("TRUNCATE hareketler"));
        return {};
    });
    if (!s) return s;
    motorKur();
    if (ayarlar_.cihazmodel != 0) {
        gunluk(QStringLiteral("Bu sürümde yalnız ZK cihazları bağlanır (cihazmodel = %1).").arg(ayarlar_.cihazmodel));
        emit baslangicBitti();
        return {};
    }
    bool tamam = false;
    const QList<Satir> satirlar = satirlariOku(&tamam);
    if (!tamam) return Sonuc<>::basarisiz(QStringLiteral("Cihaz listesi okunamadı."));
    for (const Satir &r : satirlar) {
        std::shared_ptr<zk::Terminal> t = uretici_();
        const QString ad = zk::terminalAdi(QString::fromLatin1(zk::kMasaOneki), r.cihazNo);
        auto kopru = std::make_unique<zk::KartOkumaKoprusu>();
        kopru->bagla(*t, ad, QString::fromLatin1(zk::kMasaOneki));
        connect(kopru.get(), &zk::KartOkumaKoprusu::okundu, this,
                [this](const QString &kart, int cihaz, int tip) { kartOkundu(kart, cihaz, tip); });
        kopruler_.push_back(std::move(kopru));
        terminaller_.insert(r.cihazNo, t);
        // An inactive device keeps its terminal and bridge but is only marked as not connected
        // (2).
        if (r.aktif != 1) {
            Satir y = r;
            y.durum = 2;
            durumYaz(y);
            continue;
        }
        ++bekleyenBaglanti_;
        arkaPlanda([t, r] { return baglanIs(*t, r); },
                   [this, r](bool ok) {
                       Satir y = r;
                       y.durum = ok ? 1 : 2;
                       durumYaz(y);
                       gunluk(QStringLiteral("%1 (%2): %3").arg(r.cihazadi).arg(r.cihazNo)
                                  .arg(ok ? QStringLiteral("Bağlantı Kuruldu") : QStringLiteral("Bağlantı Kurulamadı")));
                       // The last answer starts the timer, so periodic checks do not overlap the
                       // first connections.
                       if (--bekleyenBaglanti_ == 0) {
                           Timer1_.start();
                           emit baslangicBitti();
                       }
                   });
    }
    // With no active device no callback will come, so the start is finished here.
    if (bekleyenBaglanti_ == 0) {
        Timer1_.start();
        emit baslangicBitti();
    }
    return {};
}

void CihazIstasyonu::Timer1Timer() {
    ++sayac_;
    if (denetimde_ || !denetimZamani(sayac_, aralik_)) return;
    // The timer stays stopped until denetimSatiri reaches the end of the list, because a check can
    // outlast many ticks.
    Timer1_.stop();
    denetimde_ = true;
    ilkDenetim_ = sayac_ == 2 * aralik_ + 1;
    // Keeps the counter small without repeating the first check. With an interval of 60 that check
    // is at 121, and the counter restarts at 124, so the next one is at 181.
    if (sayac_ > 10000) sayac_ = 2 * aralik_ + 4;
    bool tamam = false;
    // A failed read gives an empty list, so the check ends at once and the timer starts again.
    denetimSatirlari_ = satirlariOku(&tamam);
    denetimIndeksi_ = 0;
    denetimSatiri();
}

// Handles rows until one needs a terminal call, then returns; the callback calls this method again
// for the next row. Callbacks capture the index and fetch the row afresh, and denetimde_ keeps the
// list from being replaced meanwhile.
void CihazIstasyonu::denetimSatiri() {
    while (denetimIndeksi_ < denetimSatirlari_.size()) {
        const int i = denetimIndeksi_++;
        Satir &s = denetimSatirlari_[i];
        if (s.aktif != 1) continue;
        std::shared_ptr<zk::Terminal> t = terminaller_.value(s.cihazNo);
        if (!t) continue; // a row added by another station after start: not acted on
        // Attempt counts left in the table by an earlier run are cleared once, at the first check.
        if (ilkDenetim_) {
            s.denemesayisi = 0;
            durumYaz(s);
        }
        if (s.durum != 1) {
            denemeYap(i, [this, i](bool ok) {
                Satir &s = denetimSatirlari_[i];
                s.durum = ok ? 1 : 2;
                s.denemesayisi = ok ? 0 : s.denemesayisi + 1;
                durumYaz(s);
                soruSor(i);
                denetimSatiri();
            });
            return;
        }
        arkaPlanda([t] { return t->baglantiYokla(1); },
                   [this, i](bool canli) {
                       if (canli) {
                           soruSor(i);
                           denetimSatiri();
                           return;
                       }
                       // The row says connected but the terminal did not answer. A successful
                       // reconnect writes nothing, since durum is already 1.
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
    if (!kapandi_) Timer1_.start();
    emit denetimBitti();
}

void CihazIstasyonu::denemeYap(int indeks, std::function<void(bool)> sonra) {
    const Satir s = denetimSatirlari_[indeks];
    std::shared_ptr<zk::Terminal> t = terminaller_.value(s.cihazNo);
    emit baglaniyor(baglaniyorMetni(s.cihazadi));
    arkaPlanda([t, s] { return baglanIs(*t, s); },
               [this, s, sonra = std::move(sonra)](bool ok) {
                   emit baglantiBitti();
                   gunluk(QStringLiteral("%1 (%2): yeniden bağlanma %3").arg(s.cihazadi).arg(s.cihazNo)
                              .arg(ok ? QStringLiteral("başarılı") : QStringLiteral("başarısız")));
                   sonra(ok);
               });
}

void CihazIstasyonu::soruSor(int indeks) {
    Satir &s = denetimSatirlari_[indeks];
    // The limit itself is still allowed: with a setting of 3 the question comes at the fourth
    // failure. soruAcik_ prevents a second question if events are processed while one is open.
    if (s.denemesayisi <= ayarlar_.denemesayisi || soruAcik_) return;
    soruAcik_ = true;
    const bool devam = soru_(baglantiSorusu(s.cihazNo, ayarlar_.denemesayisi));
    soruAcik_ = false;
    // The station may have been closed while the question was open.
    if (kapandi_) return;
    // Either answer restarts the count. A no also clears aktif, so later checks pass over this
    // device.
    s.denemesayisi = 0;
    if (!devam) s.aktif = 0;
    durumYaz(s);
}

// Database and standard exceptions end here, because they must not travel through Qt's signal
// delivery. A read that cannot be judged is logged and not kept for later.
void CihazIstasyonu::kartOkundu(const QString &kartMetni, int cihazNo, int gecisTipi) {
    if (!motor_ || !baglanti_.bagli()) {
        gunluk(QStringLiteral("Veritabanı bağlantısı yok: kart %1, cihaz %2 değerlendirilemedi (kapı açılmadı)")
                   .arg(kartMetni).arg(cihazNo));
        return;
    }
    try {
        motor_->GecisKontrol(kartMetni, cihazNo, gecisTipi);
    } catch (const VeritabaniHatasi &e) {
        gunluk(QStringLiteral("Kart %1, cihaz %2: veritabanı hatası (kapı açılmadı): %3")
                   .arg(kartMetni).arg(cihazNo).arg(e.hata().text()));
        baglanti_.hataBildir(e);
    } catch (const std::exception &e) {
        gunluk(QStringLiteral("Kart %1, cihaz %2 işlenemedi (kapı açılmadı): %3")
                   .arg(kartMetni).arg(cihazNo).arg(QString::fromUtf8(e.what())));
    }
}

void CihazIstasyonu::testTetik(const QString &kartKutusu, const QString &cihazKutusu) {
    bool tamam = false;
    int cihaz = cihazKutusu.trimmed().toInt(&tamam);
    // Text that is not a number falls back to device 1; the read then takes the same path as a
    // real card.
    if (!tamam) cihaz = 1;
    kartOkundu(kartKutusu, cihaz, 1);
}

void CihazIstasyonu::cihazagonder(int cihazNo, int karar, const QString &kartNo, const QString &ad) {
    std::shared_ptr<zk::Terminal> t = terminaller_.value(cihazNo);
    if (!t) return;
    // The mask keeps the low byte of each sound setting, so 257 becomes 1.
    const zk::KararGosterimi g = zk::kararGosterimi(zk::Mod::Masa, karar, kartNo, ad, ayarlar_.tetiksuresi,
                                                    ayarlar_.izinlisesi & 0xFF, ayarlar_.izinsizsesi & 0xFF);
    QThreadPool *havuz = &kararIscileri_;
    // The job holds its own shared pointer and copy of the decision, so it does not depend on the
    // terminal map.
    havuz->start([t, g] { zk::kararGoster(*t, g); });
}

void CihazIstasyonu::baglantilarikes() {
    Timer1_.stop();
    // As in the destructor, results are refused first and running jobs awaited before
    // disconnecting. The terminals stay in the map.
    kapandi_ = true;
    isciler_.waitForDone();
    kararIscileri_.waitForDone();
    for (auto &t : terminaller_) t->baglantiyiKes();
}

} // namespace velkora::desk
