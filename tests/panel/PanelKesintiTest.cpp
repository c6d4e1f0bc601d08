// Velkora_Panel --headless and zk-sim as processes, the database reached
// through a relay: during a steady stream of card reads the database freezes
// (the relay takes connections and holds every byte, as a stopped server or a
// silent network does), resumes, then goes away while the panel is restarted.
// No door is released more than 2 s after its read, every read gets a verdict
// on its terminal, and every read ends up recorded exactly once, with the time
// it was made.

#include "UcUcaYardimcilari.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>

namespace velkora::test {
namespace {

constexpr int kKanalTuruMs = 30000;
constexpr int kUyeSayisi = 400;
constexpr int kAralikMs = 200;
// The panel counts its 2 s from the moment the read reached it; the test
// counts from just before it asked zk-sim for the read.
constexpr qint64 kKapiSiniriMs = 2000 + 100;
constexpr qint64 kGosterimSiniriMs = 3500;

struct Okutma {
    int cihaz = 0;
    QString kart;
    qint64 anMs = 0;
};

class PanelKesinti : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        sql(QStringLiteral("insert into kapi_gruplari (id, kapi_adi, antipassback, kontor) values (1, 'Ana Kapı', 0, 0)"));
        // Current members, one card per read so no read repeats another.
        QStringList satirlar;
        for (int i = 0; i < kUyeSayisi; ++i)
            satirlar << QStringLiteral("('%1', 'Üye', '%2', '2020-01-01')").arg(10000 + i).arg(i);
        sql(QStringLiteral("insert into personel_kartlari (kartno, adi, soyadi, giristarihi) values ") +
            satirlar.join(u','));
    }
    void cihazEkle(int no, quint16 port) {
        sql(QStringLiteral("insert into cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu, aktif, baglantitipi, "
                           "ipadres, ipport) values (?, ?, 1, 1, 1, 1, '127.0.0.1', ?)"),
            {no, QStringLiteral("Kapı %1").arg(no), port});
    }
    int durum(int cihazNo) {
        return deger(QStringLiteral("select durum from cihazlar where cihazno = ?"), {cihazNo}).toInt();
    }
    int sayi(const QString &komut, const QVariantList &d = {}) { return deger(komut, d).toInt(); }
};

TEST_F(PanelKesinti, DonanVeKapananVeritabanindaKapiGecAcilmazOkumaKaybolmaz) {
    ZkSimSureci sim({"--terminals", "2"});
    ASSERT_TRUE(sim.hazir());
    cihazEkle(1, sim.port(1));
    cihazEkle(2, sim.port(2));
    VeritabaniRolesi role(ayar_.server, quint16(ayar_.port));
    ASSERT_NE(role.port(), 0);
    QTemporaryDir klasor;
    // Statement time-outs a little shorter than the default keep the test quick.
    ASSERT_TRUE(roleIniYaz(klasor.path(), ayar_, role.port(),
                           QStringLiteral("readtimeout=3\nwritetimeout=3\n[ayarlar]\ntetiksuresi=7\n")));

    auto panel = std::make_unique<PanelSureci>();
    panel->baslat(klasor.path());
    ASSERT_TRUE(bekle([&] { return durum(1) == 1 && durum(2) == 1; }, kKanalTuruMs)) << panel->gunluk().toStdString();

    QList<Okutma> okutmalar;
    auto okut = [&] {
        const int sira = int(okutmalar.size());
        ASSERT_LT(sira, kUyeSayisi);
        const Okutma o{sira % 2 + 1, QString::number(10000 + sira), QDateTime::currentMSecsSinceEpoch()};
        okutmalar.append(o);
        ASSERT_TRUE(sim.komut(QStringLiteral("read %1 %2 2").arg(o.cihaz).arg(o.kart)).startsWith(QStringLiteral("ok")));
    };
    auto akis = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            okut();
            bekle([] { return false; }, kAralikMs);
        }
    };

    akis(2000);
    // A short freeze: statements wait and then go through, the verdicts too late.
    role.dondur();
    const int kisaDonmaBasi = int(okutmalar.size());
    akis(2500);
    const int kisaDonmaSonu = int(okutmalar.size());
    role.coz();
    akis(2000);
    // A long freeze: the panel's statements hang until their time-out.
    role.dondur();
    const int donmaBasi = int(okutmalar.size());
    akis(7000);
    const int donmaSonu = int(okutmalar.size());
    role.coz();
    akis(5000);
    ASSERT_TRUE(panel->gunluk().contains(QStringLiteral("Veritabanı bağlantısı yeniden kuruldu")))
        << panel->gunluk().toStdString();
    // Shut down: refused at once, journaled.
    role.kes();
    akis(3000);
    // Restarted while the server is away: the journal carries the refused reads over.
    panel->sinyal(SIGTERM);
    ASSERT_TRUE(panel->bitti(30000)) << panel->gunluk().toStdString();
    EXPECT_EQ(panel->cikisKodu(), 0);
    const QString ilkGunluk = panel->gunluk();
    panel = std::make_unique<PanelSureci>();
    panel->baslat(klasor.path());
    ASSERT_TRUE(bekle([&] { return panel->gunluk().contains(QStringLiteral("yeniden bağlanılıyor")); }, 15000))
        << panel->gunluk().toStdString();
    EXPECT_TRUE(panel->gunluk().contains(QStringLiteral("kaydedilmeyi bekleyen"))) << panel->gunluk().toStdString();
    ASSERT_TRUE(role.ac());
    ASSERT_TRUE(panel->defterKaydedildi()) << panel->gunluk().toStdString();
    ASSERT_TRUE(bekle([&] { return durum(1) == 1 && durum(2) == 1; }, kKanalTuruMs)) << panel->gunluk().toStdString();
    akis(1000);

    const int toplam = int(okutmalar.size());
    ASSERT_TRUE(bekle([&] { return sayi(QStringLiteral("select count(*) from hareketler")) >= toplam; }, 15000))
        << ilkGunluk.toStdString() << panel->gunluk().toStdString();
    QThread::msleep(500);
    EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler")), toplam);

    // Every read: one row, with the time it was made.
    QHash<QString, int> izinler;
    int reddedilen = 0, donmadaReddedilen = 0, kisaDonmadaReddedilen = 0;
    for (int i = 0; i < toplam; ++i) {
        const Okutma &o = okutmalar[i];
        QSqlQuery q = calistir(db_,
                               QStringLiteral("select gecisdurum, tarih, saat from hareketler where kartno = ? "
                                              "and cihaz = ?"),
                               {o.kart, o.cihaz});
        int satir = 0;
        while (q.next()) {
            ++satir;
            izinler[o.kart] = q.value(0).toInt();
            const QDateTime kayit(q.value(1).toDate(), q.value(2).toTime());
            const qint64 fark = kayit.toMSecsSinceEpoch() - o.anMs;
            EXPECT_TRUE(fark > -1000 && fark < 1500) << "kart " << o.kart.toStdString() << " kaydı " << fark << " ms";
        }
        EXPECT_EQ(satir, 1) << "kart " << o.kart.toStdString();
        if (izinler.value(o.kart) == 2) {
            ++reddedilen;
            if (i >= donmaBasi && i < donmaSonu) ++donmadaReddedilen;
            if (i >= kisaDonmaBasi && i < kisaDonmaSonu) ++kisaDonmadaReddedilen;
        }
    }
    // The outage was felt (otherwise this test proves nothing).
    EXPECT_GT(kisaDonmadaReddedilen, 0);
    EXPECT_GT(donmadaReddedilen, 0);
    EXPECT_LT(reddedilen, toplam);

    // Every door release within the limit, and only for a read recorded as allowed;
    // every read got its verdict on the terminal.
    QHash<QString, const Okutma *> kartlar;
    for (const Okutma &o : okutmalar) kartlar.insert(o.kart, &o);
    QHash<QString, qint64> gosterim;
    qint64 enGecKapi = 0;
    int kapilar = 0;
    for (int k = 1; k <= 2; ++k) {
        const QJsonObject d = sim.durum(k);
        const QJsonArray istekler = d[QStringLiteral("requests")].toArray();
        const QJsonArray zamanlar = d[QStringLiteral("requestTimes")].toArray();
        ASSERT_EQ(istekler.size(), zamanlar.size());
        qint64 kapiAni = -1;
        for (int i = 0; i < istekler.size(); ++i) {
            const QJsonObject r = istekler[i].toObject();
            const qint64 t = qint64(zamanlar[i].toDouble());
            if (r[QStringLiteral("op")].toString() == QStringLiteral("door")) kapiAni = t;
            if (r[QStringLiteral("op")].toString() != QStringLiteral("line") || r[QStringLiteral("row")].toInt() != 1)
                continue;
            const QString kart = r[QStringLiteral("text")].toString().trimmed();
            const Okutma *o = kartlar.value(kart);
            if (!o) continue;
            if (!gosterim.contains(kart)) gosterim.insert(kart, t - o->anMs);
            if (kapiAni >= 0) {
                ++kapilar;
                const qint64 gecikme = kapiAni - o->anMs;
                enGecKapi = std::max(enGecKapi, gecikme);
                EXPECT_LE(gecikme, kKapiSiniriMs) << "kart " << kart.toStdString();
                EXPECT_EQ(izinler.value(kart), 1) << "kart " << kart.toStdString() << ": door released, not recorded";
            }
            kapiAni = -1;
        }
    }
    EXPECT_GT(kapilar, 0);
    qint64 enGecGosterim = 0;
    for (const Okutma &o : okutmalar) {
        ASSERT_TRUE(gosterim.contains(o.kart)) << "kart " << o.kart.toStdString() << " got no verdict";
        enGecGosterim = std::max(enGecGosterim, gosterim.value(o.kart));
        EXPECT_LE(gosterim.value(o.kart), kGosterimSiniriMs) << "kart " << o.kart.toStdString();
    }
    std::printf("reads %d, refused %d (%d in the short freeze, %d in the long one), doors %d; latest door %lld ms, "
                "latest verdict %lld ms after its read\n",
                toplam, reddedilen, kisaDonmadaReddedilen, donmadaReddedilen, kapilar, static_cast<long long>(enGecKapi),
                static_cast<long long>(enGecGosterim));
    if (qEnvironmentVariableIsSet("VELKORA_PANEL_GUNLUK"))
        std::printf("%s\n%s\n", qPrintable(ilkGunluk), qPrintable(panel->gunluk()));

    panel->sinyal(SIGTERM);
    ASSERT_TRUE(panel->bitti(30000));
    EXPECT_EQ(panel->cikisKodu(), 0);
}

// The hard case: the COMMIT of an allowed read leaves, the server freezes
// before answering, the statement times out (door shut, read journaled).
// Resuming, the server either commits it at once (the replay must find that
// row and leave it), or its old session is still waiting when the panel is
// back (the panel ends it before looking, so it cannot commit afterwards).
// Either way the read is recorded exactly once.
TEST_F(PanelKesinti, ZamanAsimindanSonraIslenenOnayIkiKezKaydedilmez) {
    struct Durum {
        const char *ad;
        int eskiBaglantiGecikmesiMs;
        int gecisdurum;
        const char *gunluk;
    };
    const Durum durumlar[] = {
        {"sunucu onayi hemen isler", 0, 1, "Bekleyen okuma zaten kayıtlı: kart 10007"},
        {"eski oturum hala bekliyor", 4000, 2, "Bekleyen okuma reddedilmiş geçiş olarak kaydedildi: kart 10007"},
    };
    for (const Durum &d : durumlar) {
        SCOPED_TRACE(d.ad);
        sql(QStringLiteral("delete from hareketler"));
        sql(QStringLiteral("delete from personel_giriscikis"));
        sql(QStringLiteral("delete from cihazlar"));
        ZkSimSureci sim({"--terminals", "1"});
        ASSERT_TRUE(sim.hazir());
        cihazEkle(1, sim.port(1));
        VeritabaniRolesi role(ayar_.server, quint16(ayar_.port));
        ASSERT_NE(role.port(), 0);
        QTemporaryDir klasor;
        ASSERT_TRUE(roleIniYaz(klasor.path(), ayar_, role.port(),
                               QStringLiteral("readtimeout=2\nwritetimeout=2\n[ayarlar]\ntetiksuresi=7\n")));
        PanelSureci panel;
        panel.baslat(klasor.path());
        ASSERT_TRUE(bekle([&] { return durum(1) == 1; }, kKanalTuruMs)) << panel.gunluk().toStdString();

        // A first read prepares the engine's session.
        sim.komut(QStringLiteral("read 1 10006 2"));
        ASSERT_TRUE(bekle([&] { return sim.durum(1)[QStringLiteral("clock")].toBool(); }, 10000));
        EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler")), 1);
        sim.komut(QStringLiteral("reset 1"));
        // The client's COMMIT command packet: length 7, sequence 0, COM_QUERY, "COMMIT".
        role.metindeDondur(QByteArray("\x07\x00\x00\x00\x03"
                                      "COMMIT",
                                      11));
        sim.komut(QStringLiteral("read 1 10007 2"));
        ASSERT_TRUE(
            bekle([&] { return panel.gunluk().contains(QStringLiteral("kart 10007, cihaz 1 reddedildi (okuma defterine")); },
                  15000))
            << panel.gunluk().toStdString();
        // The refusal reaches the terminal through its link, after the journal line.
        EXPECT_TRUE(bekle(
            [&] {
                return sim.durum(1)[QStringLiteral("display")].toArray()[0].toString() == QStringLiteral(" İzin verilmedi  ");
            },
            10000))
            << QJsonDocument(sim.durum(1)).toJson().toStdString();
        EXPECT_TRUE(sim.durum(1)[QStringLiteral("doors")].toArray().isEmpty());
        // Nothing is committed while the server is frozen.
        EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler where kartno = '10007'")), 0);

        role.coz(d.eskiBaglantiGecikmesiMs);
        ASSERT_TRUE(panel.defterKaydedildi()) << panel.gunluk().toStdString();
        // Whatever the old link still carried has arrived by now.
        bekle([] { return false; }, d.eskiBaglantiGecikmesiMs + 1000);
        EXPECT_EQ(sayi(QStringLiteral("select count(*) from hareketler where kartno = '10007'")), 1)
            << panel.gunluk().toStdString();
        EXPECT_EQ(sayi(QStringLiteral("select gecisdurum from hareketler where kartno = '10007'")), d.gecisdurum);
        EXPECT_EQ(sayi(QStringLiteral("select count(*) from personel_giriscikis")),
                  sayi(QStringLiteral("select count(*) from hareketler where gecisdurum = 1")));
        EXPECT_TRUE(panel.gunluk().contains(QString::fromUtf8(d.gunluk))) << panel.gunluk().toStdString();

        panel.sinyal(SIGTERM);
        ASSERT_TRUE(panel.bitti(30000));
    }
}

} // namespace
} // namespace velkora::test
