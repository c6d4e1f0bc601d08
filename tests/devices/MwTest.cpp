// MW readers: exact text frames, the answer receiver and the poll loop with its
// two waits, driven by a test clock (no sleeping).
#include "devices/mw/MwYoklayici.h"

#include <gtest/gtest.h>

using namespace velkora::mw;

TEST(MwCerceve, FramesHaveTheirExactText) {
    EXPECT_EQ(yoklamaCercevesi(cihazMetni(7)), "%CA007**\r");
    EXPECT_EQ(yoklamaCercevesi(cihazMetni(12)), "%CA012**\r");
    EXPECT_EQ(yoklamaCercevesi(cihazMetni(999)), "%CA999**\r");
    EXPECT_EQ(kararCercevesi("007", "000001f8", true), "%AP007000001f8Y**\r");
    EXPECT_EQ(kararCercevesi("007", "000001f8", false), "%AP007000001f8N**\r");
    EXPECT_EQ(cevapCercevesi("007", 'Y', "000001f8"), "$CA007Y000001f8**");
    // The text is at least three digits and at most five characters: 1234 stays whole, 1234567 is
    // cut to "12345". Neither has the three digits that an answer frame carries.
    EXPECT_EQ(cihazMetni(1234), "1234");
    EXPECT_EQ(cihazMetni(1234567), "12345");
}

TEST(MwCerceve, CardDataIsReadAsHexadecimalWithTenDigits) {
    // The text is read as an unsigned 32-bit hexadecimal number and printed in decimal, filled
    // with zeros to ten digits: 0x1f8 is 256 + 240 + 8 = 504, so "0000000504". The last row holds
    // an R, which is no hexadecimal digit. It must neither fail nor end the reading, so the result
    // is 26, as for "0000001a".
    const struct {
        const char *veri, *kart;
    } tablo[] = {{"000001f8", "0000000504"},
                 {"ffffffff", "4294967295"},
                 {"00000000", "0000000000"},
                 {"0000001a", "0000000026"},
                 {"0000R01a", "0000000026"}};
    for (const auto &t : tablo) EXPECT_EQ(kartMetni(t.veri), t.kart) << t.veri;
}

TEST(MwCerceve, NumbersOutsideOneTo999AreNoMwNumbers) {
    for (int n : {1, 7, 999}) EXPECT_TRUE(mwNumarasiGecerli(n));
    for (int n : {0, -1, 1000, 12345}) EXPECT_FALSE(mwNumarasiGecerli(n));
}

TEST(MwAlici, AnswersAreFoundInNoiseAndInPieces) {
    Alici a;
    // The first piece breaks off inside the card data, so nothing comes out yet and the receiver
    // must keep the started answer for the next call.
    EXPECT_TRUE(a.ekle("xx\r$CA007Y0000").empty());
    const auto c = a.ekle("01f8**\r");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].cihazMetni, "007");
    EXPECT_EQ(c[0].durum, 'Y');
    EXPECT_EQ(c[0].kartVerisi, "000001f8");
    // The "\r" after the answer is not kept either, so nothing is left to get in the way of the
    // next one.
    EXPECT_TRUE(a.tampon().empty());
    const auto iki = a.ekle("$CA007N00000000**$CA012Y0000abcd**");
    ASSERT_EQ(iki.size(), 2u);
    EXPECT_FALSE(iki[0].kartVar());
    EXPECT_EQ(iki[1].kartVerisi, "0000abcd");
}

TEST(MwAlici, UpperCaseHexLettersBreakTheAnswerAndItIsDiscarded) {
    Alici a;
    EXPECT_TRUE(a.ekle("$CA007Y000001F8**").empty()); // "F" dropped: 16 characters left
    const auto c = a.ekle("$CA007Y000001f8**");       // the next answer: no "*" at 17, first one discarded
    // The discarded answer must not take the good one with it: the second "$" starts a new answer,
    // which comes out whole in the same call.
    EXPECT_EQ(a.atilan(), 1u);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].kartVerisi, "000001f8");
}

TEST(MwAlici, GarbageCannotGrowTheBuffer) {
    Alici a;
    for (int i = 0; i < 10000; ++i) a.ekle("0123456789acY*");
    EXPECT_LE(a.tampon().size(), Alici::kEnBuyukTampon);
    // Every piece looks like the start of an answer and none is ever finished, so the limit must
    // also hold for text that cannot be dismissed as noise.
    for (int i = 0; i < 1000; ++i) a.ekle("$CA0");
    EXPECT_LE(a.tampon().size(), Alici::kEnBuyukTampon);
}

TEST(MwOkuyucuAlici, ReadsPollsAndVerdictsAsTheReaderSeesThem) {
    OkuyucuAlici a;
    // The poll is split after its first digit, so the reader side has to join pieces across calls
    // just as the station side does.
    EXPECT_TRUE(a.ekle("%CA0").empty());
    auto o = a.ekle("07**\r%AP007000001f8Y**\rjunk%CA012**\r");
    // Three frames come out in the order they were sent, and "junk" between them yields no entry
    // of its own.
    ASSERT_EQ(o.size(), 3u);
    ASSERT_TRUE(o[0].yoklama);
    EXPECT_EQ(o[0].yoklama->cihazMetni, "007");
    ASSERT_TRUE(o[1].karar);
    EXPECT_EQ(o[1].karar->kartVerisi, "000001f8");
    EXPECT_TRUE(o[1].karar->izin);
    EXPECT_EQ(o[2].yoklama->cihazMetni, "012");
}

namespace {
// Stands in for the host: it records what the poller sends and reads, and gives its verdict from
// inside kartOkundu, while the poller is still busy in alindi. The poller must therefore bear
// being called back at that point. Both pointers have to be set before the first card read.
struct Ortam : MwOrtam {
    std::vector<std::string> giden;
    std::vector<std::pair<std::string, int>> okumalar;
    MwYoklayici *y = nullptr;
    std::int64_t *saat = nullptr;
    // Passed on as the verdict: 1 leads to a Y frame, 2 to an N frame.
    int karar = 1;
    bool kararVer = true;
    void gonder(const std::string &c) override { giden.push_back(c); }
    void kartOkundu(const std::string &k, int no) override {
        okumalar.emplace_back(k, no);
        if (kararVer) y->kararGonder(no, karar, *saat);
    }
};

// Holds the poller, its host and a clock that moves only when a test changes simdi, so waits of
// any length take no real time.
struct Dizgi : ::testing::Test {
    Ortam o;
    std::int64_t simdi = 0;
    // Built from o, so o has to be declared before it.
    MwYoklayici y{o, MwBeklemeler{}};
    void SetUp() override {
        o.y = &y;
        o.saat = &simdi;
    }
    // Advances the clock to the next wait's end and lets it expire.
    std::int64_t bekle() {
        const auto z = y.sonrakiZaman();
        EXPECT_TRUE(z);
        const std::int64_t once = simdi;
        simdi = *z;
        y.zamanGecti(simdi);
        // The length of the wait that just ended, which tests compare with 700, 100 or 20.
        return simdi - once;
    }
};
} // namespace

TEST(MwBeklemeler, DefaultsDifferForTheTwoWaitsOfMwbekle2) {
    const auto a = MwBeklemeler::ayarlardan(std::nullopt, std::nullopt);
    EXPECT_EQ(std::tuple(a.cevapMs, a.kisaCevapMs, a.kararSonrasiMs), std::tuple(700, 100, 20));
    const auto b = MwBeklemeler::ayarlardan(std::nullopt, 150);
    // One setting replaces both the short answer wait and the wait after a verdict. Only when it
    // is absent do they differ, at 100 and 20.
    EXPECT_EQ(std::tuple(b.cevapMs, b.kisaCevapMs, b.kararSonrasiMs), std::tuple(700, 150, 150));
    const auto c = MwBeklemeler::ayarlardan(400, std::nullopt);
    EXPECT_EQ(c.cevapMs, 400);
}

TEST_F(Dizgi, PollsGoRoundTheActiveReadersInOrderWithTheAnswerWait) {
    y.listeKur({7, 12, 1000}, simdi); // 1000 can never match an answer
    EXPECT_EQ(y.liste().size(), 2u);
    // Building the list sends the first poll itself; no time has to pass for it.
    EXPECT_EQ(o.giden, std::vector<std::string>{"%CA007**\r"});
    EXPECT_EQ(bekle(), 700);
    EXPECT_EQ(bekle(), 700);
    EXPECT_EQ(o.giden, (std::vector<std::string>{"%CA007**\r", "%CA012**\r", "%CA007**\r"}));
    // One millisecond before the wait of the third poll ends, so nothing may be sent.
    y.zamanGecti(simdi + 699); // not yet
    EXPECT_EQ(o.giden.size(), 3u);
}

TEST_F(Dizgi, ACardAnswerIsEvaluatedAnsweredAndPollingGoesOnAfterTheVerdictWait) {
    y.listeKur({7, 12}, simdi);
    simdi += 30;
    y.alindi("$CA007Y000001f8**", simdi);
    ASSERT_EQ(o.okumalar.size(), 1u);
    EXPECT_EQ(o.okumalar[0], (std::pair<std::string, int>{"0000000504", 7}));
    EXPECT_EQ(o.giden.back(), "%AP007000001f8Y**\r");
    EXPECT_EQ(y.bekleme(), MwYoklayici::Bekleme::Karar);
    // Counted from the verdict, not from the poll: the answer came at 30, the verdict went out at
    // 30, and the next poll follows at 50. What was left of the 700 is dropped.
    EXPECT_EQ(bekle(), 20);
    EXPECT_EQ(o.giden.back(), "%CA012**\r");
}

TEST_F(Dizgi, ARefusedReadGetsN) {
    o.karar = 2;
    y.listeKur({7}, simdi);
    y.alindi("$CA007Y000001f8**", simdi);
    EXPECT_EQ(o.giden.back(), "%AP007000001f8N**\r");
}

TEST_F(Dizgi, AReadThatCannotBeEvaluatedStillGetsNAndPollingGoesOn) {
    o.kararVer = false; // the host failed before a verdict (e.g. a database error)
    y.listeKur({7, 12}, simdi);
    y.alindi("$CA007Y000001f8**", simdi);
    // The host sent nothing here, so this N comes from the poller itself once kartOkundu returns
    // without a verdict.
    EXPECT_EQ(o.giden.back(), "%AP007000001f8N**\r");
    EXPECT_EQ(bekle(), 20);
    EXPECT_EQ(o.giden.back(), "%CA012**\r");
}

TEST_F(Dizgi, AnAnswerWithoutACardMovesOnAtOnce) {
    y.listeKur({7, 12}, simdi);
    simdi += 40;
    y.alindi("$CA007N00000000**", simdi);
    EXPECT_EQ(o.giden.back(), "%CA012**\r");
    EXPECT_TRUE(o.okumalar.empty());
    // The next poll went out inside alindi at 40, so its full answer wait ends at 740 and not at
    // the 700 of the first poll.
    EXPECT_EQ(*y.sonrakiZaman(), simdi + 700);
}

TEST_F(Dizgi, AnswersOfAnotherReaderOrOutOfTurnAreIgnored) {
    y.listeKur({7, 12}, simdi);
    // Reader 7 was polled, so the answer of 12 is neither evaluated nor taken as a reason to poll
    // on.
    y.alindi("$CA012Y000001f8**", simdi);
    EXPECT_TRUE(o.okumalar.empty());
    EXPECT_EQ(o.giden.size(), 1u);
    y.alindi("$CA007Y000001f8**$CA007Y000001f8**", simdi); // the repeat comes during the verdict wait
    EXPECT_EQ(o.okumalar.size(), 1u);
}

TEST_F(Dizgi, ASilentReaderGetsTheShortWaitAfterThreeMissesUntilItAnswers) {
    y.listeKur({7}, simdi);
    std::vector<std::int64_t> beklemeler;
    // Nobody answers, so every wait ends as a miss. The last two of the 46 are long ones again and
    // count as the first two misses of a new round.
    for (int i = 0; i < 46; ++i) beklemeler.push_back(bekle());
    // Three misses with the long wait, then the counter is 50 and falls to 9:
    // 41 short waits, then it counts as normal again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(beklemeler[i], 700) << i;
    for (int i = 3; i < 44; ++i) EXPECT_EQ(beklemeler[i], 100) << i;
    EXPECT_EQ(beklemeler[44], 700);
    // A card answer resets it at once.
    bekle(); // the third miss in a row
    EXPECT_EQ(y.liste()[0].kacirma, 50);
    // The answer arrives during a short wait. The next bekle ends the verdict wait, and the poll
    // after it must have the long wait again.
    y.alindi("$CA007Y000001f8**", simdi);
    EXPECT_EQ(y.liste()[0].kacirma, 0);
    bekle();
    EXPECT_EQ(*y.sonrakiZaman() - simdi, 700);
}

TEST_F(Dizgi, RebuildingTheListStopsBothWaitsFirst) {
    y.listeKur({7, 12}, simdi);
    o.kararVer = false;
    // A verdict wait of 150 would end well before the new poll's 700, so a leftover one would show
    // as an early extra poll.
    y.setBeklemeler(MwBeklemeler::ayarlardan(700, 150));
    y.alindi("$CA007Y000001f8**", simdi);
    EXPECT_EQ(y.bekleme(), MwYoklayici::Bekleme::Karar);
    y.listeKur({3}, simdi + 5);
    EXPECT_EQ(o.giden.back(), "%CA003**\r");
    EXPECT_EQ(*y.sonrakiZaman(), simdi + 5 + 700);
    y.zamanGecti(simdi + 150); // the old verdict wait is gone
    EXPECT_EQ(o.giden.back(), "%CA003**\r");
    // With no reader left there is nothing to poll, and so no time to wait for.
    y.listeKur({}, simdi);
    EXPECT_FALSE(y.sonrakiZaman());
}
