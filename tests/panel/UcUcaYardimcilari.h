#pragma once
// Helpers of the end-to-end tests: Velkora_Panel --headless as a separate
// process (zk-sim runs through tests/devices/ZkSimSureci.h), a TCP relay that can
// cut the panel off its database, and waiting with the event loop running.

#include "data/Ayarlar.h"
#include "tests/devices/ZkSimSureci.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <memory>

namespace velkora::test {

QString programYolu(const QString &ad);

// Writes <klasor>/Velkora.ini for the test server's user and database, reached
// through a relay on `port`; `ek` goes below the [login] section.
bool roleIniYaz(const QString &klasor, const BaglantiAyarlari &ayar, quint16 port, const QString &ek = {});

// Runs the event loop until `kosul` holds or `ms` pass; true when it held.
bool bekle(const std::function<bool()> &kosul, int ms);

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
    // Waits until the panel has said `kez` times that its read journal is written out.
    bool defterKaydedildi(int kez = 1, int ms = 30000);

private:
    QProcess surec_;
    QByteArray cikti_;
};

// Loopback relay to the database server, on a thread of its own (so a panel in
// the test's own process can block on it); `kes` drops every link and refuses
// new ones, `ac` listens again on the same port. `dondur` stops forwarding as a
// frozen server (SIGSTOP) or a silent network does: connections are taken,
// bytes are held, nothing is answered; `coz` delivers what was held (so a
// statement sent meanwhile still runs, as on a resumed server) and goes on.
// `metindeDondur` freezes just as a given statement goes out (a COMMIT, say).
class VeritabaniRolesi {
public:
    VeritabaniRolesi(QString hedefAdres, quint16 hedefPort);
    ~VeritabaniRolesi();
    quint16 port() const { return port_; }
    void kes();
    bool ac();
    void dondur();
    // `eskilerMs` > 0: links made before go on only that much later (the panel's
    // reconnection then meets its old session still waiting on the server).
    void coz(int eskilerMs = 0);
    // Freezes at the next client packet that holds `metin` (that packet is held too).
    void metindeDondur(const QByteArray &metin);

private:
    class Ic;
    QThread is_;
    Ic *ic_;
    quint16 port_ = 0;
};

} // namespace velkora::test
