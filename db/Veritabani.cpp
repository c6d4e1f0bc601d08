/*
 * Opens named QMYSQL connections to the nodes of a server list and runs statements on them. baglan
 * walks the list and hands each node to dugumeBaglan, which opens the connection, sets its
 * character set and asks dugumHazirDegil whether the node may serve. Connection failures come back
 * inside BaglantiSonucu, while calistir and betikCalistir throw VeritabaniHatasi. baglantiyiKapat
 * ends a connection and frees its registered name.
 */
#include "db/Veritabani.h"

#include "db/SqlBetik.h"

#include <QAtomicInt>

namespace velkora {

namespace {

BaglantiSonucu dugumeBaglan(const BaglantiAyarlari &ayar, const Dugum &dugum, const QString &amac, bool veritabaniSec) {
    static QAtomicInt sayac;
    // The number keeps names apart, since addDatabase with a name already in use replaces the
    // earlier connection. The counter is atomic so that threads opening connections at the same
    // moment still get different numbers.
    const QString ad = QStringLiteral("velkora-%1-%2").arg(amac).arg(sayac.fetchAndAddRelaxed(1));
    BaglantiSonucu sonuc;
    sonuc.dugum = dugum;
    sonuc.db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), ad);
    if (!sonuc.db.isValid()) {
        sonuc.hata = BaglantiHatasi::Diger;
        sonuc.mesaj = QStringLiteral("QMYSQL sürücüsü yüklenemedi (libqt6sql6-mysql kurulu mu?)");
        return sonuc;
    }
    sonuc.db.setHostName(dugum.sunucu);
    sonuc.db.setPort(dugum.port);
    sonuc.db.setUserName(ayar.user);
    sonuc.db.setPassword(ayar.password);
    if (veritabaniSec) sonuc.db.setDatabaseName(ayar.database);
    QStringList secenekler{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5")};
    if (ayar.okumaSuresiSn > 0) secenekler << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(ayar.okumaSuresiSn);
    if (ayar.yazmaSuresiSn > 0) secenekler << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(ayar.yazmaSuresiSn);
    sonuc.db.setConnectOptions(secenekler.join(u';'));
    if (!sonuc.db.open()) {
        sonuc.hata = baglantiHatasiTuru(sonuc.db.lastError());
        // tamam() looks only at hata, so a failed open that baglantiHatasiTuru classes as Yok
        // would otherwise pass for a working connection.
        if (sonuc.hata == BaglantiHatasi::Yok) sonuc.hata = BaglantiHatasi::Diger;
        sonuc.mesaj = sonuc.db.lastError().text();
        return sonuc;
    }
    const auto vazgec = [&](BaglantiHatasi hata, const QString &mesaj) {
        sonuc.hata = hata;
        sonuc.mesaj = mesaj;
        baglantiyiKapat(sonuc.db);
        return sonuc;
    };
    // The session speaks utf8mb4 whatever the server's default is (MariaDB's own
    // is latin1). The engine's prepared statements share this session's handle.
    {
        QSqlQuery q(sonuc.db);
        if (!q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_turkish_ci")))
            return vazgec(BaglantiHatasi::Diger, QStringLiteral("bağlantı utf8mb4 yapılamadı: ") + q.lastError().text());
    }
    try {
        // A node that is not ready, or gives no answer, is reported as SunucuYok, the kind that
        // baglan lets a later node's failure replace.
        if (const std::optional<QString> neden = dugumHazirDegil(sonuc.db)) return vazgec(BaglantiHatasi::SunucuYok, *neden);
    } catch (const VeritabaniHatasi &e) {
        return vazgec(BaglantiHatasi::SunucuYok, e.hata().text());
    }
    return sonuc;
}

} // namespace

BaglantiSonucu baglan(const BaglantiAyarlari &ayar, const QString &amac, bool veritabaniSec, int ilkDugum) {
    const Sonuc<QList<Dugum>> dugumler = dugumleriAyir(ayar.server, ayar.port);
    if (!dugumler) {
        BaglantiSonucu s;
        s.hata = BaglantiHatasi::Diger;
        s.mesaj = dugumler.hata();
        return s;
    }
    const int n = int(dugumler->size());
    if (n == 1) {
        BaglantiSonucu s = dugumeBaglan(ayar, dugumler->first(), amac, veritabaniSec);
        if (s.tamam()) s.dugumSirasi = 0;
        return s;
    }
    // Each node's failure is told; the kind is the first that is more than a
    // node out of reach (a refused login is the same on every node).
    BaglantiSonucu son;
    son.hata = BaglantiHatasi::SunucuYok;
    QStringList nedenler;
    for (int i = 0; i < n; ++i) {
        // The added n keeps the index in range for a negative start too. With n = 3 and ilkDugum =
        // -1 the remainder is -1, so the nodes are tried in the order 2, 0, 1; with ilkDugum = 4
        // the order is 1, 2, 0.
        const int sira = ((ilkDugum % n) + n + i) % n;
        BaglantiSonucu s = dugumeBaglan(ayar, dugumler->at(sira), amac, veritabaniSec);
        if (s.tamam()) {
            s.dugumSirasi = sira;
            return s;
        }
        if (s.db.isValid()) baglantiyiKapat(s.db);
        if (son.hata == BaglantiHatasi::SunucuYok) son.hata = s.hata;
        nedenler << s.dugum.ad() + QStringLiteral(": ") + s.mesaj;
    }
    son.mesaj = QStringLiteral("hiçbir veritabanı düğümüne bağlanılamadı (") + nedenler.join(QStringLiteral("; ")) + u')';
    return son;
}

std::optional<QString> dugumHazirDegil(const QSqlDatabase &db) {
    // Galera says wsrep_ready OFF while the node is outside the primary
    // component (or still joining); the server refuses its clients' work then.
    // A server without a Galera provider loaded (MariaDB builds carry the
    // variables, OFF, even then) or without Galera at all always serves.
    QSqlQuery q = calistir(db, QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ('wsrep_ready', "
                                              "'wsrep_provider_name')"));
    QString hazir, saglayici;
    while (q.next()) {
        if (q.value(0).toString().compare(QStringLiteral("wsrep_ready"), Qt::CaseInsensitive) == 0)
            hazir = q.value(1).toString();
        else saglayici = q.value(1).toString();
    }
    // With no matching rows both strings stay empty and the server may serve. Once a provider name
    // is present, anything but ON, even a missing wsrep_ready, gives a reason.
    if (saglayici.isEmpty() || hazir.compare(QStringLiteral("ON"), Qt::CaseInsensitive) == 0) return std::nullopt;
    return QStringLiteral("düğüm kümenin birincil bileşeninde değil (wsrep_ready %1)").arg(hazir);
}

void baglantiyiKapat(QSqlDatabase &db) {
    const QString ad = db.connectionName();
    db.close();
    // removeDatabase expects no handle to be left on the connection, so this one is emptied first.
    // The name is read before that because an empty handle no longer has it.
    db = QSqlDatabase();
    if (!ad.isEmpty()) QSqlDatabase::removeDatabase(ad);
}

VeritabaniHatasi::VeritabaniHatasi(const QString &komut, const QSqlError &hata)
    : std::runtime_error((hata.text() + QStringLiteral(" [") + komut.simplified().left(200) + u']').toStdString()),
      komut_(komut), hata_(hata) {}

// Without values the text is executed directly and not prepared. With values they bind by
// position, so their order must follow the question marks in the statement.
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
    // Nothing is rolled back here: when a statement throws, those before it have already run and
    // those after it are not started.
    for (const QString &komut : betigiBol(betik)) calistir(db, komut);
}

} // namespace velkora
