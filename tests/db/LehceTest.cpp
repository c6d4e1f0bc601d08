// The dialect: error numbers sorted the way the programs act on them, and
// named locks between two connections of the real server.

#include "db/Lehce.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

namespace velkora::test {
namespace {

TEST(Lehce, ErrorNumbersSortIntoLostLinkRetryAndOther) {
    struct Durum {
        int no;
        bool koptu;
        bool yeniden;
        bool birimTekrarlanir = false; // a whole unit of work runs again (deadlock, lost certification)
    };
    // The three answers are separate. 1213 allows both a retry and a rerun of the whole unit, 1205
    // only the retry, and numbers that mean a lost link allow neither. Note that 1047 counts as a
    // lost link although it lies outside the 2000 range, and that 0, no error, gives false
    // throughout.
    const Durum durumlar[] = {{2002, true, false},  {2003, true, false},       {2006, true, false}, {2013, true, false},
                              {2055, true, false},  {1213, false, true, true}, {1205, false, true}, {1062, false, false},
                              {1146, false, false}, {1047, true, false},       {0, false, false}};
    for (const Durum &d : durumlar) {
        EXPECT_EQ(baglantiKoptuMu(d.no), d.koptu) << d.no;
        EXPECT_EQ(yenidenDenenebilir(d.no), d.yeniden) << d.no;
        EXPECT_EQ(isBirimiTekrarlanir(d.no), d.birimTekrarlanir) << d.no;
    }
    // The three errors are built by hand with the same type, ConnectionError, so only the native
    // code, which Qt carries as text, can tell them apart.
    EXPECT_EQ(baglantiHatasiTuru(QSqlError({}, {}, QSqlError::ConnectionError, QStringLiteral("1045"))),
              BaglantiHatasi::GirisReddedildi);
    EXPECT_EQ(baglantiHatasiTuru(QSqlError({}, {}, QSqlError::ConnectionError, QStringLiteral("1049"))),
              BaglantiHatasi::VeritabaniYok);
    EXPECT_EQ(baglantiHatasiTuru(QSqlError({}, {}, QSqlError::ConnectionError, QStringLiteral("2003"))),
              BaglantiHatasi::SunucuYok);
}

class LehceTest : public VeritabaniTesti {};

TEST_F(LehceTest, ANamedLockIsHeldByOneConnectionUntilReleased) {
    // A named lock belongs to a server session, so a second connection is needed to see it
    // refused.
    BaglantiSonucu ikinci = baglan(ayar_, QStringLiteral("ikinci"));
    ASSERT_TRUE(ikinci.tamam()) << ikinci.mesaj.toStdString();
    const QString ad = QStringLiteral("velkora.deneme.") + ayar_.database;
    // A failed call becomes Hata through degerVeya(), so a query error can pass neither for a lock
    // obtained nor for one held by somebody else. The 0 asks for an answer without waiting.
    EXPECT_EQ(adliKilitAl(db_, ad, 0).degerVeya(KilitDurumu::Hata), KilitDurumu::Alindi);
    EXPECT_TRUE(adliKilitBizde(db_, ad));
    EXPECT_EQ(adliKilitAl(ikinci.db, ad, 0).degerVeya(KilitDurumu::Hata), KilitDurumu::BaskasiTutuyor);
    EXPECT_FALSE(adliKilitBizde(ikinci.db, ad));
    adliKilitBirak(db_, ad);
    EXPECT_EQ(adliKilitAl(ikinci.db, ad, 0).degerVeya(KilitDurumu::Hata), KilitDurumu::Alindi);
    {
        // AdliKilit ties the lock to the scope. While k lives the second connection is refused;
        // once the block ends the same name must be free for it without an explicit release.
        AdliKilit k(db_, QStringLiteral("kapsam"), 0);
        EXPECT_TRUE(k.alindi());
        AdliKilit baska(ikinci.db, QStringLiteral("kapsam"), 0);
        EXPECT_FALSE(baska.alindi());
    }
    AdliKilit sonra(ikinci.db, QStringLiteral("kapsam"), 0);
    EXPECT_TRUE(sonra.alindi()) << "the scope released its lock";
    baglantiyiKapat(ikinci.db);
}

TEST_F(LehceTest, ALockWaitEndsBeforeTheReadTimeOutDropsTheSession) {
    BaglantiAyarlari kisa = ayar_;
    // This connection gives up on an answer after 3 seconds, while the lock call below asks for
    // 30. An uncut wait would end as a lost session, that is as Hata; BaskasiTutuyor shows that
    // the server's answer came in time.
    kisa.okumaSuresiSn = 3;
    BaglantiSonucu bekleyen = baglan(kisa, QStringLiteral("bekleyen"));
    ASSERT_TRUE(bekleyen.tamam()) << bekleyen.mesaj.toStdString();
    const QString ad = QStringLiteral("velkora.bekleme.") + ayar_.database;
    ASSERT_EQ(adliKilitAl(db_, ad, 0).degerVeya(KilitDurumu::Hata), KilitDurumu::Alindi);
    // Asked to wait far longer than the client would wait for an answer.
    EXPECT_EQ(adliKilitAl(bekleyen.db, ad, 30).degerVeya(KilitDurumu::Hata), KilitDurumu::BaskasiTutuyor);
    QSqlQuery q(bekleyen.db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT 1")) && q.next()) << "the waiting session is still open";
    adliKilitBirak(db_, ad);
    q = QSqlQuery();
    baglantiyiKapat(bekleyen.db);
}

TEST_F(LehceTest, TransactionalTablesAreToldApartWhateverTheCase) {
    sql(QStringLiteral("CREATE TABLE eski_tablo (id INT) ENGINE=MyISAM"));
    // The second name differs in case from the table's own name, kapi_gruplari, and must still be
    // found; a missed match would count as a missing table and give false.
    EXPECT_TRUE(tablolarIslemli(db_, {QStringLiteral("cihazlar"), QStringLiteral("Kapi_Gruplari")}));
    // One table without transactions is enough to make the whole set non-transactional.
    EXPECT_FALSE(tablolarIslemli(db_, {QStringLiteral("cihazlar"), QStringLiteral("eski_tablo")}));
    EXPECT_FALSE(tablolarIslemli(db_, {QStringLiteral("yok_boyle")}));
    // The false alone cannot say why, so the error is passed out separately and must stay unset
    // when the server did answer.
    QSqlError hata;
    EXPECT_FALSE(tablolarIslemli(db_, {QStringLiteral("yok_boyle")}, &hata));
    EXPECT_FALSE(hata.isValid()) << "a missing table is an answer, not an error";
}

TEST_F(LehceTest, TheTransactionalCheckTellsALostServerFromMyIsam) {
    // A caller that caches the answer must not take a dead link for MyISAM tables.
    BaglantiSonucu ikinci = baglan(ayar_, QStringLiteral("oldurulen"));
    ASSERT_TRUE(ikinci.tamam()) << ikinci.mesaj.toStdString();
    // The session to be killed is asked for its own id; the KILL then goes through the fixture's
    // connection, which has to survive.
    QSqlQuery id = calistir(ikinci.db, QStringLiteral("SELECT CONNECTION_ID()"));
    ASSERT_TRUE(id.next());
    calistir(db_, QStringLiteral("KILL %1").arg(id.value(0).toLongLong()));
    id = QSqlQuery();
    QSqlError hata;
    // The return value is the same false as for MyISAM tables. A caller must look at hata before
    // it keeps the answer.
    EXPECT_FALSE(tablolarIslemli(ikinci.db, {QStringLiteral("cihazlar")}, &hata));
    EXPECT_TRUE(hata.isValid());
    EXPECT_TRUE(baglantiKoptuMu(hata)) << hata.text().toStdString();
    baglantiyiKapat(ikinci.db);
}

TEST_F(LehceTest, ConnectionsSpeakUtf8mb4) {
    // The first variable is the character set in which the server reads statements, the second the
    // one in which it sends results; both must be utf8mb4 for four-byte characters to pass in
    // either direction.
    QSqlQuery q = calistir(db_, QStringLiteral("SELECT @@character_set_client, @@character_set_results"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("utf8mb4"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("utf8mb4"));
}

} // namespace
} // namespace velkora::test
