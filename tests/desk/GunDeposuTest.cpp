// Day schedules: writes at once, bad times refused, rights, a schedule removed
// with its windows.

#include "db/BaglantiDenetcisi.h"
#include "desk/DepoOrtak.h"
#include "desk/members/GunDeposu.h"
#include "desk/main/Yetkiler.h"
#include "tests/support/TestVeritabani.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace velkora::test {
namespace {

using namespace velkora::desk;

// Runs the day-schedule store against the real test database and checks each write with direct SQL
// or by reading it back through the store. SetUp opens one supervised connection per test, and
// each test builds its own GunDeposu on it, passing true or false for the right to write. The
// tests cover a connection lost and reopened between store calls, the parsing of times and
// numbers, saving and deleting schedules with their windows, and the refusals a user without the
// right gets.
class GunDeposuTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
    }
    void TearDown() override {
        // Released before the base teardown, the reverse of the order in SetUp.
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
};

// The desk's stores go through the same supervisor as the panel and Pulsend: a
// connection the server killed is noticed by the next store call, which tells
// the user to try again, and is reopened on its own.
TEST_F(GunDeposuTest, OldurulenBaglantiFarkEdilirVeYenidenAcilir) {
    baglanti_->setBekleme(50, 400);
    GunDeposu depo(*baglanti_, true);
    ASSERT_TRUE(depo.gunKaydet({0, QStringLiteral("Hafta içi")}));
    QSqlQuery no = calistir(baglanti_->db(), QStringLiteral("SELECT CONNECTION_ID()"));
    ASSERT_TRUE(no.next());
    const qlonglong ilk = no.value(0).toLongLong();
    // Drops the finished query, and with it its hold on the connection that is about to be killed
    // and reopened.
    no = QSqlQuery();
    // Taken before the kill, so the later comparison with kurulum + 1 shows exactly one reopening.
    const int kurulum = baglanti_->kurulumSayisi();
    sql(QStringLiteral("KILL CONNECTION %1").arg(ilk)); // an id from the server

    // This call is the first to meet the dead connection. It is not repeated behind the caller's
    // back: it fails with kBaglantiYok and leaves bagli() false.
    const auto kopuk = depo.gunler();
    ASSERT_FALSE(kopuk);
    EXPECT_EQ(kopuk.hata(), kBaglantiYok);
    EXPECT_FALSE(baglanti_->bagli());
    // While it is down every store call says so at once, without touching the server.
    EXPECT_EQ(depo.gunKaydet({0, QStringLiteral("Hafta sonu")}).hata(), kBaglantiYok);

    // The reopening needs the event loop, which a test body does not run by itself, so events are
    // pumped here. The five-second limit turns a connection that never returns into a failure
    // instead of a hang.
    QElapsedTimer t;
    t.start();
    while (!baglanti_->bagli() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(baglanti_->bagli()) << baglanti_->sonHata().toStdString();
    EXPECT_EQ(baglanti_->kurulumSayisi(), kurulum + 1);
    // The same GunDeposu works again without being rebuilt.
    const auto gunler = depo.gunler();
    ASSERT_TRUE(gunler) << gunler.hata().toStdString();
    ASSERT_EQ(gunler->size(), 1) << "nothing was written while the connection was down";
    EXPECT_EQ(gunler->first().gun_adi, QStringLiteral("Hafta içi"));
}

TEST_F(GunDeposuTest, SaatCozumu) {
    struct Durum {
        const char *metin;
        bool gecerli;
        QTime saat;
    };
    // Seconds are optional and the hour may have one digit, but the colon is required: "8:05" is
    // read, "7" is not. Hour 24 and minute 60 are out of range.
    const Durum tablo[] = {{"08:30", true, QTime(8, 30)},
                           {"8:05", true, QTime(8, 5)},
                           {"23:59:59", true, QTime(23, 59, 59)},
                           {"24:00", false, {}},
                           {"12:60", false, {}},
                           {"abc", false, {}},
                           {"", false, {}},
                           {"7", false, {}}};
    for (const Durum &d : tablo) {
        // The second argument is the label of the input box; a refusal has to repeat it so that
        // the user knows which box to correct.
        const Sonuc<QTime> s = saatCoz(QString::fromLatin1(d.metin), QStringLiteral("Başla"));
        EXPECT_EQ(bool(s), d.gecerli) << d.metin;
        if (d.gecerli) EXPECT_EQ(*s, d.saat) << d.metin;
        else EXPECT_TRUE(s.hata().contains(QStringLiteral("Başla"))) << s.hata().toStdString();
    }
    // Negative whole numbers are accepted, while "2,5" is refused rather than cut down to 2.
    EXPECT_EQ(*tamSayiCoz(QStringLiteral("-3"), QStringLiteral("Adet")), -3);
    EXPECT_FALSE(tamSayiCoz(QStringLiteral("2,5"), QStringLiteral("Adet")));
}

TEST_F(GunDeposuTest, GunlerVePencereleriHemenYazilir) {
    GunDeposu depo(*baglanti_, true);
    // Id 0 asks for a new row, and the result carries the id it was given.
    auto gun = depo.gunKaydet({0, QStringLiteral("Hafta içi")});
    ASSERT_TRUE(gun) << gun.hata().toStdString();
    GunPenceresi p;
    p.gun_id = *gun;
    p.basla = QTime(8, 0);
    p.bitis = QTime(12, 30);
    p.max = QTime(2, 0);
    p.BasTolerans = -15; // fifteen minutes early
    p.SonTolerans = 10;
    p.adet = -1;
    auto pid = depo.pencereKaydet(p);
    ASSERT_TRUE(pid) << pid.hata().toStdString();
    // The hyphen is both separator and minus sign: "02:00:00--15-10--1" reads as max 02:00:00,
    // BasTolerans -15, SonTolerans 10 and adet -1.
    EXPECT_EQ(deger(QStringLiteral("select concat(basla, '-', bitis, '-', max, '-', BasTolerans, '-', SonTolerans, "
                                   "'-', adet) from gun_detay where id = ?"),
                    {*pid})
                  .toString(),
              QStringLiteral("08:00:00-12:30:00-02:00:00--15-10--1"));
    auto l = depo.pencereler(*gun);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->size(), 1);
    // The id is filled in first because the comparison below covers the whole window, key
    // included.
    p.id = *pid;
    EXPECT_EQ(l->first(), p);

    // End before start: refused, the row as it was.
    GunPenceresi ters = p;
    ters.bitis = QTime(7, 0);
    auto red = depo.pencereKaydet(ters);
    ASSERT_FALSE(red);
    EXPECT_TRUE(red.hata().contains(QStringLiteral("önce olamaz"))) << red.hata().toStdString();
    EXPECT_EQ(deger(QStringLiteral("select bitis from gun_detay where id = ?"), {*pid}).toString(),
              QStringLiteral("12:30:00"));

    // A new window (00:00-00:00) takes its start first; the end follows.
    GunPenceresi yeni;
    yeni.gun_id = *gun;
    auto yid = depo.pencereKaydet(yeni);
    ASSERT_TRUE(yid) << yid.hata().toStdString();
    yeni.id = *yid;
    yeni.basla = QTime(14, 0);
    // The end is still at its default here, so a start of 14:00 is accepted although it is later.
    // Once an end is entered the order counts: 13:00 is refused, 18:00 is saved.
    auto baslaYazildi = depo.pencereKaydet(yeni);
    ASSERT_TRUE(baslaYazildi) << baslaYazildi.hata().toStdString();
    yeni.bitis = QTime(13, 0);
    EXPECT_FALSE(depo.pencereKaydet(yeni));
    yeni.bitis = QTime(18, 0);
    ASSERT_TRUE(depo.pencereKaydet(yeni));
    EXPECT_EQ(deger(QStringLiteral("select concat(basla, '-', bitis) from gun_detay where id = ?"), {*yid}).toString(),
              QStringLiteral("14:00:00-18:00:00"));

    // With an existing id the same call renames the row instead of adding one.
    ASSERT_TRUE(depo.gunKaydet({*gun, QStringLiteral("Hafta sonu")}));
    EXPECT_EQ(deger(QStringLiteral("select gun_adi from gunler where id = ?"), {*gun}).toString(),
              QStringLiteral("Hafta sonu"));
    EXPECT_FALSE(depo.gunKaydet({0, QStringLiteral("  ")}));

    // The schedule goes with its windows.
    ASSERT_TRUE(depo.gunSil(*gun));
    EXPECT_EQ(deger(QStringLiteral("select count(*) from gun_detay")).toInt(), 0);
    EXPECT_EQ(deger(QStringLiteral("select count(*) from gunler")).toInt(), 0);
}

TEST_F(GunDeposuTest, PlanYetkisiOlmadanYazilamaz) {
    sql(QStringLiteral("insert into gunler (id, gun_adi) values (5, 'Sabah')"));
    sql(QStringLiteral("insert into gun_detay (id, gun_id, basla, bitis) values (9, 5, '06:00', '10:00')"));
    // The rows above went in by SQL because this store, built without the right, refuses to write.
    // Reading stays allowed.
    GunDeposu depo(*baglanti_, false);
    EXPECT_TRUE(depo.gunler());
    EXPECT_EQ(depo.pencereler(5)->size(), 1);
    EXPECT_EQ(depo.gunKaydet({5, QStringLiteral("x")}).hata(), kYetkisizMesaj);
    EXPECT_EQ(depo.gunSil(5).hata(), kYetkisizMesaj);
    EXPECT_EQ(depo.pencereSil(9).hata(), kYetkisizMesaj);
    EXPECT_EQ(deger(QStringLiteral("select count(*) from gun_detay")).toInt(), 1);
}

} // namespace
} // namespace velkora::test
