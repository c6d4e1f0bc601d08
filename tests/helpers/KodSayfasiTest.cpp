/*
 * Converts text to the Turkish single-byte code pages and back, comparing exact bytes, and tells
 * UTF-8 from such bytes.
 */
#include "helpers/KodSayfasi.h"

#include <gtest/gtest.h>

using namespace velkora;

TEST(KodSayfasi, TurkishLettersRoundTrip) {
    const QString metin = QStringLiteral("ĞÜŞİÖÇğüşıöç €");
    const QByteArray w = kodla(metin, KodSayfasi::Windows1254);
    EXPECT_EQ(w, QByteArray("\xD0\xDC\xDE\xDD\xD6\xC7\xF0\xFC\xFE\xFD\xF6\xE7 \x80"));
    EXPECT_EQ(coz(w, KodSayfasi::Windows1254), metin);
    // ISO-8859-9 has no euro sign
    EXPECT_EQ(kodla(metin, KodSayfasi::Iso8859_9).right(1), QByteArray("?"));
    EXPECT_EQ(coz(kodla("ığş", KodSayfasi::Iso8859_9), KodSayfasi::Iso8859_9), QStringLiteral("ığş"));
}

// The emoji is two UTF-16 units but gives one question mark, so five characters make five bytes.
TEST(KodSayfasi, UnmappableBecomesQuestionMark) { EXPECT_EQ(kodla(QStringLiteral("a\u00D0b\u4E2D😀")), QByteArray("a?b??")); }

TEST(KodSayfasi, TellsUtf8FromOldFiles) {
    EXPECT_TRUE(gecerliUtf8(QStringLiteral("Bölüm").toUtf8()));
    // In Windows-1254 "ö" is the single byte F6, which is never valid in UTF-8.
    EXPECT_FALSE(gecerliUtf8(kodla(QStringLiteral("Bölüm"))));
}
