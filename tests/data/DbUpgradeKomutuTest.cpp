// velkora-ctl db upgrade on a database of an older release, run as the
// operator runs it, then db status.
#include "db/SqlBetik.h"
#include "tests/data/EskiVeritabani.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace velkora::test {
namespace {

// The two streams are kept apart because the tests check which one a message goes to: reports on
// the first, warnings and reasons for failure on the second.
struct Cikti {
    int kod = -1;
    QString out, err;
};

// Runs the real velkora-ctl as a child process against the database the base fixture provides.
// Nothing is shared with the child but that database and the settings folder named on its command
// line, so each check rests on the exit code, the printed text or the tables.
class DbUpgradeKomutu : public EskiVeritabaniTesti {
protected:
    // Accounts belong to the server and not to the test's database, so they need a removal of
    // their own. It comes before the base class's TearDown, while db_ is still usable, and ignores
    // errors so that one failed drop does not keep the rest from being cleaned up.
    void TearDown() override {
        for (const QString &k : kullanicilar_) {
            QSqlQuery q(db_);
            q.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(k));
        }
        EskiVeritabaniTesti::TearDown();
    }

    Cikti calistirCtl(const QString &klasor, const QStringList &komut) {
        QProcess p;
        p.start(QStringLiteral(VELKORA_CTL), QStringList{QStringLiteral("--config"), klasor} + komut);
        // This also fails when the program could not be started or runs longer than a minute; the
        // exit code returned below means nothing in that case.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // A database account as a DBA may set one up for the site, with only the
    // rights given on this test's database, and a settings folder that uses it.
    QString kisitliKullanici(const QString &haklar) {
        // Taking the end of the database name ties the account to this test's database. The result
        // has at most 13 characters, within the 16 that older MySQL servers allow for a user name.
        const QString ad = QStringLiteral("u") + ayar_.database.right(12);
        // Noted before the account is created, so TearDown drops it even if a later step fails; IF
        // EXISTS there covers an account that was never made.
        kullanicilar_ << ad;
        sql(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'kisitli-parola'").arg(ad));
        sql(QStringLiteral("GRANT %1 ON %2.* TO '%3'@'%'").arg(haklar, tanimlayiciTirnakla(ayar_.database), ad));
        // The folder must outlive this function, since the child process reads it later. The
        // member list owns it until the fixture is destroyed; a local object would delete it on
        // return.
        auto *klasor = new QTemporaryDir;
        klasorler_.emplace_back(klasor);
        // The file object is local, so its buffer is written out and the file closed when the
        // function returns, before a child can read it.
        QFile ini(QDir(klasor->path()).filePath(QStringLiteral("Velkora.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        // The user and database names are filled in by one call, so a percent sign with a digit in
        // the first could not be taken for the place of the second.
        ini.write(QStringLiteral("[login]\nserver=%1\nport=%2\nuser=%3\npassword=kisitli-parola\ndatabase=%4\n")
                      .arg(ayar_.server)
                      .arg(ayar_.port)
                      .arg(ad, ayar_.database)
                      .toUtf8());
        return klasor->path();
    }

    QStringList kullanicilar_;
    // Owners of the settings folders made by kisitliKullanici; the paths it returns are valid as
    // long as these live.
    std::vector<std::unique_ptr<QTemporaryDir>> klasorler_;
};

TEST_F(DbUpgradeKomutu, BringsAnOldDatabaseTo3105AndSaysWhatItDid) {
    yukle({QStringLiteral("surum_3104_myisam.sql")});
    // A fatal assertion inside a helper leaves just that helper. Without this check the test would
    // go on with a half-loaded database and report misleading failures.
    ASSERT_FALSE(HasFatalFailure());
    const QString klasor = iniKlasoru();
    QFile f(QDir(klasor).filePath(QStringLiteral("Update.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Update2 names a table that does not exist, so it must fail. That is meant to be reported and
    // passed over: the schema upgrade still runs and the exit code stays 0.
    f.write("[DataUpdate]\nSatirSayisi=2\nUpdate1=UPDATE personel_kartlari SET Notlar = 'guncellendi' WHERE id = 1\n"
            "Update2=ALTER TABLE olmayan_tablo ADD x int\n");
    // Closed by hand because the object lives on to the end of the test, and the child must find
    // the whole text on disk.
    f.close();

    const Cikti ilk = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(ilk.kod, 0) << ilk.out.toStdString() << ilk.err.toStdString();
    EXPECT_TRUE(ilk.out.contains(QStringLiteral("Update.ini: 1 komut çalıştı, 1 komut hata verdi")))
        << ilk.out.toStdString();
    // The count alone would not tell the operator where to look, so the failed command's key must
    // be printed too.
    EXPECT_TRUE(ilk.out.contains(QStringLiteral("Update2"))) << ilk.out.toStdString();
    EXPECT_TRUE(ilk.out.contains(QStringLiteral("3.1.0.4 -> 3.1.0.5"))) << ilk.out.toStdString();
    EXPECT_TRUE(ilk.out.contains(QStringLiteral("İlk kullanıcı eklendi"))) << ilk.out.toStdString();
    EXPECT_TRUE(ilk.out.contains(QStringLiteral("Şema: tanımlı şemayla aynı"))) << ilk.out.toStdString();
    // The effect is checked in the table, as the printed count says that a command ran but not
    // what it did.
    EXPECT_EQ(deger("SELECT Notlar FROM personel_kartlari WHERE id = 1").toString(), QStringLiteral("guncellendi"));

    const Cikti durum = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("status")});
    EXPECT_EQ(durum.kod, 0) << durum.err.toStdString();
    EXPECT_TRUE(durum.out.contains(QStringLiteral("Şema sürümü: 3.1.0.5"))) << durum.out.toStdString();
    EXPECT_TRUE(durum.out.contains(QStringLiteral("Arşiv tabloları: 10/10"))) << durum.out.toStdString();
    EXPECT_TRUE(durum.out.contains(QStringLiteral("Şema: tanımlı şemayla aynı"))) << durum.out.toStdString();

    // Upgrading twice must be harmless: the second run finds the version current and the users
    // table filled, so it adds no first user.
    const Cikti ikinci = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(ikinci.kod, 0);
    EXPECT_TRUE(ikinci.out.contains(QStringLiteral("Şema güncel (3.1.0.5)"))) << ikinci.out.toStdString();
    EXPECT_FALSE(ikinci.out.contains(QStringLiteral("İlk kullanıcı"))) << ikinci.out.toStdString();
}

// An account without the ALTER right: every change of a column fails. The
// version is written as before, but the upgrade names what it could not do
// and exits 1; db status names the same.
TEST_F(DbUpgradeKomutu, NamesWhatAFailedUpgradeLeftAndExits1) {
    yukle({QStringLiteral("surum_3104_myisam.sql")});
    ASSERT_FALSE(HasFatalFailure());
    // ALTER is the one right left out on purpose. The account can still create tables and write
    // the version row, so the upgrade runs to its end with the column changes missing, which is
    // the case to be reported.
    const QString klasor = kisitliKullanici(
        QStringLiteral("SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, CREATE TEMPORARY TABLES"));
    const Cikti c = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(c.kod, 1) << c.out.toStdString() << c.err.toStdString();
    // The list mixes two kinds of difference: columns that were never added, and users.sifre,
    // which exists but still has its old type.
    for (const char *satir :
         {"personel_plan.__GunlukHak kolonu şemada yok", "personel_plan.__KontorVarsa kolonu şemada yok",
          "personel_mesaj.GonderimSekli kolonu yok", "personel_mesaj.UyariVer kolonu yok",
          "mesaj_tampon.MailAdres kolonu yok", "mesaj_tipleri.Sabit kolonu yok", "users.sifre kolonu farklı: varchar(30)"})
        EXPECT_TRUE(c.out.contains(QString::fromUtf8(satir))) << satir << "\n" << c.out.toStdString();
    EXPECT_FALSE(c.out.contains(QStringLiteral("Şema: tanımlı şemayla aynı")));
    EXPECT_TRUE(c.err.contains(QStringLiteral("tanımlı şemadan farklı"))) << c.err.toStdString();

    // This uses the fixture's usual account, not the limited one, so the differences shown are in
    // the database itself and not a matter of what an account may see. Status just reports, hence
    // exit 0 where upgrade gave 1.
    const Cikti durum = calistirCtl(iniKlasoru(), {QStringLiteral("db"), QStringLiteral("status")});
    EXPECT_EQ(durum.kod, 0);
    EXPECT_TRUE(durum.out.contains(QStringLiteral("personel_mesaj.UyariVer kolonu yok"))) << durum.out.toStdString();
    // Run again (the version now says current): still not hidden.
    const Cikti ikinci = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(ikinci.kod, 1);
    EXPECT_TRUE(ikinci.out.contains(QStringLiteral("personel_mesaj.UyariVer kolonu yok"))) << ikinci.out.toStdString();
}

// A site database made elsewhere: the schema's tables with differences the
// programs work with. They are listed as notes and the upgrade succeeds; a
// narrower column fails it; a database of a newer release is left alone.
TEST_F(DbUpgradeKomutu, HarmlessDifferencesAreNotesNotFailures) {
    guncelSemayiKur();
    ASSERT_FALSE(HasFatalFailure());
    // Each of these five statements makes one difference, in signedness, type, null rule, width or
    // default, so the report must count exactly five.
    sql("ALTER TABLE version MODIFY id int(11) unsigned NOT NULL AUTO_INCREMENT");
    sql("ALTER TABLE mesaj_tipleri MODIFY MesajAdi text");
    sql("ALTER TABLE cihazlar MODIFY giris_cikis tinyint(2) NOT NULL DEFAULT '1'");
    sql("ALTER TABLE cihazlar MODIFY cihazadi varchar(50) DEFAULT NULL");
    sql("ALTER TABLE cihazlar MODIFY ipport bigint(20) DEFAULT '4370'");
    const QString klasor = iniKlasoru();
    // A note gives the column as it now is in the database, with type, null rule and default,
    // which lets the operator compare it with the schema without a query.
    const QStringList notlar = {
        "not: version.id kolonu farklı: int(11) unsigned NOT NULL auto_increment",
        "not: mesaj_tipleri.MesajAdi kolonu farklı: text DEFAULT NULL",
        "not: cihazlar.giris_cikis kolonu farklı: tinyint(2) NOT NULL DEFAULT '1'",
        "not: cihazlar.cihazadi kolonu farklı: varchar(50) DEFAULT NULL",
        "not: cihazlar.ipport kolonu farklı: bigint(20) DEFAULT '4370'",
    };
    const Cikti c = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(c.kod, 0) << c.out.toStdString() << c.err.toStdString();
    EXPECT_TRUE(c.out.contains(QStringLiteral("Şema: tanımlı şemadan 5 farkı var; programlar bunlarla çalışır")))
        << c.out.toStdString();
    for (const QString &n : notlar) EXPECT_TRUE(c.out.contains(n)) << n.toStdString() << "\n" << c.out.toStdString();
    EXPECT_FALSE(c.out.contains(QStringLiteral("çalışamayacağı"))) << c.out.toStdString();
    // Notes belong to the normal report; anything on the error stream would make a working site
    // look broken.
    EXPECT_TRUE(c.err.isEmpty()) << c.err.toStdString();
    const Cikti durum = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("status")});
    EXPECT_EQ(durum.kod, 0);
    for (const QString &n : notlar) EXPECT_TRUE(durum.out.contains(n)) << n.toStdString() << "\n" << durum.out.toStdString();

    // A width the values may not fit: the upgrade fails and says which.
    sql("ALTER TABLE cihazlar MODIFY ipadres varchar(20) DEFAULT ''");
    // The five harmless differences are still there. The upgrade must count the new one by itself,
    // so the failing list says 1 and not 6.
    const Cikti dar = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(dar.kod, 1) << dar.out.toStdString();
    // The expected text includes the line break and the indent, which ties the column to this
    // heading and keeps it from matching a note.
    EXPECT_TRUE(dar.out.contains(QStringLiteral("Şema: programların çalışamayacağı 1 fark var:\n  cihazlar.ipadres kolonu "
                                                "farklı: varchar(20) DEFAULT ''")))
        << dar.out.toStdString();
    EXPECT_TRUE(dar.err.contains(QStringLiteral("yükseltme tamamlanmadı"))) << dar.err.toStdString();

    // Newer than these programs: nothing is changed (not even the first user
    // every connection gives an empty users table), exit 0 with a warning.
    sql("UPDATE version SET v1 = 4, v2 = 0, v3 = 0, v4 = 0");
    sql("DELETE FROM users");
    const Cikti yeni = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(yeni.kod, 0) << yeni.out.toStdString() << yeni.err.toStdString();
    EXPECT_TRUE(yeni.out.contains(QStringLiteral("4.0.0.0: bu programların bildiği 3.1.0.5 sürümünden yeni; veritabanına "
                                                 "dokunulmadı")))
        << yeni.out.toStdString();
    EXPECT_TRUE(yeni.err.contains(QStringLiteral("uyarı"))) << yeni.err.toStdString();
    // The table was emptied just before the run, so a single row here would mean that the command
    // had written to a database it must leave alone.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM users").toInt(), 0);
    EXPECT_EQ(deger("SELECT v1 FROM version").toInt(), 4);
    // Status must also cope with a newer version: it names both versions and exits 0.
    const Cikti yeniDurum = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("status")});
    EXPECT_EQ(yeniDurum.kod, 0);
    EXPECT_TRUE(
        yeniDurum.out.contains(QStringLiteral("Şema sürümü: 4.0.0.0 (bu programların bildiği 3.1.0.5 sürümünden yeni")))
        << yeniDurum.out.toStdString();
}

// A database of this version made before passages carried the offline mark:
// the upgrade adds the column to every passage table (and the archive, so whole
// rows still copy), then the database is the defined schema.
TEST_F(DbUpgradeKomutu, AddsTheOfflineMarkToPassageTables) {
    // The schema is built at the current version and then loses its columns while the version row
    // stays. The upgrade therefore cannot rely on the version number and has to look at the
    // tables.
    guncelSemayiKur();
    ASSERT_FALSE(HasFatalFailure());
    for (const char *tablo : {"personel_giriscikis", "silinen_personel_giriscikis", "ziyaretci_giriscikis", "hareketler"})
        sql(QStringLiteral("ALTER TABLE %1 DROP COLUMN cevrimdisi").arg(QLatin1String(tablo)));
    // A row from before the column existed: adding the column must give it a value without losing
    // the row.
    sql("INSERT INTO hareketler (kartno, tarih, saat, gecisdurum) VALUES ('00504', '2024-03-06', '10:00:00', 1)");
    const QString klasor = iniKlasoru();
    const Cikti c = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(c.kod, 0) << c.out.toStdString() << c.err.toStdString();
    // One message lists all four tables, in a fixed order and with the archive next to its live
    // table, so this comparison breaks if the upgrade handles them in another order.
    EXPECT_TRUE(c.out.contains(QStringLiteral("Çevrimdışı karar kolonu eklendi: personel_giriscikis.cevrimdisi, "
                                              "silinen_personel_giriscikis.cevrimdisi, ziyaretci_giriscikis.cevrimdisi, "
                                              "hareketler.cevrimdisi")))
        << c.out.toStdString();
    EXPECT_TRUE(c.out.contains(QStringLiteral("Şema: tanımlı şemayla aynı"))) << c.out.toStdString();
    // Old passages get 0, meaning not decided offline, which is why the status line below counts
    // none of them.
    EXPECT_EQ(deger("SELECT cevrimdisi FROM hareketler").toInt(), 0);
    const Cikti durum = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("status")});
    EXPECT_TRUE(durum.out.contains(QStringLiteral("Çevrimdışı kararla kaydedilen hareketler: 0 (0 izinli)")))
        << durum.out.toStdString();
    // On the second run the columns are there, so the message about adding them must not appear
    // again.
    const Cikti ikinci = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(ikinci.kod, 0);
    EXPECT_FALSE(ikinci.out.contains(QStringLiteral("Çevrimdışı karar kolonu"))) << ikinci.out.toStdString();
}

// db install as a site runs it: into a database a DBA created with latin1, with
// an account that lacks one right. Nothing stays behind, the reason is given,
// and once the right is there the same command installs the whole schema.
TEST_F(DbUpgradeKomutu, InstallIsAllOrNothing) {
    sql(QStringLiteral("DROP DATABASE %1").arg(tanimlayiciTirnakla(ayar_.database)));
    sql(QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(tanimlayiciTirnakla(ayar_.database)));
    // Dropping the database a connection is using leaves it without one. The queries below use
    // bare table names and DATABASE(), so the new one has to be selected again.
    sql(QStringLiteral("USE %1").arg(tanimlayiciTirnakla(ayar_.database)));
    // Without INSERT the account can create tables but not fill them, so the install breaks off
    // partway. CREATE TABLE commits by itself in MySQL and a rollback cannot take it back; the
    // tables have to be dropped, for which the account has DROP.
    const QString klasor = kisitliKullanici(
        QStringLiteral("SELECT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, CREATE TEMPORARY TABLES"));
    const Cikti ilk = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("install")});
    EXPECT_EQ(ilk.kod, 1) << ilk.out.toStdString() << ilk.err.toStdString();
    EXPECT_TRUE(ilk.err.contains(QStringLiteral("kurulum başarısız"))) << ilk.err.toStdString();
    EXPECT_TRUE(ilk.err.contains(QStringLiteral("INSERT"))) << ilk.err.toStdString();
    EXPECT_TRUE(ilk.err.contains(QStringLiteral("kaldırıldı"))) << ilk.err.toStdString();
    // Counted on the test's own connection: after a failed install the database is as empty as
    // before, so the same command can be run again.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()").toInt(), 0);

    // The account and folder stay the same and just the right is added. The next call is a new
    // process with a new connection, so it sees the grant at once.
    sql(QStringLiteral("GRANT INSERT ON %1.* TO '%2'@'%'").arg(tanimlayiciTirnakla(ayar_.database), kullanicilar_.last()));
    const Cikti ikinci = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("install")});
    EXPECT_EQ(ikinci.kod, 0) << ikinci.err.toStdString();
    const Cikti durum = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("status")});
    EXPECT_TRUE(durum.out.contains(QStringLiteral("Şema: tanımlı şemayla aynı"))) << durum.out.toStdString();
    // ğ, Ş, İ and ı do not exist in latin1. Getting them back unchanged shows that the installed
    // tables have a character set of their own and do not inherit the one the database was created
    // with.
    sql("INSERT INTO gruplar (kod, grup_adi) VALUES (1, ?)", {QStringLiteral("Öğrenci Şubesi İ ı")});
    EXPECT_EQ(deger("SELECT grup_adi FROM gruplar").toString(), QStringLiteral("Öğrenci Şubesi İ ı"));
}

TEST_F(DbUpgradeKomutu, ReportsWhatItCannotDo) {
    const QString klasor = iniKlasoru();
    // Wrong use has its own exit code, 64, apart from 1 for an upgrade that failed and 3 for a
    // database that cannot be opened. Scripts can tell the three cases apart by the number.
    EXPECT_EQ(calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade"), QStringLiteral("fazla")}).kod, 64);

    // An empty database cannot be brought to the version: no version table.
    const Cikti bos = calistirCtl(klasor, {QStringLiteral("db"), QStringLiteral("upgrade")});
    EXPECT_EQ(bos.kod, 1) << bos.out.toStdString();
    EXPECT_TRUE(bos.err.contains(QStringLiteral("3.1.0.5"))) << bos.err.toStdString();

    QTemporaryDir yanlis;
    QFile ini(QDir(yanlis.path()).filePath(QStringLiteral("Velkora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Server, port and account are the working ones and just the database name is wrong, so the
    // exit code checked below can have no other cause.
    ini.write(QStringLiteral("[login]\nserver=%1\nport=%2\nuser=%3\npassword=%4\ndatabase=olmayan_vt_x\n")
                  .arg(ayar_.server)
                  .arg(ayar_.port)
                  .arg(ayar_.user, ayar_.password)
                  .toUtf8());
    // The child reads this file while `ini` is still in scope, so it must be closed here or the
    // text might still be in the buffer.
    ini.close();
    EXPECT_EQ(calistirCtl(yanlis.path(), {QStringLiteral("db"), QStringLiteral("upgrade")}).kod, 3);
}

} // namespace
} // namespace velkora::test
