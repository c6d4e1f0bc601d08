// One line format for every program: time, level, category, text.

#include "helpers/Gunluk.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace velkora {
namespace {

TEST(Gunluk, OneLineFormatWithLevelAndCategory) {
    // The time is passed in, so the whole line can be compared. Single-digit parts show the
    // padding: 4 and 5 become 04 and 05.
    const QDateTime an(QDate(2026, 12, 15), QTime(21, 4, 5, 123));
    EXPECT_EQ(gunlukSatiri(QtWarningMsg, lcPanel().categoryName(), QStringLiteral("Bağlantı koptu"), an),
              QStringLiteral("2026-12-15 21:04:05.123 uyarı velkora.panel: Bağlantı koptu"));
    // A null category must not be dereferenced; it is written as "default".
    EXPECT_EQ(gunlukSatiri(QtInfoMsg, nullptr, QStringLiteral("x"), an),
              QStringLiteral("2026-12-15 21:04:05.123 bilgi default: x"));
    EXPECT_EQ(gunlukSatiri(QtCriticalMsg, "velkora.db", QStringLiteral("y"), an),
              QStringLiteral("2026-12-15 21:04:05.123 hata velkora.db: y"));
}

} // namespace
} // namespace velkora
