/*
 * Supplies the peers and helpers that the message service tests run against: an HTTP gateway
 * inside the test process, a Python SMTP server as a child process, a log catcher and a runner for
 * the Pulsend program. The gateway answers from signal handlers, so it makes progress only while
 * the event loop of its thread turns; pulsendCalistir and bekle keep that loop turning while they
 * wait. The SMTP script reports its port on standard output and leaves each message as a JSON file
 * in a temporary folder, which postalar reads back.
 */
#include "tests/automessage/TestEsleri.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace velkora::test {

TestAgGecidi::TestAgGecidi(quint16 port, QObject *ust) : QObject(ust) {
    sunucu_.listen(QHostAddress::LocalHost, port);
    connect(&sunucu_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = sunucu_.nextPendingConnection()) {
            // One buffer per connection, since a request can arrive in several pieces. The
            // disconnected handler owns its release.
            auto *tampon = new QByteArray;
            connect(s, &QTcpSocket::disconnected, s, [s, tampon] {
                delete tampon;
                s->deleteLater();
            });
            connect(s, &QTcpSocket::readyRead, this, [this, s, tampon] {
                tampon->append(s->readAll());
                const qsizetype son = tampon->indexOf("\r\n\r\n");
                // The header block is not complete yet; the bytes stay in the buffer for the next
                // readyRead.
                if (son < 0) return;
                HttpIstegi istek;
                const QList<QByteArray> satirlar = tampon->left(son).split('\n');
                istek.istekSatiri = satirlar.value(0).trimmed();
                for (int i = 1; i < satirlar.size(); ++i) {
                    const qsizetype iki = satirlar[i].indexOf(':');
                    // Lines without a colon, or with nothing before it, are skipped. Trimming also
                    // removes the carriage return that split leaves behind.
                    if (iki > 0)
                        istek.basliklar.insert(satirlar[i].left(iki).trimmed().toLower(),
                                               satirlar[i].mid(iki + 1).trimmed());
                }
                // A missing or unreadable length becomes 0, so such a request counts as complete
                // once its headers end.
                const qsizetype boy = istek.basliklar.value("content-length").toLongLong();
                // The 4 is the blank-line separator: with son = 100 and boy = 20, the request
                // needs 124 bytes.
                if (tampon->size() < son + 4 + boy) return;
                istek.govde = tampon->mid(son + 4, boy);
                tampon->clear();
                istekler.append(istek);
                // The request is already in istekler here, so a slot can read it, and a directly
                // connected one can still change the reply settings used below.
                emit istekGeldi();
                if (yanitsizKapat) {
                    s->disconnectFromHost();
                    return;
                }
                if (yanitlar.isEmpty()) return; // silent: the client waits
                // With replies A and B, the first request takes A; B is then the only one left and
                // answers every later request.
                const QString yanit = yanitlar.size() > 1 ? yanitlar.takeFirst() : yanitlar.first();
                // Latin-1 gives one byte per character; the length header is counted from these
                // bytes, not from the string.
                const QByteArray govde = yanit.toLatin1();
                s->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                         QByteArray::number(govde.size()) + "\r\n\r\n" + govde);
                // Closes only after the pending reply bytes have been written.
                s->disconnectFromHost();
            });
        }
    });
}

QString TestAgGecidi::adres(const QString &yol) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(yol);
}

TestSmtpSunucusu::~TestSmtpSunucusu() {
    // This runs before the members are destroyed, so the script is stopped before its temporary
    // folder is removed.
    if (surec_.state() != QProcess::NotRunning) {
        surec_.terminate();
        if (!surec_.waitForFinished(3000)) surec_.kill();
        surec_.waitForFinished(1000);
    }
}

bool TestSmtpSunucusu::baslat(const QString &kullanici, const QString &parola, bool tls) {
    QStringList argumanlar{QStringLiteral(VELKORA_TEST_KAYNAK "/smtp_sunucu.py"),
                           QStringLiteral("--dir"),
                           klasor_.path(),
                           QStringLiteral("--user"),
                           kullanici,
                           QStringLiteral("--password"),
                           parola};
    if (tls) {
        const QString sertifika = QDir(klasor_.path()).filePath(QStringLiteral("sertifika.pem"));
        const QString anahtar = QDir(klasor_.path()).filePath(QStringLiteral("anahtar.pem"));
        const int kod = QProcess::execute(QStringLiteral("openssl"),
                                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                           QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                                           QStringLiteral("/CN=localhost"), QStringLiteral("-days"), QStringLiteral("1"),
                                           QStringLiteral("-keyout"), anahtar, QStringLiteral("-out"), sertifika});
        if (kod != 0) return false;
        argumanlar << QStringLiteral("--tls") << sertifika << anahtar;
    }
    surec_.setProgram(QStringLiteral("/usr/bin/python3"));
    surec_.setArguments(argumanlar);
    // Errors go straight to the test's own error output, leaving standard output for the port line
    // read below.
    surec_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    surec_.start();
    if (!surec_.waitForStarted(5000)) return false;
    // Waits in 200 ms steps for a full line, and stops early if the script exits. Without a
    // readable number the port becomes 0 and the start counts as failed.
    QDeadlineTimer son(15000);
    while (!surec_.canReadLine() && !son.hasExpired() && surec_.state() == QProcess::Running) surec_.waitForReadyRead(200);
    port_ = surec_.readLine().trimmed().toInt();
    return port_ > 0;
}

QList<QJsonObject> TestSmtpSunucusu::postalar() const {
    QList<QJsonObject> liste;
    QDir d(klasor_.path());
    for (const QString &ad : d.entryList({QStringLiteral("mail*.json")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(ad));
        // A file that cannot be opened is left out, while one with invalid JSON still adds an
        // empty object.
        if (f.open(QIODevice::ReadOnly)) liste.append(QJsonDocument::fromJson(f.readAll()).object());
    }
    return liste;
}

namespace {
// Kept at file level because a Qt message handler is a plain function and its lambda can capture
// nothing. All catchers therefore share one list, and constructing another clears it.
QStringList yakalananlar;
QtMessageHandler oncekiIsleyici = nullptr;
} // namespace

GunlukYakalayici::GunlukYakalayici() {
    yakalananlar.clear();
    oncekiIsleyici = qInstallMessageHandler([](QtMsgType tur, const QMessageLogContext &b, const QString &metin) {
        yakalananlar.append(metin);
        if (oncekiIsleyici) oncekiIsleyici(tur, b, metin);
    });
}

GunlukYakalayici::~GunlukYakalayici() { qInstallMessageHandler(oncekiIsleyici); }

QStringList GunlukYakalayici::satirlar() const { return yakalananlar; }

int GunlukYakalayici::say(const QString &parca) const {
    int n = 0;
    for (const QString &s : yakalananlar)
        if (s.contains(parca)) ++n;
    return n;
}

quint16 kapaliPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort(); // closed again when s goes
}

QString pulsendYolu() { return QStringLiteral(VELKORA_PULSEND_YOLU); }

SurecSonucu pulsendCalistir(const QStringList &argumanlar, int zamanAsimiMs) {
    SurecSonucu sonuc;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop dongu;
    QObject::connect(&p, &QProcess::finished, &dongu, &QEventLoop::quit);
    // A program that fails to start never emits finished, so the error signal must end the wait
    // too.
    QObject::connect(&p, &QProcess::errorOccurred, &dongu, &QEventLoop::quit);
    QTimer sure;
    sure.setSingleShot(true);
    QObject::connect(&sure, &QTimer::timeout, &dongu, [&] {
        sonuc.zamanAsimi = true;
        dongu.quit();
    });
    p.start(pulsendYolu(), argumanlar);
    sure.start(zamanAsimiMs);
    dongu.exec();
    // Still running after a timeout: kill it and wait, so that the exit status and the remaining
    // output can be read.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(3000);
    }
    // A crashed or killed program reports -1 instead of an exit code.
    sonuc.kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    sonuc.cikti = QString::fromUtf8(p.readAll());
    return sonuc;
}

bool bekle(const std::function<bool()> &kosul, int zamanAsimiMs) {
    QDeadlineTimer son(zamanAsimiMs);
    // The condition is tested before the deadline, so even a zero timeout checks it once.
    while (!kosul()) {
        if (son.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from using a full core.
        QThread::msleep(5);
    }
    return true;
}

} // namespace velkora::test
