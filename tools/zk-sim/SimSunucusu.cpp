/*
 * Joins simulated terminals to TCP, UDP and an optional pseudo-terminal, and runs the text port
 * that steers them. Bytes from a transport are decoded to packets, handed to the terminal's
 * SimTerminal under a session number, and the replies go back the same way. Each session also has
 * a sender in gondericiler, so that a card read ordered on the control port can reach clients on
 * whichever transport they use. A session and its sender must start and end together. Everything
 * runs from Qt signals, so an event loop has to be running, and terminals are numbered by the
 * order of the terminalEkle calls.
 */
#include "tools/zk-sim/SimSunucusu.h"

#include "devices/zk/Paket.h"

#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace velkora::zk {

namespace {
constexpr qsizetype kEnUzunKomut = 1024;

void yaz(QIODevice *d, const Baytlar &b) {
    d->write(reinterpret_cast<const char *>(b.data()), static_cast<qint64>(b.size()));
}
} // namespace

SimSunucusu::SimSunucusu(QHostAddress adres, QObject *ebeveyn) : QObject(ebeveyn), adres_(std::move(adres)) {
    connect(&denetim_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = denetim_.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // One readyRead can carry several commands, so lines are taken until none is
                // complete; a partial line stays in the socket's buffer for the next signal.
                while (s->canReadLine()) {
                    const QString satir = QString::fromUtf8(s->readLine(kEnUzunKomut)).trimmed();
                    s->write(komutIsle(satir).toUtf8() + '\n');
                }
                if (s->bytesAvailable() > kEnUzunKomut) { // no newline in sight: not a control client
                    s->write("error line too long\n");
                    s->disconnectFromHost();
                }
            });
        }
    });
}

SimSunucusu::~SimSunucusu() {
    for (auto &u : uclar_) {
        // The notifier goes before the descriptor it watches is closed; otherwise it would still
        // be registered on a closed, possibly reused, number.
        u->seriBildirici.reset();
        if (u->seriAna >= 0) ::close(u->seriAna);
        if (u->seriYedek >= 0) ::close(u->seriYedek);
    }
}

// The new terminal joins uclar_ only at the end, so a failure on the way destroys it with its
// sockets and leaves the earlier terminals and their numbers untouched.
bool SimSunucusu::terminalEkle(const TerminalTanimi &tanim, bool seriHat, QString *hata) {
    auto u = std::make_unique<SimUcu>();
    u->cekirdek = std::make_unique<SimTerminal>(tanim.ayar);
    // TCP and UDP share the port number; with port 0 the UDP side takes the
    // number TCP was given, and the pair is retried when that one is taken.
    bool acik = false;
    if (tanim.sadeceUdp) acik = u->udp.bind(adres_, tanim.port);
    // Only port 0 is worth retrying: if TCP is given 41000 and UDP 41000 is taken, closing and
    // listening again can yield another number. A fixed port would give the same result, so it
    // gets one attempt.
    for (int deneme = 0; deneme < 20 && !acik && !tanim.sadeceUdp; ++deneme) {
        if (!u->tcp.listen(adres_, tanim.port)) break;
        acik = u->udp.bind(adres_, u->tcp.serverPort());
        if (!acik) {
            u->tcp.close();
            if (tanim.port != 0) break;
        }
    }
    if (!acik) {
        const QString neden = tanim.sadeceUdp ? u->udp.errorString() : u->tcp.errorString();
        if (hata) *hata = QStringLiteral("port %1 could not be opened: %2").arg(tanim.port).arg(neden);
        return false;
    }
    // The handlers keep this raw pointer. It stays valid after the move into uclar_, because
    // growing the vector moves the unique_ptr and not the SimUcu.
    SimUcu *up = u.get();
    connect(&u->tcp, &QTcpServer::newConnection, this, [this, up] { tcpBaglantisi(*up); });
    connect(&u->udp, &QUdpSocket::readyRead, this, [this, up] { udpOku(*up); });

    if (seriHat) {
        int ana = -1, yedek = -1;
        char yol[256] = {};
        termios ham{};
        // Raw mode keeps the line from echoing or translating bytes, which would corrupt binary
        // frames.
        cfmakeraw(&ham);
        if (openpty(&ana, &yedek, yol, &ham, nullptr) != 0) {
            if (hata) *hata = QStringLiteral("no pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        // seriOku reads until nothing is left; on a blocking descriptor that last read would stall
        // the whole event loop.
        fcntl(ana, F_SETFL, fcntl(ana, F_GETFL) | O_NONBLOCK);
        fcntl(ana, F_SETFD, FD_CLOEXEC);
        fcntl(yedek, F_SETFD, FD_CLOEXEC);
        u->seriAna = ana;
        u->seriYedek = yedek;
        u->seriYol = QString::fromLocal8Bit(yol);
        u->seriCozucu = std::make_unique<AkisCozucu>(AkisCozucu::Tur::Seri);
        u->seriOturum = u->cekirdek->oturumBaslat(SimTerminal::Tasima::Seri);
        const auto makine = static_cast<std::uint8_t>(tanim.ayar.makineNo);
        // Captures only the descriptor and machine number, not the session, so seriOku can hand
        // the same sender on to the next session.
        u->gondericiler[u->seriOturum] = [ana, makine](const Baytlar &p) {
            const Baytlar c = seriCercevesi(p, makine);
            std::size_t yazilan = 0;
            // A write may take part of the frame: if 12 of 20 bytes go out, the next round offers
            // the remaining 8.
            while (yazilan < c.size()) {
                const ssize_t n = ::write(ana, c.data() + yazilan, c.size() - yazilan);
                if (n <= 0) break; // nobody reads the line: the frame is lost, as on a real wire
                yazilan += std::size_t(n);
            }
        };
        u->seriBildirici = std::make_unique<QSocketNotifier>(ana, QSocketNotifier::Read);
        connect(u->seriBildirici.get(), &QSocketNotifier::activated, this, [this, up] { seriOku(*up); });
    }
    uclar_.push_back(std::move(u));
    return true;
}

bool SimSunucusu::denetimAc(quint16 port, QString *hata) {
    // The control port injects reads and silences terminals: it never leaves loopback,
    // whatever address the terminals listen on.
    if (denetim_.listen(QHostAddress::LocalHost, port)) return true;
    if (hata) *hata = QStringLiteral("control port %1 could not be opened: %2").arg(port).arg(denetim_.errorString());
    return false;
}

QList<quint16> SimSunucusu::portlar() const {
    QList<quint16> l;
    // The UDP port is the one to report, since a sadeceUdp terminal has no listening TCP server.
    for (const auto &u : uclar_) l << u->udp.localPort();
    return l;
}

QStringList SimSunucusu::seriHatlar() const {
    QStringList l;
    // A terminal without a serial line adds an empty string, so positions still match terminal
    // numbers.
    for (const auto &u : uclar_) l << u->seriYol;
    return l;
}

quint16 SimSunucusu::denetimPortu() const { return denetim_.serverPort(); }

void SimSunucusu::tcpBaglantisi(SimUcu &u) {
    while (QTcpSocket *s = u.tcp.nextPendingConnection()) {
        s->setParent(&u.tcp);
        const int oturum = u.cekirdek->oturumBaslat(SimTerminal::Tasima::Tcp);
        // TCP may split or join packets, so each connection has its own decoder, kept alive
        // between reads by the handler that shares it.
        auto cozucu = std::make_shared<AkisCozucu>(AkisCozucu::Tur::Tcp);
        QPointer<QTcpSocket> sp(s);
        u.gondericiler[oturum] = [sp](const Baytlar &p) {
            if (sp) yaz(sp, tcpCercevesi(p));
        };
        connect(s, &QTcpSocket::readyRead, s, [&u, s, oturum, cozucu] {
            const QByteArray gelen = s->readAll();
            cozucu->besle(reinterpret_cast<const std::uint8_t *>(gelen.constData()), std::size_t(gelen.size()));
            while (auto c = cozucu->siradaki()) {
                const SimTerminal::Yanit y = u.cekirdek->isle(oturum, c->paket);
                // One write per reply: clients take the first chunk as the answer.
                for (const Baytlar &p : y.paketler) {
                    yaz(s, tcpCercevesi(p));
                    s->flush();
                }
                if (y.kapat) {
                    // Packets still waiting in the decoder are dropped here. The session itself is
                    // ended by the disconnected handler below.
                    s->disconnectFromHost();
                    return;
                }
            }
        });
        connect(s, &QTcpSocket::disconnected, s, [&u, s, oturum] {
            u.cekirdek->oturumBitti(oturum);
            u.gondericiler.erase(oturum);
            s->deleteLater();
        });
    }
}

// UDP has no connections, so a session belongs to the sender's address and port. The first
// datagram that decodes opens it; one that does not is dropped before any session exists.
void SimSunucusu::udpOku(SimUcu &u) {
    while (u.udp.hasPendingDatagrams()) {
        QByteArray veri(qMax<qint64>(u.udp.pendingDatagramSize(), 0), Qt::Uninitialized);
        QHostAddress kimden;
        quint16 port = 0;
        const qint64 n = u.udp.readDatagram(veri.data(), veri.size(), &kimden, &port);
        if (n < 0) continue;
        const auto paket = paketCoz(reinterpret_cast<const std::uint8_t *>(veri.constData()), std::size_t(n));
        if (!paket) continue; // not a packet: dropped
        const QString anahtar = kimden.toString() + u':' + QString::number(port);
        auto it = u.udpOturumlari.find(anahtar);
        if (it == u.udpOturumlari.end()) {
            const int oturum = u.cekirdek->oturumBaslat(SimTerminal::Tasima::Udp);
            it = u.udpOturumlari.emplace(anahtar, oturum).first;
            QUdpSocket *soket = &u.udp;
            u.gondericiler[oturum] = [soket, kimden, port](const Baytlar &p) {
                soket->writeDatagram(reinterpret_cast<const char *>(p.data()), qint64(p.size()), kimden, port);
            };
        }
        const int oturum = it->second;
        const SimTerminal::Yanit y = u.cekirdek->isle(oturum, *paket);
        for (const Baytlar &p : y.paketler) u.gondericiler[oturum](p);
        // No disconnect signal will come for UDP, so the session is cleared here, after its
        // replies are sent. The next packet from the same address starts a new one.
        if (y.kapat) {
            u.cekirdek->oturumBitti(oturum);
            u.gondericiler.erase(oturum);
            u.udpOturumlari.erase(it);
        }
    }
}

void SimSunucusu::seriOku(SimUcu &u) {
    std::uint8_t tampon[4096];
    for (;;) {
        const ssize_t n = ::read(u.seriAna, tampon, sizeof tampon);
        if (n <= 0) break;
        u.seriCozucu->besle(tampon, std::size_t(n));
    }
    while (auto c = u.seriCozucu->siradaki()) {
        if (c->makineNo != u.cekirdek->ayarlar().makineNo) continue; // another terminal on the bus
        const SimTerminal::Yanit y = u.cekirdek->isle(u.seriOturum, c->paket);
        for (const Baytlar &p : y.paketler) u.gondericiler[u.seriOturum](p);
        if (y.kapat) { // the line stays; the next CONNECT opens a new session on it
            u.cekirdek->oturumBitti(u.seriOturum);
            // The sender is copied before the erase, which destroys the stored one, and then filed
            // under the new session number.
            const auto gonderici = u.gondericiler[u.seriOturum];
            u.gondericiler.erase(u.seriOturum);
            u.seriOturum = u.cekirdek->oturumBaslat(SimTerminal::Tasima::Seri);
            u.gondericiler[u.seriOturum] = gonderici;
        }
    }
}

// Numbers count from 1, so "1" is uclar_[0]. For text that is no number or is out of range it
// returns null and fills hata, which must not be null.
SimSunucusu::SimUcu *SimSunucusu::uc(const QString &numara, QString *hata) {
    bool tamam = false;
    const int k = numara.toInt(&tamam);
    if (!tamam || k < 1 || k > int(uclar_.size())) {
        *hata = QStringLiteral("error no terminal %1 (1-%2)").arg(numara).arg(uclar_.size());
        return nullptr;
    }
    return uclar_[std::size_t(k - 1)].get();
}

QString SimSunucusu::komutIsle(const QString &satir) {
    const QStringList p = satir.split(u' ', Qt::SkipEmptyParts);
    if (p.isEmpty()) return QStringLiteral("error empty command");
    const QString k = p[0].toLower();
    QString hata;
    if (k == u"help") return QStringLiteral("ok commands: read K ENROLL [METHOD], drop K, restore K, state K, reset K");
    if (p.size() < 2) return QStringLiteral("error usage: %1 K").arg(k);
    // The terminal is looked up before the command word is checked: with two terminals, "foo 9" is
    // answered with "error no terminal 9 (1-2)".
    SimUcu *u = uc(p[1], &hata);
    if (!u) return hata;

    if (k == u"read") {
        if (p.size() < 3 || p.size() > 4) return QStringLiteral("error usage: read K ENROLL [METHOD]");
        int yontem = 2;
        if (p.size() == 4) {
            bool tamam = false;
            yontem = p[3].toInt(&tamam);
            if (!tamam || yontem < 0 || yontem > 255) return QStringLiteral("error METHOD must be 0-255");
        }
        // The two encodings agree only for ASCII text: "é" is one byte in Latin-1 but two in
        // UTF-8. The 23 characters are therefore also 23 bytes.
        if (p[2].size() > 23 || p[2].toLatin1() != p[2].toUtf8())
            return QStringLiteral("error ENROLL must be at most 23 plain characters");
        // The terminal decides which sessions get the read and returns one packet per entry; the
        // number after "ok" counts those entries, not deliveries a client has confirmed.
        const auto itmeler = u->cekirdek->kartOkut(p[2], yontem);
        for (const auto &i : itmeler) {
            const auto g = u->gondericiler.find(i.oturumAnahtari);
            if (g != u->gondericiler.end()) g->second(i.paket);
        }
        return QStringLiteral("ok %1").arg(itmeler.size());
    }
    if (p.size() != 2) return QStringLiteral("error usage: %1 K").arg(k);
    if (k == u"drop") {
        u->cekirdek->dusur(true);
        return QStringLiteral("ok");
    }
    if (k == u"restore") {
        u->cekirdek->dusur(false);
        return QStringLiteral("ok");
    }
    if (k == u"reset") {
        u->cekirdek->sifirla();
        return QStringLiteral("ok");
    }
    if (k == u"state") {
        QJsonObject d = u->cekirdek->durum();
        d.insert(QStringLiteral("terminal"), p[1].toInt());
        d.insert(QStringLiteral("port"), u->udp.localPort());
        if (!u->seriYol.isEmpty()) d.insert(QStringLiteral("serial"), u->seriYol);
        // Compact form keeps the object on one line, as the control port's one-line answers
        // require.
        return QString::fromUtf8(QJsonDocument(d).toJson(QJsonDocument::Compact));
    }
    return QStringLiteral("error unknown command %1").arg(p[0]);
}

} // namespace velkora::zk
