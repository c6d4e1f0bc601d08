/*
 * Checks that DosyaSurumBilgisi reads version texts out of an executable file and gives an empty
 * string, not an error, when it finds none.
 */
#include "helpers/SurumBilgisi.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace velkora;

// This test program carries its own version resource (see CMakeLists.txt).
TEST(DosyaSurumBilgisi, ReadsOwnResource) {
    const QString kendi = QCoreApplication::applicationFilePath();
    EXPECT_EQ(DosyaSurumBilgisi(kendi, "FileVersion"), "3.1.0.5");
    EXPECT_EQ(DosyaSurumBilgisi(kendi, "FileDescription"), QStringLiteral("Velkora yardımcı testleri"));
    EXPECT_EQ(DosyaSurumBilgisi(kendi, "ProductName"), "");
}

TEST(DosyaSurumBilgisi, EmptyWithoutResource) {
    EXPECT_EQ(DosyaSurumBilgisi("/bin/sh", "FileVersion"), "");
    EXPECT_EQ(DosyaSurumBilgisi("/no/such/file", "FileVersion"), "");
    QTemporaryFile bozuk;
    ASSERT_TRUE(bozuk.open());
    // The literal is split because a hex escape takes every hex digit after it, so "\x7fE" would
    // swallow the E.
    bozuk.write("\x7f"
                "ELF\x02\x01\x01 garbage that is not a real header");
    // Buffered bytes must reach the file before it is read by name.
    bozuk.flush();
    EXPECT_EQ(DosyaSurumBilgisi(bozuk.fileName(), "FileVersion"), "");
}
