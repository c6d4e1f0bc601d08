// Two desks on two nodes writing money for one member at once, through the
// desk's money stores: the member row's lock does not reach the other node,
// so the second commit loses certification; its unit of work must run again.
// A unit that lost every one of its tries says "busy" and must have kept
// nothing, so the desk user's second attempt neither loses nor doubles a sale:
// in the end every sale is kept exactly once and the ledger is consistent.
#include "tests/cluster/KumeTesti.h"

#include "data/ParaDenetimi.h"
#include "db/BaglantiDenetcisi.h"
#include "db/IsBirimi.h"
#include "desk/money/KontorDeposu.h"

#include <QThread>
#include <atomic>
#include <mutex>
#include <memory>

namespace velkora::test {
namespace {

using desk::KontorDeposu;

Para P(const char *m) { return *Para::coz(QString::fromLatin1(m)); }

TEST_F(KumeTesti, CreditSalesOnTwoNodesAreAllKept) {
    constexpr int kSatis = 12;
    sql(1, QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (1, '00001', 'Ada', 'Kaya')"));
    dugumlerEsitlensin();
    std::atomic<int> basarili{0}, mesgulDenemesi{0};
    QStringList hatalar;
    std::mutex hataKilidi;
    auto masa = [&](int dugumNo) {
        BaglantiDenetcisi d(dugum(dugumNo), QStringLiteral("kume-masa%1").arg(dugumNo));
        if (!d.ac()) return;
        KontorDeposu k(d);
        for (int n = 0; n < kSatis; ++n) {
            for (int kullaniciDenemesi = 1;; ++kullaniciDenemesi) {
                const Sonuc<> s = k.sat({1, QDate(2025, 3, 1), 3, P("1"), 0, P("3"), P("3"), QDate(2025, 3, 2)});
                if (s) {
                    ++basarili;
                    break;
                }
                // Only "busy" may send the user back to try again, and not forever.
                if (s.hata().contains(kMesgulMesaji) && kullaniciDenemesi < 5) {
                    ++mesgulDenemesi;
                    QThread::msleep(50);
                    continue;
                }
                std::lock_guard<std::mutex> kilit(hataKilidi);
                hatalar << s.hata();
                break;
            }
        }
    };
    std::unique_ptr<QThread> a(QThread::create(masa, 1)), b(QThread::create(masa, 2));
    a->start();
    b->start();
    a->wait();
    b->wait();
    EXPECT_EQ(basarili.load(), 2 * kSatis) << hatalar.join(QStringLiteral("\n")).toStdString();
    RecordProperty("busy_retries", mesgulDenemesi.load());
    EXPECT_EQ(deger(3, QStringLiteral("SELECT kontor FROM personel_kartlari WHERE id = 1")).toInt(), 3 * basarili.load());
    EXPECT_EQ(deger(3, QStringLiteral("SELECT COUNT(*) FROM personel_kontor")).toInt(), basarili.load());
    const ParaDenetimSonucu denetim = paraDenetle(db(3));
    EXPECT_TRUE(denetim.yapildi) << denetim.hata.toStdString();
    EXPECT_TRUE(denetim.tutarli()) << denetim.ihlaller.join(QStringLiteral("\n")).toStdString();
}

} // namespace
} // namespace velkora::test
