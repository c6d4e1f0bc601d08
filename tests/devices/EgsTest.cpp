// The EGS bus: exact frame bytes, the resynchronising receiver and the link
// state machine driven tick by tick (no sleeping).
#include "devices/egs/EgsBaglanti.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <numeric>
#include <random>
#include <set>

using namespace velkora::egs;

namespace {
// The text must be a well-formed frame: the optional is dereferenced unchecked, which suits the
// literals of a test table.
Cerceve M(const char *metin) { return *metindenCerceve(metin); }

// Stands in for the database, the port and the user interface. The link state machine calls it
// during a tick or a received frame, and the tests compare what it recorded, so no hardware or
// clock is involved.
struct Ortam : EgsOrtam {
    bool hazir = true;
    bool portAcilir = true;
    int sifirlama = 0, acilamadi = 0, degistirme = 0;
    std::vector<std::string> giden; // frames sent, as text; "RESET" for a port reset
    std::vector<EgsCihaz> satirlar;
    std::vector<std::pair<std::string, int>> okumalar;
    // Stays empty until addressing reports its end, so a test can tell "not finished" from
    // "finished with no readers".
    std::optional<std::vector<EgsCihaz>> bitti;

    bool veritabaniHazir() override { return hazir; }
    bool portuSifirla() override {
        ++sifirlama;
        // A failed reset leaves no entry here, so `giden` holds successful resets only, while
        // `sifirlama` counts the failed ones too.
        if (portAcilir) giden.push_back("RESET");
        return portAcilir;
    }
    void gonder(const Cerceve &c) override { giden.push_back(cerceveMetni(c)); }
    std::vector<EgsCihaz> cihazlar() override { return satirlar; }
    bool cihazlariDegistir(const std::vector<EgsCihaz> &y) override {
        ++degistirme;
        // The new rows are what `cihazlar()` returns from now on, so a bus start sent after
        // addressing carries the new row count.
        satirlar = y;
        return true;
    }
    void kartOkundu(const std::string &k, int no) override { okumalar.emplace_back(k, no); }
    void portAcilamadi() override { ++acilamadi; }
    void adreslemeBitti(const std::vector<EgsCihaz> &b) override { bitti = b; }
};

// Numbers run from 1 to n and the address is the number plus `adresFarki`: `satirlar(3, 10)` gives
// devices 1, 2, 3 at addresses 11, 12, 13. A nonzero difference makes a mix-up of number and
// address visible.
std::vector<EgsCihaz> satirlar(int n, int adresFarki = 0) {
    std::vector<EgsCihaz> s;
    for (int i = 1; i <= n; ++i) s.push_back({i, i + adresFarki, "Cihaz" + std::to_string(i)});
    return s;
}
} // namespace

// Values travel as plain bytes: 12 rows become 0C in the third byte, reader 17 becomes 11 in the
// first, and card 504 is 0x01F8, so its last two card bytes are 01 F8.
TEST(EgsCerceve, FramesToTheBusHaveTheirExactBytes) {
    const struct {
        Cerceve c;
        const char *metin;
    } tablo[] = {
        {adreslemeBaslatCercevesi(), "01 32 AA 01 FF FF FF 09"},
        {kesifIstegiCercevesi(), "01 07 FF 01 FF FF FF 09"},
        {yenidenAdresCercevesi(0x11, 1), "11 19 84 01 19 19 19 09"},
        {yenidenAdresCercevesi(0x2A, 2), "2A 19 84 02 19 19 19 09"},
        {busBaslatCercevesi(12), "01 00 0C 01 01 FF FF 09"},
        {kararCercevesi(3, kIzinVerilmedi), "03 02 02 01 01 FF FF 09"},
        {kararCercevesi(0xFE, kIzinVerildi), "FE 01 02 01 01 FF FF 09"},
        {duyuruCercevesi(17), "11 07 02 01 01 00 AB AB"},
        {kesifSonuCercevesi(), "00 00 00 00 00 00 00 00"},
        {kartCercevesi(3, 504), "03 00 00 00 01 F8 AB AB"},
    };
    // Checked in both directions, because the later tests compare sent frames as text and a slip
    // in the formatter would otherwise look like a slip in a frame.
    for (const auto &t : tablo) {
        EXPECT_EQ(cerceveMetni(t.c), t.metin);
        EXPECT_EQ(metindenCerceve(t.metin), t.c) << t.metin;
    }
}

// Lower-case digits and outer spaces are accepted. Refused are seven groups, nine groups, groups
// without separators, a double space between groups, a letter that is not a hex digit, and the
// empty text.
TEST(EgsCerceve, FrameTextIsEightHexGroupsWithSurroundingSpacesIgnored) {
    EXPECT_EQ(metindenCerceve("  01 32 aa 01 ff FF FF 09 "), adreslemeBaslatCercevesi());
    for (const char *kotu : {"01 32 AA 01 FF FF FF", "01 32 AA 01 FF FF FF 09 00", "0132AA01FFFFFF09",
                             "01  32 AA 01 FF FF FF 09", "01 32 AG 01 FF FF FF 09", ""})
        EXPECT_FALSE(metindenCerceve(kotu)) << kotu;
}

// The third to sixth bytes are read with the highest first: 12 34 56 78 is 0x12345678 = 305419896,
// padded with zeros to ten digits. Values from 80 00 00 00 upwards must stay positive, which a
// signed 32-bit conversion would break.
TEST(EgsCerceve, CardBytesAreAnUnsignedTenDigitNumber) {
    const struct {
        const char *cerceve, *kart;
    } tablo[] = {
        {"03 00 00 00 01 F8 AB AB", "0000000504"}, {"03 00 FF FF FF FF AB AB", "4294967295"}, // never "00000000-1"
        {"03 00 80 00 00 00 AB AB", "2147483648"}, {"03 00 00 00 00 00 AB AB", "0000000000"},
        {"03 00 12 34 56 78 AB AB", "0305419896"},
    };
    for (const auto &t : tablo) EXPECT_EQ(kartMetni(M(t.cerceve)), t.kart) << t.cerceve;
}

TEST(EgsAlici, AFrameSplitFiveAndThreeIsReadWhole) {
    Alici a;
    const Cerceve c = kartCercevesi(3, 504);
    // The time of arrival is passed in as the last argument, so gaps are tested without waiting.
    // The rest follows 15 later, which is still the same frame.
    EXPECT_TRUE(a.ekle(c.data(), 5, 1000).empty());
    EXPECT_EQ(a.bekleyenBayt(), 5u);
    const auto cikan = a.ekle(c.data() + 5, 3, 1015);
    ASSERT_EQ(cikan.size(), 1u);
    EXPECT_EQ(cikan[0], c);
    EXPECT_EQ(a.atilanParca(), 0u);
}

TEST(EgsAlici, AStalePartialFrameIsDroppedAndTheNextFrameReadWhole) {
    Alici a;
    const Cerceve c = kartCercevesi(7, 99);
    a.ekle(c.data(), 5, 1000);
    // A gap of 200 makes the five waiting bytes stale. If they were kept, the first three bytes of
    // the new frame would complete them and both frames would be read wrongly.
    const auto cikan = a.ekle(Baytlar(c.begin(), c.end()), 1200);
    ASSERT_EQ(cikan.size(), 1u);
    EXPECT_EQ(cikan[0], c);
    EXPECT_EQ(a.atilanParca(), 1u);
}

TEST(EgsAlici, ImpossibleBytesAreSkippedUntilFramesLineUpAgain) {
    Alici a;
    // Cutting this stream blindly into eights would join the three noise bytes to the first five
    // bytes of `c1`. The receiver has to move on byte by byte until a possible frame begins.
    Baytlar b = {0x55, 0x19, 0x84}; // noise, e.g. an echo of our own frame
    const Cerceve c1 = kartCercevesi(1, 1), c2 = kesifSonuCercevesi();
    b.insert(b.end(), c1.begin(), c1.end());
    b.insert(b.end(), c2.begin(), c2.end());
    const auto cikan = a.ekle(b, 0);
    ASSERT_EQ(cikan.size(), 2u);
    EXPECT_EQ(cikan[0], c1);
    EXPECT_EQ(cikan[1], c2);
    // The two counters measure different things: three bytes were thrown away, but the run of
    // noise counts as one invalid frame.
    EXPECT_EQ(a.atilanBayt(), 3u);
    EXPECT_EQ(a.gecersizCerceve(), 1u);
}

TEST(EgsAlici, ClearingOnPortOpenForgetsAPartialFrame) {
    Alici a;
    const Cerceve c = kartCercevesi(2, 5);
    a.ekle(c.data(), 6, 0);
    // The new frame comes just 1 later, too soon for the waiting bytes to be stale (a gap of 15 is
    // still accepted), so it is this call that must drop the six old bytes.
    a.temizle();
    EXPECT_EQ(a.bekleyenBayt(), 0u);
    const auto cikan = a.ekle(Baytlar(c.begin(), c.end()), 1);
    ASSERT_EQ(cikan.size(), 1u);
    EXPECT_EQ(cikan[0], c);
}

TEST(EgsBaglanti, StartSequenceResetsThePortThenStartsTheBusWithTheRowCount) {
    Ortam o;
    o.satirlar = satirlar(12);
    EgsBaglanti b(o);
    // A link that has not been started yet counts as busy. It becomes idle once the bus start
    // frame has gone out.
    EXPECT_TRUE(b.mesgul());
    b.baslat();
    // The start takes three ticks: the first does nothing visible, the second resets the port, the
    // third sends the bus start with 12 rows as 0C.
    b.adim();
    EXPECT_TRUE(o.giden.empty());
    b.adim();
    EXPECT_EQ(o.giden, std::vector<std::string>{"RESET"});
    b.adim();
    EXPECT_EQ(o.giden, (std::vector<std::string>{"RESET", "01 00 0C 01 01 FF FF 09"}));
    EXPECT_FALSE(b.calisiyor());
    EXPECT_FALSE(b.mesgul());
    // An idle link sends nothing more on later ticks.
    b.adim();
    EXPECT_EQ(o.giden.size(), 2u);
}

TEST(EgsBaglanti, TicksDoNotCountWhileTheDatabaseIsDown) {
    Ortam o;
    EgsBaglanti b(o);
    b.baslat();
    o.hazir = false;
    for (int i = 0; i < 10; ++i) b.adim();
    // Ten ticks without a database leave the counter at its starting value, so the whole
    // three-tick sequence is still to come when the database returns.
    EXPECT_EQ(b.sayac(), EgsBaglanti::kBaslatmaSayaci);
    o.hazir = true;
    for (int i = 0; i < 3; ++i) b.adim();
    // An empty device table does not stop the bus start; the count byte is simply 00.
    EXPECT_EQ(o.giden.back(), "01 00 00 01 01 FF FF 09");
}

TEST(EgsBaglanti, APortThatCannotBeOpenedIsReportedAndTriedAgain) {
    Ortam o;
    o.satirlar = satirlar(2);
    o.portAcilir = false;
    EgsBaglanti b(o);
    b.baslat();
    // The failure falls on the second tick, where the reset belongs. The third tick must neither
    // report it again nor send the bus start.
    for (int i = 0; i < 3; ++i) b.adim();
    EXPECT_EQ(o.acilamadi, 1);
    EXPECT_TRUE(o.giden.empty()); // no bus start on a port that is not open
    EXPECT_TRUE(b.calisiyor());
    o.portAcilir = true;
    // The number of ticks before the next attempt is left open; the limit of 25 keeps a link that
    // never recovers from hanging the test.
    for (int i = 0; i < 25 && b.calisiyor(); ++i) b.adim();
    EXPECT_EQ(o.giden, (std::vector<std::string>{"RESET", "01 00 02 01 01 FF FF 09"}));
}

TEST(EgsBaglanti, DsrRiseRestartsTheBusOnlyWhenIdle) {
    Ortam o;
    EgsBaglanti b(o);
    b.baslat();
    b.dsrDegisti(true); // busy: ignored
    EXPECT_EQ(b.sayac(), EgsBaglanti::kBaslatmaSayaci);
    // Three ticks finish the start, which makes the link idle and lets the next rise count.
    for (int i = 0; i < 3; ++i) b.adim();
    // A fall of the line does nothing by itself; it is the following rise that starts the sequence
    // again.
    b.dsrDegisti(false);
    EXPECT_FALSE(b.calisiyor());
    b.dsrDegisti(true);
    EXPECT_TRUE(b.calisiyor());
    EXPECT_TRUE(b.mesgul());
    EXPECT_EQ(b.sayac(), EgsBaglanti::kBaslatmaSayaci);
}

TEST(EgsBaglanti, CardReadsAreEvaluatedWithTheDeviceOfTheirAddress) {
    Ortam o;
    // Numbers and addresses differ on purpose: a read from address 3 must be reported as device 2,
    // and one from address 17 (0x11) as device 1.
    o.satirlar = {{1, 17, "Cihaz1"}, {2, 3, "Cihaz2"}};
    EgsBaglanti b(o);
    // Five of the eight bytes: nothing may be reported before the other three arrive.
    b.alindi(Baytlar{0x03, 0x00, 0x00, 0x00, 0x01}, 0);
    EXPECT_TRUE(o.okumalar.empty());
    b.alindi(Baytlar{0xF8, 0xAB, 0xAB}, 10);
    b.alindi(Baytlar{0x11, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xAB, 0xAB}, 20);
    b.alindi(Baytlar{0x09, 0x00, 0x00, 0x00, 0x00, 0x07, 0xAB, 0xAB}, 30); // no row has 9
    using O = std::pair<std::string, int>;
    EXPECT_EQ(o.okumalar, (std::vector<O>{{"0000000504", 2}, {"4294967295", 1}, {"0000000007", 0}}));
}

TEST(EgsBaglanti, VerdictsGoToTheDeviceAddressAndNeverForAnUnknownReader) {
    Ortam o;
    // The last row has number 0, the number that reads from an unknown address are reported with.
    // Even with such a row present, a verdict for 0 must not go out to address 9.
    o.satirlar = {{1, 17, "Cihaz1"}, {2, 3, "Cihaz2"}, {0, 9, "Cihaz0"}};
    EgsBaglanti b(o);
    // Arguments are device number and verdict. Device 2 sits at address 3, so the frame begins 03
    // 02; device 1 sits at 17, so its frame begins 11 01.
    b.kararGonder(2, 2);
    b.kararGonder(1, 1);
    b.kararGonder(0, 1); // an unknown reader: no row's address gets it
    b.kararGonder(5, 1); // no such row
    EXPECT_EQ(o.giden, (std::vector<std::string>{"03 02 02 01 01 FF FF 09", "11 01 02 01 01 FF FF 09"}));
}

namespace {
// Runs addressing: announcements arrive at step 10, the end frame (when wanted) at step 20.
void adreslemeCalistir(EgsBaglanti &b, Ortam &o, const std::vector<int> &adresler, bool sonCercevesi,
                       std::vector<std::pair<int, std::string>> *adimlar = nullptr) {
    b.adresle();
    // The loop ends when the link stops by itself; 3000 ticks is the limit for a run that would
    // not end.
    for (int tik = 1; tik < 3000 && b.calisiyor(); ++tik) {
        const std::size_t once = o.giden.size();
        // Taken before the tick, because `adim()` and received frames can move the counter. It is
        // the step at which the frames of this tick are listed.
        const int n = b.sayac() + 1;
        b.adim();
        if (adimlar)
            for (std::size_t i = once; i < o.giden.size(); ++i) adimlar->emplace_back(n, o.giden[i]);
        if (tik == 10)
            for (int a : adresler) {
                const Cerceve c = duyuruCercevesi(std::uint8_t(a));
                // Time advances by 250 per tick without waiting, and the announcements of one tick
                // share the same time. Their order in `adresler` is the order in which the readers
                // get their numbers.
                b.alindi(c.data(), c.size(), tik * 250);
            }
        if (tik == 20 && sonCercevesi) {
            const Cerceve c = kesifSonuCercevesi();
            b.alindi(c.data(), c.size(), tik * 250);
        }
    }
}
} // namespace

TEST(EgsBaglanti, AddressingNumbersTheReadersInTheOrderTheyAnnounced) {
    Ortam o;
    // Four rows at addresses 101 to 104, but three readers will announce themselves, so the fourth
    // row has to go.
    o.satirlar = satirlar(4, 100);
    EgsBaglanti b(o);
    std::vector<std::pair<int, std::string>> adimlar;
    adreslemeCalistir(b, o, {17, 42, 5}, true, &adimlar);
    // Steps 1 to 4 start addressing and ask for the readers. After the end frame the counter jumps
    // on to 1005, and each reader then takes two steps, a reset and its new address: 17 (0x11)
    // becomes 1, 42 (0x2A) becomes 2, 5 becomes 3. A last reset at 1011 precedes the bus start for
    // three rows at 1013.
    const std::vector<std::pair<int, std::string>> beklenen = {{1, "RESET"},    {2, "01 32 AA 01 FF FF FF 09"},
                                                               {3, "RESET"},    {4, "01 07 FF 01 FF FF FF 09"},
                                                               {1005, "RESET"}, {1006, "11 19 84 01 19 19 19 09"},
                                                               {1007, "RESET"}, {1008, "2A 19 84 02 19 19 19 09"},
                                                               {1009, "RESET"}, {1010, "05 19 84 03 19 19 19 09"},
                                                               {1011, "RESET"}, {1013, "01 00 03 01 01 FF FF 09"}};
    EXPECT_EQ(adimlar, beklenen);
    EXPECT_EQ(o.satirlar, (std::vector<EgsCihaz>{{1, 1, "Cihaz1"}, {2, 2, "Cihaz2"}, {3, 3, "Cihaz3"}}));
    EXPECT_EQ(o.degistirme, 1);
    ASSERT_TRUE(o.bitti);
    EXPECT_EQ(o.bitti->size(), 3u);
    EXPECT_FALSE(b.mesgul());
    // Back in normal mode: an announcement-shaped frame is now a card read.
    o.okumalar.clear();
    b.alindi(Baytlar{0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0xAB, 0xAB}, 1000000);
    ASSERT_EQ(o.okumalar.size(), 1u);
    // Address 2 now belongs to device 2, so the new rows are already in use for card reads.
    EXPECT_EQ(o.okumalar[0].second, 2);
}

TEST(EgsBaglanti, AddressingThatFindsNoReaderLeavesTheRowsAsTheyWere) {
    // Discovery can end without a reader in two ways: the end frame arrives with no announcement
    // before it, or no frame arrives at all and discovery runs out.
    for (bool sonCercevesi : {true, false}) {
        Ortam o;
        o.satirlar = satirlar(3, 10);
        EgsBaglanti b(o);
        adreslemeCalistir(b, o, {}, sonCercevesi);
        // Replacing the rows with the empty result would wipe the device table, so the replacement
        // must not even be tried.
        EXPECT_EQ(o.degistirme, 0);
        EXPECT_EQ(o.satirlar, satirlar(3, 10));
        ASSERT_TRUE(o.bitti);
        EXPECT_TRUE(o.bitti->empty());
        // The bus is started again with the rows it had.
        EXPECT_EQ(o.giden.back(), "01 00 03 01 01 FF FF 09");
    }
}

TEST(EgsBaglanti, APortThatFailsAtTheStartOfAddressingChangesNothing) {
    Ortam o;
    o.satirlar = satirlar(2, 5);
    o.portAcilir = false;
    EgsBaglanti b(o);
    b.adresle();
    // A normal start tries a failed port again; addressing gives up on its first tick, reports the
    // port and ends with an empty result.
    b.adim();
    EXPECT_EQ(o.acilamadi, 1);
    EXPECT_FALSE(b.adreslemede());
    ASSERT_TRUE(o.bitti);
    EXPECT_TRUE(o.bitti->empty());
    EXPECT_EQ(o.satirlar, satirlar(2, 5));
}

TEST(EgsBaglanti, WithoutAnEndFrameDiscoveryGoesOnWithTheReadersAnnounced) {
    Ortam o;
    EgsBaglanti b(o);
    adreslemeCalistir(b, o, {8, 9}, false);
    // The table was empty, so there are no names to keep and the rows get "Cihaz" plus their
    // number. Addresses 8 and 9 become 1 and 2.
    EXPECT_EQ(o.satirlar, (std::vector<EgsCihaz>{{1, 1, "Cihaz1"}, {2, 2, "Cihaz2"}}));
    EXPECT_EQ(o.giden.back(), "01 00 02 01 01 FF FF 09");
}

TEST(EgsBaglanti, AddressingCanBeCutShortBeforeTheRowsChange) {
    Ortam o;
    o.satirlar = satirlar(2, 5);
    EgsBaglanti b(o);
    b.adresle();
    for (int i = 0; i < 10; ++i) b.adim();
    const Cerceve c = duyuruCercevesi(4);
    b.alindi(c.data(), c.size(), 0);
    // One reader has announced itself by now, yet the result is empty: a run that was cut short
    // does not report the readers it heard.
    b.adreslemeyiKes();
    EXPECT_EQ(o.satirlar, satirlar(2, 5));
    ASSERT_TRUE(o.bitti);
    EXPECT_TRUE(o.bitti->empty());
}

TEST(EgsBaglanti, OnceTheRowsAreReplacedRenumberingCannotBeCutShort) {
    Ortam o;
    o.satirlar = satirlar(2, 5);
    EgsBaglanti b(o);
    b.adresle();
    for (int i = 0; i < 10; ++i) b.adim();
    for (int a : {17, 42}) {
        const Cerceve c = duyuruCercevesi(std::uint8_t(a));
        b.alindi(c.data(), c.size(), 0);
    }
    b.alindi(Baytlar(8, 0), 0); // end of discovery
    // The end frame alone changes nothing. The rows are replaced on a later tick, and until then
    // addressing can still be cut short.
    EXPECT_FALSE(b.numaralamada());
    // Stops on the very tick that replaces the rows, so the attempt to cut falls between the new
    // rows and the first new address.
    for (int i = 0; i < 5 && o.degistirme == 0; ++i) b.adim();
    ASSERT_EQ(o.degistirme, 1);
    EXPECT_TRUE(b.numaralamada());
    // Stopping here would leave rows for addresses 1 and 2 with no reader answering there.
    b.adreslemeyiKes(); // ignored: the readers still answer at 17 and 42
    EXPECT_TRUE(b.numaralamada());
    EXPECT_FALSE(o.bitti);
    for (int i = 0; i < 20 && !o.bitti; ++i) b.adim();
    ASSERT_TRUE(o.bitti);
    EXPECT_EQ(o.bitti->size(), 2u);
    EXPECT_FALSE(b.numaralamada());
    EXPECT_EQ(o.giden.back(), "01 00 02 01 01 FF FF 09");
}

TEST(EgsBaglanti, RenumberingNeverMakesTwoReadersShareAnAddress) {
    // Cases chosen by hand: a swap, a ring of three, a ring beside a free reader, readers already
    // in place, readers clear of the targets, and address 0.
    const std::vector<std::vector<int>> tablo = {{2, 1}, {2, 3, 1}, {3, 1, 2, 7}, {1, 2, 3}, {17, 42, 5}, {0, 1}};
    // A fixed seed, so a failing case can be run again.
    std::mt19937 r(42);
    std::vector<std::vector<int>> hepsi = tablo;
    for (int i = 0; i < 300; ++i) {
        const int n = 1 + int(r() % 40);
        std::vector<int> havuz(n + 20);
        // The pool holds n + 20 consecutive addresses starting at 0, 1 or 2, so it overlaps the
        // targets 1 to n. Shuffling and keeping the first n gives distinct addresses with many
        // conflicts.
        std::iota(havuz.begin(), havuz.end(), int(r() % 3));
        std::shuffle(havuz.begin(), havuz.end(), r);
        havuz.resize(n);
        hepsi.push_back(havuz);
    }
    for (const auto &simdiki : hepsi) {
        std::vector<int> adres = simdiki;
        // The plan is played out on a copy of the addresses. Before each move one reader must be
        // at the old address and none at the new one, since two readers sharing an address could
        // no longer be told apart on the bus.
        for (const auto &t : EgsBaglanti::tasimaPlani(simdiki)) {
            const auto it = std::find(adres.begin(), adres.end(), t.eski);
            ASSERT_NE(it, adres.end());
            ASSERT_EQ(std::count(adres.begin(), adres.end(), t.yeni), 0) << "shared address " << int(t.yeni);
            *it = t.yeni;
        }
        // The reader announced in place i must end at i + 1, whatever detour it took.
        for (std::size_t i = 0; i < adres.size(); ++i) EXPECT_EQ(adres[i], int(i) + 1);
    }
    EXPECT_EQ(EgsBaglanti::tasimaPlani({1, 2, 3}).size(), 0u);
    // A swap cannot be done in two moves, because both targets are taken. One reader goes to a
    // spare address first, the other moves over, then the first one takes the address that became
    // free.
    EXPECT_EQ(EgsBaglanti::tasimaPlani({2, 1}).size(), 3u);
}
