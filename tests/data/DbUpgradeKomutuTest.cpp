// velkora-ctl db upgrade on a database of an older release, run as the
// operator runs it, then db status.
#include "tests/data/EskiVeritabani.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace velkora::test {
namespace {

struct Cikti {
    int kod = -1;
    QString out, err;
};

class DbUpgradeKomutu : public EskiVeritabaniTesti {
protected:
    Cikti calistirCtl(const QString &klasor, const QStringList &komut) {
        QProcess p;
        p.start(QStringLiteral(VELKORA_CTL), QStringList{QStringLiteral("--config"), klasor} + komut);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(DbUpgradeKomutu, BringsAnOldDatabaseTo3105AndSaysWhatItDid) {
    yukle({QStringLiteral("surum_3104_myisam.sql")});
    ASSERT_FALSE(HasFatalFailure());
    const QString klasor = iniKlasoru();
    QFile f(QDir(klasor).filePath(QStringLiteral("Update.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[DataUpdate]\nSatirSayisi=2\nUpdate1=UPDATE personel_kartlari SET Notlar = 'guncellendi' WHERE id = 1\n"
            "Update2=ALTER TABLE olmayan_tablo ADD x int\n");
    f.close();

    const Cikti ilk = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(ilk.kod, 0) << ilk.out.toStdString() << ilk.err.toStdString();
    EXPECT_TRUE(ilk.out.contains(QStringLiteral("Update.ini: 1 komut çalıştı, 1 komut hata verdi")))
        << ilk.out.toStdString();
    EXPECT_TRUE(ilk.out.contains(QStringLiteral("Update2"))) << ilk.out.toStdString();
    EXPECT_TRUE(ilk.out.contains(QStringLiteral("3.1.0.4 -> 3.1.0.5"))) << ilk.out.toStdString();
    EXPECT_TRUE(ilk.out.contains(QStringLiteral("İlk kullanıcı eklendi"))) << ilk.out.toStdString();
    EXPECT_EQ(deger("SELECT Notlar FROM personel_kartlari WHERE id = 1").toString(), QStringLiteral("guncellendi"));

    const Cikti durum = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("status")});
    EXPECT_EQ(durum.kod, 0) << durum.err.toStdString();
    EXPECT_TRUE(durum.out.contains(QStringLiteral("Şema sürümü: 3.1.0.5"))) << durum.out.toStdString();
    EXPECT_TRUE(durum.out.contains(QStringLiteral("Arşiv tabloları: 10/10"))) << durum.out.toStdString();

    const Cikti ikinci = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(ikinci.kod, 0);
    EXPECT_TRUE(ikinci.out.contains(QStringLiteral("Şema güncel (3.1.0.5)"))) << ikinci.out.toStdString();
    EXPECT_FALSE(ikinci.out.contains(QStringLiteral("İlk kullanıcı"))) << ikinci.out.toStdString();
}

TEST_F(DbUpgradeKomutu, ReportsWhatItCannotDo) {
    const QString klasor = iniKlasoru();
    EXPECT_EQ(calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade"), QStringLiteral("fazla")}).kod, 64);

    // An empty database cannot be brought to the version: no version table.
    const Cikti bos = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(bos.kod, 1) << bos.out.toStdString();
    EXPECT_TRUE(bos.err.contains(QStringLiteral("3.1.0.5"))) << bos.err.toStdString();

    QTemporaryDir yanlis;
    QFile ini(QDir(yanlis.path()).filePath(QStringLiteral("Velkora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[login]\nserver=%1\nport=%2\nuser=%3\npassword=%4\ndatabase=olmayan_vt_x\n")
                  .arg(ayar_.server)
                  .arg(ayar_.port)
                  .arg(ayar_.user, ayar_.password)
                  .toUtf8());
    ini.close();
    EXPECT_EQ(calistirCtl(yanlis.path(), {QStringLiteral("db"), QStringLiteral("upgrade")}).kod, 3);
}

} // namespace
} // namespace velkora::test
