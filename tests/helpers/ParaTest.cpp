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
        {"0", true, 0},
        {"1250", true, 1250000},
        {"1.250,50", true, 1250500},
        {"1250,5", true, 1250500},
        {"1250.5", true, 1250500},
        {"1.500", true, 1500000},
        {"12.5", true, 12500},
        {"1.234.567,891", true, 1234567891},
        {"0,001", true, 1},
        {"-3", true, -3000},
        {" 42 ", true, 42000},
        {",5", true, 500},
        {"1,2345", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"1.2.3", false, 0},
        {"12,34,5", false, 0},
        {"9999999999999", false, 0},
        {"999999999999,999", true, 999999999999999},
        // The forms a Turkish desk sees: a comma always marks the decimals; without
        // one a dot followed by exactly three digits groups thousands.
        {"1.234,5", true, 1234500},
        {"1234.5", true, 1234500},
        {"1.234.567", true, 1234567000},
        {"12.50", true, 12500},
        {"1.25", true, 1250},
        {"1,250.50", false, 0},
        {"12..5", false, 0},
        {"1.23,4", false, 0},
        {"1 234,5", true, 1234500},
        {"12,5 TL", false, 0},
        {"--5", false, 0},
    };
    for (const Durum &d : tablo) {
        const auto p = Para::coz(QString::fromLatin1(d.metin));
        ASSERT_EQ(p.has_value(), d.gecerli) << d.metin;
        if (p) {
            EXPECT_EQ(p->binde(), d.binde) << d.metin;
        }
    }
}

// What a desk user types, read and shown again: each row is the typed text,
// the amount it means (nullopt: refused), the rounded display and the exact one.
TEST(Para, TurkceBicimlerOkunurVeGosterilir) {
    struct Durum {
        const char *metin;
        std::optional<qint64> binde;
        const char *gosterim;
        const char *tam;
    };
    const Durum tablo[] = {
        {"1.234,5", 1234500, "1.234,50", "1.234,50"},
        {"1234.5", 1234500, "1.234,50", "1.234,50"},
        {"1234,5", 1234500, "1.234,50", "1.234,50"},
        {"-0,001", -1, "0,00", "-0,001"},
        {"-1.234,567", -1234567, "-1.234,57", "-1.234,567"},
        {"0,005", 5, "0,01", "0,005"},
        {"+7", 7000, "7,00", "7,00"},
        {"1.500", 1500000, "1.500,00", "1.500,00"},
        {"\u00a01.250,50\u00a0", 1250500, "1.250,50", "1.250,50"},
        {"999.999.999.999,999", 999999999999999, "1.000.000.000.000,00", "999.999.999.999,999"},
        {"-999999999999,999", -999999999999999, "-1.000.000.000.000,00", "-999.999.999.999,999"},
        // too many decimals, in either form
        {"1,2345", std::nullopt, "", ""},
        {"12.3456", std::nullopt, "", ""},
        {"0,0001", std::nullopt, "", ""},
        // letters, signs and separators alone, exponents
        {"12a", std::nullopt, "", ""},
        {"on lira", std::nullopt, "", ""},
        {"1e3", std::nullopt, "", ""},
        {"-", std::nullopt, "", ""},
        {",", std::nullopt, "", ""},
        {".", std::nullopt, "", ""},
        {"", std::nullopt, "", ""},
        {"   ", std::nullopt, "", ""},
        {"1,5-", std::nullopt, "", ""},
        // more than a money column holds, and more than a 64-bit number
        {"1.000.000.000.000", std::nullopt, "", ""},
        {"1000000000000,5", std::nullopt, "", ""},
        {"9223372036854775807", std::nullopt, "", ""},
        {"99999999999999999999999", std::nullopt, "", ""},
    };
    for (const Durum &d : tablo) {
        const QString metin = QString::fromUtf8(d.metin);
        const auto p = Para::coz(metin);
        ASSERT_EQ(p.has_value(), d.binde.has_value()) << d.metin;
        if (!p) continue;
        EXPECT_EQ(p->binde(), *d.binde) << d.metin;
        EXPECT_EQ(p->metin(), QString::fromUtf8(d.gosterim)) << d.metin;
        EXPECT_EQ(p->tamMetin(), QString::fromUtf8(d.tam)) << d.metin;
        EXPECT_EQ(Para::coz(p->tamMetin()), p) << d.metin; // what is shown reads back unchanged
    }
}

// Text a program wrote (a settings file, the server's decimals): the dot is
// always the decimal point, so "1.500" is one and a half, not fifteen hundred.
TEST(Para, NoktaliMetinVeSadeYazim) {
    const std::pair<const char *, std::optional<qint64>> okunan[] = {
        {"1.500", 1500},
        {"2.5", 2500},
        {"-0.001", -1},
        {"1250.75", 1250750},
        {"12", 12000},
        {" 3 ", 3000},
        {".5", 500},
        {"2.5555", 2556},
        {"-2.5555", -2556},
        {"0.0004", 0},
        {"1.234,5", std::nullopt},
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1e3", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1000000000000", std::nullopt},
    };
    for (const auto &[metin, beklenen] : okunan) {
        const auto p = Para::noktalidan(QString::fromUtf8(metin));
        ASSERT_EQ(p.has_value(), beklenen.has_value()) << metin;
        if (p) {
            EXPECT_EQ(p->binde(), *beklenen) << metin;
        }
    }
    EXPECT_EQ(Para::sqlden(QVariant(QStringLiteral("1.500"))).binde(), 1500);
    EXPECT_EQ(Para::sqlden(QVariant(QByteArray("20.000"))).binde(), 20000);

    const std::pair<qint64, const char *> yazilan[] = {
        {2500, "2.5"}, {1000, "1"}, {1250750, "1250.75"}, {2555, "2.555"}, {-1, "-0.001"}, {0, "0"}, {-5000, "-5"},
    };
    for (const auto &[binde, metin] : yazilan) {
        EXPECT_EQ(Para::binde(binde).sadeMetin(), QString::fromUtf8(metin)) << binde;
        EXPECT_EQ(Para::noktalidan(Para::binde(binde).sadeMetin()), Para::binde(binde)) << binde;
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
        {1234567891, "1.234.567,891"},
        {1234567890, "1.234.567,89"},
        {31666666, "31.666,666"},
        {1, "0,001"},
        {-1, "-0,001"},
        {-5000, "-5,00"},
        {0, "0,00"},
        {999999999999999, "999.999.999.999,999"},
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
