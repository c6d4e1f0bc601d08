// A desk on node 2 deciding right after a desk on node 1 committed: node 2
// applies the other node's commit a little later than it returned there, and
// a desk that read the old rows would refuse or decide on them. Here node 2 is
// held back from applying (a global read lock desyncs it), so the lag is as
// long as the test needs.
#include "tests/cluster/KumeTesti.h"

#include "data/KumeUyumu.h"
#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "desk/main/MasaOturumu.h"
#include "desk/money/UyelikDeposu.h"

#include <QThread>
#include <atomic>
#include <future>
#include <memory>

namespace velkora::test {
namespace {

TEST_F(KumeTesti, DeskOnNode2ReadsWhatNode1CommittedBeforeItDecides) {
    sql(1, QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (1, '00001', 'Ada', 'Kaya')"));
    sql(1, QStringLiteral("INSERT INTO uyelik_kayitlari (id, Personel_Id, Uyelik_Id, Derece_Id, Tarih, Ucret, iskonto, "
                          "Odenen, Kalan) VALUES (1, 1, 1, 1, '2025-03-01', 300, 0, 0, 300)"));
    sql(1, QStringLiteral("INSERT INTO odeme_plani (id, Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, Kalan, "
                          "Aciklama) VALUES (1, 1, 1, '2025-03-01', 300, 0, 300, 'Taksit')"));
    dugumlerEsitlensin();

    // The desk as it starts on node 2.
    desk::MasaOturumu masa(iniKlasoru(2));
    ASSERT_TRUE(masa.baglan());
    desk::UyelikDeposu masaDeposu(masa.baglanti());

    // Node 2 stops applying until the desk's read is seen waiting (or has
    // returned without waiting: then the test fails below).
    std::promise<QString> kilitlendi;
    std::atomic<bool> okumaBitti{false};
    const BaglantiAyarlari dugum2 = dugum(2);
    const QString veritabani = veritabani_;
    std::unique_ptr<QThread> kilitci(QThread::create([&] {
        BaglantiSonucu b = baglan(dugum2, QStringLiteral("kume-kilit"));
        if (!b.tamam()) return kilitlendi.set_value(b.mesaj);
        QSqlQuery q(b.db);
        if (!q.exec(QStringLiteral("FLUSH TABLES WITH READ LOCK"))) {
            kilitlendi.set_value(q.lastError().text());
        } else {
            kilitlendi.set_value({});
            QSqlQuery bekleyen(b.db);
            bekleyen.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE db = ? AND "
                                            "id <> CONNECTION_ID() AND info LIKE 'SELECT%FROM odeme_plani WHERE "
                                            "Uyelik_Kayit_ID%'"));
            bekleyen.addBindValue(veritabani);
            // Bounded: the server's own causal-read time-out is 30 s.
            for (int i = 0; i < 600 && !okumaBitti; ++i) {
                if (bekleyen.exec() && bekleyen.next() && bekleyen.value(0).toInt() > 0) break;
                QThread::msleep(50);
            }
            q.exec(QStringLiteral("UNLOCK TABLES"));
        }
        q = QSqlQuery();
        baglantiyiKapat(b.db);
    }));
    kilitci->start();
    const QString kilitHatasi = kilitlendi.get_future().get();
    ASSERT_TRUE(kilitHatasi.isEmpty()) << kilitHatasi.toStdString();

    // The instalment is paid at a desk on node 1.
    {
        BaglantiDenetcisi d1(dugum(1), QStringLiteral("kume-masa1"));
        ASSERT_TRUE(d1.ac());
        const Sonuc<int> odeme = desk::UyelikDeposu(d1).odemeEkle(1, 1, QDate(2025, 3, 1), *Para::coz(QStringLiteral("300")));
        ASSERT_TRUE(odeme) << odeme.hata().toStdString();
    }
    // A session of node 2 that does not wait still sees it unpaid.
    {
        BaglantiSonucu duz = baglan(dugum(2), QStringLiteral("kume-duz"));
        ASSERT_TRUE(duz.tamam());
        QSqlQuery q = calistir(duz.db, QStringLiteral("SELECT Kalan FROM odeme_plani WHERE id = 1"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Para::sqlden(q.value(0)), *Para::coz(QStringLiteral("300"))) << "node 2 applied the payment already";
        q = QSqlQuery();
        baglantiyiKapat(duz.db);
    }
    // The desk on node 2 sees it paid.
    const auto taksitler = masaDeposu.taksitler(1);
    okumaBitti = true;
    kilitci->wait();
    ASSERT_TRUE(taksitler) << taksitler.hata().toStdString();
    ASSERT_EQ(taksitler->size(), 1);
    EXPECT_EQ(taksitler->first().kalan, Para());
    EXPECT_EQ(taksitler->first().odenen, *Para::coz(QStringLiteral("300")));
}

} // namespace
} // namespace velkora::test
