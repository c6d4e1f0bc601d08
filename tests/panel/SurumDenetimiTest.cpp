/*
 * Pins down how a dotted version string becomes two different numbers and a yes or no verdict, and
 * how the panel's window title is put together. Each table row goes through three conversions of
 * the same text, so a change in parsing shows up in all of them at once.
 */
#include "devices/zk/KartOkuma.h"
#include "panel/SurumDenetimi.h"

#include <gtest/gtest.h>
#include <string>

namespace velkora::panel {
namespace {

struct SurumDurumu {
    const char *metin;
    std::int64_t karsilastirilabilir;
    qint64 paketli; // the number that picks the card-read event
    bool yeterli;
};

class SurumTablosu : public ::testing::TestWithParam<SurumDurumu> {};

TEST_P(SurumTablosu, KarsilastirilabilirVePaketliSayi) {
    const SurumDurumu &d = GetParam();
    EXPECT_EQ(karsilastirilabilirSurum(QString::fromLatin1(d.metin)), d.karsilastirilabilir) << d.metin;
    EXPECT_EQ(zk::surumNumarasi(QString::fromLatin1(d.metin)), d.paketli) << d.metin;
    EXPECT_EQ(surumYeterli(QString::fromLatin1(d.metin)), d.yeterli) << d.metin;
}

INSTANTIATE_TEST_SUITE_P(Surumler, SurumTablosu,
                         ::testing::Values(SurumDurumu{"6.0.3.2", 6000003002LL, 0x06000302, false},
                                           SurumDurumu{"6.0.3.3", 6000003003LL, 0x06000303, true},
                                           SurumDurumu{"6.0.4.0", 6000004000LL, 0x06000400, true},
                                           SurumDurumu{"6.1", 6001000000LL, 0x06010000, true},
                                           // a fifth field weighs nothing
                                           SurumDurumu{"6.0.3.3.9", 6000003003LL, 0x06000303, true},
                                           SurumDurumu{"5.9.9.9", 5009009009LL, 0x05090909, false},
                                           // non-numeric fields count 0
                                           SurumDurumu{"6.x.3.3", 6000003003LL, 0x06000303, true},
                                           SurumDurumu{"abc", 0, 0, false}, SurumDurumu{"", 0, 0, false},
                                           SurumDurumu{"10.0.0.0", 10000000000LL, 0x0A000000, true}),
                         [](const ::testing::TestParamInfo<SurumDurumu> &i) { return "s" + std::to_string(i.index); });

// An empty argument must not leave a double space before the version.
TEST(Baslik, ArgumanliVeArgumansiz) {
    EXPECT_EQ(pencereBasligi(QString(), QStringLiteral("3.1.0.5")), QStringLiteral("Velkora Panel 3.1.0.5"));
    EXPECT_EQ(pencereBasligi(QStringLiteral("Şube 2"), QStringLiteral("3.1.0.5")),
              QStringLiteral("Velkora Panel Şube 2 3.1.0.5"));
}

} // namespace
} // namespace velkora::panel
