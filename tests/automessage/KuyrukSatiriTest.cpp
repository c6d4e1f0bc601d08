// The after-handling of a handled queue row: exactly its own status, plan
// stamp and reminder flag, written as one unit.

#include "automessage/KuyrukSatiri.h"
#include "db/Veritabani.h"
#include "tests/automessage/MesajTesti.h"

using namespace velkora;
using namespace velkora::test;

namespace {

// Everything an after-handling could touch, to compare before and after.
struct Durum {
    QMap<int, QDate> planTarihleri;  // personel_mesaj id → Tarih
    QMap<int, QList<int>> bayraklar; // odeme_plani id → MesajOnce, MesajGun, MesajSonra
    QMap<int, QString> kuyruk;       // mesaj_tampon id → Durum/Tip/MesajID/TabloID
    bool operator==(const Durum &) const = default;
};

class SonIslemTesti : public MesajTesti {
protected:
    Durum durum() {
        Durum d;
        QSqlQuery q = sql(QStringLiteral("SELECT id, Tarih FROM personel_mesaj"));
        while (q.next()) d.planTarihleri.insert(q.value(0).toInt(), q.value(1).toDate());
        q = sql(QStringLiteral("SELECT id, MesajOnce, MesajGun, MesajSonra FROM odeme_plani"));
        while (q.next())
            d.bayraklar.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
        q = sql(QStringLiteral("SELECT id, Durum, Tip, MesajID, TabloID FROM mesaj_tampon"));
        while (q.next())
            d.kuyruk.insert(q.value(0).toInt(), QStringLiteral("%1/%2/%3/%4")
                                                    .arg(q.value(1).toInt())
                                                    .arg(q.value(2).toInt())
                                                    .arg(q.value(3).toInt())
                                                    .arg(q.value(4).toInt()));
        return d;
    }

    int kuyrukSatiri(int tip, int mesajId, int tabloId) {
        sql(QStringLiteral("INSERT INTO mesaj_tampon (Mesaj, Telefonlar, HataKodu, Durum, Tip, MesajID, Saat, TabloID, "
                           "GonderimSekli) VALUES ('m', '05321112233', 0, 0, ?, ?, '10:00:00', ?, 0)"),
            {tip, mesajId, tabloId});
        return deger(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }

    // A member with one plan of every kind, instalments of two members, and a
    // membership plan whose id is also an instalment's id, so a flag written
    // to the wrong table or for the wrong type shows.
    void SetUp() override {
        MesajTesti::SetUp();
        uye_ = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
        const int baska = uye(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("05321112244"));
        for (int tip = 0; tip <= 6; ++tip) planlar_.append(plan(uye_, tip, 1));
        plan(baska, 0, 1);
        taksit_ = taksit(uye_, bugun_.addDays(-3));
        taksit(uye_, bugun_.addDays(3));
        taksit(baska, bugun_);
        sql(QStringLiteral(
                "INSERT INTO personel_plan (id, Personel_ID, KapiNo, Tarihinden, Tarihine) VALUES (?, ?, 1, ?, ?)"),
            {taksit_, uye_, bugun_.addYears(-1), bugun_.addDays(3)});
    }

    int uye_ = 0;
    int taksit_ = 0;
    QList<int> planlar_; // index: plan kind
};

struct TurDurumu {
    int kuyrukTipi;
    int planTipi; // the plan kind that makes such a row
    int bayrak;   // index of the flag set on the row's instalment, -1 for none
};
void PrintTo(const TurDurumu &t, std::ostream *os) { *os << "queue type " << t.kuyrukTipi; }

class SonIslemTuru : public SonIslemTesti, public ::testing::WithParamInterface<TurDurumu> {};

TEST_P(SonIslemTuru, StampsOnlyItsOwnPlanAndSetsOnlyItsOwnFlag) {
    const TurDurumu t = GetParam();
    // TabloID: the instalment for payment rows, the membership plan for
    // membership-end rows; a special-day row carries none, but a stray id there
    // must not reach odeme_plani either.
    const int satir = kuyrukSatiri(t.kuyrukTipi, planlar_[t.planTipi], taksit_);
    const int diger = kuyrukSatiri(2, planlar_[0], taksit_);
    Durum beklenen = durum();
    beklenen.planTarihleri[planlar_[t.planTipi]] = bugun_;
    if (t.bayrak >= 0) beklenen.bayraklar[taksit_][t.bayrak] = 1;
    beklenen.kuyruk.remove(satir);

    KuyrukSatiri s;
    s.id = satir;
    s.Tip = t.kuyrukTipi;
    s.MesajID = planlar_[t.planTipi];
    s.TabloID = taksit_;
    sonIslemYaz(db_, s, 1, bugun_);

    const Durum sonra = durum();
    EXPECT_EQ(sonra.planTarihleri, beklenen.planTarihleri);
    EXPECT_EQ(sonra.bayraklar, beklenen.bayraklar);
    EXPECT_EQ(sonra.kuyruk, beklenen.kuyruk);
    EXPECT_TRUE(sonra.kuyruk.contains(diger));
}

INSTANTIATE_TEST_SUITE_P(Turler, SonIslemTuru,
                         ::testing::Values(TurDurumu{1, 5, -1},  // special day
                                           TurDurumu{2, 0, 0},   // before payment: MesajOnce
                                           TurDurumu{3, 1, 1},   // payment day: MesajGun
                                           TurDurumu{4, 2, 2},   // after payment: MesajSonra
                                           TurDurumu{5, 3, -1},  // weekly
                                           TurDurumu{6, 4, -1},  // monthly
                                           TurDurumu{7, 6, -1}), // membership end
                         [](const auto &bilgi) { return "Tip" + std::to_string(bilgi.param.kuyrukTipi); });

TEST_F(SonIslemTesti, ImmediateRowGetsItsStatusAndStays) {
    const int satir = anlikMesaj(QStringLiteral("anlık"), QStringLiteral("05321112233"));
    for (const int durumu : {2, 1}) {
        Durum beklenen = durum();
        KuyrukSatiri s;
        s.id = satir;
        s.Tip = 0;
        s.MesajID = planlar_[0]; // an immediate row names no plan: nothing else may change
        s.TabloID = taksit_;
        sonIslemYaz(db_, s, durumu, bugun_);
        beklenen.kuyruk[satir] = QStringLiteral("%1/0/0/0").arg(durumu);
        EXPECT_EQ(durum(), beklenen);
    }
}

TEST_F(SonIslemTesti, AFailureHalfWayWritesNothing) {
    const int satir = kuyrukSatiri(2, planlar_[0], taksit_);
    const Durum once = durum();
    // The stamp goes first, then the flag fails: the stamp must not stay, or
    // the plan would be stamped while its row could be sent again.
    sql(QStringLiteral("RENAME TABLE odeme_plani TO odeme_plani_gizli"));
    KuyrukSatiri s;
    s.id = satir;
    s.Tip = 2;
    s.MesajID = planlar_[0];
    s.TabloID = taksit_;
    EXPECT_THROW(sonIslemYaz(db_, s, 1, bugun_), VeritabaniHatasi);
    sql(QStringLiteral("RENAME TABLE odeme_plani_gizli TO odeme_plani"));
    EXPECT_EQ(durum(), once);
    // Repeating the unit finishes it.
    sonIslemYaz(db_, s, 1, bugun_);
    EXPECT_EQ(deger(QStringLiteral("SELECT Tarih FROM personel_mesaj WHERE id = ?"), {planlar_[0]}).toDate(), bugun_);
    EXPECT_EQ(deger(QStringLiteral("SELECT MesajOnce FROM odeme_plani WHERE id = ?"), {taksit_}).toInt(), 1);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon WHERE id = ?"), {satir}).toInt(), 0);
}

} // namespace
