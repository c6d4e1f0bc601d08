#pragma once
// Where and as whom a program connects: the [login] section of Velkora.ini.

#include <QString>

namespace velkora {

struct BaglantiAyarlari {
    QString server = QStringLiteral("localhost");
    QString user = QStringLiteral("root");
    QString database = QStringLiteral("access");
    QString password; // no built-in value
    int port = 3306;
    // Seconds a statement may wait for the server to take or answer it before
    // the connection counts as lost (0: wait for ever, for long reports only).
    int okumaSuresiSn = 5;
    int yazmaSuresiSn = 5;
};

} // namespace velkora
