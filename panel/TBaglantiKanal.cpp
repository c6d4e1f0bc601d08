/*
 * Keeps one terminal linked from a thread of its own. Each pass over an active row probes a live
 * link, reconnects a lost one and reports a change, then sleeps in slices. An inactive row is not
 * connected and reports itself as unlinked.
 */
#include "panel/TBaglantiKanal.h"

#include "devices/zk/KartOkuma.h"

namespace velkora::panel {

TBaglantiKanal::TBaglantiKanal(std::shared_ptr<zk::Terminal> terminal, int cihazNo, int konum, int ipport,
                               const QString &ipadres, bool aktif, qint64 sdkSurumu, QObject *ebeveyn)
    : QThread(ebeveyn), terminal_(std::move(terminal)), cihazNo_(cihazNo), konum_(konum), adres_(ipadres.left(20)),
      port_(ipport), makineNo_(0), baglantiTuru_(0), aktif_(aktif), sdkSurumu_(sdkSurumu) {}

TBaglantiKanal::TBaglantiKanal(std::shared_ptr<zk::Terminal> terminal, int cihazNo, int konum, int baudrateKodu, int portno,
                               int makineno, bool aktif, qint64 sdkSurumu, QObject *ebeveyn)
    : QThread(ebeveyn), terminal_(std::move(terminal)), cihazNo_(cihazNo), konum_(konum),
      seriPort_(static_cast<std::uint8_t>(portno)), baud_(baudHizi(baudrateKodu)), makineNo_(makineno), baglantiTuru_(1),
      aktif_(aktif), sdkSurumu_(sdkSurumu) {}

TBaglantiKanal::~TBaglantiKanal() {
    // The thread uses this object's members, so it must have ended before they are destroyed.
    durdur();
    requestInterruption();
    wait();
}

bool TBaglantiKanal::baglan() {
    const bool tamam = baglantiTuru_ == 0 ? terminal_->agBaglan(adres_, port_)
                                          : terminal_->seriBaglan(seriPort_, makineNo_, baud_);
    if (tamam && sdkSurumu_ >= zk::kYeniOlaySurumu) terminal_->olaylariKaydet(makineNo_, 32767);
    return tamam;
}

void TBaglantiKanal::run() {
    bool bildirildi = false;
    bool sonBildirim = false;
    while (!durdur_.load()) {
        // An interruption without the stop flag ends the thread here with neither the closing
        // request nor bitti.
        if (isInterruptionRequested()) return;
        if (aktif_) {
            if (bagli_ && !durdur_.load()) {
                int deger = 0;
                const int oge = baglantiTuru_ == 0 ? 13 : 14;
                // A failed query or a value of 0 counts as a lost link. The reconnection follows
                // in the same pass, so a quick recovery is not reported.
                if (!terminal_->durumSorgula(1, oge, deger) || deger == 0) bagli_ = false;
            }
            if (!bagli_ && !durdur_.load()) bagli_ = baglan();
        } else {
            if (bagli_) terminal_->baglantiyiKes();
            bagli_ = false;
        }
        if ((!bildirildi || bagli_ != sonBildirim) && !durdur_.load()) {
            emit durumBildir(cihazNo_, bagli_);
            bildirildi = true;
            sonBildirim = bagli_;
        }
        // Factor 10 gives 19 slices of 500 ms, a pause of 9.5 s that still notices a stop between
        // slices.
        for (int i = 0; i < 2 * aralikCarpani_ - 1 && !durdur_.load(); ++i) {
            if (isInterruptionRequested()) return;
            msleep(kDilimMs);
        }
    }
    if (bagli_) terminal_->kapanisBildir(1);
    emit bitti(konum_);
}

} // namespace velkora::panel
