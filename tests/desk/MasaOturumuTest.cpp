// The desk's start: connection failure message, first user, login with the
// remembered password (sealed only), ResimGoster, the password change and the
// general settings written into Velkora.ini.

#include "data/GizliDepo.h"
#include "desk/main/MasaOturumu.h"
#include "tests/support/Dosya.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QSignalSpy>

namespace velkora::test {
namespace {

using namespace velkora::desk;

// Drives a desk session from its ini file through connecting and logging in to changing settings.
// Each test makes a folder with a Velkora.ini, opens a session on it with oturum(), and then reads
// the file back as text with ini() to see what the session wrote. What has to survive a restart is
// checked by opening a second session on the same folder. Connecting comes before logging in,
// because the login reads the users table.
class MasaOturumuTest : public VeritabaniTesti {
protected:
    // Sessions of one test share the key file in anahtar_, so a later one can open the password an
    // earlier one sealed.
    std::unique_ptr<MasaOturumu> oturum(const QString &klasor) {
        auto o = std::make_unique<MasaOturumu>(klasor);
        o->setGizliDepo(GizliDepo(anahtar_.filePath(QStringLiteral("store.key"))));
        return o;
    }
    static QString ini(const QString &klasor) {
        return QString::fromUtf8(dosyaOku(QDir(klasor).filePath(QStringLiteral("Velkora.ini"))));
    }
    QTemporaryDir anahtar_;
};

TEST_F(MasaOturumuTest, BaglantiKurulamazsaBelirtilenMesaj) {
    QTemporaryDir k;
    dosyaYaz(QDir(k.path()).filePath(QStringLiteral("Velkora.ini")),
             "[login]\nserver=127.0.0.1\nport=1\nuser=root\ndatabase=yok\n");
    auto o = oturum(k.path());
    const Sonuc<> s = o->baglan();
    ASSERT_FALSE(s);
    // The user sees this fixed text, which points to the ini file, and not the database driver's
    // own error.
    EXPECT_EQ(s.hata(), QStringLiteral("MySql veritabanına bağlantı kurulamadı. Lütfen Velkora.ini dosyasındaki "
                                       "bağlantı ayarlarını kontrol ediniz."));
    EXPECT_FALSE(o->bagli());
}

TEST_F(MasaOturumuTest, YeniKurulumIlkKullaniciVeHatirlananGiris) {
    const QString k = iniKlasoru();
    auto o = oturum(k);
    ASSERT_TRUE(o->belgelerKlasoruKur());
    EXPECT_TRUE(QDir(k).exists(QStringLiteral("Documents")));

    // A fresh file: "root", no password, unticked.
    const GirisBilgisi ilk = o->girisBilgisi();
    // The session has not connected yet: these values come from the ini file alone.
    EXPECT_EQ(ilk.kullaniciadi, QStringLiteral("root"));
    EXPECT_TRUE(ilk.parola.isEmpty());
    EXPECT_FALSE(ilk.hatirla);

    ASSERT_TRUE(o->baglan());
    // Connecting to the new database leaves one administrator row for the ini's own database user.
    // The successful login below depends on it.
    EXPECT_EQ(deger(QStringLiteral("select count(*) from users where kullanici = ? and yetki = 1 and programyetkisi = 1"),
                    {ayar_.user})
                  .toInt(),
              1);

    // An unknown user: the name and the choice are written all the same.
    auto yok = o->girisYap(QStringLiteral("kimse"), QStringLiteral("x"), false);
    EXPECT_EQ(yok.hata(), QStringLiteral("Kullanıcı bulunamadı..."));
    EXPECT_TRUE(ini(k).contains(QStringLiteral("kullaniciadi=kimse")));
    EXPECT_FALSE(o->girisYapildi());

    auto ok = o->girisYap(ayar_.user, ayar_.password, true);
    ASSERT_TRUE(ok) << ok.hata().toStdString();
    EXPECT_TRUE(o->girisYapildi());
    EXPECT_TRUE(o->yetkiler().yonetici);
    EXPECT_TRUE(o->cihazIstasyonu());
    const QString metin = ini(k);
    EXPECT_TRUE(metin.contains(QStringLiteral("parolahatirla=1")));
    // The remembered password is stored in sealed form, recognised by its VKS1: prefix.
    EXPECT_TRUE(metin.contains(QStringLiteral("parola=VKS1:"))) << metin.toStdString();

    // The next start offers the remembered password.
    auto ikinci = oturum(k);
    const GirisBilgisi b = ikinci->girisBilgisi();
    EXPECT_EQ(b.kullaniciadi, ayar_.user);
    EXPECT_TRUE(b.hatirla);
    EXPECT_EQ(b.parola, ayar_.password);

    // Unticked: the remembered value goes.
    ASSERT_TRUE(ikinci->baglan());
    ASSERT_TRUE(ikinci->girisYap(ayar_.user, ayar_.password, false));
    EXPECT_TRUE(ini(k).contains(QStringLiteral("parolahatirla=0")));
    // Looks for the prefix in the whole file, so a sealed value left under another key would fail
    // too.
    EXPECT_FALSE(ini(k).contains(QStringLiteral("VKS1:")));
}

TEST_F(MasaOturumuTest, ResimGosterEksikseSifirYazilir) {
    const QString k = iniKlasoru();
    auto o = oturum(k);
    // With no ResimGoster key the answer is false, and asking also writes the 0 into the file.
    EXPECT_FALSE(o->resimGoster());
    EXPECT_TRUE(ini(k).contains(QStringLiteral("ResimGoster=0")));
    const QString acik = iniKlasoru(QStringLiteral("[ayarlar]\nResimGoster=1\n"));
    EXPECT_TRUE(oturum(acik)->resimGoster());
}

TEST_F(MasaOturumuTest, ParolaDegisinceHatirlananParolaDaDegisir) {
    const QString k = iniKlasoru();
    auto o = oturum(k);
    ASSERT_TRUE(o->baglan());
    // Connecting has already created a user, so the table is emptied to leave ayse as the only
    // account.
    sql(QStringLiteral("delete from users"));
    sql(QStringLiteral("insert into users (kullanici, sifre) values ('ayse', ?)"),
        {QStringLiteral("eski")}); // an older installation's readable form
    ASSERT_TRUE(o->girisYap(QStringLiteral("ayse"), QStringLiteral("eski"), true));
    // Kept to show that a refused password change leaves the file exactly as it was.
    const QString once = ini(k);
    EXPECT_EQ(o->parolaDegistir(QStringLiteral("yanlis"), QStringLiteral("y"), QStringLiteral("y")).hata(),
              QStringLiteral("Eski Parola Yanlış"));
    EXPECT_EQ(ini(k), once);
    ASSERT_TRUE(o->parolaDegistir(QStringLiteral("eski"), QStringLiteral("yeni"), QStringLiteral("yeni")));
    // A new session has only the file to go by, so this proves that the new password was sealed
    // and written.
    EXPECT_EQ(oturum(k)->girisBilgisi().parola, QStringLiteral("yeni"));
}

TEST_F(MasaOturumuTest, GenelAyarlarDosyayaYazilirVeHemenGecerli) {
    const QString k = iniKlasoru(QStringLiteral("[ayarlar]\nKontorUcreti=1\n"));
    auto o = oturum(k);
    QSignalSpy degisti(o.get(), &MasaOturumu::ayarlarDegisti);
    // Para::binde counts thousandths: 2500 is 2.5, the form expected in the file below.
    ASSERT_TRUE(o->genelAyarlarKaydet(Para::binde(2500), QTime(1, 30)));
    EXPECT_EQ(degisti.count(), 1);
    // The running session must use the new values at once, without being opened again.
    EXPECT_EQ(o->ayarlar().KontorUcreti.binde(), 2500);
    EXPECT_EQ(o->ayarlar().EkSaat, QTime(1, 30));
    const QString metin = ini(k);
    EXPECT_TRUE(metin.contains(QStringLiteral("KontorUcreti=2.5"))) << metin.toStdString();
    EXPECT_TRUE(metin.contains(QStringLiteral("EkSaat=01:30:00"))) << metin.toStdString();
    EXPECT_EQ(o->genelAyarlariOku().first.binde(), 2500);
    EXPECT_FALSE(o->genelAyarlarKaydet(Para::tam(-1), QTime(1, 0)));
}

} // namespace
} // namespace velkora::test
