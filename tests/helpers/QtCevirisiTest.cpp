#include "helpers/QtCevirisi.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace velkora {

// The standard buttons of every question and message speak Turkish.
TEST(QtCevirisi, StandardButtonsAreTurkish) {
    ASSERT_TRUE(qtCevirisiniYukle()) << "qtbase_tr.qm missing: scripts/setup installs qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").remove(u'&'), QStringLiteral("Evet"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No").remove(u'&'), QStringLiteral("Hayır"));
}

} // namespace velkora
