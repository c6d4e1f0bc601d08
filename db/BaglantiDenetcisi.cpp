#include "db/BaglantiDenetcisi.h"

#include "db/Lehce.h"
#include "db/Veritabani.h"
#include "helpers/Gunluk.h"

#include <QtConcurrent/QtConcurrentRun>

namespace velkora {

BaglantiDenetcisi::BaglantiDenetcisi(BaglantiAyarlari ayar, QString amac, QObject *ebeveyn)
    : QObject(ebeveyn), ayar_(std::move(ayar)), amac_(std::move(amac)) {
    denemeZamani_.setSingleShot(true);
    connect(&denemeZamani_, &QTimer::timeout, this, &BaglantiDenetcisi::denemeZamani);
    connect(&yoklamaZamani_, &QTimer::timeout, this, [this] { yokla(); });
    connect(&sinama_, &QFutureWatcher<bool>::finished, this, &BaglantiDenetcisi::denemeBitti);
}

BaglantiDenetcisi::~BaglantiDenetcisi() {
    kapat();
    sinama_.waitForFinished();
}

void BaglantiDenetcisi::setBekleme(int ilkMs, int enUzunMs) {
    ilkBeklemeMs_ = std::max(1, ilkMs);
    enUzunBeklemeMs_ = std::max(ilkBeklemeMs_, enUzunMs);
    beklemeMs_ = ilkBeklemeMs_;
}

void BaglantiDenetcisi::setYoklamaAraligi(int ms) {
    yoklamaZamani_.setInterval(ms);
    if (ms <= 0) yoklamaZamani_.stop();
    else if (bagli_) yoklamaZamani_.start();
}

void BaglantiDenetcisi::baglantiyiBirak() {
    if (!db_.isValid()) return;
    emit kapanacak();
    baglantiyiKapat(db_);
}

Sonuc<> BaglantiDenetcisi::baglanVeHazirla() {
    baglantiyiBirak();
    BaglantiSonucu b = baglan(ayar_, amac_);
    if (!b.tamam()) {
        if (b.db.isValid()) baglantiyiKapat(b.db);
        return Sonuc<>::basarisiz(b.mesaj.isEmpty() ? QStringLiteral("bağlantı açılamadı") : b.mesaj);
    }
    db_ = b.db;
    if (hazirlayici_) {
        if (const std::optional<HazirlikHatasi> h = hazirlayici_(db_)) {
            baglantiyiKapat(db_);
            if (h->kalici) {
                vazgecildi_ = true;
                qCWarning(lcDb).noquote() << "Bağlantı (" << amac_ << ") bırakıldı:" << h->mesaj;
                emit vazgecildi(h->mesaj);
            }
            return Sonuc<>::basarisiz(h->mesaj);
        }
    }
    return {};
}

Sonuc<> BaglantiDenetcisi::ac() {
    kapandi_ = false;
    vazgecildi_ = false;
    denemeZamani_.stop();
    Sonuc<> s = baglanVeHazirla();
    if (!s) {
        kopukSay(s.hata());
        return s;
    }
    const bool tekrar = kurulumSayisi_ > 0 || !sonHata_.isEmpty();
    bagli_ = true;
    sonHata_.clear();
    beklemeMs_ = ilkBeklemeMs_;
    ++kurulumSayisi_;
    if (yoklamaZamani_.interval() > 0) yoklamaZamani_.start();
    if (tekrar) qCInfo(lcDb).noquote() << "Veritabanı bağlantısı yeniden kuruldu (" + amac_ + ")";
    emit kuruldu();
    return {};
}

Sonuc<> BaglantiDenetcisi::yenidenBaglan() { return ac(); }

void BaglantiDenetcisi::kapat() {
    kapandi_ = true;
    denemeZamani_.stop();
    yoklamaZamani_.stop();
    bagli_ = false;
    baglantiyiBirak();
}

void BaglantiDenetcisi::kopukSay(const QString &neden) {
    const bool yeni = bagli_ || sonHata_.isEmpty();
    bagli_ = false;
    yoklamaZamani_.stop();
    sonHata_ = neden.isEmpty() ? QStringLiteral("bağlantı yok") : neden;
    baglantiyiBirak();
    if (yeni) {
        qCWarning(lcDb).noquote() << "Veritabanı bağlantısı yok (" + amac_ + "):" << sonHata_;
        emit koptu(sonHata_);
    }
    sonrakiDenemeyiKur();
}

void BaglantiDenetcisi::sonrakiDenemeyiKur() {
    if (!otomatik_ || kapandi_ || vazgecildi_ || sinama_.isRunning() || denemeZamani_.isActive()) return;
    denemeZamani_.start(beklemeMs_);
}

void BaglantiDenetcisi::denemeZamani() {
    if (kapandi_ || bagli_ || sinama_.isRunning()) return;
    const BaglantiAyarlari ayar = ayar_;
    const QString amac = amac_ + QStringLiteral("-yoklama");
    sinama_.setFuture(QtConcurrent::run([ayar, amac] {
        BaglantiSonucu s = baglan(ayar, amac);
        const bool tamam = s.tamam();
        if (s.db.isValid()) baglantiyiKapat(s.db);
        return tamam;
    }));
}

void BaglantiDenetcisi::denemeBitti() {
    if (kapandi_ || bagli_) return;
    if (sinama_.result()) {
        Sonuc<> s = baglanVeHazirla();
        if (s) {
            bagli_ = true;
            sonHata_.clear();
            beklemeMs_ = ilkBeklemeMs_;
            ++kurulumSayisi_;
            if (yoklamaZamani_.interval() > 0) yoklamaZamani_.start();
            qCInfo(lcDb).noquote() << "Veritabanı bağlantısı yeniden kuruldu (" + amac_ + ")";
            emit kuruldu();
            return;
        }
        sonHata_ = s.hata();
    }
    beklemeMs_ = std::min(beklemeMs_ * 2, enUzunBeklemeMs_);
    sonrakiDenemeyiKur();
}

bool BaglantiDenetcisi::hataBildir(const QSqlError &e) {
    if (!baglantiKoptuMu(e) && (!db_.isValid() || db_.isOpen())) return false;
    kopukSay(e.text());
    return true;
}

bool BaglantiDenetcisi::hataBildir(const VeritabaniHatasi &e) { return hataBildir(e.hata()); }

bool BaglantiDenetcisi::yokla() {
    if (!bagli_) return false;
    QSqlQuery q(db_);
    if (q.exec(QStringLiteral("SELECT 1"))) return true;
    hataBildir(q.lastError());
    return bagli_;
}

} // namespace velkora
