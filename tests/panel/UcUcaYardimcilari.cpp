#include "UcUcaYardimcilari.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>
#include <csignal>

namespace velkora::test {

QString programYolu(const QString &ad) { return QStringLiteral(VELKORA_BIN_DIR "/") + ad; }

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

ZkSim::~ZkSim() {
    if (surec_.state() != QProcess::NotRunning) {
        surec_.terminate();
        if (!surec_.waitForFinished(3000)) surec_.kill();
        surec_.waitForFinished(1000);
    }
}

bool ZkSim::baslat(int n, bool seri) {
    surec_.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arg{QStringLiteral("--terminals"), QString::number(n), QStringLiteral("--base-port"),
                    QStringLiteral("0"), QStringLiteral("--control-port"), QStringLiteral("0")};
    if (seri) arg << QStringLiteral("--serial");
    surec_.start(programYolu(QStringLiteral("zk-sim")), arg);
    if (!surec_.waitForStarted(5000)) return false;
    QByteArray satir;
    const bool hazir = bekle(
        [&] {
            satir += surec_.readAllStandardOutput();
            return satir.contains('\n');
        },
        10000);
    if (!hazir) return false;
    // "zk-sim ready control=C ports=P1,P2,..."
    for (const QByteArray &parca : satir.trimmed().split(' ')) {
        if (parca.startsWith("control=")) denetim_ = parca.mid(8).toUShort();
        if (parca.startsWith("ports="))
            for (const QByteArray &p : parca.mid(6).split(',')) portlar_.append(p.toUShort());
        if (parca.startsWith("serial="))
            for (const QByteArray &p : parca.mid(7).split(',')) seriHatlar_.append(QString::fromLocal8Bit(p));
    }
    return denetim_ != 0 && portlar_.size() == n && (!seri || seriHatlar_.size() == n);
}

QString ZkSim::komut(const QString &satir) {
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), denetim_);
    if (!s.waitForConnected(3000)) return QStringLiteral("error no control port");
    s.write(satir.toUtf8() + '\n');
    QByteArray cevap;
    while (!cevap.contains('\n') && s.waitForReadyRead(3000)) cevap += s.readAll();
    return QString::fromUtf8(cevap).trimmed();
}

QJsonObject ZkSim::durum(int k) {
    return QJsonDocument::fromJson(komut(QStringLiteral("state %1").arg(k)).toUtf8()).object();
}

PanelSureci::~PanelSureci() {
    if (surec_.state() != QProcess::NotRunning) {
        surec_.kill();
        surec_.waitForFinished(3000);
    }
}

void PanelSureci::baslat(const QString &ayarKlasoru, const QStringList &ekArgumanlar,
                         const QProcessEnvironment &ortam) {
    QStringList arg{QStringLiteral("--headless"), QStringLiteral("--config"), ayarKlasoru};
    arg += ekArgumanlar;
    surec_.setProcessEnvironment(ortam);
    surec_.setProcessChannelMode(QProcess::MergedChannels);
    surec_.start(programYolu(QStringLiteral("Velkora_Panel")), arg);
    surec_.waitForStarted(5000);
}

void PanelSureci::sinyal(int s) { ::kill(static_cast<pid_t>(surec_.processId()), s); }

QString PanelSureci::gunluk() {
    cikti_ += surec_.readAll();
    return QString::fromUtf8(cikti_);
}

bool PanelSureci::bitti(int ms) {
    const bool tamam = bekle([&] { return surec_.state() == QProcess::NotRunning; }, ms);
    gunluk();
    return tamam;
}

VeritabaniRolesi::VeritabaniRolesi(QString hedefAdres, quint16 hedefPort)
    : hedefAdres_(std::move(hedefAdres)), hedefPort_(hedefPort) {
    connect(&sunucu_, &QTcpServer::newConnection, this, &VeritabaniRolesi::yeniBaglanti);
    sunucu_.listen(QHostAddress::LocalHost, 0);
    port_ = sunucu_.serverPort();
}

void VeritabaniRolesi::yeniBaglanti() {
    while (QTcpSocket *istemci = sunucu_.nextPendingConnection()) {
        auto *hedef = new QTcpSocket(this);
        soketler_ << istemci << hedef;
        hedef->connectToHost(hedefAdres_, hedefPort_);
        connect(istemci, &QTcpSocket::readyRead, hedef, [istemci, hedef] {
            if (hedef->state() == QAbstractSocket::ConnectedState) hedef->write(istemci->readAll());
        });
        connect(hedef, &QTcpSocket::connected, istemci, [istemci, hedef] { hedef->write(istemci->readAll()); });
        connect(hedef, &QTcpSocket::readyRead, istemci, [istemci, hedef] { istemci->write(hedef->readAll()); });
        connect(istemci, &QTcpSocket::disconnected, hedef, &QTcpSocket::disconnectFromHost);
        connect(hedef, &QTcpSocket::disconnected, istemci, &QTcpSocket::disconnectFromHost);
    }
}

void VeritabaniRolesi::kes() {
    sunucu_.close();
    for (QTcpSocket *s : std::as_const(soketler_)) s->abort();
    soketler_.clear();
}

bool VeritabaniRolesi::ac() { return sunucu_.listen(QHostAddress::LocalHost, port_); }

} // namespace velkora::test
