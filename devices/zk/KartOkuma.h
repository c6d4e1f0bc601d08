#pragma once
// What both hosts (the desk's ZK window and the panel) do with a card read and
// with the engine's verdict, as plain functions: the host supplies the settings
// and the terminal, these decide the texts, the voice and the door.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velkora::zk {

class Terminal;
struct KartOkumaOlayi;

// Terminal object names: prefix + device number in decimal.
inline constexpr const char *kMasaOneki = "zkem";   // desk mode
inline constexpr const char *kPanelOneki = "Cihaz"; // panel mode

QString terminalAdi(const QString &onek, int cihazNo);

// Baud rate of a device row's `baudrate` code: 1..5 → 9600..115200; any other code gives 0.
int baudHizi(int kod);

// The SDK version number: the first four fields of the version text (split at
// ".", a missing or non-numeric field counts 0) packed as a*2^24 + b*2^16 + c*2^8 + d.
// From kYeniOlaySurumu (major version 6) on, hosts attach the new card-read event
// and register events; below it, the old event and no registration.
qint64 surumNumarasi(const QString &surum);
inline constexpr qint64 kYeniOlaySurumu = 100663296;

// The device number read back from an object name: at most four characters after
// the prefix, as an integer. nullopt when the name does not start with the prefix
// or those characters are not a number.
std::optional<int> cihazNoAdindan(const QString &ad, const QString &onek);

// Card text of a read: five characters, zero-padded on the left or the last five
// digits; "?????" for a negative number (old event, integer enrol number).
QString kartMetni(long long kayitNo);
// New event: the enrol number text read as a 32-bit integer, -1 when it is not one.
QString kartMetni(const QString &kayitNoMetni);
long long kayitNoSayisi(const QString &kayitNoMetni);

inline constexpr const char *kBilinmeyenKart = "?????";

// What a card read hands to the engine: card text, device number, passage type
// (the event's verify method: 0 password, 1 fingerprint, 2 card).
struct KartOkumaBilgisi {
    QString kartMetni;
    int cihazNo = 0;
    int gecisTipi = 0;
    bool operator==(const KartOkumaBilgisi &) const = default;
};
// New event (text enrol number) and old event (integer), read on the terminal object
// named `nesneAdi`; nullopt when the name carries no device number (nothing to act on).
std::optional<KartOkumaBilgisi> kartOkumaBilgisi(const QString &nesneAdi, const QString &onek, const KartOkumaOlayi &olay);
std::optional<KartOkumaBilgisi> kartOkumaBilgisi(const QString &nesneAdi, const QString &onek, long long kayitNo,
                                                 const KartOkumaOlayi &olay);

enum class Mod { Masa, Panel };

// Everything a verdict does on a terminal, decided before the terminal is touched.
struct KararGosterimi {
    bool izinli = false;
    bool kapiAc = false;
    int kapiSuresi = 0;        // `tetiksuresi`, passed on unchanged
    int ses = 0;               // voice index, one byte
    bool erkenTemizle = false; // panel mode clears the display right after the refusal voice
    QStringList satirlar;      // the four display lines
    int saatGecikmesiMs = 0;   // pause before the clock display comes back (panel: 1 s)
};

// Lines 1-4 for a verdict; panel mode cuts the card text to 10 and the name to
// 20 characters first. A name shorter than 15 characters is centred on 16 columns.
QStringList ekranSatirlari(int karar, const QString &kartNo, const QString &ad, Mod mod);

KararGosterimi kararGosterimi(Mod mod, int karar, const QString &kartNo, const QString &ad, int tetiksuresi, int izinlisesi,
                              int izinsizsesi);

// Door, voice and the four lines of a verdict; the caller holds the terminal's
// lock. False when the terminal takes no line text (it got voice and door only).
bool kararYaz(Terminal &terminal, const KararGosterimi &g);

// Shows a verdict on one terminal (door, voice, text, clock) while holding the
// terminal's lock, so the panel channel's probe or a manual door release cannot
// slip in between. A terminal that takes no line text gets voice and door only.
// `bekle` performs the clock pause (injected so tests need not sleep); it
// defaults to sleeping on the calling thread.
void kararGoster(Terminal &terminal, const KararGosterimi &g, const std::function<void(int ms)> &bekle = {});

} // namespace velkora::zk
