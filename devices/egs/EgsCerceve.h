#pragma once
// The EGS bus codec: every message is a frame of eight bytes. Pure functions
// over bytes (standard library only) so the receiver can be fuzzed on its own
// and the simulator speaks the same frames from the other side.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkora::egs {

inline constexpr std::size_t kCerceveBoyu = 8;
using Cerceve = std::array<std::uint8_t, kCerceveBoyu>;
using Baytlar = std::vector<std::uint8_t>;

// Verdict bytes of the verdict frame.
inline constexpr std::uint8_t kIzinVerildi = 1;
inline constexpr std::uint8_t kIzinVerilmedi = 2;

// Frames to the bus.
Cerceve adreslemeBaslatCercevesi();                                  // 01 32 AA 01 FF FF FF 09
Cerceve kesifIstegiCercevesi();                                      // 01 07 FF 01 FF FF FF 09
Cerceve yenidenAdresCercevesi(std::uint8_t eski, std::uint8_t yeni); // aa 19 84 nn 19 19 19 09
Cerceve busBaslatCercevesi(std::uint8_t okuyucuSayisi);              // 01 00 nn 01 01 FF FF 09
Cerceve kararCercevesi(std::uint8_t adres, std::uint8_t karar);      // aa vv 02 01 01 FF FF 09

// Frames from the bus.
Cerceve duyuruCercevesi(std::uint8_t adres);                   // aa 07 02 01 01 00 AB AB
Cerceve kesifSonuCercevesi();                                  // 00 x 8
Cerceve kartCercevesi(std::uint8_t adres, std::uint32_t kart); // aa 00 c1 c2 c3 c4 AB AB

// "01 32 AA 01 FF FF FF 09" form: eight two-digit hexadecimal groups separated
// by single spaces, surrounding spaces ignored. nullopt for anything else.
std::optional<Cerceve> metindenCerceve(std::string_view metin);
std::string cerceveMetni(const Cerceve &c); // upper-case, single spaces

bool duyuruMu(const Cerceve &c);    // bytes 1-4 = 07 02 01 01, bytes 6-7 = AB AB
bool kesifSonuMu(const Cerceve &c); // all eight bytes 0
bool kartMi(const Cerceve &c);      // bytes 6-7 = AB AB
// A frame a reader can send at all; anything else means the receiver is out of step.
bool gecerliGelenCerceve(const Cerceve &c);

// The card number of a card frame, bytes 2-5 most significant first, read as an
// unsigned number and written with exactly ten digits (2^32 - 1 has ten).
std::uint32_t kartNumarasi(const Cerceve &c);
std::string kartMetni(const Cerceve &c);

// Collects received bytes into frames. Bytes arrive in pieces of any size; a
// partial frame whose last byte is older than kBeklemeSiniri when more bytes
// come is dropped (the reader restarted mid-frame), and when eight bytes are no
// frame a reader can send, the first byte is dropped until they are. Both are
// counted. The owner calls temizle() whenever the port is (re)opened.
class Alici {
public:
    // Readers send a frame's bytes a few ms apart. The gap is timed when the
    // station reads the bytes, not when they arrived, so a busy station adds
    // its own delay: keep well above that, and below the 200 ms after which a
    // reader is known to have restarted mid-frame.
    static constexpr std::int64_t kBeklemeSiniriMs = 150;

    // Appends the bytes received at `simdiMs` (a monotonic clock) and returns
    // the frames they complete.
    std::vector<Cerceve> ekle(const std::uint8_t *veri, std::size_t boy, std::int64_t simdiMs);
    std::vector<Cerceve> ekle(const Baytlar &b, std::int64_t simdiMs) { return ekle(b.data(), b.size(), simdiMs); }
    void temizle();

    std::size_t bekleyenBayt() const { return boy_; }
    std::uint64_t atilanParca() const { return atilanParca_; }  // stale partial frames
    std::uint64_t atilanBayt() const { return atilanBayt_; }    // bytes skipped to resynchronise
    std::uint64_t gecersizCerceve() const { return gecersiz_; } // impossible frames met

private:
    Cerceve tampon_{};
    std::size_t boy_ = 0;
    std::int64_t sonBaytMs_ = 0;
    bool kaydirmada_ = false;
    std::uint64_t atilanParca_ = 0;
    std::uint64_t atilanBayt_ = 0;
    std::uint64_t gecersiz_ = 0;
};

} // namespace velkora::egs
