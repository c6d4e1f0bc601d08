// The engine driven directly: time spent by visitors, two stations reading at
// once, what goes to the door in each host variant, and database errors.
#include "data/Kurulum.h"
#include "db/IsBirimi.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"
#include "engine/GecisMotoru.h"
#include "tests/support/TestVeritabani.h"

#include <QThread>
#include <atomic>
#include <latch>
#include <thread>

using namespace velkora;
using namespace velkora::test;

namespace {

// Turns hours, minutes and seconds into a count of seconds. It serves both as a time of day and as
// a length: sn(9, 40) is 34800, and sn(0, 40) is 2400.
int sn(int s, int d, int sn = 0) { return s * 3600 + d * 60 + sn; }

// Each passage in gecisler is a second of the day and a direction, 1 for entry and 2 for exit.
// simdi and beklenen are in seconds too, the first as a time of day, the second as a length.
struct SureDurumu {
    const char *ad;
    QList<ZiyaretGecisi> gecisler;
    int simdi;
    int beklenen;
};

TEST(ZiyaretciSuresi, Tablo) {
    const int E = sn(1, 0);
    // E caps a stay whose other end is unknown, but not a closed entry and exit pair. In "giris
    // cikis giris", 09:00 to 10:30 counts in full as 1:30 although E is one hour, and 11:00 to
    // 11:40 adds 0:40, giving 2:10. A lone exit is worth E. A second exit adds the gap since the
    // previous one, at most E: 20 minutes in the short case, one hour in the long one. A second
    // entry closes the first in the same capped way.
    const SureDurumu durumlar[] = {
        {"hic", {}, sn(12, 0), 0},
        {"iceride", {{sn(9, 0), 1}}, sn(9, 40), sn(0, 40)},
        {"iceride uzun", {{sn(9, 0), 1}}, sn(11, 0), E},
        {"giris cikis giris", {{sn(9, 0), 1}, {sn(10, 30), 2}, {sn(11, 0), 1}}, sn(11, 40), sn(2, 10)},
        {"giris cikis giris erken", {{sn(9, 0), 1}, {sn(10, 30), 2}, {sn(11, 0), 1}}, sn(11, 20), sn(1, 50)},
        {"yalniz cikis", {{sn(10, 0), 2}}, sn(12, 0), E},
        {"cikis sonra cikis kisa", {{sn(10, 0), 2}, {sn(10, 20), 2}}, sn(12, 0), E + sn(0, 20)},
        {"cikis sonra cikis uzun", {{sn(10, 0), 2}, {sn(12, 0), 2}}, sn(13, 0), 2 * E},
        {"iki giris yakin", {{sn(9, 0), 1}, {sn(9, 30), 1}}, sn(9, 45), sn(0, 45)},
        {"iki giris uzak", {{sn(9, 0), 1}, {sn(11, 0), 1}}, sn(11, 10), E + sn(0, 10)},
        {"yon 0 cikis sayilir", {{sn(9, 0), 1}, {sn(9, 50), 0}}, sn(12, 0), sn(0, 50)},
    };
    for (const SureDurumu &d : durumlar) EXPECT_EQ(ZiyaretciSuresi(d.gecisler, d.simdi, E), d.beklenen) << d.ad;
}

// The starting state the tests build on: member 1 holds exactly one credit, member 2 none, and
// both entry devices and the exit device belong to door group 1, where a pass costs one credit.
// Tests that need another state change these rows themselves.
class GecisMotoruTesti : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Salon', 0, 1)");
        // Devices 10 and 11 are entries and 12 is an exit. Two entries in one group let two
        // stations compete for the same credit or window through different devices.
        sql("INSERT INTO cihazlar (cihazno, giris_cikis, kapi_grubu) VALUES (10, 1, 1), (11, 1, 1), (12, 2, 1)");
        sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'Ali', 'Veli', 1), "
            "(2, '1002', 'Ayşe', 'Kaya', 0)");
    }

    // A read of card 1001 that failed kept nothing: the member's credit is still there.
    void hicbirSeyKalmadi() {
        // Valid only when the read started from one credit and an empty passage table, as SetUp
        // leaves them.
        EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = 1").toInt(), 1);
        EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_giriscikis").toInt(), 0);
    }
    // A read of card 1001 passed on its only credit.
    void kontorleGecti(const std::optional<GecisSonucu> &s) {
        // A failed ASSERT leaves only this helper, not the calling test; here it keeps the empty
        // optional from being dereferenced below.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->izin, 1);
        EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = 1").toInt(), 0);
    }

    // Static, so that clock lambdas without a capture can call it, including those run on the
    // station threads.
    static QDateTime an(const char *metin) {
        return QDateTime::fromString(QString::fromLatin1(metin), "yyyy-MM-dd HH:mm:ss");
    }

    // Two stations, each with its own connection and engine on its own thread,
    // read `kartlar[i]` on device `cihazlar[i]` at the same moment. With
    // `birinciBekler`, the first holds its written rows uncommitted for a while
    // and the second starts only then (the race made certain).
    std::vector<GecisSonucu> ayniAnda(const QString (&kartlar)[2], const int (&cihazlar)[2], bool birinciBekler) {
        // Both vectors are sized before the threads start and each thread writes only its own
        // index, so no lock is needed. The results are read only after both joins.
        std::vector<GecisSonucu> sonuclar(2);
        std::latch basla(2);
        std::atomic<bool> yazdi{false};
        std::vector<std::string> hatalar(2);
        auto istasyon = [&](int i) {
            // The connection is opened inside the thread because a Qt SQL connection may be used
            // only from the thread that created it.
            BaglantiSonucu b = baglan(ayar_, QStringLiteral("istasyon"));
            if (!b.tamam()) {
                hatalar[i] = b.mesaj.toStdString();
                // A station that cannot connect must still count itself off, or the other one
                // would wait at the latch forever.
                basla.count_down();
                return;
            }
            {
                // The enclosing block destroys the engine before its connection is closed below.
                // The fixed clock gives both reads the same time, a Wednesday at 14:30, whatever
                // the real delay between them.
                GecisMotoru motor(b.db, DavranisAyarlari{}, Program::Panel, {}, [] { return an("2024-03-06 14:30:00"); });
                if (i == 0 && birinciBekler)
                    motor.setKayitSonrasi([&] {
                        // The flag is raised before the sleep, so the second station starts while
                        // the first still holds its rows. Raised afterwards, it would let the
                        // first commit before the second began and the race would be lost.
                        yazdi = true;
                        QThread::msleep(400);
                    });
                // Connecting and building the engine take uneven time; meeting here lets both
                // reads start together.
                basla.arrive_and_wait();
                if (i == 1 && birinciBekler)
                    while (!yazdi) QThread::msleep(1);
                try {
                    sonuclar[i] = *motor.GecisKontrol(kartlar[i], cihazlar[i], 2);
                } catch (const std::exception &e) {
                    // An exception leaving a thread function would end the whole process, so its
                    // text is kept and checked on the test thread after the joins.
                    hatalar[i] = e.what();
                }
            }
            baglantiyiKapat(b.db);
        };
        std::thread t0(istasyon, 0), t1(istasyon, 1);
        t0.join();
        t1.join();
        EXPECT_EQ(hatalar[0], "");
        EXPECT_EQ(hatalar[1], "");
        return sonuclar;
    }

    // Both stations read the same card, which has one credit. Left to the scheduler, the overlap
    // is a matter of chance, so eight rounds are run; with birinciBekler the overlap is arranged
    // and one round is enough.
    void sonKontorIcinYaris(bool birinciBekler) {
        for (int tur = 0; tur < (birinciBekler ? 1 : 8); ++tur) {
            sql("UPDATE personel_kartlari SET kontor = 1 WHERE id = 1");
            sql("DELETE FROM personel_giriscikis");
            const auto s = ayniAnda({"1001", "1001"}, {10, 11}, birinciBekler);
            // An allowed read has izin 1 and a refused one 2, so 3 means one of each. Two passes
            // would give 2 and two refusals 4.
            EXPECT_EQ(s[0].izin + s[1].izin, 3) << "exactly one allowed, round " << tur;
            EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = 1").toInt(), 0);
            for (const GecisSonucu &r : s) {
                if (r.izin == 1) {
                    EXPECT_EQ(r.kontor, 1);
                    EXPECT_EQ(r.kuralKaynagi, KuralKaynagi::Kontor);
                } else {
                    EXPECT_EQ(r.mesaj, Mesaj::YetkiYok);
                }
            }
            // The credit recorded on the passages must match what the member lost: one in total,
            // so a refused passage, if written, carries no charge.
            EXPECT_EQ(deger("SELECT SUM(kontor) FROM personel_giriscikis").toInt(), 1);
        }
    }

    // Two different members compete here, so locking each one's own card row would not keep them
    // apart. What they share is the single use of window 8.
    void pencereIcinYaris(bool birinciBekler) {
        sql("INSERT INTO gunler (id, gun_adi) VALUES (1, 'Öğle')");
        sql("INSERT INTO gun_detay (id, gun_id, basla, bitis, adet) VALUES (8, 1, '14:00:00', '16:00:00', 1)");
        // Carsamba is the Wednesday column and holds the id of the schedule for that day, here
        // gunler row 1. 2024-03-06 is a Wednesday, so the plan applies to the fixed clock.
        sql("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, Carsamba) VALUES "
            "(1, 1, '2024-01-01', '2024-12-31', 1), (2, 1, '2024-01-01', '2024-12-31', 1)");
        // Without credits neither member can pass on a balance, which leaves the window as the
        // only way in.
        sql("UPDATE personel_kartlari SET kontor = 0");
        const auto s = ayniAnda({"1001", "1002"}, {10, 11}, birinciBekler);
        EXPECT_EQ(s[0].izin + s[1].izin, 3);
        for (const GecisSonucu &r : s) {
            // The refused read names the window too, so the row that was used up can be told from
            // the result.
            EXPECT_EQ(r.kuralId, 8);
            EXPECT_EQ(r.mesaj, r.izin == 1 ? Mesaj::GecisIzniVerildi : Mesaj::HakYok);
        }
        EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_giriscikis WHERE girisplan_id = 8 AND giris_izin = 1").toInt(), 1);
    }

    // MyISAM has neither transactions nor row locks, so after this a rollback undoes nothing and a
    // locking read holds nobody back. The tables must exist already, and they stay converted for
    // the rest of the test.
    void myIsamYap() {
        for (const char *t : {"personel_kartlari", "personel_giriscikis", "gun_detay", "hareketler", "ozel_izinler",
                              "personel_plan", "cihazlar", "kapi_gruplari", "ziyaretci_giriscikis"})
            sql(QStringLiteral("ALTER TABLE %1 ENGINE = MyISAM").arg(QLatin1String(t)));
    }
};

TEST_F(GecisMotoruTesti, SonKontoruIkiIstasyonBirdenAlamaz) { sonKontorIcinYaris(false); }
TEST_F(GecisMotoruTesti, SonKontorBekleyenIstasyonTazeDegerleKararVerir) { sonKontorIcinYaris(true); }
TEST_F(GecisMotoruTesti, PencereAdediAsilmaz) { pencereIcinYaris(false); }
TEST_F(GecisMotoruTesti, PencereAdediBekleyenIstasyondaAsilmaz) { pencereIcinYaris(true); }

// A special permission's uses are counted after the member row is locked.
TEST_F(GecisMotoruTesti, OzelIzinAdediAsilmaz) {
    // The permission is tied to device 10 and has one use, which is why both stations read on
    // device 10 here instead of on 10 and 11.
    sql("INSERT INTO ozel_izinler (id, personel_id, tarih, cihaz, adet) VALUES (3, 1, '2024-03-06', 10, 1)");
    for (bool bekler : {false, true}) {
        sql("DELETE FROM personel_giriscikis");
        const auto s = ayniAnda({"1001", "1001"}, {10, 10}, bekler);
        EXPECT_EQ(s[0].izin + s[1].izin, 3);
        for (const GecisSonucu &r : s) {
            // Member 1 still has a credit from SetUp, yet the second read is refused under the
            // special permission: once used up, it does not fall back to the balance.
            EXPECT_EQ(r.kuralKaynagi, KuralKaynagi::OzelIzin);
            EXPECT_EQ(r.mesaj, r.izin == 1 ? Mesaj::GecisIzniVerildi : Mesaj::HakYok);
        }
    }
}

// Two entry plans of one member for the same door group: either one admitting
// lets the member pass, in whichever order the rows were written; when neither
// admits, the refusal is the one a single plan of that kind gives.
TEST_F(GecisMotoruTesti, IkiPlandanBiriKabulEderseGecer) {
    // Wednesday 2024-03-06 14:30. Schedules: 1 open now without a count, 2 closed
    // now, 3 and 4 open now with a count of one each, already used by member 1.
    sql("INSERT INTO gunler (id, gun_adi) VALUES (1, 'Öğle'), (2, 'Sabah'), (3, 'Tek'), (4, 'Tek 2')");
    sql("INSERT INTO gun_detay (id, gun_id, basla, bitis, adet) VALUES (21, 1, '14:00:00', '16:00:00', 0), "
        "(22, 2, '08:00:00', '09:00:00', 0), (23, 3, '14:00:00', '16:00:00', 1), (24, 4, '14:00:00', '16:00:00', 1)");
    struct Plan {
        int tumGunler;
        int carsamba; // 0: no schedule
        const char *tarihine = "2024-12-31";
    };
    // The carsamba numbers are the schedule ids inserted above. eskiSinirsiz covers all days but
    // ended on 2024-02-29, before the clock's date, so it must count for nothing.
    const Plan bos{0, 0}, sinirsiz{1, 0}, acik{0, 1}, kapali{0, 2}, dolu{0, 3}, dolu2{0, 4},
        eskiSinirsiz{1, 0, "2024-02-29"};
    struct Durum {
        const char *ad;
        Plan ilk, ikinci;
        int izin, mesaj, kuralId;
    };
    // When neither plan admits, a used-up window outranks a closed one: kapali with dolu gives
    // HakYok and window 23, not YetkiYok. Of two used-up windows the plan written first is
    // reported, so dolu2 before dolu gives 24. kuralId is -1 when no window decided, which
    // includes passing on an unlimited plan.
    const Durum durumlar[] = {
        {"varsayilan satir sonra sinirsiz", bos, sinirsiz, 1, Mesaj::GecisIzniVerildi, -1},
        {"sinirsiz sonra varsayilan satir", sinirsiz, bos, 1, Mesaj::GecisIzniVerildi, -1},
        {"kapali pencere sonra acik", kapali, acik, 1, Mesaj::GecisIzniVerildi, 21},
        {"acik pencere sonra kapali", acik, kapali, 1, Mesaj::GecisIzniVerildi, 21},
        {"dolu pencere sonra acik", dolu, acik, 1, Mesaj::GecisIzniVerildi, 21},
        {"acik pencere sonra dolu", acik, dolu, 1, Mesaj::GecisIzniVerildi, 21},
        {"dolu pencere sonra sinirsiz", dolu, sinirsiz, 1, Mesaj::GecisIzniVerildi, -1},
        {"ikisi de bos", bos, kapali, 2, Mesaj::YetkiYok, -1},
        {"suresi gecmis sinirsiz", eskiSinirsiz, bos, 2, Mesaj::YetkiYok, -1},
        {"kapali ve dolu", kapali, dolu, 2, Mesaj::HakYok, 23},
        {"iki dolu pencere", dolu2, dolu, 2, Mesaj::HakYok, 24},
    };
    QDateTime simdi = an("2024-03-06 14:30:00");
    // One engine serves all the cases and reads simdi by reference, so moving that variable moves
    // its clock.
    GecisMotoru motor(db_, DavranisAyarlari{}, Program::Panel, {}, [&] { return simdi; });
    for (const Durum &d : durumlar) {
        SCOPED_TRACE(d.ad);
        sql("DELETE FROM personel_plan");
        sql("DELETE FROM personel_giriscikis");
        // Uses up windows 23 and 24 with passages of member 1 on the same day. The reads below are
        // by member 2, so a window's count is shared between members.
        sql("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, kapi, giris_cikis, "
            "girisplan_tip, girisplan_id) VALUES (1, '2024-03-06', '14:05:00', 1, 10, 1, 1, 0, 23), "
            "(1, '2024-03-06', '14:06:00', 1, 10, 1, 1, 0, 24)");
        // The plans are inserted in the order ilk, ikinci, which is the order the cases vary. A
        // carsamba of 0 is stored as NULL, meaning no schedule.
        for (const Plan &p : {d.ilk, d.ikinci})
            sql("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Carsamba) "
                "VALUES (2, 1, '2024-01-01', ?, ?, ?)",
                {QString::fromLatin1(p.tarihine), p.tumGunler, p.carsamba ? QVariant(p.carsamba) : QVariant()});
        // Eleven cases move the clock from 14:31 to 14:41, which stays inside the 14:00 to 16:00
        // windows. Many more cases would need a smaller step or a reset.
        simdi = simdi.addSecs(60);                        // past the repeat filter
        const auto s = motor.GecisKontrol("1002", 10, 2); // member 2 has no credits
        ASSERT_TRUE(s);
        EXPECT_EQ(s->izin, d.izin);
        EXPECT_EQ(s->mesaj, d.mesaj);
        EXPECT_EQ(s->kuralId, d.kuralId);
        EXPECT_EQ(s->kuralKaynagi, KuralKaynagi::Plan);
    }
}

TEST_F(GecisMotoruTesti, MyIsamdaSonKontorKosulluDususleKorunur) {
    // Must come before the races: without row locks, only a decrement that checks the balance in
    // the same statement can stop both stations from taking the last credit.
    myIsamYap();
    sonKontorIcinYaris(false);
    sonKontorIcinYaris(true);
}

TEST_F(GecisMotoruTesti, KararKimeGider) {
    struct Durum {
        Program program;
        int cihazmodel;
        bool gider;
        bool filtre; // a repeat read 1 s later is dropped
    };
    // Program::Panel sends and filters whatever the model. For Program::Velkora the model decides:
    // 0 sends and filters, 1 and 2 send without filtering, and 7 does neither.
    const Durum durumlar[] = {
        {Program::Panel, 0, true, true},    {Program::Panel, 7, true, true},    {Program::Velkora, 0, true, true},
        {Program::Velkora, 1, true, false}, {Program::Velkora, 2, true, false}, {Program::Velkora, 7, false, false},
    };
    for (const Durum &d : durumlar) {
        DavranisAyarlari ayar;
        ayar.cihazmodel = d.cihazmodel;
        QDateTime simdi = an("2024-03-06 20:00:00");
        QStringList gidenler;
        int yenile = 0;
        // A new engine for each case also gives a fresh repeat filter. The clock starts again at
        // 20:00:00 with the same card and device, so a remembered read from the previous case
        // would drop this one.
        GecisMotoru motor(
            db_, ayar, d.program,
            [&](int cihaz, int izin, const QString &kart, const QString &isim) {
                gidenler << QStringLiteral("%1/%2/%3/%4").arg(cihaz).arg(izin).arg(kart, isim);
            },
            [&] { return simdi; });
        motor.setHareketDegisti([&] { ++yenile; });
        const auto s = motor.GecisKontrol("1002", 12, 2); // exit: allowed without credits
        ASSERT_TRUE(s);
        EXPECT_EQ(s->gonderildi, d.gider);
        EXPECT_EQ(gidenler, d.gider ? QStringList{"12/1/1002/Ayşe Kaya"} : QStringList{});
        simdi = simdi.addSecs(1);
        // The second read happens inside this check; an empty optional means it was dropped as a
        // repeat.
        EXPECT_EQ(!motor.GecisKontrol("1002", 12, 2).has_value(), d.filtre);
        // The hook runs once for each read that was not dropped, and only under Program::Velkora:
        // 1 when the repeat was filtered, 2 when both reads went through, 0 for Program::Panel.
        EXPECT_EQ(yenile, d.program == Program::Velkora ? (d.filtre ? 1 : 2) : 0);
    }
}

TEST_F(GecisMotoruTesti, VeritabaniHatasiKapiyiAcmazSonrakiOkumaCalisir) {
    // Fails the hareketler insert for card 1001 only, with the SQLSTATE meant for user-raised
    // errors. The read has to undo its credit and passage writes as well, which hicbirSeyKalmadi
    // checks.
    sql("CREATE TRIGGER ariza BEFORE INSERT ON hareketler FOR EACH ROW IF NEW.kartno = '1001' THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ariza'; END IF");
    int giden = 0;
    QDateTime simdi = an("2024-03-06 20:00:00");
    GecisMotoru motor(
        db_, DavranisAyarlari{}, Program::Panel, [&](int, int, const QString &, const QString &) { ++giden; },
        [&] { return simdi; });
    EXPECT_THROW(motor.GecisKontrol("1001", 10, 2), VeritabaniHatasi);
    EXPECT_EQ(giden, 0);
    hicbirSeyKalmadi();

    sql("DROP TRIGGER ariza");
    // Moves the clock on so that this read cannot be taken for a repeat of the failed one.
    simdi = simdi.addSecs(10);
    kontorleGecti(motor.GecisKontrol("1001", 10, 2));
    EXPECT_EQ(giden, 1);
}

// 1213 is what a read gets when a deadlock chose it or, on a cluster, when its
// writes lost certification: the read is decided again from its first
// statement (the trigger raises it for the first `n` passages written).
TEST_F(GecisMotoruTesti, CakismaOkumayiYenidenKararlastirirSonundaMesgul) {
    // A user variable belongs to the session and is not rolled back. The count therefore survives
    // each undone try, which a counter kept in a table would not.
    sql("SET @cakisma = 0");
    // With n tries per read the trigger fails the first 2n - 1 inserts. If n were 3, the limit
    // would be 5: the first read fails on inserts 1 to 3, the second on 4 and 5, and its last try
    // succeeds on insert 6.
    sql(QStringLiteral("CREATE TRIGGER cakisma BEFORE INSERT ON hareketler FOR EACH ROW BEGIN "
                       "SET @cakisma = @cakisma + 1; IF @cakisma <= %1 THEN SIGNAL SQLSTATE '40001' "
                       "SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found when trying to get lock'; END IF; END")
            .arg(kIsBirimiDenemeSayisi + kIsBirimiDenemeSayisi - 1));
    int giden = 0;
    QDateTime simdi = an("2024-03-06 20:00:00");
    GecisMotoru motor(
        db_, DavranisAyarlari{}, Program::Panel, [&](int, int, const QString &, const QString &) { ++giden; },
        [&] { return simdi; });
    // Every try conflicts: "busy", the door stays shut, nothing kept.
    try {
        motor.GecisKontrol("1001", 10, 2);
        FAIL() << "no error";
    } catch (const MesgulHatasi &e) {
        // The busy error still carries the server's own error number, so a caller can tell which
        // conflict used up the tries.
        EXPECT_EQ(hataNumarasi(e.hata()), SunucuHatasi::Kilitlenme);
    }
    EXPECT_EQ(giden, 0);
    hicbirSeyKalmadi();
    // The last try of the next read gets through: one pass, charged once.
    simdi = simdi.addSecs(10);
    kontorleGecti(motor.GecisKontrol("1001", 10, 2));
    EXPECT_EQ(giden, 1);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_giriscikis WHERE kontor = 1").toInt(), 1);
    // One row although many inserts were attempted: each failed try was rolled back whole.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM hareketler").toInt(), 1);
}

TEST_F(GecisMotoruTesti, BaglantiKopunca) {
    int giden = 0;
    GecisMotoru motor(
        db_, DavranisAyarlari{}, Program::Panel, [&](int, int, const QString &, const QString &) { ++giden; },
        [] { return an("2024-03-06 20:00:00"); });
    // Closes the connection under a living engine. The same engine object is used again after the
    // reopen, so it must not go on using statements prepared before the break.
    db_.close();
    EXPECT_THROW(motor.GecisKontrol("1001", 10, 2), VeritabaniHatasi);
    EXPECT_EQ(giden, 0);
    // The host reconnects; the engine prepares its statements again.
    ASSERT_TRUE(db_.open());
    // A different card and device, because the clock in this test stands still; an exit needs no
    // credit, so member 2 is let through.
    const auto s = motor.GecisKontrol("1002", 12, 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(giden, 1);
}

// A verdict that can no longer reach the door in time is written and sent as a
// refusal: nothing charged, message "Diğer"; a refusal keeps its own reason.
TEST_F(GecisMotoruTesti, GecKalanIzinReddolarakYazilir) {
    // kalanKontor is the balance expected after the read, and kayit the number of matching rows
    // expected in personel_giriscikis.
    struct Durum {
        const char *ad;
        const char *kart;
        bool gec;
        bool izinsizlerikaydet;
        int izin, mesaj, kalanKontor, kayit;
    };
    // A late pass turns into a refusal, so it is stored as a passage only when izinsizlerikaydet
    // is set: kayit is 0 in the second case and 1 in the third. The credit stays at 1 in both.
    const Durum durumlar[] = {
        {"zamaninda izin", "1001", false, false, 1, Mesaj::GecisIzniVerildi, 0, 1},
        {"gec izin", "1001", true, false, 2, Mesaj::Diger, 1, 0},
        {"gec izin, retler de yazilir", "1001", true, true, 2, Mesaj::Diger, 1, 1},
        {"gec ret nedenini korur", "1002", true, true, 2, Mesaj::YetkiYok, 0, 1},
    };
    for (const Durum &d : durumlar) {
        sql("UPDATE personel_kartlari SET kontor = IF(id = 1, 1, 0)");
        sql("DELETE FROM personel_giriscikis");
        sql("DELETE FROM hareketler");
        DavranisAyarlari ayar;
        ayar.izinsizlerikaydet = d.izinsizlerikaydet;
        QList<int> giden;
        GecisMotoru motor(
            db_, ayar, Program::Panel, [&](int, int izin, const QString &, const QString &) { giden << izin; },
            [] { return an("2024-03-06 20:00:00"); });
        // Stands in for the host's check that the answer is overdue; the engine asks it while
        // deciding, so it is set before the read.
        motor.setGecKaldi([&] { return d.gec; });
        const auto s = motor.GecisKontrol(QString::fromLatin1(d.kart), 10, 2);
        ASSERT_TRUE(s) << d.ad;
        EXPECT_EQ(s->izin, d.izin) << d.ad;
        EXPECT_EQ(s->mesaj, d.mesaj) << d.ad;
        EXPECT_EQ(giden, QList<int>{d.izin}) << d.ad;
        EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE kartno = ?", {d.kart}).toInt(), d.kalanKontor) << d.ad;
        // The movement log gets its row in every case, even where the refusal leaves no passage
        // row.
        EXPECT_EQ(
            deger("SELECT COUNT(*) FROM hareketler WHERE gecisdurum = ? AND durummesaj = ?", {d.izin, d.mesaj}).toInt(), 1)
            << d.ad;
        // The stored charge has to agree with the verdict: 1 on an allowed passage, 0 on a refused
        // one, including a pass refused for being late.
        EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_giriscikis WHERE giris_izin = ? AND mesaj = ? AND kontor = "
                        "IF(? = 1, 1, 0)",
                        {d.izin, d.mesaj, d.izin})
                      .toInt(),
                  d.kayit)
            << d.ad;
    }
}

// The recording operations called on their own write, charge and send like GecisKontrol.
TEST_F(GecisMotoruTesti, KayitIslemleriTekBasina) {
    QStringList gidenler;
    GecisMotoru motor(
        db_, DavranisAyarlari{}, Program::Panel,
        [&](int cihaz, int izin, const QString &kart, const QString &isim) {
            gidenler << QStringLiteral("%1/%2/%3/%4").arg(cihaz).arg(izin).arg(kart, isim);
        },
        [] { return an("2024-03-06 20:00:00"); });
    const QDate gun(2024, 3, 6);
    const QTime saat(20, 0, 0);
    sql("UPDATE personel_kartlari SET kontor = 5 WHERE id = 1");
    // The number after the name is the charge: 5 credits less 2 leaves 3.
    auto s = motor.PersonelGecisKaydet(1, "1001", "Ali Veli", 2, 2, 1, 0, 2, 1, 1, 10, 1, saat, gun);
    EXPECT_EQ(s.izin, 1);
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = 1").toInt(), 3);
    // More than the balance: never negative, recorded as a refusal.
    s = motor.PersonelGecisKaydet(1, "1001", "Ali Veli", 4, 2, 1, 0, 2, 1, 1, 10, 1, saat, gun);
    // A charge of 4 exceeds the 3 left, so nothing is taken, not even part of it, and the returned
    // verdict differs from the one passed in.
    EXPECT_EQ(s.izin, 2);
    EXPECT_EQ(s.mesaj, Mesaj::HakYok);
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = 1").toInt(), 3);
    motor.ZiyaretciGecisKaydet(41, 7, "Zeki", 1, 1, 1, 10, 1, saat, gun, "9001");
    motor.TanimsizGecisKaydet(10, kTanimsizPersonel, kOkunamayanKart, Mesaj::TanimsizPersonel);
    // The unreadable card's text is split into two adjacent literals because question marks
    // followed directly by a slash would contain the trigraph for a backslash. The compiler joins
    // the pieces, so the compared value is whole.
    EXPECT_EQ(gidenler, (QStringList{"10/1/1001/Ali Veli", "10/2/1001/Ali Veli", "10/1/9001/Zeki   (Ziyaretçi)",
                                     "10/2/?????"
                                     "/Tanımsız Personel"}));
    // Ordering by id lists the rows in the order of the four calls. The expected text fixes the
    // stored numbers as well, such as 4 for the HakYok refusal.
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(CONCAT(kartno, '/', gecisdurum, '/', durummesaj) ORDER BY id) FROM hareketler")
                  .toString(),
              "1001/1/1,1001/2/4,9001/1/1,?????"
              "/2/5");
    EXPECT_EQ(deger("SELECT COUNT(*) FROM ziyaretci_giriscikis WHERE ellegiris = '0' AND kartno = '9001'").toInt(), 1);
}

// The pass type is checked before anything is written: both a value that is too large and a
// negative one throw, and the movement log stays empty.
TEST_F(GecisMotoruTesti, GecersizGecisTipi) {
    GecisMotoru motor(db_, DavranisAyarlari{}, Program::Panel, {});
    EXPECT_THROW(motor.GecisKontrol("1001", 10, 200), std::invalid_argument);
    EXPECT_THROW(motor.GecisKontrol("1001", 10, -1), std::invalid_argument);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM hareketler").toInt(), 0);
}

// A database a DBA created with the server's latin1 default and the programs
// installed: the engine's own statements read and write Turkish names intact.
TEST(GecisMotoruLatin1, TurkceAdlarBozulmadanGeciyor) {
    const QString ad = yeniVeritabani(false);
    BaglantiAyarlari a = testSunucusu();
    BaglantiSonucu sunucu = baglan(a, QStringLiteral("latin1"), false);
    ASSERT_TRUE(sunucu.tamam()) << sunucu.mesaj.toStdString();
    // Has to run before the installation, because tables created without a character set of their
    // own take the database default in force at that moment.
    calistir(sunucu.db, QStringLiteral("ALTER DATABASE %1 CHARACTER SET latin1").arg(tanimlayiciTirnakla(ad)));
    const Sonuc<KurulumSonucu> kur = veritabaniKur(sunucu.db, ad);
    ASSERT_TRUE(kur) << kur.hata().toStdString();
    ASSERT_EQ(*kur, KurulumSonucu::Kuruldu);
    baglantiyiKapat(sunucu.db);

    a.database = ad;
    BaglantiSonucu b = baglan(a, QStringLiteral("latin1-motor"));
    ASSERT_TRUE(b.tamam()) << b.mesaj.toStdString();
    // The letters Ş, ğ, ı and İ do not exist in latin1, so a single column or connection left in
    // that set would damage the name or the card number.
    const QString isim = QStringLiteral("Şükrü Iğdırlıoğlu");
    calistir(b.db, QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, ?, ?, ?, 1)"),
             {QStringLiteral("İ1001"), QStringLiteral("Şükrü"), QStringLiteral("Iğdırlıoğlu")});
    QStringList giden;
    {
        // The inner block ends the engine's life before the connection it uses is closed.
        GecisMotoru motor(
            b.db, DavranisAyarlari{}, Program::Panel,
            [&](int, int izin, const QString &kart, const QString &ad) {
                giden << QStringLiteral("%1/%2/%3").arg(izin).arg(kart, ad);
            },
            [] { return QDateTime(QDate(2024, 3, 6), QTime(10, 0)); });
        const auto s = motor.GecisKontrol(QStringLiteral("İ1001"), 50, 2); // no device row: price 0
        ASSERT_TRUE(s);
        EXPECT_EQ(s->izin, 1);
    }
    EXPECT_EQ(giden, QStringList{QStringLiteral("1/İ1001/") + isim});
    // Reads the log row back as well, since the name sent to the door could be right while the
    // stored copy was damaged.
    QSqlQuery q = calistir(b.db, QStringLiteral("SELECT isim, kartno FROM hareketler"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), isim);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("İ1001"));
    baglantiyiKapat(b.db);
    veritabaniSil(ad);
}

// Anti-passback finds the door group through the device rows, not the stored `kapi`.
TEST_F(GecisMotoruTesti, AntiPassBackKapiGrubunuCihazlardanBulur) {
    // The first row stores kapi 99, but its device 10 belongs to group 1, so it counts. The last
    // row stores kapi 1, but device 77 has no device row. Going by the stored kapi, the latest
    // passage would be the 09:00 exit and a new entry would wrongly be allowed.
    sql("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, kapi, giris_cikis) VALUES "
        "(1, '2024-03-05', '10:00:00', 2, 10, 99, 1), (1, '2024-03-05', '09:00:00', 1, 12, 1, 2), "
        "(1, '2024-03-04', '23:00:00', 1, 77, 1, 2)");
    GecisMotoru motor(db_, DavranisAyarlari{}, Program::Panel, {});
    // Last row at group 1 (by date, time, id): the refused entry of 03-05 10:00.
    EXPECT_FALSE(motor.AntiPassBackKontrol(1, 1, 1, 1));
    // After an entry the opposite direction is allowed. In the next check the third argument is 0,
    // which switches the rule off, so even a second entry passes.
    EXPECT_TRUE(motor.AntiPassBackKontrol(1, 2, 1, 1));
    EXPECT_TRUE(motor.AntiPassBackKontrol(1, 1, 0, 1));
    EXPECT_TRUE(motor.AntiPassBackKontrol(2, 2, 1, 1)); // no history: direction 0
    // Same date and time: the higher id is the later one.
    sql("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, kapi, giris_cikis) VALUES "
        "(1, '2024-03-05', '10:00:00', 1, 11, 1, 2)");
    // The new row is an exit through device 11 with the same date and time as the refused entry.
    // Its higher id makes it the latest passage, so an entry that was refused above is now
    // allowed.
    EXPECT_TRUE(motor.AntiPassBackKontrol(1, 1, 1, 1));
}

} // namespace
