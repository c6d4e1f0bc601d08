#pragma once
#include <QString>
#include <QStringList>

namespace velkora {

// Splits a script into its statements at ";" outside quotes, backticks and
// comments. Empty statements are left out; comments inside a statement stay.
QStringList betigiBol(const QString &betik);

// Quotes a database or table name for statement text (names cannot be bound).
QString tanimlayiciTirnakla(const QString &ad);

} // namespace velkora
