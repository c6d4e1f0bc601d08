#pragma once
// Waiting on another process (a station, a simulator) without an event loop.

#include <QElapsedTimer>
#include <QThread>

namespace velkora::test {

// Checks `kosul` every 50 ms for up to `ms`; true as soon as it holds.
template <class F>
bool bekle(F kosul, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (kosul()) return true;
        QThread::msleep(50);
    }
    return kosul();
}

} // namespace velkora::test
