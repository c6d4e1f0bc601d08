// Velkora_Panel --headless with offline decisions on (CevrimdisiGecis=1) and
// zk-sim as processes, the database behind a relay: shut down, then frozen.
// While no database answers a member whose plan admits them now is let in
// (door released within 2 s of the read), an expired member, a member with
// credits only and a visitor card are refused, and anti-passback holds over
// the outage's own reads. A panel restarted during the outage keeps what it
// decided. Once the server is back every read is recorded exactly once, with
// the time it was made, the offline ones marked.

#include "UcUcaYardimcilari.h"
#include "db/Veritabani.h"
#include "panel/VeritabaniIscisi.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

namespace velkora::test {
namespace {

constexpr int kKanalTuruMs = 30000;
constexpr qint64 kKapiSiniriMs = 2000 + 100; // counted here from just before the read is asked for

struct Okutma {
    int cihaz = 0;
    QString kart;
    qint64 anMs = 0;
    int izin = 2;            // the verdict the terminal showed
    bool cevrimdisi = false; // decided from the snapshot
};

class PanelCevrimdisi : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        // Anti-passback on; an entry through credits would cost one.
        sql(QStringLiteral("insert into kapi_gruplari (id, kapi_adi, antipassback, kontor) values (1, 'Ana Kapı', 1, 1)"));
        // A window open all day, every day.
        sql(QStringLiteral("insert into gun_detay (id, gun_id, basla, bitis, BasTolerans, SonTolerans, adet) values "
                           "(1, 1, '00:00:00', '23:59:59', 0, 1, 0)"));
        QStringList uyeler, planlar;
        for (int i = 1; i <= 8; ++i) {
            uyeler << QStringLiteral("(%1, '%2', 'Üye', '%1', '2020-01-01', NULL, 0)").arg(i).arg(20000 + i);
            planlar << QStringLiteral("(%1, 1, '2020-01-01', '2099-12-31', 0, 1, 1, 1, 1, 1, 1, 1)").arg(i);
        }
        uyeler << QStringLiteral("(50, '30001', 'Süresi', 'Bitmiş', '2020-01-01', '2021-01-01', 0)")
               << QStringLiteral("(51, '30002', 'Kontörlü', 'Üye', '2020-01-01', NULL, 50)");
        planlar << QStringLiteral("(50, 1, '2020-01-01', '2099-12-31', 0, 1, 1, 1, 1, 1, 1, 1)");
        sql(QStringLiteral("insert into personel_kartlari (id, kartno, adi, soyadi, giristarihi, cikistarihi, kontor) "
                           "values ") +
            uyeler.join(u','));
        sql(QStringLiteral("insert into personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Pazartesi, "
                           "Sali, Carsamba, Persembe, Cuma, Cumartesi, Pazar) values ") +
            planlar.join(u','));
        sql(QStringLiteral("insert into kartlar (kartno, durum, ziyaretno) values ('30003', 0, 0)"));
        // The credits the member with credits only bought.
        sql(QStringLiteral("insert into personel_kontor (personel_id, tarih, miktar) values (51, '2020-01-01', 50)"));
    }
    void cihazEkle(int no, int yon, quint16 port) {
        sql(QStringLiteral("insert into cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu, aktif, baglantitipi, "
                           "ipadres, ipport) values (?, ?, ?, 1, 1, 1, '127.0.0.1', ?)"),
            {no, QStringLiteral("Kapı %1").arg(no), yon, port});
    }
    int durum(int cihazNo) {
        return deger(QStringLiteral("select durum from cihazlar where cihazno = ?"), {cihazNo}).toInt();
    }
    int sayi(const QString &komut, const QVariantList &d = {}) { return deger(komut, d).toInt(); }

    // One read, waited on until its verdict is on the terminal: the verdict,
    // and the door checked against the read's 2 s.
    Okutma okut(ZkSimSureci &sim, int cihaz, const QString &kart, PanelSureci &panel) {
        sim.komut(QStringLiteral("reset %1").arg(cihaz));
        Okutma o{cihaz, kart, QDateTime::currentMSecsSinceEpoch()};
        EXPECT_TRUE(sim.komut(QStringLiteral("read %1 %2 2").arg(cihaz).arg(kart)).startsWith(QStringLiteral("ok")));
        QString ust;
        qint64 kapiAni = -1;
        const bool geldi = bekle(
            [&] {
                const QJsonObject d = sim.durum(cihaz);
                const QJsonArray istekler = d[QStringLiteral("requests")].toArray();
                const QJsonArray zamanlar = d[QStringLiteral("requestTimes")].toArray();
                for (qsizetype i = 0; i < istekler.size(); ++i) {
                    const QJsonObject r = istekler[i].toObject();
                    const QString op = r[QStringLiteral("op")].toString();
                    if (op == QStringLiteral("door") && kapiAni < 0) kapiAni = qint64(zamanlar[i].toDouble());
                    if (op != QStringLiteral("line")) continue;
                    if (r[QStringLiteral("row")].toInt() == 0) ust = r[QStringLiteral("text")].toString();
                    if (r[QStringLiteral("row")].toInt() == 1 && r[QStringLiteral("text")].toString().contains(kart))
                        return true;
                }
                return false;
            },
            10000);
        EXPECT_TRUE(geldi) << "kart " << kart.toStdString() << " got no verdict\n" << panel.gunluk().toStdString();
        o.izin = ust.contains(QStringLiteral("İzin verildi")) ? 1 : 2;
        if (kapiAni >= 0) {
            EXPECT_EQ(o.izin, 1) << "kart " << kart.toStdString();
            EXPECT_LE(kapiAni - o.anMs, kKapiSiniriMs) << "kart " << kart.toStdString();
        } else {
            EXPECT_EQ(o.izin, 2) << "kart " << kart.toStdString() << ": allowed, door not released";
        }
        // The terminal is back to its clock before the next read.
        bekle([&] { return sim.durum(cihaz)[QStringLiteral("clock")].toBool(); }, 15000);
        return o;
    }
};

TEST_F(PanelCevrimdisi, KesintideGecerliUyeGecerDigerleriReddedilirHepsiBirKezKaydedilir) {
    ZkSimSureci sim({"--terminals", "2"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, 1, sim.port(1)); // entry
    cihazEkle(2, 2, sim.port(2)); // exit
    VeritabaniRolesi role(ayar_.server, quint16(ayar_.port));
    ASSERT_NE(role.port(), 0);
    QTemporaryDir klasor;
    ASSERT_TRUE(roleIniYaz(klasor.path(), ayar_, role.port(),
                           QStringLiteral("readtimeout=3\nwritetimeout=3\n[ayarlar]\ntetiksuresi=7\n"
                                          "pespesegecisaraligi=0\nCevrimdisiGecis=1\n")));
    // The panel's data folder, as it finds it.
    QString veriKlasoru = qEnvironmentVariable("VELKORA_DATA_DIR");
    if (veriKlasoru.isEmpty()) veriKlasoru = qEnvironmentVariable("STATE_DIRECTORY").section(u':', 0, 0);
    if (veriKlasoru.isEmpty()) veriKlasoru = klasor.path();
    const QString goruntu = panel::VeritabaniIscisi::goruntuYolu(
        QDir(veriKlasoru).filePath(QStringLiteral("PanelOkumaDefteri.txt")));

    auto panel = std::make_unique<PanelSureci>();
    panel->baslat(klasor.path());
    ASSERT_TRUE(bekle([&] { return durum(1) == 1 && durum(2) == 1; }, kKanalTuruMs)) << panel->gunluk().toStdString();
    ASSERT_TRUE(bekle([&] { return panel->gunluk().contains(QStringLiteral("Çevrimdışı geçiş görüntüsü alındı")); }, 10000))
        << panel->gunluk().toStdString();
    // Card numbers and names: for the owner's eyes only.
    EXPECT_EQ(QFileInfo(goruntu).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);

    QList<Okutma> okutmalar;
    auto oku = [&](int cihaz, const char *kart) {
        okutmalar.append(okut(sim, cihaz, QString::fromLatin1(kart), *panel));
        return okutmalar.last();
    };
    // Connected: the member passes through the engine.
    EXPECT_EQ(oku(1, "20001").izin, 1);

    // Shut down: refused connections, decided at once from the snapshot.
    role.kes();
    const qsizetype kesintiBasi = okutmalar.size();
    EXPECT_EQ(oku(1, "20002").izin, 1) << panel->gunluk().toStdString();
    EXPECT_EQ(oku(1, "30001").izin, 2); // membership over
    EXPECT_EQ(oku(1, "30002").izin, 2); // credits only
    EXPECT_EQ(oku(1, "30003").izin, 2); // a visitor's card
    EXPECT_EQ(oku(1, "99999").izin, 2); // unknown
    EXPECT_EQ(oku(1, "20002").izin, 2); // in already: anti-passback
    EXPECT_EQ(oku(2, "20002").izin, 1); // and out
    EXPECT_EQ(oku(1, "20003").izin, 1);
    for (qsizetype i = kesintiBasi; i < okutmalar.size(); ++i) okutmalar[i].cevrimdisi = true;

    // Restarted while the server is away: what it decided is carried over.
    panel->sinyal(SIGTERM);
    ASSERT_TRUE(panel->bitti(30000)) << panel->gunluk().toStdString();
    EXPECT_EQ(panel->cikisKodu(), 0);
    QString gunluk = panel->gunluk();
    panel = std::make_unique<PanelSureci>();
    panel->baslat(klasor.path());
    ASSERT_TRUE(bekle([&] { return panel->gunluk().contains(QStringLiteral("yeniden bağlanılıyor")); }, 15000))
        << panel->gunluk().toStdString();
    EXPECT_TRUE(panel->gunluk().contains(QStringLiteral("kaydedilmeyi bekleyen 8 okuma"))) << panel->gunluk().toStdString();
    EXPECT_TRUE(panel->gunluk().contains(QStringLiteral("Çevrimdışı geçiş görüntüsü okundu")))
        << panel->gunluk().toStdString();
    ASSERT_TRUE(role.ac());
    ASSERT_TRUE(panel->defterKaydedildi()) << panel->gunluk().toStdString();
    ASSERT_TRUE(bekle([&] { return durum(1) == 1 && durum(2) == 1; }, kKanalTuruMs)) << panel->gunluk().toStdString();
    EXPECT_EQ(oku(1, "20004").izin, 1);

    // Frozen: the read under way waits for its time-out (the door stays shut);
    // once the link counts as lost, reads are decided from the snapshot.
    role.dondur();
    Okutma bekleyen = oku(1, "20005");
    EXPECT_EQ(bekleyen.izin, 2);
    okutmalar.last().izin = -1; // recorded once, whatever the resumed server made of it
    ASSERT_TRUE(bekle([&] { return panel->gunluk().contains(QStringLiteral("Veritabanı bağlantısı koptu")); }, 15000))
        << panel->gunluk().toStdString();
    const qsizetype donmaBasi = okutmalar.size();
    EXPECT_EQ(oku(1, "20006").izin, 1) << panel->gunluk().toStdString();
    EXPECT_EQ(oku(1, "30001").izin, 2);
    EXPECT_EQ(oku(1, "30002").izin, 2);
    EXPECT_EQ(oku(1, "30003").izin, 2);
    EXPECT_EQ(oku(2, "20007").izin, 1);
    for (qsizetype i = donmaBasi; i < okutmalar.size(); ++i) okutmalar[i].cevrimdisi = true;
    role.coz();
    ASSERT_TRUE(panel->defterKaydedildi(2, 40000)) << gunluk.toStdString() << panel->gunluk().toStdString();
    bekle([] { return false; }, 1000);
    gunluk += panel->gunluk();

    // Every read: one feed row, with the time it was made and its verdict; the
    // ones decided offline say so, in the feed and in the passage log.
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler")), okutmalar.size()) << gunluk.toStdString();
    for (const Okutma &o : okutmalar) {
        SCOPED_TRACE(QStringLiteral("kart %1, cihaz %2").arg(o.kart).arg(o.cihaz).toStdString());
        QSqlQuery q = calistir(db_,
                               QStringLiteral("select gecisdurum, tarih, saat, cevrimdisi from hareketler where kartno = ? "
                                              "and cihaz = ?"),
                               {o.kart, o.cihaz});
        int satir = 0;
        while (q.next()) {
            const qint64 fark = QDateTime(q.value(1).toDate(), q.value(2).toTime()).toMSecsSinceEpoch() - o.anMs;
            if (fark <= -1000 || fark >= 1500) continue; // another read of the same card
            ++satir;
            if (o.izin != -1) {
                EXPECT_EQ(q.value(0).toInt(), o.izin);
            }
            EXPECT_EQ(q.value(3).toInt(), o.cevrimdisi ? 1 : 0);
        }
        EXPECT_EQ(satir, 1);
    }
    // Admissions given offline are in the passage log, marked, charging nothing.
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from personel_giriscikis where cevrimdisi = 1 and giris_izin = 1 "
                                  "and kontor = 0")),
              5);
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from personel_giriscikis where giris_izin = 1")),
              sayi(QStringLiteral("select count(*) from hareketler where gecisdurum = 1")));
    EXPECT_EQ(sayi(QStringLiteral("select kontor from personel_kartlari where kartno = '30002'")), 50);
    // The money ledger still adds up.
    QProcess denetim;
    denetim.start(QStringLiteral(VELKORA_CTL),
                  {QStringLiteral("--config"), iniKlasoru(), QStringLiteral("db"), QStringLiteral("check")});
    ASSERT_TRUE(denetim.waitForFinished(60000));
    EXPECT_EQ(denetim.exitCode(), 0) << denetim.readAll().toStdString();

    panel->sinyal(SIGTERM);
    ASSERT_TRUE(panel->bitti(30000));
    EXPECT_EQ(panel->cikisKodu(), 0);
}

} // namespace
} // namespace velkora::test
