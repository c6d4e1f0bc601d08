#pragma once
// zk-sim's transports: for each simulated terminal a TCP listener and a UDP
// socket on the same loopback port (and optionally a pseudo-terminal as its
// serial line), plus the line-based control port.

#include "devices/zk/SimTerminal.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUdpSocket>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;
class QTcpSocket;

namespace velkora::zk {

class AkisCozucu;

class SimSunucusu : public QObject {
public:
    struct TerminalTanimi {
        SimAyarlari ayar;
        quint16 port = 0;       // 0 = any free port
        bool sadeceUdp = false; // an older terminal that does not take TCP
    };

    explicit SimSunucusu(QHostAddress adres, QObject *ebeveyn = nullptr);
    ~SimSunucusu() override;

    // Opens every terminal's ports; false and a message when one cannot be opened.
    bool terminalEkle(const TerminalTanimi &tanim, bool seriHat, QString *hata);
    bool denetimAc(quint16 port, QString *hata);

    QList<quint16> portlar() const;
    QStringList seriHatlar() const;
    quint16 denetimPortu() const;

    // One control command line → one answer line (without the newline).
    QString komutIsle(const QString &satir);

private:
    struct SimUcu {
        std::unique_ptr<SimTerminal> cekirdek;
        QTcpServer tcp;
        QUdpSocket udp;
        std::map<QString, int> udpOturumlari; // "address:port" → session
        std::map<int, std::function<void(const Baytlar &)>> gondericiler;
        int seriAna = -1;   // pseudo-terminal master
        int seriYedek = -1; // our own slave descriptor, so the master never sees a hang-up
        QString seriYol;
        int seriOturum = 0;
        std::unique_ptr<QSocketNotifier> seriBildirici;
        std::unique_ptr<AkisCozucu> seriCozucu;
    };

    void tcpBaglantisi(SimUcu &u);
    void udpOku(SimUcu &u);
    void seriOku(SimUcu &u);
    SimUcu *uc(const QString &numara, QString *hata);

    QHostAddress adres_;
    std::vector<std::unique_ptr<SimUcu>> uclar_;
    QTcpServer denetim_;
};

} // namespace velkora::zk
