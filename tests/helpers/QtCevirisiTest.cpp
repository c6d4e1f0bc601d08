#include "helpers/QtCevirisi.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace velkora {

// The standard buttons of every question and message speak Turkish.
TEST(QtCevirisi, StandardButtonsAreTurkish) {
    ASSERT_TRUE(qtCevirisiniYukle()) << "qtbase_tr.qm missing: scripts/setup installs qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").remove(u'&'), QStringLiteral("Evet"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No").remove(u'&'), QStringLiteral("Hayır"));
    // The file dialogs' type column: Qt 6 asks these under a context the catalogue lacks.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("Klasör"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(QStringLiteral("pdf")),
              QStringLiteral("pdf Dosyası"));
    // The catalogue's own texts are untouched.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save").remove(u'&'), QStringLiteral("Kaydet"));
}

} // namespace velkora
