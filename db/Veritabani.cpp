#include "db/Veritabani.h"

#include "db/SqlBetik.h"

#include <QAtomicInt>

namespace velkora {

BaglantiSonucu baglan(const BaglantiAyarlari &ayar, const QString &amac, bool veritabaniSec) {
    static QAtomicInt sayac;
    const QString ad = QStringLiteral("velkora-%1-%2").arg(amac).arg(sayac.fetchAndAddRelaxed(1));
    BaglantiSonucu sonuc;
    sonuc.db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), ad);
    if (!sonuc.db.isValid()) {
        sonuc.hata = BaglantiHatasi::Diger;
        sonuc.mesaj = QStringLiteral("QMYSQL sürücüsü yüklenemedi (libqt6sql6-mysql kurulu mu?)");
        return sonuc;
    }
    sonuc.db.setHostName(ayar.server);
    sonuc.db.setPort(ayar.port);
    sonuc.db.setUserName(ayar.user);
    sonuc.db.setPassword(ayar.password);
    if (veritabaniSec) sonuc.db.setDatabaseName(ayar.database);
    QStringList secenekler{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5")};
    if (ayar.okumaSuresiSn > 0) secenekler << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(ayar.okumaSuresiSn);
    if (ayar.yazmaSuresiSn > 0) secenekler << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(ayar.yazmaSuresiSn);
    sonuc.db.setConnectOptions(secenekler.join(u';'));
    if (!sonuc.db.open()) {
        sonuc.hata = baglantiHatasiTuru(sonuc.db.lastError());
        if (sonuc.hata == BaglantiHatasi::Yok) sonuc.hata = BaglantiHatasi::Diger;
        sonuc.mesaj = sonuc.db.lastError().text();
        return sonuc;
    }
    // The session speaks utf8mb4 whatever the server's default is (MariaDB's own
    // is latin1). The engine's prepared statements share this session's handle.
    QSqlQuery q(sonuc.db);
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_turkish_ci"))) {
        sonuc.hata = BaglantiHatasi::Diger;
        sonuc.mesaj = QStringLiteral("bağlantı utf8mb4 yapılamadı: ") + q.lastError().text();
        q = QSqlQuery();
        baglantiyiKapat(sonuc.db);
        return sonuc;
    }
    return sonuc;
}

void baglantiyiKapat(QSqlDatabase &db) {
    const QString ad = db.connectionName();
    db.close();
    db = QSqlDatabase();
    if (!ad.isEmpty()) QSqlDatabase::removeDatabase(ad);
}

VeritabaniHatasi::VeritabaniHatasi(const QString &komut, const QSqlError &hata)
    : std::runtime_error((hata.text() + QStringLiteral(" [") + komut.simplified().left(200) + u']').toStdString()),
      komut_(komut), hata_(hata) {}

QSqlQuery calistir(const QSqlDatabase &db, const QString &komut, const QVariantList &degerler) {
    QSqlQuery q(db);
    if (degerler.isEmpty()) {
        if (!q.exec(komut)) throw VeritabaniHatasi(komut, q.lastError());
        return q;
    }
    if (!q.prepare(komut)) throw VeritabaniHatasi(komut, q.lastError());
    for (const QVariant &d : degerler) q.addBindValue(d);
    if (!q.exec()) throw VeritabaniHatasi(komut, q.lastError());
    return q;
}

void betikCalistir(const QSqlDatabase &db, const QString &betik) {
    for (const QString &komut : betigiBol(betik)) calistir(db, komut);
}

} // namespace velkora
