// The connection step of the data module: Update.ini, schema check and
// upgrade on databases of older releases, the first user, the panel variant.
#include "data/Sema.h"
#include "data/Tdatalar.h"
#include "data/VeriKurallari.h"
#include "db/BaglantiDenetcisi.h"
#include "desk/main/KullaniciDeposu.h"
#include "tests/data/EskiVeritabani.h"

#include <QDir>
#include <QFile>

namespace velkora::test {
namespace {

TEST(VersiyonKontrol, FirstDifferenceDecides) {
    struct Durum {
        int v1, v2, v3, v4, beklenen;
    };
    const Durum durumlar[] = {{3, 1, 0, 4, 0}, {2, 9, 9, 9, 0}, {3, 0, 9, 9, 0}, {0, 0, 0, 0, 0},
                              {3, 1, 0, 5, 1}, {3, 1, 1, 0, 1}, {4, 0, 0, 0, 1}, {3, 2, 0, 0, 1}};
    for (const Durum &d : durumlar)
        EXPECT_EQ(Tdatalar::VersiyonKontrol(d.v1, d.v2, d.v3, d.v4), d.beklenen)
            << d.v1 << '.' << d.v2 << '.' << d.v3 << '.' << d.v4;
}

// Starts from databases as older releases left them and connects through Tdatalar. The helpers
// read the outcome back over the fixture's own connection, so the checks do not depend on what
// Tdatalar says about itself.
class TdatalarTest : public EskiVeritabaniTesti {
protected:
    QString surum() {
        QSqlQuery q = sql(QStringLiteral("SELECT CONCAT_WS('.', v1, v2, v3, v4) FROM version"));
        QStringList satirlar;
        while (q.next()) satirlar << q.value(0).toString();
        return satirlar.join(u'|');
    }
    // Counts by name and not by Sabit, because a database of the older release does not have that
    // column yet.
    qlonglong uyelikSonuSayisi() {
        return deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tipleri WHERE MesajAdi = ?"),
                     {QStringLiteral("Üyelik Sonu")})
            .toLongLong();
    }
    // The desk's login, as a user of this installation logs in.
    Sonuc<desk::KullaniciGirisi> girisDenetle(const QString &kullanici, const QString &parola) {
        BaglantiDenetcisi baglanti(ayar_, QStringLiteral("giris"));
        // A failed connection is also reported as a failed login, carrying the connection's
        // message.
        if (Sonuc<> s = baglanti.ac(); !s) return Sonuc<desk::KullaniciGirisi>::basarisiz(s.hata());
        return desk::KullaniciDeposu(baglanti).girisDenetle(kullanici, parola);
    }
    // A second start of the desk: nothing of the upgrade may run again.
    void ikinciBaslangicHicbirSeyYapmaz() {
        // A new object on the same settings stands for the restarted program. It has to find its
        // state in the database, as nothing is carried over from the first object.
        Tdatalar dm(ModulTuru::Masa, iniKlasoru());
        ASSERT_TRUE(dm.baglantikur()) << dm.gunluk().baglantiHatasi.toStdString();
        EXPECT_FALSE(dm.gunluk().yukseltmeYapildi);
        EXPECT_EQ(dm.gunluk().yukseltmeKomutSayisi, 0);
        // The version now read as the old one is what the first start wrote. This is what stops
        // the upgrade from running again.
        EXPECT_EQ(dm.gunluk().eskiSurum, QStringLiteral("3.1.0.5"));
        // The users table is no longer empty, so no first user is due.
        EXPECT_FALSE(dm.gunluk().ilkKullaniciEklendi);
    }
    // The upgrade left exactly the defined schema behind, and said so.
    void semaTanimliGibi(const BaglantiGunlugu &g) {
        // The comparison is present in the log only after an upgrade, so it must be checked before
        // it is read.
        ASSERT_TRUE(g.semaDenetimi.has_value());
        EXPECT_TRUE(g.semaDenetimi->ayni()) << g.semaDenetimi->satirlar().join(u'\n').toStdString();
        // Compares once more over the fixture's connection, so the result rests on the database as
        // it is now and not on the log alone.
        const SemaDenetimi simdi = semaDenetle(db_);
        EXPECT_TRUE(simdi.ayni()) << simdi.satirlar().join(u'\n').toStdString();
    }
    void arsivTablolariTamam() {
        for (const QString &arsiv : arsivTablolari()) {
            // The eight characters dropped are the prefix silinen_, so silinen_odeme_plani is
            // compared with odeme_plani.
            const QString canli = arsiv.mid(8);
            EXPECT_EQ(kolonlar(arsiv), kolonlar(canli)) << arsiv.toStdString();
        }
        // kolonlar gives the names in lower case, so PersonelID of the schema is expected as
        // personelid.
        EXPECT_EQ(kolonlar(QStringLiteral("uyari_tampon")), (QStringList{"id", "personelid", "mesaj", "secim", "durum"}));
    }
};

TEST_F(TdatalarTest, Upgrades3104DatabaseOnceAndKeepsItsRows) {
    yukle({QStringLiteral("surum_3104_myisam.sql")});
    // A fatal failure inside a helper ends just that helper. Without this check the test would go
    // on with a database that was loaded halfway.
    ASSERT_FALSE(HasFatalFailure());
    // The desk variant is the one that upgrades on connecting; the panel variant leaves the
    // database as it is.
    Tdatalar dm(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(dm.baglantikur()) << dm.gunluk().baglantiHatasi.toStdString();
    const BaglantiGunlugu &g = dm.gunluk();
    EXPECT_TRUE(g.yukseltmeYapildi);
    EXPECT_EQ(g.eskiSurum, QStringLiteral("3.1.0.4"));
    EXPECT_TRUE(g.yukseltmeHatalari.isEmpty()) << g.yukseltmeHatalari.join(u'\n').toStdString();
    EXPECT_EQ(surum(), QStringLiteral("3.1.0.5"));

    // The old release has these two columns and the upgrade must drop them; left in place, they
    // would count as surplus columns in the schema comparison.
    EXPECT_FALSE(kolonlar("personel_plan").contains("__gunlukhak"));
    EXPECT_FALSE(kolonlar("personel_plan").contains("__kontorvarsa"));
    // Takes the last two names, which checks the position as well as the presence: the upgrade has
    // to append the columns in this order to match a new database.
    EXPECT_EQ(kolonlar("personel_mesaj").mid(kolonlar("personel_mesaj").size() - 2),
              (QStringList{"gonderimsekli", "uyariver"}));
    EXPECT_TRUE(kolonlar("mesaj_tampon").contains("mailadres"));
    EXPECT_TRUE(kolonlar("mesaj_tampon").contains("gonderimsekli"));
    EXPECT_TRUE(kolonlar("gonderilen_mesajlar").contains("mailadres"));

    // The five built-in types keep their number; a site's own type stays 0.
    QSqlQuery q = sql(QStringLiteral("SELECT id, Sabit FROM mesaj_tipleri WHERE MesajAdi <> ? ORDER BY id"),
                      {QStringLiteral("Üyelik Sonu")});
    QList<std::pair<int, int>> sabitler;
    while (q.next()) sabitler.append({q.value(0).toInt(), q.value(1).toInt()});
    // The new type is left out of this list and checked by its name below, because its id is not
    // fixed here.
    EXPECT_EQ(sabitler, (QList<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 0}}));
    QSqlQuery us = sql(QStringLiteral("SELECT Tip, MesajKalip, Sabit FROM mesaj_tipleri WHERE MesajAdi = ?"),
                       {QStringLiteral("Üyelik Sonu")});
    ASSERT_TRUE(us.next());
    EXPECT_EQ(us.value(0).toInt(), 2);
    EXPECT_EQ(us.value(1).toString(), QStringLiteral("Üyeliğinizin bitmesine [GÜN] gün kalmıştır."));
    EXPECT_EQ(us.value(2).toInt(), 6);
    // No second row may follow: the type was inserted exactly once.
    EXPECT_FALSE(us.next());

    arsivTablolariTamam();
    // New tables get the engine new databases use; the old ones stay as they are.
    EXPECT_EQ(motor("silinen_personel_kartlari"), QStringLiteral("InnoDB"));
    EXPECT_EQ(motor("uyari_tampon"), QStringLiteral("InnoDB"));
    // The archive tables are new and the member table is old, so after an upgrade the two sides of
    // a move can have different engines.
    EXPECT_EQ(motor("personel_kartlari"), QStringLiteral("MyISAM"));

    // Rows of the old database are all still there.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 2);
    // Rows of personel_plan must outlive the dropping of its two old columns.
    EXPECT_EQ(deger("SELECT KapiNo FROM personel_plan WHERE id = 1").toInt(), 1);
    EXPECT_EQ(deger("SELECT Mesaj FROM mesaj_tampon WHERE id = 1").toString(), QStringLiteral("eski kuyruk satırı"));

    // The narrow password column is widened and the first user can log in.
    EXPECT_TRUE(g.sifreGenisletildi);
    EXPECT_TRUE(g.ilkKullaniciEklendi) << g.ilkKullaniciHatasi.toStdString();
    // The first user logs in with the name and password of the database account.
    EXPECT_TRUE(girisDenetle(ayar_.user, ayar_.password));

    // The latin5 tables keep their Turkish text.
    EXPECT_EQ(deger("SELECT CONCAT(adi, ' ', soyadi) FROM personel_kartlari WHERE id = 1").toString(),
              QStringLiteral("Ayşe Yılmaz"));
    // This passes although personel_kartlari is still MyISAM, so the storage engine is not part of
    // the comparison.
    semaTanimliGibi(g);

    ikinciBaslangicHicbirSeyYapmaz();
    EXPECT_EQ(uyelikSonuSayisi(), 1);
}

// Stopped after the message-type step, before the version was written: the next
// start finishes it on a server that compares table names with their case, and
// the built-in type is not inserted a second time.
TEST_F(TdatalarTest, InterruptedUpgradeIsFinishedWithOneBuiltInType) {
    // The scripts are loaded in the order given; the second builds on the tables of the first and
    // puts the database into the half-upgraded state.
    yukle({QStringLiteral("surum_3104_myisam.sql"), QStringLiteral("yarim_yukseltme_ek.sql")});
    ASSERT_FALSE(HasFatalFailure());
    // Confirms that the type is there before the connection is made. The same count afterwards
    // then means it was not added again, and not that it was added for the first time.
    ASSERT_EQ(uyelikSonuSayisi(), 1);
    Tdatalar dm(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(dm.baglantikur()) << dm.gunluk().baglantiHatasi.toStdString();
    EXPECT_TRUE(dm.gunluk().yukseltmeYapildi);
    // The version still names the old release, and that alone makes the start take up the upgrade
    // again. Writing it any earlier would leave an interrupted upgrade unfinished for good.
    EXPECT_EQ(dm.gunluk().eskiSurum, QStringLiteral("3.1.0.4"));
    EXPECT_EQ(surum(), QStringLiteral("3.1.0.5"));
    EXPECT_EQ(uyelikSonuSayisi(), 1);
    // Counting by number as well would reveal a second built-in row stored under another name.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM mesaj_tipleri WHERE Sabit = 6").toInt(), 1);
    arsivTablolariTamam();
    semaTanimliGibi(dm.gunluk());
    ikinciBaslangicHicbirSeyYapmaz();
    EXPECT_EQ(uyelikSonuSayisi(), 1);
}

TEST_F(TdatalarTest, WithoutVersionRowUpgradesAndKeepsArchiveRows) {
    yukle({QStringLiteral("surum_3104_myisam.sql"), QStringLiteral("surumsuz_ek.sql")});
    ASSERT_FALSE(HasFatalFailure());
    Tdatalar dm(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(dm.baglantikur());
    EXPECT_TRUE(dm.gunluk().yukseltmeYapildi);
    // No version row means no old version to report. Such a database is upgraded, not refused.
    EXPECT_EQ(dm.gunluk().eskiSurum, QString());
    // The row has to be created here, since an update alone would find nothing to change.
    EXPECT_EQ(surum(), QStringLiteral("3.1.0.5"));
    // The two archives that were there failed to be created again: their rows stay.
    EXPECT_EQ(dm.gunluk().yukseltmeHatalari.size(), 2) << dm.gunluk().yukseltmeHatalari.join(u'\n').toStdString();
    EXPECT_EQ(deger("SELECT kontor FROM silinen_personel_kartlari WHERE id = 40").toInt(), 3);
    // 75.25 is exact both in binary floating point and with three decimals, so widening the column
    // must leave precisely this value.
    EXPECT_DOUBLE_EQ(deger("SELECT Ucret FROM silinen_odemeler WHERE id = 400").toDouble(), 75.25);
    // Tables made by the upgrade are InnoDB. MyISAM here shows that the archive was kept and not
    // dropped and made anew.
    EXPECT_EQ(motor("silinen_odemeler"), QStringLiteral("MyISAM"));
    arsivTablolariTamam();
    semaTanimliGibi(dm.gunluk());
    ikinciBaslangicHicbirSeyYapmaz();
    EXPECT_EQ(uyelikSonuSayisi(), 1);
}

TEST_F(TdatalarTest, ExistingSabitColumnSkipsTheBuiltInType) {
    yukle({QStringLiteral("surum_3104_myisam.sql"), QStringLiteral("sabitli_ek.sql")});
    ASSERT_FALSE(HasFatalFailure());
    Tdatalar dm(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(dm.baglantikur());
    EXPECT_TRUE(dm.gunluk().yukseltmeYapildi);
    EXPECT_EQ(surum(), QStringLiteral("3.1.0.5"));
    // The database already has the Sabit column, and the name must still occur just once after the
    // upgrade.
    EXPECT_EQ(uyelikSonuSayisi(), 1);
    EXPECT_EQ(deger("SELECT id FROM mesaj_tipleri WHERE Sabit = 6").toInt(), 6);
    // Row 7 is the site's own type and must not be given a built-in number.
    EXPECT_EQ(deger("SELECT Sabit FROM mesaj_tipleri WHERE id = 7").toInt(), 0);
    semaTanimliGibi(dm.gunluk());
    ikinciBaslangicHicbirSeyYapmaz();
}

TEST_F(TdatalarTest, UpgradedOldTablesArchiveAndRestoreAMember) {
    // The archive tables the upgrade makes must take the rows of the old
    // MyISAM live tables (no transaction there: the checked path runs).
    yukle({QStringLiteral("surum_3104_myisam.sql")});
    ASSERT_FALSE(HasFatalFailure());
    Tdatalar dm(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(dm.baglantikur());
    // Runs on the fixture's connection, after dm has finished the upgrade; before that the archive
    // tables would not be there.
    const IslemSonucu arsiv = uyeArsivle(db_, 1);
    ASSERT_TRUE(arsiv.tamam()) << arsiv.hata().toStdString();
    // MyISAM cannot roll back, so the result has to say that the move was made without a
    // transaction, even though it succeeded.
    EXPECT_FALSE(arsiv.islemli);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_plan WHERE Personel_ID = 1").toInt(), 0);
    EXPECT_EQ(deger("SELECT kontor FROM silinen_personel_kartlari WHERE id = 1").toInt(), 5);
    // From a latin5 table into a utf8mb4 archive and back: the name is intact.
    EXPECT_EQ(deger("SELECT soyadi FROM silinen_personel_kartlari WHERE id = 1").toString(), QStringLiteral("Yılmaz"));
    const IslemSonucu geri = uyeGeriAl(db_, 1);
    ASSERT_TRUE(geri.tamam()) << geri.hata().toStdString();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_giriscikis WHERE personel_id = 1").toInt(), 1);
    // Restoring moves the rows and does not copy them, so the archive must be empty again.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM silinen_personel_kartlari").toInt(), 0);
    EXPECT_EQ(deger("SELECT soyadi FROM personel_kartlari WHERE id = 1").toString(), QStringLiteral("Yılmaz"));
}

TEST_F(TdatalarTest, CurrentDatabaseGetsOnlyTheFirstUser) {
    // A fresh database of this release: no upgrade; the empty users table gets
    // its first user, who logs in with the database account and runs the devices.
    guncelSemayiKur();
    ASSERT_FALSE(HasFatalFailure());
    Tdatalar dm(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(dm.baglantikur());
    EXPECT_FALSE(dm.gunluk().yukseltmeYapildi);
    EXPECT_FALSE(dm.gunluk().semaDenetimi.has_value()); // compared only after an upgrade
    // The password column of this release is already varchar(255), so there is nothing to widen.
    EXPECT_FALSE(dm.gunluk().sifreGenisletildi);
    EXPECT_TRUE(dm.gunluk().ilkKullaniciEklendi);
    QSqlQuery q = sql(QStringLiteral("SELECT kullanici, sifre, programyetkisi, yetki FROM users"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), ayar_.user);
    // The account's password is stored as a hash, not as the text from the settings.
    EXPECT_TRUE(q.value(1).toString().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), 1);
    // Exactly one user is added.
    EXPECT_FALSE(q.next());
    const auto giris = girisDenetle(ayar_.user, ayar_.password);
    // This must succeed before the two refusals below say anything, because girisDenetle also
    // fails when it cannot connect.
    ASSERT_TRUE(giris) << giris.hata().toStdString();
    EXPECT_FALSE(girisDenetle(ayar_.user, ayar_.password + QStringLiteral("x")));
    EXPECT_FALSE(girisDenetle(QStringLiteral("baskasi"), ayar_.password));
    ikinciBaslangicHicbirSeyYapmaz();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM users").toInt(), 1);
}

TEST_F(TdatalarTest, FailingUpdateIniStatementIsReportedAndTheRestRuns) {
    guncelSemayiKur();
    ASSERT_FALSE(HasFatalFailure());
    // Kept in a variable because Update.ini has to be written to the very folder that is handed to
    // Tdatalar.
    const QString klasor = iniKlasoru();
    QFile f(QDir(klasor).filePath(QStringLiteral("Update.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[DataUpdate]\n"
        "Update1=INSERT INTO gruplar (kod, grup_adi) VALUES (1, 'A'); INSERT INTO gruplar (kod, grup_adi) VALUES (2, 'B')\n"
        "Update2=INSERT INTO olmayan_tablo VALUES (1); INSERT INTO gruplar (kod, grup_adi) VALUES (3, 'C')\n"
        "Update3=UPDATE gruplar SET grup_adi = 'AA' WHERE kod = 1\n"
        "Update4=abc\n");
    // Closing writes the buffered text to disk before Tdatalar reads the file.
    f.close();
    Tdatalar dm(ModulTuru::Masa, klasor);
    ASSERT_TRUE(dm.baglantikur());
    const BaglantiGunlugu &g = dm.gunluk();
    // Counts the statements that ran: two from Update1, none from Update2, whose first one fails
    // and takes the second with it, and one from Update3. Update4 holds no statement and adds
    // neither to the count nor to the errors.
    EXPECT_EQ(g.guncellemeKomutSayisi, 3);
    ASSERT_EQ(g.guncellemeHatalari.size(), 1);
    EXPECT_EQ(g.guncellemeHatalari[0].anahtar, QStringLiteral("Update2"));
    // The log keeps the key, the failing statement and the server's message, enough to find the
    // place in the file.
    EXPECT_TRUE(g.guncellemeHatalari[0].komut.contains(QStringLiteral("olmayan_tablo")));
    EXPECT_FALSE(g.guncellemeHatalari[0].hata.isEmpty());
    QSqlQuery q = sql(QStringLiteral("SELECT grup_adi FROM gruplar ORDER BY kod"));
    QStringList adlar;
    while (q.next()) adlar << q.value(0).toString();
    // The rest of the failing key is skipped; the next key still runs.
    EXPECT_EQ(adlar, (QStringList{"AA", "B"}));
    // A failing update statement does not stop the connection step; the first user is still added
    // after it.
    EXPECT_TRUE(g.ilkKullaniciEklendi);
}

TEST_F(TdatalarTest, ConnectionFailureAnswersFalse) {
    BaglantiAyarlari yanlis = ayar_;
    // Everything but the database name stays valid, so the server answers and the failure comes
    // from the missing database.
    yanlis.database = QStringLiteral("olmayan_veritabani_x");
    Tdatalar dm(ModulTuru::Masa, yanlis, iniKlasoru());
    EXPECT_FALSE(dm.baglantikur());
    EXPECT_FALSE(dm.bagli());
    // The failure is reported by the return value, and its reason is found in the log.
    EXPECT_FALSE(dm.gunluk().baglantiHatasi.isEmpty());
}

TEST_F(TdatalarTest, PanelOnlyConnects) {
    Tdatalar bos(ModulTuru::Panel, iniKlasoru());
    EXPECT_FALSE(bos.baglantikur()) << "an empty database has no device tables";
    // The panel names the table it misses, so the message points to an empty or wrong database and
    // not to the network.
    EXPECT_TRUE(bos.gunluk().baglantiHatasi.contains(QStringLiteral("cihazlar")));

    yukle({QStringLiteral("surum_3104_myisam.sql")});
    ASSERT_FALSE(HasFatalFailure());
    // A new object is used for the second attempt, now that the tables exist.
    Tdatalar panel(ModulTuru::Panel, iniKlasoru());
    ASSERT_TRUE(panel.baglantikur()) << panel.gunluk().baglantiHatasi.toStdString();
    EXPECT_TRUE(panel.bagli());
    // The panel never checks or changes the version, and adds no user.
    EXPECT_EQ(surum(), QStringLiteral("3.1.0.4"));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM users").toInt(), 0);
}

// Each kind of difference is named: the comparison reads what the server has,
// not what the upgrade meant to do.
TEST_F(TdatalarTest, SchemaComparisonNamesEveryDifference) {
    guncelSemayiKur();
    ASSERT_FALSE(HasFatalFailure());
    // The starting point must show no difference, so that the list further down comes entirely
    // from the statements in between.
    EXPECT_TRUE(semaDenetle(db_).ayni()) << semaDenetle(db_).satirlar().join(u'\n').toStdString();

    sql("ALTER TABLE personel_mesaj DROP UyariVer");
    sql("ALTER TABLE personel_plan ADD __GunlukHak tinyint(2) DEFAULT '0' AFTER TumGunler");
    sql("ALTER TABLE users MODIFY sifre varchar(30) DEFAULT ''");
    // The definition stays the same and only the position changes, which must be reported as an
    // order difference and not as a changed column.
    sql("ALTER TABLE gruplar MODIFY kod int(11) DEFAULT '0' AFTER grup_adi");
    sql("ALTER TABLE hareketler MODIFY id int(11) unsigned NOT NULL"); // auto-increment lost
    sql("DROP TABLE uyari_tampon");
    // This relies on a server that keeps the letter case of table names. One that stores them in
    // lower case would leave no difference to find.
    sql("RENAME TABLE raportable TO RaporTable");
    const SemaDenetimi d = semaDenetle(db_);
    // An empty list of differences means a match only if the comparison was carried out, so this
    // is checked first; hata has the reason if it was not.
    ASSERT_TRUE(d.yapildi) << d.hata.toStdString();
    QStringList gercek;
    // Turns a difference into one line: kind, table.column, what was found, what was expected. The
    // last four values go in through a single arg call, so a percent sign inside one of them is
    // not taken for a placeholder.
    for (const SemaFarki &f : d.farklar)
        gercek << QStringLiteral("%1 %2.%3 [%4] [%5]").arg(int(f.tur)).arg(f.tablo, f.kolon, f.bulunan, f.beklenen);
    using T = SemaFarki::Tur;
    // Builds the expected lines and must keep the same pattern as the loop above, or nothing would
    // match.
    auto satir = [](T t, const char *tablo, const char *kolon, const char *bulunan, const char *beklenen) {
        return QStringLiteral("%1 %2.%3 [%4] [%5]")
            .arg(int(t))
            .arg(QLatin1String(tablo), QLatin1String(kolon), QString::fromUtf8(bulunan), QString::fromUtf8(beklenen));
    };
    // The order of the list is checked too, and it is not the order of the statements above. A
    // missing column has an empty found part, a surplus column an empty expected part, and a
    // missing table has both empty. The renamed table gives a single line about its letter case,
    // not one missing table and one surplus table.
    EXPECT_EQ(gercek, (QStringList{
                          satir(T::KolonSirasi, "gruplar", "", "id, grup_adi, kod", "id, kod, grup_adi"),
                          satir(T::KolonTanimi, "users", "sifre", "varchar(30) DEFAULT ''", "varchar(255) DEFAULT ''"),
                          satir(T::FazlaKolon, "personel_plan", "__GunlukHak", "tinyint(2) DEFAULT '0'", ""),
                          satir(T::KolonTanimi, "hareketler", "id", "int(11) unsigned NOT NULL",
                                "int(11) unsigned NOT NULL auto_increment"),
                          satir(T::KolonYok, "personel_mesaj", "UyariVer", "", "tinyint(2) DEFAULT '0'"),
                          satir(T::TabloYok, "uyari_tampon", "", "", ""),
                          satir(T::TabloAdiHarfi, "raportable", "", "RaporTable", "raportable"),
                      }))
        << gercek.join(u'\n').toStdString();
    // Each line names its table and column for the operator.
    EXPECT_TRUE(
        d.satirlar().contains(QStringLiteral("personel_mesaj.UyariVer kolonu yok (beklenen: tinyint(2) DEFAULT '0')")))
        << d.satirlar().join(u'\n').toStdString();
    // The comparison leaves nothing behind in the session.
    QSqlQuery q(db_);
    // The query uses the same connection as the comparison, so a leftover temporary table would be
    // visible here as well. It must fail because the table is gone.
    EXPECT_FALSE(q.exec(QStringLiteral("SELECT 1 FROM velkora_sema_denetimi")));
}

TEST_F(TdatalarTest, AlanVarmiIgnoresLetterCase) {
    yukle({QStringLiteral("surum_3104_myisam.sql")});
    ASSERT_FALSE(HasFatalFailure());
    // The panel variant connects without upgrading. The desk would drop __GunlukHak and add Sabit
    // before the questions below are asked, and the answers would be reversed.
    Tdatalar dm(ModulTuru::Panel, iniKlasoru());
    ASSERT_TRUE(dm.baglantikur());
    EXPECT_TRUE(dm.AlanVarmi(QStringLiteral("Personel_Plan"), QStringLiteral("__GUNLUKHAK")));
    EXPECT_TRUE(dm.AlanVarmi(QStringLiteral("mesaj_tipleri"), QStringLiteral("mesajadi")));
    // The table is there but does not have this column yet; on the next line the table itself is
    // missing. Both cases answer false.
    EXPECT_FALSE(dm.AlanVarmi(QStringLiteral("Mesaj_Tipleri"), QStringLiteral("Sabit")));
    EXPECT_FALSE(dm.AlanVarmi(QStringLiteral("olmayan_tablo"), QStringLiteral("id")));
}

} // namespace
} // namespace velkora::test

namespace velkora::test {
namespace {

// Money columns of an older database: single-precision FLOAT widened to
// DECIMAL(15,3) on connect, archive tables too, every value kept; a second
// start changes nothing.
TEST_F(TdatalarTest, MoneyColumnsWidenedOnceWithTheirValues) {
    yukle({QStringLiteral("surum_3104_myisam.sql")});
    ASSERT_FALSE(HasFatalFailure());
    // The amounts are sums of powers of two with at most three decimals, so FLOAT holds them
    // exactly and DECIMAL(15,3) can too. 1234.375 has more than the six significant digits a FLOAT
    // is printed with, so a conversion by way of printed text would change it.
    sql(QStringLiteral(
        "INSERT INTO odeme_plani (id, Personel_Id, Ucret, Odenen, Kalan) VALUES (901, 1, 1234.5, 0.125, 1234.375)"));
    sql(QStringLiteral("INSERT INTO odemeler (id, Personel_Id, Odeme_Plan_ID, Ucret) VALUES (902, 1, 901, 0.125)"));
    // An archive table an earlier release made, with its FLOAT column and a row.
    sql(QStringLiteral("CREATE TABLE silinen_odemeler LIKE odemeler"));
    // The id lies apart from the live rows, and the amount needs eight digits, again more than a
    // printed FLOAT shows.
    sql(QStringLiteral(
        "INSERT INTO silinen_odemeler (id, Personel_Id, Odeme_Plan_ID, Ucret) VALUES (903, 2, 7, 98765.375)"));
    Tdatalar dm(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(dm.baglantikur()) << dm.gunluk().baglantiHatasi.toStdString();
    const BaglantiGunlugu &g = dm.gunluk();
    EXPECT_TRUE(g.paraGenisletmeHatalari.isEmpty()) << g.paraGenisletmeHatalari.join(u'\n').toStdString();
    // The log lists the widened columns as table.column.
    EXPECT_TRUE(g.paraGenisletilen.contains(QStringLiteral("odemeler.Ucret")))
        << g.paraGenisletilen.join(u',').toStdString();
    EXPECT_TRUE(g.paraGenisletilen.contains(QStringLiteral("silinen_odemeler.Ucret")));
    // GROUP_CONCAT with DISTINCT gives a single type only if all the money columns of the table
    // agree; one left behind would add a second type after a comma. Names the table does not have,
    // such as Odenen in odemeler, simply match nothing.
    for (const char *t : {"odeme_plani", "silinen_odeme_plani", "odemeler", "silinen_odemeler", "uyelik_kayitlari",
                          "silinen_uyelik_kayitlari"})
        EXPECT_EQ(deger(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT column_type) FROM information_schema.columns WHERE "
                                       "table_schema = DATABASE() AND table_name = ? AND column_name IN "
                                       "('Ucret', 'Odenen', 'Kalan')"),
                        {QString::fromLatin1(t)})
                      .toString(),
                  QStringLiteral("decimal(15,3)"))
            << t;
    // A DECIMAL is returned with all three decimals, so 1234.5 reads back as 1234.500.
    EXPECT_EQ(
        deger(QStringLiteral("SELECT CONCAT(Ucret, '/', Odenen, '/', Kalan) FROM odeme_plani WHERE id = 901")).toString(),
        QStringLiteral("1234.500/0.125/1234.375"));
    EXPECT_EQ(deger(QStringLiteral("SELECT Ucret FROM odemeler WHERE id = 902")).toString(), QStringLiteral("0.125"));
    EXPECT_EQ(deger(QStringLiteral("SELECT Ucret FROM silinen_odemeler WHERE id = 903")).toString(),
              QStringLiteral("98765.375"));
    // The percentage of the member card is not money and stays as it was.
    EXPECT_EQ(deger(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_schema = DATABASE() "
                                   "AND table_name = 'personel_kartlari' AND column_name = 'iskonto'"))
                  .toString(),
              QStringLiteral("float"));
    // The widened types must also be the ones the schema defines, or the comparison would list
    // these columns.
    semaTanimliGibi(g);

    Tdatalar ikinci(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(ikinci.baglantikur());
    // The columns already have the target type, so the second start finds nothing to widen.
    EXPECT_TRUE(ikinci.gunluk().paraGenisletilen.isEmpty());
    EXPECT_TRUE(ikinci.gunluk().paraGenisletmeHatalari.isEmpty());
}

} // namespace
} // namespace velkora::test
