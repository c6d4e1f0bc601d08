#include "panel/KararGosterici.h"

#include "helpers/Gunluk.h"

#include <QThread>

namespace velkora::panel {

KararGosterici::KararGosterici(std::shared_ptr<zk::Terminal> terminal, std::shared_ptr<GosterimSirasi> sira,
                               zk::KararGosterimi gosterim)
    : terminal_(std::move(terminal)), sira_(std::move(sira)), bilet_(sira_->bilet()), g_(std::move(gosterim)) {}

void KararGosterici::setSonAn(MonotonSaat::time_point sonAn, zk::KararGosterimi gec) {
    sonAn_ = sonAn;
    gec_ = std::move(gec);
}

void KararGosterici::run() {
    zk::Terminal &t = *terminal_;
    // Tickets are started in their order, so an earlier one is already running
    // or done; the bound only keeps a stuck terminal from holding the rest.
    if (!sira_->sirayiBekle(bilet_, 3000))
        qCWarning(lcPanel).noquote() << "Terminalde önceki karar beklenirken süre doldu: sıra atlandı";
    {
        auto kilit = t.kilitle();
        sira_->gosterildi(bilet_);
        const bool gec = g_.kapiAc && sonAn_ && MonotonSaat::now() > *sonAn_;
        if (gec) qCWarning(lcPanel).noquote() << "Terminale geç ulaşıldı: kapı açılmadı, ret gösterildi";
        const bool yazildi = zk::kararYaz(t, gec ? gec_ : g_);
        sira_->bitti(bilet_);
        if (!yazildi) return;
    }
    // The clock pause runs without the lock, so the next verdict on this
    // terminal is not held up; the clock comes back only if no newer verdict
    // took the display meanwhile.
    if (g_.saatGecikmesiMs > 0) QThread::msleep(static_cast<unsigned long>(g_.saatGecikmesiMs));
    auto kilit = t.kilitle();
    if (sira_->sonGosterilen() == bilet_) t.saatGoster(1);
}

} // namespace velkora::panel
