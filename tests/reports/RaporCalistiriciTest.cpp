// The report worker: its own connection on another thread, the result back on
// the owner's thread, cancelling; and the computation stopping when asked.
#include "db/Veritabani.h"
#include "reports/RaporCalistirici.h"
#include "tests/support/TestVeritabani.h"

#include <QSignalSpy>
#include <QThread>

using namespace velkora;
using namespace velkora::rapor;
using namespace velkora::test;

namespace {

class RaporCalistiriciTesti : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (1, '1001', 'Ali', 'Yılmaz'), "
            "(2, '1002', 'Ayşe', 'Kaya')");
        sql("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (1, 'Havuz')");
        ayar_.database = db_.databaseName();
    }
};

TEST_F(RaporCalistiriciTesti, RunsOnAWorkerAndAnswersOnTheOwnersThread) {
    RaporCalistirici c(ayar_);
    QSignalSpy bitti(&c, &RaporCalistirici::bitti);
    QThread *sahip = QThread::currentThread();
    QThread *yanitlayan = nullptr;
    QObject::connect(&c, &RaporCalistirici::bitti, [&] { yanitlayan = QThread::currentThread(); });
    RaporFiltresi f;
    ASSERT_TRUE(c.baslat(RaporTuru::UyeListesi, f));
    EXPECT_FALSE(c.baslat(RaporTuru::UyeListesi, f)); // one at a time
    ASSERT_TRUE(bitti.wait(30000));
    const auto s = bitti.first().first().value<RaporSonucu>();
    ASSERT_TRUE(s.tamam) << s.hata.toStdString();
    EXPECT_EQ(s.tablo.satirlar.size(), 2);
    EXPECT_EQ(yanitlayan, sahip);

    QSignalSpy secenek(&c, &RaporCalistirici::seceneklerHazir);
    c.secenekleriOku();
    ASSERT_TRUE(secenek.wait(30000));
    const auto kapilar = secenek.first().at(0).value<QList<Secenek>>();
    ASSERT_EQ(kapilar.size(), 1);
    EXPECT_EQ(kapilar[0].ad, QStringLiteral("Havuz"));
}

TEST_F(RaporCalistiriciTesti, AskedToStopTheComputationEndsAsCancelled) {
    std::atomic<bool> iptal{true};
    Ilerleme il;
    il.iptal = &iptal;
    RaporFiltresi f;
    f.baslangic = QDate(2026, 1, 1);
    f.bitis = QDate(2026, 12, 31);
    for (RaporTuru tur : {RaporTuru::UyeAktivite, RaporTuru::AyrintiliGecis, RaporTuru::UyelikDurum}) {
        const Sonuc<Tablo> r = raporHazirla(db_, tur, f, il);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.tur(), kIptalEdildi);
    }
}

TEST_F(RaporCalistiriciTesti, AWrongServerIsAMessageNotACrash) {
    BaglantiAyarlari yanlis = ayar_;
    yanlis.database = QStringLiteral("no_such_db_here");
    RaporCalistirici c(yanlis);
    QSignalSpy bitti(&c, &RaporCalistirici::bitti);
    ASSERT_TRUE(c.baslat(RaporTuru::UyeListesi, {}));
    ASSERT_TRUE(bitti.wait(30000));
    const auto s = bitti.first().first().value<RaporSonucu>();
    EXPECT_FALSE(s.tamam);
    EXPECT_FALSE(s.hata.isEmpty());
}

} // namespace
