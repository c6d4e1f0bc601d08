/*
 * Runs a report on a pool thread with a connection opened for that run, and hands the outcome to
 * bitti through the future watcher. The cancel flag and the server's connection number are shared
 * between iptalEt and the worker; a successful baslat makes a new pair. A cancel both raises the
 * flag and has sunucudaDurdur stop the running statement from a second connection. secenekleriOku
 * works apart from this, with its own connection and no cancelling.
 */
#include "reports/RaporCalistirici.h"

#include "data/CihazDeposu.h"
#include "db/Veritabani.h"
#include "helpers/Gunluk.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace velkora::rapor {

void sunucudaDurdur(const BaglantiAyarlari &ayar, qint64 baglantiNo) {
    // 0 means there is no statement to stop: the number is not known yet, or the report is already
    // over.
    if (baglantiNo <= 0) return;
    (void)QtConcurrent::run([ayar, baglantiNo] {
        BaglantiSonucu b = baglan(ayar, QStringLiteral("durdur"));
        if (b.tamam()) {
            QSqlQuery q(b.db);
            // the id is the server's own number for our connection, never user text
            if (!q.exec(QStringLiteral("KILL QUERY %1").arg(baglantiNo)))
                qCInfo(lcDb) << "sorgu durdurulamadı:" << q.lastError().text();
        }
        if (b.db.isValid()) baglantiyiKapat(b.db);
    });
}

RaporCalistirici::RaporCalistirici(BaglantiAyarlari ayar, QObject *ebeveyn) : QObject(ebeveyn), ayar_(std::move(ayar)) {
    qRegisterMetaType<RaporSonucu>();
    qRegisterMetaType<Secenek>();
    // A long report may keep the server busy for a while before its first row.
    ayar_.okumaSuresiSn = 0;
    connect(&izleyici_, &QFutureWatcher<RaporSonucu>::finished, this, [this] {
        if (izleyici_.future().resultCount() > 0) emit bitti(izleyici_.result());
    });
}

RaporCalistirici::~RaporCalistirici() {
    // The worker emits ilerledi through this, so the object must outlive it; cancelling first
    // shortens the wait.
    iptalEt();
    izleyici_.waitForFinished();
}

bool RaporCalistirici::calisiyor() const { return izleyici_.isRunning(); }

bool RaporCalistirici::baslat(RaporTuru tur, const RaporFiltresi &filtre) {
    if (calisiyor()) return false;
    iptal_ = std::make_shared<std::atomic<bool>>(false);
    baglantiNo_ = std::make_shared<std::atomic<qint64>>(0);
    auto iptal = iptal_;
    auto no = baglantiNo_;
    const BaglantiAyarlari ayar = ayar_;
    izleyici_.setFuture(QtConcurrent::run([this, ayar, tur, filtre, iptal, no] {
        RaporSonucu s;
        BaglantiSonucu b = baglan(ayar, QStringLiteral("rapor"));
        if (!b.tamam()) {
            s.hata = QStringLiteral("Veritabanına bağlanılamadı: %1").arg(b.mesaj);
            if (b.db.isValid()) baglantiyiKapat(b.db);
            return s;
        }
        {
            // The block ends the query before the connection is closed below. If the number cannot
            // be read it stays 0, and a cancel works through the flag alone.
            QSqlQuery q(b.db);
            if (q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next()) no->store(q.value(0).toLongLong());
        }
        // "İptal" while connecting had no statement to stop: it ends the run here
        if (iptal->load()) {
            no->store(0);
            baglantiyiKapat(b.db);
            s.iptal = true;
            s.hata = QStringLiteral("Rapor iptal edildi.");
            return s;
        }
        Ilerleme il;
        il.iptal = iptal.get();
        // emitted from the worker: the owner's slots run queued on its own thread
        il.bildir = [this](const QString &asama, int yuzde) { emit ilerledi(asama, yuzde); };
        Sonuc<Tablo> r = raporHazirla(b.db, tur, filtre, il);
        // A cancel that reads the number from here on gets 0 and sends no KILL for a connection
        // about to close.
        no->store(0);
        baglantiyiKapat(b.db);
        if (r) {
            s.tamam = true;
            s.tablo = std::move(*r);
        } else {
            // A stopped statement can come back as an ordinary database error, so the flag also
            // decides whether it is reported as a cancel. A report that finished despite a late
            // cancel still counts as tamam.
            s.iptal = iptal->load() || r.tur() == kIptalEdildi;
            s.hata = s.iptal ? QStringLiteral("Rapor iptal edildi.") : r.hata();
        }
        return s;
    }));
    return true;
}

void RaporCalistirici::secenekleriOku() {
    const BaglantiAyarlari ayar = ayar_;
    QPointer<RaporCalistirici> ben(this);
    (void)QtConcurrent::run([ayar, ben] {
        QList<Secenek> kapilar, cihazlar;
        QString hata;
        BaglantiSonucu b = baglan(ayar, QStringLiteral("rapor-secenek"));
        if (b.tamam()) {
            try {
                QSqlQuery k = calistir(b.db, QStringLiteral("SELECT id, kapi_adi FROM kapi_gruplari ORDER BY kapi_adi, id"));
                while (k.next()) kapilar << Secenek{k.value(0).toInt(), k.value(1).toString()};
                for (const CihazSatiri &c : CihazDeposu(b.db).satirlar()) cihazlar << Secenek{c.cihazno, c.cihazadi};
            } catch (const VeritabaniHatasi &e) {
                hata = e.hata().text();
            }
        } else {
            hata = QStringLiteral("Veritabanına bağlanılamadı: %1").arg(b.mesaj);
        }
        if (b.db.isValid()) baglantiyiKapat(b.db);
        // The destructor does not wait for this job, so the object may be gone; ben is checked on
        // the application's thread. A failure after the doors were read still sends them, along
        // with hata.
        QMetaObject::invokeMethod(
            qApp,
            [ben, kapilar, cihazlar, hata] {
                if (ben) emit ben->seceneklerHazir(kapilar, cihazlar, hata);
            },
            Qt::QueuedConnection);
    });
}

void RaporCalistirici::iptalEt() {
    if (!iptal_ || !calisiyor()) return;
    // Raised before the KILL is sent, so the worker already sees it when the statement fails.
    iptal_->store(true);
    sunucudaDurdur(ayar_, baglantiNo_->load());
}

} // namespace velkora::rapor
