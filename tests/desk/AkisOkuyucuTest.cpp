// The main window's reads: only new feed rows, a late row still delivered, the
// trim (values below 1 as 1), emptying, the photograph slots with each photo
// read once, and the warnings with their removal.

#include "db/BaglantiDenetcisi.h"
#include "desk/main/AkisOkuyucu.h"
#include "desk/main/AnaPencereDenetcisi.h"
#include "tests/support/TestVeritabani.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

namespace velkora::test {
namespace {

using namespace velkora::desk;

// Gives every test a reader on a supervised connection of its own, while rows are written and
// counted through the base fixture. The reader remembers what it has delivered, so the order and
// number of reads within a test matter.
class AkisTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
        okuyucu_ = std::make_unique<AkisOkuyucu>(*baglanti_);
    }
    // The reader was built on *baglanti_ and so goes first, then the connection, and both are gone
    // before the base class cleans up.
    void TearDown() override {
        okuyucu_.reset();
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    // Writes one passage. With id 0 the server numbers the row; a given id lets a test leave a gap
    // and fill it later, as a late commit would.
    void hareket(const QString &kart, int izin = 1, int id = 0) {
        if (id)
            sql(QStringLiteral(
                    "insert into hareketler (id, kartno, isim, tarih, saat, kapi_id, cihaz, gecisdurum, "
                    "durummesaj, giris_cikis, gecis_tip) values (?, ?, 'Ad', '2026-12-15', '10:11:12', 1, 1, ?, 1, 1, 2)"),
                {id, kart, izin});
        else
            sql(QStringLiteral("insert into hareketler (kartno, isim, tarih, saat, cihaz, gecisdurum, durummesaj, "
                               "giris_cikis, gecis_tip) values (?, 'Ad', '2026-12-15', '10:11:12', 1, ?, 1, 1, 2)"),
                {kart, izin});
    }
    // Writes n rows in one statement from seq_1_to_n, a virtual table of MariaDB's Sequence
    // engine; the server must offer that engine. The cards become 00001, 00002 and so on.
    void cokHareket(int n) {
        sql(QStringLiteral("insert into hareketler (kartno, gecisdurum) select lpad(seq, 5, '0'), 1 from seq_1_to_%1")
                .arg(n));
    }
    int sayi() { return deger(QStringLiteral("select count(*) from hareketler")).toInt(); }
    // Keeps the order of the result, so the comparisons below also check that newer rows come
    // first.
    static QList<quint32> idler(const AkisSonucu &r) {
        QList<quint32> l;
        for (const HareketSatiri &h : r.yeniler) l << h.id;
        return l;
    }
    // A failed read marks the test as failed and then gives an empty list, so a test that expects
    // no warnings cannot pass because of an error.
    QList<UyariSatiri> uyarilar() {
        const Sonuc<QList<UyariSatiri>> s = okuyucu_->uyarilariOku();
        EXPECT_TRUE(s) << s.hata().toStdString();
        return s.degerVeya({});
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
    std::unique_ptr<AkisOkuyucu> okuyucu_;
};

TEST_F(AkisTest, YalnizYeniSatirlarVeGecYazilanSatir) {
    sql(QStringLiteral("insert into kapi_gruplari (id, kapi_adi) values (1, 'Ana Kapı')"));
    sql(QStringLiteral("insert into cihazlar (cihazno, cihazadi, kapi_grubu) values (1, 'Turnike', 1)"));
    hareket(QStringLiteral("00001"), 1, 10);
    hareket(QStringLiteral("00002"), 2, 11);
    AkisSonucu r = okuyucu_->hareketleriOku(500, 100);
    ASSERT_TRUE(r.hata.isEmpty()) << r.hata.toStdString();
    EXPECT_EQ(idler(r), (QList<quint32>{11, 10}));
    // The same call again returns nothing: the reader itself keeps track of what it has handed
    // out, and the caller passes no position.
    EXPECT_TRUE(okuyucu_->hareketleriOku(500, 100).yeniler.isEmpty());

    // Id 12 is left out here so that it can arrive after 13 has been read.
    hareket(QStringLiteral("00003"), 1, 13);
    r = okuyucu_->hareketleriOku(500, 100);
    EXPECT_EQ(idler(r), QList<quint32>{13});
    EXPECT_EQ(r.yeniler[0].cihazAdi, QStringLiteral("Turnike"));
    EXPECT_EQ(r.yeniler[0].kapiAdi, QStringLiteral("Ana Kapı"));
    EXPECT_EQ(r.yeniler[0].saat, QTime(10, 11, 12));
    // Committed late by another station with a lower id: still delivered, once.
    hareket(QStringLiteral("00004"), 1, 12);
    // Asking just for ids above the highest one seen would lose this row, as 12 is below 13.
    EXPECT_EQ(idler(okuyucu_->hareketleriOku(500, 100)), QList<quint32>{12});
    EXPECT_TRUE(okuyucu_->hareketleriOku(500, 100).yeniler.isEmpty());
}

TEST_F(AkisTest, KirpmaSinirdaVeBirdenKucukDegerler) {
    // Exactly at the limit of 500 nothing is trimmed. One row more makes 501, the oldest 100 go,
    // and 401 remain.
    cokHareket(500);
    AkisSonucu r = okuyucu_->hareketleriOku(500, 100);
    EXPECT_EQ(r.silinen, 0);
    EXPECT_EQ(sayi(), 500);
    EXPECT_EQ(r.yeniler.size(), 500);
    hareket(QStringLiteral("99999"));
    r = okuyucu_->hareketleriOku(500, 100);
    EXPECT_EQ(r.silinen, 100);
    EXPECT_EQ(sayi(), 401);
    // After a trim the result names the smallest id left in the table, from which a window can
    // tell which of its rows are gone.
    EXPECT_EQ(r.enKucukId, deger(QStringLiteral("select min(id) from hareketler")).toUInt());
    // The read that trims must still deliver the row that pushed the feed over the limit.
    EXPECT_EQ(idler(r), QList<quint32>{deger(QStringLiteral("select max(id) from hareketler")).toUInt()});

    // Limit 0 and count -5 read as 1: a feed of 2 rows loses its oldest.
    sql(QStringLiteral("truncate hareketler"));
    hareket(QStringLiteral("1"));
    hareket(QStringLiteral("2"));
    r = okuyucu_->hareketleriOku(0, -5);
    EXPECT_EQ(r.silinen, 1);
    EXPECT_EQ(sayi(), 1);
}

TEST_F(AkisTest, BosaltilanAkisBastanOkunur) {
    hareket(QStringLiteral("1"));
    hareket(QStringLiteral("2"));
    // The result is not needed; this read makes the reader remember ids 1 and 2, without which the
    // emptying could not be noticed.
    okuyucu_->hareketleriOku(500, 100);
    sql(QStringLiteral("truncate hareketler"));
    AkisSonucu r = okuyucu_->hareketleriOku(500, 100);
    EXPECT_TRUE(r.bastan);
    EXPECT_TRUE(r.yeniler.isEmpty());
    hareket(QStringLiteral("3"));
    r = okuyucu_->hareketleriOku(500, 100);
    EXPECT_FALSE(r.bastan);
    // TRUNCATE restarts the numbering, so card 3 gets id 1, which was already delivered before. It
    // comes through only because the reader forgot its old ids when it reported bastan, and that
    // is reported once.
    EXPECT_EQ(idler(r), QList<quint32>{1});
}

TEST_F(AkisTest, ResimSlotlariVeOnbellek) {
    sql(QStringLiteral("insert into personel_kartlari (id, kartno, adi, soyadi, resim) values "
                       "(1, '00001', 'Ayşe', 'Demir', 'JPEG1'), (2, '00002', 'Can', 'Ak', NULL)"));
    hareket(QStringLiteral("00001"));
    hareket(QStringLiteral("55555")); // no member: not shown
    hareket(QStringLiteral("00002"));
    hareket(QStringLiteral("00001"));
    // The slots run from the newest passage to the oldest: 00001, 00002, 00001. Card 55555 takes
    // no slot, and a member who passed twice takes two.
    ResimSonucu r = okuyucu_->resimleriOku({});
    ASSERT_EQ(r.slotlar.size(), 3);
    EXPECT_EQ(r.slotlar[0].kartno, QStringLiteral("00001"));
    EXPECT_EQ(r.slotlar[1].kartno, QStringLiteral("00002"));
    EXPECT_EQ(r.slotlar[2].kartno, QStringLiteral("00001"));
    // Each member's photo once.
    EXPECT_EQ(r.resimIdleri, (QList<quint32>{1, 2}));
    // resimler runs in step with resimIdleri. A member without a photo is listed too, with empty
    // bytes, so the caller can note the id and need not ask again.
    EXPECT_EQ(r.resimler[0], QByteArray("JPEG1"));
    EXPECT_TRUE(r.resimler[1].isEmpty());
    // The argument holds the ids whose photos the caller already has; with both given, no photo is
    // read again.
    EXPECT_TRUE(okuyucu_->resimleriOku({1, 2}).resimIdleri.isEmpty());
}

TEST_F(AkisTest, UyarilarBirKezGelirUyesiOlmayanGosterilmez) {
    sql(QStringLiteral("insert into personel_kartlari (id, kartno, adi, soyadi) values (1, '00001', 'Ayşe', 'Demir')"));
    sql(QStringLiteral("insert into uyari_tampon (id, PersonelID, Mesaj) values (1, 1, 'Doğum günü'), (2, 77, 'yok')"));
    // Row 2 points to member 77, who does not exist, so one warning of the two comes back.
    QList<UyariSatiri> l = uyarilar();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].id, 1u);
    EXPECT_EQ(uyariBasligi(l[0]), QStringLiteral("[00001]-Ayşe Demir"));
    // Row 1 is still in the table but has been delivered, so the same reader does not give it
    // again; a new row comes alone.
    EXPECT_TRUE(uyarilar().isEmpty());
    sql(QStringLiteral("insert into uyari_tampon (id, PersonelID, Mesaj) values (3, 1, 'Üyelik bitiyor')"));
    l = uyarilar();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].mesaj, QStringLiteral("Üyelik bitiyor"));
}

// The controller with its reading thread: slots change only with their card,
// a dismissed warning's row is deleted, the timers go on.
TEST_F(AkisTest, DenetciSlotlarVeUyariKapatma) {
    sql(QStringLiteral("insert into personel_kartlari (id, kartno, adi, soyadi) values (1, '00001', 'Ayşe', 'Demir'), "
                       "(2, '00002', 'Can', 'Ak')"));
    hareket(QStringLiteral("00001"));
    hareket(QStringLiteral("00002"));
    hareket(QStringLiteral("00001"));
    sql(QStringLiteral("insert into uyari_tampon (id, PersonelID, Mesaj) values (4, 2, 'Ödeme günü')"));
    DavranisAyarlari a;
    AnaPencereDenetcisi d(ayar_, *baglanti_, a);
    QSignalSpy slot(&d, &AnaPencereDenetcisi::slotDegisti);
    QSignalSpy uyari(&d, &AnaPencereDenetcisi::uyariEklendi);
    QSignalSpy kalkti(&d, &AnaPencereDenetcisi::uyariKaldirildi);
    d.setResimAcik(true);
    d.resimYenile();
    // wait() runs the event loop until the reading thread's result arrives. The slot signals must
    // have come by the time the warning does, as the count is checked straight after.
    ASSERT_TRUE(uyari.wait(10000));
    EXPECT_EQ(slot.count(), 3);
    EXPECT_EQ(d.slotlar()[0].kartno, QStringLiteral("00001"));
    EXPECT_EQ(d.slotlar()[1].kartno, QStringLiteral("00002"));
    EXPECT_EQ(d.slotlar()[2].kartno, QStringLiteral("00001"));
    EXPECT_TRUE(d.slotlar()[3].kartno.isEmpty());

    // One more passage of member 2: 00002, 00001, 00002, 00001 - slots 1 to 4 change card.
    slot.clear();
    hareket(QStringLiteral("00002"));
    // The end of the read is awaited here, not the first slot signal, so that the slots are
    // counted after the whole result has been applied.
    QSignalSpy bitti(&d, &AnaPencereDenetcisi::okumaBitti);
    d.resimYenile();
    ASSERT_TRUE(bitti.wait(10000));
    EXPECT_EQ(slot.count(), 4); // slots 1-4 changed card; slot 5 stays empty

    // The 4 is the warning's row id in uyari_tampon. The removal signal must come back with the
    // same id, and the row must be gone by then.
    d.uyariKapat(4);
    ASSERT_TRUE(kalkti.wait(5000));
    EXPECT_EQ(kalkti.first().first().toUInt(), 4u);
    EXPECT_EQ(deger(QStringLiteral("select count(*) from uyari_tampon")).toInt(), 0);
    EXPECT_TRUE(d.resimAcik());

    // The feed through the thread; "Tabloyu Temizle" empties it.
    QSignalSpy akis(&d, &AnaPencereDenetcisi::hareketlerGeldi);
    d.hareketYenile();
    ASSERT_TRUE(akis.wait(10000));
    // The first feed read delivers the three passages from the start and the one added later.
    EXPECT_EQ(akis.first().first().value<AkisSonucu>().yeniler.size(), 4);
    ASSERT_TRUE(d.tabloyuTemizle());
    EXPECT_EQ(sayi(), 0);
    // No refresh is asked for here: after emptying the table the controller has to read again by
    // itself, and the result tells the window to start over.
    ASSERT_TRUE(akis.wait(10000));
    EXPECT_TRUE(akis.last().first().value<AkisSonucu>().bastan);
}

// A removal the server refuses: reported, the entry stays, the photo timer runs on.
TEST_F(AkisTest, SilinemeyenUyariBildirilirZamanlayiciDurmaz) {
    DavranisAyarlari a;
    AnaPencereDenetcisi d(ayar_, *baglanti_, a);
    QSignalSpy hata(&d, &AnaPencereDenetcisi::hataOlustu);
    QSignalSpy kalkti(&d, &AnaPencereDenetcisi::uyariKaldirildi);
    d.setResimAcik(true);
    // Renaming the table makes the server refuse the delete while the connection stays up, so this
    // is a failed statement and not a lost link.
    sql(QStringLiteral("rename table uyari_tampon to uyari_tampon_yedek"));
    d.uyariKapat(1);
    // Counted without running the event loop, so the failure has to be reported before
    // uyariKapat() returns.
    ASSERT_EQ(hata.count(), 1);
    EXPECT_TRUE(hata.first().first().toString().startsWith(QStringLiteral("Uyarı silinemedi")));
    // Here the wait is expected to run out: a removal signal would take the warning off the window
    // while its row is still in the table.
    EXPECT_FALSE(kalkti.wait(300));
    EXPECT_TRUE(d.resimAcik());
    sql(QStringLiteral("rename table uyari_tampon_yedek to uyari_tampon"));
}

// A read the server refuses says so and loses nothing: the warning comes with
// the next read that works, the photo slots are not emptied.
TEST_F(AkisTest, BasarisizOkumaSoylenirUyariKaybolmaz) {
    sql(QStringLiteral("insert into personel_kartlari (id, kartno, adi, soyadi) values (1, '00001', 'Ayşe', 'Demir')"));
    sql(QStringLiteral("insert into uyari_tampon (id, PersonelID, Mesaj) values (1, 1, 'Doğum günü')"));
    hareket(QStringLiteral("00001"));
    // Both reads are broken by one statement, the warnings through their own table and the photo
    // slots through the members' table.
    sql(QStringLiteral("rename table uyari_tampon to uyari_tampon_yedek, personel_kartlari to personel_yedek"));
    const Sonuc<QList<UyariSatiri>> olmadi = okuyucu_->uyarilariOku();
    EXPECT_FALSE(olmadi);
    EXPECT_TRUE(olmadi.hata().startsWith(QStringLiteral("Veritabanı hatası"))) << olmadi.hata().toStdString();
    const ResimSonucu resim = okuyucu_->resimleriOku({});
    // An empty slotlar also stands for a feed without passages, so hata is what tells a failed
    // read apart; a caller has to check it before clearing the photos.
    EXPECT_FALSE(resim.hata.isEmpty());
    EXPECT_TRUE(resim.slotlar.isEmpty());
    sql(QStringLiteral("rename table uyari_tampon_yedek to uyari_tampon, personel_yedek to personel_kartlari"));
    // The failed read must not have marked the warning as delivered, or it would be missing here
    // for good.
    const QList<UyariSatiri> l = uyarilar();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].id, 1u);
    EXPECT_TRUE(okuyucu_->resimleriOku({}).hata.isEmpty());
}

// The controller tells the window once when its reads start failing, and again
// ("") when they work; the feed is not delivered meanwhile.
TEST_F(AkisTest, DenetciOkumaHatasiniBirKezGosterir) {
    DavranisAyarlari a;
    AnaPencereDenetcisi d(ayar_, *baglanti_, a);
    QSignalSpy hata(&d, &AnaPencereDenetcisi::okumaHatasi);
    QSignalSpy akis(&d, &AnaPencereDenetcisi::hareketlerGeldi);
    QSignalSpy bitti(&d, &AnaPencereDenetcisi::okumaBitti);
    sql(QStringLiteral("rename table hareketler to hareketler_yedek"));
    // Two failing reads are needed to see that the second adds no signal. okumaBitti comes after a
    // failed read as well, which is what lets the loop wait for each one.
    for (int i = 0; i < 2; ++i) {
        d.hareketYenile();
        ASSERT_TRUE(bitti.wait(10000));
    }
    ASSERT_EQ(hata.count(), 1) << "a read failing on every poll is told once";
    // The shown text is the controller's own lead, saying which read failed, followed by the
    // reader's error. okumaHatasiMetni() keeps it for as long as the fault lasts.
    EXPECT_TRUE(hata.first().first().toString().startsWith(QStringLiteral("Hareketler okunamadı: Veritabanı hatası")))
        << hata.first().first().toString().toStdString();
    EXPECT_EQ(d.okumaHatasiMetni(), hata.first().first().toString());
    EXPECT_EQ(akis.count(), 0);

    sql(QStringLiteral("rename table hareketler_yedek to hareketler"));
    hareket(QStringLiteral("00001"));
    // Stops at the first feed delivered, after at most 20 reads. The test fixes that the feed
    // comes back, not on which read.
    for (int i = 0; i < 20 && akis.isEmpty(); ++i) {
        d.hareketYenile();
        ASSERT_TRUE(bitti.wait(10000));
    }
    ASSERT_EQ(akis.count(), 1);
    // Two signals in all: the fault once, then the empty text that clears it, however many reads
    // lay in between.
    ASSERT_EQ(hata.count(), 2);
    EXPECT_TRUE(hata.last().first().toString().isEmpty());
    EXPECT_TRUE(d.okumaHatasiMetni().isEmpty());
}

} // namespace
} // namespace velkora::test
