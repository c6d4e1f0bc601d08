#pragma once
// The terminal layer's version rules and the panel's window title.

#include <QString>
#include <cstdint>

namespace velkora::panel {

// Lowest terminal-layer version the panel runs with, as comparable number (6.0.3.3).
// (The packed number that picks the card-read event is zk::surumNumarasi.)
inline constexpr std::int64_t kEnAzSurum = 6000003003LL;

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
