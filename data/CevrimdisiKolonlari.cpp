/*
 * Adds the `cevrimdisi` column to the passage tables that lack it and tells whether the live ones
 * have it. Both jobs first resolve the table's real name and then ask information_schema, so a
 * repeated run changes nothing. Adding collects its database errors per table instead of stopping
 * at the first.
 */
#include "data/CevrimdisiKolonlari.h"

#include "data/SemaDenetimi.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QSqlQuery>

namespace velkora {
namespace {

// Lower case is required: `kolonVar` compares it with LOWER(column_name).
const QString kKolon = QStringLiteral("cevrimdisi");

// DATABASE() limits the search to the connection's current schema, so a table of the same name in
// another database does not count.
bool kolonVar(const QSqlDatabase &db, const QString &tablo) {
    QSqlQuery q = calistir(db,
                           QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = DATABASE() "
                                          "AND table_name = ? AND LOWER(column_name) = ?"),
                           {tablo, kKolon});
    return q.next() && q.value(0).toInt() > 0;
}

} // namespace

const QStringList &cevrimdisiTablolari() {
    static const QStringList t = {QStringLiteral("personel_giriscikis"), QStringLiteral("silinen_personel_giriscikis"),
                                  QStringLiteral("ziyaretci_giriscikis"), QStringLiteral("hareketler")};
    return t;
}

KolonSonucu cevrimdisiKolonlariniEkle(const QSqlDatabase &db) {
    KolonSonucu sonuc;
    for (const QString &ad : cevrimdisiTablolari()) {
        const QString tablo = gercekTabloAdi(db, ad);
        if (tablo.isEmpty()) continue;
        // The try is inside the loop so that one table that cannot be altered does not keep the
        // others from getting the column.
        try {
            if (kolonVar(db, tablo)) continue;
            // Last, as the schema has it: an archive and its live table keep one column order.
            calistir(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN cevrimdisi tinyint(1) NOT NULL DEFAULT '0'")
                             .arg(tanimlayiciTirnakla(tablo)));
            sonuc.eklenenler << tablo + QStringLiteral(".cevrimdisi");
        } catch (const VeritabaniHatasi &e) {
            sonuc.hatalar << tablo + QStringLiteral(".cevrimdisi: ") + e.hata().text();
        }
    }
    return sonuc;
}

// The archive table is left out of this check. Unlike in `cevrimdisiKolonlariniEkle`, a missing
// table is not skipped here but makes the answer false.
bool cevrimdisiKolonuVar(const QSqlDatabase &db) {
    for (const QString &ad :
         {QStringLiteral("personel_giriscikis"), QStringLiteral("ziyaretci_giriscikis"), QStringLiteral("hareketler")}) {
        const QString tablo = gercekTabloAdi(db, ad);
        if (tablo.isEmpty() || !kolonVar(db, tablo)) return false;
    }
    return true;
}

} // namespace velkora
