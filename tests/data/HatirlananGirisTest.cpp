// The remembered login password between Velkora.ini and the protected store.
#include "data/HatirlananGiris.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "tests/support/Dosya.h"
#include <gtest/gtest.h>

namespace velkora {
namespace {

class HatirlananGirisTest : public ::testing::Test {
protected:
    QString iniYolu() const { return QDir(klasor_.path()).filePath(QStringLiteral("Velkora.ini")); }
    void iniYaz(const QByteArray &metin) { test::dosyaYaz(iniYolu(), metin); }
    QByteArray iniMetni() { return test::dosyaOku(iniYolu()); }
    VelkoraIni ini() { return VelkoraIni::yukle(klasor_.path(), Program::Velkora); }

    QTemporaryDir klasor_;
    QTemporaryDir anahtarKlasoru_;
    GizliDepo depo_{QDir(anahtarKlasoru_.path()).filePath(QStringLiteral("store.key"))};
};

TEST_F(HatirlananGirisTest, ReadablePasswordOfAnOlderInstallationIsSealedAtTheNextSave) {
    iniYaz("[login]\nserver=db\n[kullanicilar]\nkullaniciadi=ayse\nparolahatirla=1\nparola=Gizli-123\n");
    VelkoraIni eski = ini();
    const auto okunan = hatirlananParola(eski, depo_);
    ASSERT_TRUE(okunan.has_value());
    EXPECT_EQ(okunan->acik, QStringLiteral("Gizli-123"));
    EXPECT_TRUE(okunan->yenidenKorunmali);

    QString hata;
    ASSERT_TRUE(hatirlananGirisKaydet(eski, depo_, QStringLiteral("ayse"), okunan->acik, true, &hata))
        << hata.toStdString();
    const QByteArray metin = iniMetni();
    EXPECT_FALSE(metin.contains("Gizli-123"));
    EXPECT_TRUE(metin.contains("parola=VKS1:"));
    EXPECT_TRUE(metin.contains("server=db")) << "other lines stay";

    const auto yeni = hatirlananParola(ini(), depo_);
    ASSERT_TRUE(yeni.has_value());
    EXPECT_EQ(yeni->acik, QStringLiteral("Gizli-123"));
    EXPECT_FALSE(yeni->yenidenKorunmali);
}

TEST_F(HatirlananGirisTest, NotRememberedLeavesNoPassword) {
    iniYaz("[kullanicilar]\nparolahatirla=1\nparola=eski\n");
    VelkoraIni v = ini();
    ASSERT_TRUE(hatirlananGirisKaydet(v, depo_, QStringLiteral("root"), QStringLiteral("p"), false));
    EXPECT_FALSE(iniMetni().contains("eski"));
    const auto okunan = hatirlananParola(ini(), depo_);
    ASSERT_TRUE(okunan.has_value());
    EXPECT_TRUE(okunan->acik.isEmpty());
    EXPECT_FALSE(okunan->yenidenKorunmali);
}

TEST_F(HatirlananGirisTest, ValueSealedWithAnotherKeyIsNotOpened) {
    QTemporaryDir baska;
    const GizliDepo baskaDepo(QDir(baska.path()).filePath(QStringLiteral("store.key")));
    const auto muhur = baskaDepo.koru(QStringLiteral("x"));
    ASSERT_TRUE(muhur.has_value());
    iniYaz("[kullanicilar]\nparolahatirla=1\nparola=" + muhur->toLatin1() + "\n");
    QString hata;
    EXPECT_FALSE(hatirlananParola(ini(), depo_, &hata).has_value());
    EXPECT_FALSE(hata.isEmpty());
}

} // namespace
} // namespace velkora
