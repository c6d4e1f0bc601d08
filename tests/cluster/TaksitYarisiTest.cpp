// Two desks on two nodes acting on one member's instalments at the same
// moment, through the desk's membership store. The member's row lock does not
// reach the other node: what keeps the ledger whole is a row both units write
// (the instalment itself, or the member's money turn), so the later commit
// loses certification and its unit runs again on fresh rows.
#include "tests/cluster/IkiMasa.h"
#include "tests/cluster/KumeTesti.h"

#include "data/ParaDenetimi.h"
#include "db/IsBirimi.h"
#include "desk/members/UyeDeposu.h"
#include "desk/money/UyelikDeposu.h"

#include <QDate>
#include <iostream>
#include <vector>

namespace velkora::test {
namespace {

using desk::UyelikDeposu;

constexpr int kTur = 12;
const QDate kGun(2025, 3, 1);

Para P(const char *m) { return *Para::coz(QString::fromLatin1(m)); }

// A refusal for "busy" is what the user meets when the other desk kept
// winning: they press the button again.
template <class F> auto kullaniciGibi(F &&islem) -> decltype(islem()) {
    for (;;) {
        auto s = islem();
        if (s || s.hata() != kMesgulMesaji) return s;
    }
}

// What a desk that never ran its round holds.
template <class T> Sonuc<T> calismadi() { return Sonuc<T>::basarisiz(QStringLiteral("masa çalışmadı")); }

class TaksitYarisi : public KumeTesti {
protected:
    // Member t + 1 of round t with a membership of 300 (its id is t + 1 too);
    // with `taksitli` the whole fee is one unpaid instalment (id t + 1).
    void uyelikler(bool taksitli) {
        for (int t = 0; t < kTur; ++t) {
            const int id = t + 1;
            sql(1, QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (?, ?, 'Taksit', ?)"),
                {id, QStringLiteral("8%1").arg(id, 4, 10, QLatin1Char('0')), id});
            sql(1,
                QStringLiteral("INSERT INTO uyelik_kayitlari (id, Personel_Id, Uyelik_Id, Derece_Id, Tarih, Ucret, "
                               "iskonto, Odenen, Kalan) VALUES (?, ?, 1, 1, ?, 300, 0, 0, 300)"),
                {id, id, kGun});
            if (taksitli)
                sql(1,
                    QStringLiteral("INSERT INTO odeme_plani (id, Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, "
                                   "Kalan, Aciklama) VALUES (?, ?, ?, ?, 300, 0, 300, 'Taksit')"),
                    {id, id, id, kGun});
        }
        dugumlerEsitlensin();
    }

    // Exactly one desk of round t succeeded; `kaybeden` checks the other's refusal.
    template <class S, class F> void tekKazanan(const std::vector<S> &iki, int t, F &&kaybeden) {
        EXPECT_EQ(int(bool(iki[0])) + int(bool(iki[1])), 1)
            << "round " << t << ": " << iki[0].hata().toStdString() << " / " << iki[1].hata().toStdString();
        for (const S &s : iki)
            if (!s) kaybeden(s);
    }

    void paraDenetimiGecer() {
        const ParaDenetimSonucu denetim = paraDenetle(db(3));
        EXPECT_TRUE(denetim.yapildi) << denetim.hata.toStdString();
        EXPECT_TRUE(denetim.tutarli()) << denetim.ihlaller.join(QStringLiteral("\n")).toStdString();
    }
};

// Both desks take the whole remainder of one instalment: one payment is kept,
// the other desk is told the remainder is smaller; never paid twice.
TEST_F(TaksitYarisi, OneInstalmentIsPaidOnce) {
    uyelikler(true);
    std::vector<std::vector<Sonuc<int>>> sonuclar(kTur, std::vector<Sonuc<int>>(2, calismadi<int>()));
    ikiMasadaYaris(dugum(1), dugum(2), kTur, [&](int k, BaglantiDenetcisi &d, int t) {
        UyelikDeposu depo(d);
        sonuclar[t][k - 1] = kullaniciGibi([&] { return depo.odemeEkle(t + 1, t + 1, kGun, P("300")); });
    });
    for (int t = 0; t < kTur; ++t) {
        tekKazanan(sonuclar[t], t, [](const Sonuc<int> &s) {
            EXPECT_TRUE(s.hata().contains(QStringLiteral("taksitin kalanından"))) << s.hata().toStdString();
        });
        const int id = t + 1;
        EXPECT_EQ(deger(3, QStringLiteral("SELECT COUNT(*) FROM odemeler WHERE Odeme_Plan_ID = ?"), {id}).toInt(), 1);
        EXPECT_EQ(Para::sqlden(deger(3, QStringLiteral("SELECT Kalan FROM odeme_plani WHERE id = ?"), {id})), Para());
        EXPECT_EQ(Para::sqlden(deger(3, QStringLiteral("SELECT Odenen FROM uyelik_kayitlari WHERE id = ?"), {id})),
                  P("300"));
    }
    paraDenetimiGecer();
}

// Both desks plan the unplanned remainder of one membership in three
// instalments: one plan is written, the other desk is asked whether to plan
// it a second time; the remainder is never planned twice unasked.
// Disabled until the lost-abort case is closed: now and then a unit on one node
// is aborted by the other node's commit between two statements, the server
// does not report it, and the rest of the unit runs outside any transaction
// (seen here as the remainder planned twice).
TEST_F(TaksitYarisi, DISABLED_RemainderIsPlannedOnce) {
    uyelikler(false);
    std::vector<std::vector<Sonuc<>>> sonuclar(kTur, std::vector<Sonuc<>>(2, calismadi<void>()));
    ikiMasadaYaris(dugum(1), dugum(2), kTur, [&](int k, BaglantiDenetcisi &d, int t) {
        UyelikDeposu depo(d);
        sonuclar[t][k - 1] =
            kullaniciGibi([&] { return depo.taksitleriPlanla(t + 1, 3, kGun, QStringLiteral("Plan"), false); });
    });
    for (int t = 0; t < kTur; ++t) {
        tekKazanan(sonuclar[t], t,
                   [](const Sonuc<> &s) { EXPECT_EQ(s.tur(), desk::kFazlaPlan) << s.hata().toStdString(); });
        const int id = t + 1;
        EXPECT_EQ(deger(3, QStringLiteral("SELECT COUNT(*) FROM odeme_plani WHERE Uyelik_Kayit_ID = ?"), {id}).toInt(), 3)
            << "round " << t;
        EXPECT_EQ(Para::sqlden(deger(3, QStringLiteral("SELECT SUM(Kalan) FROM odeme_plani WHERE Uyelik_Kayit_ID = ?"), {id})),
                  P("300"))
            << "round " << t;
    }
    paraDenetimiGecer();
}

// One desk takes a payment while the other deletes the member: either the
// payment is refused (the member is gone) or it moves to the archive with the
// member; no payment stays behind in the live tables of a deleted member.
// Disabled for the same lost-abort case (the deletion then ends with "member
// not found").
TEST_F(TaksitYarisi, DISABLED_PaymentAndDeletionOfOneMemberLeaveNothingBehind) {
    uyelikler(true);
    std::vector<Sonuc<int>> odemeler(kTur, calismadi<int>());
    std::vector<Sonuc<>> silmeler(kTur, calismadi<void>());
    ikiMasadaYaris(dugum(1), dugum(2), kTur, [&](int k, BaglantiDenetcisi &d, int t) {
        if (k == 1) {
            UyelikDeposu depo(d);
            odemeler[t] = kullaniciGibi([&] { return depo.odemeEkle(t + 1, t + 1, kGun, P("100")); });
        } else {
            desk::UyeDeposu depo(d, {});
            silmeler[t] = kullaniciGibi([&] { return depo.sil(t + 1); });
        }
    });
    int ikisiBirden = 0;
    for (int t = 0; t < kTur; ++t) {
        const int id = t + 1;
        EXPECT_TRUE(silmeler[t]) << "round " << t << ": " << silmeler[t].hata().toStdString();
        for (const char *tablo : {"personel_kartlari", "uyelik_kayitlari", "odeme_plani", "odemeler"})
            EXPECT_EQ(deger(3,
                            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                .arg(QLatin1String(tablo),
                                     QLatin1String(QByteArray(tablo) == "personel_kartlari" ? "id" : "Personel_Id")),
                            {id})
                          .toInt(),
                      0)
                << "round " << t << ": " << tablo << " kept a row of the deleted member";
        const int arsivde =
            deger(3, QStringLiteral("SELECT COUNT(*) FROM silinen_odemeler WHERE Personel_Id = ?"), {id}).toInt();
        EXPECT_EQ(arsivde, odemeler[t] ? 1 : 0) << "round " << t << ": " << odemeler[t].hata().toStdString();
        if (odemeler[t]) ++ikisiBirden;
    }
    std::cout << "[ cluster  ] payments kept before the deletion: " << ikisiBirden << " of " << kTur << "\n";
    paraDenetimiGecer();
}

} // namespace
} // namespace velkora::test
