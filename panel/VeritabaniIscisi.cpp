#include "panel/VeritabaniIscisi.h"

#include "data/CevrimdisiKolonlari.h"
#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "engine/GecisMotoru.h"
#include "helpers/Gunluk.h"
#include "helpers/Yardimcilar.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace velkora::panel {
namespace {

// How far back the replay looks for a row of a read that was committed after
// its statement had timed out: such a row is written when the frozen server
// resumes, just before the panel reconnects, so it is among the newest.
constexpr int kKontrolPenceresi = 10000;
constexpr int kTekrarBeklemeMs = 5000;
constexpr int kOturumBeklemeMs = 100;
constexpr int kOturumBeklemeAdimi = 100; // 10 s

QString okumaAdi(const QString &kart, int cihazNo) { return QStringLiteral("kart %1, cihaz %2").arg(kart).arg(cihazNo); }

QString kararAdi(int izin) { return izin == 1 ? QStringLiteral("izin verildi") : QStringLiteral("izin verilmedi"); }

} // namespace

VeritabaniIscisi::VeritabaniIscisi(BaglantiAyarlari baglanti, DavranisAyarlari ayarlar, QString defterYolu,
                                   KararGonderici gonder)
    : baglantiAyar_(std::move(baglanti)), ayarlar_(std::move(ayarlar)), defter_(std::move(defterYolu)),
      gonder_(std::move(gonder)), goruntuYolu_(goruntuYolu(defter_.yol())) {
    qRegisterMetaType<CihazListesi>();
    connect(&goruntuZamani_, &QTimer::timeout, this, &VeritabaniIscisi::goruntuAl);
    tekrarZamani_.setSingleShot(true);
    connect(&tekrarZamani_, &QTimer::timeout, this, &VeritabaniIscisi::tekrarAdimi);
    durumZamani_.setSingleShot(true);
    connect(&durumZamani_, &QTimer::timeout, this, &VeritabaniIscisi::durumlariYaz);
}

QString VeritabaniIscisi::goruntuYolu(const QString &defterYolu) {
    return QFileInfo(defterYolu).dir().filePath(QStringLiteral("PanelCevrimdisiGoruntu.json"));
}

VeritabaniIscisi::~VeritabaniIscisi() {
    motor_.reset();
    tekrarMotor_.reset();
    cevrimdisiMotor_.reset();
    denetci_.reset();
}

void VeritabaniIscisi::gunluk(const QString &satir, bool uyari, const QLoggingCategory &kategori) {
    if (uyari) qCWarning(kategori).noquote() << satir;
    else qCInfo(kategori).noquote() << satir;
    emit gunlukSatiri(satir);
}

VeritabaniIscisi::Baslangic VeritabaniIscisi::baslat() {
    if (Sonuc<> d = defter_.ac(); !d) {
        gunluk(d.hata() + QStringLiteral(" (kesintide okunan kartlar kaydedilemeyecek)"), true);
    } else {
        defterAcik_ = true;
        bekleyenOkuma_ = defter_.sayi();
        if (!defter_.bos())
            gunluk(QStringLiteral("Okuma defterinde kaydedilmeyi bekleyen %1 okuma var (%2)")
                       .arg(defter_.sayi())
                       .arg(defter_.yol()));
    }
    if (ayarlar_.CevrimdisiGecis) {
        // A panel started during an outage decides from what the last run kept.
        if (QFileInfo::exists(goruntuYolu_)) {
            Sonuc<CevrimdisiGoruntu> g = goruntuOku(goruntuYolu_);
            if (g) {
                goruntu_ = std::move(*g);
                gunluk(QStringLiteral("Çevrimdışı geçiş görüntüsü okundu: %1 üye, alındığı an %2")
                           .arg(goruntu_->uyeler.size())
                           .arg(goruntu_->alindi.toLocalTime().toString(Qt::ISODate)));
            } else {
                gunluk(g.hata(), true);
            }
        }
        // The admissions of an outage still under way count for anti-passback.
        for (const auto &[no, k] : defter_.bekleyenler())
            if (k.cevrimdisi && k.izin == 1) gecmis_.ekle(k.personelId, k.kapi, k.yon);
    }
    denetci_ = std::make_unique<BaglantiDenetcisi>(baglantiAyar_, QStringLiteral("panel"));
    denetci_->setBekleme(kIlkBeklemeMs, kEnUzunBeklemeMs);
    denetci_->setYoklamaAraligi(kYoklamaMs);
    // The panel's tables: a database without them cannot run the panel.
    denetci_->setHazirlayici([](const QSqlDatabase &db) -> std::optional<BaglantiDenetcisi::HazirlikHatasi> {
        for (const char *tablo : {"cihazlar", "kapi_gruplari", "hareketler"}) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QLatin1String(tablo))))
                return BaglantiDenetcisi::HazirlikHatasi{
                    QStringLiteral("'%1' tablosu okunamadı: %2").arg(QLatin1String(tablo), q.lastError().text())};
        }
        return std::nullopt;
    });
    connect(denetci_.get(), &BaglantiDenetcisi::kapanacak, this, [this] {
        // Prepared statements belong to the connection that is going.
        motor_.reset();
        tekrarMotor_.reset();
        cevrimdisiMotor_.reset();
    });
    connect(denetci_.get(), &BaglantiDenetcisi::kuruldu, this, &VeritabaniIscisi::kuruldu);
    connect(denetci_.get(), &BaglantiDenetcisi::koptu, this, &VeritabaniIscisi::koptu);
    // A failure has been logged and told through koptu (sonUyari_) by now.
    const bool bagli = denetci_->ac() && denetci_->bagli();
    return {bagli, bagli ? QString() : sonUyari_};
}

void VeritabaniIscisi::motorlariKur() {
    const QSqlDatabase &db = denetci_->db();
    motor_ = std::make_unique<GecisMotoru>(
        db, ayarlar_, Program::Panel,
        [this](int, int karar, const QString &kart, const QString &ad) { kararGeldi(karar, kart, ad); },
        [this] { return simdiki_ ? simdiki_->an : QDateTime::currentDateTime(); });
    motor_->setGecKaldi([this] { return simdiki_ && simdiki_->gecKaldi(); });
    // Journaled reads: each one was refused at its door, so each is written
    // (no repeat filter), with its own time, as a refusal; nothing is shown.
    DavranisAyarlari tekrar = ayarlar_;
    tekrar.pespesegecisaraligi = 0;
    tekrarMotor_ = std::make_unique<GecisMotoru>(db, tekrar, Program::Panel, GecisMotoru::CihazAgonder{}, [this] {
        return tekrarKaydi_ ? tekrarKaydi_->an : QDateTime::currentDateTime();
    });
    tekrarMotor_->setGecKaldi([] { return true; });
    if (!ayarlar_.CevrimdisiGecis) return;
    GecisPolitikasi isaretli = GecisPolitikasi::icin(Program::Panel, tekrar);
    isaretli.cevrimdisiIsareti = true;
    cevrimdisiMotor_ = std::make_unique<GecisMotoru>(db, tekrar, isaretli, GecisMotoru::CihazAgonder{}, [this] {
        return tekrarKaydi_ ? tekrarKaydi_->an : QDateTime::currentDateTime();
    });
    cevrimdisiMotor_->setGecKaldi([] { return true; });
}

void VeritabaniIscisi::kuruldu() {
    motorlariKur();
    try {
        // The id alone is not enough to know a session again: a restarted server
        // gives the same ids to others. With the client's address it is ours.
        QSqlQuery q = calistir(denetci_->db(), QStringLiteral("SELECT ID, HOST FROM information_schema.PROCESSLIST "
                                                              "WHERE ID = CONNECTION_ID()"));
        oturum_ = q.next() ? q.value(0).toString() + u'@' + q.value(1).toString() : QString();
        q.finish();
        if (ayarlar_.CevrimdisiGecis) {
            isaretKolonu_ = cevrimdisiKolonuVar(denetci_->db());
            if (!isaretKolonu_)
                gunluk(QStringLiteral("Geçiş tablolarında 'cevrimdisi' kolonu yok ('velkora-ctl db upgrade' "
                                      "çalıştırılmalı): çevrimdışı kararlar işaretsiz kaydedilecek"),
                       true);
        }
    } catch (const VeritabaniHatasi &e) {
        hataBildir(e, QStringLiteral("oturum numarası"));
        return;
    }
    const bool ilk = !baslangicTamam_;
    if (ilk) {
        try {
            CihazDeposu(denetci_->db()).durumlariSifirla();
        } catch (const VeritabaniHatasi &e) {
            hataBildir(e, QStringLiteral("durum sıfırlama"));
            return;
        }
        baslangicTamam_ = true;
        bekleyenDurumlar_.clear();
        gunluk(QStringLiteral("Veritabanına bağlanıldı: %1:%2/%3")
                   .arg(baglantiAyar_.server)
                   .arg(baglantiAyar_.port)
                   .arg(baglantiAyar_.database));
        emit ilkBaglanti();
    } else if (!bekleyenDurumlariYaz()) {
        return;
    }
    if (kesinti_) {
        kesinti_ = false;
        sonUyari_.clear();
        const QString mesaj = QStringLiteral("Veritabanı bağlantısı yeniden kuruldu");
        gunluk(mesaj);
        emit veritabaniDurumu(true, mesaj);
    }
    emit cihazlarDegisti();
    if (ayarlar_.CevrimdisiGecis) {
        goruntuUyarisi_ = false;
        goruntuAl();
        goruntuZamani_.start(kGoruntuAraligiMs);
    }
    if (!defter_.bos()) tekrarZamani_.start(0);
}

void VeritabaniIscisi::goruntuAl() {
    if (kapandi_ || !denetci_ || !denetci_->bagli()) return;
    CevrimdisiGoruntu g;
    try {
        g = cevrimdisiGoruntuAl(denetci_->db(), QDateTime::currentDateTime(), ayarlar_.CevrimdisiAzamiSaat);
    } catch (const VeritabaniHatasi &e) {
        hataBildir(e, QStringLiteral("çevrimdışı geçiş görüntüsü"));
        return;
    }
    // The copy in memory serves even when the disk refuses the file.
    if (Sonuc<> y = goruntuYaz(g, goruntuYolu_); !y) gunluk(y.hata(), true);
    gunluk(QStringLiteral("Çevrimdışı geçiş görüntüsü alındı: %1 üye, %2 cihaz (%3)")
               .arg(g.uyeler.size())
               .arg(g.cihazlar.size())
               .arg(goruntuYolu_));
    goruntu_ = std::move(g);
}

void VeritabaniIscisi::koptu(const QString &neden) {
    tekrarZamani_.stop();
    goruntuZamani_.stop();
    motor_.reset();
    tekrarMotor_.reset();
    cevrimdisiMotor_.reset();
    if (kesinti_ || kapandi_) return;
    kesinti_ = true;
    sonUyari_ = (baslangicTamam_ ? QStringLiteral("Veritabanı bağlantısı koptu (%1)").arg(neden)
                                 : QStringLiteral("Veritabanına bağlanılamadı")) +
                (ayarlar_.CevrimdisiGecis
                     ? QStringLiteral("; yeniden bağlanılıyor. Bu sırada planı o an geçerli üyeler çevrimdışı görüntüye "
                                      "göre geçirilir, diğer kartlar reddedilir; hepsi bağlantı gelince kaydedilir.")
                     : QStringLiteral("; yeniden bağlanılıyor. Bu sırada okunan kartlar reddedilir ve bağlantı gelince "
                                      "reddedilmiş geçiş olarak kaydedilir."));
    gunluk(sonUyari_, true);
    emit veritabaniDurumu(false, sonUyari_);
}

bool VeritabaniIscisi::hataBildir(const VeritabaniHatasi &e, const QString &nerede) {
    gunluk(QStringLiteral("Veritabanı hatası (%1): %2").arg(nerede, QString::fromUtf8(e.what())), true);
    return denetci_ && denetci_->hataBildir(e);
}

void VeritabaniIscisi::kararGeldi(int karar, const QString &kart, const QString &ad) {
    if (simdiki_ && gonder_) gonder_(*simdiki_, karar, kart, ad);
}

void VeritabaniIscisi::okumaIsle(const Okuma &o) {
    if (!denetci_ || !denetci_->bagli() || !motor_) {
        kesintideReddet(o, false);
        return;
    }
    QElapsedTimer sure;
    sure.start();
    simdiki_ = &o;
    try {
        if (const std::optional<GecisSonucu> r = motor_->GecisKontrol(o.kart, o.cihazNo, o.gecisTipi))
            gunluk(QStringLiteral("Cihaz %1, kart %2 (%3): %4, mesaj %5")
                       .arg(o.cihazNo)
                       .arg(o.kart, r->isim,
                            r->izin == 1 ? QStringLiteral("izin verildi") : QStringLiteral("izin verilmedi"))
                       .arg(r->mesaj),
                   false, lcEngine());
        else o.gosterimiAl(); // a repeat read: dropped without trace, nothing shown
    } catch (const VeritabaniHatasi &e) {
        simdiki_ = nullptr;
        const QString oturum = oturum_;
        if (hataBildir(e, okumaAdi(o.kart, o.cihazNo))) {
            // The read that met the lost connection (or whose statement timed
            // out): its session may still commit it when the server resumes.
            kesintideReddet(o, true, oturum);
        } else {
            // Any other database error decides nothing: no verdict, door shut.
            o.gosterimiAl();
            gunluk(QStringLiteral("Okuma işlenemedi: %1 (kapı açılmadı)").arg(okumaAdi(o.kart, o.cihazNo)), true,
                   lcEngine());
        }
    } catch (const std::exception &e) {
        // A read the engine cannot take (an unknown verification method): door stays shut.
        o.gosterimiAl();
        gunluk(QStringLiteral("Okuma işlenemedi: kart %1, cihaz %2, yöntem %3: %4 (kapı açılmadı)")
                   .arg(o.kart)
                   .arg(o.cihazNo)
                   .arg(o.gecisTipi)
                   .arg(QString::fromUtf8(e.what())),
               true, lcEngine());
    }
    simdiki_ = nullptr;
    const qint64 us = sure.nsecsElapsed() / 1000;
    if (us > enUzunOkumaUs_.load()) enUzunOkumaUs_.store(us);
}

bool VeritabaniIscisi::kesintideTekrar(const Okuma &o) {
    // The engine's repeat-read rule, for reads it cannot see: the same card at
    // the same device within `pespesegecisaraligi` seconds is dropped.
    const QTime t = o.an.time();
    const QDateTime an(o.an.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
    const bool tekrar = o.kart == sonKesintiKarti_ && o.cihazNo == sonKesintiCihazi_ &&
                        an.addSecs(-ayarlar_.pespesegecisaraligi) < sonKesintiAni_;
    sonKesintiKarti_ = o.kart;
    sonKesintiCihazi_ = o.cihazNo;
    sonKesintiAni_ = an;
    return tekrar;
}

void VeritabaniIscisi::kesintideReddet(const Okuma &o, bool ilkKarsilasan, const QString &oturum) {
    const bool tekrar = kesintideTekrar(o);
    if (tekrar && !ilkKarsilasan) {
        o.gosterimiAl();
        return;
    }
    if (cevrimdisiDegerlendir(o, oturum)) return;
    // Nobody can decide without the database: keep the door shut and say so.
    if (gonder_) gonder_(o, 2, o.kart, QString());
    const Sonuc<quint64> n = defterAcik_ ? defter_.ekle(o.an, o.cihazNo, o.gecisTipi, o.kart, oturum)
                                         : Sonuc<quint64>::basarisiz(QStringLiteral("okuma defteri açılamadı"));
    bekleyenOkuma_ = defter_.sayi();
    if (n)
        gunluk(QStringLiteral("Veritabanı bağlantısı yok: %1 reddedildi (okuma defterine yazıldı; bağlantı gelince "
                              "kaydedilecek)")
                   .arg(okumaAdi(o.kart, o.cihazNo)));
    else
        gunluk(QStringLiteral("Veritabanı bağlantısı yok: %1 reddedildi; kaydedilemeyecek: %2")
                   .arg(okumaAdi(o.kart, o.cihazNo), n.hata()),
               true);
}

bool VeritabaniIscisi::cevrimdisiDegerlendir(const Okuma &o, const QString &oturum) {
    if (!ayarlar_.CevrimdisiGecis || !defterAcik_) return false;
    if (!goruntu_ || !goruntu_->kullanilabilir(QDateTime::currentDateTimeUtc(), ayarlar_.CevrimdisiAzamiSaat)) {
        if (!goruntuUyarisi_)
            gunluk(QStringLiteral("Çevrimdışı geçiş görüntüsü yok ya da %1 saatten eski: kartlar reddediliyor")
                       .arg(ayarlar_.CevrimdisiAzamiSaat),
                   true);
        goruntuUyarisi_ = true;
        return false;
    }
    // Past its deadline the door stays shut whatever the verdict: a plain refusal.
    if (o.gecKaldi()) return false;
    const GecisSonucu s = cevrimdisiKarar(*goruntu_, gecmis_, o.kart, o.cihazNo, o.gecisTipi, o.an);
    DefterKaydi k;
    k.an = o.an;
    k.cihazNo = o.cihazNo;
    k.gecisTipi = o.gecisTipi;
    k.kart = o.kart;
    k.oturum = oturum;
    k.cevrimdisi = true;
    k.izin = s.izin;
    k.mesaj = s.mesaj;
    k.personelId = s.personelId;
    k.kuralKaynagi = s.kuralKaynagi;
    k.kuralId = s.kuralId;
    k.yon = s.yon;
    k.kapi = s.kapi;
    k.isim = s.isim;
    // Journaled before the door hears of it: an admission that could not be
    // recorded later is not given.
    const Sonuc<quint64> n = defter_.ekle(k);
    bekleyenOkuma_ = defter_.sayi();
    if (!n) return false;
    if (s.izin == 1) gecmis_.ekle(s.personelId, s.kapi, s.yon);
    if (gonder_) gonder_(o, s.izin, s.kartno, s.isim);
    gunluk(QStringLiteral("Veritabanı bağlantısı yok: %1 (%2) çevrimdışı karar: %3, mesaj %4 (okuma defterine yazıldı; "
                          "bağlantı gelince kaydedilecek)")
               .arg(okumaAdi(o.kart, o.cihazNo), s.isim, kararAdi(s.izin))
               .arg(s.mesaj),
           false, lcEngine());
    return true;
}

void VeritabaniIscisi::cevrimdisiKaydet(const DefterKaydi &k) {
    // Without the mark's column (a database not upgraded yet) the rows go unmarked.
    GecisMotoru &m = isaretKolonu_ && cevrimdisiMotor_ ? *cevrimdisiMotor_ : *tekrarMotor_;
    if (k.izin == 1) {
        // The admission as it was given: no credit charged, no count moved.
        const QTime saat(k.an.time().hour(), k.an.time().minute(), k.an.time().second());
        m.PersonelGecisKaydet(k.personelId, k.kart, k.isim, 0, k.gecisTipi, k.mesaj, k.kuralId, k.kuralKaynagi, k.yon,
                              k.kapi, k.cihazNo, 1, saat, k.an.date());
        return;
    }
    // A refusal: recorded as the rules name it now, never as an admission.
    tekrarKaydi_ = &k;
    m.GecisKontrol(k.kart, k.cihazNo, k.gecisTipi);
    tekrarKaydi_ = nullptr;
}

bool VeritabaniIscisi::oturumBitti(const QString &oturum) {
    bool tamam = false;
    const qint64 id = oturum.section(u'@', 0, 0).toLongLong(&tamam);
    if (!tamam || id <= 0) return true;
    QSqlQuery q = calistir(denetci_->db(),
                           QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? AND HOST = ?"),
                           {id, oturum.section(u'@', 1)});
    if (q.next() && q.value(0).toInt() == 0) return true;
    // A local-socket session has no client port to tell it from another's
    // that got the same id: wait for it instead.
    if (!oturum.section(u'@', 1).contains(u':')) return false;
    // Still there (a resumed server working through what it had, or a link
    // that died without a word): end it, so nothing of it commits later.
    QSqlQuery kill(denetci_->db());
    if (!kill.exec(QStringLiteral("KILL CONNECTION %1").arg(id)) && baglantiKoptuMu(kill.lastError()))
        denetci_->hataBildir(kill.lastError());
    return false;
}

bool VeritabaniIscisi::zatenKayitli(const DefterKaydi &k) {
    // Every recorded read leaves one feed row with its card, device and second.
    const QTime saat(k.an.time().hour(), k.an.time().minute(), k.an.time().second());
    QSqlQuery q = calistir(denetci_->db(),
                           QStringLiteral("SELECT COUNT(*) FROM hareketler WHERE id > (SELECT CAST(COALESCE(MAX(id), "
                                          "0) AS SIGNED) - ? FROM hareketler) AND cihaz = ? AND tarih = ? "
                                          "AND saat = ? AND kartno = ?"),
                           {kKontrolPenceresi, k.cihazNo, TarihYazi(k.an.date()), SaatYazi(saat), k.kart.left(20)});
    return q.next() && q.value(0).toInt() > 0;
}

void VeritabaniIscisi::tekrarAdimi() {
    if (kapandi_ || !denetci_ || !denetci_->bagli() || !tekrarMotor_ || defter_.bos()) return;
    const DefterKaydi k = defter_.ilk();
    const QString ad = okumaAdi(k.kart, k.cihazNo) + QStringLiteral(", ") + k.an.toString(Qt::ISODate);
    try {
        // A read under way when the link was lost is looked for only once its
        // old session is gone and can commit nothing more (bounded wait).
        if (!k.oturum.isEmpty() && k.oturum != oturum_ && !bitenOturumlar_.contains(k.oturum)) {
            if (!oturumBitti(k.oturum) && ++oturumBeklemesi_ < kOturumBeklemeAdimi) {
                tekrarZamani_.start(kOturumBeklemeMs);
                return;
            }
            if (oturumBeklemesi_ >= kOturumBeklemeAdimi)
                gunluk(QStringLiteral("Eski oturum %1 bitmedi; beklenmeden devam ediliyor").arg(k.oturum), true);
            bitenOturumlar_.insert(k.oturum);
            oturumBeklemesi_ = 0;
            if (!denetci_->bagli()) return;
        }
        if (zatenKayitli(k)) {
            gunluk(QStringLiteral("Bekleyen okuma zaten kayıtlı: %1").arg(ad));
        } else if (k.cevrimdisi) {
            cevrimdisiKaydet(k);
            gunluk(QStringLiteral("Çevrimdışı karar kaydedildi: %1: %2").arg(ad, kararAdi(k.izin)));
        } else {
            tekrarKaydi_ = &k;
            tekrarMotor_->GecisKontrol(k.kart, k.cihazNo, k.gecisTipi);
            tekrarKaydi_ = nullptr;
            gunluk(QStringLiteral("Bekleyen okuma reddedilmiş geçiş olarak kaydedildi: %1").arg(ad));
        }
    } catch (const VeritabaniHatasi &e) {
        tekrarKaydi_ = nullptr;
        if (!hataBildir(e, QStringLiteral("bekleyen okuma, %1").arg(ad))) tekrarZamani_.start(kTekrarBeklemeMs);
        return;
    } catch (const std::exception &e) {
        // A line the engine cannot take can never be recorded: do not let it block the rest.
        tekrarKaydi_ = nullptr;
        gunluk(
            QStringLiteral("Bekleyen okuma kaydedilemez, defterden çıkarıldı: %1: %2").arg(ad, QString::fromUtf8(e.what())),
            true);
    }
    if (Sonuc<> s = defter_.tamamlandi(k.no); !s) {
        gunluk(s.hata(), true);
        tekrarZamani_.start(kTekrarBeklemeMs);
        return;
    }
    bekleyenOkuma_ = defter_.sayi();
    if (defter_.bos()) {
        gecmis_.temizle();
        gunluk(QStringLiteral("Okuma defterindeki bütün okumalar kaydedildi"));
    } else {
        tekrarZamani_.start(0);
    }
}

bool VeritabaniIscisi::bekleyenDurumlariYaz() {
    // Link states reported while the server was away (or since the last
    // write), each written once.
    if (bekleyenDurumlar_.empty()) return true;
    std::map<int, int> durumlar;
    for (const auto &[no, bagli] : bekleyenDurumlar_) durumlar[no] = bagli ? 1 : 2;
    try {
        CihazDeposu(denetci_->db()).durumlariYaz(durumlar);
    } catch (const VeritabaniHatasi &e) {
        hataBildir(e, QStringLiteral("cihaz durumları"));
        return false;
    }
    bekleyenDurumlar_.clear();
    return true;
}

void VeritabaniIscisi::durumYaz(int cihazNo, bool bagli) {
    // A burst of link changes (every terminal at start) becomes one write that
    // waits behind no read.
    bekleyenDurumlar_[cihazNo] = bagli;
    if (!durumZamani_.isActive()) durumZamani_.start(0);
}

void VeritabaniIscisi::durumlariYaz() {
    if (!denetci_ || !denetci_->bagli() || bekleyenDurumlar_.empty()) return;
    if (bekleyenDurumlariYaz()) emit cihazlarDegisti();
}

void VeritabaniIscisi::yenilemeBasliyor() {
    if (!denetci_ || !denetci_->bagli()) return;
    // States reported before the renewal are written before the reset, as they came.
    if (!bekleyenDurumlariYaz()) return;
    try {
        CihazDeposu(denetci_->db()).durumlariSifirla();
    } catch (const VeritabaniHatasi &e) {
        hataBildir(e, QStringLiteral("durum sıfırlama"));
    }
    emit cihazlarDegisti();
}

void VeritabaniIscisi::bekleyenDurumlariUnut() { bekleyenDurumlar_.clear(); }

void VeritabaniIscisi::cihazListesiOku(int amac) {
    if (!denetci_ || !denetci_->bagli()) {
        emit cihazListesi(amac, false, {});
        return;
    }
    try {
        emit cihazListesi(amac, true, CihazDeposu(denetci_->db()).oku());
    } catch (const VeritabaniHatasi &e) {
        hataBildir(e, QStringLiteral("cihaz listesi"));
        emit cihazListesi(amac, false, {});
    }
}

void VeritabaniIscisi::cihazlariKaydet(const QList<CihazSatiri> &satirlar) {
    if (!denetci_ || !denetci_->bagli()) {
        emit kayitBitti(false, QStringLiteral("Veritabanı bağlantısı yok; kaydedilemedi."));
        return;
    }
    const Sonuc<> s = CihazDeposu(denetci_->db()).kaydet(satirlar);
    if (!s) {
        denetci_->yokla(); // a lost server shows here as well
        emit kayitBitti(false, s.hata());
        return;
    }
    emit kayitBitti(true, QString());
    emit cihazlarDegisti();
}

void VeritabaniIscisi::kapat() {
    kapandi_ = true;
    tekrarZamani_.stop();
    goruntuZamani_.stop();
    motor_.reset();
    tekrarMotor_.reset();
    cevrimdisiMotor_.reset();
    denetci_.reset();
    if (QThread *t = thread(); t && t != QCoreApplication::instance()->thread()) t->quit();
}

} // namespace velkora::panel
