#pragma once

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace velkora::panel {

// The verdicts of one terminal in the order of their reads. Each verdict
// takes a ticket when it is made (on the one thread that makes verdicts) and
// shows in ticket order: two reads in quick succession must not leave the
// first member's text on the display after the second one's.
class GosterimSirasi {
public:
    quint64 bilet() { return ++verilen_; }
    // Waits (at most `azamiMs`) until every earlier ticket has shown.
    bool sirayiBekle(quint64 bilet, int azamiMs);
    // This ticket is done (shown, failed or skipped): the next may show.
    void bitti(quint64 bilet);
    // The last ticket that reached the display.
    quint64 sonGosterilen() const { return gosterilen_.load(); }
    void gosterildi(quint64 bilet) { gosterilen_.store(bilet); }

private:
    std::atomic<quint64> verilen_{0};
    std::atomic<quint64> gosterilen_{0};
    std::mutex m_;
    std::condition_variable cv_;
    quint64 siradaki_ = 1;
};

} // namespace velkora::panel
