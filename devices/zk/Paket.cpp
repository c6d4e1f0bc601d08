/*
 * Encodes and decodes the terminal protocol in little-endian bytes. Outgoing data goes through
 * paketYap, which adds header and checksum, and on stream links then through tcpCercevesi or
 * seriCercevesi, which add prefix and length. Incoming stream bytes go into AkisCozucu::besle,
 * after which siradaki has to be called until it returns nullopt, since one call hands out one
 * packet at most. The payload functions work on the packet's data; where an encoder and a decoder
 * form a pair, their field offsets must change together.
 */
#include "devices/zk/Paket.h"

#include <algorithm>
#include <cstring>

namespace velkora::zk {

namespace {
constexpr std::uint8_t kOnEk[4] = {0x50, 0x50, 0x82, 0x7D};
// TCP has 4 prefix bytes + 4 length bytes; serial has 4 prefix + 2 length + machine number + 0.
// Both come to 8, which lets siradaki share one offset.
constexpr std::size_t kCerceveBasi = 8; // prefix + length field(s)
} // namespace

void ekle16(Baytlar &b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ekle32(Baytlar &b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

std::uint16_t oku16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t oku32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Carries above 16 bits are folded back in before the complement. Command 1000, reply number 65534
// and no data: 66534 folds to 998 + 1 = 999, giving 64536. The 32-bit sum has room for any packet
// up to kEnBuyukPaket.
std::uint16_t saglamaHesapla(std::uint16_t komut, std::uint16_t oturum, std::uint16_t yanitNo, const std::uint8_t *veri,
                             std::size_t boy) {
    std::uint32_t toplam = std::uint32_t(komut) + oturum + yanitNo;
    std::size_t i = 0;
    for (; i + 1 < boy; i += 2) toplam += oku16(veri + i);
    if (i < boy) toplam += veri[i]; // an odd last byte counts as a low byte
    while (toplam >> 16) toplam = (toplam & 0xFFFF) + (toplam >> 16);
    return static_cast<std::uint16_t>(~toplam & 0xFFFF);
}

bool Paket::saglamaDogru() const { return saglama == saglamaHesapla(komut, oturum, yanitNo, veri.data(), veri.size()); }

Baytlar paketYap(std::uint16_t komut, std::uint16_t oturum, std::uint16_t yanitNo, const Baytlar &veri) {
    Baytlar b;
    b.reserve(kBaslikBoyu + veri.size());
    ekle16(b, komut);
    ekle16(b, saglamaHesapla(komut, oturum, yanitNo, veri.data(), veri.size()));
    ekle16(b, oturum);
    ekle16(b, yanitNo);
    b.insert(b.end(), veri.begin(), veri.end());
    return b;
}

// Checks the size only; the checksum is left to saglamaDogru, so the caller decides whether it
// matters.
std::optional<Paket> paketCoz(const std::uint8_t *veri, std::size_t boy) {
    if (boy < kBaslikBoyu || boy > kEnBuyukPaket) return std::nullopt;
    Paket p;
    p.komut = oku16(veri);
    p.saglama = oku16(veri + 2);
    p.oturum = oku16(veri + 4);
    p.yanitNo = oku16(veri + 6);
    p.veri.assign(veri + kBaslikBoyu, veri + boy);
    return p;
}

Baytlar tcpCercevesi(const Baytlar &paket) {
    Baytlar b(kOnEk, kOnEk + 4);
    ekle32(b, static_cast<std::uint32_t>(paket.size()));
    b.insert(b.end(), paket.begin(), paket.end());
    return b;
}

// The length field has 16 bits, so paket must not exceed kEnBuyukPaket.
Baytlar seriCercevesi(const Baytlar &paket, std::uint8_t makineNo) {
    Baytlar b(kOnEk, kOnEk + 4);
    ekle16(b, static_cast<std::uint16_t>(paket.size()));
    b.push_back(makineNo);
    b.push_back(0);
    b.insert(b.end(), paket.begin(), paket.end());
    return b;
}

// Serial streams get the checksum test whatever the caller passes.
AkisCozucu::AkisCozucu(Tur tur, bool saglamaDenetle) : tur_(tur), saglamaDenetle_(saglamaDenetle || tur == Tur::Seri) {}

void AkisCozucu::besle(const std::uint8_t *veri, std::size_t boy) {
    // Waiting until about half the buffer is consumed keeps the bytes moved in proportion to the
    // bytes dropped.
    if (bas_ > 0 && bas_ >= tampon_.size() / 2) { // compact now and then, not on every byte
        tampon_.erase(tampon_.begin(), tampon_.begin() + static_cast<std::ptrdiff_t>(bas_));
        bas_ = 0;
    }
    tampon_.insert(tampon_.end(), veri, veri + boy);
}

std::optional<AkisCozucu::Cikti> AkisCozucu::siradaki() {
    for (;;) {
        const std::size_t kalan = tampon_.size() - bas_;
        const std::uint8_t *p = tampon_.data() + bas_;
        // Find the prefix; keep a partial prefix at the end for the next read.
        std::size_t i = 0;
        while (i < kalan) {
            const std::size_t n = std::min<std::size_t>(4, kalan - i);
            if (std::memcmp(p + i, kOnEk, n) == 0) break;
            ++i;
        }
        if (i > 0) {
            ++bozuk_; // bytes outside any frame
            bas_ += i;
            continue;
        }
        if (kalan < kCerceveBasi) return std::nullopt;

        std::size_t boy;
        std::uint8_t makine = 0;
        bool gecerli;
        if (tur_ == Tur::Tcp) {
            const std::uint32_t b32 = oku32(p + 4);
            boy = b32;
            // The upper limit has to be tested before the wait below: a corrupt length of 1000000
            // would otherwise hold the stream back until that many bytes arrived.
            gecerli = b32 >= kBaslikBoyu && b32 <= kEnBuyukPaket;
        } else {
            boy = oku16(p + 4);
            makine = p[6];
            gecerli = boy >= kBaslikBoyu && p[7] == 0;
        }
        if (gecerli && kalan < kCerceveBasi + boy) return std::nullopt; // wait for the rest

        std::optional<Paket> paket;
        if (gecerli) paket = paketCoz(p + kCerceveBasi, boy);
        if (paket && saglamaDenetle_ && !paket->saglamaDogru()) paket.reset();
        if (!paket) {
            // A rejected frame counts once here and once more on the next pass, when the rest of
            // its prefix is skipped as loose bytes. The counter therefore tells skips, not frames.
            ++bozuk_;
            bas_ += 1; // resynchronise on the next prefix
            continue;
        }
        bas_ += kCerceveBasi + boy;
        if (bas_ == tampon_.size()) {
            tampon_.clear();
            bas_ = 0;
        }
        return Cikti{std::move(*paket), makine};
    }
}

// The password's bits are reversed, the session id is added (wrapping at 32 bits), each byte is
// XORed with a letter, the two halves are swapped and tik is mixed in, replacing the third byte.
// Password 1, session 0, tik 50: 80000000 becomes 5A 4B 53 CF, swapped 53 CF 5A 4B, and the result
// is 61 FD 32 79.
std::array<std::uint8_t, 4> iletisimAnahtari(std::uint32_t parola, std::uint16_t oturum, std::uint8_t tik) {
    std::uint32_t ters = 0;
    for (int i = 0; i < 32; ++i)
        if (parola & (1u << i)) ters |= 1u << (31 - i);
    const std::uint32_t k = ters + oturum;
    const std::uint8_t c[4] = {static_cast<std::uint8_t>((k & 0xFF) ^ 'Z'),
                               static_cast<std::uint8_t>(((k >> 8) & 0xFF) ^ 'K'),
                               static_cast<std::uint8_t>(((k >> 16) & 0xFF) ^ 'S'),
                               static_cast<std::uint8_t>(((k >> 24) & 0xFF) ^ 'O')};
    const std::uint8_t d[4] = {c[2], c[3], c[0], c[1]};
    return {static_cast<std::uint8_t>(d[0] ^ tik), static_cast<std::uint8_t>(d[1] ^ tik), tik,
            static_cast<std::uint8_t>(d[3] ^ tik)};
}

// The third byte carries tik itself, so the key is recomputed with the sender's value. Bytes past
// the fourth are ignored.
bool anahtarDogru(const Baytlar &veri, std::uint32_t parola, std::uint16_t oturum) {
    if (veri.size() < 4) return false;
    const auto beklenen = iletisimAnahtari(parola, oturum, veri[2]);
    return std::equal(beklenen.begin(), beklenen.end(), veri.begin());
}

// Every month counts as 31 days, so the number is not a count of elapsed seconds, though it keeps
// date order from 2000 to 2099. 2024-03-15 10:20:30 gives (24 * 372 + 2 * 31 + 14) * 86400 + 37230
// = 777982830. Years outside that range do not come back unchanged from zamanCoz.
std::uint32_t zamanKodla(const ZkZaman &z) {
    return ((std::uint32_t(z.yil % 100) * 12 * 31 + std::uint32_t(z.ay - 1) * 31 + std::uint32_t(z.gun - 1)) * 86400u) +
           (std::uint32_t(z.saat) * 60 + std::uint32_t(z.dakika)) * 60 + std::uint32_t(z.saniye);
}

// Peels off the smallest unit first, so the order of the divisions is fixed; day and month are
// stored from 0, hence the + 1.
ZkZaman zamanCoz(std::uint32_t t) {
    ZkZaman z;
    z.saniye = static_cast<int>(t % 60);
    t /= 60;
    z.dakika = static_cast<int>(t % 60);
    t /= 60;
    z.saat = static_cast<int>(t % 24);
    t /= 24;
    z.gun = static_cast<int>(t % 31) + 1;
    t /= 31;
    z.ay = static_cast<int>(t % 12) + 1;
    t /= 12;
    z.yil = static_cast<int>(t) + 2000;
    return z;
}

namespace {
ZkZaman altiBaytZaman(const std::uint8_t *p) { return ZkZaman{2000 + p[0], p[1], p[2], p[3], p[4], p[5]}; }
void altiBaytEkle(Baytlar &b, const ZkZaman &z) {
    for (int v : {z.yil - 2000, z.ay, z.gun, z.saat, z.dakika, z.saniye}) b.push_back(static_cast<std::uint8_t>(v));
}
} // namespace

// The length alone selects the layout. The two integer forms share the exit that fills kayitNo
// from sayiNo, while the text form returns early and leaves sayiNo empty. Its text may fill all 24
// bytes without a NUL.
std::optional<KayitOlayi> kayitOlayiCoz(const Baytlar &veri) {
    const std::uint8_t *p = veri.data();
    KayitOlayi o;
    if (veri.size() == 10) {
        o.sayiNo = oku16(p);
        o.dogrulama = p[2];
        o.durum = p[3];
        o.zaman = altiBaytZaman(p + 4);
    } else if (veri.size() == 12) {
        o.sayiNo = oku32(p);
        o.dogrulama = p[4];
        o.durum = p[5];
        o.zaman = altiBaytZaman(p + 6);
    } else if (veri.size() >= 32) {
        std::size_t n = 0;
        while (n < 24 && p[n] != 0) ++n;
        o.kayitNo.assign(reinterpret_cast<const char *>(p), n);
        o.dogrulama = p[24];
        o.durum = p[25];
        o.zaman = altiBaytZaman(p + 26);
        return o;
    } else {
        return std::nullopt;
    }
    o.kayitNo = std::to_string(*o.sayiNo);
    return o;
}

Baytlar kayitOlayiYap32(const KayitOlayi &olay) {
    Baytlar b(32, 0);
    // At most 23 characters are copied, so byte 23 stays 0 and ends the text.
    const std::size_t n = std::min<std::size_t>(olay.kayitNo.size(), 23);
    std::memcpy(b.data(), olay.kayitNo.data(), n);
    b[24] = static_cast<std::uint8_t>(olay.dogrulama);
    b[25] = static_cast<std::uint8_t>(olay.durum);
    Baytlar z;
    altiBaytEkle(z, olay.zaman);
    std::copy(z.begin(), z.end(), b.begin() + 26);
    return b;
}

std::optional<Baytlar> kayitOlayiYap10(const KayitOlayi &olay) {
    const std::string &s = olay.kayitNo;
    // These tests come first because stoul throws on empty text or a number out of its range. Five
    // digits can still be too large for the field, as 70000 is.
    if (s.empty() || s.size() > 5 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned long n = std::stoul(s);
    if (n > 65535) return std::nullopt;
    Baytlar b;
    ekle16(b, static_cast<std::uint16_t>(n));
    b.push_back(static_cast<std::uint8_t>(olay.dogrulama));
    b.push_back(static_cast<std::uint8_t>(olay.durum));
    altiBaytEkle(b, olay.zaman);
    return b;
}

Baytlar lcdSatiriYap(int satir, int sutun, std::string_view metin) {
    Baytlar b;
    ekle16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(satir)));
    b.push_back(static_cast<std::uint8_t>(sutun));
    b.insert(b.end(), metin.begin(), metin.end());
    b.push_back(0);
    return b;
}

// Reads up to the first NUL or the end of the data, so a missing terminator is accepted; exactly
// three bytes give an empty text.
std::optional<LcdSatiri> lcdSatiriCoz(const Baytlar &veri) {
    if (veri.size() < 3) return std::nullopt;
    LcdSatiri s;
    s.satir = static_cast<std::int16_t>(oku16(veri.data()));
    s.sutun = veri[2];
    std::size_t son = 3;
    while (son < veri.size() && veri[son] != 0) ++son;
    s.metin.assign(reinterpret_cast<const char *>(veri.data()) + 3, son - 3);
    return s;
}

} // namespace velkora::zk
