#include "automessage/TekKopya.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

namespace velkora {

QString tekKopyaKilidiAdi(const QString &veritabani) {
    const QString ad = QStringLiteral("velkora.pulsend.") + veritabani.toLower();
    if (ad.size() <= 64) return ad;
    return QStringLiteral("velkora.pulsend.") +
           QString::fromLatin1(QCryptographicHash::hash(veritabani.toLower().toUtf8(), QCryptographicHash::Sha1).toHex());
}

KilitDurumu tekKopyaKilidiAl(const QSqlDatabase &db, const QString &ad, QString *hata) {
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT GET_LOCK(?, 0)"))) {
        if (hata) *hata = q.lastError().text();
        return KilitDurumu::Hata;
    }
    q.addBindValue(ad);
    if (!q.exec() || !q.next()) {
        if (hata) *hata = q.lastError().text();
        return KilitDurumu::Hata;
    }
    if (q.value(0).isNull()) {
        if (hata) *hata = QStringLiteral("GET_LOCK hata verdi");
        return KilitDurumu::Hata;
    }
    return q.value(0).toInt() == 1 ? KilitDurumu::Alindi : KilitDurumu::BaskasiTutuyor;
}

bool tekKopyaKilidiBizde(const QSqlDatabase &db, const QString &ad) {
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT IS_USED_LOCK(?) = CONNECTION_ID()"))) return false;
    q.addBindValue(ad);
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

} // namespace velkora
