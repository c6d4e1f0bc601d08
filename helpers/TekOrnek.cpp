/*
 * Lets a second start find the running copy through a local socket and bring it forward. Call
 * digeriniOneGetir first and dinle only when it gave false, because dinle removes a socket that is
 * in its way. The running copy answers "goster" with gosterIstendi and then disconnects, which
 * ends the caller's last wait.
 */
#include "helpers/TekOrnek.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <unistd.h>

namespace velkora {

QString tekOrnekAdi(const QString &programBasligi, const QString &ayarKlasoru) {
    // canonicalPath resolves links, so two paths to one folder give one name; it is empty for a
    // folder that does not exist yet.
    const QString klasor = QDir(ayarKlasoru).canonicalPath().isEmpty() ? QDir(ayarKlasoru).absolutePath()
                                                                       : QDir(ayarKlasoru).canonicalPath();
    const QByteArray ozet = QCryptographicHash::hash(klasor.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    QString ad = programBasligi;
    ad.replace(u' ', u'_');
    return QStringLiteral("%1-%2-%3").arg(ad).arg(::getuid()).arg(QString::fromLatin1(ozet));
}

TekOrnek::TekOrnek(QString ad, QObject *ebeveyn) : QObject(ebeveyn), ad_(std::move(ad)) {
    sunucu_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&sunucu_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = sunucu_.nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("goster")) emit gosterIstendi();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

bool TekOrnek::digeriniOneGetir() {
    QLocalSocket s;
    s.connectToServer(ad_);
    if (!s.waitForConnected(1000)) return false;
    s.write("goster\n");
    s.waitForBytesWritten(1000);
    // Keeps the socket open until the other side has read the request, or for one second at most.
    s.waitForDisconnected(1000);
    return true;
}

bool TekOrnek::dinle(QString *hata) {
    if (sunucu_.listen(ad_)) return true;
    // A socket file left by a copy that did not end cleanly (nobody answered on it).
    QLocalServer::removeServer(ad_);
    if (sunucu_.listen(ad_)) return true;
    if (hata) *hata = sunucu_.errorString();
    return false;
}

} // namespace velkora
