/*
 * Feeds one terminal's card reads into the okundu signal, dropping reads whose object name carries
 * no device number.
 */
#include "devices/zk/KartOkumaKoprusu.h"

namespace velkora::zk {

KartOkumaKoprusu::KartOkumaKoprusu(QObject *ebeveyn) : QObject(ebeveyn) {}

void KartOkumaKoprusu::bagla(Terminal &t, const QString &nesneAdi, const QString &onek) {
    auto yay = [this](const std::optional<KartOkumaBilgisi> &b) {
        if (b) emit okundu(b->kartMetni, b->cihazNo, b->gecisTipi);
    };
    // The event not chosen gets an empty handler, so repeated calls cannot leave both attached and
    // emit a read twice.
    if (surumNumarasi(Terminal::surum()) >= kYeniOlaySurumu) {
        t.OnAttTransactionEx([=](const KartOkumaOlayi &o) { yay(kartOkumaBilgisi(nesneAdi, onek, o)); });
        t.OnAttTransaction({});
    } else {
        t.OnAttTransaction([=](long long no, const KartOkumaOlayi &o) { yay(kartOkumaBilgisi(nesneAdi, onek, no, o)); });
        t.OnAttTransactionEx({});
    }
}

} // namespace velkora::zk
