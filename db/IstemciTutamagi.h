#pragma once
// The MariaDB client handle behind a Qt connection, for the few places that
// speak to the client library directly (prepared statements kept on the server,
// bulk inserts): they then share the connection's session and transaction.

class QSqlDatabase;
struct st_mysql;

namespace velkora {

// nullptr when the connection is not open or is not a MariaDB/MySQL one.
st_mysql *istemciTutamagi(const QSqlDatabase &db);

} // namespace velkora
