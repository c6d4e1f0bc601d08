#pragma once
#include <QString>
#include <QStringList>

namespace velkora {

// The schema version this release creates and expects.
struct SemaSurumu {
    int v1 = 3, v2 = 1, v3 = 0, v4 = 5;
};
inline constexpr SemaSurumu kGuncelSurum{};

// The script that creates a complete current database (tables, archive tables,
// built-in rows) on an empty database.
const QString &semaBetigi();
QStringList semaKomutlari();

// The CREATE TABLE statement of a table of the current schema ("" when unknown).
QString tabloTanimi(const QString &tablo);

// The ten deleted-member archive tables, in the order they are created.
const QStringList &arsivTablolari();

// Every table of the current schema in the order the script creates it, with
// the table whose definition it has: itself, or the live table an archive
// copies ("CREATE TABLE silinen_x LIKE x").
struct SemaTablosu {
    QString ad;
    QString tanimKaynagi;
};
const QList<SemaTablosu> &semaTablolari();

} // namespace velkora
