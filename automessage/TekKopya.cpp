/*
 * Derives one lock name per database, ignoring case.
 */
#include "automessage/TekKopya.h"

#include <QCryptographicHash>

namespace velkora {

// Database names over 48 characters are hashed: the 16-character prefix plus 40 hex digits gives
// 56.
QString tekKopyaKilidiAdi(const QString &veritabani) {
    const QString ad = QStringLiteral("velkora.pulsend.") + veritabani.toLower();
    if (ad.size() <= 64) return ad;
    return QStringLiteral("velkora.pulsend.") +
           QString::fromLatin1(QCryptographicHash::hash(veritabani.toLower().toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace velkora
