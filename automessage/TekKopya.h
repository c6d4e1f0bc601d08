#pragma once
// One message service per database: a second one would send every message
// twice. The service holds a named server lock (GET_LOCK) on its connection for
// as long as it runs; the server frees it when the connection ends.

#include <QSqlDatabase>
#include <QString>

namespace velkora {

// The lock name for a database: fits the server's 64-character limit.
QString tekKopyaKilidiAdi(const QString &veritabani);

enum class KilitDurumu { Alindi, BaskasiTutuyor, Hata };

// Takes the lock without waiting.
KilitDurumu tekKopyaKilidiAl(const QSqlDatabase &db, const QString &ad, QString *hata = nullptr);

// True while this connection still holds the lock (false also on a lost connection).
bool tekKopyaKilidiBizde(const QSqlDatabase &db, const QString &ad);

} // namespace velkora
