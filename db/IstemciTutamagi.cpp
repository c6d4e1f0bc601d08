#include "db/IstemciTutamagi.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace velkora {

st_mysql *istemciTutamagi(const QSqlDatabase &db) {
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    // Qt names the handle's type after the struct behind the MYSQL typedef.
    if (!v.isValid() || (qstrcmp(v.typeName(), "st_mysql*") != 0 && qstrcmp(v.typeName(), "MYSQL*") != 0)) return nullptr;
    return *static_cast<st_mysql *const *>(v.constData());
}

} // namespace velkora
