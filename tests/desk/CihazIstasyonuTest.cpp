// The device station against zk-sim on the real database: start-up connects
// and `durum`, a card read through the engine to the terminal's display, the
// supervisor reconnecting a terminal and registering its events again, the
// retry question, the test trigger, and the supervisor's tick arithmetic.

#include "db/BaglantiDenetcisi.h"
#include "desk/station/CihazIstasyonu.h"
#include "tests/devices/ZkSimSureci.h"
#include "tests/support/Bekle.h"
#include "tests/support/TestVeritabani.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QMutex>
#include <optional>
#include <QSignalSpy>
#include <QThread>

namespace velkora::test {
namespace {

using namespace velkora::desk;

class IstasyonTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
        sql(QStringLiteral("insert into kapi_gruplari (id, kapi_adi, antipassback, kontor) values (1, 'Ana Kapı', 0, 0)"));
        sql(QStringLiteral("insert into personel_kartlari (kartno, adi, soyadi, giristarihi) "
                           "values ('00504', 'Ayşe', 'Demir', '2020-01-01')"));
        sql(QStringLiteral("insert into hareketler (kartno) values ('eski')"));
    }
    void TearDown() override {
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    void cihazEkle(int no, quint16 port, int aktif) {
        sql(QStringLiteral("insert into cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu, aktif, baglantitipi, "
                           "ipadres, ipport, makineno, durum) values (?, ?, 1, 1, ?, 1, '127.0.0.1', ?, 1, 0)"),
            {no, QStringLiteral("Kapı %1").arg(no), aktif, port});
    }
    int sutun(const QString &ad, int no) {
        return deger(QStringLiteral("select %1 from cihazlar where cihazno = ?").arg(ad), {no}).toInt();
    }
    static QString ekran(const QJsonObject &d, int satir) {
        return d[QStringLiteral("display")].toArray()[satir].toString();
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
};

TEST(Denetim, TikHesabi) {
    EXPECT_EQ(denetimAraligi(1), 60);
    EXPECT_EQ(denetimAraligi(0), 60);
    EXPECT_EQ(denetimAraligi(-4), 60);
    EXPECT_EQ(denetimAraligi(2), 2);
    QList<int> gecisler;
    for (int t = 1; t <= 250; ++t)
        if (denetimZamani(t, 60)) gecisler << t;
    EXPECT_EQ(gecisler, (QList<int>{121, 181, 241}));
    EXPECT_EQ(baglantiSorusu(3, 5), QStringLiteral("3 nolu cihaza 5 defadır bağlantı kurulamıyor. Bağlantı kurulması "
                                                   "için denemeye devam edilsin mi?"));
    EXPECT_EQ(baglaniyorMetni(QStringLiteral("Turnike")),
              QStringLiteral("Turnike ile bağlantı kuruluyor. Lütfen bekleyin..."));
    EXPECT_EQ(baudHizi(1), 9600);
    EXPECT_EQ(baudHizi(5), 115200);
    EXPECT_EQ(baudHizi(9), 0);
}

TEST_F(IstasyonTest, SayacTasmasiIlkDenetimiTekrarlamaz) {
    DavranisAyarlari a; // beklemesuresi 60
    CihazIstasyonu ist(*baglanti_, a);
    ist.setSayac(10020);
    QSignalSpy bitti(&ist, &CihazIstasyonu::denetimBitti);
    ist.denetimAdimi(); // 10021: a pass, the counter set back
    EXPECT_EQ(ist.sayac(), 124);
    ASSERT_TRUE(olaylarlaBekle([&] { return bitti.count() == 1; }, 5000));
}

TEST_F(IstasyonTest, BaslangicOkumaYenidenBaglanmaVeSoru) {
    ZkSimSureci sim({"--terminals", "2"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, sim.port(1), 1);
    cihazEkle(2, sim.port(2), 1);
    cihazEkle(3, sim.port(1), 0);
    sim.komut(QStringLiteral("drop 2"));

    DavranisAyarlari a;
    a.beklemesuresi = 2; // a pass every half second
    a.tetiksuresi = 7;
    a.izinlisesi = 3;
    a.denemesayisi = 100;
    CihazIstasyonu ist(*baglanti_, a);
    QStringList sorular;
    ist.setSoru([&](const QString &m) {
        sorular << m;
        return false;
    });
    QSignalSpy baslangic(&ist, &CihazIstasyonu::baslangicBitti);
    QSignalSpy baglaniyor(&ist, &CihazIstasyonu::baglaniyor);
    ASSERT_TRUE(ist.baslat());
    EXPECT_EQ(deger(QStringLiteral("select count(*) from hareketler")).toInt(), 0); // emptied
    ASSERT_TRUE(olaylarlaBekle([&] { return baslangic.count() == 1; }, 15000));
    EXPECT_EQ(sutun(QStringLiteral("durum"), 1), 1);
    EXPECT_EQ(sutun(QStringLiteral("durum"), 2), 2);
    EXPECT_EQ(sutun(QStringLiteral("durum"), 3), 2);
    EXPECT_EQ(sim.durum(1)[QStringLiteral("registrations")].toArray(), QJsonArray{65535});

    // A member's read: recorded, allowed on the terminal.
    QSignalSpy hareket(&ist, &CihazIstasyonu::hareketDegisti);
    ASSERT_TRUE(sim.komut(QStringLiteral("read 1 504 2")).startsWith(QStringLiteral("ok 1")));
    ASSERT_TRUE(olaylarlaBekle([&] { return sim.durum(1)[QStringLiteral("clock")].toBool(); }, 10000));
    const QJsonObject d = sim.durum(1);
    EXPECT_EQ(ekran(d, 0), QStringLiteral("  İzin verildi  "));
    EXPECT_EQ(ekran(d, 1), QStringLiteral("     00504"));
    EXPECT_EQ(d[QStringLiteral("doors")].toArray(), (QJsonArray{QJsonObject{{"duration", 7}}}));
    EXPECT_EQ(d[QStringLiteral("voices")].toArray(), QJsonArray{3});
    EXPECT_GE(hareket.count(), 1);
    EXPECT_EQ(deger(QStringLiteral("select count(*) from hareketler where kartno = '00504' and gecisdurum = 1")).toInt(), 1);
    // The same card again at once on the same terminal: the repeat filter drops it.
    sim.komut(QStringLiteral("reset 1"));
    ASSERT_TRUE(sim.komut(QStringLiteral("read 1 504 2")).startsWith(QStringLiteral("ok 1")));
    olaylarlaBekle([] { return false; }, 1000); // give a read that got through the time to be recorded
    EXPECT_EQ(deger(QStringLiteral("select count(*) from hareketler where kartno = '00504'")).toInt(), 1);
    EXPECT_TRUE(sim.durum(1)[QStringLiteral("doors")].toArray().isEmpty());

    // Device 2 comes back: the supervisor connects it and registers its events,
    // so its reads arrive (its first connect failed, so it never registered).
    sim.komut(QStringLiteral("restore 2"));
    ASSERT_TRUE(olaylarlaBekle([&] { return sutun(QStringLiteral("durum"), 2) == 1; }, 30000));
    EXPECT_GE(baglaniyor.count(), 1);
    EXPECT_EQ(baglaniyor.first().first().toString(), QStringLiteral("Kapı 2 ile bağlantı kuruluyor. Lütfen bekleyin..."));
    EXPECT_EQ(sutun(QStringLiteral("denemesayisi"), 2), 0);
    EXPECT_TRUE(sim.durum(2)[QStringLiteral("registrations")].toArray().contains(65535));
    ASSERT_TRUE(sim.komut(QStringLiteral("read 2 77 2")).startsWith(QStringLiteral("ok 1")));
    ASSERT_TRUE(
        olaylarlaBekle([&] { return deger(QStringLiteral("select count(*) from hareketler where cihaz = 2")).toInt() == 1; },
                       10000));

    // Test trigger: card box and device box; a device box that is no number means device 1.
    ist.testTetik(QStringLiteral("00504"), QStringLiteral("x"));
    EXPECT_EQ(deger(QStringLiteral("select count(*) from hareketler where cihaz = 1 and kartno = '00504'")).toInt(), 2);
    EXPECT_TRUE(sorular.isEmpty());
    ist.baglantilarikes();
}

TEST_F(IstasyonTest, SinirAsilincaSoruHayirCihaziKapatir) {
    ZkSimSureci sim({"--terminals", "1"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, sim.port(1), 1);
    sim.komut(QStringLiteral("drop 1"));
    DavranisAyarlari a;
    a.beklemesuresi = 2;
    a.denemesayisi = 1; // asked on the second failure in a row
    CihazIstasyonu ist(*baglanti_, a);
    QStringList sorular;
    QList<int> sorulurkenDeneme;
    ist.setSoru([&](const QString &m) {
        sorular << m;
        sorulurkenDeneme << sutun(QStringLiteral("denemesayisi"), 1);
        return false;
    });
    ASSERT_TRUE(ist.baslat());
    ASSERT_TRUE(olaylarlaBekle([&] { return !sorular.isEmpty(); }, 40000));
    EXPECT_EQ(sorular.first(), baglantiSorusu(1, 1));
    EXPECT_EQ(sorulurkenDeneme.first(), 2);
    ASSERT_TRUE(olaylarlaBekle([&] { return sutun(QStringLiteral("aktif"), 1) == 0; }, 5000));
    EXPECT_EQ(sutun(QStringLiteral("denemesayisi"), 1), 0);
    EXPECT_EQ(sorular.size(), 1);
    ist.baglantilarikes();
}

// "Aktif" belongs to the operator: a supervisor pass that began before the box
// was unticked must not write the old value back and so reconnect the device.
TEST_F(IstasyonTest, DenetimSirasindaKapatilanCihazKapaliKalir) {
    ZkSimSureci sim({"--terminals", "1"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, sim.port(1), 1);
    sim.komut(QStringLiteral("drop 1"));
    DavranisAyarlari a;
    a.beklemesuresi = 2;
    a.denemesayisi = 1000; // never asked
    CihazIstasyonu ist(*baglanti_, a);
    QSignalSpy denetimler(&ist, &CihazIstasyonu::denetimBitti);
    ASSERT_TRUE(ist.baslat());
    ASSERT_TRUE(olaylarlaBekle([&] { return sutun(QStringLiteral("denemesayisi"), 1) >= 1; }, 40000));
    // A pass has just ended; the next begins within half a second and its
    // reconnect waits seconds for the silent terminal: untick "Aktif" meanwhile.
    const int gecen = int(denetimler.size());
    ASSERT_TRUE(olaylarlaBekle([&] { return denetimler.size() > gecen; }, 40000));
    olaylarlaBekle([] { return false; }, 1000);
    sql(QStringLiteral("update cihazlar set aktif = 0 where cihazno = 1"));
    const int once = int(denetimler.size());
    ASSERT_TRUE(olaylarlaBekle([&] { return denetimler.size() >= once + 2; }, 40000));
    EXPECT_EQ(sutun(QStringLiteral("aktif"), 1), 0);
    ist.baglantilarikes();
}

// Log lines of the station, with their category and level.
struct GunlukSatiri {
    QString kategori;
    QtMsgType tur;
    QString metin;
};
QMutex gunlukKilidi;
QList<GunlukSatiri> yakalanan;
QtMessageHandler oncekiIsleyici = nullptr;

class GunlukYakala {
public:
    GunlukYakala() {
        yakalanan.clear();
        oncekiIsleyici = qInstallMessageHandler([](QtMsgType tur, const QMessageLogContext &b, const QString &metin) {
            {
                QMutexLocker k(&gunlukKilidi);
                yakalanan.append({QString::fromUtf8(b.category), tur, metin});
            }
            if (oncekiIsleyici) oncekiIsleyici(tur, b, metin);
        });
    }
    ~GunlukYakala() { qInstallMessageHandler(oncekiIsleyici); }
    // The first line holding `parca`, if any.
    std::optional<GunlukSatiri> bul(const QString &parca) const {
        QMutexLocker k(&gunlukKilidi);
        for (const GunlukSatiri &s : yakalanan)
            if (s.metin.contains(parca)) return s;
        return std::nullopt;
    }
};

// Terminal links are logged under velkora.zk, card reads the station could not
// evaluate under velkora.engine (as warnings: the door stayed shut).
TEST_F(IstasyonTest, BaglantiVeOkumaSatirlariKendiKategorilerinde) {
    ZkSimSureci sim({"--terminals", "1"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, sim.port(1), 1);
    GunlukYakala gunluk;
    CihazIstasyonu ist(*baglanti_, DavranisAyarlari{});
    ASSERT_TRUE(ist.cihazaBaglan(1));
    ASSERT_TRUE(olaylarlaBekle([&] { return gunluk.bul(QStringLiteral("Bağlantı Kuruldu")).has_value(); }, 15000));
    const auto baglanti = gunluk.bul(QStringLiteral("Bağlantı Kuruldu"));
    EXPECT_EQ(baglanti->kategori, QStringLiteral("velkora.zk"));
    EXPECT_EQ(baglanti->tur, QtInfoMsg);

    // Not started: there is no engine yet, so the read is not evaluated.
    ist.kartOkundu(QStringLiteral("00504"), 1, 2);
    const auto okuma = gunluk.bul(QStringLiteral("kart 00504, cihaz 1 değerlendirilemedi"));
    ASSERT_TRUE(okuma.has_value());
    EXPECT_EQ(okuma->kategori, QStringLiteral("velkora.engine"));
    EXPECT_EQ(okuma->tur, QtWarningMsg);
    ist.baglantilarikes();
}

} // namespace
} // namespace velkora::test
