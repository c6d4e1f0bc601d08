// Exact money: parsing what a user types, the display, the SQL text and splits
// that always add up.
#include "helpers/Para.h"

#include <gtest/gtest.h>

using velkora::Para;
using velkora::paraBol;

TEST(Para, CozumTablosu) {
    struct Durum {
        const char *metin;
        bool gecerli;
        qint64 binde;
    };
    const Durum tablo[] = {
        {"0", true, 0},           {"1250", true, 1250000},     {"1.250,50", true, 1250500},
        {"1250,5", true, 1250500}, {"1250.5", true, 1250500},   {"1.500", true, 1500000},
        {"12.5", true, 12500},    {"1.234.567,891", true, 1234567891}, {"0,001", true, 1},
        {"-3", true, -3000},      {" 42 ", true, 42000},       {",5", true, 500},
        {"1,2345", false, 0},     {"abc", false, 0},           {"", false, 0},
        {"1.2.3", false, 0},      {"12,34,5", false, 0},       {"9999999999999", false, 0},
        {"999999999999,999", true, 999999999999999},
        // The forms a Turkish desk sees: a comma always marks the decimals; without
        // one a dot followed by exactly three digits groups thousands.
        {"1.234,5", true, 1234500}, {"1234.5", true, 1234500},     {"1.234.567", true, 1234567000},
        {"12.50", true, 12500},     {"1.25", true, 1250},          {"1,250.50", false, 0},
        {"12..5", false, 0},        {"1.23,4", false, 0},          {"1 234,5", true, 1234500},
        {"12,5 TL", false, 0},      {"--5", false, 0},
    };
    for (const Durum &d : tablo) {
        const auto p = Para::coz(QString::fromLatin1(d.metin));
        ASSERT_EQ(p.has_value(), d.gecerli) << d.metin;
        if (p) {
            EXPECT_EQ(p->binde(), d.binde) << d.metin;
        }
    }
}

TEST(Para, GosterimVeSqlMetni) {
    EXPECT_EQ(Para::binde(1234567890).metin(), "1.234.567,89");
    EXPECT_EQ(Para::binde(33333).metin(), "33,33");
    EXPECT_EQ(Para::binde(33335).metin(), "33,34"); // half away from zero
    EXPECT_EQ(Para::binde(-5000).metin(), "-5,00");
    EXPECT_EQ(Para::binde(-4).metin(), "0,00");
    // As kept: the third decimal when there is one.
    EXPECT_EQ(Para::binde(1234567891).tamMetin(), "1.234.567,891");
    EXPECT_EQ(Para::binde(2556).tamMetin(), "2,556");
    EXPECT_EQ(Para::binde(25500).tamMetin(), "25,50");
    EXPECT_EQ(Para::binde(-4).tamMetin(), "-0,004");
    EXPECT_EQ(Para::binde(-5000).tamMetin(), "-5,00");
    EXPECT_EQ(Para::binde(42000120).sqlMetni(), "42000.120");
    EXPECT_EQ(Para::binde(-1).sqlMetni(), "-0.001");
    EXPECT_EQ(Para::sqlden(QVariant(QStringLiteral("98765432.109"))).binde(), 98765432109);
    EXPECT_EQ(Para::sqlden(QVariant(49.5)).binde(), 49500);
    EXPECT_EQ(Para::sqlden(QVariant()).binde(), 0);
}

// The exact display reads back as the same amount, whatever its last digit.
TEST(Para, KesinMetinAyniTutaraDoner) {
    const std::pair<qint64, const char *> durumlar[] = {
        {1234567891, "1.234.567,891"}, {1234567890, "1.234.567,89"}, {31666666, "31.666,666"},
        {1, "0,001"},                  {-1, "-0,001"},               {-5000, "-5,00"},
        {0, "0,00"},                   {999999999999999, "999.999.999.999,999"},
    };
    for (const auto &[binde, metin] : durumlar) {
        const Para p = Para::binde(binde);
        EXPECT_EQ(p.tamMetin(), QString::fromUtf8(metin)) << binde;
        const auto geri = Para::coz(p.tamMetin());
        ASSERT_TRUE(geri.has_value()) << binde;
        EXPECT_EQ(*geri, p) << binde;
    }
}

TEST(Para, BolmeParcalariTamToplar) {
    struct Durum {
        qint64 toplam;
        int parca;
        std::vector<qint64> beklenen;
    };
    const Durum tablo[] = {
        {100000, 3, {33333, 33333, 33334}},
        {900000, 3, {300000, 300000, 300000}},
        {100000, 7, {14285, 14285, 14285, 14285, 14285, 14285, 14290}},
        {1, 2, {0, 1}},
        {500, 1, {500}},
    };
    for (const Durum &d : tablo) {
        const QList<Para> l = paraBol(Para::binde(d.toplam), d.parca);
        ASSERT_EQ(size_t(l.size()), d.beklenen.size());
        qint64 toplam = 0;
        for (qsizetype i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i].binde(), d.beklenen[size_t(i)]) << d.toplam << "/" << d.parca;
            toplam += l[i].binde();
        }
        EXPECT_EQ(toplam, d.toplam);
    }
    EXPECT_TRUE(paraBol(Para::tam(10), 0).isEmpty());
}
