// The desk's device station for an EGS bus and MW readers, against egs-sim and
// mw-sim over pseudo-terminals on the real database: the start sequence (never
// addressing at start), reads evaluated and answered, addressing from the
// device window's button, "Güncelle", and a port that cannot be opened.

#include "db/BaglantiDenetcisi.h"
#include "desk/station/CihazIstasyonu.h"
#include "devices/egs/EgsIstasyonu.h"
#include "devices/mw/MwIstasyonu.h"
#include "tests/devices/SeriSimSureci.h"
#include "tests/support/Bekle.h"
#include "tests/support/TestVeritabani.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

namespace velkora::test {
namespace {

using namespace velkora::desk;

// Runs the station's events while waiting.
bool olana(const std::function<bool()> &kosul, int ms) { return olaylarlaBekle(kosul, ms); }

void bosBekle(int ms) {
    olana([] { return false; }, ms);
}

class MasaSeriIstasyonu : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
        sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Salon', 0, 0)");
        sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, giristarihi) "
            "VALUES (1, '0000000504', 'Ali', 'Veli', '2020-01-01')");
    }
    void TearDown() override {
        istasyon_.reset();
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    CihazIstasyonu &istasyon(int model, const QString &port) {
        DavranisAyarlari a;
        a.cihazmodel = model;
        a.mwbekle1 = 300;
        a.mwbekle2Ilk = 60;
        a.mwbekle2Ikinci = 60;
        istasyon_ = std::make_unique<CihazIstasyonu>(*baglanti_, a);
        istasyon_->setSeriPort(port);
        return *istasyon_;
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
    std::unique_ptr<CihazIstasyonu> istasyon_;
};

TEST_F(MasaSeriIstasyonu, EgsStartRunsTheStartSequenceOnlyAndAnswersReads) {
    sql("INSERT INTO cihazlar (cihazno, cihazadres, cihazadi, giris_cikis, kapi_grubu) "
        "VALUES (1, 17, 'Ön', 1, 1), (2, 42, 'Arka', 1, 1)");
    SeriSimSureci sim(QStringLiteral(EGS_SIM), {"--readers", "2", "--addresses", "17,42"});
    CihazIstasyonu &ist = istasyon(1, sim.yol());
    ASSERT_TRUE(ist.baslat());
    ASSERT_NE(ist.egs(), nullptr);

    // The bus start is the first and only frame: never automatic addressing at start.
    ASSERT_TRUE(olana([&] { return !sim.cerceveler("hex").isEmpty(); }, 15000));
    bosBekle(500);
    EXPECT_EQ(sim.cerceveler("hex"), QStringList{"01 00 02 01 01 FF FF 09"});
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(CONCAT(cihazno, ':', cihazadres, ':', cihazadi) ORDER BY cihazno) "
                    "FROM cihazlar")
                  .toString(),
              "1:17:Ön,2:42:Arka");

    // A read at reader 42 is evaluated as device 2, recorded, and answered at address 42 only.
    EXPECT_EQ(sim.komut("read 2 504 split"), "ok");
    ASSERT_TRUE(olana([&] { return !sim.durum("2").value("verdicts").toArray().isEmpty(); }, 10000));
    EXPECT_TRUE(sim.durum("1").value("verdicts").toArray().isEmpty());
    EXPECT_EQ(deger("SELECT COUNT(*) FROM hareketler WHERE kartno = '0000000504'").toInt(), 1);

    // "Otomatik Adresle" from the window: rows replaced only after discovery, readers renumbered 1..N.
    QSignalSpy bitti(&ist, &CihazIstasyonu::adreslemeBitti);
    ASSERT_TRUE(ist.egsAdresle());
    ASSERT_TRUE(olana([&] { return !bitti.isEmpty(); }, 30000));
    EXPECT_EQ(bitti.at(0).at(0).toInt(), 2);
    ASSERT_TRUE(olana([&] { return !ist.egs()->baglanti().mesgul(); }, 15000));
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(CONCAT(cihazno, ':', cihazadres) ORDER BY cihazno) FROM cihazlar").toString(),
              "1:1,2:2");
    EXPECT_EQ(sim.durum().value("addresses").toArray(), (QJsonArray{1, 2}));
    EXPECT_EQ(sim.cerceveler("hex").last(), "01 00 02 01 01 FF FF 09");
    ist.baglantilarikes();
}

TEST_F(MasaSeriIstasyonu, MwPollsTheActiveReadersAnswersReadsAndGuncelleRebuildsTheList) {
    sql("INSERT INTO cihazlar (cihazno, aktif, giris_cikis, kapi_grubu) VALUES (7, 1, 1, 1), (12, 1, 1, 1), "
        "(13, 0, 1, 1)");
    SeriSimSureci sim(QStringLiteral(MW_SIM), {"--readers", "3", "--numbers", "7,12,13"});
    CihazIstasyonu &ist = istasyon(2, sim.yol());
    ASSERT_TRUE(ist.baslat());
    ASSERT_NE(ist.mw(), nullptr);
    ASSERT_TRUE(olana([&] { return sim.cerceveler("text").size() >= 4; }, 15000));
    EXPECT_EQ(sim.cerceveler("text").mid(0, 4), (QStringList{"%CA007**", "%CA012**", "%CA007**", "%CA012**"}));
    EXPECT_TRUE(sim.durum("3").value("polls").toArray().isEmpty());

    EXPECT_EQ(sim.komut("read 1 504"), "ok");
    ASSERT_TRUE(olana([&] { return !sim.durum("1").value("verdicts").toArray().isEmpty(); }, 10000));
    EXPECT_EQ(sim.durum("1").value("verdicts").toArray().at(0).toObject().value("card").toString(), "000001f8");
    EXPECT_EQ(deger("SELECT COUNT(*) FROM hareketler WHERE kartno = '0000000504'").toInt(), 1);

    // Reader 12 switched off and 13 on: after "Güncelle" only 7 and 13 are polled.
    sql("UPDATE cihazlar SET aktif = 1 - aktif WHERE cihazno IN (12, 13)");
    ASSERT_TRUE(ist.mwGuncelle());
    bosBekle(300); // a poll written just before may still be on its way to the simulator
    const int once12 = int(sim.durum("2").value("polls").toArray().size());
    ASSERT_TRUE(olana([&] { return sim.durum("3").value("polls").toArray().size() >= 3; }, 10000));
    EXPECT_EQ(int(sim.durum("2").value("polls").toArray().size()), once12);
    ist.baglantilarikes();
}

TEST_F(MasaSeriIstasyonu, APortThatCannotBeOpenedIsReportedOnceAndTheStationGoesOn) {
    for (int model : {1, 2}) {
        CihazIstasyonu &ist = istasyon(model, QStringLiteral("/nonexistent/tty"));
        QSignalSpy hata(&ist, &CihazIstasyonu::portHatasi);
        ASSERT_TRUE(ist.baslat()) << model;
        ASSERT_TRUE(olana([&] { return !hata.isEmpty(); }, 5000)) << model;
        EXPECT_TRUE(hata.at(0).at(0).toString().contains(model == 1 ? "Comportu kullanan" : "Comm Port açılamadı"))
            << hata.at(0).at(0).toString().toStdString();
        bosBekle(model == 1 ? 6000 : 5500); // the station tries again without a second box
        EXPECT_EQ(hata.size(), 1) << model;
        ist.baglantilarikes();
        istasyon_.reset();
    }
}

// The simulator ends (as an adapter is pulled): one line in the window's log, no
// spinning on the dead port, and once a line is behind the same path again the
// station opens it by itself and a read reaches the engine.
TEST_F(MasaSeriIstasyonu, ALineThatHangsUpIsLoggedOnceNotSpunOnAndUsedAgainWhenItIsBack) {
    sql("INSERT INTO cihazlar (cihazno, cihazadres, aktif, giris_cikis, kapi_grubu) VALUES (7, 7, 1, 1, 1)");
    for (int model : {1, 2}) {
        SCOPED_TRACE(model);
        const bool mw = model == 2;
        sql("DELETE FROM hareketler");
        TekOkuyucuHatti hat(model, mw ? QStringLiteral(MW_SIM) : QStringLiteral(EGS_SIM));
        hat.simBaslat();
        CihazIstasyonu &ist = istasyon(model, hat.yol());
        QSignalSpy gunluk(&ist, &CihazIstasyonu::gunlukSatiri);
        ASSERT_TRUE(ist.baslat());
        ASSERT_TRUE(olana([&] { return hat.konusuyor(); }, 15000));

        hat.kapat(); // ending the simulator costs this process calls of its own: not counted
        const qint64 pid = QCoreApplication::applicationPid();
        const qint64 once = girdiCiktiCagrilari(pid);
        bosBekle(4000);
        EXPECT_LT(girdiCiktiCagrilari(pid) - once, 200);
        EXPECT_TRUE(mw ? ist.mw()->kopuk() : ist.egs()->kopuk());

        hat.simBaslat();
        ASSERT_TRUE(olana([&] { return hat.konusuyor(); }, 20000)) << "the line was not opened again";
        EXPECT_EQ(hat.sim().komut("read 1 504"), "ok");
        ASSERT_TRUE(olana([&] { return !hat.sim().durum("1").value("verdicts").toArray().isEmpty(); }, 10000));
        EXPECT_EQ(deger("SELECT COUNT(*) FROM hareketler WHERE kartno = '0000000504'").toInt(), 1);

        QStringList satirlar;
        for (const auto &a : gunluk) satirlar << a.at(0).toString();
        EXPECT_EQ(satirlar.filter(QStringLiteral("hattı koptu")).size(), 1) << satirlar.join('\n').toStdString();
        EXPECT_EQ(satirlar.filter(QStringLiteral("hattı yeniden açıldı")).size(), 1) << satirlar.join('\n').toStdString();
        ist.baglantilarikes();
        istasyon_.reset();
    }
}

TEST_F(MasaSeriIstasyonu, ZkDevicesSavedOrDeletedInTheWindowGetOrLoseTheirTerminal) {
    sql("INSERT INTO cihazlar (cihazno, cihazadi, aktif, baglantitipi, ipadres, ipport) "
        "VALUES (1, 'A', 0, 1, '127.0.0.1', 9)");
    CihazIstasyonu &ist = istasyon(0, {});
    ASSERT_TRUE(ist.baslat());
    ASSERT_NE(ist.terminal(1), nullptr);
    EXPECT_EQ(ist.terminal(2), nullptr);
    ist.terminalHazirla(2);
    EXPECT_NE(ist.terminal(2), nullptr);
    ist.terminalBirak(1);
    EXPECT_EQ(ist.terminal(1), nullptr);
    // A verdict for the released device reaches no terminal (and does not fail).
    ist.cihazagonder(1, 1, "00504", "Ali Veli");
    ist.baglantilarikes();
}

} // namespace
} // namespace velkora::test
