/*
 * Pins the exact text that small formatting, splitting and encoding helpers return for fixed
 * inputs. Helpers with many cases use a table: a row struct, a PrintTo that describes the row in
 * the test output, an empty parameterised fixture and one TEST_P body that runs once per row. A
 * new case there is just another row. The tests share no state, so their order does not matter.
 */
#include "helpers/Yardimcilar.h"

#include <gtest/gtest.h>

using namespace velkora;

TEST(TarihYazi, PadsMonthDayAndYear) {
    EXPECT_EQ(TarihYazi(QDate(2024, 3, 5)), "2024-03-05");
    // A year below 1000 is padded to four digits, which keeps the texts the same length and
    // sortable as dates.
    EXPECT_EQ(TarihYazi(QDate(999, 12, 31)), "0999-12-31");
}

struct SaatDurumu {
    double kesir;
    const char *beklenen;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the row type's own
// namespace; without it a failing row is shown as raw bytes.
inline void PrintTo(const SaatDurumu &d, std::ostream *os) { *os << d.beklenen; }
class SaatYaziTest : public ::testing::TestWithParam<SaatDurumu> {};
TEST_P(SaatYaziTest, TruncatesNeverRounds) { EXPECT_EQ(SaatYazi(GetParam().kesir), GetParam().beklenen); }
// The input is a fraction of a day. 7.9 seconds must give 07, yet whole seconds must not slip to
// the one before: 86399 / 86400 has no exact double and still has to read 23:59:59.
INSTANTIATE_TEST_SUITE_P(Durumlar, SaatYaziTest,
                         ::testing::Values(SaatDurumu{0.0, "00:00:00"},
                                           SaatDurumu{(23 * 3600 + 59 * 60 + 59) / 86400.0, "23:59:59"},
                                           SaatDurumu{(9 * 3600 + 5 * 60 + 7.9) / 86400.0, "09:05:07"},
                                           SaatDurumu{(12 * 3600) / 86400.0, "12:00:00"},
                                           // a whole date-and-time value: only the fraction counts
                                           SaatDurumu{45000.0 + (8 * 3600 + 30 * 60) / 86400.0, "08:30:00"}));

TEST(SaatYazi, FromTimeOfDay) {
    EXPECT_EQ(SaatYazi(QTime(9, 5, 7, 999)), "09:05:07");
    // 10 * 60 + 30 = 630; the 59 seconds do not round the minute up.
    EXPECT_EQ(DakikaSayisi(QTime(10, 30, 59)), 630);
}

TEST(NoktaliSayi, DotSeparatorNoTrailingZeros) {
    EXPECT_EQ(NoktaliSayi(12.5), "12.5");
    EXPECT_EQ(NoktaliSayi(100), "100");
    EXPECT_EQ(NoktaliSayi(-0.25), "-0.25");
    // A large value must neither switch to exponent form nor gain thousands separators.
    EXPECT_EQ(NoktaliSayi(1234567.125), "1234567.125");
}

struct FormatDurumu {
    int w, d, k;
    bool z;
    double x;
    const char *beklenen;
};
inline void PrintTo(const FormatDurumu &d, std::ostream *os) { *os << d.x << "->" << d.beklenen; }
class SayiFormatlaTest : public ::testing::TestWithParam<FormatDurumu> {};
TEST_P(SayiFormatlaTest, PadsAndCuts) {
    const auto &p = GetParam();
    EXPECT_EQ(SayiFormatla(p.w, p.d, p.k, p.z, p.x), p.beklenen);
}
// A number too long for its width loses leading digits, so 1234567 at width 5 gives 34567. With 2
// as the third value the padding goes on the right and is made of spaces even when zeros are asked
// for, since 42 followed by three zeros would read as 42000. With 0 there, nothing is padded or
// cut.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, SayiFormatlaTest,
    ::testing::Values(FormatDurumu{5, 0, 1, true, 504, "00504"}, FormatDurumu{5, 0, 1, true, 1234567, "34567"},
                      FormatDurumu{10, 0, 1, true, 504, "0000000504"}, FormatDurumu{5, 0, 1, true, 0, "00000"},
                      FormatDurumu{5, 0, 1, false, 42, "   42"}, FormatDurumu{5, 0, 2, true, 42, "42   "},
                      FormatDurumu{3, 0, 2, false, 12345, "345"}, FormatDurumu{2, 0, 0, true, 12345, "12345"},
                      FormatDurumu{8, 2, 1, true, 3.14159, "00003.14"}, FormatDurumu{0, 3, 0, false, 2.5, "2.500"}));

struct HexDurumu {
    const char *h, *p;
    int w;
    const char *beklenen;
};
inline void PrintTo(const HexDurumu &d, std::ostream *os) { *os << d.h << "->" << d.beklenen; }
class HexOnlukTest : public ::testing::TestWithParam<HexDurumu> {};
TEST_P(HexOnlukTest, Converts) {
    const auto &p = GetParam();
    EXPECT_EQ(HexOnluk(p.h, p.p, p.w), p.beklenen);
}
// In "1Z" the Z counts as zero but keeps its place, so the 1 is worth 16. FFFFFFFFFF is
// 1099511627775, of which width 5 keeps the last five digits, 27775.
INSTANTIATE_TEST_SUITE_P(Durumlar, HexOnlukTest,
                         ::testing::Values(HexDurumu{"1A", "0", 5, "00026"}, HexDurumu{"1a", "0", 5, "00026"},
                                           // only the last ten characters are read
                                           HexDurumu{"12345678901A", "0", 12, "224789041178"},
                                           // a foreign character adds nothing but takes a position
                                           HexDurumu{"1Z", "0", 3, "016"}, HexDurumu{"FFFFFFFFFF", "0", 5, "27775"},
                                           HexDurumu{"FF", " ", 5, "  255"}, HexDurumu{"", "0", 3, "000"}));

TEST(ParcaAl, SplitsOnSeparator) {
    EXPECT_EQ(ParcaAl("a,b,c", ",", 1), "b");
    // Parts count from zero. An index outside the text gives the same empty string as an empty
    // part, so callers can't tell the two apart by the result.
    EXPECT_EQ(ParcaAl("a,b,c", ",", 3), "");
    EXPECT_EQ(ParcaAl("a,b,c", ",", -1), "");
    EXPECT_EQ(ParcaAl("a,,c", ",", 1), "");
    EXPECT_EQ(ParcaAl("a,,c", ",", 2), "c");
    EXPECT_EQ(ParcaAl("1;;2", ";;", 1), "2");
    // One empty part at the very end is not counted, but only one: "a,," still counts "a" and the
    // empty part between the commas.
    EXPECT_EQ(ParcaSayisi("a,b,", ","), 2);
    EXPECT_EQ(ParcaSayisi("", ","), 0);
    EXPECT_EQ(ParcaSayisi("a,,", ","), 2);
}

struct UrlDurumu {
    QString metin;
    const char *beklenen;
};
inline void PrintTo(const UrlDurumu &d, std::ostream *os) { *os << d.beklenen; }
class UrlKodlaTest : public ::testing::TestWithParam<UrlDurumu> {};
TEST_P(UrlKodlaTest, EncodesByteByByte) { EXPECT_EQ(UrlKodla(GetParam().metin), GetParam().beklenen); }
// The bytes are those of the Turkish Windows code page, not UTF-8: ü is the single byte FC, and €
// is 80. Digits are escaped too, so 1 becomes %31, while a space becomes a plus sign.
INSTANTIATE_TEST_SUITE_P(Durumlar, UrlKodlaTest,
                         ::testing::Values(UrlDurumu{"a b-1", "a+b-%31"}, UrlDurumu{QStringLiteral("ü"), "%FC"},
                                           UrlDurumu{QStringLiteral("ğış"), "%F0%FD%FE"}, UrlDurumu{"x@y.z_*", "x@y.z_*"},
                                           UrlDurumu{"a&b=c", "a%26b%3Dc"}, UrlDurumu{QStringLiteral("€"), "%80"}));

TEST(SablonDoldur, ReplacesExactPlaceholders) {
    auto s = SablonDoldur("Ali", "Kaya", "Merhaba [ADI] [SOYADI]!");
    EXPECT_EQ(s.metin, "Merhaba Ali Kaya!");
    EXPECT_TRUE(s.yerTutucuVar);

    // Matching is case-sensitive, and unknown names in brackets stay in the text without setting
    // the flag.
    s = SablonDoldur("Ali", "Kaya", "Merhaba [adi] [GÜN]");
    EXPECT_EQ(s.metin, "Merhaba [adi] [GÜN]");
    EXPECT_FALSE(s.yerTutucuVar);

    // a name that itself holds a placeholder is not filled again
    s = SablonDoldur("[SOYADI]", "Kaya", "[ADI]/[SOYADI][");
    EXPECT_EQ(s.metin, "[SOYADI]/Kaya[");
}

struct TelefonDurumu {
    const char *girdi, *beklenen;
};
inline void PrintTo(const TelefonDurumu &d, std::ostream *os) { *os << d.girdi; }
class TelefonNoTest : public ::testing::TestWithParam<TelefonDurumu> {};
TEST_P(TelefonNoTest, KeepsDigits) { EXPECT_EQ(TelefonNo(GetParam().girdi), GetParam().beklenen); }
// A leading zero is added to the ten-digit number and to the one with country code 90, but not to
// one that already starts with zero, nor to the seven- and eight-digit ones. No digits at all
// gives an empty text, not a lone zero.
INSTANTIATE_TEST_SUITE_P(Durumlar, TelefonNoTest,
                         ::testing::Values(TelefonDurumu{"532 123 45 67", "05321234567"},
                                           TelefonDurumu{"0532-123-4567", "05321234567"},
                                           TelefonDurumu{"+90 532 123 45 67", "0905321234567"},
                                           TelefonDurumu{"1234567", "1234567"}, TelefonDurumu{"12345678", "12345678"},
                                           TelefonDurumu{"(abc)", ""}));
