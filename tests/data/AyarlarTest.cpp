/*
 * Checks how the settings files are read and written, on real files in a temporary folder. Most
 * tests put raw bytes on disk, load them into a settings object and compare its fields with
 * defaults or with the values in the text; the writing tests then read the bytes or the file mode
 * back. Loading never reports an error here: a missing file, an unknown number or a bad time ends
 * in a default. Saving changes the named keys and must leave the rest of the file as it was. The
 * last group of concerns is where the settings folder comes from, which is decided by the command
 * line first and the environment after it.
 */
#include "data/AyarKlasoru.h"
#include "data/Ayarlar.h"
#include "data/GizliDepo.h"
#include "data/IniDosyasi.h"
#include "data/MesajAyarlari.h"
#include "helpers/KodSayfasi.h"
#include "tests/support/Dosya.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velkora;

namespace {

// googletest builds a new fixture object for each test, so each one starts with an empty folder
// and QTemporaryDir removes it at the end. Files go in and out as raw bytes, which lets a test see
// line ends, encoding and key order exactly as they are on disk.
class AyarlarTesti : public ::testing::Test {
protected:
    void yaz(const QString &ad, const QByteArray &icerik) { test::dosyaYaz(dir_.filePath(ad), icerik); }
    QByteArray oku(const QString &ad) { return test::dosyaOku(dir_.filePath(ad)); }
    QString klasor() const { return dir_.path(); }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(AyarlarTesti, MissingFileGivesDefaultsPerProgram) {
    // Nothing has been written to the folder yet, so the load meets no file and each value below
    // is a built-in default.
    const VelkoraIni desk = VelkoraIni::yukle(klasor(), Program::Velkora);
    EXPECT_EQ(desk.baglanti().server, "localhost");
    EXPECT_EQ(desk.baglanti().user, "root");
    EXPECT_EQ(desk.baglanti().database, "access");
    EXPECT_EQ(desk.baglanti().password, "");
    EXPECT_EQ(desk.baglanti().port, 3306);
    // The default database name depends on the program that loads the file: "access" for Velkora,
    // "Velkora" for Pulsend. Changing one must not change the other.
    EXPECT_EQ(VelkoraIni::yukle(klasor(), Program::Pulsend).baglanti().database, "Velkora");
    const DavranisAyarlari &a = desk.ayarlar();
    EXPECT_EQ(a.tetiksuresi, 30);
    EXPECT_EQ(a.pespesegecisaraligi, 5);
    // binde() counts thousandths, so 1000 means a price of 1.
    EXPECT_EQ(a.KontorUcreti.binde(), 1000);
    EXPECT_EQ(a.EkSaat, QTime(1, 0, 0));
    EXPECT_EQ(a.izinsizsesi, 2);
    EXPECT_EQ(a.OzelIzinYasaklasin, 1);
    EXPECT_EQ(a.HareketSilLimit, 500);
    EXPECT_EQ(a.HareketSilSayi, 100);
    // This setting has three states: absent, off and on. An empty optional means the key is not in
    // the file, which differs from a stored 0.
    EXPECT_FALSE(a.ResimGoster.has_value());
    // One key, mwbekle2, feeds both fields. Without it they differ (100 and 20); when it is
    // present both take its value, as the next test shows with 55.
    EXPECT_EQ(a.mwbekle2Ilk, 100);
    EXPECT_EQ(a.mwbekle2Ikinci, 20);
    EXPECT_EQ(a.sirket, QStringLiteral("Şirket"));
    EXPECT_EQ(desk.giris().kullaniciadi, "root");
    EXPECT_FALSE(desk.giris().parolahatirla);
}

TEST_F(AyarlarTesti, ReadsKeysWithoutRegardToCaseAndBadValuesFallBack) {
    // The section and key names are in mixed case on purpose, and SERVER and OzelIzinYasaklasin
    // have blanks around their values, which must be trimmed before the value is compared or
    // turned into a number.
    yaz("Velkora.ini", "[Login]\r\nSERVER = db.local\r\nuser=velkora\r\nDatabase=club\r\npassword=s3cret\r\nport=3310\r\n"
                       "[Ayarlar]\r\ncihazmodel=7\r\ntetiksuresi=abc\r\nizinsizlerikaydet=5\r\nKontorUcreti=2,5\r\n"
                       "EkSaat=00:45\r\nmwbekle2=55\r\nOzelIzinYasaklasin= 0 \r\nResimGoster=0\r\nElleKapiAc=-1\r\n"
                       "[kullanicilar]\r\nkullaniciadi=ayse\r\nparolahatirla=1\r\nparola=VKS1:xyz\r\n");
    const VelkoraIni ini = VelkoraIni::yukle(klasor(), Program::Panel);
    EXPECT_EQ(ini.baglanti().server, "db.local");
    EXPECT_EQ(ini.baglanti().database, "club");
    EXPECT_EQ(ini.baglanti().password, "s3cret");
    EXPECT_EQ(ini.baglanti().port, 3310);
    const DavranisAyarlari &a = ini.ayarlar();
    EXPECT_EQ(a.cihazmodel, 7);
    EXPECT_EQ(a.tetiksuresi, 30);            // not a number → default
    EXPECT_TRUE(a.izinsizlerikaydet);        // any non-zero number is true
    EXPECT_EQ(a.KontorUcreti.binde(), 2500); // comma accepted
    EXPECT_EQ(a.EkSaat, QTime(0, 45, 0));
    EXPECT_EQ(a.mwbekle2Ilk, 55);
    EXPECT_EQ(a.mwbekle2Ikinci, 55);
    EXPECT_EQ(a.OzelIzinYasaklasin, 0);
    // A stored 0 gives an optional that holds false, not an empty one.
    EXPECT_EQ(a.ResimGoster, std::optional<bool>(false));
    EXPECT_TRUE(a.ElleKapiAc);
    EXPECT_EQ(ini.giris().kullaniciadi, "ayse");
    // Loading hands the stored text over unchanged, with its VKS1: prefix; turning it into a
    // usable password is not part of reading the INI file.
    EXPECT_EQ(ini.giris().parola, "VKS1:xyz");
}

// Every connection gets both statement time-outs: a missing, bad, zero or
// negative value never leaves one without.
TEST_F(AyarlarTesti, EveryConnectionHasReadAndWriteTimeOuts) {
    struct Durum {
        const char *login;
        int okuma, yazma;
    };
    // The two keys fall back separately. In the last row "abc" becomes 5 while the write time-out
    // beside it keeps its 1; in the third, 0 and -2 are both numbers but not positive, so both
    // become 5.
    const Durum durumlar[] = {{"", 5, 5},
                              {"readtimeout=3\nwritetimeout=4\n", 3, 4},
                              {"ReadTimeout=0\nwritetimeout=-2\n", 5, 5},
                              {"readtimeout=abc\nwritetimeout=1\n", 5, 1}};
    for (const Durum &d : durumlar) {
        yaz("Velkora.ini", QByteArray("[login]\nserver=db\n") + d.login);
        // The settings are taken by value because the VelkoraIni they come from is a temporary
        // that is gone at the end of this statement.
        const BaglantiAyarlari b = VelkoraIni::yukle(klasor(), Program::Panel).baglanti();
        EXPECT_EQ(b.okumaSuresiSn, d.okuma) << d.login;
        EXPECT_EQ(b.yazmaSuresiSn, d.yazma) << d.login;
    }
}

TEST_F(AyarlarTesti, TimeAndRealValues) {
    struct Durum {
        const char *metin;
        std::optional<QTime> beklenen;
    };
    // Seconds may be left out and the hour may have one digit, so "1:30" is 01:30:00. A lone "10"
    // is refused for want of minutes, and "25:00" for its hour; refusal is an empty optional,
    // which leaves the choice of default to the caller.
    for (const Durum &d :
         {Durum{"01:00:00", QTime(1, 0, 0)}, Durum{"1:30", QTime(1, 30, 0)}, Durum{"23:59:59", QTime(23, 59, 59)},
          Durum{"25:00", std::nullopt}, Durum{"ab:cd", std::nullopt}, Durum{"10", std::nullopt}, Durum{"", std::nullopt}})
        EXPECT_EQ(saatOku(d.metin), d.beklenen) << d.metin;
    // Here the same time check is seen through the file: "nonsense" ends as the default of one
    // hour, while the price beside it is still read.
    yaz("Velkora.ini", "[ayarlar]\nKontorUcreti=2.5\nEkSaat=nonsense\n");
    const VelkoraIni ini = VelkoraIni::yukle(klasor(), Program::Velkora);
    EXPECT_EQ(ini.ayarlar().KontorUcreti.binde(), 2500);
    EXPECT_EQ(ini.ayarlar().EkSaat, QTime(1, 0, 0));
}

TEST_F(AyarlarTesti, WritingKeepsEveryOtherLine) {
    // The text has what a careless rewrite would lose: a comment, blank lines, a section the
    // programs do not use and CRLF line ends. It has no ResimGoster key and no [kullanicilar]
    // section, so the writes below must add both.
    const QByteArray once = "; site settings\r\n[login]\r\nserver=10.0.0.5\r\n\r\n[ayarlar]\r\nEkSaat=01:00:00\r\n"
                            "KontorUcreti=1\r\n\r\n[Diger]\r\nx=1\r\n";
    yaz("Velkora.ini", once);
    VelkoraIni ini = VelkoraIni::yukle(klasor(), Program::Velkora);
    ASSERT_TRUE(ini.kontorUcretiYaz(Para::binde(2750)));
    ASSERT_TRUE(ini.ekSaatYaz(QTime(0, 30, 0)));
    ASSERT_TRUE(ini.resimGosterYaz(false));
    ASSERT_TRUE(ini.hatirlananGirisYaz({QStringLiteral("mehmet"), true, QStringLiteral("VKS1:abc")}));
    // Existing keys are replaced where they stand, so EkSaat stays above KontorUcreti although it
    // was written second. The new ResimGoster goes after the last key of its section, before the
    // blank line, and the new section goes to the end of the file. 2750 thousandths is written as
    // 2.75, without a trailing zero.
    EXPECT_EQ(oku("Velkora.ini"), QByteArray("; site settings\r\n[login]\r\nserver=10.0.0.5\r\n\r\n[ayarlar]\r\n"
                                             "EkSaat=00:30:00\r\nKontorUcreti=2.75\r\nResimGoster=0\r\n\r\n"
                                             "[Diger]\r\nx=1\r\n\r\n[kullanicilar]\r\nkullaniciadi=mehmet\r\n"
                                             "parolahatirla=1\r\nparola=VKS1:abc\r\n"));
    // A second load proves that the values reached the file; asking `ini` would show just what it
    // holds in memory.
    const VelkoraIni yeniden = VelkoraIni::yukle(klasor(), Program::Velkora);
    EXPECT_EQ(yeniden.ayarlar().KontorUcreti.binde(), 2750);
    EXPECT_EQ(yeniden.giris().parola, "VKS1:abc");

    // Not remembering clears the stored password.
    ASSERT_TRUE(ini.hatirlananGirisYaz({QStringLiteral("mehmet"), false, QStringLiteral("ignored")}));
    EXPECT_FALSE(oku("Velkora.ini").contains("VKS1:abc"));
}

TEST_F(AyarlarTesti, OldFilesInWindows1254AreRead) {
    // In Windows-1254 these Turkish letters are single bytes that do not form valid UTF-8. Ğ and İ
    // also tell 1254 from Latin-1, where the same two byte values stand for other letters.
    yaz("Velkora.ini", kodla(QStringLiteral("[ayarlar]\nsirket=Kulüp Şubesi\nbolum=Ğİ\n")));
    VelkoraIni ini = VelkoraIni::yukle(klasor(), Program::Velkora);
    EXPECT_EQ(ini.ayarlar().sirket, QStringLiteral("Kulüp Şubesi"));
    EXPECT_EQ(ini.ayarlar().bolum, QStringLiteral("Ğİ"));
    // written back as UTF-8, the Turkish text intact
    ASSERT_TRUE(ini.resimGosterYaz(true));
    // The changed key is not the one checked. Saving must convert the untouched lines as well, or
    // the file would hold two encodings and the next load would misread one of them.
    EXPECT_TRUE(oku("Velkora.ini").contains(QStringLiteral("Kulüp Şubesi").toUtf8()));
}

TEST_F(AyarlarTesti, UpdateIniCountAndShortKeys) {
    // SatirSayisi is the highest number looked for, not the number of commands found: with 3,
    // Update3 is missing and simply skipped, and Update5 is out of range, so two commands remain.
    yaz("Update.ini", "[DataUpdate]\nSatirSayisi=3\nUpdate1=UPDATE a SET b=1\nUpdate2=DELETE FROM c\n"
                      "Update5=UPDATE never\n");
    auto k = guncellemeKomutlari(klasor());
    ASSERT_EQ(k.size(), 2);
    EXPECT_EQ(k[0].metin, "UPDATE a SET b=1");
    EXPECT_EQ(k[1].anahtar, "Update2");

    // Without SatirSayisi the range is 1 to 100. A gap does not end the search, so Update7 and
    // Update100 are found although the numbers between them are missing.
    yaz("Update.ini",
        "[dataupdate]\nupdate1=short\nUpdate7=SELECT 1;SELECT 2\nUpdate100=SELECT 100\nUpdate101=SELECT 101\n");
    k = guncellemeKomutlari(klasor());
    ASSERT_EQ(k.size(), 2); // "short" has fewer than 6 characters; 101 is past the default count
    EXPECT_EQ(k[0].anahtar, "Update7");
    EXPECT_EQ(k[1].metin, "SELECT 100");
    // A folder that does not exist counts as one without commands, not as an error.
    EXPECT_TRUE(guncellemeKomutlari(klasor() + "/none").isEmpty());
}

// The files that hold a password are written for their owner only, whether a
// program makes them or finds them with a wider mode; the secrets never sit in
// a file others can read. Other INI files keep the mode they have.
TEST_F(AyarlarTesti, PasswordFilesAreWrittenForTheirOwnerOnly) {
    // The key file's path lies in the test's own folder, so the message settings are loaded and
    // saved without touching a key elsewhere.
    const GizliDepo depo(dir_.filePath(QStringLiteral("store.key")));
    auto mod = [&](const char *ad) {
        // The struct starts zeroed, so after a failed stat the mode is 0, which equals none of the
        // expected modes. The mask then drops the file type and leaves the permission bits.
        struct stat st {};
        EXPECT_EQ(::stat(dir_.filePath(QString::fromLatin1(ad)).toLocal8Bit().constData(), &st), 0) << ad;
        return st.st_mode & 0777;
    };
    // The mode is set by chmod after writing because the process umask would cut bits from a newly
    // created file; chmod is not subject to it.
    auto genis = [&](const char *ad, const QByteArray &icerik) {
        yaz(QString::fromLatin1(ad), icerik);
        ::chmod(dir_.filePath(QString::fromLatin1(ad)).toLocal8Bit().constData(), 0666);
    };
    // Each row is one way of saving. `kaydet` loads the file when it is called, not when the table
    // is built, so it sees the state the loop has just prepared.
    struct Durum {
        const char *ad;
        const char *dosya;
        bool onceVar; // a file with mode 0666 is there first
        std::function<Sonuc<>()> kaydet;
        mode_t beklenen;
    };
    const Durum durumlar[] = {
        {"new Velkora.ini (remembered login)", "Velkora.ini", false,
         [&] {
             VelkoraIni ini = VelkoraIni::yukle(klasor(), Program::Velkora);
             return ini.hatirlananGirisYaz({QStringLiteral("ali"), true, QStringLiteral("VKS1:x")});
         },
         0600},
        {"existing Velkora.ini", "Velkora.ini", true,
         [&] { return VelkoraIni::yukle(klasor(), Program::Velkora).kontorUcretiYaz(Para::binde(2500)); }, 0600},
        {"new MesajAyar.ini (SMS)", "MesajAyar.ini", false,
         [&] {
             // No MesajAyar.ini exists in this row, so the object starts from what a load without
             // a file gives, and the save has to create the file.
             MesajAyarlari m = MesajAyarlari::yukle(klasor(), Program::Velkora, depo);
             m.sms.Parola = QStringLiteral("gizli");
             return m.smsKaydet(klasor(), depo);
         },
         0600},
        {"existing MesajAyar.ini (mail)", "MesajAyar.ini", true,
         [&] {
             MesajAyarlari m = MesajAyarlari::yukle(klasor(), Program::Velkora, depo);
             m.mail.Parola = QStringLiteral("gizli");
             return m.mailKaydet(klasor(), depo);
         },
         0600},
        {"Update.ini keeps its mode", "Update.ini", true,
         [&] {
             // This row goes through the general INI class. The file holds the same password line
             // as the other prepared ones and still keeps 0666, so the narrowing does not depend
             // on the text inside.
             IniDosyasi d = IniDosyasi::yukle(dir_.filePath(QStringLiteral("Update.ini")));
             d.yaz(QStringLiteral("DataUpdate"), QStringLiteral("SatirSayisi"), QStringLiteral("1"));
             return d.kaydet();
         },
         0666},
    };
    for (const Durum &d : durumlar) {
        // Rows share file names, so a file left by an earlier row, already at 0600, would spoil a
        // "new file" case. The result is ignored because there may be nothing to remove.
        QFile::remove(dir_.filePath(QString::fromLatin1(d.dosya)));
        if (d.onceVar) genis(d.dosya, "[login]\npassword=vt-parolasi\n");
        const Sonuc<> k = d.kaydet();
        ASSERT_TRUE(k) << d.ad << ": " << k.hata().toStdString();
        EXPECT_EQ(mod(d.dosya), d.beklenen) << d.ad;
        if (d.onceVar) {
            // Narrowing the mode must not cost content: the line that was there first has to
            // survive the save.
            EXPECT_TRUE(oku(QString::fromLatin1(d.dosya)).contains("password=vt-parolasi")) << d.ad;
        }
    }
}

TEST(AyarKlasoru, CommandLineThenEnvironment) {
    EXPECT_EQ(ayarKlasoru({"prog", "--config", "/etc/velkora", "x"}), "/etc/velkora");
    EXPECT_EQ(ayarKlasoru({"prog", "--config=/srv/a"}), "/srv/a");
    // Both spellings of the option are removed wherever they stand, the two-word form together
    // with its value. What remains keeps its order, so the program name stays first and the
    // command follows it.
    EXPECT_EQ(ayarKlasoruHaric({"prog", "--config", "/etc/velkora", "read", "--config=/x", "1"}),
              (QStringList{"prog", "read", "1"}));
    // The variable counts here because the command line names no folder. It belongs to the whole
    // process, so it is unset afterwards or later tests in the same run would see it.
    qputenv("VELKORA_CONFIG_DIR", "/from/env");
    EXPECT_EQ(ayarKlasoru({"prog"}), "/from/env");
    qunsetenv("VELKORA_CONFIG_DIR");
}

// The credit price as sites keep it: a dot is the decimal point ("1.500" is one
// and a half, as it always was), a comma is taken for it, and text that is no
// amount leaves the default of 1. What is written back is the same short form.
TEST_F(AyarlarTesti, KontorUcretiDosyadakiBicimiyleOkunurVeYazilir) {
    // A fourth decimal is rounded: "2.5555" gives 2556 thousandths. "1.234,5" has both signs and
    // is refused as a whole, giving the default of 1000 and not a guess at which one is the
    // decimal point. A plain 0 is a valid price and must not be taken for a missing one.
    const std::pair<const char *, qint64> tablo[] = {
        {"2.5", 2500},    {"2,5", 2500}, {"1.500", 1500}, {"1250.75", 1250750}, {" 3 ", 3000},
        {"2.5555", 2556}, {"0", 0},      {"abc", 1000},   {"1.234,5", 1000},    {"", 1000},
    };
    for (const auto &[metin, binde] : tablo) {
        yaz("Velkora.ini", QByteArray("[ayarlar]\nKontorUcreti=") + metin + "\n");
        EXPECT_EQ(VelkoraIni::yukle(klasor(), Program::Velkora).ayarlar().KontorUcreti.binde(), binde) << metin;
    }
    for (const auto &[binde, metin] :
         {std::pair<qint64, const char *>{1500, "1.5"}, {1250750, "1250.75"}, {2555, "2.555"}, {10000, "10"}}) {
        // Each round starts from the file the previous one left, so the key is already there and
        // gets replaced. The short form drops trailing zeros: 10000 becomes "10", 2555 becomes
        // "2.555".
        VelkoraIni ini = VelkoraIni::yukle(klasor(), Program::Velkora);
        ASSERT_TRUE(ini.kontorUcretiYaz(Para::binde(binde)));
        // Including the line end makes the match exact, so "1.5" cannot pass for "1.55". Either
        // line end is accepted, as this test is about the number's form.
        EXPECT_TRUE(oku("Velkora.ini").contains(QByteArray("KontorUcreti=") + metin + "\r\n") ||
                    oku("Velkora.ini").contains(QByteArray("KontorUcreti=") + metin + "\n"))
            << oku("Velkora.ini").toStdString();
        EXPECT_EQ(VelkoraIni::yukle(klasor(), Program::Velkora).ayarlar().KontorUcreti.binde(), binde);
    }
}

// Offline door decisions are off unless a site turns them on; an age limit
// below one hour (or not a number) falls back to 24.
TEST_F(AyarlarTesti, CevrimdisiGecisAyarlari) {
    // The switch and the limit are read independently: a bad limit does not turn the feature off,
    // and a limit alone does not turn it on. Any non-zero number switches it on, as the row with 2
    // shows.
    const struct {
        const char *ini;
        bool acik;
        int azamiSaat;
    } durumlar[] = {
        {"", false, 24},
        {"[ayarlar]\nCevrimdisiGecis=1\n", true, 24},
        {"[ayarlar]\nCevrimdisiGecis=1\nCevrimdisiAzamiSaat=6\n", true, 6},
        {"[ayarlar]\nCevrimdisiGecis=0\nCevrimdisiAzamiSaat=0\n", false, 24},
        {"[ayarlar]\ncevrimdisigecis=2\nCevrimdisiAzamiSaat=-3\n", true, 24},
        {"[ayarlar]\nCevrimdisiAzamiSaat=bir gün\n", false, 24},
    };
    for (const auto &d : durumlar) {
        yaz("Velkora.ini", d.ini);
        const DavranisAyarlari a = VelkoraIni::yukle(klasor(), Program::Panel).ayarlar();
        EXPECT_EQ(a.CevrimdisiGecis, d.acik) << d.ini;
        EXPECT_EQ(a.CevrimdisiAzamiSaat, d.azamiSaat) << d.ini;
    }
}
