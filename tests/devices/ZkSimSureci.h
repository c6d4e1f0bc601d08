#pragma once
// Runs the zk-sim program for one test on free loopback ports and talks to its
// control port.

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace velkora::test {

class ZkSimSureci {
public:
    // Extra arguments after "--base-port 0 --control-port 0". Fails the test
    // (ADD_FAILURE) and leaves `hazir()` false when the simulator does not start.
    explicit ZkSimSureci(const QStringList &argumanlar = {});
    ~ZkSimSureci();

    bool hazir() const { return hazir_; }
    quint16 port(int k) const { return portlar_.value(k - 1); }
    QString seriHat(int k) const { return seriHatlar_.value(k - 1); }

    // One control command, its one-line answer ("" on failure).
    QString komut(const QString &satir);
    QJsonObject durum(int k);

private:
    QProcess surec_;
    bool hazir_ = false;
    quint16 denetim_ = 0;
    QList<quint16> portlar_;
    QStringList seriHatlar_;
};

} // namespace velkora::test
