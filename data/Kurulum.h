#pragma once
// Creating a database with the current schema, and reading its state.

#include "db/Sonuc.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace velkora {

enum class KurulumSonucu { Kuruldu, ZatenDolu };

// On a connection without a selected database: creates the database when it is
// missing (utf8mb4, InnoDB tables) and the current schema in it. A database that
// already holds tables is left untouched (ZatenDolu). All or nothing: on a
// failure the tables it created (and the database, when it made it) are removed
// again and the message says why. `betik` replaces the schema script (a null
// string: the current schema).
Sonuc<KurulumSonucu> veritabaniKur(const QSqlDatabase &sunucu, const QString &veritabani, const QString &betik = QString());

struct SemaSurumBilgisi {
    int v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    QString metin() const { return QStringLiteral("%1.%2.%3.%4").arg(v1).arg(v2).arg(v3).arg(v4); }
};
// The stored schema version (row id 1 of `version`); nullopt when there is none.
std::optional<SemaSurumBilgisi> semaSurumu(const QSqlDatabase &db);

} // namespace velkora
