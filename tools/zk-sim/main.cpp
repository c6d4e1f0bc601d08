// zk-sim: plays one or many ZK door terminals on loopback for tests and demos.
//
//   zk-sim --terminals N --base-port P [--control-port C] [--serial]
//   zk-sim --config terminals.json [--control-port C] [--serial]
//   (--udp-only: no TCP listener, as older terminals; --password KEY: comm key)
//
// Terminal k listens on TCP and UDP port P + k - 1 (with P = 0, on free ports).
// When every port is open it prints one line and flushes it:
//   zk-sim ready control=C ports=P1,P2,... [serial=/dev/pts/X,...]
// The control port takes one command per line and answers with one line:
//   read K ENROLL [METHOD]   card read on terminal K (method 2 = card by default)
//   drop K / restore K       the link of terminal K stops answering / answers again
//   state K                  one JSON object: sessions, registrations, display, clock,
//                            voices, doors, closing requests, all requests in order
//                            and their times (requestTimes, ms since the epoch)
//   reset K                  forget the recorded requests

#include "tools/zk-sim/SimSunucusu.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxyFactory>
#include <csignal>
#include <cstdio>

using namespace velkora::zk;

namespace {

int hata(const QString &metin, int kod = 1) {
    std::fprintf(stderr, "zk-sim: %s\n", metin.toLocal8Bit().constData());
    return kod;
}

// {"terminals": [{"port": 4370, "machine": 1, "password": 0, "noText": false,
//                 "firmware": "Ver 6.60 Apr 28 2015", "name": "Giriş", "udpOnly": false}]}
// `istenen` gets each terminal's port, -1 where the file gives none.
bool yapilandirmaOku(const QString &yol, QList<SimSunucusu::TerminalTanimi> &tanimlar, QList<int> &istenen, QString *mesaj) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) {
        *mesaj = QStringLiteral("cannot read %1: %2").arg(yol, f.errorString());
        return false;
    }
    QJsonParseError je;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &je);
    if (je.error != QJsonParseError::NoError || !d.object().value("terminals").isArray()) {
        *mesaj = QStringLiteral("%1: expected {\"terminals\": [...]} (%2)").arg(yol, je.errorString());
        return false;
    }
    int sira = 0;
    for (const QJsonValue &v : d.object().value("terminals").toArray()) {
        ++sira;
        const QJsonObject o = v.toObject();
        SimSunucusu::TerminalTanimi t;
        const int port = o.value("port").toInt(-1);
        const int makine = o.value("machine").toInt(1);
        const double parola = o.value("password").toDouble(0);
        if (port < -1 || port > 65535 || makine < 0 || makine > 255 || parola < 0 || parola > 4294967295.0) {
            *mesaj = QStringLiteral("%1: terminal %2 has a port, machine or password out of range").arg(yol).arg(sira);
            return false;
        }
        istenen << port;
        t.ayar.makineNo = makine;
        t.ayar.parola = static_cast<std::uint32_t>(parola);
        t.ayar.yaziAlmaz = o.value("noText").toBool(false);
        t.sadeceUdp = o.value("udpOnly").toBool(false);
        if (o.contains("firmware")) t.ayar.surum = o.value("firmware").toString();
        if (o.contains("name")) t.ayar.ad = o.value("name").toString();
        tanimlar << t;
    }
    if (tanimlar.isEmpty()) {
        *mesaj = QStringLiteral("%1: no terminals").arg(yol);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zk-sim"));
    std::signal(SIGPIPE, SIG_IGN);
    QNetworkProxyFactory::setUseSystemConfiguration(false); // loopback only: no proxy look-ups

    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("ZK door terminal simulator (TCP/UDP on loopback, control port)"));
    cl.addHelpOption();
    QCommandLineOption terminaller({"n", "terminals"}, "Number of terminals.", "N", "1");
    QCommandLineOption tabanPort({"p", "base-port"}, "Port of terminal 1 (0 = free ports).", "P", "4370");
    QCommandLineOption denetimPort({"c", "control-port"}, "Control port (0 = a free port).", "C", "0");
    QCommandLineOption yapilandirma("config", "JSON file with per-terminal settings.", "FILE");
    QCommandLineOption parola("password", "Comm key password of every terminal (no config file).", "KEY", "0");
    QCommandLineOption seri("serial", "Also give every terminal a serial line (a pseudo-terminal).");
    QCommandLineOption sadeceUdp("udp-only", "Terminals answer on UDP only (no TCP listener).");
    QCommandLineOption adres("listen", "Address the terminals listen on (the control port stays on loopback).", "ADDR",
                             "127.0.0.1");
    cl.addOptions({terminaller, tabanPort, denetimPort, yapilandirma, parola, seri, sadeceUdp, adres});
    cl.process(app);

    auto sayi = [&](const QCommandLineOption &o, long long enAz, long long enCok, long long &deger) {
        bool tamam = false;
        deger = cl.value(o).toLongLong(&tamam);
        return tamam && deger >= enAz && deger <= enCok;
    };
    long long n = 0, taban = 0, denetim = 0, anahtar = 0;
    if (!sayi(terminaller, 1, 1000, n)) return hata("--terminals must be 1-1000", 64);
    if (!sayi(tabanPort, 0, 65535, taban)) return hata("--base-port must be 0-65535", 64);
    if (!sayi(denetimPort, 0, 65535, denetim)) return hata("--control-port must be 0-65535", 64);
    if (!sayi(parola, 0, 4294967295LL, anahtar)) return hata("--password must be a number 0-4294967295", 64);
    QHostAddress dinle;
    if (!dinle.setAddress(cl.value(adres))) return hata("--listen must be an IP address", 64);

    QList<SimSunucusu::TerminalTanimi> tanimlar;
    QList<int> istenen;
    QString mesaj;
    if (cl.isSet(yapilandirma)) {
        if (!yapilandirmaOku(cl.value(yapilandirma), tanimlar, istenen, &mesaj)) return hata(mesaj, 64);
    } else {
        for (int i = 0; i < n; ++i) {
            SimSunucusu::TerminalTanimi t;
            t.ayar.makineNo = 1;
            t.ayar.parola = static_cast<std::uint32_t>(anahtar);
            t.sadeceUdp = cl.isSet(sadeceUdp);
            tanimlar << t;
            istenen << -1;
        }
    }
    for (int i = 0; i < tanimlar.size(); ++i) {
        if (istenen[i] >= 0) tanimlar[i].port = quint16(istenen[i]);
        else if (taban == 0) tanimlar[i].port = 0;
        else if (taban + i > 65535) return hata("ports beyond 65535", 64);
        else tanimlar[i].port = quint16(taban + i);
    }

    SimSunucusu sunucu(dinle);
    for (const auto &t : tanimlar)
        if (!sunucu.terminalEkle(t, cl.isSet(seri), &mesaj)) return hata(mesaj);
    if (!sunucu.denetimAc(quint16(denetim), &mesaj)) return hata(mesaj);

    QStringList portlar;
    for (quint16 p : sunucu.portlar()) portlar << QString::number(p);
    QString hazir = QStringLiteral("zk-sim ready control=%1 ports=%2").arg(sunucu.denetimPortu()).arg(portlar.join(u','));
    if (cl.isSet(seri)) hazir += QStringLiteral(" serial=") + sunucu.seriHatlar().join(u',');
    std::printf("%s\n", hazir.toLocal8Bit().constData());
    std::fflush(stdout);
    return app.exec();
}
