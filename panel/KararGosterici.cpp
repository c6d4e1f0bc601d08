#include "panel/TLogReader.h"

#include <QThread>

namespace velkora::panel {

TLogReader::TLogReader(std::shared_ptr<zk::Terminal> terminal, std::shared_ptr<GosterimSayaci> sayac,
                       zk::KararGosterimi gosterim)
    : terminal_(std::move(terminal)), sayac_(std::move(sayac)), g_(std::move(gosterim)) {}

void TLogReader::run() {
    zk::Terminal &t = *terminal_;
    quint64 benim = 0;
    {
        auto kilit = t.kilitle();
        benim = ++*sayac_;
        if (!zk::kararYaz(t, g_)) return;
    }
    // The clock pause runs without the lock, so the next verdict on this
    // terminal is not held up; the clock comes back only if no newer verdict
    // took the display meanwhile.
    if (g_.saatGecikmesiMs > 0) QThread::msleep(static_cast<unsigned long>(g_.saatGecikmesiMs));
    auto kilit = t.kilitle();
    if (sayac_->load() == benim) t.saatGoster(1);
}

} // namespace velkora::panel
