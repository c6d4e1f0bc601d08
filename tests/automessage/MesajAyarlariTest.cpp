/*
 * Checks how the message settings are read from and written to MesajAyar.ini. Each test writes raw
 * ini text, or none, loads it with yukle and compares the values; the saving tests then write
 * through smsKaydet, mailKaydet or ozelAlanlarKaydet and load again, often as the other Program,
 * to show that both read the same file. Passwords pass through a GizliDepo whose key lies in a
 * folder of its own.
 */
#include "data/MesajAyarlari.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "tests/support/Dosya.h"
#include <gtest/gtest.h>

using namespace velkora;

namespace {

// Every test gets new folders, removed afterwards. anahtar_ must be declared before depo_, whose
// initializer uses its path.
class MesajAyarlariTesti : public ::testing::Test {
protected:
    QString yol() const { return QDir(klasor_.path()).filePath(QStringLiteral("MesajAyar.ini")); }
    // Writes bytes as given, so a test can produce files that the save methods would not, such as
    // ones with plain passwords or odd key case.
    void yaz(const QByteArray &metin) { test::dosyaYaz(yol(), metin); }
    QString oku() { return QString::fromUtf8(test::dosyaOku(yol())); }
    QTemporaryDir klasor_;
    QTemporaryDir anahtar_;
    GizliDepo depo_{QDir(anahtar_.path()).filePath(QStringLiteral("store.key"))};
};

// Nothing is written first, so the file does not exist. The default address is the one value
// compared for both programs, and it differs between them.
TEST_F(MesajAyarlariTesti, MissingFileGivesDefaults) {
    const MesajAyarlari a = MesajAyarlari::yukle(klasor_.path(), Program::Pulsend, depo_);
    EXPECT_TRUE(a.sms.Adres.endsWith(QStringLiteral("/api-center/")));
    EXPECT_TRUE(
        MesajAyarlari::yukle(klasor_.path(), Program::Velkora, depo_).sms.Adres.endsWith(QStringLiteral("/toplusms.asp")));
    EXPECT_EQ(a.sms.MesajKalibi,
              QStringLiteral("islem=1&user=[user]&pass=[password]&mesaj=[mesaj]&numaralar=[numaralar]&baslik=[baslik]"));
    EXPECT_EQ(a.sms.MesajOperatorNo, 2);
    EXPECT_EQ(a.sms.KarakterDegistir, 0);
    EXPECT_TRUE(a.sms.numaraAyraci().isEmpty()); // the operator's default applies
    EXPECT_EQ(a.mail.Port, 587);
    EXPECT_TRUE(a.mail.GuvenliBaglanti);
    EXPECT_TRUE(a.mail.Server.isEmpty());
    EXPECT_TRUE(a.ozelAlanlar.isEmpty());
}

TEST_F(MesajAyarlariTesti, ValuesAreCutAndKeysReadInAnyCase) {
    // Section and key names vary in case on purpose. The address has 18 + 200 = 218 characters and
    // is cut to 100; the user goes from 60 to 50 and the sender from 40 to 30. "abc" and "x" are
    // no numbers, so the operator and the port fall back to 2 and 587.
    yaz("[mesajayar]\nADRES=http://gw.example/" + QByteArray(200, 'a') + "\nkullanici=" + QByteArray(60, 'k') +
        "\nGonderen=" + QByteArray(40, 'g') +
        "\nMesajOperatorNo=abc\nKarakterDegistir=1\nNumaraAyraci1= ; \nnumaraayraci2=|\n"
        "[MailAyar]\nMailBasligi=" +
        QByteArray(40, 'b') + "\nServer=smtp.example.com\nPort=x\nKimden=" + QByteArray(60, 'f') +
        "\nGuvenliBaglanti=0\n"
        "[OzelAlanlar]\nAlan1=Dogum_Tarihi\nAlanisim1=Doğum Günü\nAlan3=Evlilik_Yildonumu\nAlan21=EsDogum_Tarihi\n"
        "Alan22=cikistarihi\nAlan2=\n");
    const MesajAyarlari a = MesajAyarlari::yukle(klasor_.path(), Program::Pulsend, depo_);
    EXPECT_EQ(a.sms.Adres.size(), 100);
    EXPECT_EQ(a.sms.Kullanici.size(), 50);
    EXPECT_EQ(a.sms.Gonderen.size(), 30);
    EXPECT_EQ(a.sms.MesajOperatorNo, 2);
    EXPECT_EQ(a.sms.KarakterDegistir, 1);
    // The blanks around the separator are dropped; with operator 2 in force, numaraAyraci() gives
    // the second separator, not this one.
    EXPECT_EQ(a.sms.NumaraAyraci1, QStringLiteral(";"));
    EXPECT_EQ(a.sms.numaraAyraci(), QStringLiteral("|"));
    EXPECT_EQ(a.mail.MailBasligi.size(), 30);
    EXPECT_EQ(a.mail.Port, 587);
    EXPECT_EQ(a.mail.Kimden.size(), 50);
    EXPECT_FALSE(a.mail.GuvenliBaglanti);
    // Alan2 is empty and Alan22 is left out, which leaves numbers 1, 3 and 21 in that order; the
    // gap does not end the reading.
    EXPECT_EQ(a.tarihSutunlari(), (QStringList{QStringLiteral("Dogum_Tarihi"), QStringLiteral("Evlilik_Yildonumu"),
                                               QStringLiteral("EsDogum_Tarihi")}));
    EXPECT_EQ(a.ozelAlanlar.first().isim, QStringLiteral("Doğum Günü"));
    EXPECT_EQ(a.secilebilirAlanlar().size(), 2); // number 21 is the service's only
}

// Runs through the life of a password: read in plain form, sealed by saving, opened with the same
// key, and refused with another.
TEST_F(MesajAyarlariTesti, PasswordsAreSealedOnSaveAndPlainOnesStillRead) {
    yaz("[MesajAyar]\nParola=eski-duz\n[MailAyar]\nParola=mail-duz\nKimden=a@b.cc\n");
    MesajAyarlari a = MesajAyarlari::yukle(klasor_.path(), Program::Velkora, depo_);
    EXPECT_EQ(a.sms.Parola, QStringLiteral("eski-duz"));
    EXPECT_EQ(a.mail.Parola, QStringLiteral("mail-duz"));

    a.sms.Parola = QStringLiteral("yeni-sms");
    a.mail.Parola = QStringLiteral("yeni-mail");
    a.mail.Kimden = QStringLiteral("kulup@example.com");
    ASSERT_TRUE(a.smsKaydet(klasor_.path(), depo_));
    ASSERT_TRUE(a.mailKaydet(klasor_.path(), depo_));
    const QString dosya = oku();
    EXPECT_FALSE(dosya.contains(QStringLiteral("yeni-sms")));
    EXPECT_FALSE(dosya.contains(QStringLiteral("yeni-mail")));
    // Looks at the raw file, since loading alone could not tell a sealed password from a plain
    // one. Two matches mean one for each section.
    EXPECT_EQ(dosya.count(QStringLiteral("Parola=VKS1:")), 2);
    // The address was read from Kimden but is saved as YanitlamaAdresi.
    EXPECT_TRUE(dosya.contains(QStringLiteral("YanitlamaAdresi=kulup@example.com")));

    QStringList uyarilar;
    const MesajAyarlari b = MesajAyarlari::yukle(klasor_.path(), Program::Pulsend, depo_, &uyarilar);
    EXPECT_EQ(b.sms.Parola, QStringLiteral("yeni-sms"));
    EXPECT_EQ(b.mail.Parola, QStringLiteral("yeni-mail"));
    EXPECT_TRUE(uyarilar.isEmpty());

    // Another key cannot open them: empty passwords and a warning, not garbage.
    QTemporaryDir baska;
    const GizliDepo baskaDepo(QDir(baska.path()).filePath(QStringLiteral("k")));
    const MesajAyarlari c = MesajAyarlari::yukle(klasor_.path(), Program::Pulsend, baskaDepo, &uyarilar);
    EXPECT_TRUE(c.sms.Parola.isEmpty());
    // The list was empty after the load before, so both warnings come from this one, matching the
    // two sealed passwords.
    EXPECT_EQ(uyarilar.size(), 2);
}

// Saving replaces the user's fields as a whole: "Eski" and "Dort" go, the new names are trimmed,
// and number 21 and the other section survive.
TEST_F(MesajAyarlariTesti, DateFieldsAreRenumberedAndTheServicesOwnKept) {
    yaz("[MesajAyar]\nMesajOperatorNo=1\n[OzelAlanlar]\nAlan1=Eski\nAlanisim1=Eski Alan\nAlan4=Dort\nAlanisim4=D\n"
        "Alan21=EsDogum_Tarihi\n");
    MesajAyarlari a = MesajAyarlari::yukle(klasor_.path(), Program::Velkora, depo_);
    // The number 0 in each entry is only a placeholder; the entries come back in the order of the
    // list.
    ASSERT_TRUE(a.ozelAlanlarKaydet(klasor_.path(), {{0, QStringLiteral(" Dogum_Tarihi "), QStringLiteral("Doğum Tarihi")},
                                                     {0, QStringLiteral("Evlilik_Yildonumu"), QStringLiteral("Evlilik")}}));
    const MesajAyarlari b = MesajAyarlari::yukle(klasor_.path(), Program::Pulsend, depo_);
    EXPECT_EQ(b.tarihSutunlari(), (QStringList{QStringLiteral("Dogum_Tarihi"), QStringLiteral("Evlilik_Yildonumu"),
                                               QStringLiteral("EsDogum_Tarihi")}));
    EXPECT_EQ(b.ozelAlanlar.first().isim, QStringLiteral("Doğum Tarihi"));
    EXPECT_EQ(b.sms.MesajOperatorNo, 1);
    EXPECT_EQ(a.tarihSutunlari(), b.tarihSutunlari()); // the held settings follow the file
    // Searches the raw text, because a leftover Alan4 should be gone from the file and not just
    // skipped on loading.
    EXPECT_FALSE(oku().contains(QStringLiteral("Dort")));

    // Counted from 1, twenty-one entries would run into number 21, the service's own. The save is
    // refused with an error text, and the last check shows that the file still holds the earlier
    // fields.
    QList<OzelAlan> cok(21, OzelAlan{0, QStringLiteral("Dogum_Tarihi"), QString()});
    const Sonuc<> fazla = a.ozelAlanlarKaydet(klasor_.path(), cok);
    EXPECT_FALSE(fazla);
    EXPECT_FALSE(fazla.hata().isEmpty());
    EXPECT_EQ(MesajAyarlari::yukle(klasor_.path(), Program::Pulsend, depo_).tarihSutunlari(), b.tarihSutunlari());
}

} // namespace
