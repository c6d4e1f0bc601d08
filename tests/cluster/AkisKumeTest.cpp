// The desk's movement feed read on node 3 while passages are written on
// nodes 1 and 2. Each node hands out ids of its own offset, and a passage
// whose transaction commits late keeps the lower id it took at its insert:
// the feed must still show every passage exactly once.
#include "tests/cluster/KumeTesti.h"

#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "desk/main/AkisOkuyucu.h"

#include <QHash>
#include <QSqlError>
#include <algorithm>

namespace velkora::test {
namespace {

const QString kHareket = QStringLiteral(
    "INSERT INTO hareketler (kartno, isim, tarih, saat, kapi_id, cihaz, gecisdurum, durummesaj, giris_cikis, "
    "gecis_tip) VALUES (?, 'Kume', '2025-03-01', '10:00:00', 1, 10, 1, 1, 1, 2)");

TEST_F(KumeTesti, FeedOnNode3ShowsEveryPassageOnceIncludingALateLowerId) {
    BaglantiDenetcisi okuyucuBaglantisi(dugum(3), QStringLiteral("kume-akis"));
    ASSERT_TRUE(okuyucuBaglantisi.ac());
    desk::AkisOkuyucu okuyucu(okuyucuBaglantisi);
    QHash<QString, int> gorulen; // card of each delivered row: times delivered
    QHash<QString, quint32> idler;
    quint32 enBuyukGorulen = 0;
    auto oku = [&] {
        const desk::AkisSonucu r = okuyucu.hareketleriOku(1000000, 1);
        ASSERT_TRUE(r.hata.isEmpty()) << r.hata.toStdString();
        ASSERT_FALSE(r.bastan);
        for (const desk::HareketSatiri &h : r.yeniler) {
            ++gorulen[h.kartno];
            idler[h.kartno] = h.id;
            enBuyukGorulen = std::max(enBuyukGorulen, h.id);
        }
    };

    // A station on node 1 inserts its passage and commits only after the
    // other stations wrote many more.
    BaglantiSonucu gec = baglan(dugum(1), QStringLiteral("kume-gec"));
    ASSERT_TRUE(gec.tamam()) << gec.mesaj.toStdString();
    QSqlDatabase gecDb = gec.db;
    gec.db = QSqlDatabase();
    ASSERT_TRUE(gecDb.transaction());
    const quint32 gecId = calistir(gecDb, kHareket, {QStringLiteral("gec")}).lastInsertId().toUInt();

    QStringList yazilan{QStringLiteral("gec")};
    constexpr int kHareketSayisi = 60;
    for (int i = 0; i < kHareketSayisi; ++i) {
        // Two of three on node 2, the rest on node 1: ids of both offsets.
        const int k = i % 3 == 2 ? 1 : 2;
        const QString kart = QStringLiteral("d%1-%2").arg(k).arg(i);
        sql(k, kHareket, {kart});
        yazilan << kart;
        if (i % 7 == 0) oku();
    }
    dugumlerEsitlensin();
    oku();
    ASSERT_FALSE(gorulen.contains(QStringLiteral("gec")));
    // The case this test is about: the late row lies further below the rows
    // already shown than the feed looks back on one server.
    ASSERT_GT(enBuyukGorulen - gecId, desk::AkisOkuyucu::kGeriBakis) << "late id " << gecId;

    ASSERT_TRUE(gecDb.commit()) << gecDb.lastError().text().toStdString();
    baglantiyiKapat(gecDb);
    dugumlerEsitlensin();
    oku();
    oku();

    for (const QString &kart : yazilan) EXPECT_EQ(gorulen.value(kart), 1) << kart.toStdString();
    EXPECT_EQ(gorulen.size(), yazilan.size());
    EXPECT_EQ(idler.value(QStringLiteral("gec")), gecId);
}

} // namespace
} // namespace velkora::test
