/*
 * Builds, recognises and prints the eight-byte frames, and cuts the received byte stream into
 * them. Alici::ekle() fills tampon_ and lets gecerliGelenCerceve() judge each full buffer, passing
 * it on or sliding it by one byte. The frame tests look at fixed byte positions, so they mean
 * something only on an aligned frame.
 */
#include "devices/egs/EgsCerceve.h"

#include <cstdio>

namespace velkora::egs {

Cerceve adreslemeBaslatCercevesi() { return {0x01, 0x32, 0xAA, 0x01, 0xFF, 0xFF, 0xFF, 0x09}; }
Cerceve kesifIstegiCercevesi() { return {0x01, 0x07, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x09}; }
Cerceve yenidenAdresCercevesi(std::uint8_t eski, std::uint8_t yeni) {
    return {eski, 0x19, 0x84, yeni, 0x19, 0x19, 0x19, 0x09};
}
Cerceve busBaslatCercevesi(std::uint8_t n) { return {0x01, 0x00, n, 0x01, 0x01, 0xFF, 0xFF, 0x09}; }
Cerceve kararCercevesi(std::uint8_t adres, std::uint8_t karar) { return {adres, karar, 0x02, 0x01, 0x01, 0xFF, 0xFF, 0x09}; }
Cerceve duyuruCercevesi(std::uint8_t adres) { return {adres, 0x07, 0x02, 0x01, 0x01, 0x00, 0xAB, 0xAB}; }
Cerceve kesifSonuCercevesi() { return {}; }
Cerceve kartCercevesi(std::uint8_t adres, std::uint32_t kart) {
    return {adres, 0x00, std::uint8_t(kart >> 24), std::uint8_t(kart >> 16), std::uint8_t(kart >> 8), std::uint8_t(kart),
            0xAB,  0xAB};
}

namespace {
int hexDeger(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
} // namespace

std::optional<Cerceve> metindenCerceve(std::string_view m) {
    while (!m.empty() && m.front() == ' ') m.remove_prefix(1);
    while (!m.empty() && m.back() == ' ') m.remove_suffix(1);
    // Eight groups of two digits and seven spaces make 23 characters; group i starts at i * 3.
    if (m.size() != kCerceveBoyu * 3 - 1) return std::nullopt;
    Cerceve c{};
    for (std::size_t i = 0; i < kCerceveBoyu; ++i) {
        const int y = hexDeger(m[i * 3]), d = hexDeger(m[i * 3 + 1]);
        if (y < 0 || d < 0) return std::nullopt;
        if (i + 1 < kCerceveBoyu && m[i * 3 + 2] != ' ') return std::nullopt;
        c[i] = std::uint8_t(y * 16 + d);
    }
    return c;
}

std::string cerceveMetni(const Cerceve &c) {
    std::string s;
    char b[4];
    for (std::size_t i = 0; i < kCerceveBoyu; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", c[i]);
        s += b;
    }
    return s;
}

bool duyuruMu(const Cerceve &c) {
    return c[1] == 0x07 && c[2] == 0x02 && c[3] == 0x01 && c[4] == 0x01 && c[6] == 0xAB && c[7] == 0xAB;
}
bool kesifSonuMu(const Cerceve &c) {
    for (auto b : c)
        if (b) return false;
    return true;
}
bool kartMi(const Cerceve &c) { return c[6] == 0xAB && c[7] == 0xAB; }
// Announcements need no test of their own, since they end in AB AB as cards do.
bool gecerliGelenCerceve(const Cerceve &c) { return kartMi(c) || kesifSonuMu(c); }

std::uint32_t kartNumarasi(const Cerceve &c) {
    // Each byte is widened to unsigned first, or a top byte of 80 or more would shift into the
    // sign bit of int.
    return std::uint32_t(c[2]) << 24 | std::uint32_t(c[3]) << 16 | std::uint32_t(c[4]) << 8 | c[5];
}

std::string kartMetni(const Cerceve &c) {
    char b[16];
    // Zero-padded: card bytes 01 02 03 04 are 16909060 and give "0016909060".
    std::snprintf(b, sizeof b, "%010u", static_cast<unsigned>(kartNumarasi(c)));
    return b;
}

// The counters are kept, and sonBaytMs_ can stay because it is read only while boy_ is above 0.
void Alici::temizle() {
    boy_ = 0;
    kaydirmada_ = false;
}

std::vector<Cerceve> Alici::ekle(const std::uint8_t *veri, std::size_t n, std::int64_t simdi) {
    std::vector<Cerceve> cikan;
    if (n == 0) return cikan;
    // A gap of exactly 150 ms still keeps the partial frame.
    if (boy_ > 0 && simdi - sonBaytMs_ > kBeklemeSiniriMs) {
        ++atilanParca_;
        atilanBayt_ += boy_;
        boy_ = 0;
        kaydirmada_ = false;
    }
    sonBaytMs_ = simdi;
    for (std::size_t i = 0; i < n; ++i) {
        // boy_ is below 8 here on every pass, so the write stays inside tampon_.
        tampon_[boy_++] = veri[i];
        if (boy_ < kCerceveBoyu) continue;
        if (gecerliGelenCerceve(tampon_)) {
            cikan.push_back(tampon_);
            boy_ = 0;
            kaydirmada_ = false;
            continue;
        }
        // Out of step: one impossible frame counted per run of skipped bytes.
        if (!kaydirmada_) ++gecersiz_;
        // With a stray 55 before 05 00 01 02 03 04 AB AB, the first eight bytes end in 04 AB and
        // fail; one shift and the last AB complete the card frame, counting one bad frame and one
        // skipped byte.
        kaydirmada_ = true;
        ++atilanBayt_;
        for (std::size_t k = 1; k < kCerceveBoyu; ++k) tampon_[k - 1] = tampon_[k];
        boy_ = kCerceveBoyu - 1;
    }
    return cikan;
}

} // namespace velkora::egs
