#pragma once
// Compares a database with the schema this release defines (data/schema.sql):
// every table, and every column by name, place, type, nullability, default and
// auto-increment. A skipped upgrade statement shows here by name instead of
// hiding behind a version number. Indexes, storage engine and character set of
// an older database are not compared: they may differ without harm.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace velkora {

struct SemaFarki {
    enum class Tur {
        TabloYok,     // the table is missing
        TabloAdiHarfi, // there, but its name differs in letter case only
        KolonYok,     // a defined column is missing
        FazlaKolon,   // a column the schema does not have (e.g. an obsolete one)
        KolonTanimi,  // type, nullability, default or auto-increment differ
        KolonSirasi,  // same columns in another order (whole-row archive copies need the order)
    };
    Tur tur;
    QString tablo; // as the schema names it
    QString kolon;
    QString beklenen;
    QString bulunan;

    // One line for the operator, in the programs' language.
    QString metin() const;
};

struct SemaDenetimi {
    bool yapildi = false; // false: the comparison itself failed (hata says why)
    QString hata;
    QList<SemaFarki> farklar;
    bool ayni() const { return yapildi && farklar.isEmpty(); }
    // The differences (or the failure), one line each.
    QStringList satirlar() const;
};

// Reads the database of the connection. The expected columns come from the
// server itself: each defined table is created as a temporary table and read
// back, so types and defaults are spelled as this server spells them. Needs the
// CREATE TEMPORARY TABLES right; leaves nothing behind.
SemaDenetimi semaDenetle(const QSqlDatabase &db);

// The real name of a table of the connection's database whose name equals
// `tablo` without regard to letter case ("" when there is none). An exact match
// wins over one that differs in case only.
QString gercekTabloAdi(const QSqlDatabase &db, const QString &tablo);

} // namespace velkora
