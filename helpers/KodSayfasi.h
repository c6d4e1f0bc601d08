#pragma once
// Single-byte Turkish code pages: Windows-1254 (terminal displays, SMS gateway,
// old INI files) and ISO-8859-9 (mail bodies). The database itself is utf8mb4.

#include <QByteArray>
#include <QString>

namespace velkora {

enum class KodSayfasi { Windows1254, Iso8859_9 };

// Characters the code page cannot hold become '?'.
QByteArray kodla(const QString &metin, KodSayfasi sayfa = KodSayfasi::Windows1254);
QString coz(const QByteArray &baytlar, KodSayfasi sayfa = KodSayfasi::Windows1254);

// True when the bytes are well-formed UTF-8 (used to tell new INI files from old ones).
bool gecerliUtf8(const QByteArray &baytlar);

} // namespace velkora
