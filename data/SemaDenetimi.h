#pragma once
// Compares a database with the schema this release defines (data/schema.sql):
// every table, and every column by name, place, type, nullability, default and
// auto-increment. A skipped upgrade statement shows here by name instead of
// hiding behind a version number. Indexes, storage engine and character set of
// an older database are not compared: they may differ without harm.
//
// Each difference is either an obstacle (the programs cannot work with it: a
// missing table or column, a type that cannot hold the values or is narrower,
// a lost auto-increment, a column inserts cannot leave out, columns a
// whole-row archive copy cannot match) or a note (a site database made
// elsewhere that the programs work with as it is: another default, a wider
// type, NOT NULL against nullable, an extra auto-increment, ...).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace velkora {

// A column as the server lists it (SHOW COLUMNS).
struct SemaKolonu {
    QString ad;
    QString tip;
    bool bosOlabilir = true;
    bool varsayilanVar = false; // false: the default is NULL (or none)
    QString varsayilan;
    QString ek; // auto_increment, on update ...

    QString tanim() const;
    bool ayniTanim(const SemaKolonu &o) const;
};

// True when every value a column of type `beklenen` holds fits a column of
// type `bulunan` unchanged (types as the server spells them: "int(11)",
// "varchar(40)", "decimal(15,3)", "text", ...): the same kind, as wide or wider.
bool tipDegerleriSigar(const QString &beklenen, const QString &bulunan);
// True when the programs work with a column found as `bulunan` where the schema
// defines `beklenen`: the values fit, auto-increment is kept where the schema
// has it, and a row can still be inserted without naming the column when the
// schema allows that.
bool kolonKullanilabilir(const SemaKolonu &beklenen, const SemaKolonu &bulunan);

struct SemaFarki {
    enum class Tur {
        TabloYok,      // the table is missing
        TabloAdiHarfi, // there, but its name differs in letter case only
        KolonYok,      // a defined column is missing
        FazlaKolon,    // a column the schema does not have (e.g. an obsolete one)
        KolonTanimi,   // type, nullability, default or auto-increment differ
        KolonSirasi,   // same columns in another order (whole-row archive copies need the order)
    };
    Tur tur;
    QString tablo; // as the schema names it
    QString kolon;
    QString beklenen;
    QString bulunan;
    bool engel = true; // false: a note, the programs work with it

    // One line for the operator, in the programs' language.
    QString metin() const;
};

struct SemaDenetimi {
    bool yapildi = false; // false: the comparison itself failed (hata says why)
    QString hata;
    QList<SemaFarki> farklar;
    bool ayni() const { return yapildi && farklar.isEmpty(); }
    // Compared, and no difference is an obstacle (notes may remain).
    bool kullanilabilir() const;
    // The differences (or the failure), one line each.
    QStringList satirlar() const;
    // Only the obstacles, or only the notes, one line each.
    QStringList engeller() const;
    QStringList notlar() const;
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
