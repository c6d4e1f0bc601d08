/*
 * Runs the panel as a child process and puts a TCP relay between it and the database, so that a
 * test can cut, freeze and resume the connection. The relay's sockets live on a thread of their
 * own, and the public relay methods hand their work to that thread and block until it is done.
 * Waiting is done by polling a condition while the caller's event loop turns, which also keeps the
 * child's state and output up to date.
 */
#include "UcUcaYardimcilari.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <csignal>

namespace velkora::test {

QString programYolu(const QString &ad) { return QStringLiteral(VELKORA_BIN_DIR "/") + ad; }

bool roleIniYaz(const QString &klasor, const BaglantiAyarlari &ayar, quint16 port, const QString &ek) {
    QFile f(QDir(klasor).filePath(QStringLiteral("Velkora.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The port is filled in first, then the strings in one call: that overload replaces all
    // markers in a single pass, so a password containing "%4" is written as it is.
    f.write(QStringLiteral("[login]\nserver=127.0.0.1\nport=%1\nuser=%2\npassword=%3\ndatabase=%4\n%5")
                .arg(port)
                .arg(ayar.user, ayar.password, ayar.database, ek)
                .toUtf8());
    return true;
}

// The condition is tested before the clock, so it is tried at least once even with `ms` 0. Events
// must be processed between tries, or QProcess would not notice new output or the end of the
// child.
bool bekle(const std::function<bool()> &kosul, int ms) {
    QElapsedTimer t;
    t.start();
    while (true) {
        if (kosul()) return true;
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

// A failed ASSERT leaves a test early with the panel still running; it must not outlive the test
// and disturb the next one.
PanelSureci::~PanelSureci() {
    if (surec_.state() != QProcess::NotRunning) {
        surec_.kill();
        surec_.waitForFinished(3000);
    }
}

void PanelSureci::baslat(const QString &ayarKlasoru, const QStringList &ekArgumanlar, const QProcessEnvironment &ortam) {
    QStringList arg{QStringLiteral("--headless"), QStringLiteral("--config"), ayarKlasoru};
    arg += ekArgumanlar;
    surec_.setProcessEnvironment(ortam);
    // Both output channels are joined, so the single readAll() in gunluk() gets everything.
    surec_.setProcessChannelMode(QProcess::MergedChannels);
    surec_.start(programYolu(QStringLiteral("Velkora_Panel")), arg);
    surec_.waitForStarted(5000);
}

void PanelSureci::sinyal(int s) { ::kill(static_cast<pid_t>(surec_.processId()), s); }

// readAll() takes the bytes out of the process, so they are collected here and each call returns
// the whole log. Decoding the whole buffer anew keeps a UTF-8 letter intact when it was split
// between two reads.
QString PanelSureci::gunluk() {
    cikti_ += surec_.readAll();
    return QString::fromUtf8(cikti_);
}

// Counts over the whole log since the start, so a test that waits for a second write-out passes 2,
// not 1.
bool PanelSureci::defterKaydedildi(int kez, int ms) {
    return bekle([&] { return gunluk().count(QStringLiteral("Okuma defterindeki bütün okumalar kaydedildi")) >= kez; }, ms);
}

bool PanelSureci::bitti(int ms) {
    const bool tamam = bekle([&] { return surec_.state() == QProcess::NotRunning; }, ms);
    // Collects what the panel wrote just before it ended.
    gunluk();
    return tamam;
}

// The part of the relay that lives on its thread. Its state has no lock: after construction it is
// touched only there, by socket signals, the timer and the blocking calls of VeritabaniRolesi.
class VeritabaniRolesi::Ic : public QObject {
public:
    Ic(QString hedefAdres, quint16 hedefPort) : hedefAdres_(std::move(hedefAdres)), hedefPort_(hedefPort) {
        connect(&sunucu_, &QTcpServer::newConnection, this, &Ic::yeniBaglanti);
    }
    bool dinle(quint16 port) { return sunucu_.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return sunucu_.serverPort(); }
    void kes() {
        // Listening stops first, so no new link comes in. abort() can emit disconnected, whose
        // slot looks at both sockets of the pair; deleteLater() keeps the partner alive until that
        // is over.
        sunucu_.close();
        for (QTcpSocket *s : std::as_const(soketler_)) {
            s->abort();
            s->deleteLater();
        }
        soketler_.clear();
        ciftler_.clear();
        tutulan_.clear();
    }
    void dondur() { donuk_ = true; }
    void metindeDondur(const QByteArray &metin) { tetik_ = metin; }
    void coz(int eskilerMs) {
        donuk_ = false;
        if (eskilerMs > 0) {
            // Every pair that exists now is held back for `eskilerMs`; pairs made later are not in
            // this list and flow at once.
            tutulan_ = ciftler_;
            QTimer::singleShot(eskilerMs, this, [this] {
                // The list is emptied before forwarding, because aktar() turns away any pair still
                // in it.
                const QList<Cift> birak = std::exchange(tutulan_, {});
                for (const Cift &c : birak) aktar(c);
            });
        }
        // The readyRead signals for the held bytes have already been spent, so each pair has to be
        // pushed once by hand.
        for (const Cift &c : std::as_const(ciftler_)) aktar(c);
    }

private:
    struct Cift {
        QTcpSocket *istemci;
        QTcpSocket *hedef;
    };

    // Moves what is waiting both ways and passes a close on; nothing while frozen.
    void aktar(const Cift &c) {
        // peek() leaves the bytes in the socket, so the packet that sets off the freeze is itself
        // held. The trigger is cleared and works once; an empty one is disarmed.
        if (!donuk_ && !tetik_.isEmpty() && c.istemci->peek(c.istemci->bytesAvailable()).contains(tetik_)) {
            donuk_ = true;
            tetik_.clear();
        }
        if (donuk_) return;
        for (const Cift &t : std::as_const(tutulan_))
            if (t.istemci == c.istemci) return;
        // Bytes from the client that arrive before the target is connected stay in the socket; the
        // connected signal calls this again.
        if (c.hedef->state() == QAbstractSocket::ConnectedState && c.istemci->bytesAvailable() > 0)
            c.hedef->write(c.istemci->readAll());
        if (c.istemci->state() == QAbstractSocket::ConnectedState && c.hedef->bytesAvailable() > 0)
            c.istemci->write(c.hedef->readAll());
        // Closes are passed on after the data above, and disconnectFromHost() still sends what is
        // waiting to be written, so the last bytes are not lost.
        if (c.istemci->state() == QAbstractSocket::UnconnectedState && c.hedef->state() == QAbstractSocket::ConnectedState)
            c.hedef->disconnectFromHost();
        if (c.hedef->state() == QAbstractSocket::UnconnectedState && c.istemci->state() == QAbstractSocket::ConnectedState)
            c.istemci->disconnectFromHost();
    }

    void yeniBaglanti() {
        while (QTcpSocket *istemci = sunucu_.nextPendingConnection()) {
            auto *hedef = new QTcpSocket(this);
            soketler_ << istemci << hedef;
            const Cift c{istemci, hedef};
            ciftler_.append(c);
            hedef->connectToHost(hedefAdres_, hedefPort_);
            auto aktarim = [this, c] { aktar(c); };
            connect(istemci, &QTcpSocket::readyRead, this, aktarim);
            connect(hedef, &QTcpSocket::connected, this, aktarim);
            connect(hedef, &QTcpSocket::readyRead, this, aktarim);
            connect(istemci, &QTcpSocket::disconnected, this, aktarim);
            connect(hedef, &QTcpSocket::disconnected, this, aktarim);
        }
    }

    QString hedefAdres_;
    quint16 hedefPort_;
    // Being a child of this object, the server moves along in moveToThread(); its sockets then
    // belong to the relay thread too.
    QTcpServer sunucu_{this};
    QList<QTcpSocket *> soketler_;
    QList<Cift> ciftler_;
    QList<Cift> tutulan_; // held on after a thaw
    bool donuk_ = false;
    QByteArray tetik_;
};

// Port 0 lets the system choose a free one. The blocking call means port_ is set when the
// constructor returns; it stays 0 if listening failed.
VeritabaniRolesi::VeritabaniRolesi(QString hedefAdres, quint16 hedefPort) : ic_(new Ic(std::move(hedefAdres), hedefPort)) {
    ic_->moveToThread(&is_);
    is_.start();
    QMetaObject::invokeMethod(
        ic_, [this] { port_ = ic_->dinle(0) ? ic_->port() : 0; }, Qt::BlockingQueuedConnection);
}

// The sockets have to be deleted on the thread they live on, while its event loop still runs; only
// then is the thread stopped and awaited.
VeritabaniRolesi::~VeritabaniRolesi() {
    QMetaObject::invokeMethod(
        ic_, [this] { delete ic_; }, Qt::BlockingQueuedConnection);
    is_.quit();
    is_.wait();
}

void VeritabaniRolesi::kes() {
    QMetaObject::invokeMethod(
        ic_, [this] { ic_->kes(); }, Qt::BlockingQueuedConnection);
}

void VeritabaniRolesi::dondur() {
    QMetaObject::invokeMethod(
        ic_, [this] { ic_->dondur(); }, Qt::BlockingQueuedConnection);
}

void VeritabaniRolesi::coz(int eskilerMs) {
    QMetaObject::invokeMethod(
        ic_, [this, eskilerMs] { ic_->coz(eskilerMs); }, Qt::BlockingQueuedConnection);
}

void VeritabaniRolesi::metindeDondur(const QByteArray &metin) {
    QMetaObject::invokeMethod(
        ic_, [this, metin] { ic_->metindeDondur(metin); }, Qt::BlockingQueuedConnection);
}

// Listens on the port chosen at the start, so the address in the panel's ini file stays valid.
// Call it after kes(): a server that is already listening refuses to listen again.
bool VeritabaniRolesi::ac() {
    bool tamam = false;
    QMetaObject::invokeMethod(
        ic_, [&] { tamam = ic_->dinle(port_); }, Qt::BlockingQueuedConnection);
    return tamam;
}

} // namespace velkora::test
