// The device and door-group store on the real database: new numbers, MW
// renumbering with its door rights and special permissions, and the refusals.
#include "data/KapiCihazDeposu.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

using namespace velkora;
using namespace velkora::test;

namespace {
class KapiCihazDeposuTesti : public VeritabaniTesti {
protected:
    // Names each device after its number, so 3 becomes "C3"; the renumbering test uses that name
    // to recognise the row.
    void cihazlarEkle(std::initializer_list<int> numaralar) {
        for (int n : numaralar) sql("INSERT INTO cihazlar (cihazno, cihazadi) VALUES (?, ?)", {n, QString("C%1").arg(n)});
    }
    // Reads the row through the store, so a test can change one field and save the rest as it was.
    // When the number is missing the test is marked as failed, but it carries on with an empty
    // row.
    CihazSatiri cihaz(int no) {
        const auto l = KapiCihazDeposu(db_).cihazlar();
        EXPECT_TRUE(l) << l.hata().toStdString();
        if (l)
            for (const auto &c : *l)
                if (c.cihazno == no) return c;
        ADD_FAILURE() << "no device " << no;
        return {};
    }
};
} // namespace

TEST_F(KapiCihazDeposuTesti, NewNumbersForZkAndMw) {
    KapiCihazDeposu d(db_);
    EXPECT_EQ(*d.yeniZkNumarasi(), 1);
    EXPECT_EQ(*d.yeniMwNumarasi(), 1);
    cihazlarEkle({1, 2, 4});
    // With 1, 2 and 4 taken, the ZK number fills the first gap, 3, while the MW number goes one
    // past the highest, 5.
    EXPECT_EQ(*d.yeniZkNumarasi(), 3);
    EXPECT_EQ(*d.yeniMwNumarasi(), 5);
}

TEST_F(KapiCihazDeposuTesti, RenumberingAnMwDeviceMovesItsDoorRightsAndSpecialPermissions) {
    cihazlarEkle({3, 4});
    // The rows get rising ids in this order, so the list ordered by id reads 3,3,4 before the
    // change and 7,7,4 after it.
    sql("INSERT INTO kapi_yetkileri (grup_id, cihazno) VALUES (1, 3), (2, 3), (1, 4)");
    sql("INSERT INTO ozel_izinler (personel_id, tarih, cihaz) VALUES (5, '2026-12-15', 3)");
    KapiCihazDeposu d(db_);
    CihazSatiri c = cihaz(3);
    c.cihazno = 7;
    // The row carries the new number, and the second argument is the number the device is stored
    // under now.
    const auto s = d.mwCihazKaydet(c, 3);
    ASSERT_TRUE(s) << s.hata().toStdString();
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(cihazno ORDER BY id) FROM kapi_yetkileri").toString(), "7,7,4");
    EXPECT_EQ(deger("SELECT cihaz FROM ozel_izinler").toInt(), 7);
    // The name came along, so the device kept its data under the new number.
    EXPECT_EQ(deger("SELECT cihazadi FROM cihazlar WHERE cihazno = 7").toString(), "C3");
    // Keeping the number changes no door right.
    c.cihazadi = "Yeni ad";
    // Old and new number are both 7 here, so a device's own number must not count as already in
    // use.
    const auto ayni = d.mwCihazKaydet(c, 7);
    ASSERT_TRUE(ayni) << ayni.hata().toStdString();
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(cihazno ORDER BY id) FROM kapi_yetkileri").toString(), "7,7,4");
}

TEST_F(KapiCihazDeposuTesti, MwNumbersInUseOrOutOfRangeAreRefusedAndChangeNothing) {
    cihazlarEkle({3, 4});
    sql("INSERT INTO kapi_yetkileri (grup_id, cihazno) VALUES (1, 3)");
    sql("INSERT INTO ozel_izinler (personel_id, tarih, cihaz) VALUES (5, '2026-12-15', 3)");
    KapiCihazDeposu d(db_);
    // Each entry pairs a new number with a phrase its refusal must contain. 200 is free and
    // between 1 and 999, yet it is refused with a message about special permissions; the test
    // above moves a device with such a permission to 7 without trouble.
    const struct {
        int no;
        const char *parca;
    } tablo[] = {{4, "zaten var"}, {0, "1 ile 999"}, {1000, "1 ile 999"}, {-3, "1 ile 999"}, {200, "özel izin"}};
    for (const auto &t : tablo) {
        // Read afresh in each round, which also fails the test if an earlier refusal had moved
        // device 3 after all.
        CihazSatiri c = cihaz(3);
        c.cihazno = t.no;
        const auto s = d.mwCihazKaydet(c, 3);
        EXPECT_FALSE(s) << t.no;
        EXPECT_TRUE(s.hata().contains(QString::fromUtf8(t.parca))) << s.hata().toStdString();
        // Device, door right and special permission are all checked, because a refusal halfway
        // through would leave them with different numbers.
        EXPECT_EQ(deger("SELECT COUNT(*) FROM cihazlar WHERE cihazno = 3").toInt(), 1) << t.no;
        EXPECT_EQ(deger("SELECT cihazno FROM kapi_yetkileri").toInt(), 3) << t.no;
        EXPECT_EQ(deger("SELECT cihaz FROM ozel_izinler").toInt(), 3) << t.no;
    }
    // A new MW device with a number in use is refused as well.
    CihazSatiri yeni;
    yeni.cihazno = 4;
    // No old number means a new device, so 4 must be refused and not overwrite the existing row.
    EXPECT_FALSE(d.mwCihazKaydet(yeni, std::nullopt));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM cihazlar").toInt(), 2);
}

TEST_F(KapiCihazDeposuTesti, ADoorGroupADeviceStillUsesIsNotDeleted) {
    KapiCihazDeposu d(db_);
    const auto id = d.kapiGrubuKaydet({0, "Salon", 1, Para::binde(12345500), -2});
    ASSERT_TRUE(id);
    sql("INSERT INTO cihazlar (cihazno, kapi_grubu) VALUES (1, ?)", {*id});
    const auto s = d.kapiGrubuSil(*id);
    EXPECT_FALSE(s);
    // The message tells how many devices still use the group, here one.
    EXPECT_TRUE(s.hata().contains("1 cihazda")) << s.hata().toStdString();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM kapi_gruplari").toInt(), 1);
    // With 0 the device belongs to no group, and the same delete now goes through.
    sql("UPDATE cihazlar SET kapi_grubu = 0");
    EXPECT_TRUE(d.kapiGrubuSil(*id));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM kapi_gruplari").toInt(), 0);
}

TEST_F(KapiCihazDeposuTesti, DoorGroupFeeAndCreditRoundTripExactly) {
    KapiCihazDeposu d(db_);
    // Amounts are whole thousandths, so 250750 is 250,75 and no rounding can creep in on the way
    // to the database and back.
    ASSERT_TRUE(d.kapiGrubuKaydet({0, "Havuz", 0, Para::binde(250750), -3}));
    const auto gruplar = d.kapiGruplari();
    ASSERT_TRUE(gruplar);
    const auto &l = *gruplar;
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].ucret.binde(), 250750);
    EXPECT_EQ(l[0].kontor, -3);
    EXPECT_EQ(l[0].ucret.metin(), "250,75");
    // A zero in the thousandths place is not shown, so 1234567890 ends in ,89, but two decimals
    // remain even for a whole amount such as -5,00.
    EXPECT_EQ(Para::binde(1234567890).metin(), "1.234.567,89");
    EXPECT_EQ(Para::binde(-5000).metin(), "-5,00");
    // A name made only of spaces is refused like a missing one.
    EXPECT_FALSE(d.kapiGrubuKaydet({0, "  ", 0, Para(), 1}));
    // The device list shows the group's name.
    sql("INSERT INTO cihazlar (cihazno, kapi_grubu) VALUES (1, ?)", {qint64(l[0].id)});
    const auto cihazlar = d.cihazlar();
    ASSERT_TRUE(cihazlar);
    EXPECT_EQ(cihazlar->at(0).kapiAdi, "Havuz");
}

TEST(ParaOku, TurkishAndPlainAmountsReadExactly) {
    // A comma starts the decimals. A dot before exactly three digits groups thousands, so "1.234"
    // is 1234000, while "12.50" is read as a decimal and gives 12500. A fourth decimal does not
    // fit into thousandths and is refused, not rounded. The last entry holds digits that are not
    // ASCII.
    const struct {
        const char *metin;
        std::optional<qint64> binde;
    } tablo[] = {
        {"1.234,50", 1234500},     {"1234,5", 1234500},      {"0,125", 125},
        {"-12", -12000},           {"250", 250000},          {"12.50", 12500},
        {"1.234", 1234000},        {" 7,0 ", 7000},          {"1.234.567,89", 1234567890},
        {"", std::nullopt},        {"abc", std::nullopt},    {"1,2345", std::nullopt},
        {"12.34.5", std::nullopt}, {"1.23,4", std::nullopt}, {"--1", std::nullopt},
        {"1,2,3", std::nullopt},   {"١٢", std::nullopt},
    };
    for (const auto &t : tablo) {
        const auto p = Para::coz(QString::fromUtf8(t.metin));
        EXPECT_EQ(p ? std::optional<qint64>(p->binde()) : std::nullopt, t.binde) << t.metin;
    }
    // What the grid shows reads back to the same amount.
    for (qint64 b : {0LL, 250750LL, 1234567890LL, -5000LL})
        EXPECT_EQ(Para::coz(Para::binde(b).metin()), Para::binde(b)) << b;
}

TEST_F(KapiCihazDeposuTesti, DatabaseErrorsAreToldToTheConnectionsSupervisor) {
    // Without the table each read of the devices fails in the database, which is the error the
    // test needs.
    sql("DROP TABLE cihazlar");
    KapiCihazDeposu d(db_);
    int bildirilen = 0;
    bool koptu = false;
    // The handler's return value says whether the connection is lost. It captures koptu by
    // reference, so changing the variable later changes the answer of the same store.
    d.setHataBildirici([&](const VeritabaniHatasi &) {
        ++bildirilen;
        return koptu;
    });
    auto s = d.cihazlar();
    EXPECT_FALSE(s);
    // One failed call reports exactly once; the second call below brings the count to 2.
    EXPECT_EQ(bildirilen, 1);
    EXPECT_TRUE(s.hata().startsWith("Cihazlar okunamadı")) << s.hata().toStdString();
    koptu = true; // the supervisor says the connection is gone: the user is asked to try again
    s = d.cihazlar();
    EXPECT_EQ(bildirilen, 2);
    EXPECT_TRUE(s.hata().contains("yeniden bağlanmayı")) << s.hata().toStdString();
}
