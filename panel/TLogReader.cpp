/*
 * Shows one verdict on a terminal: door, sound and text under the lock, then the clock after a
 * pause taken without it.
 */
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
        // The shared counter numbers the showings. If a later one raises it during the pause, this
        // one leaves the newer text alone.
        benim = ++*sayac_;
        if (g_.kapiAc) t.kapiAc(1, g_.kapiSuresi);
        t.sesCal(g_.ses);
        if (g_.erkenTemizle) t.ekraniTemizle();
        if (t.yaziAlmaz(1)) return;
        t.ekraniTemizle();
        for (int satir = 0; satir < 4; ++satir) t.satirYaz(satir, 0, g_.satirlar.value(satir));
    }
    if (g_.saatGecikmesiMs > 0) QThread::msleep(static_cast<unsigned long>(g_.saatGecikmesiMs));
    auto kilit = t.kilitle();
    if (sayac_->load() == benim) t.saatGoster(1);
}

} // namespace velkora::panel
