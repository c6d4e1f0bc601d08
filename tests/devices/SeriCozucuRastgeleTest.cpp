// Randomized run of the EGS and MW receivers (built with AddressSanitizer, so an
// over-read fails the test). The seed is printed; VELKORA_FUZZ_SEED repeats a run.
#include "devices/egs/EgsCerceve.h"
#include "devices/mw/MwCerceve.h"

#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

namespace {
std::uint64_t tohum() {
    // A value that is not a number gives seed 0, as strtoull does, and the run can still be
    // repeated.
    if (const char *s = std::getenv("VELKORA_FUZZ_SEED")) return std::strtoull(s, nullptr, 10);
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Hands the input to f in pieces of 1 to 12 bytes, the last one cut to what is left. Frames thus
// break at random places, as they do on a serial line. f gets a pointer that is valid only during
// its call.
template <class F> void parcalaraBol(std::mt19937_64 &r, const std::vector<std::uint8_t> &girdi, F &&f) {
    std::size_t i = 0;
    while (i < girdi.size()) {
        const std::size_t n = std::min<std::size_t>(girdi.size() - i, 1 + r() % 12);
        // Exact-size heap copy, so one byte past the end is caught.
        std::unique_ptr<std::uint8_t[]> parca(new std::uint8_t[n]);
        std::copy(girdi.begin() + std::ptrdiff_t(i), girdi.begin() + std::ptrdiff_t(i + n), parca.get());
        f(parca.get(), n);
        i += n;
    }
}

// Makes zero to five random changes: overwrite, delete or insert a byte. Deleting can empty the
// input, and the check in the loop then ends it before a remainder by size zero. As zero changes
// are possible, callers cannot assume that anything was damaged.
void bozar(std::mt19937_64 &r, std::vector<std::uint8_t> &g) {
    for (int i = 0, n = int(r() % 6); i < n && !g.empty(); ++i) {
        switch (r() % 3) {
        case 0: g[r() % g.size()] = std::uint8_t(r()); break;
        case 1: g.erase(g.begin() + std::ptrdiff_t(r() % g.size())); break;
        default: g.insert(g.begin() + std::ptrdiff_t(r() % g.size()), std::uint8_t(r())); break;
        }
    }
}
} // namespace

TEST(SeriCozucuRastgele, EgsReceiverOnlyEverYieldsPossibleFrames) {
    using namespace velkora::egs;
    const std::uint64_t s = tohum();
    std::printf("VELKORA_FUZZ_SEED=%llu\n", static_cast<unsigned long long>(s));
    RecordProperty("seed", std::to_string(s));
    std::mt19937_64 r(s);
    for (int tur = 0; tur < 5000; ++tur) {
        std::vector<std::uint8_t> g;
        int gecerli = 0;
        // Odd rounds feed pure noise; even rounds feed one to six well-formed frames, with about
        // half of these rounds damaged afterwards.
        if (tur % 2) {
            g.resize(r() % 200);
            for (auto &b : g) b = std::uint8_t(r());
        } else {
            for (int i = 0, n = 1 + int(r() % 6); i < n; ++i) {
                // Each of the three kinds of frame comes up about one time in three.
                const Cerceve c = r() % 3 == 0 ? duyuruCercevesi(std::uint8_t(r()))
                                  : r() % 2    ? kartCercevesi(std::uint8_t(r()), std::uint32_t(r()))
                                               : kesifSonuCercevesi();
                g.insert(g.end(), c.begin(), c.end());
                ++gecerli;
            }
            // The sign carries the case: 4 frames left untouched become -4, and the check after
            // feeding then demands exactly 4. For damaged input the count stays positive and no
            // number is demanded.
            if (r() % 2) bozar(r, g);
            else gecerli = -gecerli; // untouched: every frame must come out
        }
        Alici a;
        std::int64_t saat = 0;
        int cikan = 0;
        parcalaraBol(r, g, [&](const std::uint8_t *p, std::size_t n) {
            for (const Cerceve &c : a.ekle(p, n, saat += 5)) {
                // A failed ASSERT returns from the lambda only, so the remaining pieces are still
                // fed. The lambda must return void for ASSERT to compile.
                ASSERT_TRUE(gecerliGelenCerceve(c));
                ASSERT_EQ(kartMetni(c).size(), 10u);
                ++cikan;
            }
            // After each piece less than one frame may be waiting; a full frame's worth of bytes
            // must have been either given out or dropped.
            ASSERT_LT(a.bekleyenBayt(), kCerceveBoyu);
        });
        if (gecerli < 0) {
            ASSERT_EQ(cikan, -gecerli) << "tur " << tur;
        }
    }
}

TEST(SeriCozucuRastgele, MwReceiversStayBoundedAndYieldWellFormedFrames) {
    using namespace velkora::mw;
    const std::uint64_t s = tohum();
    std::printf("VELKORA_FUZZ_SEED=%llu\n", static_cast<unsigned long long>(s));
    std::mt19937_64 r(s);
    // The characters that frames are made of, plus some capitals, so random text often comes close
    // to a frame.
    const char harfler[] = "$*%0123456789ACNORYabcdefBDEF\r";
    for (int tur = 0; tur < 5000; ++tur) {
        std::vector<std::uint8_t> g;
        if (tur % 3 == 0) {
            g.resize(r() % 300);
            for (auto &b : g) b = std::uint8_t(r());
        } else if (tur % 3 == 1) {
            g.resize(r() % 300);
            // The 1 taken off leaves out the closing NUL of the array.
            for (auto &b : g) b = std::uint8_t(harfler[r() % (sizeof harfler - 1)]);
        } else {
            for (int i = 0, n = 1 + int(r() % 5); i < n; ++i) {
                // Stays within 1 to 999, so the text has exactly three digits and the frames start
                // out valid.
                const std::string m = cihazMetni(1 + int(r() % 999));
                const std::string c = r() % 2 ? cevapCercevesi(m, r() % 2 ? 'Y' : 'N', "0000abcd")
                                              : yoklamaCercevesi(m) + kararCercevesi(m, "000001f8", r() % 2);
                g.insert(g.end(), c.begin(), c.end());
            }
            // Any frame may be hit, so from here on only the form of what comes out is checked,
            // not how many there are.
            bozar(r, g);
        }
        Alici a;
        OkuyucuAlici o;
        // Both receivers get the same bytes. Each must cope with frames meant for the other
        // direction: "$" answers at the reader, "%" polls and verdicts at the station.
        parcalaraBol(r, g, [&](const std::uint8_t *p, std::size_t n) {
            for (const MwCevap &c : a.ekle(reinterpret_cast<const char *>(p), n)) {
                ASSERT_EQ(c.cihazMetni.size(), 3u);
                ASSERT_EQ(c.kartVerisi.size(), 8u);
                // Damage can alter the card characters, but whatever is let through must still
                // give a ten-digit card.
                ASSERT_EQ(kartMetni(c.kartVerisi).size(), 10u);
            }
            ASSERT_LE(a.tampon().size(), Alici::kEnBuyukTampon);
            for (const auto &olay : o.ekle(reinterpret_cast<const char *>(p), n))
                if (olay.karar) {
                    ASSERT_EQ(olay.karar->kartVerisi.size(), 8u);
                }
        });
    }
}
