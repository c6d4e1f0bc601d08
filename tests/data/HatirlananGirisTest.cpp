// The remembered login password between Velkora.ini and the protected store.
#include "data/HatirlananGiris.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "tests/support/Dosya.h"
#include <gtest/gtest.h>

namespace velkora {
namespace {

// The ini file and the key live in separate temporary directories. The ini() helper loads from
// disk on each call, so a test that calls it after a save sees what was written and not what an
// older object holds in memory.
class HatirlananGirisTest : public ::testing::Test {
protected:
    QString iniYolu() const { return QDir(klasor_.path()).filePath(QStringLiteral("Velkora.ini")); }
    void iniYaz(const QByteArray &metin) { test::dosyaYaz(iniYolu(), metin); }
    QByteArray iniMetni() { return test::dosyaOku(iniYolu()); }
    VelkoraIni ini() { return VelkoraIni::yukle(klasor_.path(), Program::Velkora); }

    QTemporaryDir klasor_;
    QTemporaryDir anahtarKlasoru_;
    // Must stay below anahtarKlasoru_: members are initialized in declaration order and this path
    // is taken from that directory.
    GizliDepo depo_{QDir(anahtarKlasoru_.path()).filePath(QStringLiteral("store.key"))};
};

TEST_F(HatirlananGirisTest, ReadablePasswordOfAnOlderInstallationIsSealedAtTheNextSave) {
    iniYaz("[login]\nserver=db\n[kullanicilar]\nkullaniciadi=ayse\nparolahatirla=1\nparola=Gizli-123\n");
    VelkoraIni eski = ini();
    const auto okunan = hatirlananParola(eski, depo_);
    ASSERT_TRUE(okunan.tamam());
    EXPECT_EQ(okunan->acik, QStringLiteral("Gizli-123"));
    // A password found in plain text still opens, and this flag tells the caller to save it again
    // so that it gets sealed.
    EXPECT_TRUE(okunan->yenidenKorunmali);

    const Sonuc<> kayit = hatirlananGirisKaydet(eski, depo_, QStringLiteral("ayse"), okunan->acik, true);
    ASSERT_TRUE(kayit) << kayit.hata().toStdString();
    const QByteArray metin = iniMetni();
    EXPECT_FALSE(metin.contains("Gizli-123"));
    EXPECT_TRUE(metin.contains("parola=VKS1:"));
    EXPECT_TRUE(metin.contains("server=db")) << "other lines stay";

    // Loaded again from disk, so this also proves that the sealed text survives the ini file and
    // opens to the same password.
    const auto yeni = hatirlananParola(ini(), depo_);
    ASSERT_TRUE(yeni.tamam());
    EXPECT_EQ(yeni->acik, QStringLiteral("Gizli-123"));
    EXPECT_FALSE(yeni->yenidenKorunmali);
}

TEST_F(HatirlananGirisTest, NotRememberedLeavesNoPassword) {
    iniYaz("[kullanicilar]\nparolahatirla=1\nparola=eski\n");
    VelkoraIni v = ini();
    // With false as the last argument the given password is not stored, and the one already in the
    // file has to go too.
    ASSERT_TRUE(hatirlananGirisKaydet(v, depo_, QStringLiteral("root"), QStringLiteral("p"), false));
    EXPECT_FALSE(iniMetni().contains("eski"));
    const auto okunan = hatirlananParola(ini(), depo_);
    // No remembered password is a success with empty text, not an error, and there is nothing to
    // seal again.
    ASSERT_TRUE(okunan.tamam());
    EXPECT_TRUE(okunan->acik.isEmpty());
    EXPECT_FALSE(okunan->yenidenKorunmali);
}

TEST_F(HatirlananGirisTest, ValueSealedWithAnotherKeyIsNotOpened) {
    QTemporaryDir baska;
    const GizliDepo baskaDepo(QDir(baska.path()).filePath(QStringLiteral("store.key")));
    const auto muhur = baskaDepo.koru(QStringLiteral("x"));
    ASSERT_TRUE(muhur.tamam());
    // The value is properly sealed, only under another key, so it must come back as an error with
    // a message and not as the password itself.
    iniYaz("[kullanicilar]\nparolahatirla=1\nparola=" + muhur->toLatin1() + "\n");
    const Sonuc<AcilmisGizli> okunan = hatirlananParola(ini(), depo_);
    EXPECT_FALSE(okunan.tamam());
    EXPECT_FALSE(okunan.hata().isEmpty());
}

} // namespace
} // namespace velkora
