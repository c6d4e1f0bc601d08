// The statements the device stations and the panel run on `cihazlar`, on the
// real database: link states, the operator's switch-off, the MW poll list and
// EGS addressing all or nothing.
#include "data/CihazDeposu.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

using namespace velkora;
using namespace velkora::test;

namespace {
// Rows are put in and read back with plain SQL and not through the store under test, so an error
// in the store's own reading cannot hide an error in its writing.
class CihazDeposuTesti : public VeritabaniTesti {
protected:
    void cihazEkle(int no, int aktif) {
        sql("INSERT INTO cihazlar (cihazno, cihazadi, aktif) VALUES (?, ?, ?)", {no, QString("C%1").arg(no), aktif});
    }
    // A column name cannot be a bound parameter, so it is pasted into the text; callers pass
    // literals. The device number is bound.
    QVariant sutun(const char *ad, int no) {
        return deger(QStringLiteral("SELECT %1 FROM cihazlar WHERE cihazno = ?").arg(QLatin1String(ad)), {no});
    }
};
} // namespace

TEST_F(CihazDeposuTesti, ASupervisorPassWritesActiveOnlyWhenTheOperatorSaidNo) {
    struct Durum {
        bool pasifYap;
        int beklenenAktif;
    };
    for (const Durum d : {Durum{false, 1}, Durum{true, 0}}) {
        sql("DELETE FROM cihazlar");
        cihazEkle(7, 1);
        // State 2 and count 4 are written in both cases; the last argument decides whether the
        // active flag drops to 0 or stays 1.
        CihazDeposu(db_).durumYaz(7, 2, 4, d.pasifYap);
        EXPECT_EQ(sutun("durum", 7).toInt(), 2) << d.pasifYap;
        EXPECT_EQ(sutun("denemesayisi", 7).toInt(), 4) << d.pasifYap;
        EXPECT_EQ(sutun("aktif", 7).toInt(), d.beklenenAktif) << d.pasifYap;
    }
}

TEST_F(CihazDeposuTesti, PollListAndLinkStatesByNumber) {
    // Added as 3, 1, 2 so that the expected {1, 3} proves the sorting as well as the leaving out
    // of the inactive device 2.
    cihazEkle(3, 1);
    cihazEkle(1, 1);
    cihazEkle(2, 0);
    const CihazDeposu d(db_);
    EXPECT_EQ(d.aktifNumaralar(), (std::vector<int>{1, 3}));

    // Link states go by number alone: device 2 is inactive and still gets its state.
    d.durumlariYaz({{1, 1}, {2, 2}, {3, 1}});
    EXPECT_EQ(sutun("durum", 1).toInt(), 1);
    EXPECT_EQ(sutun("durum", 2).toInt(), 2);
    EXPECT_EQ(sutun("durum", 3).toInt(), 1);
    d.durumlariSifirla();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM cihazlar WHERE durum <> 0").toInt(), 0);
}

TEST_F(CihazDeposuTesti, AddressingReplacesTheRowsOrLeavesThemAsTheyWere) {
    // Device 9 is there beforehand to show that addressing removes old rows as well as adding new
    // ones.
    cihazEkle(9, 1);
    const CihazDeposu d(db_);
    CihazSatiri a, b;
    a.cihazno = 1, a.cihazadres = 10, a.cihazadi = QStringLiteral("Giriş");
    b.cihazno = 2, b.cihazadres = 11, b.cihazadi = QStringLiteral("Çıkış");
    d.adreslenenlerleDegistir({a, b});
    std::vector<CihazSatiri> l = d.satirlar();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].cihazadi, QStringLiteral("Giriş"));
    EXPECT_EQ(l[1].cihazadres, 11);

    // Two readers with one number: the second insert fails and the first two rows stay.
    CihazSatiri c = a;
    // Number 5 is new, so a row left over from the failed call would show up. By the time the
    // second insert fails the old rows are already replaced, so they can return only if the whole
    // exchange is undone.
    c.cihazno = 5;
    EXPECT_THROW(d.adreslenenlerleDegistir({c, c}), VeritabaniHatasi);
    l = d.satirlar();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].cihazno, 1);
    EXPECT_EQ(l[1].cihazno, 2);
}
