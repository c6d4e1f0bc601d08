// A server list on the single test server: the supervisor and every plain
// connection use the first node that answers, say which one, and a bad list
// is refused for good with the entry named. (Moves between live nodes are
// tested on the Galera cluster, tests/cluster.)

#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "tests/support/Bekleme.h"
#include "tests/support/TestVeritabani.h"

#include <QSignalSpy>

namespace velkora::test {
namespace {

// Short name for the waiting helper used below, which takes a condition and a time limit in
// milliseconds and returns whether the condition came true.
const auto bekle = &dongudeBekle;

class DugumGecisiTest : public VeritabaniTesti {
protected:
    // The live node written as host:port, the form in which b.dugum.ad() and d.dugum() are
    // expected to name it.
    QString gercek() const { return QStringLiteral("%1:%2").arg(ayar_.server).arg(ayar_.port); }
    // A loopback address on a port from kapaliPort(), standing for a node that does not answer.
    // Google Test builds a new fixture object for every test, so the address is made anew each
    // time.
    QString olu_ = QStringLiteral("127.0.0.1:%1").arg(kapaliPort());
};

TEST_F(DugumGecisiTest, APlainConnectionSkipsADeadNodeAndSaysWhichItUses) {
    BaglantiAyarlari a = ayar_;
    // The dead node comes first on purpose. Positions count from 0, so dugumSirasi must be 1 for
    // the live second entry; a 0 would mean the dead one was reported.
    a.server = olu_ + u',' + gercek();
    BaglantiSonucu b = baglan(a, QStringLiteral("deneme"));
    ASSERT_TRUE(b.tamam()) << b.mesaj.toStdString();
    EXPECT_EQ(b.dugumSirasi, 1);
    EXPECT_EQ(b.dugum.ad(), gercek());
    QSqlQuery q(b.db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATABASE()")) && q.next());
    EXPECT_EQ(q.value(0).toString(), ayar_.database);
    // The query is emptied before the connection is closed, because Qt wants no query still
    // holding on to a connection that is being removed.
    q = QSqlQuery();
    baglantiyiKapat(b.db);
}

TEST_F(DugumGecisiTest, NoNodeAnsweringNamesEveryNode) {
    BaglantiAyarlari a = ayar_;
    const QString ikinci = QStringLiteral("127.0.0.1:%1").arg(kapaliPort());
    a.server = olu_ + u',' + ikinci;
    BaglantiSonucu b = baglan(a, QStringLiteral("deneme"));
    ASSERT_FALSE(b.tamam());
    EXPECT_EQ(b.hata, BaglantiHatasi::SunucuYok);
    EXPECT_TRUE(b.mesaj.contains(olu_) && b.mesaj.contains(ikinci)) << b.mesaj.toStdString();
}

TEST_F(DugumGecisiTest, ARefusedLoginOnAnyNodeIsReportedAsSuch) {
    BaglantiAyarlari a = ayar_;
    // With the dead node first, its failure must not hide the later one: the live node answers and
    // refuses the login, so the result is GirisReddedildi and not SunucuYok.
    a.server = olu_ + u',' + gercek();
    a.password = QStringLiteral("yanlis-parola-%1").arg(a.database);
    a.user = QStringLiteral("velkora_yok_%1").arg(a.database.right(8));
    BaglantiSonucu b = baglan(a, QStringLiteral("deneme"));
    ASSERT_FALSE(b.tamam());
    EXPECT_EQ(b.hata, BaglantiHatasi::GirisReddedildi) << b.mesaj.toStdString();
}

TEST_F(DugumGecisiTest, TheSupervisorUsesTheFirstNodeThatAnswersAndReconnectsPastTheDeadOne) {
    BaglantiAyarlari a = ayar_;
    a.server = olu_ + u',' + gercek();
    BaglantiDenetcisi d(a, QStringLiteral("deneme"));
    d.setBekleme(20, 200);
    // The spy is attached before ac(), since the first node is announced during that call and is
    // counted right after it.
    QSignalSpy dugumler(&d, &BaglantiDenetcisi::dugumDegisti);
    ASSERT_TRUE(d.ac());
    EXPECT_TRUE(d.cokDugumlu());
    EXPECT_EQ(d.dugum(), gercek());
    ASSERT_EQ(dugumler.count(), 1);
    EXPECT_EQ(dugumler.at(0).at(0).toString(), gercek());

    // Its connection killed: it is down (no node), then back on the one that answers.
    QSqlQuery no(d.db());
    // The id is asked on the supervisor's own connection, so that the KILL below hits that session
    // and not the fixture's.
    ASSERT_TRUE(no.exec(QStringLiteral("SELECT CONNECTION_ID()")) && no.next());
    sql(QStringLiteral("KILL CONNECTION %1").arg(no.value(0).toLongLong()));
    no = QSqlQuery();
    // yokla() finds the loss by itself: it returns false and dugum() is already empty, before the
    // event loop has had a turn to reconnect.
    EXPECT_FALSE(d.yokla());
    EXPECT_TRUE(d.dugum().isEmpty());
    ASSERT_TRUE(bekle([&] { return d.bagli(); }, 10000)) << d.sonHata().toStdString();
    EXPECT_EQ(d.dugum(), gercek());
    // Three signals in order: the live address at opening, an empty text at the loss, the live
    // address again after the reconnect.
    ASSERT_EQ(dugumler.count(), 3);
    EXPECT_TRUE(dugumler.at(1).at(0).toString().isEmpty());
    EXPECT_EQ(dugumler.at(2).at(0).toString(), gercek());
    EXPECT_TRUE(d.yokla()) << "the health query on a plain server (no Galera status) failed";
}

TEST_F(DugumGecisiTest, ABadListIsRefusedForGoodWithTheEntryNamed) {
    BaglantiAyarlari a = ayar_;
    // This gives a live first entry, an empty second and a dead third. The live one must not be
    // used, since one bad entry refuses the whole list.
    a.server = gercek() + QStringLiteral(",,") + olu_;
    BaglantiDenetcisi d(a, QStringLiteral("deneme"));
    d.setBekleme(20, 50);
    QSignalSpy vazgecti(&d, &BaglantiDenetcisi::vazgecildi);
    const Sonuc<> s = d.ac();
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.hata().contains(QStringLiteral("2. girişi boş"))) << s.hata().toStdString();
    EXPECT_EQ(vazgecti.count(), 1);
    // The condition is never true, so this runs the event loop for the full 200 ms and gives a
    // wrongly planned retry time to show itself.
    bekle([] { return false; }, 200);
    EXPECT_FALSE(d.bagli()) << "a bad list must not connect to some of its nodes";

    BaglantiSonucu b = baglan(a, QStringLiteral("deneme"));
    ASSERT_FALSE(b.tamam());
    EXPECT_TRUE(b.mesaj.contains(QStringLiteral("2. girişi boş"))) << b.mesaj.toStdString();
}

} // namespace
} // namespace velkora::test
