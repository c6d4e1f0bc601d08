// The wire codec against the published vectors, and the stream decoder's
// behaviour on split, glued and damaged input.
#include "devices/zk/Paket.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace velkora::zk;

namespace {
// Turns a text into payload bytes. With nul set, the closing zero becomes part of the payload and
// so of the checksum, which the first vector needs.
Baytlar metin(const char *s, bool nul) {
    Baytlar b(s, s + std::strlen(s));
    if (nul) b.push_back(0);
    return b;
}
} // namespace

TEST(Saglama, PublishedVectors) {
    const Baytlar v1 = metin("ZKFaceVersion", true);
    EXPECT_EQ(saglamaHesapla(0x000b, 0x8df3, 0x0003, v1.data(), v1.size()), 0x175A);
    // A payload of odd length: the single byte counts as the word 0x0009. 0x07d0 + 0x8df3 + 0x000a
    // + 0x0009 = 0x95D6, and its complement is 0x6A29.
    const Baytlar v2{0x09};
    EXPECT_EQ(saglamaHesapla(0x07d0, 0x8df3, 0x000a, v2.data(), v2.size()), 0x6A29);
    const Baytlar p = paketYap(0x000b, 0x8df3, 0x0003, v1);
    // The checksum lies in the packet low byte first: 0x175A becomes 5A, 17.
    EXPECT_EQ(p[2], 0x5A);
    EXPECT_EQ(p[3], 0x17);
}

TEST(IletisimAnahtari, DerivedExamples) {
    EXPECT_EQ(iletisimAnahtari(0, 0x1234), (std::array<std::uint8_t, 4>{0x61, 0x7D, 0x32, 0x6B}));
    EXPECT_EQ(iletisimAnahtari(123456, 0x1234), (std::array<std::uint8_t, 4>{0x26, 0x7F, 0x32, 0xEB}));
    // The third argument goes into the key but is not given to anahtarDogru, which must accept the
    // key without being told it.
    const auto k = iletisimAnahtari(987654, 0x0042, 77);
    EXPECT_TRUE(anahtarDogru(Baytlar(k.begin(), k.end()), 987654, 0x0042));
    EXPECT_FALSE(anahtarDogru(Baytlar(k.begin(), k.end()), 987655, 0x0042));
    EXPECT_FALSE(anahtarDogru(Baytlar(k.begin(), k.end()), 987654, 0x0142)); // the low byte is not in the key
    // A key that is not four bytes long is refused, even for password 0 and session 0.
    EXPECT_FALSE(anahtarDogru(Baytlar{1, 2}, 0, 0));
}

TEST(Zaman, PublishedExampleAndRoundTrip) {
    const ZkZaman z{2018, 6, 25, 17, 41, 5};
    // Seconds counted as if every month had 31 days: 18 years * 372 + 5 months * 31 + 24 days =
    // 6875 days, times 86400 is 594000000. 17:41:05 adds 63665.
    EXPECT_EQ(zamanKodla(z), 594063665u);
    EXPECT_EQ(zamanCoz(594063665u), z);
    // The last second of 2099 gives 3214079999, which is above the signed 32-bit maximum, so the
    // value has to stay unsigned throughout.
    const ZkZaman y{2099, 12, 31, 23, 59, 59};
    EXPECT_EQ(zamanCoz(zamanKodla(y)), y);
}

TEST(TcpCozucu, SplitAndGluedFramesComeOutWhole) {
    const Baytlar a = tcpCercevesi(paketYap(komut::ACK_OK, 7, 1));
    const Baytlar b = tcpCercevesi(paketYap(komut::REG_EVENT, 1, 0, Baytlar(32, 0x41)));
    Baytlar akis = a;
    akis.insert(akis.end(), b.begin(), b.end());
    AkisCozucu c(AkisCozucu::Tur::Tcp);
    // Each frame is complete only at its last byte. Both are fed before the first is fetched, so
    // the decoder must also keep finished frames apart.
    for (std::uint8_t bayt : akis) c.besle(&bayt, 1); // one byte at a time
    auto p1 = c.siradaki();
    auto p2 = c.siradaki();
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->paket.komut, komut::ACK_OK);
    EXPECT_EQ(p1->paket.oturum, 7);
    EXPECT_EQ(p2->paket.komut, komut::REG_EVENT);
    EXPECT_EQ(p2->paket.veri.size(), 32u);
    EXPECT_FALSE(c.siradaki());
    // Waiting for the rest of a frame must not count as damage.
    EXPECT_EQ(c.bozukSayisi(), 0u);
}

TEST(TcpCozucu, GarbageAndBadLengthsAreSkippedAndCounted) {
    const Baytlar iyi = tcpCercevesi(paketYap(komut::ACK_OK, 9, 4));
    // Begins with a false start: two right prefix bytes followed by a wrong one. The search has to
    // go on from there without losing the real prefix that follows.
    Baytlar akis{0x00, 0x50, 0x50, 0x13};
    // a prefix with a length below a header, then one claiming more than 64 KiB
    for (std::uint32_t boy : {3u, 0x10000u + 8u}) {
        akis.insert(akis.end(), {0x50, 0x50, 0x82, 0x7D});
        ekle32(akis, boy);
    }
    akis.insert(akis.end(), iyi.begin(), iyi.end());
    AkisCozucu c(AkisCozucu::Tur::Tcp);
    c.besle(akis.data(), akis.size());
    auto p = c.siradaki();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->paket.oturum, 9);
    EXPECT_EQ(p->paket.yanitNo, 4);
    // At least one for the leading garbage and one for each bad length. How the skipped bytes are
    // grouped beyond that is left open.
    EXPECT_GE(c.bozukSayisi(), 3u);
    EXPECT_EQ(c.bekleyenBayt(), 0u);
}

TEST(SeriCozucu, MachineNumberAndChecksumGuardEachFrame) {
    Baytlar bozuk = seriCercevesi(paketYap(komut::ACK_OK, 1, 1, Baytlar{1, 2, 3}), 3);
    // Only the last byte is changed, so the start of the frame still looks right and the fault
    // shows only when the end is checked.
    bozuk.back() ^= 0xFF; // damaged on the line
    const Baytlar iyi = seriCercevesi(paketYap(komut::ACK_OK, 2, 2), 5);
    Baytlar akis = bozuk;
    akis.insert(akis.end(), iyi.begin(), iyi.end());
    AkisCozucu c(AkisCozucu::Tur::Seri);
    c.besle(akis.data(), akis.size());
    auto p = c.siradaki();
    ASSERT_TRUE(p);
    // The damaged frame carried machine number 3 and session 1, so 5 and 2 prove that the second
    // frame came out.
    EXPECT_EQ(p->makineNo, 5);
    EXPECT_EQ(p->paket.oturum, 2);
    EXPECT_FALSE(c.siradaki());
    EXPECT_GE(c.bozukSayisi(), 1u);
}

TEST(KayitOlayi, PayloadForms) {
    KayitOlayi o;
    o.kayitNo = "504";
    o.dogrulama = 2;
    o.durum = 1;
    o.zaman = {2026, 12, 15, 13, 5, 9};

    const auto o32 = kayitOlayiCoz(kayitOlayiYap32(o));
    ASSERT_TRUE(o32);
    EXPECT_EQ(o32->kayitNo, "504");
    // The 32-byte form carries the id as text, so no number is reported even though "504" could be
    // read as one.
    EXPECT_FALSE(o32->sayiNo);
    EXPECT_EQ(o32->dogrulama, 2);
    EXPECT_EQ(o32->durum, 1);
    EXPECT_EQ(o32->zaman, o.zaman);

    const auto b10 = kayitOlayiYap10(o);
    ASSERT_TRUE(b10);
    ASSERT_EQ(b10->size(), 10u);
    const auto o10 = kayitOlayiCoz(*b10);
    ASSERT_TRUE(o10);
    // The short form carries a number. The decoder fills both fields, so callers can use kayitNo
    // whichever form arrived.
    EXPECT_EQ(o10->sayiNo, 504);
    EXPECT_EQ(o10->kayitNo, "504");
    EXPECT_EQ(o10->zaman, o.zaman);

    Baytlar b12;
    // Four bytes for the number, so 1234567 fits here, while the 10-byte form has two bytes less.
    ekle32(b12, 1234567);
    b12.insert(b12.end(), {1, 0, 26, 1, 2, 3, 4, 5});
    const auto o12 = kayitOlayiCoz(b12);
    ASSERT_TRUE(o12);
    EXPECT_EQ(o12->sayiNo, 1234567);
    EXPECT_EQ(o12->dogrulama, 1);

    // longer forms carry the 32-byte record first; a 24-byte id has no NUL
    Baytlar b40 = kayitOlayiYap32(o);
    // Overwrites the zero padding too, so reading the id has to stop after 24 bytes by count. The
    // 0xEE bytes added at the end must not change the result.
    std::fill(b40.begin(), b40.begin() + 24, '7');
    b40.resize(40, 0xEE);
    EXPECT_EQ(kayitOlayiCoz(b40)->kayitNo, std::string(24, '7'));

    o.kayitNo = "12a";
    EXPECT_FALSE(kayitOlayiYap10(o));
    // A number, but above 65535, the most that two bytes can hold.
    o.kayitNo = "70000";
    EXPECT_FALSE(kayitOlayiYap10(o));
    // Lengths next to the valid 10, 12 and 32, plus empty input: a length that fits no form is
    // refused, not read in part.
    for (std::size_t boy : {0u, 9u, 11u, 13u, 31u}) EXPECT_FALSE(kayitOlayiCoz(Baytlar(boy, 1))) << boy;
}

TEST(LcdSatiri, RowColumnAndText) {
    // The leading spaces place the text on the display, so they must survive both ways.
    const auto s = lcdSatiriCoz(lcdSatiriYap(2, 0, "  Ali"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->satir, 2);
    EXPECT_EQ(s->sutun, 0);
    EXPECT_EQ(s->metin, "  Ali");
    EXPECT_FALSE(lcdSatiriCoz(Baytlar{1, 0}));
    EXPECT_EQ(lcdSatiriCoz(Baytlar{1, 0, 0})->metin, ""); // no text, no NUL
}
