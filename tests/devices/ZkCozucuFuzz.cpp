// Fuzz body for the terminal packet decoder: arbitrary bytes as a TCP stream, as
// a serial stream and as a UDP datagram, cut into chunks by the first byte; every
// decoded packet goes through the event and display-line decoders too. Built as
// a libFuzzer target with clang (zk_paket_fuzz) and driven by a randomized test.
#include "devices/zk/Paket.h"

#include <cstdlib>

using namespace velkora::zk;

namespace {
void paketiDene(const Paket &p) {
    (void)p.saglamaDogru();
    (void)kayitOlayiCoz(p.veri);
    (void)lcdSatiriCoz(p.veri);
}

void akisDene(AkisCozucu::Tur tur, const std::uint8_t *veri, std::size_t boy, std::size_t dilim) {
    AkisCozucu c(tur);
    std::size_t verilen = 0;
    while (verilen < boy) {
        const std::size_t n = std::min(dilim, boy - verilen);
        c.besle(veri + verilen, n);
        verilen += n;
        while (auto cikti = c.siradaki()) paketiDene(cikti->paket);
        // Nothing but an unfinished frame is ever held back.
        if (c.bekleyenBayt() > 8 + kEnBuyukPaket) std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *veri, std::size_t boy) {
    const std::size_t dilim = boy > 0 ? std::size_t(veri[0] % 64) + 1 : 1;
    akisDene(AkisCozucu::Tur::Tcp, veri, boy, dilim);
    akisDene(AkisCozucu::Tur::Seri, veri, boy, dilim);
    if (auto p = paketCoz(veri, boy)) paketiDene(*p);
    return 0;
}
