#pragma once
// The database nodes a program may use. [login] server holds one host, or the
// nodes of a Galera cluster as a comma-separated list "host[:port],host[:port]"
// in the order they are tried; a node without a port takes [login] port. An
// IPv6 address with a port is written in brackets: "[::1]:3306".

#include "db/Sonuc.h"

#include <QList>
#include <QString>

namespace velkora {

struct BaglantiAyarlari;

struct Dugum {
    QString sunucu;
    int port = 3306;
    // "host:port", as logs and the status bar show it.
    QString ad() const;
    bool operator==(const Dugum &) const = default;
};

// The nodes of a server setting, or what is wrong with it (an empty entry, a
// port that is not a number from 1 to 65535). A setting without a comma is one
// node, as it always was: an empty one keeps the client library's default.
Sonuc<QList<Dugum>> dugumleriAyir(const QString &server, int varsayilanPort);

// Every node of the settings, for messages: "host:port" or "host:port, host:port".
QString dugumlerMetni(const BaglantiAyarlari &ayar);

} // namespace velkora
