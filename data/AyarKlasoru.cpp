/*
 * Finds the folder of the INI files from the arguments, the environment or the program's own
 * place, and strips that option from the arguments for code that parses the rest.
 */
#include "data/AyarKlasoru.h"

#include <QCoreApplication>

namespace velkora {

QString ayarKlasoru(const QStringList &argumanlar) {
    for (qsizetype i = 0; i < argumanlar.size(); ++i) {
        const QString &a = argumanlar[i];
        // The first match wins; a "--config" with nothing after it is passed over and the search
        // goes on to the environment.
        if (a == QStringLiteral("--config") && i + 1 < argumanlar.size()) return argumanlar[i + 1];
        // 9 is the length of "--config=".
        if (a.startsWith(QStringLiteral("--config="))) return a.mid(9);
    }
    const QString ortam = qEnvironmentVariable("VELKORA_CONFIG_DIR");
    if (!ortam.isEmpty()) return ortam;
    return QCoreApplication::applicationDirPath();
}

QStringList ayarKlasoruHaric(const QStringList &argumanlar) {
    QStringList kalan;
    for (qsizetype i = 0; i < argumanlar.size(); ++i) {
        const QString &a = argumanlar[i];
        if (a == QStringLiteral("--config")) {
            // Skips the folder too, so it is not taken for an argument of its own.
            ++i;
            continue;
        }
        if (a.startsWith(QStringLiteral("--config="))) continue;
        kalan << a;
    }
    return kalan;
}

} // namespace velkora
