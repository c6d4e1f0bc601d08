#pragma once
// One message service per database: a second one would send every message
// twice. The service holds a named server lock (GET_LOCK) on its connection for
// as long as it runs; the server frees it when the connection ends.

#include "db/Lehce.h"

#include <QString>

namespace velkora {

// The lock name for a database: fits the server's 64-character limit.
QString tekKopyaKilidiAdi(const QString &veritabani);

// Takes the lock without waiting.
inline Sonuc<KilitDurumu> tekKopyaKilidiAl(const QSqlDatabase &db, const QString &ad) { return adliKilitAl(db, ad, 0); }

// True while this connection still holds the lock (false also on a lost connection).
inline bool tekKopyaKilidiBizde(const QSqlDatabase &db, const QString &ad) { return adliKilitBizde(db, ad); }

} // namespace velkora
