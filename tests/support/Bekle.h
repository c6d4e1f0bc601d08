#pragma once
// Waiting for a condition: on another process (a station, a simulator), or
// on an object of this thread whose events must run meanwhile.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace velkora::test {

// Checks `kosul` every 50 ms for up to `ms`; true as soon as it holds.
template <class F> bool bekle(F kosul, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (kosul()) return true;
        QThread::msleep(50);
    }
    return kosul();
}

// As bekle, running this thread's events meanwhile (for an object living here).
template <class F> bool olaylarlaBekle(F kosul, int ms) {
    QElapsedTimer t;
    t.start();
    while (!kosul()) {
        if (t.elapsed() >= ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

} // namespace velkora::test
