/*
 * Builds and parses the text frames exchanged with the card readers, for both ends of the line.
 * The free functions turn device numbers, card data and verdicts into fixed-position text, and the
 * two receivers cut such frames back out of a byte stream. Each receiver keeps unfinished input
 * between calls, so a frame may arrive in pieces and one call may return several frames. The fixed
 * offsets in the parsers rely on three-character device texts and eight-character card data.
 */
#include "devices/mw/MwCerceve.h"

#include <cstring>

namespace velkora::mw {

std::string cihazMetni(int cihazno) {
    std::string s = std::to_string(cihazno);
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    if (s.size() > 5) s.resize(5);
    return s;
}

bool mwNumarasiGecerli(int cihazno) { return cihazno >= 1 && cihazno <= 999; }

std::string yoklamaCercevesi(const std::string &m) { return "%CA" + m + "**\r"; }

std::string kararCercevesi(const std::string &m, const std::string &veri, bool izin) {
    return "%AP" + m + veri + (izin ? "Y" : "N") + "**\r";
}

std::string cevapCercevesi(const std::string &m, char durum, const std::string &veri) {
    return "$CA" + m + std::string(1, durum) + veri + "**";
}

std::string kartMetni(const std::string &veri) {
    // Only the last ten hexadecimal digits count: 40 bits, so the sum below cannot overflow 64
    // bits.
    const std::string hex = veri.size() > 10 ? veri.substr(veri.size() - 10) : veri;
    std::uint64_t deger = 0;
    for (char c : hex) {
        int r = 0;
        if (c >= '0' && c <= '9') r = c - '0';
        else if (c >= 'A' && c <= 'F') r = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') r = c - 'a' + 10;
        deger = deger * 16 + std::uint64_t(r);
    }
    std::string s = std::to_string(deger);
    // Ten hexadecimal digits can give 13 decimal ones, so the text is padded or cut to its last
    // ten: "000001f8" is 504 and becomes "0000000504".
    if (s.size() < 10) s.insert(0, 10 - s.size(), '0');
    if (s.size() > 10) s = s.substr(s.size() - 10);
    return s;
}

namespace {
bool tutulur(char c) {
    return c == '$' || c == '*' || (c >= '0' && c <= '9') || c == 'A' || c == 'C' || c == 'N' || c == 'O' || c == 'R' ||
           c == 'Y' || (c >= 'a' && c <= 'f');
}
} // namespace

std::vector<MwCevap> Alici::ekle(const char *veri, std::size_t boy) {
    std::vector<MwCevap> cikan;
    for (std::size_t i = 0; i < boy; ++i)
        if (tutulur(veri[i])) tampon_ += veri[i];
    for (;;) {
        const auto p = tampon_.find("$CA");
        if (p == std::string::npos) {
            // Keep only what could still begin "$CA".
            if (tampon_.size() > 2) tampon_.erase(0, tampon_.size() - 2);
            break;
        }
        tampon_.erase(0, p);
        // A whole answer is 3 + 3 + 1 + 8 + 2 = 17 characters; a shorter one stays buffered for
        // the next call.
        if (tampon_.size() <= 16) break;
        if (tampon_[16] != '*') {
            // Dropping just the "$CA" lets a good frame that starts inside the bad one still be
            // found.
            tampon_.erase(0, 3);
            ++atilan_;
            continue;
        }
        MwCevap c;
        c.cihazMetni = tampon_.substr(3, 3);
        c.durum = tampon_[6];
        c.kartVerisi = tampon_.substr(7, 8);
        cikan.push_back(std::move(c));
        const auto y = tampon_.find('*');
        if (y + 1 < tampon_.size() && tampon_[y + 1] == '*') tampon_.erase(0, y + 2);
        else tampon_.erase(0, y + 1);
    }
    if (tampon_.size() > kEnBuyukTampon) tampon_.erase(0, tampon_.size() - kEnBuyukTampon);
    return cikan;
}

std::vector<OkuyucuAlici::Olay> OkuyucuAlici::ekle(const char *veri, std::size_t boy) {
    std::vector<Olay> cikan;
    tampon_.append(veri, boy);
    for (;;) {
        const auto bas = tampon_.find('%');
        if (bas == std::string::npos) {
            tampon_.clear();
            break;
        }
        tampon_.erase(0, bas);
        const auto son = tampon_.find('\r');
        if (son == std::string::npos) {
            // A frame still without its CR waits for more input, but not beyond 256 characters.
            if (tampon_.size() > 256) tampon_.clear();
            break;
        }
        Olay o;
        o.ham = tampon_.substr(0, son);
        tampon_.erase(0, son + 1);
        const std::string &h = o.ham;
        if (h.size() >= 3 && h.compare(0, 3, "%CA") == 0 && h.size() >= 5 && h.compare(h.size() - 2, 2, "**") == 0) {
            // What remains between the 3-character head and the 2-character tail: "%CA007**" has 8
            // characters, which leaves "007".
            o.yoklama = MwYoklama{h.substr(3, h.size() - 5)};
        } else if (h.size() == 3 + 3 + 8 + 1 + 2 && h.compare(0, 3, "%AP") == 0 && h.compare(h.size() - 2, 2, "**") == 0) {
            o.karar = MwKarar{h.substr(3, 3), h.substr(6, 8), h[14] == 'Y'};
        }
        // Unrecognised frames are returned too, with only the raw text set.
        cikan.push_back(std::move(o));
    }
    return cikan;
}

} // namespace velkora::mw
