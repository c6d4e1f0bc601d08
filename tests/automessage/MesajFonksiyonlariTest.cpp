/*
 * Checks the small text functions of the message module one by one, without a database: filling
 * templates, encoding texts and phone numbers, choosing a usable phone, reading gateway replies,
 * and building the request body and the e-mail text. Most checks are tables of input and expected
 * output, looped over with the input printed on failure so the bad row can be found. Several
 * functions build on one another: NumaralarHazirla relies on the same phone rules that TelefonSec
 * and TelefonKullanilir are tested for, and on the per-operator separators of numaraAyraciSec.
 * Exact strings are compared, so a change in encoding, cut length or separator shows up here
 * first.
 */
#include "automessage/MesajFonksiyonlari.h"
#include "automessage/Postaci.h"
#include "automessage/SmsGecidi.h"

#include <gtest/gtest.h>

using namespace velkora;

TEST(MesajFonksiyonlari, TarihMetniHasNoLeadingZeros) {
    EXPECT_EQ(TarihMetni(QDate(2024, 3, 5)), QStringLiteral("2024-3-5"));
    EXPECT_EQ(TarihMetni(QDate(2024, 12, 31)), QStringLiteral("2024-12-31"));
}

// One template case: the template, the number for the day tag, the expected text, and whether the
// function should report that it replaced a tag. The member's name is the same for all rows and is
// set in the test body.
struct KalipDurumu {
    const char *kalip;
    int gun;
    const char *beklenen;
    bool yerTutucu;
};

class KalipDoldurTablosu : public ::testing::TestWithParam<KalipDurumu> {};

TEST_P(KalipDoldurTablosu, FillsTags) {
    const KalipDurumu &d = GetParam();
    // The literals hold Turkish letters as UTF-8, so they go through fromUtf8; reading them as
    // Latin-1 would turn "ü" into two characters and [GÜN] would no longer match.
    const KalipSonucu s = KalipDoldur(QStringLiteral("Ayşe"), QStringLiteral("Öztürk"), d.gun, QString::fromUtf8(d.kalip));
    EXPECT_EQ(s.metin, QString::fromUtf8(d.beklenen));
    EXPECT_EQ(s.yerTutucuVar, d.yerTutucu);
}

// The rows fix the tag rules: [GÜN] and [GUN] both work, the sign of the number is kept, lower
// case tags and unclosed ones stay as text, and the flag is true only when a known tag was
// replaced. In "[ [ADI][ADI]] [X" the stray brackets survive around the two filled names.
INSTANTIATE_TEST_SUITE_P(Tablo, KalipDoldurTablosu,
                         ::testing::Values(KalipDurumu{"Sayın [ADI] [SOYADI]", 0, "Sayın Ayşe Öztürk", true},
                                           KalipDurumu{"[GÜN] gün kaldı", 3, "3 gün kaldı", true},
                                           KalipDurumu{"[GUN] gün geçti", -4, "-4 gün geçti", true},
                                           KalipDurumu{"etiketsiz metin", 5, "etiketsiz metin", false},
                                           KalipDurumu{"[adi] küçük harf", 0, "[adi] küçük harf", false},
                                           KalipDurumu{"[ [ADI][ADI]] [X", 0, "[ AyşeAyşe] [X", true},
                                           KalipDurumu{"", 0, "", false}, KalipDurumu{"[SOYADI", 0, "[SOYADI", false}));

TEST(MesajFonksiyonlari, NumaraKodlaKeepsDigitsSemicolonsAndSpaces) {
    // Each kept digit becomes % and its ASCII code in hex, so 0 gives %30 and the semicolon %3B.
    // The space passes unencoded, while the brackets, the dash and the letter are dropped.
    EXPECT_EQ(NumaraKodla(QStringLiteral("0532 1;(0)5-x")), QStringLiteral("%30%35%33%32 %31%3B%30%35"));
    EXPECT_EQ(NumaraKodla(QString()), QString());
}

TEST(MesajFonksiyonlari, GunAyAyniIgnoresYearsAndEmptyDates) {
    EXPECT_TRUE(GunAyAyni(QDate(1990, 3, 11), QDate(2024, 3, 11)));
    EXPECT_FALSE(GunAyAyni(QDate(1990, 3, 12), QDate(2024, 3, 11)));
    // A 29 February date matches only a real 29 February; it is not moved to 1 March in a year
    // without one.
    EXPECT_TRUE(GunAyAyni(QDate(2000, 2, 29), QDate(2024, 2, 29)));
    EXPECT_FALSE(GunAyAyni(QDate(2000, 2, 29), QDate(2023, 3, 1)));
    // An invalid QDate matches no day, so a member without a stored date is never taken as due.
    EXPECT_FALSE(GunAyAyni(QDate(), QDate(2024, 12, 30)));
}

TEST(MesajFonksiyonlari, MailGecerli) {
    // The rule is loose: "@abcdef" passes with nothing before the @ and no dot after it, and a
    // second @ is accepted. An @ at the very end, no @ at all, or a text as short as "ab@c" fails.
    struct {
        const char *adres;
        bool gecerli;
    } const tablo[] = {{"a@b.cc", true},  {"ab@c", false},     {"abcdef@", false}, {"abcdefg", false},
                       {"@abcdef", true}, {"x@y@z.com", true}, {"", false}};
    for (const auto &d : tablo) EXPECT_EQ(MailGecerli(QString::fromLatin1(d.adres)), d.gecerli) << d.adres;
}

TEST(MesajFonksiyonlari, TelefonSecFallsBackToSecondMobile) {
    // Punctuation is removed first, leaving 5321234567, and then a 0 is put in front. The next row
    // shows the same for the twelve digits starting with 90, while the eight digits 12345678
    // further down get no 0.
    EXPECT_EQ(TelefonSec(QStringLiteral("(532) 123-45 67"), QString()), QStringLiteral("05321234567"));
    EXPECT_EQ(TelefonSec(QStringLiteral("+90 532 123 45 67"), QString()), QStringLiteral("0905321234567"));
    // The first number has only three digits, so the second one is taken and cleaned in the same
    // way.
    EXPECT_EQ(TelefonSec(QStringLiteral("12 3"), QStringLiteral("0532 111 22 33")), QStringLiteral("05321112233"));
    EXPECT_EQ(TelefonSec(QStringLiteral("12345678"), QString()), QStringLiteral("12345678"));
    // When neither number will do, the result may be any text, but TelefonKullanilir must refuse
    // it; callers have to check it before use.
    EXPECT_FALSE(TelefonKullanilir(TelefonSec(QStringLiteral("12"), QStringLiteral("34"))));
}

TEST(MesajFonksiyonlari, YanitOkuByOperator) {
    // Durum is 1 for an accepted message, 2 for a reply the operator marks as an error, and 0 for
    // anything not understood. Operator 1 is judged by its leading code. Operator 2 has its word
    // after six characters, so "12345OK" with five gives 0, as does any reply for operator 3.
    struct {
        int op;
        const char *yanit;
        int durum;
    } const tablo[] = {{1, "3409", 1},     {1, "3409 tamam", 1},   {1, "3407", 2}, {1, "3408", 0},    {1, "abc", 0},
                       {2, "123456OK", 1}, {2, "123456HATA:x", 2}, {2, "OK", 0},   {2, "12345OK", 0}, {3, "123456OK", 0}};
    for (const auto &d : tablo) EXPECT_EQ(YanitOku(d.op, QString::fromLatin1(d.yanit)), d.durum) << d.op << d.yanit;
}

TEST(MesajFonksiyonlari, SmsTextIsCutAfterEncoding) {
    // 60 characters that each encode to three: cut to 160 encoded characters.
    const QString ss(60, QChar(0x015F)); // ş
    // The full encoding is 60 × 3 = 180 characters. 160 is 53 × 3 + 1, so the cut falls inside the
    // 54th escape and leaves its % at the end.
    EXPECT_EQ(SmsMetniHazirla(ss), QStringLiteral("%FE").repeated(53) + QStringLiteral("%"));
    const QString digits(60, u'7');
    EXPECT_EQ(SmsMetniHazirla(digits).size(), 160);
    // 160 plain letters and spaces go whole.
    const QString duz = QStringLiteral("abc ").repeated(40);
    // A space turns into a single +, so 40 × 4 characters stay exactly at the limit of 160 and
    // nothing is cut.
    EXPECT_EQ(SmsMetniHazirla(duz), QStringLiteral("abc+").repeated(40));
}

TEST(MesajFonksiyonlari, NumbersByOperator) {
    EXPECT_EQ(NumaralarHazirla(1, QStringLiteral("05321112233;05324445566")),
              QStringLiteral("%30%35%33%32%31%31%31%32%32%33%33%3B%30%35%33%32%34%34%34%35%35%36%36"));
    // Operator 2 keeps the numbers apart: they never run into one "number".
    EXPECT_EQ(NumaralarHazirla(2, QStringLiteral("05321112233;05324445566")), QStringLiteral("05321112233%2C05324445566"));
    // An operator number the function does not know gives an empty text instead of a guess at the
    // format.
    EXPECT_EQ(NumaralarHazirla(7, QStringLiteral("05321112233")), QString());
}

TEST(MesajFonksiyonlari, OnlyPhoneNumbersGoJoinedByTheOperatorsSeparator) {
    // Here telefonlar is the stored list, split at semicolons; metin is the encoded list, numara
    // the count of numbers kept, and atilanlar the dropped pieces in their input order. Blank
    // pieces, as in ";;  ; ", are neither counted nor reported.
    struct {
        int op;
        const char *ayrac;
        const char *telefonlar;
        const char *metin;
        int numara;
        QStringList atilanlar;
    } const tablo[] = {
        {2, ",", "0532 111 22 33", "05321112233", 1, {}},
        {2, ",", "5324445566;(0532) 777-88-99", "05324445566%2C05327778899", 2, {}},
        {2, "|", "05321112233;05324445566", "05321112233%7C05324445566", 2, {}},
        {2, ";", "05321112233;05324445566", "05321112233%3B05324445566", 2, {}},
        // Numbers already run together, too short, or no digits at all are dropped.
        {2,
         ",",
         "053211122330533111223305341112233;12;abc;05324445566",
         "05324445566",
         1,
         {"053211122330533111223305341112233", "12", "abc"}},
        {2, ",", ";;  ; ", "", 0, {}},
        {2, ",", "+90 532 111 22 33", "0905321112233", 1, {}},
        // Operator 1: each number through NumaraKodla, spaces kept, the separator encoded.
        {1, ";", "0532 111;05324445566", "%30%35%33%32 %31%31%31%3B%30%35%33%32%34%34%34%35%35%36%36", 2, {}},
        {1, ",", "05321112233;12", "%30%35%33%32%31%31%31%32%32%33%33", 1, {"12"}},
        {1, ",", "05321112233;05324445566", "%30%35%33%32%31%31%31%32%32%33%33%2C%30%35%33%32%34%34%34%35%35%36%36", 2, {}},
    };
    for (const auto &d : tablo) {
        const NumaraListesi l = NumaralarHazirla(d.op, QString::fromUtf8(d.telefonlar), QString::fromUtf8(d.ayrac));
        EXPECT_EQ(l.metin, QString::fromUtf8(d.metin)) << d.op << " " << d.telefonlar;
        EXPECT_EQ(l.numara, d.numara) << d.telefonlar;
        EXPECT_EQ(l.atilanlar, d.atilanlar) << d.telefonlar;
    }
}

TEST(MesajFonksiyonlari, PhoneNumberBounds) {
    // The allowed length is 5 to 15 digits, with a leading 0 left out of the count:
    // 0123456789012345 has 16 characters and passes, 1234567890123456 does not. Spaces and
    // separators make the text unusable, so it has to be cleaned beforehand.
    struct {
        const char *telefon;
        bool kullanilir;
    } const tablo[] = {{"12345", true},
                       {"1234", false},
                       {"05321112233", true},
                       {"0905321112233", true},
                       {"123456789012345", true},
                       {"0123456789012345", true},
                       {"1234567890123456", false},
                       {"0532 111", false},
                       {"05321112233;0532", false},
                       {"", false}};
    for (const auto &d : tablo) EXPECT_EQ(TelefonKullanilir(QString::fromLatin1(d.telefon)), d.kullanilir) << d.telefon;
}

TEST(MesajFonksiyonlari, SeparatorSettingFallsBackToTheOperatorsDefault) {
    EXPECT_EQ(numaraAyraciSec(1, QString()), QStringLiteral(";"));
    EXPECT_EQ(numaraAyraciSec(2, QString()), QStringLiteral(","));
    EXPECT_EQ(numaraAyraciSec(2, QStringLiteral("|")), QStringLiteral("|"));
    QString uyari;
    // A digit is refused as separator because it would merge with the numbers on both sides. The
    // default is used and the warning names the setting to correct.
    EXPECT_EQ(numaraAyraciSec(2, QStringLiteral("0"), &uyari), QStringLiteral(","));
    EXPECT_TRUE(uyari.contains(QStringLiteral("NumaraAyraci2"))) << uyari.toStdString();
}

TEST(MesajFonksiyonlari, RequestBodyReplacesInOrder) {
    // The values go in exactly as passed: "p%26w" is already encoded and must not be encoded
    // again. Every [user] is filled, and [USER] stays because tags are case sensitive.
    EXPECT_EQ(IstekGovdesi(QStringLiteral("islem=1&user=[user]&pass=[password]&mesaj=[mesaj]&numaralar=[numaralar]&"
                                          "baslik=[baslik]&u2=[user]&x=[USER]"),
                           QStringLiteral("ali"), QStringLiteral("p%26w"), QStringLiteral("Merhaba+D%FCnya"),
                           QStringLiteral("05321112233"), QStringLiteral("KULUP")),
              QStringLiteral("islem=1&user=ali&pass=p%26w&mesaj=Merhaba+D%FCnya&numaralar=05321112233&baslik=KULUP&"
                             "u2=ali&x=[USER]"));
    // Replacement runs in order: a user name holding "[password]" gets it filled.
    EXPECT_EQ(IstekGovdesi(QStringLiteral("[user]"), QStringLiteral("[password]"), QStringLiteral("s"), {}, {}, {}),
              QStringLiteral("s"));
}

TEST(Postaci, PasswordGoesPlainOnlyToLoopbackOrWhenAllowed) {
    struct {
        const char *sunucu;
        bool guvenli;
        const char *kullanici;
        bool tlsZorunlu;
    } const tablo[] = {{"smtp.example.com", true, "u", true},     {"smtp.example.com", false, "u", false},
                       {"smtp.example.com", true, "", false},     {"127.0.0.1", true, "u", false},
                       {"localhost", true, "u", false},           {"::1", true, "u", false},
                       {"127.0.0.9", true, "u", false},           {"10.0.0.5", true, "u", true},
                       {"localhost.example.com", true, "u", true}};
    for (const auto &d : tablo) {
        MailAyarlari m;
        m.Server = QString::fromLatin1(d.sunucu);
        m.GuvenliBaglanti = d.guvenli;
        m.Kullanici = QString::fromLatin1(d.kullanici);
        EXPECT_EQ(tlsZorunlu(m), d.tlsZorunlu) << d.sunucu << " " << d.guvenli;
    }
}

TEST(Postaci, MessageHeadersAndIso8859_9Body) {
    MailAyarlari m;
    m.Kimden = QStringLiteral("kulup@example.com");
    m.YanitlamaAdresi = QStringLiteral("yanit@example.com");
    Eposta e{QStringLiteral("uye@example.com"), QStringLiteral("Hatırlatma"), QStringLiteral("Sayın Ayşe, ödeme günü."),
             QDateTime(QDate(2024, 3, 11), QTime(10, 0), Qt::OffsetFromUTC, 3 * 3600)};
    const QByteArray metin = epostaMetni(m, e);
    EXPECT_TRUE(metin.startsWith("Date: Mon, 11 Mar 2024 10:00:00 +0300\r\n")) << metin.constData();
    EXPECT_TRUE(metin.contains("From: \"kulup@example.com\" <kulup@example.com>\r\n"));
    EXPECT_TRUE(metin.contains("Reply-To: yanit@example.com\r\n"));
    EXPECT_TRUE(metin.contains("To: uye@example.com\r\n"));
    EXPECT_TRUE(metin.contains("Subject: =?iso-8859-9?B?"));
    EXPECT_TRUE(metin.contains("Content-Type: text/plain; charset=\"iso-8859-9\"\r\n"));
    // In ISO 8859-9 ı is FD, ş is FE, ö is F6 and ü is FC; quoted-printable writes each as = and
    // its hex code.
    EXPECT_TRUE(metin.contains("Say=FDn Ay=FEe, =F6deme g=FCn=FC.")) << metin.constData();
    // A line break in a setting cannot add a header.
    m.Kimden = QStringLiteral("a@b.cc\r\nBcc: x@y.zz");
    // The words after the break may remain inside the From line; only a line break directly before
    // "Bcc:" would make a separate header.
    EXPECT_FALSE(epostaMetni(m, e).contains("\r\nBcc:"));
}

TEST(SmsGecidi, OnlyHttpAndHttpsAddresses) {
    // The last address has no scheme at all and is refused as well, not completed to http.
    for (const char *adres : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://h/", "127.0.0.1/api"}) {
        const HttpYaniti y = smsIstegiGonder(QString::fromLatin1(adres), QStringLiteral("a=1"), 2);
        EXPECT_FALSE(y.tamam) << adres;
        EXPECT_FALSE(y.hata.isEmpty()) << adres;
        EXPECT_TRUE(y.gitmedi) << adres; // never left: the row waits rather than counting as sent
    }
}

TEST(GunlukIcin, OutsideTextStaysOnOneLine) {
    struct Durum {
        QString girdi;
        QString beklenen;
    };
    const Durum durumlar[] = {
        {QStringLiteral("000000OK"), QStringLiteral("000000OK")},
        {QStringLiteral("a\\nb"), QStringLiteral("a\\\\nb")}, // a backslash in the text is not an escape
        {QStringLiteral("bozuk\n2099 [uyarı] SAHTE\r\t"), QStringLiteral("bozuk\\n2099 [uyarı] SAHTE\\r\\t")},
        {QString(QChar(0x1b)) + QStringLiteral("[2K") + QChar(0) + QChar(0x7f) + QChar(0x85),
         QStringLiteral("\\x1b[2K\\x00\\x7f\\x85")},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x202e) + QStringLiteral("c"),
         QStringLiteral("a\\u2028b\\u202ec")},
        {QStringLiteral("Türkçe ğüşıöç"), QStringLiteral("Türkçe ğüşıöç")},
    };
    for (const Durum &d : durumlar) EXPECT_EQ(GunlukIcin(d.girdi), d.beklenen) << d.girdi.toStdString();
    // The limit counts the characters kept, so a cut text is 11 long with its ellipsis. A text of
    // exactly 10 is left as it is.
    EXPECT_EQ(GunlukIcin(QString(300, u'x'), 10), QString(10, u'x') + QChar(0x2026));
    EXPECT_EQ(GunlukIcin(QString(10, u'x'), 10), QString(10, u'x'));
}
