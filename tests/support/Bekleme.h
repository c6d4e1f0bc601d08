#pragma once
// Waiting in a test with the event loop turning (timers, signals, futures),
// and a loopback port nothing listens on (a dead server).

#include "tests/support/Bekle.h"

#include <QTcpServer>
#include <functional>

namespace velkora::test {

// Runs the event loop until `kosul` holds or `ms` pass; true when it held.
inline bool dongudeBekle(const std::function<bool()> &kosul, int ms) { return olaylarlaBekle(kosul, ms); }

inline int kapaliPort() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost)) return 1;
    const int port = s.serverPort();
    s.close();
    return port;
}

} // namespace velkora::test
