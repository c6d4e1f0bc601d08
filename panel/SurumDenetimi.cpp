/*
 * Weighs a dotted version text into one number for the start-up check, and builds the refusal text
 * and window title.
 */
#include "panel/SurumDenetimi.h"

#include "helpers/Yardimcilar.h"

namespace velkora::panel {
namespace {

// Field i (0-based) of a dotted version text as an integer, 0 when missing or not a number.
std::int64_t alan(const QString &surum, int i) {
    bool tamam = false;
    const qlonglong d = ParcaAl(surum, QStringLiteral("."), i).trimmed().toLongLong(&tamam);
    return tamam ? d : 0;
}

} // namespace

std::int64_t karsilastirilabilirSurum(const QString &surum) {
    static constexpr std::int64_t agirlik[4] = {1000000000LL, 1000000LL, 1000LL, 1LL};
    std::int64_t n = 0;
    for (int i = 0; i < 4; ++i) n += alan(surum, i) * agirlik[i];
    return n;
}

QString surumDusukMesaji() {
    return QStringLiteral("Zkemkeeper.dll dosyasının versiyonu gerekenden daha düşük. "
                          "Lütfen 6.0.3.3 veya daha yeni bir versiyonu yükleyin.");
}

QString pencereBasligi(const QString &arguman, const QString &dosyaSurumu) {
    if (arguman.isEmpty()) return QStringLiteral("Velkora Panel ") + dosyaSurumu;
    return QStringLiteral("Velkora Panel ") + arguman + u' ' + dosyaSurumu;
}

} // namespace velkora::panel
