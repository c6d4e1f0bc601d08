#pragma once
// Waiting in a test with the event loop turning (timers, signals, futures),
// and a loopback port nothing listens on (a dead server).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <functional>

namespace velkora::test {

// Runs the event loop until `kosul` holds or `ms` pass; true when it held.
inline bool dongudeBekle(const std::function<bool()> &kosul, int ms) {
    QElapsedTimer t;
    t.start();
    while (!kosul()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline int kapaliPort() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost)) return 1;
    const int port = s.serverPort();
    s.close();
    return port;
}

} // namespace velkora::test
