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

// Two members and one door group are the base of every test here; tests that need passages, plans
// or payments add their own.
class RaporCalistiriciTesti : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (1, '1001', 'Ali', 'Yılmaz'), "
            "(2, '1002', 'Ayşe', 'Kaya')");
        sql("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (1, 'Havuz')");
        // The worker opens its own connection from these settings, so they must name the database
        // this fixture filled.
        ayar_.database = db_.databaseName();
    }
};

// Follows one report and one read of the filter options through the worker, with the owner's event
// loop turning only inside the wait() calls.
TEST_F(RaporCalistiriciTesti, RunsOnAWorkerAndAnswersOnTheOwnersThread) {
    RaporCalistirici c(ayar_);
    QSignalSpy bitti(&c, &RaporCalistirici::bitti);
    QThread *sahip = QThread::currentThread();
    QThread *yanitlayan = nullptr;
    // Connected without a context object, the lambda runs directly on the thread that emits, so it
    // records where the signal really comes from.
    QObject::connect(&c, &RaporCalistirici::bitti, [&] { yanitlayan = QThread::currentThread(); });
    RaporFiltresi f;
    ASSERT_TRUE(c.baslat(RaporTuru::UyeListesi, f));
    EXPECT_FALSE(c.baslat(RaporTuru::UyeListesi, f)); // one at a time
    ASSERT_TRUE(bitti.wait(30000));
    const auto s = bitti.first().first().value<RaporSonucu>();
    ASSERT_TRUE(s.tamam) << s.hata.toStdString();
    EXPECT_EQ(s.tablo.satirlar.size(), 2);
    EXPECT_EQ(yanitlayan, sahip);

    // The first argument of the signal is the list of door groups, here just the one from SetUp.
    QSignalSpy secenek(&c, &RaporCalistirici::seceneklerHazir);
    c.secenekleriOku();
    ASSERT_TRUE(secenek.wait(30000));
    const auto kapilar = secenek.first().at(0).value<QList<Secenek>>();
    ASSERT_EQ(kapilar.size(), 1);
    EXPECT_EQ(kapilar[0].ad, QStringLiteral("Havuz"));
}

// The flag is already set when the computation starts, so the outcome does not hang on timing.
// Cancelling has to come back as an error of its own kind, not as an empty table that could pass
// for a real result.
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

// A selection of more members than the server takes parameters (65 535) still
// gives exactly the chosen members, in every kind that reads members.
TEST_F(RaporCalistiriciTesti, AHugeMemberSelectionGivesTheChosenMembers) {
    sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (3, '1003', 'Can', 'Demir')");
    // Member 2 gets passages, a plan and a payment like the others. If a huge selection were
    // treated as no selection, these rows could turn up and spoil the comparison below.
    sql("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, giris_cikis, kapi) VALUES "
        "(1, '2026-03-02', '10:00:00', 1, 11, 1, 1), (1, '2026-03-02', '11:00:00', 1, 12, 2, 1), "
        "(2, '2026-03-02', '10:00:00', 1, 11, 1, 1), (3, '2026-03-02', '12:00:00', 1, 11, 1, 1)");
    sql("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler) VALUES "
        "(1, 1, '2026-01-01', '2026-12-31', 1), (2, 1, '2026-01-01', '2026-12-31', 1), "
        "(3, 1, '2026-01-01', '2026-12-31', 1)");
    sql("INSERT INTO odeme_plani (Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, Kalan) VALUES "
        "(1, 1, '2026-03-05', 10, 0, 10), (2, 1, '2026-03-05', 20, 0, 20), (3, 1, '2026-03-05', 30, 0, 30)");
    // members 1 and 3 among 70 000 ids that name nobody else
    QList<int> buyuk{1, 3};
    // Starts at 10, clear of the real ids 1 to 3, and adds 69 998 numbers up to 70 007, which
    // makes 70 000 in all.
    for (int id = 10; buyuk.size() < 70000; ++id) buyuk << id;
    for (RaporTuru tur : raporTurleri()) {
        RaporFiltresi kucuk;
        kucuk.baslangic = QDate(2026, 3, 1);
        kucuk.bitis = QDate(2026, 3, 31);
        // This kind is asked for a single day, the others for the whole of March.
        if (tur == RaporTuru::UyelikDurum) kucuk.bitis = kucuk.baslangic;
        kucuk.uyeler = QList<int>{1, 3};
        // Copied after everything else is set, so the two runs differ in the member list alone.
        RaporFiltresi genis = kucuk;
        genis.uyeler = buyuk;
        const Sonuc<Tablo> a = raporHazirla(db_, tur, kucuk);
        const Sonuc<Tablo> b = raporHazirla(db_, tur, genis);
        ASSERT_TRUE(a) << int(tur) << " " << a.hata().toStdString();
        ASSERT_TRUE(b) << int(tur) << " " << b.hata().toStdString();
        // The small selection serves as the expected result, so the test needs no table of its own
        // for each kind of report.
        EXPECT_EQ(b->satirlar, a->satirlar) << int(tur);
    }
    // The member list is also run without any dates. Of three members two remain, Ayşe Kaya being
    // the one not chosen.
    RaporFiltresi liste;
    liste.uyeler = buyuk;
    const Sonuc<Tablo> l = raporHazirla(db_, RaporTuru::UyeListesi, liste);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->satirlar.size(), 2);
    EXPECT_EQ(l->satirlar[1][0].toString(), QStringLiteral("Can Demir"));
}

// The same for door groups, devices and membership areas: 65 536 ids give what the
// two chosen ones give, in every kind, never the server's "too many placeholders".
TEST_F(RaporCalistiriciTesti, HugeDoorGroupDeviceAndAreaSelectionsGiveTheChosenOnes) {
    // Door group 2 with its device 21 is the one left out of the selections below; groups 1 and 3
    // with devices 11 and 31 are chosen.
    sql("INSERT INTO kapi_gruplari (id, kapi_adi, Ucret) VALUES (2, 'Salon', 10), (3, 'Sauna', 5)");
    sql("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) VALUES (11, 'Havuz Giriş', 1, 1), "
        "(21, 'Salon Giriş', 1, 2), (31, 'Sauna Giriş', 1, 3)");
    // Of these four passages only the one at 12:00, through door 2 and device 21, falls outside
    // the filter.
    sql("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, giris_cikis, kapi, "
        "girisplan_tip, kontor) VALUES "
        "(1, '2026-03-02', '10:00:00', 1, 11, 1, 1, 2, 1), (1, '2026-03-02', '12:00:00', 1, 21, 1, 2, 2, 1), "
        "(2, '2026-03-02', '10:30:00', 1, 31, 1, 3, 2, 1), (2, '2026-03-03', '09:00:00', 1, 11, 1, 1, 0, 0)");
    sql("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler) VALUES "
        "(1, 1, '2026-01-01', '2026-12-31', 1), (1, 2, '2026-01-01', '2026-12-31', 1), "
        "(2, 3, '2026-01-01', '2026-12-31', 1)");
    // Takes its list by value and returns a longer copy. From two chosen ids it adds 100000 to
    // 165533, giving 65 536, one more than the server's limit of 65 535 parameters. No row has an
    // id that high.
    auto buyut = [](QList<int> secilen) {
        for (int id = 100000; secilen.size() < 65536; ++id) secilen << id;
        return secilen;
    };
    for (RaporTuru tur : raporTurleri()) {
        RaporFiltresi kucuk;
        kucuk.baslangic = QDate(2026, 3, 1);
        kucuk.bitis = QDate(2026, 3, 31);
        if (tur == RaporTuru::UyelikDurum) kucuk.bitis = kucuk.baslangic;
        kucuk.kapilar = {1, 3};
        kucuk.alanlar = {1, 3};
        kucuk.cihazlar = {11, 31};
        RaporFiltresi genis = kucuk;
        // Each of the three lists is over the limit by itself, so a kind that uses just one of
        // them is still put to the test.
        genis.kapilar = buyut(kucuk.kapilar);
        genis.alanlar = buyut(kucuk.alanlar);
        genis.cihazlar = buyut(kucuk.cihazlar);
        const Sonuc<Tablo> a = raporHazirla(db_, tur, kucuk);
        const Sonuc<Tablo> b = raporHazirla(db_, tur, genis);
        ASSERT_TRUE(a) << int(tur) << " " << a.hata().toStdString();
        ASSERT_TRUE(b) << int(tur) << " " << b.hata().toStdString();
        EXPECT_EQ(b->satirlar, a->satirlar) << int(tur);
        // The same period without any selection. Equal results above would also come out if both
        // runs ignored the filter, so the detailed passage report must have fewer rows when
        // filtered.
        RaporFiltresi suzgecsiz;
        suzgecsiz.baslangic = kucuk.baslangic;
        suzgecsiz.bitis = kucuk.bitis;
        const Sonuc<Tablo> hepsi = raporHazirla(db_, tur, suzgecsiz);
        ASSERT_TRUE(hepsi);
        if (tur == RaporTuru::AyrintiliGecis) {
            EXPECT_LT(a->satirlar.size(), hepsi->satirlar.size()); // the filter bites
        }
    }
}

// The server is the right one but the database does not exist. baslat() still returns true, as the
// failure is reported later: bitti must arrive with `tamam` false and a text to show, rather than
// leaving the owner waiting.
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
