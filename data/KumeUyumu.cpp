/*
 * Finds the tables that are not transactional or lack a primary key, repairs them, and reads what
 * the server says of its Galera state. The repair takes its list from kumeyeUyumsuzTablolar, asks
 * kumeDurumu whether the server is a node, then alters one table after another and gathers
 * successes and errors side by side. The two reading functions let VeritabaniHatasi through, while
 * the repair and nedenselOkumalariAc turn it into a result.
 */
#include "data/KumeUyumu.h"

#include "data/Sema.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QRegularExpression>

namespace velkora {

// A table with both faults names both after its name, joined by a comma, so the operator sees one
// line for each table.
QString UyumsuzTablo::metin() const {
    QStringList eksik;
    if (!islemli) eksik << QStringLiteral("%1 tablosu (InnoDB değil: kümede çoğaltılmaz)").arg(motor);
    if (!anahtarVar) eksik << QStringLiteral("birincil anahtarı yok");
    return tablo + QStringLiteral(": ") + eksik.join(QStringLiteral(", "));
}

QList<UyumsuzTablo> kumeyeUyumsuzTablolar(const QSqlDatabase &db) {
    // The LEFT JOIN keeps a table whose engine has no row in `engines`; COALESCE then turns the
    // NULL into 0, so it counts as not transactional. Views stay out through the BASE TABLE test.
    QSqlQuery q = calistir(
        db, QStringLiteral("SELECT t.table_name, t.engine, COALESCE(e.transactions = 'YES', 0), "
                           "EXISTS (SELECT 1 FROM information_schema.table_constraints c WHERE "
                           "c.table_schema = t.table_schema AND c.table_name = t.table_name AND "
                           "c.constraint_type = 'PRIMARY KEY') "
                           "FROM information_schema.tables t LEFT JOIN information_schema.engines e ON e.engine = t.engine "
                           "WHERE t.table_schema = DATABASE() AND t.table_type = 'BASE TABLE' ORDER BY t.table_name"));
    QList<UyumsuzTablo> liste;
    while (q.next()) {
        UyumsuzTablo t{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() == 1, q.value(3).toInt() == 1};
        if (!t.islemli || !t.anahtarVar) liste.append(t);
    }
    return liste;
}

namespace {

// The primary key columns the schema defines for a table (empty when none).
QStringList semaAnahtari(const QString &tablo) {
    QString kaynak = tablo;
    // A table in the schema list may take its definition from another name (tanimKaynagi); a name
    // not in the list is looked up as it stands.
    for (const SemaTablosu &t : semaTablolari())
        if (t.ad.compare(tablo, Qt::CaseInsensitive) == 0) kaynak = t.tanimKaynagi;
    static const QRegularExpression anahtar(QStringLiteral(R"(PRIMARY\s+KEY\s*\(([^)]*)\))"),
                                            QRegularExpression::CaseInsensitiveOption);
    // PRIMARY KEY (`a`, `b`) yields a and b: backquotes and blanks go here, and the caller quotes
    // the names again for its ALTER.
    const auto m = anahtar.match(tabloTanimi(kaynak));
    if (!m.hasMatch()) return {};
    QStringList kolonlar;
    for (QString k : m.captured(1).split(u',')) kolonlar << k.remove(u'`').trimmed();
    return kolonlar;
}

} // namespace

AnahtarSonucu kumeAnahtarlariniEkle(const QSqlDatabase &db) {
    AnahtarSonucu sonuc;
    QList<UyumsuzTablo> tablolar;
    bool kume = false;
    try {
        tablolar = kumeyeUyumsuzTablolar(db);
        // The cluster is asked about only when there is something to repair. Both reads share this
        // try, so a failure returns before any table is altered.
        if (!tablolar.isEmpty()) kume = kumeDurumu(db).kume;
    } catch (const VeritabaniHatasi &e) {
        sonuc.hatalar << QStringLiteral("tablo motorları ve anahtarları okunamadı: ") + e.hata().text();
        return sonuc;
    }
    for (const UyumsuzTablo &t : tablolar) {
        const QString ad = tanimlayiciTirnakla(t.tablo);
        // The key first: Galera refuses to replicate some statements on a table without one.
        if (!t.anahtarVar) {
            const QStringList kolonlar = semaAnahtari(t.tablo);
            // A table for which the schema gives no key is passed over without an error line; its
            // engine is still looked at below.
            if (!kolonlar.isEmpty()) {
                QStringList tirnakli;
                for (const QString &k : kolonlar) tirnakli << tanimlayiciTirnakla(k);
                // Each ALTER has its own try, so one table that fails, for example on repeated key
                // values, does not stop the others.
                try {
                    calistir(db, QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)")
                                     .arg(ad, tirnakli.join(QStringLiteral(", "))));
                    sonuc.eklenenler << QStringLiteral("%1(%2)").arg(t.tablo, kolonlar.join(QStringLiteral(", ")));
                } catch (const VeritabaniHatasi &e) {
                    sonuc.hatalar << t.tablo + QStringLiteral(" birincil anahtarı eklenemedi: ") + e.hata().text();
                }
            }
        }
        if (!t.islemli && kume) {
            try {
                calistir(db, QStringLiteral("ALTER TABLE %1 ENGINE = InnoDB").arg(ad));
                sonuc.eklenenler << t.tablo + QStringLiteral(": InnoDB");
            } catch (const VeritabaniHatasi &e) {
                sonuc.hatalar << t.tablo + QStringLiteral(" InnoDB yapılamadı: ") + e.hata().text();
            }
        }
    }
    return sonuc;
}

KumeDurumu kumeDurumu(const QSqlDatabase &db) {
    KumeDurumu d;
    QSqlQuery v = calistir(db, QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'wsrep_on'"));
    // SHOW returns name and value, so the value is column 1. No row at all, as on a server without
    // this variable, also means no cluster.
    d.kume = v.next() && v.value(1).toString().compare(QStringLiteral("ON"), Qt::CaseInsensitive) == 0;
    v.finish();
    // On a single server the other fields keep their defaults, so callers must look at `kume`
    // before they read them.
    if (!d.kume) return d;
    // The C++ literal sends \_ to the server, where it stands for a real underscore; a bare _ in
    // LIKE matches any character.
    QSqlQuery q = calistir(db, QStringLiteral("SHOW GLOBAL STATUS LIKE 'wsrep\\_%'"));
    while (q.next()) {
        const QString ad = q.value(0).toString().toLower();
        const QString deger = q.value(1).toString();
        if (ad == QLatin1String("wsrep_cluster_size")) d.boyut = deger.toInt();
        else if (ad == QLatin1String("wsrep_local_state_comment")) d.dugumDurumu = deger;
        else if (ad == QLatin1String("wsrep_cluster_status")) d.birincil = deger == QLatin1String("Primary");
        else if (ad == QLatin1String("wsrep_ready")) d.hazir = deger == QLatin1String("ON");
        else if (ad == QLatin1String("wsrep_incoming_addresses")) d.adres = deger;
    }
    q.finish();
    // The node name is a server variable, not a status value, so the loop above cannot deliver it.
    QSqlQuery n = calistir(db, QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'wsrep_node_name'"));
    if (n.next()) d.dugumAdi = n.value(1).toString();
    return d;
}

Sonuc<bool> nedenselOkumalariAc(const QSqlDatabase &db) {
    try {
        QSqlQuery v = calistir(db, QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'wsrep_on'"));
        const bool kume = v.next() && v.value(1).toString().compare(QStringLiteral("ON"), Qt::CaseInsensitive) == 0;
        v.finish();
        // The setting belongs to this session: a new connection starts without it and needs this
        // call again.
        if (kume) calistir(db, QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
        return kume;
    } catch (const VeritabaniHatasi &e) {
        return Sonuc<bool>::basarisiz(e.hata().text());
    }
}

} // namespace velkora
