// The cluster's table rule (InnoDB, a primary key on each table) on a single
// server: what breaks it is named, the schema's missing keys are added, and a
// single server's MyISAM tables keep their engine.
#include "data/KumeUyumu.h"
#include "tests/support/TestVeritabani.h"

namespace velkora::test {
namespace {

class KumeUyumuTest : public VeritabaniTesti {
protected:
    QStringList uyumsuzlar() {
        QStringList l;
        for (const UyumsuzTablo &t : kumeyeUyumsuzTablolar(db_)) l << t.metin();
        return l;
    }
};

TEST_F(KumeUyumuTest, ANewDatabaseKeepsTheRule) {
    EXPECT_EQ(uyumsuzlar(), QStringList());
    const KumeDurumu k = kumeDurumu(db_);
    EXPECT_FALSE(k.kume); // the test server is a single server
}

TEST_F(KumeUyumuTest, MissingKeysAreAddedFromTheSchemaAndMyIsamIsNamed) {
    sql("ALTER TABLE version DROP PRIMARY KEY");
    sql("ALTER TABLE kural_siralari DROP PRIMARY KEY");
    sql("ALTER TABLE gunler ENGINE = MyISAM");
    sql("CREATE TABLE site_notlari (metin varchar(20)) ENGINE = InnoDB"); // a site's own table
    EXPECT_EQ(uyumsuzlar(), (QStringList{QStringLiteral("gunler: MyISAM tablosu (InnoDB değil: kümede çoğaltılmaz)"),
                                         QStringLiteral("kural_siralari: birincil anahtarı yok"),
                                         QStringLiteral("site_notlari: birincil anahtarı yok"),
                                         QStringLiteral("version: birincil anahtarı yok")}));

    const AnahtarSonucu s = kumeAnahtarlariniEkle(db_);
    EXPECT_EQ(s.hatalar, QStringList());
    EXPECT_EQ(s.eklenenler, (QStringList{QStringLiteral("kural_siralari(tur, kimlik)"), QStringLiteral("version(id)")}));
    // The site's own table has no key in the schema to add; a single server's
    // MyISAM table keeps its engine (the programs work without transactions).
    EXPECT_EQ(uyumsuzlar(), (QStringList{QStringLiteral("gunler: MyISAM tablosu (InnoDB değil: kümede çoğaltılmaz)"),
                                         QStringLiteral("site_notlari: birincil anahtarı yok")}));
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(column_name ORDER BY seq_in_index) FROM information_schema.statistics "
                    "WHERE table_schema = DATABASE() AND table_name = 'kural_siralari' AND index_name = 'PRIMARY'")
                  .toString(),
              QStringLiteral("tur,kimlik"));
}

TEST_F(KumeUyumuTest, RepeatedKeysAreReportedAndTheRowsKept) {
    sql("ALTER TABLE version DROP PRIMARY KEY");
    sql("INSERT INTO version (id, v1) VALUES (1, 9)");
    const AnahtarSonucu s = kumeAnahtarlariniEkle(db_);
    EXPECT_EQ(s.eklenenler, QStringList());
    ASSERT_EQ(s.hatalar.size(), 1);
    EXPECT_TRUE(s.hatalar.first().startsWith(QStringLiteral("version birincil anahtarı eklenemedi: ")))
        << s.hatalar.first().toStdString();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM version").toInt(), 2);
}

} // namespace
} // namespace velkora::test
