#pragma once
// The passage tables' `cevrimdisi` column (1: a door decided the read from its
// local snapshot while no database answered). Databases made before it came
// get it at the connection step, every start, like the member indexes.

#include <QSqlDatabase>
#include <QStringList>

namespace velkora {

// The tables that carry the mark (an archive copies its live table's rows whole).
const QStringList &cevrimdisiTablolari();

struct KolonSonucu {
    QStringList eklenenler; // "hareketler.cevrimdisi"
    QStringList hatalar;
};
// Adds the column where it is missing; a table that is not there is skipped.
KolonSonucu cevrimdisiKolonlariniEkle(const QSqlDatabase &db);

// True when every passage table the engine writes has the column.
bool cevrimdisiKolonuVar(const QSqlDatabase &db);

} // namespace velkora
