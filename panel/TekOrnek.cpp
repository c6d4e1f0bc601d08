/*
 * Fixes the program title so that callers pass just the settings folder.
 */
#include "panel/TekOrnek.h"

#include "panel/SurumDenetimi.h"

namespace velkora::panel {

QString tekOrnekAdi(const QString &ayarKlasoru) {
    return velkora::tekOrnekAdi(QString::fromUtf8(kProgramBasligi), ayarKlasoru);
}

} // namespace velkora::panel
