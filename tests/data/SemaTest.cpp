// The installed schema: defined tables column by column, archives identical to
// their live tables, built-in rows, and the install refusing a database in use.
#include "data/Kurulum.h"
#include "data/Sema.h"
#include "data/SemaDenetimi.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

#include <QSqlQuery>
#include <functional>

using namespace velkora;
using namespace velkora::test;

namespace {

// One row of information_schema.columns, kept as text. The defaulted comparison covers all four
// fields, so two tables can be compared as whole lists.
struct Sutun {
    QString ad, tip, varsayilan, bos;
    bool operator==(const Sutun &) const = default;
};

// Reads the columns of one table in their physical order. A column without a default reads as the
// word NULL, while an empty-string default reads as two quotes, so the two stay apart. A table
// that does not exist gives an empty list, not an error.
QList<Sutun> sutunlar(const QSqlDatabase &db, const QString &tablo) {
    QSqlQuery q = calistir(db,
                           QStringLiteral("SELECT column_name, column_type, IFNULL(column_default, 'NULL'), is_nullable "
                                          "FROM information_schema.columns WHERE table_schema = DATABASE() "
                                          "AND table_name = ? ORDER BY ordinal_position"),
                           {tablo});
    QList<Sutun> liste;
    while (q.next())
        liste.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return liste;
}

// Keeps the order and letter case the server reports, so a comparison with the result is strict on
// both.
QStringList adlar(const QList<Sutun> &s) {
    QStringList a;
    for (const Sutun &x : s) a << x.ad;
    return a;
}

// The tests on this fixture work on a database with the schema already installed; db_ is the
// connection to it.
class SemaTesti : public VeritabaniTesti {};

} // namespace

TEST_F(SemaTesti, DefinedTablesHaveTheirColumnsInOrder) {
    // Pairs of table name and column names. The names are split at single spaces, so a string
    // continued on the next line must end with a space; without it two names would run together,
    // and a double space would give an empty name.
    const QList<std::pair<QString, QString>> tanimli = {
        {"personel_kartlari",
         "id kartno adi soyadi grup_kod giristarihi cikistarihi EvTel IsTel CepTel CepTel2 MailAdres EvAdres il ilce "
         "TCKimlikNo Cinsiyet Resim Dogum_Tarihi MedeniDurumu Evlilik_Yildonumu EsAdi EsSoyadi EsDogum_Tarihi Meslek "
         "OgrenimDurumu EvDurumu AylikGelir iskonto kontor KanGrubu Notlar"},
        {"personel_ilgialanlari", "id Personel_ID AlanID"},
        {"uyelik_kayitlari", "id Personel_Id Uyelik_Id Derece_Id Tarih Ucret iskonto Odenen Kalan"},
        {"odeme_plani", "id Personel_Id Uyelik_Kayit_ID Tarih Ucret Odenen Kalan MesajOnce MesajGun MesajSonra Aciklama"},
        {"odemeler", "id Personel_Id Uyelik_Kayit_ID Odeme_Plan_ID Tarih Ucret"},
        {"personel_kontor", "id personel_id tarih miktar"},
        {"personel_plan",
         "id Personel_ID KapiNo Tarihinden Tarihine TumGunler Pazartesi Sali Carsamba Persembe Cuma Cumartesi Pazar "
         "Uyelik_Kayit_ID"},
        {"ozel_izinler", "id personel_id tarih basla_saat bitis_saat cihaz parmakiziyetki kartyetki sifreyetki adet"},
        {"personel_giriscikis",
         "id personel_id tarih saat ellegiris giris_izin cihaz mesaj giris_cikis gunplan_id girisplan_tip girisplan_id "
         "kapi gecis_tip kontor cevrimdisi"},
        {"personel_mesaj", "id Personel_ID MesajAdi Tip Tarih Saat Gun HaftaAy OzelGun_ID GonderimSekli UyariVer"},
        {"uyari_tampon", "id PersonelID Mesaj Secim Durum"},
        {"raportable", "id PersonelID AlanID Durum DurumInt Tarih KalanGun GecenGun"},
    };
    // A mismatch does not end the loop, so one run shows all the tables that differ, with their
    // names.
    for (const auto &[tablo, beklenen] : tanimli)
        EXPECT_EQ(adlar(sutunlar(db_, tablo)), beklenen.split(u' ')) << tablo.toStdString();

    // A few types and defaults that the programs rely on.
    const auto kart = sutunlar(db_, "personel_kartlari");
    // The indexes are zero-based positions in the name list above: id is 0, kartno is 1, kontor is
    // 29. A column inserted in the middle shifts every index after it, so these lines must change
    // together with the list.
    EXPECT_EQ(kart[1], (Sutun{"kartno", "varchar(16)", "''", "NO"}));
    // An insert that leaves out giristarihi gets 2000-01-01, whereas cikistarihi on the next line
    // stays NULL when it is left out.
    EXPECT_EQ(kart[5], (Sutun{"giristarihi", "date", "'2000-01-01'", "NO"}));
    EXPECT_EQ(kart[6], (Sutun{"cikistarihi", "date", "NULL", "YES"}));
    EXPECT_EQ(kart[29], (Sutun{"kontor", "int(11)", "0", "YES"}));
    const auto izin = sutunlar(db_, "ozel_izinler");
    // The default end of a permission is 23:59:00, not midnight. Position 4 follows id,
    // personel_id, tarih and basla_saat.
    EXPECT_EQ(izin[4], (Sutun{"bitis_saat", "time", "'23:59:00'", "YES"}));
    EXPECT_EQ(sutunlar(db_, "personel_giriscikis")[13], (Sutun{"gecis_tip", "tinyint(4)", "2", "NO"}));
}

TEST_F(SemaTesti, EveryArchiveTableMatchesItsLiveTable) {
    // The fixed count keeps the loop from passing on an empty or shortened list. Adding an archive
    // table means changing this number as well.
    ASSERT_EQ(arsivTablolari().size(), 10);
    for (const QString &arsiv : arsivTablolari()) {
        // The live name is the archive name without its prefix: silinen_odemeler gives odemeler.
        const QString canli = arsiv.mid(QStringLiteral("silinen_").size());
        const auto a = sutunlar(db_, arsiv), c = sutunlar(db_, canli);
        // Two tables that do not exist would give two empty lists and compare as equal, so the
        // live table must have columns before the comparison means anything.
        ASSERT_FALSE(c.isEmpty()) << canli.toStdString();
        EXPECT_EQ(a, c) << arsiv.toStdString();
    }
    // ... so that whole rows move both ways.
    sql("INSERT INTO personel_kartlari (kartno, adi, soyadi, kontor) VALUES ('00042', 'Ali', 'Veli', 7)");
    // INSERT with SELECT * pairs columns by position, not by name. If the two tables had the same
    // columns in another order, values would land in the wrong fields or be refused.
    sql("INSERT INTO silinen_personel_kartlari SELECT * FROM personel_kartlari WHERE kartno = '00042'");
    // With the live table emptied, the value read at the end can come only from the archived row.
    sql("DELETE FROM personel_kartlari");
    sql("INSERT INTO personel_kartlari SELECT * FROM silinen_personel_kartlari");
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE kartno = '00042'").toInt(), 7);
}

TEST_F(SemaTesti, BuiltInRowsAndStorage) {
    // The version is optional: a database may have none to report, so its presence is asserted
    // before it is read.
    const auto surum = semaSurumu(db_);
    ASSERT_TRUE(surum.has_value());
    EXPECT_EQ(surum->metin(), "3.1.0.5");
    QSqlQuery q = sql("SELECT id, Sabit, MesajAdi FROM mesaj_tipleri ORDER BY id");
    // The rows arrive in id order, so sabit holds the numbers in that order and son ends up with
    // the name of the row with the highest id.
    QList<int> sabit;
    QString son;
    while (q.next()) {
        EXPECT_FALSE(q.value(2).toString().isEmpty());
        sabit << q.value(1).toInt();
        son = q.value(2).toString();
    }
    // Comparing the whole list catches a missing, repeated or swapped number at once. Together
    // with the next line it ties number 6 to the membership-end type.
    EXPECT_EQ(sabit, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(son, QStringLiteral("Üyelik Sonu"));
    // The archive code can move a member's rows in one transaction only where the engine supports
    // it, which InnoDB does and MyISAM does not.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                    "AND engine <> 'InnoDB'")
                  .toInt(),
              0);
    // Turkish text survives the round trip.
    sql("INSERT INTO gruplar (kod, grup_adi) VALUES (1, ?)", {QStringLiteral("Öğrenci Şubesi İ ı")});
    // The insert above is the first row in gruplar, so the query needs no condition.
    EXPECT_EQ(deger("SELECT grup_adi FROM gruplar").toString(), QStringLiteral("Öğrenci Şubesi İ ı"));
}

// Column names in any letter case; table names as the schema has them (a
// server on Linux compares those with their case).
TEST_F(SemaTesti, MixedCaseColumnNamesWork) {
    sql("INSERT INTO personel_kartlari (KartNo, Adi) VALUES ('1', 'x')");
    // The table is still empty, so there is no value to read.
    EXPECT_EQ(deger("SELECT PERSONEL_ID FROM personel_giriscikis").isValid(), false);
    // The name was written through Adi and is looked up through ADI; both refer to the column the
    // schema calls adi.
    EXPECT_EQ(deger("SELECT kartno FROM personel_kartlari WHERE ADI = 'x'").toString(), "1");
}

TEST_F(SemaTesti, EveryTableDeclaresUtf8mb4AndTheSessionSpeaksIt) {
    // Comparing the counts finds a table too many as well as a table too few.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()").toInt(),
              semaTablolari().size());
    EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                    "AND table_collation <> 'utf8mb4_turkish_ci'")
                  .toInt(),
              0);
    // The four variables say how the server reads statements, what it converts them to, how it
    // sends results back, and how it compares literals. If one of the first three differed,
    // Turkish text could be damaged on the way even though the tables store it correctly.
    EXPECT_EQ(deger("SELECT CONCAT_WS(' ', @@character_set_client, @@character_set_connection, "
                    "@@character_set_results, @@collation_connection)")
                  .toString(),
              "utf8mb4 utf8mb4 utf8mb4 utf8mb4_turkish_ci");
    // The comparison in the message runs only if the expectation fails, as gtest evaluates the
    // streamed part just then.
    EXPECT_TRUE(semaDenetle(db_).ayni()) << semaDenetle(db_).satirlar().join(u'\n').toStdString();
}

TEST_F(SemaTesti, TableDefinitionLookup) {
    // The lookup ignores letter case, but the definition comes back with the name as the schema
    // writes it.
    EXPECT_TRUE(tabloTanimi("UYARI_TAMPON").startsWith("CREATE TABLE uyari_tampon"));
    // An unknown table is answered with an empty string, so callers have to check for that before
    // running the text as a statement.
    EXPECT_TRUE(tabloTanimi("yok_boyle_tablo").isEmpty());
}

TEST_F(SemaTesti, InstallRefusesDatabaseThatHoldsTables) {
    BaglantiAyarlari sunucu = ayar_;
    BaglantiSonucu b = baglan(sunucu, "kur", false);
    ASSERT_TRUE(b.tamam());
    // The fixture has already installed the schema under this name. The refusal comes back as a
    // successful result with the value ZatenDolu, not as an error, so a caller must look at the
    // value too before taking the database as newly installed.
    const Sonuc<KurulumSonucu> kur = veritabaniKur(b.db, ayar_.database);
    ASSERT_TRUE(kur) << kur.hata().toStdString();
    EXPECT_EQ(*kur, KurulumSonucu::ZatenDolu);
    baglantiyiKapat(b.db);
    // The version row was there before the call. Still finding exactly one shows that the refused
    // install did not add its built-in row again.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM version").toInt(), 1);
}

namespace {

// A database as a DBA creates it for a site: empty, with the server's latin1
// default. Removed again when the test ends.
class DbaVeritabani : public VeritabaniTesti {
protected:
    // The schema goes into the second database, ad_, through the install under test, so the
    // fixture's own database does without it.
    bool semaKur() const override { return false; }
    // The base runs first because the settings and the connection used here come from it. If the
    // connection below fails, the assertion returns before sunucu_ is set, which TearDown has to
    // allow for.
    void SetUp() override {
        VeritabaniTesti::SetUp();
        ad_ = ayar_.database + QStringLiteral("_dba");
        // A database name cannot be bound as a parameter, so it is quoted as an identifier and put
        // into the text.
        sql(QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(tanimlayiciTirnakla(ad_)));
        BaglantiSonucu b = baglan(ayar_, QStringLiteral("dba"), false);
        ASSERT_TRUE(b.tamam()) << b.mesaj.toStdString();
        sunucu_ = b.db;
    }
    // Undoes SetUp in reverse: own connection, own database, then the base. gtest calls this even
    // after a fatal failure in SetUp, when sunucu_ may still be the invalid default object.
    void TearDown() override {
        if (sunucu_.isValid()) baglantiyiKapat(sunucu_);
        veritabaniSil(ad_);
        VeritabaniTesti::TearDown();
    }
    // Counts from the fixture's own connection by naming the schema, so no connection to ad_ is
    // needed. A database that does not exist also counts as 0.
    int tabloSayisi() {
        return deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ?", {ad_}).toInt();
    }
    // A connection to the installed database, as a program opens it.
    SemaDenetimi kurulanaBak(const std::function<void(const QSqlDatabase &)> &ayrica = {}) {
        BaglantiAyarlari a = ayar_;
        a.database = ad_;
        BaglantiSonucu b = baglan(a, QStringLiteral("kurulan"));
        EXPECT_TRUE(b.tamam()) << b.mesaj.toStdString();
        // The schema is compared before the callback runs, so nothing the callback writes or
        // alters can influence the returned result.
        const SemaDenetimi d = semaDenetle(b.db);
        // An ASSERT inside the callback returns from the callback alone. The connection is
        // therefore still closed below, and the queries local to the callback are gone by then.
        if (ayrica) ayrica(b.db);
        baglantiyiKapat(b.db);
        return d;
    }
    QString ad_;
    QSqlDatabase sunucu_;
};

} // namespace

TEST_F(DbaVeritabani, InstallIntoALatin1DatabaseHoldsTurkishText) {
    // Without a third argument the install uses the schema's own script. The database exists but
    // is empty, so the answer must be Kuruldu and not ZatenDolu.
    const Sonuc<KurulumSonucu> kur = veritabaniKur(sunucu_, ad_);
    ASSERT_TRUE(kur) << kur.hata().toStdString();
    ASSERT_EQ(*kur, KurulumSonucu::Kuruldu);
    EXPECT_EQ(
        deger("SELECT default_character_set_name FROM information_schema.schemata WHERE schema_name = ?", {ad_}).toString(),
        "latin1")
        << "the DBA's database keeps its own default";
    EXPECT_EQ(tabloSayisi(), semaTablolari().size());
    // The tables must take their collation from their own definitions. One that inherited the
    // database default would show a latin1 collation here and be counted.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ? "
                    "AND table_collation <> 'utf8mb4_turkish_ci'",
                    {ad_})
                  .toInt(),
              0);
    const SemaDenetimi d = kurulanaBak([](const QSqlDatabase &db) {
        const QString ad = QStringLiteral("Şükrü İğdır ıöç");
        // The emoji takes four bytes in UTF-8, so it survives only in utf8mb4; the older
        // three-byte utf8 could not hold it. The Turkish letters alone would not show that
        // difference.
        const QString not_ = QStringLiteral("Çağlayan 🙂 ĞÜŞİÖÇ");
        calistir(db, QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, Notlar) VALUES ('00001', ?, ?)"),
                 {ad, not_});
        calistir(db, QStringLiteral("INSERT INTO silinen_personel_kartlari SELECT * FROM personel_kartlari"));
        // The join on id works because SELECT * copied the id along with the rest of the row.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT p.adi, p.Notlar, s.Notlar FROM personel_kartlari p "
                                                  "JOIN silinen_personel_kartlari s ON s.id = p.id"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), ad);
        EXPECT_EQ(q.value(1).toString(), not_);
        EXPECT_EQ(q.value(2).toString(), not_);
        EXPECT_EQ(calistir(db, QStringLiteral("SELECT MesajAdi FROM mesaj_tipleri WHERE id = 6")).next(), true);
    });
    EXPECT_TRUE(d.ayni()) << d.satirlar().join(u'\n').toStdString();
}

// A failure half-way leaves no table behind and says why; the next install works.
TEST_F(DbaVeritabani, FailedInstallLeavesNothingAndCanBeRunAgain) {
    // The schema with one statement that fails after twenty tables exist.
    QStringList komutlar = semaKomutlari();
    // Index 20 places the statement behind commands 0 to 19.
    komutlar.insert(20, QStringLiteral("INSERT INTO olmayan_tablo VALUES (1)"));
    // The schema as the old release wrote it: tables without a character set
    // take the database's latin1, and the first Turkish text fails there.
    QString eski = semaBetigi();
    eski.remove(QStringLiteral(" DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci"));
    // The removal matches one exact spelling. If the script declared the character set differently
    // somewhere, that table would stay utf8mb4 and the latin1 case would no longer be what it
    // claims.
    ASSERT_FALSE(eski.contains(QStringLiteral("utf8mb4")));

    // neden is a piece of the error text that must reach the caller, so that a failure for some
    // other reason does not pass.
    struct Durum {
        const char *ad;
        QString betik;
        const char *neden;
    };
    const Durum durumlar[] = {
        {"failing statement", komutlar.join(QStringLiteral(";\n")), "olmayan_tablo"},
        {"latin1 tables", eski, "Incorrect string value"},
    };
    // Both cases and the install after them use the same database with no cleaning in between.
    // This works only because a failed install removes its tables: leftovers would turn the next
    // call into ZatenDolu, which counts as success and would fail the expectation below.
    for (const Durum &d : durumlar) {
        const Sonuc<KurulumSonucu> kur = veritabaniKur(sunucu_, ad_, d.betik);
        EXPECT_FALSE(kur) << d.ad;
        const QString &hata = kur.hata();
        EXPECT_TRUE(hata.contains(QString::fromLatin1(d.neden))) << d.ad << ": " << hata.toStdString();
        // The message must carry the cleanup as well as the cause, so the operator knows the
        // install can be repeated.
        EXPECT_TRUE(hata.contains(QStringLiteral("kaldırıldı"))) << hata.toStdString();
        EXPECT_EQ(tabloSayisi(), 0) << d.ad;
        // The DBA's database itself stays.
        EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?", {ad_}).toInt(), 1);
    }
    const Sonuc<KurulumSonucu> kur = veritabaniKur(sunucu_, ad_);
    ASSERT_TRUE(kur) << kur.hata().toStdString();
    ASSERT_EQ(*kur, KurulumSonucu::Kuruldu);
    EXPECT_TRUE(kurulanaBak().ayni());
}

// A database the install made itself is removed again with its tables.
TEST_F(DbaVeritabani, FailedInstallRemovesTheDatabaseItMade) {
    const QString yeni = ad_ + QStringLiteral("2");
    // The first statement succeeds and the second fails because b does not exist. At that point
    // there is both a new database and a table in it to take back.
    const Sonuc<KurulumSonucu> kur = veritabaniKur(sunucu_, yeni,
                                                   QStringLiteral("CREATE TABLE a (id int);\nSELECT * FROM b"));
    EXPECT_FALSE(kur);
    const QString &hata = kur.hata();
    // The text names the database as removed, which must not be claimed for one that existed
    // before the install.
    EXPECT_TRUE(hata.contains(QStringLiteral("veritabanı kaldırıldı"))) << hata.toStdString();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?", {yeni}).toInt(), 0);
    // On the expected path the database is already gone. The call matters when an expectation
    // above failed and left it on the server.
    veritabaniSil(yeni);
}

namespace {

// Which differences of a site database made elsewhere the programs can work
// with (a note) and which they cannot (the upgrade fails).
TEST(SemaFarkiOnemi, TipDegerleriSigar) {
    // A row asks whether every value of the type the schema defines (beklenen) can be stored in
    // the type a site has (bulunan). The direction matters: varchar(255) fits into text, but text
    // does not fit into varchar(255).
    struct Durum {
        // Text is measured by capacity. A tinytext holds 255 bytes: 40 characters of at most four
        // bytes need 160 and fit, while 500 characters do not fit even at one byte each.
        const char *beklenen, *bulunan;
        bool sigar;
    };
    // Integers go by range, not by display width, so tinyint(1) and tinyint(4) are equal, and an
    // unsigned int needs a bigint because it reaches 4294967295. Decimals need enough digits on
    // both sides of the point: decimal(15,3) has 12 before it and 3 after, so (20,4) with 16 and 4
    // is wide enough, (15,2) loses a decimal place and (12,3) keeps only 9 before the point.
    const Durum tablo[] = {
        {"varchar(255)", "text", true},
        {"varchar(255)", "varchar(255)", true},
        {"varchar(40)", "varchar(30)", false},
        {"varchar(40)", "char(40)", true},
        {"varchar(40)", "tinytext", true},
        {"varchar(500)", "tinytext", false},
        {"text", "varchar(255)", false},
        {"text", "mediumtext", true},
        {"int(11)", "int", true},
        {"int(11)", "bigint(20)", true},
        {"int(11)", "smallint(6)", false},
        {"int(11)", "int(10) unsigned", false},
        {"int(11) unsigned", "bigint(20)", true},
        {"int(11) unsigned", "int(11)", false},
        {"tinyint(2)", "int(11)", true},
        {"tinyint(1)", "tinyint(4)", true},
        {"int(11)", "varchar(20)", false},
        {"int(11)", "double", false},
        {"decimal(15,3)", "decimal(15,3)", true},
        {"decimal(15,3)", "decimal(20,4)", true},
        {"decimal(15,3)", "decimal(15,2)", false},
        {"decimal(15,3)", "decimal(12,3)", false},
        {"decimal(15,3)", "double", false},
        {"float", "double", true},
        {"double", "float", false},
        {"date", "datetime", true},
        {"date", "timestamp", false},
        {"datetime", "date", false},
        {"time", "time", true},
        {"longblob", "blob", false},
        {"blob", "longblob", true},
        {"longblob", "longtext", false},
    };
    // The label reads expected ← found, the same order as the table.
    for (const Durum &d : tablo)
        EXPECT_EQ(tipDegerleriSigar(QString::fromLatin1(d.beklenen), QString::fromLatin1(d.bulunan)), d.sigar)
            << d.beklenen << " ← " << d.bulunan;
}

TEST(SemaFarkiOnemi, KolonKullanilabilir) {
    // Builds a column description. A nullptr default means that the column has none, whereas an
    // empty string means DEFAULT ''; varsayilanVar keeps the two apart, since both leave the text
    // itself empty.
    auto kolon = [](const char *tip, bool bos, const char *varsayilan, const char *ek = "") {
        SemaKolonu k;
        k.tip = QString::fromLatin1(tip);
        k.bosOlabilir = bos;
        k.varsayilanVar = varsayilan != nullptr;
        k.varsayilan = QString::fromLatin1(varsayilan);
        k.ek = QString::fromLatin1(ek);
        return k;
    };
    struct Durum {
        const char *ad;
        SemaKolonu beklenen, bulunan;
        bool kullanilabilir;
    };
    // A column is usable when the values fit and an insert that leaves it out still works. That is
    // why NOT NULL without a default is refused where the schema has a default, yet accepted where
    // the schema has none either. Losing auto_increment is refused and gaining it is not. In names
    // with "vs", the side found in the database comes first.
    const Durum tablo[] = {
        {"DEFAULT NULL vs ''", kolon("varchar(50)", true, ""), kolon("varchar(50)", true, nullptr), true},
        {"text vs varchar(255)", kolon("varchar(255)", true, ""), kolon("text", true, nullptr), true},
        {"NOT NULL with a default vs nullable", kolon("int(11)", true, "0"), kolon("int(11)", false, "0"), true},
        {"nullable vs NOT NULL", kolon("int(11)", false, "0"), kolon("int(11)", true, nullptr), true},
        {"auto_increment added (version.id)", kolon("int(11) unsigned", false, nullptr),
         kolon("int(11) unsigned", false, nullptr, "auto_increment"), true},
        {"auto_increment lost", kolon("int(11) unsigned", false, nullptr, "auto_increment"),
         kolon("int(11) unsigned", false, nullptr), false},
        {"NOT NULL without a default", kolon("varchar(40)", true, ""), kolon("varchar(40)", false, nullptr), false},
        {"NOT NULL without a default, as defined", kolon("int(11)", false, nullptr), kolon("bigint(20)", false, nullptr),
         true},
        {"narrower", kolon("varchar(40)", true, ""), kolon("varchar(20)", true, ""), false},
        {"on update added", kolon("datetime", true, nullptr),
         kolon("datetime", true, nullptr, "on update current_timestamp()"), true},
    };
    for (const Durum &d : tablo) EXPECT_EQ(kolonKullanilabilir(d.beklenen, d.bulunan), d.kullanilabilir) << d.ad;
}

} // namespace
