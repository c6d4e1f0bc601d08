// Velkora_Panel --headless and zk-sim as separate processes on a real database:
// link states, a member read and an unknown card through the engine to the
// terminal, a dropped and restored link, renewing the connections, closing, and
// a database outage.

#include "UcUcaYardimcilari.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>

namespace velkora::test {
namespace {

constexpr int kKanalTuruMs = 30000; // one channel pass on a dead link plus its pause, with room

class PanelUcUca : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        sql(QStringLiteral("insert into kapi_gruplari (id, kapi_adi, antipassback, kontor) values (1, 'Ana Kapı', 0, 0)"));
        // A current member; the door group costs no credits, so the member passes.
        sql(QStringLiteral("insert into personel_kartlari (kartno, adi, soyadi, giristarihi) "
                           "values ('00504', 'Ayşe', 'Demir', '2020-01-01'), ('00777', 'Can', 'Ak', '2020-01-01')"));
    }

    void cihazEkle(int no, quint16 port, int aktif) {
        sql(QStringLiteral("insert into cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu, aktif, baglantitipi, "
                           "ipadres, ipport, durum) values (?, ?, 1, 1, ?, 1, '127.0.0.1', ?, 7)"),
            {no, QStringLiteral("Kapı %1").arg(no), aktif, port});
    }

    int durum(int cihazNo) {
        return deger(QStringLiteral("select durum from cihazlar where cihazno = ?"), {cihazNo}).toInt();
    }
    int sayi(const QString &komut, const QVariantList &d = {}) { return deger(komut, d).toInt(); }

    static QString ekran(const QJsonObject &d, int satir) {
        return d[QStringLiteral("display")].toArray()[satir].toString();
    }

    static constexpr const char *kAyarlar = "[ayarlar]\ntetiksuresi=7\nizinlisesi=3\nizinsizsesi=9\n";
};

TEST_F(PanelUcUca, KanallarOkumalarKopmaYenilemeVeKapanis) {
    ZkSimSureci sim({"--terminals", "3"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, sim.port(1), 1);
    cihazEkle(2, sim.port(2), 1);
    // Inactive: its channel reports 2 and never touches the terminal.
    cihazEkle(3, sim.port(3), 0);

    PanelSureci panel;
    panel.baslat(iniKlasoru(QString::fromLatin1(kAyarlar)));

    // First pass of every channel: 1, 1, 2.
    ASSERT_TRUE(bekle([&] { return durum(1) == 1 && durum(2) == 1 && durum(3) == 2; }, kKanalTuruMs))
        << panel.gunluk().toStdString();
    const QJsonObject d1 = sim.durum(1);
    EXPECT_EQ(d1[QStringLiteral("registrations")].toArray(), QJsonArray{32767});
    EXPECT_EQ(sim.durum(3)[QStringLiteral("requests")].toArray().size(), 0);

    // A member read: passage row, feed row, allowed lines, voice, door.
    ASSERT_TRUE(sim.komut(QStringLiteral("read 1 504 2")).startsWith(QStringLiteral("ok 1")));
    ASSERT_TRUE(bekle([&] { return sim.durum(1)[QStringLiteral("clock")].toBool(); }, 10000))
        << panel.gunluk().toStdString();
    const QJsonObject izinli = sim.durum(1);
    EXPECT_EQ(izinli[QStringLiteral("doors")].toArray(), (QJsonArray{QJsonObject{{"duration", 7}}}));
    EXPECT_EQ(izinli[QStringLiteral("voices")].toArray(), QJsonArray{3});
    EXPECT_EQ(ekran(izinli, 0), QStringLiteral("  İzin verildi  "));
    EXPECT_EQ(ekran(izinli, 1), QStringLiteral("     00504"));
    EXPECT_EQ(ekran(izinli, 2), QStringLiteral("   Ayşe Demir"));
    EXPECT_EQ(ekran(izinli, 3), QString());
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from personel_giriscikis p join personel_kartlari k "
                                  "on k.id = p.personel_id where k.kartno = '00504' and p.giris_izin = 1 "
                                  "and p.cihaz = 1 and p.gecis_tip = 2")),
              1);
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler where kartno = '00504' and gecisdurum = 1 "
                                  "and cihaz = 1")),
              1);

    // An unknown card: refused on the terminal, no door; only the feed has it.
    ASSERT_TRUE(sim.komut(QStringLiteral("read 2 99999 2")).startsWith(QStringLiteral("ok 1")));
    ASSERT_TRUE(bekle([&] { return sim.durum(2)[QStringLiteral("clock")].toBool(); }, 10000));
    const QJsonObject red = sim.durum(2);
    EXPECT_EQ(ekran(red, 0), QStringLiteral(" İzin verilmedi  "));
    EXPECT_EQ(ekran(red, 1), QStringLiteral("     99999"));
    EXPECT_EQ(red[QStringLiteral("voices")].toArray(), QJsonArray{9});
    EXPECT_TRUE(red[QStringLiteral("doors")].toArray().isEmpty());
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler where kartno = '99999' and gecisdurum = 2 "
                                  "and durummesaj = 5")),
              1);
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from personel_giriscikis where cihaz = 2")), 0);

    // A dropped link goes to 2, and back to 1 when the terminal answers again.
    sim.komut(QStringLiteral("drop 2"));
    ASSERT_TRUE(bekle([&] { return durum(2) == 2; }, kKanalTuruMs)) << panel.gunluk().toStdString();
    EXPECT_EQ(durum(1), 1);
    sim.komut(QStringLiteral("restore 2"));
    ASSERT_TRUE(bekle([&] { return durum(2) == 1; }, kKanalTuruMs)) << panel.gunluk().toStdString();

    EXPECT_EQ(sim.durum(3)[QStringLiteral("requests")].toArray().size(), 0);
    // Renewing picks up an edited row: device 3 now active.
    sql(QStringLiteral("update cihazlar set aktif = 1 where cihazno = 3"));
    panel.sinyal(SIGHUP);
    ASSERT_TRUE(bekle([&] { return durum(3) == 1; }, kKanalTuruMs)) << panel.gunluk().toStdString();
    EXPECT_EQ(sim.durum(3)[QStringLiteral("registrations")].toArray(), QJsonArray{32767});
    // The old channels said goodbye before the new ones connected.
    EXPECT_GE(sim.durum(1)[QStringLiteral("closing")].toInt(), 1);
    ASSERT_TRUE(bekle([&] { return durum(1) == 1 && durum(2) == 1; }, kKanalTuruMs));

    // Closing: every connected terminal gets its closing request, then the panel ends.
    for (int k = 1; k <= 3; ++k) sim.komut(QStringLiteral("reset %1").arg(k));
    panel.sinyal(SIGTERM);
    ASSERT_TRUE(panel.bitti(15000)) << panel.gunluk().toStdString();
    EXPECT_EQ(panel.surec().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel.cikisKodu(), 0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(sim.durum(k)[QStringLiteral("closing")].toInt(), 1) << "terminal " << k;
    EXPECT_TRUE(panel.gunluk().contains(QStringLiteral("Program kapatılıyor")));
}

TEST_F(PanelUcUca, VeritabaniKesintisindeOkumaReddedilirVeHicbirSeyKaybolmaz) {
    ZkSimSureci sim({"--terminals", "1"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, sim.port(1), 1);

    VeritabaniRolesi role(ayar_.server, quint16(ayar_.port));
    ASSERT_NE(role.port(), 0);
    QTemporaryDir klasor;
    ASSERT_TRUE(roleIniYaz(klasor.path(), ayar_, role.port(), QString::fromLatin1(kAyarlar)));
    PanelSureci panel;
    panel.baslat(klasor.path());
    ASSERT_TRUE(bekle([&] { return durum(1) == 1; }, kKanalTuruMs)) << panel.gunluk().toStdString();

    // The server goes out of reach: the panel notices and says so.
    role.kes();
    ASSERT_TRUE(bekle([&] { return panel.gunluk().contains(QStringLiteral("Veritabanı bağlantısı koptu")); }, 15000))
        << panel.gunluk().toStdString();

    // A read meanwhile is refused at once on the terminal, logged and journaled.
    sim.komut(QStringLiteral("reset 1"));
    const QDateTime okumaAni = QDateTime::currentDateTime();
    sim.komut(QStringLiteral("read 1 504 2"));
    ASSERT_TRUE(bekle([&] { return ekran(sim.durum(1), 0) == QStringLiteral(" İzin verilmedi  "); }, 10000))
        << panel.gunluk().toStdString();
    EXPECT_TRUE(sim.durum(1)[QStringLiteral("doors")].toArray().isEmpty());
    EXPECT_TRUE(bekle([&] { return panel.gunluk().contains(QStringLiteral("kart 00504, cihaz 1 reddedildi")); }, 5000));
    // The same card again at once is a repeat read: dropped as when the server is there.
    sim.komut(QStringLiteral("read 1 504 2"));

    // The link drops while the server is away: that state is written when it is back.
    sim.komut(QStringLiteral("drop 1"));
    ASSERT_TRUE(bekle([&] { return panel.gunluk().contains(QStringLiteral("Cihaz 1: Bağ. Kurulamadı")); }, kKanalTuruMs))
        << panel.gunluk().toStdString();
    EXPECT_EQ(durum(1), 1);

    ASSERT_TRUE(role.ac());
    ASSERT_TRUE(
        bekle([&] { return panel.gunluk().contains(QStringLiteral("Veritabanı bağlantısı yeniden kuruldu")); }, 30000))
        << panel.gunluk().toStdString();
    EXPECT_TRUE(bekle([&] { return durum(1) == 2; }, 5000));
    sim.komut(QStringLiteral("restore 1"));
    ASSERT_TRUE(bekle([&] { return durum(1) == 1; }, kKanalTuruMs)) << panel.gunluk().toStdString();

    // After the outage reads are evaluated and recorded again, each once; the
    // read refused meanwhile is recorded as a refusal ("Diğer") with its own time.
    sim.komut(QStringLiteral("read 1 777 2"));
    ASSERT_TRUE(bekle([&] { return sayi(QStringLiteral("select count(*) from hareketler")) >= 2; }, 10000));
    QThread::msleep(300);
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler")), 2);
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler where kartno = '00777' and gecisdurum = 1")), 1);
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler where kartno = '00504' and gecisdurum = 2 "
                                  "and durummesaj = 30")),
              1);
    const QDateTime kayitAni(deger(QStringLiteral("select tarih from hareketler where kartno = '00504'")).toDate(),
                             deger(QStringLiteral("select saat from hareketler where kartno = '00504'")).toTime());
    EXPECT_LE(std::abs(kayitAni.secsTo(okumaAni)), 1) << kayitAni.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from personel_giriscikis")), 1);

    panel.sinyal(SIGTERM);
    ASSERT_TRUE(panel.bitti(15000)) << panel.gunluk().toStdString();
    EXPECT_EQ(panel.cikisKodu(), 0);
}

TEST_F(PanelUcUca, AyniTerminaldeArdArdaIkiOkuma) {
    ZkSimSureci sim({"--terminals", "1"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, sim.port(1), 1);
    PanelSureci panel;
    panel.baslat(iniKlasoru(QString::fromLatin1(kAyarlar)));
    ASSERT_TRUE(bekle([&] { return durum(1) == 1; }, kKanalTuruMs)) << panel.gunluk().toStdString();
    sim.komut(QStringLiteral("reset 1"));
    // Two members one after the other, well within the one-second clock pause.
    sim.komut(QStringLiteral("read 1 504 2"));
    sim.komut(QStringLiteral("read 1 777 2"));
    ASSERT_TRUE(bekle([&] { return sim.durum(1)[QStringLiteral("clock")].toBool(); }, 10000));
    QThread::msleep(1500); // a stale clock request would come within this
    const QJsonObject d = sim.durum(1);
    EXPECT_EQ(d[QStringLiteral("doors")].toArray().size(), 2);
    EXPECT_EQ(ekran(d, 1), QStringLiteral("     00777"));
    // The first verdict does not bring the clock back over the second one's text.
    int saat = 0;
    for (const QJsonValue &istek : d[QStringLiteral("requests")].toArray())
        if (istek.toObject()[QStringLiteral("op")].toString() == QStringLiteral("clock")) ++saat;
    EXPECT_EQ(saat, 1) << QJsonDocument(d).toJson().toStdString();
    panel.sinyal(SIGTERM);
    ASSERT_TRUE(panel.bitti(15000));
}

TEST_F(PanelUcUca, SeriHatliTerminal) {
    ZkSimSureci sim({"--terminals", "1", "--serial"});
    ASSERT_TRUE(sim.hazir());
    // Serial row: COM2 (VELKORA_COM2 names the line), machine number 1, 115200 baud.
    sql(QStringLiteral("insert into cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu, aktif, baglantitipi, "
                       "portno, makineno, baudrate) values (5, 'Seri', 1, 1, 1, 2, 2, 1, 5)"));
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(QStringLiteral("VELKORA_COM2"), sim.seriHat(1));
    PanelSureci panel;
    panel.baslat(iniKlasoru(QString::fromLatin1(kAyarlar)), {}, ortam);
    ASSERT_TRUE(bekle([&] { return durum(5) == 1; }, kKanalTuruMs)) << panel.gunluk().toStdString();
    EXPECT_EQ(sim.durum(1)[QStringLiteral("registrations")].toArray(), QJsonArray{32767});
    sim.komut(QStringLiteral("read 1 504 2"));
    ASSERT_TRUE(bekle([&] { return !sim.durum(1)[QStringLiteral("doors")].toArray().isEmpty(); }, 10000))
        << panel.gunluk().toStdString();
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from personel_giriscikis where cihaz = 5 and giris_izin = 1")), 1);
    panel.sinyal(SIGTERM);
    ASSERT_TRUE(panel.bitti(15000));
    EXPECT_EQ(sim.durum(1)[QStringLiteral("closing")].toInt(), 1);
}

TEST_F(PanelUcUca, BaslangictaSunucuYoksaBekleyipBaglanir) {
    ZkSimSureci sim({"--terminals", "1"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, sim.port(1), 1);
    VeritabaniRolesi role(ayar_.server, quint16(ayar_.port));
    const quint16 port = role.port();
    role.kes();
    QTemporaryDir klasor;
    ASSERT_TRUE(roleIniYaz(klasor.path(), ayar_, port));
    PanelSureci panel;
    panel.baslat(klasor.path());
    ASSERT_TRUE(bekle([&] { return panel.gunluk().contains(QStringLiteral("yeniden bağlanılıyor")); }, 15000))
        << panel.gunluk().toStdString();
    // Nothing is touched while the server is away.
    EXPECT_EQ(durum(1), 7);
    EXPECT_EQ(sim.durum(1)[QStringLiteral("sessions")].toInt(), 0);
    ASSERT_TRUE(role.ac());
    ASSERT_TRUE(bekle([&] { return durum(1) == 1; }, kKanalTuruMs)) << panel.gunluk().toStdString();
    panel.sinyal(SIGTERM);
    ASSERT_TRUE(panel.bitti(15000));
    EXPECT_EQ(panel.cikisKodu(), 0);
}

TEST_F(PanelUcUca, IkinciBaslatmaHemenBiter) {
    PanelSureci ilk;
    const QString klasor = iniKlasoru(QString::fromLatin1(kAyarlar));
    ilk.baslat(klasor);
    ASSERT_TRUE(bekle([&] { return ilk.gunluk().contains(QStringLiteral("Veritabanına bağlanıldı")); }, 15000))
        << ilk.gunluk().toStdString();
    PanelSureci ikinci;
    ikinci.baslat(klasor);
    ASSERT_TRUE(ikinci.bitti(10000));
    EXPECT_EQ(ikinci.cikisKodu(), 0);
    EXPECT_TRUE(ikinci.gunluk().contains(QStringLiteral("zaten çalışıyor")));
    EXPECT_EQ(ilk.surec().state(), QProcess::Running);
    ilk.sinyal(SIGINT);
    ASSERT_TRUE(ilk.bitti(15000));
    EXPECT_EQ(ilk.cikisKodu(), 0);
}

} // namespace
} // namespace velkora::test
