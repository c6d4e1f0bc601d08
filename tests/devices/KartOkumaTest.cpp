// Card text, device number and verdict display decisions, as tables.
#include "devices/zk/KartOkuma.h"
#include "devices/zk/Terminal.h"

#include <gtest/gtest.h>

using namespace velkora::zk;

struct KartDurumu {
    const char *girdi;
    const char *beklenen;
};
// GoogleTest finds this function through the type's namespace and uses it to describe a parameter.
// The quotes make an empty text or a leading space visible.
void PrintTo(const KartDurumu &d, std::ostream *os) { *os << '"' << d.girdi << '"'; }
class YeniOlayKartMetni : public ::testing::TestWithParam<KartDurumu> {};
// The text is read as a number and its last five digits are kept, padded with zeros: "1234567"
// gives "34567" and "+7" gives "00007". Negative numbers and texts that are not whole numbers give
// five question marks, so the result has five characters in both cases.
TEST_P(YeniOlayKartMetni, FiveCharactersOrQuestionMarks) {
    EXPECT_EQ(kartMetni(QString::fromUtf8(GetParam().girdi)), QString::fromUtf8(GetParam().beklenen));
}
// The limit is the signed 32-bit range: 2147483647 still gives "83647", one more gives question
// marks.
INSTANTIATE_TEST_SUITE_P(Durumlar, YeniOlayKartMetni,
                         ::testing::Values(KartDurumu{"504", "00504"}, KartDurumu{"1234567", "34567"},
                                           KartDurumu{"12345", "12345"}, KartDurumu{"0", "00000"},
                                           KartDurumu{"00042", "00042"}, KartDurumu{"+7", "00007"},
                                           KartDurumu{"12a", "?????"}, KartDurumu{"-1", "?????"}, KartDurumu{"", "?????"},
                                           KartDurumu{"-", "?????"}, KartDurumu{" 12", "?????"}, KartDurumu{"1.5", "?????"},
                                           KartDurumu{"2147483647", "83647"},
                                           // beyond 32 bits is not a number, as a read of a too long text
                                           KartDurumu{"2147483648", "?????"}, KartDurumu{"99999999999999999999", "?????"}));

// The LL suffix selects the integer overload. It follows the same rules as the text form: 1234567
// keeps 34567, and a negative number becomes question marks.
TEST(EskiOlayKartMetni, IntegerEnrolNumber) {
    EXPECT_EQ(kartMetni(504LL), "00504");
    EXPECT_EQ(kartMetni(1234567LL), "34567");
    EXPECT_EQ(kartMetni(-1LL), "?????");
    EXPECT_EQ(kartMetni(65535LL), "65535");
}

struct AdDurumu {
    const char *ad;
    const char *onek;
    // Empty means that the name yields no device number, which is different from the number 0.
    std::optional<int> beklenen;
};
void PrintTo(const AdDurumu &d, std::ostream *os) { *os << d.ad << '/' << d.onek; }
class CihazNoAdindan : public ::testing::TestWithParam<AdDurumu> {};
// The name must begin with the given prefix, and up to four characters after it are read as a
// number. "zkem12345" therefore gives 1234, "Cihaz0042" gives 42, while a bare prefix, another
// prefix or a letter after the prefix gives nothing.
TEST_P(CihazNoAdindan, AtMostFourCharactersAfterThePrefix) {
    EXPECT_EQ(cihazNoAdindan(QString::fromUtf8(GetParam().ad), QString::fromUtf8(GetParam().onek)), GetParam().beklenen);
}
INSTANTIATE_TEST_SUITE_P(Durumlar, CihazNoAdindan,
                         ::testing::Values(AdDurumu{"zkem1", kMasaOneki, 1}, AdDurumu{"zkem1234", kMasaOneki, 1234},
                                           AdDurumu{"zkem12345", kMasaOneki, 1234}, AdDurumu{"Cihaz7", kPanelOneki, 7},
                                           AdDurumu{"Cihaz0042", kPanelOneki, 42},
                                           AdDurumu{"Cihaz", kPanelOneki, std::nullopt},
                                           AdDurumu{"zkem7", kPanelOneki, std::nullopt},
                                           AdDurumu{"Cihazx1", kPanelOneki, std::nullopt}));

TEST(TerminalAdi, PrefixAndDecimalNumber) {
    EXPECT_EQ(terminalAdi(kPanelOneki, 12), "Cihaz12");
    // The way there and back: 9999 is the largest number that survives, since a fifth digit would
    // be cut off when reading.
    EXPECT_EQ(cihazNoAdindan(terminalAdi(kMasaOneki, 9999), kMasaOneki), 9999);
}

// Three expected lines are listed; the fourth is the same for all rows and is checked in the test
// body.
struct SatirDurumu {
    int karar;
    const char *kart;
    const char *ad;
    Mod mod;
    const char *satir1, *satir2, *satir3;
};
void PrintTo(const SatirDurumu &d, std::ostream *os) {
    *os << (d.mod == Mod::Panel ? "panel" : "desk") << " verdict " << d.karar << " name \"" << d.ad << '"';
}
class EkranSatirlari : public ::testing::TestWithParam<SatirDurumu> {};
TEST_P(EkranSatirlari, FourLines) {
    const auto &d = GetParam();
    const QStringList s = ekranSatirlari(d.karar, QString::fromUtf8(d.kart), QString::fromUtf8(d.ad), d.mod);
    // Stops here on a wrong count, because the lines below index the list.
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], QString::fromUtf8(d.satir1));
    EXPECT_EQ(s[1], QString::fromUtf8(d.satir2));
    EXPECT_EQ(s[2], QString::fromUtf8(d.satir3));
    EXPECT_EQ(s[3], QString());
}
// The name is centred on 16 characters: (16 - 4) / 2 = 6 spaces for "Ayşe", 8 for an empty name,
// none from 15 characters on. The card text follows five spaces, and verdict 1 alone reads as
// permitted; 0 and 2 are both refused.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, EkranSatirlari,
    ::testing::Values(
        // a name of 4 characters stands after 6 spaces
        SatirDurumu{1, "00504", "Ayşe", Mod::Masa, "  İzin verildi  ", "     00504", "      Ayşe"},
        SatirDurumu{2, "00504", "Ayşe", Mod::Panel, " İzin verilmedi  ", "     00504", "      Ayşe"},
        SatirDurumu{0, "00504", "Ayşe", Mod::Masa, " İzin verilmedi  ", "     00504", "      Ayşe"},
        // 14 characters: one space; 15 and more: unpadded
        SatirDurumu{1, "1", "Ali Veli Kaya1", Mod::Masa, "  İzin verildi  ", "     1", " Ali Veli Kaya1"},
        SatirDurumu{1, "1", "Ali Veli Kaya12", Mod::Masa, "  İzin verildi  ", "     1", "Ali Veli Kaya12"},
        SatirDurumu{1, "1", "", Mod::Masa, "  İzin verildi  ", "     1", "        "},
        // panel mode cuts the card text to 10 and the name to 20 characters; the desk does not
        SatirDurumu{1, "12345678901234", "Abdurrahman Şerefettin Yılmaz", Mod::Panel, "  İzin verildi  ", "     1234567890",
                    "Abdurrahman Şerefett"},
        SatirDurumu{1, "12345678901234", "Abdurrahman Şerefettin Yılmaz", Mod::Masa, "  İzin verildi  ",
                    "     12345678901234", "Abdurrahman Şerefettin Yılmaz"},
        SatirDurumu{2, "?????", "", Mod::Panel, " İzin verilmedi  ", "     ?????", "        "}));

// The first four fields are the input, the rest is what the terminal is expected to do.
struct KararDurumu {
    Mod mod;
    int karar;
    int izinlisesi, izinsizsesi;
    bool kapiAc;
    int ses;
    bool erkenTemizle;
    int gecikme;
};
void PrintTo(const KararDurumu &d, std::ostream *os) {
    *os << (d.mod == Mod::Panel ? "panel" : "desk") << " verdict " << d.karar << " voices " << d.izinlisesi << '/'
        << d.izinsizsesi;
}
class KararGosterimiTablosu : public ::testing::TestWithParam<KararDurumu> {};
TEST_P(KararGosterimiTablosu, DoorVoiceAndClock) {
    const auto &d = GetParam();
    // The card, the name and the door time of 30 are the same for each row, because the table is
    // about mode, verdict and voices.
    const KararGosterimi g = kararGosterimi(d.mod, d.karar, "00504", "Ali", 30, d.izinlisesi, d.izinsizsesi);
    EXPECT_EQ(g.kapiAc, d.kapiAc);
    // The door time is passed through even when the door stays shut; `kapiAc` decides whether it
    // opens.
    EXPECT_EQ(g.kapiSuresi, 30);
    EXPECT_EQ(g.ses, d.ses);
    EXPECT_EQ(g.erkenTemizle, d.erkenTemizle);
    EXPECT_EQ(g.saatGecikmesiMs, d.gecikme);
}
// Verdict 1 opens the door and takes the first voice; 2, 0 and even -3 keep it shut and take the
// second. Panel mode adds the delay of 1000 and clears early on a refusal, the desk does neither.
// Voice 258 is cut to one byte: 258 - 256 = 2.
INSTANTIATE_TEST_SUITE_P(Durumlar, KararGosterimiTablosu,
                         ::testing::Values(KararDurumu{Mod::Masa, 1, 0, 2, true, 0, false, 0},
                                           KararDurumu{Mod::Panel, 1, 5, 2, true, 5, false, 1000},
                                           KararDurumu{Mod::Masa, 2, 0, 2, false, 2, false, 0},
                                           KararDurumu{Mod::Panel, 2, 0, 7, false, 7, true, 1000},
                                           KararDurumu{Mod::Panel, 0, 0, 2, false, 2, true, 1000},
                                           KararDurumu{Mod::Masa, -3, 0, 2, false, 2, false, 0},
                                           // voice indexes are kept as one byte
                                           KararDurumu{Mod::Masa, 1, 258, 2, true, 2, false, 0},
                                           KararDurumu{Mod::Masa, 2, 0, 255, false, 255, false, 0}));

TEST(SurumNumarasi, PackedFieldsAndTheNewEventThreshold) {
    EXPECT_EQ(surumNumarasi("6.0.3.3"), 0x06000303);
    EXPECT_EQ(surumNumarasi("5.9.255.255"), 0x0509FFFF);
    // Even the highest last fields do not lift a 5.9 version to the threshold, which equals a bare
    // "6".
    EXPECT_LT(surumNumarasi("5.9.255.255"), kYeniOlaySurumu);
    EXPECT_EQ(surumNumarasi("6"), kYeniOlaySurumu);
    EXPECT_EQ(surumNumarasi("6.x.1"), 0x06000100);
    EXPECT_EQ(surumNumarasi("6.0.3.3.9"), 0x06000303);
    EXPECT_EQ(surumNumarasi(""), 0);
    // The terminal's own version has to reach the threshold for the new event.
    EXPECT_GE(surumNumarasi(Terminal::surum()), kYeniOlaySurumu);
}

TEST(KartOkumaBilgisi, NewAndOldEventGiveTheEngineArguments) {
    KartOkumaOlayi o;
    o.EnrollNumber = "12a";
    o.VerifyMethod = 1;
    // The new event carries the card as text in `EnrollNumber`, and "12a" is not a number. Device
    // 3 comes from the object name, the 1 from `VerifyMethod`.
    EXPECT_EQ(kartOkumaBilgisi("zkem3", kMasaOneki, o), (KartOkumaBilgisi{"?????", 3, 1}));
    // The old event passes the card as an integer; the text "12a" still in `o` must not be used,
    // so the result is "34567".
    EXPECT_EQ(kartOkumaBilgisi("zkem3", kMasaOneki, 1234567, o), (KartOkumaBilgisi{"34567", 3, 1}));
    EXPECT_EQ(kartOkumaBilgisi("zkem3", kMasaOneki, -1, o), (KartOkumaBilgisi{"?????", 3, 1}));
    EXPECT_FALSE(kartOkumaBilgisi("Cihaz3", kMasaOneki, o)); // not one of this host's objects
}
