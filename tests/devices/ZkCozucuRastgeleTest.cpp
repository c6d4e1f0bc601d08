// Randomized run of the decoder fuzz body (built with AddressSanitizer, so an
// over-read fails the test). The seed is printed; VELKORA_FUZZ_SEED repeats a run.
#include "devices/zk/Paket.h"

#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <random>

// Defined in the fuzz body's own source, so it is declared here by hand. The signature must stay
// the one libFuzzer expects, since the same function serves both builds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *veri, std::size_t boy);

using namespace velkora::zk;

namespace {
// Text in the variable that is not a number makes strtoull return 0, which is still a fixed,
// repeatable seed. Without the variable the clock's tick count is used, so runs differ.
std::uint64_t tohum() {
    if (const char *s = std::getenv("VELKORA_FUZZ_SEED")) return std::strtoull(s, nullptr, 10);
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Valid frames of every kind the terminal link sees, for mutation.
Baytlar tohumCercevesi(std::mt19937_64 &r) {
    KayitOlayi o;
    o.kayitNo = std::to_string(r() % 65536); // the 10-byte form holds 16 bits
    const Paket ornekler[] = {
        {komut::ACK_OK, 0, 1, 1, {}},
        {komut::REG_EVENT, 0, 1, 0, kayitOlayiYap32(o)},
        {komut::REG_EVENT, 0, 1, 0, *kayitOlayiYap10(o)},
        {komut::WRITE_LCD, 0, 3, 4, lcdSatiriYap(1, 0, "  Ali")},
        {komut::ACK_OK, 0, 5, 6, Baytlar(92, 1)},
    };
    const Paket &p = ornekler[r() % std::size(ornekler)];
    const Baytlar ham = paketYap(p.komut, p.oturum, p.yanitNo, p.veri);
    // Half the frames get the TCP framing and half the serial one with a random machine byte. The
    // fuzz body gives its input to both stream decoders, so each also meets the other's framing.
    return r() % 2 ? tcpCercevesi(ham) : seriCercevesi(ham, std::uint8_t(r()));
}
} // namespace

TEST(ZkCozucuRastgele, ArbitraryAndMutatedBytesNeverCrashOrOverRead) {
    const std::uint64_t s = tohum();
    std::printf("VELKORA_FUZZ_SEED=%llu\n", static_cast<unsigned long long>(s));
    RecordProperty("seed", std::to_string(s));
    std::mt19937_64 r(s);
    for (int tur = 0; tur < 20000; ++tur) {
        Baytlar girdi;
        // Even rounds are pure noise of 0 to 599 bytes, which rarely gets past a frame header. Odd
        // rounds start from valid frames, so damage reaches the code behind the header checks.
        if (tur % 2 == 0) {
            girdi.resize(r() % 600);
            for (auto &b : girdi) b = std::uint8_t(r());
        } else {
            for (int i = 0, n = 1 + int(r() % 5); i < n; ++i) {
                const Baytlar c = tohumCercevesi(r);
                girdi.insert(girdi.end(), c.begin(), c.end());
            }
            // Up to five edits overwrite, delete or insert one byte. Deletions could empty the
            // input, and the emptiness test then stops the loop before the modulo divides by zero.
            for (int i = 0, n = int(r() % 6); i < n && !girdi.empty(); ++i) {
                switch (r() % 3) {
                case 0: girdi[r() % girdi.size()] = std::uint8_t(r()); break;
                case 1: girdi.erase(girdi.begin() + std::ptrdiff_t(r() % girdi.size())); break;
                default: girdi.insert(girdi.begin() + std::ptrdiff_t(r() % girdi.size()), std::uint8_t(r())); break;
                }
            }
        }
        // Exact-size heap copy, so one byte past the end is caught.
        std::unique_ptr<std::uint8_t[]> kopya(new std::uint8_t[girdi.size() + (girdi.empty() ? 1 : 0)]);
        std::copy(girdi.begin(), girdi.end(), kopya.get());
        ASSERT_EQ(LLVMFuzzerTestOneInput(kopya.get(), girdi.size()), 0) << "seed " << s << " round " << tur;
    }
}

TEST(ZkCozucuRastgele, FramesBehindGarbageAreStillFound) {
    const std::uint64_t s = tohum();
    std::printf("VELKORA_FUZZ_SEED=%llu\n", static_cast<unsigned long long>(s));
    std::mt19937_64 r(s);
    for (int tur = 0; tur < 2000; ++tur) {
        Baytlar akis(r() % 200);
        for (auto &b : akis) b = std::uint8_t(r() % 2 ? 0x50 : r()); // many false prefix starts
        // Session 77 together with this round's number identifies the good frame, so a packet
        // decoded by chance from the garbage does not pass for it.
        const std::uint16_t no = std::uint16_t(1 + r() % 60000);
        const Baytlar iyi = tcpCercevesi(paketYap(komut::ACK_OK, 77, no));
        akis.insert(akis.end(), iyi.begin(), iyi.end());
        AkisCozucu c(AkisCozucu::Tur::Tcp, true);
        c.besle(akis.data(), akis.size());
        // The loop drains the decoder fully, because packets found in the garbage may come out
        // before the wanted one.
        bool bulundu = false;
        while (auto p = c.siradaki()) bulundu = bulundu || (p->paket.yanitNo == no && p->paket.oturum == 77);
        ASSERT_TRUE(bulundu) << "seed " << s << " round " << tur;
    }
}
