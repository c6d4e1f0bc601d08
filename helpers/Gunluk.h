#pragma once
// Logging: one category per area and one line format for every program:
//   2026-12-15 21:04:05.123 uyarı velkora.panel: Veritabanı bağlantısı koptu
// Headless services write to standard error. Secrets (passwords, keys,
// remembered logins) are never logged.

#include <QLoggingCategory>

namespace velkora {

Q_DECLARE_LOGGING_CATEGORY(lcDb)      // velkora.db: connections, upgrades
Q_DECLARE_LOGGING_CATEGORY(lcEngine)  // velkora.engine: card-read verdicts
Q_DECLARE_LOGGING_CATEGORY(lcZk)      // velkora.zk: terminal links
Q_DECLARE_LOGGING_CATEGORY(lcEgs)     // velkora.egs: the EGS serial bus
Q_DECLARE_LOGGING_CATEGORY(lcMw)      // velkora.mw: MW serial readers
Q_DECLARE_LOGGING_CATEGORY(lcPanel)   // velkora.panel
Q_DECLARE_LOGGING_CATEGORY(lcPulsend) // velkora.pulsend
Q_DECLARE_LOGGING_CATEGORY(lcDesk)    // velkora.desk
Q_DECLARE_LOGGING_CATEGORY(lcTools)   // velkora.tools

// Installs the common line format (call once, first thing in main).
void gunlukBiciminiKur();

// The line the format gives (exposed for tests).
QString gunlukSatiri(QtMsgType tur, const char *kategori, const QString &metin, const QDateTime &an);

} // namespace velkora
