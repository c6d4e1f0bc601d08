#pragma once
// The wire codec of ZK terminals: packets, their framing on TCP, UDP and serial
// lines, the comm key, the time encoding and the real-time attendance event.
// Pure functions over bytes (standard library only) so that the decoder can be
// fuzzed on its own and the simulator can use the same code from the other side.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkora::zk {

using Baytlar = std::vector<std::uint8_t>;

namespace komut {
inline constexpr std::uint16_t UNLOCK = 31;
inline constexpr std::uint16_t OPTIONS_RRQ = 11;
inline constexpr std::uint16_t OPTIONS_WRQ = 12;
inline constexpr std::uint16_t GET_FREE_SIZES = 50;
inline constexpr std::uint16_t ENABLE_CLOCK = 57;
inline constexpr std::uint16_t STARTVERIFY = 60;
inline constexpr std::uint16_t CANCELCAPTURE = 62;
inline constexpr std::uint16_t STATE_RRQ = 64;
inline constexpr std::uint16_t WRITE_LCD = 66;
inline constexpr std::uint16_t CLEAR_LCD = 67;
inline constexpr std::uint16_t DOORSTATE_RRQ = 75;
inline constexpr std::uint16_t GET_TIME = 201;
inline constexpr std::uint16_t SET_TIME = 202;
inline constexpr std::uint16_t REG_EVENT = 500;
inline constexpr std::uint16_t CONNECT = 1000;
inline constexpr std::uint16_t EXIT = 1001;
inline constexpr std::uint16_t ENABLEDEVICE = 1002;
inline constexpr std::uint16_t DISABLEDEVICE = 1003;
inline constexpr std::uint16_t REFRESHDATA = 1013;
inline constexpr std::uint16_t REFRESHOPTION = 1014;
inline constexpr std::uint16_t TESTVOICE = 1017;
inline constexpr std::uint16_t GET_VERSION = 1100;
inline constexpr std::uint16_t AUTH = 1102;
inline constexpr std::uint16_t PREPARE_DATA = 1500;
inline constexpr std::uint16_t DATA = 1501;
inline constexpr std::uint16_t FREE_DATA = 1502;
inline constexpr std::uint16_t DATA_WRRQ = 1503;
inline constexpr std::uint16_t DATA_RDY = 1504;
inline constexpr std::uint16_t ACK_OK = 2000;
inline constexpr std::uint16_t ACK_ERROR = 2001;
inline constexpr std::uint16_t ACK_DATA = 2002;
inline constexpr std::uint16_t ACK_RETRY = 2003;
inline constexpr std::uint16_t ACK_REPEAT = 2004;
inline constexpr std::uint16_t ACK_UNAUTH = 2005;
inline constexpr std::uint16_t ACK_UNKNOWN = 65535;
} // namespace komut

// Event codes of REG_EVENT masks and of pushed events (session field).
inline constexpr std::uint16_t EF_ATTLOG = 1;

inline constexpr std::size_t kBaslikBoyu = 8;
// Frames are kept within 16-bit lengths: some clients read only the low half.
inline constexpr std::size_t kEnBuyukPaket = 65535;

struct Paket {
    std::uint16_t komut = 0;
    std::uint16_t saglama = 0; // as received (or as computed by paketYap)
    std::uint16_t oturum = 0;  // session id; the event code on pushed events
    std::uint16_t yanitNo = 0; // reply number, echoed by the terminal
    Baytlar veri;

    bool saglamaDogru() const;
};

// Ones' complement sum of little-endian 16-bit words, header checksum field 0.
std::uint16_t saglamaHesapla(std::uint16_t komut, std::uint16_t oturum, std::uint16_t yanitNo, const std::uint8_t *veri,
                             std::size_t boy);

// Header + data with the checksum filled in (the UDP datagram form).
Baytlar paketYap(std::uint16_t komut, std::uint16_t oturum, std::uint16_t yanitNo, const Baytlar &veri = {});
// A datagram read as one packet; nullopt when shorter than a header or too long.
std::optional<Paket> paketCoz(const std::uint8_t *veri, std::size_t boy);

// TCP: 50 50 82 7D, uint32 LE length, packet.
Baytlar tcpCercevesi(const Baytlar &paket);
// Serial line (our framing, see ZK_SERIAL in README): 50 50 82 7D, uint16 LE
// length, machine number, 0, packet. The checksum guards each frame.
Baytlar seriCercevesi(const Baytlar &paket, std::uint8_t makineNo);

// Turns a byte stream (TCP or serial) into packets. Garbage and malformed frames
// are skipped and counted; a bad frame costs one byte of resynchronisation, so a
// real frame hidden behind it is still found. Memory is bounded by one frame.
class AkisCozucu {
public:
    enum class Tur { Tcp, Seri };
    struct Cikti {
        Paket paket;
        std::uint8_t makineNo = 0; // serial frames only
    };

    explicit AkisCozucu(Tur tur, bool saglamaDenetle = false);
    void besle(const std::uint8_t *veri, std::size_t boy);
    // Next complete packet, in order of arrival.
    std::optional<Cikti> siradaki();
    std::size_t bozukSayisi() const { return bozuk_; }
    std::size_t bekleyenBayt() const { return tampon_.size() - bas_; }

private:
    Tur tur_;
    bool saglamaDenetle_;
    Baytlar tampon_;
    std::size_t bas_ = 0;
    std::size_t bozuk_ = 0;
};

// Comm key answer to ACK_UNAUTH (AUTH data): from the numeric password, the
// session id and a tick byte.
std::array<std::uint8_t, 4> iletisimAnahtari(std::uint32_t parola, std::uint16_t oturum, std::uint8_t tik = 50);
// Terminal side: whether four AUTH bytes are the right key for this password.
bool anahtarDogru(const Baytlar &veri, std::uint32_t parola, std::uint16_t oturum);

struct ZkZaman {
    int yil = 2000, ay = 1, gun = 1, saat = 0, dakika = 0, saniye = 0;
    bool operator==(const ZkZaman &) const = default;
};
std::uint32_t zamanKodla(const ZkZaman &z);
ZkZaman zamanCoz(std::uint32_t deger);

// A real-time attendance record (REG_EVENT push with event code EF_ATTLOG).
struct KayitOlayi {
    std::string kayitNo;             // enrol number as text
    std::optional<long long> sayiNo; // set when the terminal sent it as an integer
    int dogrulama = 0;               // verify method: 0 password, 1 fingerprint, 2 card
    int durum = 0;                   // attendance state
    ZkZaman zaman;
};
// Accepts the payload lengths terminals are known to send: 10, 12 and 32 or more.
std::optional<KayitOlayi> kayitOlayiCoz(const Baytlar &veri);
// 32-byte text form (TCP pushes), or the 10-byte integer form (UDP pushes; only
// for enrol numbers 0..65535 written as plain digits).
Baytlar kayitOlayiYap32(const KayitOlayi &olay);
std::optional<Baytlar> kayitOlayiYap10(const KayitOlayi &olay);

// WRITE_LCD data: int16 LE row, one byte column, text bytes, NUL.
Baytlar lcdSatiriYap(int satir, int sutun, std::string_view metin);
struct LcdSatiri {
    int satir = 0, sutun = 0;
    std::string metin; // bytes in the terminal's code page
};
std::optional<LcdSatiri> lcdSatiriCoz(const Baytlar &veri);

// Little-endian helpers.
void ekle16(Baytlar &b, std::uint16_t v);
void ekle32(Baytlar &b, std::uint32_t v);
std::uint16_t oku16(const std::uint8_t *p);
std::uint32_t oku32(const std::uint8_t *p);

} // namespace velkora::zk
