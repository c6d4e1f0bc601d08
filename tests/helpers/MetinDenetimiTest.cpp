// What the stores refuse before writing a text: too long for its column, or
// holding a control character that would be shown as a blank; and telephone
// numbers kept as digits.
#include "helpers/MetinDenetimi.h"

#include <gtest/gtest.h>

using velkora::metinHatasi;
using velkora::telefonHatasi;
using velkora::telefonYazimi;

TEST(MetinDenetimi, UzunlukVeDenetimKarakterleri) {
    struct Durum {
        QString deger;
        // 0 means no limit: the text of 70000 characters passes with it.
        int enCok;
        // Lets line feed and tab through and nothing more: a null or U+2028 is refused even when
        // this is true.
        bool cokSatir;
        const char *hataIcinde; // nullptr: accepted
    };
    const QChar nul(u'\0');
    // Positions in messages count from 1, so the null after "Ank" is character 4. With several bad
    // characters the first is reported: "\r\n" gives code 13, not 10.
    const Durum tablo[] = {
        {QStringLiteral("İstanbul"), 20, false, nullptr},
        {QString(20, u'Ş'), 20, false, nullptr}, // characters, not bytes
        {QString(21, u'a'), 20, false, "en çok 20 karakter olabilir (21 karakter yazıldı)"},
        {QStringLiteral("12345678901234567"), 16, false, "en çok 16"},
        {QStringLiteral("Ank") + nul + QStringLiteral("ara"), 20, false, "4. karakter, kod 0"},
        {QStringLiteral("0042") + nul, 16, false, "denetim karakteri"},
        {QStringLiteral("a\u001bb"), 0, false, "kod 27"},
        {QStringLiteral("a\u007fb"), 0, false, "kod 127"},
        {QStringLiteral("a\u0085b"), 0, false, "kod 133"},
        {QStringLiteral("a\u2028b"), 0, true, "kod 8232"},
        {QStringLiteral("a\tb"), 0, false, "kod 9"},
        {QStringLiteral("satır 1\nsatır 2\tsekme"), 0, true, nullptr},
        {QStringLiteral("satır 1\r\nsatır 2"), 0, false, "kod 13"},
        {QStringLiteral("a") + nul, 0, true, "kod 0"},
        {QString(70000, u'x'), 0, true, nullptr},
        {QString(), 5, false, nullptr},
    };
    for (const Durum &d : tablo) {
        // An empty result means accepted; otherwise it is a message that begins with the quoted
        // field label.
        const QString h = metinHatasi(d.deger, QStringLiteral("İl"), d.enCok, d.cokSatir);
        if (!d.hataIcinde) {
            EXPECT_TRUE(h.isEmpty()) << d.deger.toStdString() << ": " << h.toStdString();
            continue;
        }
        EXPECT_TRUE(h.startsWith(QStringLiteral("\"İl\" "))) << h.toStdString();
        EXPECT_TRUE(h.contains(QString::fromUtf8(d.hataIcinde))) << d.deger.size() << ": " << h.toStdString();
    }
}

// Writing and checking are two steps. telefonYazimi drops spaces, brackets, dots, hyphens and
// slashes but keeps letters, tabs and plus signs, so that telefonHatasi can refuse them instead of
// a mistyped number being changed silently.
TEST(MetinDenetimi, TelefonRakamlarlaSaklanir) {
    struct Durum {
        const char *yazilan;
        const char *saklanan;
        const char *hataIcinde; // nullptr: accepted (15 digits at most)
    };
    // A plus sign is accepted in front only, so "05+32" is refused. Digits are counted after the
    // separators are gone: "1234 5678 9012 3456" is 16 digits, one over the limit.
    const Durum tablo[] = {
        {"(0532) 111-22-33", "05321112233", nullptr},
        {"(532) 111 - 22 - 33", "5321112233", nullptr},
        {"0532.111.22.33", "05321112233", nullptr},
        {"+90 532 111 22 33", "+905321112233", nullptr},
        {"0212/555 00 00", "02125550000", nullptr},
        {"", "", nullptr},
        {"123456789012345", "123456789012345", nullptr},
        {"1234 5678 9012 3456", "1234567890123456", "en çok 15 rakam olabilir (16 rakam yazıldı)"},
        {"0532 111 22 33 iş", "05321112233iş", "\"i\" kabul edilmez"},
        {"05+32", "05+32", "\"+\" kabul edilmez"},
        {"0532\t1112233", "0532\t1112233", "denetim karakteri"},
    };
    for (const Durum &d : tablo) {
        const QString s = telefonYazimi(QString::fromUtf8(d.yazilan));
        EXPECT_EQ(s, QString::fromUtf8(d.saklanan)) << d.yazilan;
        // Checks the stored form, not the typed one; the separators in "(0532) 111-22-33" are
        // already gone by now.
        const QString h = telefonHatasi(s, QStringLiteral("Cep Tel"), 15);
        if (!d.hataIcinde) {
            EXPECT_TRUE(h.isEmpty()) << d.yazilan << ": " << h.toStdString();
        } else {
            EXPECT_TRUE(h.contains(QString::fromUtf8(d.hataIcinde))) << d.yazilan << ": " << h.toStdString();
            EXPECT_TRUE(h.startsWith(QStringLiteral("\"Cep Tel\" "))) << h.toStdString();
        }
    }
}
