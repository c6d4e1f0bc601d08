// Two desks on two nodes giving the same free visitor card to their own visit
// at the same moment, through the desk's visitor store: the card is taken by a
// conditional update of its pool row, which both nodes write, so exactly one
// visit gets it and the other desk is told the card is in use.
#include "tests/cluster/IkiMasa.h"
#include "tests/cluster/KumeTesti.h"

#include "db/IsBirimi.h"
#include "desk/visitors/ZiyaretDeposu.h"

#include <vector>

namespace velkora::test {
namespace {

constexpr int kTur = 15;

// The visit desk k (1, 2) fills in round t, and the card of round t.
int ziyaretNo(int t, int k) { return 2 * t + k; }
QString kartNo(int t) { return QStringLiteral("95%1").arg(t, 3, 10, QLatin1Char('0')); }

TEST_F(KumeTesti, OneVisitorCardGoesToOneVisit) {
    for (int t = 0; t < kTur; ++t) {
        sql(1, QStringLiteral("INSERT INTO kartlar (kartno, durum, ziyaretno) VALUES (?, 0, 0)"), {kartNo(t)});
        for (int k = 1; k <= 2; ++k)
            sql(1,
                QStringLiteral("INSERT INTO ziyaretci_kartlari (id, ziyaretci_id, kartno, tarih_basla, saat_basla, "
                               "cikis_durum, kartiade) VALUES (?, 0, '', '2025-03-01 10:00:00', '10:00:00', 0, 0)"),
                {ziyaretNo(t, k)});
    }
    dugumlerEsitlensin();

    std::vector<std::vector<Sonuc<desk::Ziyaret>>> sonuclar(
        kTur, std::vector<Sonuc<desk::Ziyaret>>(2, Sonuc<desk::Ziyaret>::basarisiz(QStringLiteral("masa çalışmadı"))));
    ikiMasadaYaris(dugum(1), dugum(2), kTur, [&](int k, BaglantiDenetcisi &d, int t) {
        desk::ZiyaretDeposu depo(d);
        desk::ZiyaretKaydi z;
        z.id = ziyaretNo(t, k);
        z.kartno = kartNo(t);
        z.adisoyadi = QStringLiteral("Ziyaretçi %1-%2").arg(t).arg(k);
        z.kimlikno = QStringLiteral("1000%1%2").arg(t).arg(k);
        // A desk told "busy" saves again, as its user would.
        do {
            sonuclar[t][k - 1] = depo.ziyaretKaydet(z);
        } while (!sonuclar[t][k - 1] && sonuclar[t][k - 1].hata() == kMesgulMesaji);
    });

    for (int t = 0; t < kTur; ++t) {
        const auto &s = sonuclar[t];
        ASSERT_EQ(int(bool(s[0])) + int(bool(s[1])), 1)
            << "round " << t << ": " << s[0].hata().toStdString() << " / " << s[1].hata().toStdString();
        const int kazanan = s[0] ? 1 : 2;
        EXPECT_TRUE(s[2 - kazanan].hata().contains(QStringLiteral("başka bir ziyarette kullanılıyor")))
            << s[2 - kazanan].hata().toStdString();
        EXPECT_EQ(deger(3, QStringLiteral("SELECT ziyaretno FROM kartlar WHERE kartno = ?"), {kartNo(t)}).toInt(),
                  ziyaretNo(t, kazanan))
            << "round " << t;
        EXPECT_EQ(deger(3,
                        QStringLiteral("SELECT COUNT(*) FROM ziyaretci_kartlari WHERE kartno = ? AND id IN (?, ?)"),
                        {kartNo(t), ziyaretNo(t, 1), ziyaretNo(t, 2)})
                      .toInt(),
                  1)
            << "round " << t;
    }
}

} // namespace
} // namespace velkora::test
