#pragma once
// Helpers of the end-to-end tests: the built programs as separate processes
// (zk-sim, Velkora_Panel --headless), a TCP relay that can cut the panel off its
// database, and waiting with the event loop running.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace velkora::test {

QString programYolu(const QString &ad);

// Runs the event loop until `kosul` holds or `ms` pass; true when it held.
bool bekle(const std::function<bool()> &kosul, int ms);

class ZkSim {
public:
    ~ZkSim();
    // Starts `zk-sim --terminals n` on free ports; false when it did not get ready.
    bool baslat(int n, bool seri = false);
    quint16 port(int k) const { return portlar_.value(k - 1); }
    // The pseudo-terminal of terminal k (with seri).
    QString seriHat(int k) const { return seriHatlar_.value(k - 1); }
    QString komut(const QString &satir);
    QJsonObject durum(int k);

private:
    QProcess surec_;
    quint16 denetim_ = 0;
    QList<quint16> portlar_;
    QStringList seriHatlar_;
};

class PanelSureci {
public:
    ~PanelSureci();
    void baslat(const QString &ayarKlasoru, const QStringList &ekArgumanlar = {},
                const QProcessEnvironment &ortam = QProcessEnvironment::systemEnvironment());
    void sinyal(int sinyal);
    // What the panel logged so far (standard error).
    QString gunluk();
    bool bitti(int ms);
    int cikisKodu() const { return surec_.exitCode(); }
    QProcess &surec() { return surec_; }

private:
    QProcess surec_;
    QByteArray cikti_;
};

// Loopback relay to the database server; `kes` drops every link and refuses new ones.
class VeritabaniRolesi : public QObject {
public:
    VeritabaniRolesi(QString hedefAdres, quint16 hedefPort);
    quint16 port() const { return port_; }
    void kes();
    bool ac();

private:
    void yeniBaglanti();
    QString hedefAdres_;
    quint16 hedefPort_;
    quint16 port_ = 0;
    QTcpServer sunucu_;
    QList<QTcpSocket *> soketler_;
};

} // namespace velkora::test
