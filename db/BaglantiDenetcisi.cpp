/*
 * Runs one database connection as a small state machine that is either up, or down and waiting for
 * the next try. ac() and the retry path both open the connection through baglanVeHazirla. Success
 * ends in kurulduSay, while a failed ac() or a reported loss ends in kopukSay. While down, a
 * single-shot timer starts a probe on a pool thread, and its result returns to the owning thread,
 * which either connects or doubles the wait and arms the timer again.
 */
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
    connect(&sinama_, &QFutureWatcher<int>::finished, this, &BaglantiDenetcisi::denemeBitti);
    // A bad server list is only stored here, because no listener can be connected to a signal
    // during construction; the first ac() reports it.
    const Sonuc<QList<Dugum>> d = dugumleriAyir(ayar_.server, ayar_.port);
    if (d) dugumSayisi_ = int(d->size());
    else ayarHatasi_ = d.hata();
}

// kapat() sets kapandi_ first, so a probe that finishes during the wait starts no new connection.
BaglantiDenetcisi::~BaglantiDenetcisi() {
    kapat();
    sinama_.waitForFinished();
}

// Out-of-order values are raised, not refused: (500, 200) gives 500 for both. A retry timer
// already running keeps its old wait.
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

Sonuc<> BaglantiDenetcisi::baglanVeHazirla(int ilkDugum) {
    baglantiyiBirak();
    if (!ayarHatasi_.isEmpty()) {
        // A bad server list stays bad until the settings are read again: no retries.
        if (!vazgecildi_) {
            vazgecildi_ = true;
            qCWarning(lcDb).noquote() << "Bağlantı (" << amac_ << ") kurulamaz:" << ayarHatasi_;
            emit vazgecildi(ayarHatasi_);
        }
        return Sonuc<>::basarisiz(ayarHatasi_);
    }
    BaglantiSonucu b = baglan(ayar_, amac_, true, ilkDugum);
    if (!b.tamam()) {
        if (b.db.isValid()) baglantiyiKapat(b.db);
        return Sonuc<>::basarisiz(b.mesaj.isEmpty() ? QStringLiteral("bağlantı açılamadı") : b.mesaj);
    }
    // The preparation step runs on db_ itself, but bagli_ is still false, so a failure here closes
    // it without kapanacak.
    db_ = b.db;
    dugumSirasi_ = b.dugumSirasi;
    dugum_ = b.dugum.ad();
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
    // A connection replaced stays on its node; one made after a loss starts
    // at the node after the lost one (the first connect at the head of the list).
    Sonuc<> s = baglanVeHazirla(bagli_ ? dugumSirasi_ : sonrakiDugum_);
    if (!s) {
        kopukSay(s.hata());
        return s;
    }
    // Counts as a reconnect after an earlier connection or an earlier failed try; both must be
    // read before kurulduSay changes them.
    kurulduSay(kurulumSayisi_ > 0 || !sonHata_.isEmpty());
    return {};
}

void BaglantiDenetcisi::kurulduSay(bool tekrar) {
    bagli_ = true;
    sonHata_.clear();
    beklemeMs_ = ilkBeklemeMs_;
    ++kurulumSayisi_;
    if (yoklamaZamani_.interval() > 0) yoklamaZamani_.start();
    if (tekrar) qCInfo(lcDb).noquote() << "Veritabanı bağlantısı yeniden kuruldu (" + amac_ + ")";
    if (dugumSayisi_ > 1) qCInfo(lcDb).noquote() << "Veritabanı düğümü (" + amac_ + "):" << dugum_;
    emit dugumDegisti(dugum_);
    emit kuruldu();
}

Sonuc<> BaglantiDenetcisi::yenidenBaglan() { return ac(); }

void BaglantiDenetcisi::kapat() {
    kapandi_ = true;
    denemeZamani_.stop();
    yoklamaZamani_.stop();
    bagli_ = false;
    baglantiyiBirak();
}

// Emits koptu once per outage: sonHata_ is cleared only on connecting and is never left empty
// here, so repeated failures stay quiet. The next node wraps round: after losing place 2 of 3
// nodes, (2 + 1) % 3 starts at 0.
void BaglantiDenetcisi::kopukSay(const QString &neden) {
    const bool yeni = bagli_ || sonHata_.isEmpty();
    const bool dugumGitti = bagli_;
    // The next try starts at the next node: the lost one may still take
    // connections it cannot serve (a node cut off from its cluster).
    if (bagli_) sonrakiDugum_ = (dugumSirasi_ + 1) % std::max(1, dugumSayisi_);
    bagli_ = false;
    yoklamaZamani_.stop();
    sonHata_ = neden.isEmpty() ? QStringLiteral("bağlantı yok") : neden;
    baglantiyiBirak();
    if (yeni) {
        const QString nerede = dugumGitti && dugumSayisi_ > 1 ? QStringLiteral(", düğüm ") + dugum_ : QString();
        qCWarning(lcDb).noquote() << "Veritabanı bağlantısı yok (" + amac_ + nerede + "):" << sonHata_;
        emit koptu(sonHata_);
    }
    if (dugumGitti) emit dugumDegisti(QString());
    sonrakiDenemeyiKur();
}

// At most one retry is pending. A running probe needs no timer, since denemeBitti schedules the
// next try itself.
void BaglantiDenetcisi::sonrakiDenemeyiKur() {
    if (!otomatik_ || kapandi_ || vazgecildi_ || sinama_.isRunning() || denemeZamani_.isActive()) return;
    denemeZamani_.start(beklemeMs_);
}

void BaglantiDenetcisi::denemeZamani() {
    if (kapandi_ || bagli_ || sinama_.isRunning()) return;
    const BaglantiAyarlari ayar = ayar_;
    const QString amac = amac_ + QStringLiteral("-yoklama");
    const int ilk = sonrakiDugum_;
    // The lambda takes copies and never touches this object. The probe connection is opened and
    // closed inside it because a Qt connection belongs to its thread; only the node's place
    // crosses back.
    sinama_.setFuture(QtConcurrent::run([ayar, amac, ilk] {
        BaglantiSonucu s = baglan(ayar, amac, true, ilk);
        const int sira = s.tamam() ? s.dugumSirasi : -1;
        if (s.db.isValid()) baglantiyiKapat(s.db);
        return sira;
    }));
}

void BaglantiDenetcisi::denemeBitti() {
    // ac() or kapat() may have run during the probe, which makes its result stale.
    if (kapandi_ || bagli_) return;
    if (const int sira = sinama_.result(); sira >= 0) {
        Sonuc<> s = baglanVeHazirla(sira);
        if (s) {
            kurulduSay(true);
            return;
        }
        sonHata_ = s.hata();
    }
    // With the default limits the waits run 500, 1000, 2000, 4000, 8000 ms and then stay at 8000
    // until a connection succeeds.
    beklemeMs_ = std::min(beklemeMs_ * 2, enUzunBeklemeMs_);
    sonrakiDenemeyiKur();
}

// A valid handle that is no longer open counts as lost even when the error itself does not say so.
// Other errors, such as a bad statement, leave the connection up.
bool BaglantiDenetcisi::hataBildir(const QSqlError &e) {
    if (!baglantiKoptuMu(e) && (!db_.isValid() || db_.isOpen())) return false;
    kopukSay(e.text());
    return true;
}

bool BaglantiDenetcisi::hataBildir(const VeritabaniHatasi &e) { return hataBildir(e.hata()); }

bool BaglantiDenetcisi::yokla() {
    if (!bagli_) return false;
    try {
        // A cluster node cut off from the primary component still answers,
        // but may serve nothing: it counts as lost.
        if (const std::optional<QString> neden = dugumHazirDegil(db_)) {
            kopukSay(dugum_ + QStringLiteral(": ") + *neden);
            return false;
        }
    } catch (const VeritabaniHatasi &e) {
        // A query error that does not mean a lost connection leaves bagli_ true, so the result is
        // still true.
        hataBildir(e);
    }
    return bagli_;
}

} // namespace velkora
