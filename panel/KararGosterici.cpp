#include "panel/KararGosterici.h"

#include "helpers/Gunluk.h"

#include <QThread>

namespace velkora::panel {

KararGosterici::KararGosterici(std::shared_ptr<zk::Terminal> terminal, std::shared_ptr<GosterimSayaci> sayac,
                               zk::KararGosterimi gosterim)
    : terminal_(std::move(terminal)), sayac_(std::move(sayac)), g_(std::move(gosterim)) {}

void KararGosterici::setSonAn(MonotonSaat::time_point sonAn, zk::KararGosterimi gec) {
    sonAn_ = sonAn;
    gec_ = std::move(gec);
}

void KararGosterici::run() {
    zk::Terminal &t = *terminal_;
    quint64 benim = 0;
    {
        auto kilit = t.kilitle();
        benim = ++*sayac_;
        const bool gec = g_.kapiAc && sonAn_ && MonotonSaat::now() > *sonAn_;
        if (gec) qCWarning(lcPanel).noquote() << "Terminale geç ulaşıldı: kapı açılmadı, ret gösterildi";
        if (!zk::kararYaz(t, gec ? gec_ : g_)) return;
    }
    // The clock pause runs without the lock, so the next verdict on this
    // terminal is not held up; the clock comes back only if no newer verdict
    // took the display meanwhile.
    if (g_.saatGecikmesiMs > 0) QThread::msleep(static_cast<unsigned long>(g_.saatGecikmesiMs));
    auto kilit = t.kilitle();
    if (sayac_->load() == benim) t.saatGoster(1);
}

} // namespace velkora::panel
