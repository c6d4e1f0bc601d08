// Verdicts of one terminal reach its display in the order of their reads, even
// when a later verdict's worker gets going first; a ticket whose predecessor
// never finishes is let through after its bound.

#include "panel/KararGosterici.h"

#include <QThread>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace velkora::test {
namespace {

using panel::GosterimSirasi;

TEST(GosterimSirasi, ALaterVerdictWaitsForTheEarlierOne) {
    GosterimSirasi sira;
    const quint64 ilk = sira.bilet();
    const quint64 ikinci = sira.bilet();
    std::mutex m;
    std::vector<quint64> gosterilen;
    auto goster = [&](quint64 bilet) {
        ASSERT_TRUE(sira.sirayiBekle(bilet, 10000));
        {
            std::lock_guard k(m);
            gosterilen.push_back(bilet);
        }
        sira.gosterildi(bilet);
        sira.bitti(bilet);
    };
    std::thread sonraki(goster, ikinci); // the later read's worker starts first
    QThread::msleep(200);                // and would show now if nothing held it
    {
        std::lock_guard k(m);
        EXPECT_TRUE(gosterilen.empty());
    }
    std::thread onceki(goster, ilk);
    onceki.join();
    sonraki.join();
    EXPECT_EQ(gosterilen, (std::vector<quint64>{ilk, ikinci}));
    EXPECT_EQ(sira.sonGosterilen(), ikinci);
}

TEST(GosterimSirasi, AStuckPredecessorHoldsTheNextOnlyUpToItsBound) {
    GosterimSirasi sira;
    sira.bilet(); // taken, never shown
    const quint64 ikinci = sira.bilet();
    EXPECT_FALSE(sira.sirayiBekle(ikinci, 50));
    sira.bitti(ikinci);
    // The next one after a skipped ticket goes at once.
    EXPECT_TRUE(sira.sirayiBekle(sira.bilet(), 0));
}

} // namespace
} // namespace velkora::test
