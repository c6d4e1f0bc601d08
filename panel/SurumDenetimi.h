#pragma once
// The terminal layer's version rules and the panel's window title.

#include <QString>
#include <cstdint>

namespace velkora::panel {

// Lowest terminal-layer version the panel runs with, as text and as comparable number.
inline constexpr const char *kEnAzSurumMetni = "6.0.3.3";
inline constexpr std::int64_t kEnAzSurum = 6000003003LL;
// Packed versions from this value on (major 6) deliver the card read with a text
// enrol number (OnAttTransactionEx) and get the panel's event registration.
inline constexpr std::uint32_t kYeniOlaySiniri = 100663296u; // 0x06000000

// a.b.c.d packed as a*2^24 + b*2^16 + c*2^8 + d; missing or non-numeric fields count 0.
std::uint32_t paketliSurum(const QString &surum);

// a*1000000000 + b*1000000 + c*1000 + d; fields from the fifth on weigh nothing.
std::int64_t karsilastirilabilirSurum(const QString &surum);

inline bool surumYeterli(const QString &surum) { return karsilastirilabilirSurum(surum) >= kEnAzSurum; }

QString surumDusukMesaji();

// "Velkora Panel <version>" or, with a command-line argument, "Velkora Panel <arg> <version>".
QString pencereBasligi(const QString &arguman, const QString &dosyaSurumu);

// The program title the single-instance test looks for, and the tray hint.
inline constexpr const char *kProgramBasligi = "Zelvaris Velkora Panel";
inline constexpr const char *kTepsiIpucu = "Zelvaris Velkora Sistemi";

} // namespace velkora::panel
