// velkora-ctl db backup / db restore as an operator runs them, against the
// test server: the same rows come back, a damaged file restores nothing,
// retention keeps exactly N, and a backup taken while a door reads cards
// neither stalls it nor loses a passage committed before it began.
#include "db/SqlBetik.h"
#include "db/Veritabani.h"
#include "engine/GecisMotoru.h"
#include "tests/support/Bekle.h"
#include "tests/support/TestVeritabani.h"
#include "tools/velkora-ctl/YedekDosyasi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <map>
#include <thread>

using namespace velkora;
using namespace velkora::ctl;
using namespace velkora::test;

namespace {

// One finished run of the tool. `kod` carries meaning only when `bitti` is true, because the exit
// code of a killed process says nothing about the command.
struct CtlSonucu {
    int kod = -1;
    QString out, err;
    bool bitti = false;
};

// A run that has not ended in `ms` is ended and reported as not finished.
CtlSonucu ctlCalistir(const QString &klasor, const QStringList &args, int ms = 120000) {
    QProcess p;
    // The config folder is passed on each run, so a test chooses its server and database by the
    // ini file it hands over.
    p.start(QStringLiteral(VELKORA_CTL), QStringList{"--config", klasor} + args);
    CtlSonucu s;
    s.bitti = p.waitForFinished(ms);
    if (!s.bitti) {
        // The second wait collects the killed process, so its output can still be read and `p` is
        // not destroyed while the child runs.
        p.kill();
        p.waitForFinished();
    }
    s.kod = p.exitCode();
    // QProcess buffers both channels while it waits, so a talkative run does not block on a full
    // pipe before this point.
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// Takes the path from the tool's own success line. Without a match the capture is empty, which is
// why callers check `isEmpty()` before using it. `\S+` stops at white space, so the output folder
// must have none in its path.
QString yazilanYedek(const CtlSonucu &s) {
    static const QRegularExpression satir(QStringLiteral("Yedek tamam: (\\S+\\.sql\\.gz)"));
    return satir.match(s.out).captured(1);
}

// A fatal assertion leaves just this helper, not the calling test, and compiles only because the
// return type is void.
void dosyaYaz(const QString &yol, const QByteArray &icerik) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << yol.toStdString();
    f.write(icerik);
}

// An unreadable file and an empty one both come back as an empty array.
QByteArray dosyaOku(const QString &yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hashes what is on disk at this moment, so the backup must be written first. The line has the
// `sha256sum` layout: hex digest, two spaces, bare file name.
void ozetYaz(const QString &yol) {
    const QByteArray hex = QCryptographicHash::hash(dosyaOku(yol), QCryptographicHash::Sha256).toHex();
    dosyaYaz(ozetDosyasi(yol), hex + "  " + QFileInfo(yol).fileName().toUtf8() + "\n");
}

// The whole stream goes in with one call, and `bitti()` then confirms that its end was reached. A
// failure is recorded, but the plain bytes are still returned.
QByteArray gzipAc(const QByteArray &sikisik) {
    GzipOkuyucu g;
    QString hata;
    const QByteArray duz = g.ekle(sikisik, &hata);
    EXPECT_TRUE(hata.isEmpty() && g.bitti()) << hata.toStdString();
    return duz;
}

QByteArray gzipla(const QByteArray &duz) {
    GzipYazici g;
    // Kept as its own statement: in `g.ekle(duz) + g.bitir()` the order of the two calls would be
    // unspecified, and the stream's tail must be produced last.
    QByteArray sikisik = g.ekle(duz);
    return sikisik + g.bitir();
}

// Fixture for tests that restore into databases beside the one under test. It remembers each name
// it hands out and drops those databases before the base class tears down its own.
class YedekTesti : public VeritabaniTesti {
protected:
    void TearDown() override {
        for (const QString &ad : geriYuklenenler_) veritabaniSil(ad);
        VeritabaniTesti::TearDown();
    }

    // A database name for a restore, removed with the test.
    QString hedefAdi() {
        // The list size is the suffix, so one test gets `..._geri0`, `..._geri1` and so on. The
        // name is registered before anything is created, which covers a restore that fails
        // half-way.
        const QString ad = QStringLiteral("%1_geri%2").arg(ayar_.database).arg(geriYuklenenler_.size());
        geriYuklenenler_ << ad;
        return ad;
    }

    bool veritabaniVar(const QString &ad) {
        return deger("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?", {ad}).toInt() > 0;
    }

    // Every table of a database: its row count and the server's checksum of its rows.
    std::map<QString, std::pair<qlonglong, qlonglong>> tablolar(const QString &veritabani) {
        std::map<QString, std::pair<qlonglong, qlonglong>> sonuc;
        // The names are gathered first and each table is queried afterwards. Two databases are
        // equal when the resulting maps are equal, which also catches a missing or extra table.
        QSqlQuery adlar = sql("SELECT table_name FROM information_schema.tables WHERE table_schema = ?", {veritabani});
        QStringList tablolar;
        while (adlar.next()) tablolar << adlar.value(0).toString();
        for (const QString &t : tablolar) {
            // Identifiers cannot be bound as parameters, so both parts are quoted and placed in
            // the text.
            const QString tam = tanimlayiciTirnakla(veritabani) + QLatin1Char('.') + tanimlayiciTirnakla(t);
            const qlonglong sayi = deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tam)).toLongLong();
            QSqlQuery c = sql(QStringLiteral("CHECKSUM TABLE %1").arg(tam));
            // The checksum is the second column of the reply; -1 stands for no reply row. The
            // count alone would miss a changed value in a row that is still there.
            sonuc[t] = {sayi, c.next() ? c.value(1).toLongLong() : -1};
        }
        return sonuc;
    }

    // Uses EXPECT because a function that returns a value cannot hold a fatal assertion. Callers
    // stop on an empty path themselves.
    QString yedekAl(const QString &klasor, const QString &cikis) {
        const CtlSonucu s = ctlCalistir(klasor, {"db", "backup", "--out", cikis});
        EXPECT_EQ(s.kod, 0) << s.out.toStdString() << s.err.toStdString();
        return yazilanYedek(s);
    }

    QStringList geriYuklenenler_;
    // Holds the backups, damaged copies and extra config folders; the directory is removed with
    // the fixture.
    QTemporaryDir cikis_;
};

TEST_F(YedekTesti, BackupThenRestoreGivesTheSameRowsAndAPassingCheck) {
    const QString klasor = iniKlasoru();
    // Fills the tables through the tool, so the later comparison is not between empty ones.
    ASSERT_EQ(ctlCalistir(klasor, {"demo", "seed"}).kod, 0);
    // Text that must come back byte for byte: Turkish letters, quotes, a backslash, a binary zero.
    sql("UPDATE personel_kartlari SET adi = 'Çağrı \\'Ş\\\\ğ\"', soyadi = CONCAT('İ', CHAR(0), 'ı') "
        "WHERE id = (SELECT MIN(id) FROM personel_kartlari)");
    const QString yedek = yedekAl(klasor, cikis_.path());
    ASSERT_FALSE(yedek.isEmpty());
    EXPECT_TRUE(QFileInfo(yedek).fileName().contains(QStringLiteral("-s3.1.0.5.sql.gz"))) << yedek.toStdString();
    // A dump contains the card holders' rows, so neither group nor others may read it: mode 0600
    // passes, 0640 fails on the group bit.
    EXPECT_EQ((QFileInfo(yedek).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)).toInt(), 0);
    // The checksum file is one sha256sum understands.
    QProcess denetle;
    // `sha256sum -c` looks up relative names from its working directory, so it has to run in the
    // backup's folder.
    denetle.setWorkingDirectory(cikis_.path());
    denetle.start(QStringLiteral("sha256sum"), {"-c", QFileInfo(ozetDosyasi(yedek)).fileName()});
    ASSERT_TRUE(denetle.waitForFinished());
    EXPECT_EQ(denetle.exitCode(), 0) << denetle.readAll().toStdString();

    const QString hedef = hedefAdi();
    const CtlSonucu s = ctlCalistir(klasor, {"db", "restore", yedek, "--database", hedef});
    ASSERT_EQ(s.kod, 0) << s.out.toStdString() << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("tutarlı"))) << s.out.toStdString();

    const auto once = tablolar(ayar_.database), sonra = tablolar(hedef);
    // Two empty maps would also be equal; this makes sure the comparison below has a real schema
    // to work on.
    ASSERT_GT(once.size(), 20u);
    EXPECT_EQ(once, sonra);
    EXPECT_GT(once.at(QStringLiteral("personel_kartlari")).first, 0);

    // The restored database is one the tools work with.
    const QString hedefKlasoru = cikis_.filePath(QStringLiteral("hedef"));
    QDir().mkpath(hedefKlasoru);
    // Same server and account, with just the database name changed, so `db check` runs on the
    // restored copy.
    BaglantiAyarlari hedefAyari = ayar_;
    hedefAyari.database = hedef;
    iniYaz(hedefKlasoru, hedefAyari);
    const CtlSonucu kontrol = ctlCalistir(hedefKlasoru, {"db", "check"});
    EXPECT_EQ(kontrol.kod, 0) << kontrol.out.toStdString() << kontrol.err.toStdString();

    // A second restore into the now full database is refused and changes nothing.
    sql(QStringLiteral("UPDATE %1.personel_kartlari SET adi = 'elle'").arg(tanimlayiciTirnakla(hedef)));
    const CtlSonucu ikinci = ctlCalistir(klasor, {"db", "restore", yedek, "--database", hedef});
    // Exit code 2 marks a refusal before any work; the damaged files in the next test give 1.
    EXPECT_EQ(ikinci.kod, 2);
    EXPECT_TRUE(ikinci.err.contains(QStringLiteral("boş değil"))) << ikinci.err.toStdString();
    // Each row was set to 'elle' above, so a row loaded again from the dump would show up here by
    // its original name.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM %1.personel_kartlari WHERE adi <> 'elle'")
                        .arg(tanimlayiciTirnakla(hedef)))
                  .toInt(),
              0);
}

// Runs one restore per kind of damage and expects exit code 1, the message of the check that
// should catch it, and no table left behind.
TEST_F(YedekTesti, DamagedBackupsRestoreNothing) {
    const QString klasor = iniKlasoru();
    ASSERT_EQ(ctlCalistir(klasor, {"demo", "seed"}).kod, 0);
    const QString yedek = yedekAl(klasor, cikis_.path());
    ASSERT_FALSE(yedek.isEmpty());
    const QByteArray saglam = dosyaOku(yedek);
    const QByteArray duz = gzipAc(saglam);
    // The dump's closing line is how a complete dump is told from a cut one; the half-dump case
    // below depends on it being there.
    ASSERT_TRUE(duz.contains("-- Dump completed"));
    // The dump cut after its tables' first half: a whole gzip stream that is not a whole dump.
    const QByteArray yarisi = duz.left(duz.indexOf('\n', duz.size() / 2) + 1);
    // A statement the server refuses between the dump's own: the client stops half-way.
    const qsizetype sonInsert = duz.lastIndexOf("INSERT INTO");
    // The closing line is kept, so this file passes the checks on the file itself and fails only
    // at the server, after earlier statements have already run.
    const QByteArray bozukKomut = duz.left(sonInsert) + "INSERT INTO yok_boyle_tablo VALUES (1);\n" + duz.mid(sonInsert);

    // `ozetiYenile` is looked at before `ozetYok`. With both false the sound backup's checksum is
    // put beside the damaged file, so the digest cannot match.
    struct Durum {
        const char *ad;
        QByteArray icerik;
        bool ozetiYenile; // write a checksum that matches the damaged file
        bool ozetYok;
        bool bosVeritabaniVar; // restore into an empty database that exists
        // A part of the expected error text. It shows which check stopped the restore, since the
        // exit code is the same in all the cases.
        const char *mesaj;
    };
    QByteArray birBayt = saglam;
    // Flipping one bit always changes the byte, 0x41 to 0x61 for example, and leaves the length as
    // it was.
    birBayt[birBayt.size() / 2] = static_cast<char>(birBayt[birBayt.size() / 2] ^ 0x20);
    // The cut file appears twice: with the old checksum the digest catches it, and with a matching
    // one the decompression has to.
    const Durum durumlar[] = {
        {"bir bayt degisti", birBayt, false, false, false, "SHA-256"},
        {"kesik", saglam.left(saglam.size() / 2), false, false, false, "SHA-256"},
        {"kesik, ozeti de kesige gore", saglam.left(saglam.size() / 2), true, false, false, "sıkıştırılmış veri"},
        {"ozet dosyasi yok", saglam, false, true, false, "özet dosyası yok"},
        {"dokum yarida", gzipla(yarisi), true, false, false, "dökümün sonu yok"},
        {"gzip sonrasi fazlalik", saglam + gzipla("DROP TABLE x;\n"), true, false, false, "fazlası var"},
        {"sunucu yarida reddetti", gzipla(bozukKomut), true, false, false, "geri yükleme başarısız"},
        {"sunucu yarida reddetti, bos vt vardi", gzipla(bozukKomut), true, false, true, "geri yükleme başarısız"},
    };
    for (const Durum &d : durumlar) {
        SCOPED_TRACE(d.ad);
        // The row's index names the file, so the third case writes `bozuk-2.sql.gz`.
        const QString yol = cikis_.filePath(QStringLiteral("bozuk-%1.sql.gz").arg(&d - durumlar));
        dosyaYaz(yol, d.icerik);
        // Must follow the write above, because the digest is taken from the file on disk.
        if (d.ozetiYenile) ozetYaz(yol);
        else if (!d.ozetYok) dosyaYaz(ozetDosyasi(yol), dosyaOku(ozetDosyasi(yedek)));
        // A fresh target for each case, so leftovers of one cannot hide or cause a failure in the
        // next.
        const QString hedef = hedefAdi();
        if (d.bosVeritabaniVar) sql(QStringLiteral("CREATE DATABASE %1").arg(tanimlayiciTirnakla(hedef)));
        const CtlSonucu s = ctlCalistir(klasor, {"db", "restore", yol, "--database", hedef});
        EXPECT_EQ(s.kod, 1) << s.out.toStdString() << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(d.mesaj))) << s.err.toStdString();
        // A database the restore created is gone again, while one that existed before stays; the
        // next line shows that it is still empty.
        EXPECT_EQ(veritabaniVar(hedef), d.bosVeritabaniVar);
        EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ?", {hedef}).toInt(), 0);
    }
}

// The restore ends with the ledger check: a copy whose balances do not add up says so.
TEST_F(YedekTesti, RestoreReportsALedgerThatDoesNotAddUp) {
    const QString klasor = iniKlasoru();
    ASSERT_EQ(ctlCalistir(klasor, {"demo", "seed"}).kod, 0);
    // The balance is raised in the source before the backup, so the file is sound and carries the
    // imbalance with it. The restore must load it and still end with 1.
    sql("UPDATE personel_kartlari SET kontor = kontor + 1 WHERE id = ?", {deger("SELECT MIN(id) FROM personel_kartlari")});
    const QString yedek = yedekAl(klasor, cikis_.path());
    ASSERT_FALSE(yedek.isEmpty());
    const QString hedef = hedefAdi();
    const CtlSonucu s = ctlCalistir(klasor, {"db", "restore", yedek, "--database", hedef});
    EXPECT_EQ(s.kod, 1) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("kontör bakiyesi"))) << s.out.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("geri yüklenen veritabanı: para kayıtlarında tutarsızlık")))
        << s.err.toStdString();
    // What was restored stays for the operator to look at.
    EXPECT_EQ(tablolar(hedef), tablolar(ayar_.database));
}

TEST_F(YedekTesti, RetentionKeepsTheNewestNOfThisDatabaseOnly) {
    // `klasor` is given as a relative path, and the backups are then looked for under the config
    // folder.
    const QString klasor = iniKlasoru(QStringLiteral("[yedek]\nsakla=2\nklasor=yedekler\n"));
    const QDir yedekler(QDir(klasor).filePath(QStringLiteral("yedekler")));
    QDir().mkpath(yedekler.path());
    // Another database's backup and a file of the operator's share the folder.
    const QString baska = yedekler.filePath(QStringLiteral("velkora-baska_vt-20000101-000000-000-s3.1.0.5.sql.gz"));
    // Its stamp from the year 2000 makes it the oldest in the folder, the first to go if retention
    // ignored the database name.
    dosyaYaz(baska, "x");
    dosyaYaz(yedekler.filePath(QStringLiteral("notlar.txt")), "x");
    QStringList yazilanlar;
    for (int i = 1; i <= 4; ++i) {
        const CtlSonucu s = ctlCalistir(klasor, {"db", "backup"});
        ASSERT_EQ(s.kod, 0) << s.err.toStdString();
        yazilanlar << QFileInfo(yazilanYedek(s)).fileName();
        QStringList kalanlar = yedekler.entryList({QStringLiteral("velkora-%1-*.sql.gz").arg(ayar_.database)});
        // `entryList` sorts by name, which is also time order here. After run 1, `mid(0)` is the
        // one backup; after run 3, `mid(1)` is the second and third.
        EXPECT_EQ(kalanlar, yazilanlar.mid(qMax(0, i - 2))) << "after backup " << i;
        for (const QString &k : kalanlar) EXPECT_TRUE(QFileInfo::exists(ozetDosyasi(yedekler.filePath(k))));
    }
    // A checksum goes together with its backup: four were written and two remain.
    EXPECT_EQ(yedekler.entryList({QStringLiteral("*.sha256")}).size(), 2);
    EXPECT_TRUE(QFileInfo::exists(baska));
    EXPECT_TRUE(QFileInfo::exists(yedekler.filePath(QStringLiteral("notlar.txt"))));
}

TEST(YedekDosyasi, NamesSortByTimeWhateverTheSchemaVersion) {
    // The 67 ms must appear as `067`; the fixed width of each part is what lets names sort by
    // time.
    const QDateTime an(QDate(2026, 12, 18), QTime(3, 4, 5, 67));
    EXPECT_EQ(yedekAdi("access", an, "3.1.0.5"), QStringLiteral("velkora-access-20261218-030405-067-s3.1.0.5.sql.gz"));
    const auto bilgi = yedekAdiniCoz(QStringLiteral("velkora-site_2-20261218-030405-067-s3.1.0.10.sql.gz"));
    ASSERT_TRUE(bilgi);
    EXPECT_EQ(bilgi->ad, QStringLiteral("site_2"));
    EXPECT_EQ(bilgi->surum, QStringLiteral("3.1.0.10"));
    // Three names that must not be taken for backups: a stamp that is too short, a checksum file,
    // and a database name with a space.
    for (const char *yabanci : {"velkora-access-2026-s3.1.sql.gz", "velkora-access-20261218-030405-067-s3.sql.gz.sha256",
                                "velkora-a b-20261218-030405-067-s3.1.sql.gz"})
        EXPECT_FALSE(yedekAdiniCoz(QString::fromLatin1(yabanci))) << yabanci;
    QTemporaryDir d;
    for (const char *ad :
         {"velkora-vt-20261218-030405-067-s3.1.0.10.sql.gz", "velkora-vt-20261217-230000-000-s3.1.0.9.sql.gz",
          "velkora-vt-20261219-000000-000-s3.1.0.10.sql.gz"})
        dosyaYaz(QDir(d.path()).filePath(QString::fromLatin1(ad)), "x");
    EXPECT_EQ(silinecekYedekler(d.path(), "vt", 1), (QStringList{"velkora-vt-20261217-230000-000-s3.1.0.9.sql.gz",
                                                                 "velkora-vt-20261218-030405-067-s3.1.0.10.sql.gz"}));
    // A limit of 0 deletes nothing; it does not mean that no backup is kept.
    EXPECT_TRUE(silinecekYedekler(d.path(), "vt", 0).isEmpty());
    EXPECT_TRUE(silinecekYedekler(d.path(), "vt", 3).isEmpty());
}

// The password reaches the dump tool through the option file, whatever it holds.
TEST_F(YedekTesti, APasswordWithQuotesSpacesAndBackslashesWorks) {
    // Accounts belong to the whole server, not to the test's database, so a random suffix of eight
    // hex digits keeps runs from meeting.
    const QString kullanici =
        QStringLiteral("yedek_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // Holds what an option file treats specially: quotes, `#` and `;`, spaces, and `\s`, which
    // such a file reads as a space unless the backslash is escaped. A non-ASCII letter is included
    // too.
    const QString parola = QStringLiteral("p\"a\\s s#;w'x ğ\\z");
    QString sqlParola = parola;
    // Backslashes first. In the other order the backslash added before the quote would be doubled
    // as well, and `\\'` would end the SQL literal early.
    sqlParola.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    sql(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(kullanici, sqlParola));
    sql(QStringLiteral("GRANT SELECT, SHOW VIEW, TRIGGER, LOCK TABLES ON %1.* TO '%2'@'%'")
            .arg(tanimlayiciTirnakla(ayar_.database), kullanici));
    BaglantiAyarlari ayar = ayar_;
    ayar.user = kullanici;
    ayar.password = parola;
    const QString klasor = cikis_.filePath(QStringLiteral("ayar"));
    QDir().mkpath(klasor);
    iniYaz(klasor, ayar);
    const CtlSonucu s = ctlCalistir(klasor, {"db", "backup", "--out", cikis_.path()});
    // Dropped before the results are judged, since `TearDown` removes databases but not accounts.
    sql(QStringLiteral("DROP USER '%1'@'%'").arg(kullanici));
    EXPECT_EQ(s.kod, 0) << s.out.toStdString() << s.err.toStdString();
    EXPECT_FALSE(yazilanYedek(s).isEmpty());
    EXPECT_FALSE(s.out.contains(parola) || s.err.contains(parola));
}

// Passages of a door that reads a card every 100 ms while the backup runs; a
// passage row held uncommitted through the whole backup shows that the dump
// neither waited for a table lock (it finishes while the row is held) nor
// copied anything but one consistent instant (the row is not in it).
TEST_F(YedekTesti, BackupDuringCardReadsHoldsEveryEarlierPassageAndTakesNoTableLock) {
    sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Salon', 0, 1)");
    sql("INSERT INTO cihazlar (cihazno, giris_cikis, kapi_grubu) VALUES (12, 2, 1)");
    sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (2, '1002', 'Ayşe', 'Kaya', 0)");

    // `dur` works both ways: the test sets it to stop the door, and the door sets it when it
    // cannot connect, so that nobody waits for reads that will not come.
    std::atomic<bool> dur{false}, yedekSuruyor{false};
    std::atomic<int> okumalar{0}, yedekSirasindaOkumalar{0}, hatalar{0};
    std::atomic<qint64> enUzunMs{0};
    // A plain string shared by two threads; it is read only after `join()`, which orders the
    // door's write before that read.
    std::string baglantiHatasi;
    std::thread kapi([&] {
        // Opened inside the thread because a Qt SQL connection may be used only by the thread that
        // created it.
        BaglantiSonucu b = baglan(ayar_, QStringLiteral("kapi"));
        if (!b.tamam()) {
            baglantiHatasi = b.mesaj.toStdString();
            dur = true;
            return;
        }
        {
            // This block ends the engine's life before the connection it was given is closed.
            DavranisAyarlari davranis;
            GecisPolitikasi politika = GecisPolitikasi::icin(Program::Panel, davranis);
            politika.tekrarFiltresi = false; // the same card again and again
            GecisMotoru motor(b.db, davranis, politika, {});
            while (!dur) {
                // Sampled before the read and again after it, so a read that overlaps the start or
                // the end of the backup counts too.
                const bool sirasinda = yedekSuruyor;
                QElapsedTimer t;
                t.start();
                try {
                    motor.GecisKontrol(QStringLiteral("1002"), 12, 2);
                    ++okumalar;
                } catch (const std::exception &) {
                    // Counted and checked at the end; an exception that left the thread function
                    // would end the whole test program.
                    ++hatalar;
                }
                if (sirasinda || yedekSuruyor) {
                    ++yedekSirasindaOkumalar;
                    enUzunMs = std::max<qint64>(enUzunMs, t.elapsed());
                }
                QThread::msleep(100);
            }
        }
        baglantiyiKapat(b.db);
    });
    // Stops the door on every way out of the test, a failed assertion included.
    struct Durdur {
        std::atomic<bool> &dur;
        std::thread &t;
        // Destroying a joinable `std::thread` terminates the program. This object is declared
        // after the thread and the flags it refers to, so it is destroyed before them; after the
        // normal `join()` below it has nothing left to wait for.
        ~Durdur() {
            dur = true;
            if (t.joinable()) t.join();
        }
    } durdur{dur, kapi};

    ASSERT_TRUE(bekle([&] { return okumalar >= 5 || dur; }, 60000));
    // Fingerprint of the passages up to an id. XOR does not depend on the order of the rows, and
    // the count beside it exposes a pair of equal rows, which would cancel out.
    const QString ozetSorgusu = QStringLiteral(
        "SELECT COUNT(*), BIT_XOR(CRC32(CONCAT_WS('|', id, personel_id, tarih, saat, cihaz, giris_izin, mesaj, "
        "giris_cikis, kontor))) FROM %1.personel_giriscikis WHERE id <= ?");
    // The rows up to this id are visible here, hence committed before the backup. The door keeps
    // adding more, so both sides are compared only up to this mark.
    const qlonglong sonKayitli = deger("SELECT MAX(id) FROM personel_giriscikis").toLongLong();
    QSqlQuery once = sql(ozetSorgusu.arg(tanimlayiciTirnakla(ayar_.database)), {sonKayitli});
    ASSERT_TRUE(once.next());
    const qlonglong onceSayi = once.value(0).toLongLong(), onceOzet = once.value(1).toLongLong();

    BaglantiSonucu acik = baglan(ayar_, QStringLiteral("acik-islem"));
    ASSERT_TRUE(acik.tamam()) << acik.mesaj.toStdString();
    calistir(acik.db, QStringLiteral("START TRANSACTION"));
    // The transaction stays open across the backup. 424242 is a marker by which this row is found
    // in the source and looked for in the copy.
    calistir(acik.db, QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih, saat, cihaz) "
                                     "VALUES (424242, CURDATE(), CURTIME(), 12)"));

    yedekSuruyor = true;
    const CtlSonucu yedek = ctlCalistir(iniKlasoru(), {"db", "backup", "--out", cikis_.path()}, 180000);
    yedekSuruyor = false;
    // Committed only after the backup has ended. A dump that needed a table lock would have waited
    // for this transaction until the 180 s limit.
    calistir(acik.db, QStringLiteral("COMMIT"));
    baglantiyiKapat(acik.db);
    dur = true;
    // Joined before the assertions, so the counters are final and the error text can be read.
    kapi.join();

    ASSERT_EQ(baglantiHatasi, "");
    ASSERT_TRUE(yedek.bitti) << "the backup waited on the held passage row: a table lock";
    ASSERT_EQ(yedek.kod, 0) << yedek.err.toStdString();
    EXPECT_EQ(hatalar, 0);
    // For information only: the longest read depends on the machine, so no limit is asserted.
    std::printf("[ yedek ] %d reads during the backup, longest %lld ms\n", yedekSirasindaOkumalar.load(),
                static_cast<long long>(enUzunMs.load()));

    const QString hedef = hedefAdi();
    const CtlSonucu geri = ctlCalistir(iniKlasoru(), {"db", "restore", yazilanYedek(yedek), "--database", hedef});
    ASSERT_EQ(geri.kod, 0) << geri.out.toStdString() << geri.err.toStdString();
    QSqlQuery sonra = sql(ozetSorgusu.arg(tanimlayiciTirnakla(hedef)), {sonKayitli});
    ASSERT_TRUE(sonra.next());
    EXPECT_EQ(sonra.value(0).toLongLong(), onceSayi);
    EXPECT_EQ(sonra.value(1).toLongLong(), onceOzet);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM %1.personel_giriscikis WHERE personel_id = 424242")
                        .arg(tanimlayiciTirnakla(hedef)))
                  .toInt(),
              0);
    // The row did reach the source, so its absence from the copy comes from the dump's snapshot
    // and not from a lost insert.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_giriscikis WHERE personel_id = 424242").toInt(), 1);
}

} // namespace
