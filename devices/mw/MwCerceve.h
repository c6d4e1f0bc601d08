#pragma once
// The MW reader codec: text frames on a shared serial line. Pure functions
// (standard library only) so the receiver can be fuzzed on its own and the
// simulator speaks the same frames from the other side.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkora::mw {

// cihazno in decimal, padded with "0" to at least 3 characters, at most 5
// (7 -> "007"). Only 3-character texts can match an answer: numbers 1..999.
std::string cihazMetni(int cihazno);
bool mwNumarasiGecerli(int cihazno); // 1..999

std::string yoklamaCercevesi(const std::string &cihazMetni); // %CA007**\r
std::string kararCercevesi(const std::string &cihazMetni, const std::string &kartVerisi,
                           bool izin); // %AP007000001f8Y**\r
// What a reader sends (used by the simulator and tests).
std::string cevapCercevesi(const std::string &cihazMetni, char durum, const std::string &kartVerisi);

// Card data (hexadecimal) as a ten-digit decimal card text; characters that are
// no hexadecimal digit count as 0 but keep their position.
std::string kartMetni(const std::string &kartVerisi);

struct MwCevap {
    std::string cihazMetni; // characters 4-6
    char durum = 0;         // 'Y': a card was read
    std::string kartVerisi; // characters 8-15
    bool kartVar() const { return durum == 'Y'; }
};

// A poll sent to a reader, as the simulator reads it.
struct MwYoklama {
    std::string cihazMetni;
};
struct MwKarar {
    std::string cihazMetni, kartVerisi;
    bool izin = false;
};

// Collects answer frames from the line. Characters outside the answer alphabet
// are dropped (CR, upper-case B, D, E, F among them); text before "$CA" is
// dropped; a "$CA" whose 17th character is not "*" is discarded. The buffer is
// bounded: garbage without "$CA" cannot grow it.
class Alici {
public:
    static constexpr std::size_t kEnBuyukTampon = 256;

    std::vector<MwCevap> ekle(const char *veri, std::size_t boy);
    std::vector<MwCevap> ekle(std::string_view s) { return ekle(s.data(), s.size()); }
    void temizle() { tampon_.clear(); }
    const std::string &tampon() const { return tampon_; }
    std::uint64_t atilan() const { return atilan_; } // discarded frames

private:
    std::string tampon_;
    std::uint64_t atilan_ = 0;
};

// The reader's side: splits "%CA...**\r" and "%AP...**\r" frames out of what the
// station sends. Unknown text up to the next "%" is skipped.
class OkuyucuAlici {
public:
    struct Olay {
        std::optional<MwYoklama> yoklama;
        std::optional<MwKarar> karar;
        std::string ham; // the frame as received, without CR
    };
    std::vector<Olay> ekle(const char *veri, std::size_t boy);
    std::vector<Olay> ekle(std::string_view s) { return ekle(s.data(), s.size()); }

private:
    std::string tampon_;
};

} // namespace velkora::mw
