/*
 * Starts the simulator as a child process, learns the ports it picked from its ready line, and
 * then sends it text commands over loopback. The constructor must have found the ready line before
 * commands can work, since the control port stays 0 until then. State queries are ordinary
 * commands whose one-line answer is parsed as JSON.
 */
#include "tests/devices/ZkSimSureci.h"

#include <QJsonDocument>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace velkora::test {

ZkSimSureci::ZkSimSureci(const QStringList &argumanlar) {
    surec_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    surec_.start(QStringLiteral(ZK_SIM_YOLU), QStringList{"--base-port", "0", "--control-port", "0"} + argumanlar);
    if (!surec_.waitForStarted(5000)) {
        ADD_FAILURE() << "zk-sim did not start: " << surec_.errorString().toStdString();
        return;
    }
    QByteArray satir;
    while (!satir.contains('\n') && surec_.waitForReadyRead(5000)) satir += surec_.readAllStandardOutput();
    // For example, "control=4001 ports=4002,4003" gives control port 4001 and two terminal ports;
    // the serial part may be absent.
    const QRegularExpression re(QStringLiteral(R"(control=(\d+) ports=([\d,]+)(?: serial=(\S+))?)"));
    const auto m = re.match(QString::fromUtf8(satir));
    if (!m.hasMatch()) {
        ADD_FAILURE() << "zk-sim gave no ready line: " << satir.toStdString();
        return;
    }
    denetim_ = m.captured(1).toUShort();
    for (const QString &p : m.captured(2).split(u',')) portlar_ << p.toUShort();
    if (m.capturedLength(3) > 0) seriHatlar_ = m.captured(3).split(u',');
    hazir_ = true;
}

// The process gets three seconds to end by itself before it is killed. The second wait lets
// QProcess see the exit before it is destroyed.
ZkSimSureci::~ZkSimSureci() {
    surec_.terminate();
    if (!surec_.waitForFinished(3000)) {
        surec_.kill();
        surec_.waitForFinished(3000);
    }
}

// Opens a new connection for each command. The proxy is switched off so that a system-wide setting
// cannot divert loopback traffic.
QString ZkSimSureci::komut(const QString &satir) {
    QTcpSocket s;
    s.setProxy(QNetworkProxy::NoProxy);
    s.connectToHost(QStringLiteral("127.0.0.1"), denetim_);
    if (!s.waitForConnected(3000)) return {};
    s.write(satir.toUtf8() + '\n');
    QByteArray yanit;
    while (!yanit.contains('\n') && s.waitForReadyRead(3000)) yanit += s.readAll();
    return QString::fromUtf8(yanit).trimmed();
}

// A failed command gives an empty object, in which toInt() reads 0, so a count of 0 alone does not
// prove that the simulator answered.
QJsonObject ZkSimSureci::durum(int k) {
    return QJsonDocument::fromJson(komut(QStringLiteral("state %1").arg(k)).toUtf8()).object();
}

} // namespace velkora::test
