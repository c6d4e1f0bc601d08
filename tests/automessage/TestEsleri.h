#pragma once
// Real peers for the message service tests: a small HTTP/1.0 SMS gateway on a
// loopback port chosen by the system, the aiosmtpd SMTP server, and a runner
// for the Pulsend program that keeps the test's event loop turning.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

namespace velkora::test {

struct HttpIstegi {
    QByteArray istekSatiri;                 // "POST /api-center/ HTTP/1.0"
    QMap<QByteArray, QByteArray> basliklar; // lower-case names
    QByteArray govde;
};

class TestAgGecidi : public QObject {
    Q_OBJECT
public:
    // Listens on the given loopback port, or on one the system picks.
    explicit TestAgGecidi(quint16 port = 0, QObject *ust = nullptr);
    bool dinliyor() const { return sunucu_.isListening(); }
    quint16 port() const { return sunucu_.serverPort(); }
    QString adres(const QString &yol = QStringLiteral("/api-center/")) const;

    // Replies in order; the last one repeats. An empty list keeps silent
    // (the connection stays open without an answer).
    QStringList yanitlar{QStringLiteral("000000OK")};
    // Closes the connection after reading a request, without any answer.
    bool yanitsizKapat = false;
    QList<HttpIstegi> istekler;

signals:
    void istekGeldi();

private:
    QTcpServer sunucu_;
};

class TestSmtpSunucusu {
public:
    ~TestSmtpSunucusu();
    // With tls true the server offers STARTTLS with a fresh self-signed certificate.
    bool baslat(const QString &kullanici = QStringLiteral("posta"), const QString &parola = QStringLiteral("gizli"),
                bool tls = false);
    int port() const { return port_; }
    // The messages received so far, in order.
    QList<QJsonObject> postalar() const;

private:
    QProcess surec_;
    QTemporaryDir klasor_;
    int port_ = 0;
};

// A loopback port nothing listens on (taken from the system, then let go).
quint16 kapaliPort();

struct SurecSonucu {
    int kod = -1;
    QString cikti; // standard error and output
    bool zamanAsimi = false;
};

// Collects the log lines of this process while it lives (and passes them on).
class GunlukYakalayici {
public:
    GunlukYakalayici();
    ~GunlukYakalayici();
    QStringList satirlar() const;
    int say(const QString &parca) const; // lines that contain parca
};

// Runs the Pulsend program with the arguments; the event loop runs meanwhile.
SurecSonucu pulsendCalistir(const QStringList &argumanlar, int zamanAsimiMs = 60000);

// Turns the event loop until kosul() holds or the time is up.
bool bekle(const std::function<bool()> &kosul, int zamanAsimiMs);

QString pulsendYolu();

} // namespace velkora::test
