/*
 * Keeps a fixed list of tables with the member column each is read by, and adds an index led by
 * that column wherever the database has none. The list is built once. The adding function walks
 * it, resolves each table's stored name, asks information_schema whether an index already starts
 * with the column, and otherwise sends one ALTER TABLE. Each table is handled on its own, so an
 * error on one is noted and the walk goes on.
 */
#include "data/UyeIndeksleri.h"

#include "data/SemaDenetimi.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QSqlQuery>

namespace velkora {

const QList<UyeIndeksi> &uyeIndeksleri() {
    static const QList<UyeIndeksi> l = [] {
        const QList<UyeIndeksi> canli = {
            {QStringLiteral("odeme_plani"),
             QStringLiteral("Personel_Id"),
             {QStringLiteral("Personel_Id"), QStringLiteral("Tarih")}},
            {QStringLiteral("odemeler"),
             QStringLiteral("Personel_Id"),
             {QStringLiteral("Personel_Id"), QStringLiteral("Tarih")}},
            {QStringLiteral("uyelik_kayitlari"), QStringLiteral("Personel_Id"), {QStringLiteral("Personel_Id")}},
            {QStringLiteral("personel_kontor"),
             QStringLiteral("personel_id"),
             {QStringLiteral("personel_id"), QStringLiteral("tarih")}},
            {QStringLiteral("ozel_izinler"), QStringLiteral("personel_id"), {QStringLiteral("personel_id")}},
            {QStringLiteral("personel_ilgialanlari"), QStringLiteral("Personel_ID"), {QStringLiteral("Personel_ID")}},
            {QStringLiteral("personel_plan"), QStringLiteral("Personel_ID"), {QStringLiteral("Personel_ID")}},
            {QStringLiteral("personel_mesaj"), QStringLiteral("Personel_ID"), {QStringLiteral("Personel_ID")}},
            {QStringLiteral("personel_giriscikis"),
             QStringLiteral("personel_id"),
             {QStringLiteral("personel_id"), QStringLiteral("tarih"), QStringLiteral("saat")}},
        };
        QList<UyeIndeksi> hepsi = canli;
        // The loop variable is a copy, so the prefix does not reach canli: odemeler stays as it is
        // and silinen_odemeler is added with the same columns.
        for (UyeIndeksi i : canli) {
            i.tablo.prepend(QStringLiteral("silinen_"));
            hepsi.append(i);
        }
        return hepsi;
    }();
    return l;
}

IndeksSonucu uyeIndeksleriniEkle(const QSqlDatabase &db) {
    IndeksSonucu sonuc;
    for (const UyeIndeksi &i : uyeIndeksleri()) {
        const QString tablo = gercekTabloAdi(db, i.tablo);
        if (tablo.isEmpty()) continue;
        try {
            // seq_in_index = 1 looks at leading columns only: an index on (tarih, personel_id)
            // does not count, while one of any name that starts with the member column does. This
            // also makes a second run find its own indexes and add nothing.
            QSqlQuery q = calistir(db,
                                   QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE "
                                                  "table_schema = DATABASE() AND table_name = ? AND seq_in_index = 1 "
                                                  "AND LOWER(column_name) = LOWER(?)"),
                                   {tablo, i.kolon});
            if (q.next() && q.value(0).toInt() > 0) continue;
            q.finish();
            // The name may be taken by an index on other columns.
            QSqlQuery ad = calistir(db,
                                    QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE "
                                                   "table_schema = DATABASE() AND table_name = ? AND index_name = "
                                                   "'PerIDIndex'"),
                                    {tablo});
            const bool adVar = ad.next() && ad.value(0).toInt() > 0;
            ad.finish();
            QStringList kolonlar;
            for (const QString &k : i.kolonlar) kolonlar << tanimlayiciTirnakla(k);
            // Identifiers cannot be bound as values, so they are quoted into the text. The arg
            // call with three texts fills the markers in one pass, so a percent sign inside a name
            // is not read as a marker.
            calistir(db,
                     QStringLiteral("ALTER TABLE %1 ADD INDEX %2 (%3)")
                         .arg(tanimlayiciTirnakla(tablo), adVar ? QStringLiteral("UyeIndex") : QStringLiteral("PerIDIndex"),
                              kolonlar.join(QStringLiteral(", "))));
            sonuc.eklenenler << QStringLiteral("%1(%2)").arg(tablo, i.kolon);
        } catch (const VeritabaniHatasi &e) {
            sonuc.hatalar << tablo + QStringLiteral(": ") + e.hata().text();
        }
    }
    return sonuc;
}

} // namespace velkora
