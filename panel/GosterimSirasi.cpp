/*
 * Makes a ticket wait, at most for a given time, until the one before it is done, and wakes the
 * waiters.
 */
#include "panel/GosterimSirasi.h"

#include <chrono>

namespace velkora::panel {

bool GosterimSirasi::sirayiBekle(quint64 bilet, int azamiMs) {
    std::unique_lock k(m_);
    return cv_.wait_for(k, std::chrono::milliseconds(azamiMs), [&] { return siradaki_ >= bilet; });
}

void GosterimSirasi::bitti(quint64 bilet) {
    {
        std::lock_guard k(m_);
        if (bilet >= siradaki_) siradaki_ = bilet + 1;
    }
    cv_.notify_all();
}

} // namespace velkora::panel
