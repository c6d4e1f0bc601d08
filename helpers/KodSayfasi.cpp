/*
 * Converts between UTF-16 text and two single-byte Turkish code pages, one character at a time.
 * Both directions consult the six Turkish letters first, then the Windows-1254 table where it
 * applies, and otherwise keep the Latin-1 value. What has no counterpart becomes '?'.
 */
#include "helpers/KodSayfasi.h"

#include <QStringDecoder>
#include <array>

namespace velkora {
namespace {

// Both pages equal Latin-1 except for the Turkish letters at six positions and,
// in Windows-1254, the printable characters at 0x80-0x9F (0 = unassigned).
constexpr std::array<char16_t, 32> kWin1254Yuksek = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
                                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

struct TurkceHarf {
    unsigned char bayt;
    char16_t kod;
};
constexpr std::array<TurkceHarf, 6> kTurkceHarfler = {{{0xD0, 0x011E},   // Ğ
                                                       {0xDD, 0x0130},   // İ
                                                       {0xDE, 0x015E},   // Ş
                                                       {0xF0, 0x011F},   // ğ
                                                       {0xFD, 0x0131},   // ı
                                                       {0xFE, 0x015F}}}; // ş

// Byte 0x80 gives the euro sign in Windows-1254 but control code U+0080 in ISO-8859-9, where it
// falls through to the last line. An unassigned byte such as 0x81 gives '?' in Windows-1254.
char16_t baytKodu(unsigned char b, KodSayfasi sayfa) {
    for (const auto &h : kTurkceHarfler)
        if (h.bayt == b) return h.kod;
    if (b >= 0x80 && b < 0xA0 && sayfa == KodSayfasi::Windows1254) {
        const char16_t k = kWin1254Yuksek[b - 0x80];
        return k ? k : u'?';
    }
    return char16_t(b);
}

char koddanBayt(char16_t k, KodSayfasi sayfa) {
    if (k < 0x80) return char(k);
    for (const auto &h : kTurkceHarfler) {
        // U+015F (ş) becomes byte 0xFE. The Latin-1 letter U+00FE becomes '?', because its byte
        // would be read back as ş.
        if (h.kod == k) return char(h.bayt);
        if (h.bayt == k) return '?'; // Latin-1 letters replaced by the Turkish ones
    }
    if (k >= 0xA0 && k <= 0xFF) return char(k);
    if (sayfa == KodSayfasi::Windows1254)
        for (int i = 0; i < 32; ++i)
            if (kWin1254Yuksek[i] == k && k != 0) return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray kodla(const QString &metin, KodSayfasi sayfa) {
    QByteArray sonuc;
    sonuc.reserve(metin.size());
    for (int i = 0; i < metin.size(); ++i) {
        const QChar c = metin.at(i);
        // A surrogate without its partner is not caught here, but koddanBayt() turns it into '?'
        // as well.
        if (c.isHighSurrogate() && i + 1 < metin.size() && metin.at(i + 1).isLowSurrogate()) {
            ++i; // one character outside the page, one '?'
            sonuc.append('?');
            continue;
        }
        sonuc.append(koddanBayt(c.unicode(), sayfa));
    }
    return sonuc;
}

QString coz(const QByteArray &baytlar, KodSayfasi sayfa) {
    QString sonuc;
    sonuc.reserve(baytlar.size());
    // Where char is signed, byte 0xD0 would be negative and miss every comparison in baytKodu(),
    // hence the cast.
    for (char b : baytlar) sonuc.append(QChar(baytKodu(static_cast<unsigned char>(b), sayfa)));
    return sonuc;
}

bool gecerliUtf8(const QByteArray &baytlar) {
    QStringDecoder cozucu(QStringDecoder::Utf8);
    // The decoder works lazily: converting its result to QString does the decoding, so hasError()
    // means something only after this line, though s is not read.
    const QString s = cozucu(baytlar);
    return !cozucu.hasError();
}

} // namespace velkora
