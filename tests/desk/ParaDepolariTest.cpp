// Memberships, payments and credit sales: the arithmetic as tables, the
// wizard and the allocation on the real database, a failure injected mid-way,
// two desks racing for the same instalment and the same balance, and the
// ledger check after each.

#include "data/ParaDenetimi.h"
#include "data/VeriKurallari.h"
#include "db/BaglantiDenetcisi.h"
#include "desk/money/KontorDeposu.h"
#include "desk/money/OdemeDeposu.h"
#include "desk/money/ParaHesaplari.h"
#include "desk/members/UyeDeposu.h"
#include "desk/money/UyelikDeposu.h"
#include "desk/money/UyelikSihirbazi.h"
#include "tests/support/TestVeritabani.h"

#include <QThread>
#include <atomic>
#include <functional>

namespace velkora::test {
namespace {

using namespace velkora::desk;

// Amounts are written the Turkish way, with a comma before the decimals, so "33,333" is
// thirty-three and a third rather than thirty-three thousand. The parse result is dereferenced
// unchecked, so pass only literals that Para::coz accepts.
Para P(const char *m) { return *Para::coz(QString::fromLatin1(m)); }

// Drops the value of a result and keeps only success or the error text, so commands with different
// return types fit in one table of Sonuc<>. The kind that tur() gives is not carried over; check
// that on the original result.
template <class T> Sonuc<> yalin(const Sonuc<T> &r) { return r ? Sonuc<>() : Sonuc<>::basarisiz(r.hata()); }

// --- Arithmetic without a database ---

TEST(ParaHesap, AyIlerletAyinSonunaKirpar) {
    struct Durum {
        QDate ilk;
        int ay;
        QDate beklenen;
    };
    // The day is clipped to the length of the target month and is counted from the original date.
    // 31 January 2024 plus 2 gives 31 March, not the 29th that stepping through February would
    // leave. 29 February plus 12 becomes the 28th, but plus 48 lands on a leap year and keeps the
    // 29th. Zero months returns the date unchanged.
    const Durum tablo[] = {
        {{2025, 1, 31}, 1, {2025, 2, 28}},  {{2024, 1, 31}, 1, {2024, 2, 29}},  {{2024, 1, 31}, 2, {2024, 3, 31}},
        {{2024, 2, 29}, 12, {2025, 2, 28}}, {{2024, 2, 29}, 48, {2028, 2, 29}}, {{2025, 11, 30}, 3, {2026, 2, 28}},
        {{2025, 12, 15}, 1, {2026, 1, 15}}, {{2025, 8, 31}, 1, {2025, 9, 30}},  {{2025, 5, 10}, 0, {2025, 5, 10}},
    };
    for (const Durum &d : tablo)
        EXPECT_EQ(ayIlerlet(d.ilk, d.ay), d.beklenen) << d.ilk.toString(Qt::ISODate).toStdString() << "+" << d.ay;
}

TEST(ParaHesap, TaksitPlaniIlkVadedenSayarVeTamToplar) {
    // The first instalment falls on the given date itself, not a month later, and the later ones
    // are counted from that date rather than from the one before.
    const auto l = taksitPlani(P("900"), 3, QDate(2025, 1, 31));
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], (PlanliTaksit{QDate(2025, 1, 31), P("300")}));
    EXPECT_EQ(l[1], (PlanliTaksit{QDate(2025, 2, 28), P("300")}));
    EXPECT_EQ(l[2], (PlanliTaksit{QDate(2025, 3, 31), P("300")})); // not 28 March
    // 100 does not divide by 3, so the rows are rounded to three decimals and the last takes the
    // difference: 33,333 + 33,333 + 33,334 = 100 exactly. Were all three rounded alike, the plan
    // would fall 0,001 short of the debt.
    const auto y = taksitPlani(P("100"), 3, QDate(2025, 6, 1));
    EXPECT_EQ(y[0].ucret, P("33,333"));
    EXPECT_EQ(y[2].ucret, P("33,334"));
}

TEST(ParaHesap, GirdiDenetimleri) {
    // An instalment count must be a whole number of at least 1 and below 121. Spaces around it are
    // tolerated.
    EXPECT_FALSE(taksitSayisiCoz(QStringLiteral("0")));
    EXPECT_FALSE(taksitSayisiCoz(QStringLiteral("abc")));
    EXPECT_FALSE(taksitSayisiCoz(QStringLiteral("121")));
    EXPECT_EQ(*taksitSayisiCoz(QStringLiteral(" 12 ")), 12);
    // The arguments are price, discount and amount paid. Paying exactly what the discount leaves,
    // 1000 − 100 = 900, is allowed; the refused rows below go one thousandth past a limit or below
    // zero.
    EXPECT_TRUE(uyelikTutarlariDenetle(P("1000"), P("100"), P("900")));
    EXPECT_FALSE(uyelikTutarlariDenetle(P("1000"), P("1000,001"), P("0")));
    EXPECT_FALSE(uyelikTutarlariDenetle(P("1000"), P("100"), P("900,001")));
    EXPECT_FALSE(uyelikTutarlariDenetle(P("1000"), P("-1"), P("0")));
    EXPECT_FALSE(tutarCoz(QStringLiteral("-5"), QStringLiteral("İskonto")));
    // Money has three decimals at most, so a fourth is refused instead of being rounded silently.
    EXPECT_FALSE(tutarCoz(QStringLiteral("1,0001"), QStringLiteral("İskonto")));
    // A field left empty counts as zero and is not an error.
    EXPECT_EQ(*tutarCoz(QString(), QStringLiteral("İskonto")), Para());
}

TEST(ParaHesap, KontorFiyatiIkiYonde) {
    struct Durum {
        qint64 miktar;
        const char *birim;
        int iskonto;
        const char *fiyat;
    };
    // Price is quantity × unit price less the discount percentage, rounded to three decimals. 50 ×
    // 2 = 100 less 10% is 90; 7 × 0,333 = 2,331 less 33% is 1,56177, which becomes 1,562.
    const Durum tablo[] = {{50, "2", 10, "90"}, {3, "1,1", 0, "3,3"}, {7, "0,333", 33, "1,562"}, {1, "1", 0, "1"}};
    for (const Durum &d : tablo) {
        EXPECT_EQ(kontorUcreti(d.miktar, P(d.birim), d.iskonto), P(d.fiyat)) << d.miktar;
    }
    // The reverse direction: at 2 less 10% a credit costs 1,8, and 90 / 1,8 = 50. With 91 the
    // quotient is 50,55… and the fraction is dropped.
    EXPECT_EQ(kontorMiktari(P("90"), P("2"), 10), 50);
    EXPECT_EQ(kontorMiktari(P("91"), P("2"), 10), 50);  // whole credits only
    EXPECT_EQ(kontorMiktari(P("3,3"), P("1,1"), 0), 3); // exact, where 3.3 / 1.1 in binary gives 2.999…
    // With a full discount or a zero unit price a credit costs nothing, so no quantity follows
    // from an amount. The answer is then empty instead of a division by zero.
    EXPECT_FALSE(kontorMiktari(P("90"), P("2"), 100).has_value());
    EXPECT_FALSE(kontorMiktari(P("90"), Para(), 10).has_value());
    // The arguments are quantity, unit price, discount percentage, price and amount paid. Paying
    // the full price is the upper limit; each call below breaks one rule: quantity 0, unit price
    // 0, discount outside 0 to 99, or payment above the price.
    EXPECT_TRUE(kontorSatisiDenetle(50, P("2"), 10, P("90"), P("90")));
    EXPECT_FALSE(kontorSatisiDenetle(0, P("2"), 10, P("90"), P("0")));
    EXPECT_FALSE(kontorSatisiDenetle(5, P("0"), 10, P("90"), P("0")));
    EXPECT_FALSE(kontorSatisiDenetle(5, P("2"), 100, P("90"), P("0")));
    EXPECT_FALSE(kontorSatisiDenetle(5, P("2"), -1, P("90"), P("0")));
    EXPECT_FALSE(kontorSatisiDenetle(5, P("2"), 10, P("90"), P("90,001")));
}

TEST(ParaHesap, DagitimSirasiVeFazlasi) {
    // Each row gives id, due date, amount, paid so far and remainder; here both instalments are
    // wholly open.
    const QList<AcikTaksit> iki = {{1, QDate(2025, 3, 1), P("100"), Para(), P("100"), {}, 0},
                                   {2, QDate(2025, 4, 1), P("100"), Para(), P("100"), {}, 0}};
    int soruldu = 0;
    // Stands in for the user's choice: it gets the instalments still open and returns the id of
    // the one to pay next. The counter shows how often the user would be interrupted.
    auto mart = [&](const QList<AcikTaksit> &l, Para) {
        ++soruldu;
        return l[0].id;
    };
    // 150: March chosen and paid, April gets 50 without a question.
    auto d = odemeDagit(P("150"), iki, mart);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (QList<Dagitim>{{1, P("100")}, {2, P("50")}}));
    EXPECT_EQ(soruldu, 1);
    // 250: both paid, 50 left over on −5.
    d = odemeDagit(P("250"), iki, mart);
    EXPECT_EQ(*d, (QList<Dagitim>{{1, P("100")}, {2, P("100")}, {-5, P("50")}}));
    // Nothing open: all on −5 without a question.
    soruldu = 0;
    d = odemeDagit(P("80"), {}, mart);
    EXPECT_EQ(*d, (QList<Dagitim>{{-5, P("80")}}));
    EXPECT_EQ(soruldu, 0);
    // Cancelled at the first question: nothing.
    EXPECT_FALSE(odemeDagit(P("500"), iki, [](const QList<AcikTaksit> &, Para) { return -2; }).has_value());
    // Choosing April first leaves March for the single-row step.
    d = odemeDagit(P("120"), iki, [](const QList<AcikTaksit> &l, Para) { return l.last().id; });
    EXPECT_EQ(*d, (QList<Dagitim>{{2, P("100")}, {1, P("20")}}));
}

// --- On the real database ---

// Runs f(1) and f(2) at the same time, each on a thread of its own.
void ikiMasada(const std::function<void(int)> &f) {
    // Each thread is waited for before its unique_ptr goes out of scope, because destroying a
    // QThread that is still running aborts the program. f runs on both threads at once, so
    // whatever it shares must be atomic, and each run has to open its own database connection.
    std::unique_ptr<QThread> a(QThread::create(f, 1)), b(QThread::create(f, 2));
    a->start();
    b->start();
    a->wait();
    b->wait();
}

// Gives each database test one open desk connection, a member with id 1 and two priced membership
// levels, plus helpers that bring the wizard past its first inputs and run the ledger check. Tests
// that need a second desk open a further BaglantiDenetcisi under another name.
class ParaDeposuTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        // The base SetUp has to run first, since the connection is opened with its ayar_. If
        // opening fails, the ASSERT ends SetUp before anything is seeded, and the test body does
        // not run.
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
        // The discount has a fraction on purpose: the credit sale test expects 10 from 10.6, which
        // tells cutting off from rounding up to 11.
        sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, iskonto) VALUES (1, '00001', 'Ada', 'Kaya', 10.6)");
        sql("INSERT INTO uyelik_alanlari (id, UyelikAdi, aciklama) VALUES (1, 'Yüzme', 'Havuz')");
        // Level 1 has a round price that keeps sums easy to follow; level 2 is large and has odd
        // kuruş, for the test that looks for lost fractions.
        sql("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret, aciklama) VALUES (1, 1, 'Yıllık', 1000, ''), "
            "(2, 1, 'Büyük', 98765.43, '')");
    }
    void TearDown() override {
        // The reverse order of SetUp: the desk connection is closed before the base class takes
        // down what it was opened on.
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    // Reads a single cell. Queries without a WHERE depend on the test having one matching row, or
    // on an aggregate; add a filter once a test creates a second membership.
    Para para(const QString &k, const QVariantList &d = {}) { return Para::sqlden(deger(k, d)); }
    // The ledger check finds nothing, or exactly the lines given (a wizard
    // stopped between its steps leaves a remainder no instalment covers yet).
    void tutarliOlmali(const QStringList &beklenen = {}) {
        const ParaDenetimSonucu s = paraDenetle(db_);
        // A check that could not run also has no violations to show, so this comes before the
        // comparison. The ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(s.yapildi) << s.hata.toStdString();
        // The whole list is compared, in order, so an unexpected extra line fails just as a
        // missing one does.
        EXPECT_EQ(s.ihlaller, beklenen) << s.ihlaller.join('\n').toStdString();
    }
    // Builds the ledger check's line for a membership of member 1 whose remainder exceeds what its
    // instalments still have open. The amounts must add up as kalan = taksitlerde + fark, for
    // example 960,00 = 460,00 + 500,00, and are compared as formatted text.
    static QString karsilanmayan(int uyelik, const char *kalan, const char *taksitlerde, const char *fark) {
        return QStringLiteral("Üyelik %1 (üye 1): Kalan %2, taksitlerinin kalanı yalnız %3 (taksitle karşılanmayan %4 "
                              "tahsil edilemez)")
            .arg(uyelik)
            .arg(QString::fromUtf8(kalan), QString::fromUtf8(taksitlerde), QString::fromUtf8(fark));
    }
    // The wizard through page 1 with these amounts.
    std::unique_ptr<UyelikSihirbazi> sihirbaz(UyelikDeposu &depo, int derece, const char *iskonto, const char *odenen) {
        auto s = std::make_unique<UyelikSihirbazi>(depo, 1);
        // Today is fixed so that the results do not depend on the clock. From 30 January the
        // wizard proposes 31 January as the first instalment, which makes the plans cross the
        // short February.
        s->setBugun(QDate(2025, 1, 30));
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions returning void. The steps keep the order of the page: open the membership,
        // choose the area, then the level, then the amounts.
        EXPECT_TRUE(s->uyelikAc());
        EXPECT_TRUE(s->alanSec(1));
        s->dereceSec(derece);
        s->setIskonto(P(iskonto));
        s->setOdenen(P(odenen));
        return s;
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
};

TEST_F(ParaDeposuTest, SihirbazIskontoVePlan) {
    UyelikDeposu depo(*baglanti_);
    auto s = sihirbaz(depo, 1, "100", "0");
    // 1000 less the discount of 100, with nothing paid: 900 is what the plan has to cover.
    EXPECT_EQ(s->kalan(), P("900"));
    ASSERT_TRUE(s->uyelikKaydet());
    EXPECT_EQ(s->sayfa(), UyelikSihirbazi::OdemeTab);
    EXPECT_EQ(s->ilkTaksitTarihi(), QDate(2025, 1, 31));
    EXPECT_FALSE(s->taksitleriPlanla(QStringLiteral("0"))); // refused, nothing planned
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("3")));
    const auto t = *depo.taksitler(s->uyelikId());
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[1].tarih, QDate(2025, 2, 28));
    EXPECT_EQ(t[2].tarih, QDate(2025, 3, 31));
    for (const auto &x : t) EXPECT_EQ(x.ucret, P("300"));
    // Adds an instalment for whatever part of the debt is not planned yet. Three times 300 already
    // covers the 900, so the call succeeds and adds nothing.
    ASSERT_TRUE(s->kalaniTaksitEkle());
    EXPECT_EQ(depo.taksitler(s->uyelikId())->size(), 3); // nothing unplanned
    s->kapatmayaIzinVer();
    EXPECT_TRUE(s->kapatIzni());
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, IkinciPlanBorctanFazlaysaSorulur) {
    UyelikDeposu depo(*baglanti_);
    auto s = sihirbaz(depo, 1, "100", "0");
    ASSERT_TRUE(s->uyelikKaydet());
    // This callback must not run at all; if the wizard asks although the plan fits the debt,
    // ADD_FAILURE reports it.
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("3"), [](const QString &) -> bool {
        ADD_FAILURE() << "the first plan covers exactly what is owed: no question";
        return true;
    }));
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odeme_plani"), P("900"));
    // Pressed again: the question names the amounts; "no" plans nothing.
    QStringList sorular;
    // Two more instalments of 450 would bring the plan to 1800 against a debt of 900, so both
    // figures must appear in the question. Answering "no" still counts as success: the user
    // decided, and nothing is written.
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("2"), [&](const QString &m) {
        sorular << m;
        return false;
    }));
    ASSERT_EQ(sorular.size(), 1);
    EXPECT_TRUE(sorular[0].contains(QStringLiteral("900,00"))) << sorular[0].toStdString();
    EXPECT_TRUE(sorular[0].contains(QStringLiteral("1.800,00"))) << sorular[0].toStdString();
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odeme_plani"), P("900"));
    // Without anyone to ask, refused with the kind the window asks about.
    const Sonuc<> r = depo.taksitleriPlanla(s->uyelikId(), 2, QDate(2025, 2, 1), QString());
    EXPECT_EQ(r.tur(), kFazlaPlan);
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odeme_plani"), P("900"));
    tutarliOlmali();
    // "Yes": another series, as the user asked.
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("2"), [](const QString &) { return true; }));
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odeme_plani"), P("1800"));
}

TEST_F(ParaDeposuTest, GeriIleriOdemeyiIkiKezYazmaz) {
    UyelikDeposu depo(*baglanti_);
    // 250 paid at once leaves 750. Saving page 1 writes the payment together with an instalment of
    // 250 that is already closed, which is why plan sums below come to 1000 and not 750.
    auto s = sihirbaz(depo, 1, "0", "250");
    ASSERT_TRUE(s->uyelikKaydet());
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("3")));
    ASSERT_TRUE(s->kalaniTaksitEkle());
    // page 3 → page 2 (Kalan left) → page 1, forward again
    ASSERT_TRUE(s->plandanGeriDon());
    EXPECT_EQ(s->sayfa(), UyelikSihirbazi::OdemeTab);
    ASSERT_TRUE(s->odemeleriGeriAl());
    EXPECT_EQ(s->sayfa(), UyelikSihirbazi::UyelikTab);
    ASSERT_TRUE(s->uyelikKaydet());
    ASSERT_TRUE(s->kalaniTaksitEkle()); // the whole 750 as one unplanned instalment
    // Saving page 1 again replaces the first payment. Had the way back left it in place, this sum
    // would be 500 with two rows.
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odemeler"), P("250"));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler").toInt(), 1);
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odeme_plani"), P("1000"));
    EXPECT_EQ(para("SELECT Odenen FROM uyelik_kayitlari"), P("250"));
    EXPECT_EQ(para("SELECT Kalan FROM uyelik_kayitlari"), P("750"));

    // All paid at once: page 3 directly; back to page 1 and forward keeps one payment.
    auto t = sihirbaz(depo, 1, "0", "0");
    t->tumunuOde();
    ASSERT_TRUE(t->uyelikKaydet());
    EXPECT_EQ(t->sayfa(), UyelikSihirbazi::PlanTab);
    ASSERT_TRUE(t->plandanGeriDon());
    // With nothing left to pay, page 2 was skipped on the way forward and is skipped on the way
    // back too.
    EXPECT_EQ(t->sayfa(), UyelikSihirbazi::UyelikTab);
    ASSERT_TRUE(t->uyelikKaydet());
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler WHERE Uyelik_Kayit_ID = ?", {t->uyelikId()}).toInt(), 1);
    EXPECT_EQ(para("SELECT Odenen FROM uyelik_kayitlari WHERE id = ?", {t->uyelikId()}), P("1000"));
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, BuyukTutarKurusunuKaybetmez) {
    UyelikDeposu depo(*baglanti_);
    auto s = sihirbaz(depo, 2, "0,01", "12345,67");
    ASSERT_TRUE(s->uyelikKaydet());
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("7")));
    // 98765,43 − 0,01 = 98765,42 is the whole price, since the plan also holds the closed
    // instalment for the 12345,67 paid. What is left open is 98765,42 − 12345,67 = 86419,75.
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odeme_plani"), P("98765,42"));
    EXPECT_EQ(para("SELECT Kalan FROM uyelik_kayitlari"), P("86419,75"));
    // 86419,75 does not divide evenly by 7, so the last row differs from the other six. The filter
    // leaves out the instalment closed by the first payment, which would be a third amount.
    EXPECT_EQ(deger("SELECT COUNT(DISTINCT Ucret) FROM odeme_plani WHERE Odenen = 0").toInt(), 2); // remainder on the last
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, HataliGirdiHicbirSeyYazmaz) {
    UyelikDeposu depo(*baglanti_);
    // The discount exceeds the price of 1000. Further down the discount is valid, but 901 is more
    // than the 900 it leaves.
    auto s = sihirbaz(depo, 1, "1000,5", "0");
    EXPECT_FALSE(s->uyelikKaydet());
    s->setIskonto(P("100"));
    s->setOdenen(P("901"));
    EXPECT_FALSE(s->uyelikKaydet());
    EXPECT_EQ(s->sayfa(), UyelikSihirbazi::UyelikTab);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odeme_plani").toInt(), 0);
    // A wizard in which neither area nor level was chosen: the refusal must give that reason, not
    // one about amounts.
    UyelikSihirbazi bos(depo, 1);
    ASSERT_TRUE(bos.uyelikAc());
    const Sonuc<> r = bos.uyelikKaydet();
    EXPECT_EQ(r.hata(), kAlanDereceSecilmedi);
}

TEST_F(ParaDeposuTest, OrtadaHataOlursaAdimYarimKalmaz) {
    UyelikDeposu depo(*baglanti_);
    auto s = sihirbaz(depo, 1, "0", "250");
    ASSERT_TRUE(s->uyelikKaydet());
    // Page 1 saved again with another amount, and the payment insert fails
    // after the old rows were removed and the new instalment written.
    s->setOdenen(P("400"));
    // SIGNAL makes the server reject each insert into odemeler, so the save breaks off after its
    // earlier statements have run. If these were not in one transaction, the old payment would be
    // gone with no new one in its place.
    sql("CREATE TRIGGER odeme_yok BEFORE INSERT ON odemeler FOR EACH ROW SIGNAL SQLSTATE '45000' "
        "SET MESSAGE_TEXT = 'deneme'");
    EXPECT_FALSE(s->uyelikKaydet());
    // The trigger goes before the checks, because the same save is tried again below and must then
    // succeed.
    sql("DROP TRIGGER odeme_yok");
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odeme_plani").toInt(), 1);
    // The first save is back in full: one instalment, one payment of 250, not the 400 that was
    // attempted.
    EXPECT_EQ(para("SELECT Ucret FROM odemeler"), P("250"));
    EXPECT_EQ(para("SELECT Odenen FROM uyelik_kayitlari"), P("250"));
    tutarliOlmali({karsilanmayan(s->uyelikId(), "750,00", "0,00", "750,00")}); // page 2 not done yet
    // The wizard can be used again after the failure. The retry replaces 250 with 400, so the
    // uncovered remainder drops from 750 to 600.
    ASSERT_TRUE(s->uyelikKaydet());
    EXPECT_EQ(para("SELECT Odenen FROM uyelik_kayitlari"), P("400"));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler").toInt(), 1);
    tutarliOlmali({karsilanmayan(s->uyelikId(), "600,00", "0,00", "600,00")});
}

TEST_F(ParaDeposuTest, TaksitSilmeOdemeleriAktarirVeIptalHepsiniSiler) {
    UyelikDeposu depo(*baglanti_);
    auto s = sihirbaz(depo, 1, "0", "0");
    ASSERT_TRUE(s->uyelikKaydet());
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("2")));
    auto t = *depo.taksitler(s->uyelikId());
    // The debt of 1000 is split into two instalments of 500. Paying 40 leaves 460 on the first, so
    // the 460,001 tried next is one thousandth too much and must change neither the instalment nor
    // the membership.
    ASSERT_TRUE(depo.odemeEkle(s->uyelikId(), t[0].id, QDate(2025, 2, 1), P("40")));
    EXPECT_FALSE(depo.odemeEkle(s->uyelikId(), t[0].id, QDate(2025, 2, 1), P("460,001"))); // above Kalan
    EXPECT_EQ(para("SELECT Odenen FROM odeme_plani WHERE id = ?", {t[0].id}), P("40"));
    EXPECT_EQ(para("SELECT Odenen FROM uyelik_kayitlari"), P("40"));
    ASSERT_EQ(*depo.odemeSayisi(t[0].id), 1);
    // With true, payments on the deleted instalment move to another one. The second takes the 40
    // and has 500 − 40 = 460 left, while the membership's own total does not change.
    ASSERT_TRUE(depo.taksitSil(t[0].id, true));
    EXPECT_EQ(para("SELECT Odenen FROM odeme_plani WHERE id = ?", {t[1].id}), P("40"));
    EXPECT_EQ(para("SELECT Kalan FROM odeme_plani WHERE id = ?", {t[1].id}), P("460"));
    // The deleted instalment's 500 is unplanned until page 2 is left.
    tutarliOlmali({karsilanmayan(s->uyelikId(), "960,00", "460,00", "500,00")});
    ASSERT_TRUE(s->kalaniTaksitEkle()); // 500 unplanned added
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odeme_plani"), P("1000"));
    // With false the payments are deleted along with the instalment. The 40 leaves the
    // membership's total too, so the full 1000 is owed again, and only the 500 added just before
    // is there to cover it.
    ASSERT_TRUE(depo.taksitSil(t[1].id, false));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler").toInt(), 0);
    EXPECT_EQ(para("SELECT Odenen FROM uyelik_kayitlari"), Para());
    tutarliOlmali({karsilanmayan(s->uyelikId(), "1.000,00", "500,00", "500,00")});
    // Cancelling removes the membership with all that hangs on it; rows left in any of the four
    // tables would belong to nothing.
    ASSERT_TRUE(s->iptal());
    EXPECT_TRUE(s->kapatIzni());
    for (const char *tablo : {"uyelik_kayitlari", "odeme_plani", "odemeler", "personel_plan"})
        EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tablo))).toInt(), 0) << tablo;
}

TEST_F(ParaDeposuTest, DuzenlemeVePlanlanmamisBakiye) {
    UyelikDeposu depo(*baglanti_);
    auto s = sihirbaz(depo, 1, "100", "0");
    ASSERT_TRUE(s->uyelikKaydet());
    s->setIlkTaksitTarihi(QDate(2025, 3, 1));
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("3")));
    const auto t = *depo.taksitler(s->uyelikId());
    ASSERT_TRUE(depo.odemeEkle(s->uyelikId(), t[0].id, QDate(2025, 3, 1), P("300")));
    EXPECT_EQ(*depo.planlanmamisBakiye(s->uyelikId()), Para());
    UyelikSatiri u = *depo.uyelik(s->uyelikId());
    // The price after discount falls from 900 to 600, and with 300 paid 300 is left. The
    // instalments still add up to 900, which gives the −300 below.
    u.iskonto = P("400");
    ASSERT_TRUE(depo.uyelikDuzenle(u));
    EXPECT_EQ(para("SELECT Kalan FROM uyelik_kayitlari"), P("300"));
    EXPECT_EQ(*depo.planlanmamisBakiye(s->uyelikId()), P("-300")); // over-planned; instalments are not touched
    // 1000 − 800 = 200 is below the 300 already taken, so the edit is refused and the earlier
    // figures stay.
    u.iskonto = P("800");                                          // leaves less to pay than was paid
    EXPECT_FALSE(depo.uyelikDuzenle(u));
    EXPECT_EQ(depo.uyelikler(1)->size(), 1);
    // Planning more than is owed is no violation: the open instalments hold 600 against a
    // remainder of 300. The check objects to the opposite case.
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, UyeKartiOdemesiUyeliginToplaminiGunceller) {
    UyelikDeposu depo(*baglanti_);
    auto s = sihirbaz(depo, 1, "0", "0");
    ASSERT_TRUE(s->uyelikKaydet());
    s->setIlkTaksitTarihi(QDate(2025, 3, 1));
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("2")));
    OdemeDeposu odeme(*baglanti_);
    int soru = 0;
    // 650 closes the chosen instalment of 500 and puts 150 on the other. Two rows are open at
    // first, hence one question; after that a single row is left.
    auto r = odeme.odemeKaydet(1, P("650"), QDate(2025, 3, 2), [&](const QList<AcikTaksit> &l, Para) {
        ++soru;
        return l[0].id;
    });
    ASSERT_TRUE(r) << r.hata().toStdString();
    EXPECT_EQ(soru, 1);
    // Payments taken on the member card carry −5 instead of the membership's id. The membership's
    // totals must follow all the same, and a listing that looked at this column alone would miss
    // both rows.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler WHERE Uyelik_Kayit_ID = -5").toInt(), 2);
    EXPECT_EQ(para("SELECT Odenen FROM uyelik_kayitlari"), P("650"));
    EXPECT_EQ(para("SELECT Kalan FROM uyelik_kayitlari"), P("350"));
    // The membership overview lists the payments its Odenen counts (taken on the member card).
    const auto liste = depo.odemeler(s->uyelikId());
    ASSERT_TRUE(liste);
    Para listelenen;
    for (const OdemeBilgisi &o : *liste) listelenen += o.ucret;
    EXPECT_EQ(liste->size(), 2);
    EXPECT_EQ(listelenen, P("650"));
    tutarliOlmali();
    // Deleting that payment from the member card gives it back to both.
    const int odemeId = deger("SELECT id FROM odemeler WHERE Ucret = 150").toInt();
    ASSERT_TRUE(depo.odemeSil(odemeId));
    EXPECT_EQ(para("SELECT Odenen FROM uyelik_kayitlari"), P("500"));
    tutarliOlmali();
    // Cancelled at the question: nothing recorded, and the user is told.
    r = odeme.odemeKaydet(1, P("50"), QDate(2025, 3, 2), [](const QList<AcikTaksit> &, Para) { return -2; });
    ASSERT_TRUE(r); // one open instalment left: no question asked
    // A second open instalment is needed for the question to come up at all; with one, the
    // callback that cancels would not be called.
    sql("INSERT INTO odeme_plani (Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES (1, '2025-05-01', 10, 0, 10)");
    const int once = deger("SELECT COUNT(*) FROM odemeler").toInt();
    r = odeme.odemeKaydet(1, P("500"), QDate(2025, 3, 2), [](const QList<AcikTaksit> &, Para) { return -2; });
    EXPECT_EQ(r.hata(), kOdemeIptal);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler").toInt(), once);
    EXPECT_FALSE(odeme.odemeKaydet(1, Para(), QDate(2025, 3, 2), {}));
}

TEST_F(ParaDeposuTest, IkiMasaAyniTaksitiOdeyemez) {
    // Instalments written straight to the table, with no membership behind them. Two are needed so
    // that desk A gets a question, in which the other desk can step in.
    sql("INSERT INTO odeme_plani (id, Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES (7, 1, '2025-03-01', 100, 0, 100)");
    sql("INSERT INTO odeme_plani (id, Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES (8, 1, '2025-04-01', 100, 0, 100)");
    BaglantiDenetcisi ikinci(ayar_, QStringLiteral("ikinci"));
    ASSERT_TRUE(ikinci.ac());
    OdemeDeposu a(*baglanti_), b(ikinci);
    // Desk A shows its dialog; meanwhile desk B pays March in full.
    auto r = a.odemeKaydet(1, P("100"), QDate(2025, 3, 2), [&](const QList<AcikTaksit> &l, Para) {
        EXPECT_TRUE(b.odemeKaydet(1, P("100"), QDate(2025, 3, 2), [](const QList<AcikTaksit> &m, Para) { return m[0].id; }));
        return l[0].id;
    });
    // A chose March when it was still open. The state is compared again at writing time, so the
    // payment is refused instead of putting 200 on an instalment of 100.
    EXPECT_FALSE(r);
    EXPECT_EQ(para("SELECT Odenen FROM odeme_plani WHERE id = 7"), P("100"));
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odemeler"), P("100"));
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, GorulenTaksitDegistiyseAciktaKalacakParaSorulur) {
    sql("INSERT INTO odeme_plani (id, Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES (7, 1, '2025-03-01', 810, 0, 810)");
    BaglantiDenetcisi ikinci(ayar_, QStringLiteral("ikinci"));
    ASSERT_TRUE(ikinci.ac());
    OdemeDeposu a(*baglanti_), b(ikinci);
    // Cancels if it is ever called, so each success below also shows that no choice between
    // instalments was needed.
    const auto hicSecme = [](const QList<AcikTaksit> &, Para) { return -2; };
    // Desk A opens its payment dialog on the one open instalment; desk B pays it meanwhile.
    const auto gorulen = a.acikTaksitler(1);
    ASSERT_TRUE(gorulen);
    ASSERT_EQ(gorulen->size(), 1);
    ASSERT_TRUE(b.odemeKaydet(1, P("810"), QDate(2025, 3, 2), hicSecme, *b.acikTaksitler(1)));
    QList<Para> sorulan;
    int yazilmisIken = -1;
    // The user saw 810 open and expected 190 left over. That instalment is closed by now, so the
    // whole 1000 would be unallocated, and that changed amount is what must be asked.
    auto r = a.odemeKaydet(1, P("1000"), QDate(2025, 3, 2), hicSecme, *gorulen, [&](Para fazla) {
        sorulan << fazla;
        yazilmisIken = deger("SELECT COUNT(*) FROM odemeler").toInt();
        return false;
    });
    EXPECT_EQ(r.hata(), kFazlaReddi);
    EXPECT_EQ(sorulan, QList<Para>{P("1000")});
    EXPECT_EQ(yazilmisIken, 1); // nothing of A's written while the user decides
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler").toInt(), 1);
    tutarliOlmali();

    // Asked again; meanwhile desk B plans a new instalment: the unit is refused whole.
    r = a.odemeKaydet(1, P("1000"), QDate(2025, 3, 2), hicSecme, *gorulen, [&](Para) {
        sql("INSERT INTO odeme_plani (id, Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES (9, 1, '2025-05-01', 50, 0, 50)");
        return true;
    });
    EXPECT_FALSE(r);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler").toInt(), 1);
    // Instalment 9 goes again, so that the next try finds nothing open and the whole 1000 becomes
    // unallocated.
    sql("DELETE FROM odeme_plani WHERE id = 9");

    // Agreed: the amount is recorded as unallocated.
    r = a.odemeKaydet(1, P("1000"), QDate(2025, 3, 2), hicSecme, *gorulen, [](Para) { return true; });
    ASSERT_TRUE(r) << r.hata().toStdString();
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odemeler WHERE Odeme_Plan_ID = -5"), P("1000"));
    tutarliOlmali();

    // What the user saw still holds: an overpayment is recorded without a question.
    sql("INSERT INTO odeme_plani (id, Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES (10, 1, '2025-06-01', 100, 0, 100)");
    int soru = 0;
    // 150 on an instalment of 100 leaves 50 over, but the user could see this beforehand.
    // Unallocated money grows from 1000 to 1050.
    r = a.odemeKaydet(1, P("150"), QDate(2025, 3, 2), hicSecme, *a.acikTaksitler(1), [&](Para) {
        ++soru;
        return false;
    });
    ASSERT_TRUE(r) << r.hata().toStdString();
    EXPECT_EQ(soru, 0);
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odemeler WHERE Odeme_Plan_ID = -5"), P("1050"));
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, IkiMasaAyniAndaOdemeAlir) {
    sql("INSERT INTO odeme_plani (id, Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES (7, 1, '2025-03-01', 100, 0, 100)");
    // Two desks on their own threads and connections, each paying 60 on the
    // single open instalment: one gets it whole, the other's 60 is split
    // between the 40 left and −5 — never 120 on a 100 instalment.
    std::atomic<int> basarili{0};
    auto masa = [&](int i) {
        // Opened inside the thread and under a name of its own, because a Qt SQL connection may
        // only be used by the thread that created it.
        BaglantiDenetcisi d(ayar_, QStringLiteral("masa%1").arg(i));
        if (!d.ac()) return;
        OdemeDeposu o(d);
        // A desk can be refused because the other one changed the instalment first. Each new try
        // reads the open instalments afresh, and the break makes sure that a desk pays once at
        // most.
        for (int deneme = 0; deneme < 3; ++deneme)
            if (o.odemeKaydet(1, P("60"), QDate(2025, 3, 2), [](const QList<AcikTaksit> &l, Para) { return l[0].id; })) {
                ++basarili;
                break;
            }
    };
    ikiMasada(masa);
    EXPECT_EQ(basarili.load(), 2);
    // 60 + 60 = 120 in payments: 100 fill the instalment and 20 remain on −5. Checking all three
    // sums catches both an overfilled instalment and a lost payment.
    EXPECT_EQ(para("SELECT Odenen FROM odeme_plani WHERE id = 7"), P("100"));
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odemeler"), P("120"));
    EXPECT_EQ(para("SELECT SUM(Ucret) FROM odemeler WHERE Odeme_Plan_ID = -5"), P("20"));
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, KontorSatisi) {
    KontorDeposu k(*baglanti_);
    EXPECT_EQ(*k.uyeIskontosu(1), 10);
    // In order: member, sale date, quantity, unit price, discount percentage, price, amount paid,
    // due date of the rest. 50 × 2 less 10% is 90; 50 is paid now and 40 stays open.
    KontorSatisi s{1, QDate(2025, 3, 1), 50, P("2"), 10, P("90"), P("50"), QDate(2025, 3, 2)};
    ASSERT_TRUE(k.sat(s));
    EXPECT_EQ(*k.bakiye(1), 50);
    // The sale writes two instalments, a closed one of 50 and an open one of 40 on the given due
    // date. Rows that come from credit sales carry −10 in place of a membership id.
    EXPECT_EQ(para("SELECT Ucret FROM odeme_plani WHERE Uyelik_Kayit_ID = -10 AND Kalan = 0"), P("50"));
    EXPECT_EQ(para("SELECT Ucret FROM odemeler WHERE Uyelik_Kayit_ID = -10"), P("50"));
    EXPECT_EQ(deger("SELECT Tarih FROM odeme_plani WHERE Kalan = 40").toDate(), QDate(2025, 3, 2));
    EXPECT_EQ(deger("SELECT Aciklama FROM odeme_plani LIMIT 1").toString(), QStringLiteral("Kontör Satışı"));
    tutarliOlmali();
    s.odenen = P("90,01");
    EXPECT_FALSE(k.sat(s));
    s.odenen = P("90");
    s.miktar = 0;
    EXPECT_FALSE(k.sat(s));
    // A failure after the balance moved: all of the sale or none of it.
    s.miktar = 5;
    sql("CREATE TRIGGER taksit_yok BEFORE INSERT ON odeme_plani FOR EACH ROW SIGNAL SQLSTATE '45000' "
        "SET MESSAGE_TEXT = 'deneme'");
    EXPECT_FALSE(k.sat(s));
    sql("DROP TRIGGER taksit_yok");
    // The balance and the number of sales are those of the first sale. A sale that was only half
    // undone would show 55 credits or a second row.
    EXPECT_EQ(*k.bakiye(1), 50);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_kontor").toInt(), 1);
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, KontorBakiyesiIkiMasadaKaybolmaz) {
    std::atomic<int> basarili{0};
    auto masa = [&](int i) {
        BaglantiDenetcisi d(ayar_, QStringLiteral("kontor%1").arg(i));
        if (!d.ac()) return;
        KontorDeposu k(d);
        for (int n = 0; n < 10; ++n)
            if (k.sat({1, QDate(2025, 3, 1), 3, P("1"), 0, P("3"), P("3"), QDate(2025, 3, 2)})) ++basarili;
    };
    ikiMasada(masa);
    EXPECT_EQ(basarili.load(), 20);
    // 2 desks × 10 sales × 3 credits = 60. If a desk read the balance and wrote back its own sum,
    // one sale would overwrite another and the total would be lower although each sale reported
    // success.
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = 1").toInt(), 60);
    tutarliOlmali();
}

// Desk 2 deletes the member (moves them to the archive) while desk 1 still
// shows them; every money command of desk 1 is then refused with the reason
// and writes nothing.
TEST_F(ParaDeposuTest, SilinenUyeyeParaYazilmaz) {
    UyelikDeposu depo(*baglanti_);
    auto s = sihirbaz(depo, 1, "0", "100");
    ASSERT_TRUE(s->uyelikKaydet());
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("2")));
    const int uyelik = s->uyelikId();
    const int taksit = depo.taksitler(uyelik)->at(1).id;
    ASSERT_TRUE(uyeArsivle(db_, 1)); // desk 2, on a connection of its own

    OdemeDeposu odeme(*baglanti_);
    KontorDeposu kontor(*baglanti_);
    // Each command is run with ids that were valid before the deletion. yalin evens out the return
    // types, so one loop can check them all; a new command that writes money belongs in this
    // table.
    const std::pair<const char *, std::function<Sonuc<>()>> komutlar[] = {
        {"odemeKaydet", [&] { return yalin(odeme.odemeKaydet(1, P("50"), QDate(2025, 3, 2), {})); }},
        {"kontor sat",
         [&] {
             return kontor.sat({1, QDate(2025, 3, 1), 5, P("2"), 0, P("10"), P("4"), QDate(2025, 3, 2)});
         }},
        {"uyelikAc", [&] { return yalin(depo.uyelikAc(1, QDate(2025, 3, 1))); }},
        {"odemeEkle", [&] { return yalin(depo.odemeEkle(uyelik, taksit, QDate(2025, 3, 2), P("50"))); }},
        {"taksitEkle", [&] { return yalin(depo.taksitEkle(uyelik, QDate(2025, 3, 2), P("50"), {})); }},
        {"taksitDegistir", [&] { return depo.taksitDegistir(taksit, QDate(2025, 3, 2), P("600")); }},
        {"taksitleriPlanla", [&] { return depo.taksitleriPlanla(uyelik, 2, QDate(2025, 3, 2), {}); }},
        {"planlanmamisiEkle", [&] { return yalin(depo.planlanmamisiEkle(uyelik, QDate(2025, 3, 2), {})); }},
    };
    for (const auto &[ad, komut] : komutlar) {
        const Sonuc<> r = komut();
        EXPECT_FALSE(r) << ad;
        // The membership and instalment have left the live tables as well, so a "not found" about
        // them would be possible. The reason must name the deleted member instead.
        EXPECT_EQ(r.hata(), kParaUyesiSilindi) << ad;
    }
    for (const char *tablo : {"uyelik_kayitlari", "odeme_plani", "odemeler", "personel_kontor"})
        EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tablo))).toInt(), 0) << tablo;
    tutarliOlmali();
}

// The two desks at the same moment: desk 1 keeps taking payments and credit
// sales while desk 2 deletes the member. Whatever the order, no money row is
// left in the live tables for the archived member.
TEST_F(ParaDeposuTest, SilmeIleOdemeAyniAndaKarismaz) {
    // The amount is far above the 200 that the loop can pay, so this instalment stays open
    // throughout. The credit sales are paid in full and add no open one, so there is always a
    // single row and the empty question callback is not needed.
    sql("INSERT INTO odeme_plani (id, Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES (7, 1, '2025-03-01', 100000, 0, "
        "100000)");
    std::atomic<bool> silindi{false};
    auto masa = [&](int i) {
        BaglantiDenetcisi d(ayar_, QStringLiteral("silme%1").arg(i));
        if (!d.ac()) return;
        if (i == 2) {
            // The deletion may lose against a payment running at the same time, so it is tried
            // again up to 50 times.
            for (int deneme = 0; deneme < 50 && !silindi; ++deneme) silindi = bool(uyeArsivle(d.db(), 1));
            return;
        }
        OdemeDeposu o(d);
        KontorDeposu k(d);
        for (int n = 0; n < 200; ++n) {
            const bool odendi = bool(o.odemeKaydet(1, P("1"), QDate(2025, 3, 2), {}));
            const bool satildi = bool(k.sat({1, QDate(2025, 3, 1), 1, P("1"), 0, P("1"), P("1"), QDate(2025, 3, 2)}));
            // Both commands refused is not enough to stop, since a clash between the desks could
            // cause that too. The loop ends early only once the deletion has been reported as
            // done.
            if (!odendi && !satildi && silindi) break;
        }
    };
    ikiMasada(masa);
    // Without a completed deletion the counts below would say nothing about the race.
    ASSERT_TRUE(silindi.load());
    for (const char *tablo : {"odeme_plani", "odemeler", "personel_kontor"})
        EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tablo))).toInt(), 0) << tablo;
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, DenetimUyesizParaSatirlariniBulur) {
    sql("INSERT INTO personel_kartlari (id, kartno) VALUES (2, '00002')");
    sql("INSERT INTO uyelik_kayitlari (id, Personel_Id, Ucret, iskonto, Odenen, Kalan) VALUES (5, 2, 0, 0, 0, 0)");
    // Puts member 2 in the archive, so the check can tell a member who was deleted from member 9,
    // who is found in neither place.
    ASSERT_TRUE(uyeArsivle(db_, 2));
    // Written behind the deletion's back: a payment for the archived member 2,
    // and money of member 9 who never existed, live and archived.
    sql("INSERT INTO odemeler (id, Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Ucret) VALUES (11, 2, -5, -5, 10)");
    sql("INSERT INTO personel_kontor (id, personel_id, miktar) VALUES (12, 9, 0)");
    sql("INSERT INTO silinen_odemeler (id, Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Ucret) VALUES (13, 9, -5, -5, 5)");
    const ParaDenetimSonucu s = paraDenetle(db_);
    ASSERT_TRUE(s.yapildi) << s.hata.toStdString();
    // The wording differs by case: archived member with a live row, archived row without a member
    // anywhere, live row without a member anywhere.
    EXPECT_EQ(s.ihlaller, (QStringList{QStringLiteral("Ödeme 11: üyesi (2) silinmiş; yalnız arşivde var"),
                                       QStringLiteral("Arşivdeki ödeme 13: üyesi (9) ne arşivde ne üyelerde var"),
                                       QStringLiteral("Kontör satışı 12: üyesi (9) ne üyelerde ne arşivde var")}));
}

// A remainder that no instalment covers can never be collected by a payment.
TEST_F(ParaDeposuTest, DenetimTaksitsizKalaniBulur) {
    UyelikDeposu depo(*baglanti_);
    auto s = sihirbaz(depo, 1, "0", "100");
    ASSERT_TRUE(s->uyelikKaydet()); // 900 left, page 2 not done: no instalment yet
    ParaDenetimSonucu d = paraDenetle(db_);
    ASSERT_TRUE(d.yapildi);
    EXPECT_EQ(d.ihlaller, (QStringList{QStringLiteral("Üyelik %1 (üye 1): Kalan 900,00, taksitlerinin kalanı yalnız "
                                                      "0,00 (taksitle karşılanmayan 900,00 tahsil edilemez)")
                                           .arg(s->uyelikId())}));
    ASSERT_TRUE(s->taksitleriPlanla(QStringLiteral("2")));
    tutarliOlmali();
    // Paid beyond the plan is fine: the rest is covered.
    OdemeDeposu odeme(*baglanti_);
    // The 900 left was planned as 450 + 450. This closes the chosen instalment, and the other
    // still covers the remaining 450.
    ASSERT_TRUE(odeme.odemeKaydet(1, P("450"), QDate(2025, 3, 2), [](const QList<AcikTaksit> &l, Para) { return l[0].id; }));
    tutarliOlmali();
}

// 25 credits sold, 6 charged at the door: deleting the sale would leave −6.
// The user is told how many were used; only the unused credits go, and the
// ledger check agrees with what the rule allowed.
TEST_F(ParaDeposuTest, KullanilmisKontorSilinmez) {
    KontorDeposu kontor(*baglanti_);
    ASSERT_TRUE(kontor.sat({1, QDate(2025, 3, 1), 25, P("1"), 0, P("25"), P("25"), QDate(2025, 3, 2)}));
    // A charge at the door consists of two writes, the log row and the lower balance. Leaving one
    // out would make the balance disagree with credits sold less credits used.
    sql("INSERT INTO personel_giriscikis (personel_id, tarih, kontor) VALUES (1, '2025-03-02', 6)");
    sql("UPDATE personel_kartlari SET kontor = kontor - 6 WHERE id = 1");
    tutarliOlmali();
    UyeDeposu uyeler(*baglanti_, Yetkiler{});
    const int satis = deger("SELECT id FROM personel_kontor").toInt();
    const Sonuc<KontorSilmeDurumu> d = uyeler.kontorSilmeDurumu(1, satis);
    ASSERT_TRUE(d) << d.hata().toStdString();
    // 25 sold, 19 left on the card: 6 of this sale are used.
    EXPECT_EQ(d->kullanilan, 6);
    EXPECT_EQ(kontorSilmeSorusu(*d),
              QStringLiteral("Bu satışın 25 kontöründen 6 tanesi kullanılmış (üyenin kalan kontörü 19). Kullanılmış "
                             "kontörler silinemez: satış 6 kontöre indirilsin ve kullanılmamış 19 kontör silinsin mi?"));
    // Without that answer (the old call), or after the door charged one more: refused, nothing changes.
    EXPECT_FALSE(uyeler.kontorSil(1, satis));
    sql("INSERT INTO personel_giriscikis (personel_id, tarih, kontor) VALUES (1, '2025-03-03', 1)");
    sql("UPDATE personel_kartlari SET kontor = kontor - 1 WHERE id = 1");
    // The third argument is the used count that the user agreed to. It is 7 by now, so an answer
    // given for 6 no longer holds and the deletion is refused.
    EXPECT_FALSE(uyeler.kontorSil(1, satis, 6));
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = 1").toInt(), 18);
    EXPECT_EQ(deger("SELECT miktar FROM personel_kontor").toInt(), 25);
    // With the right count the sale is cut to the 7 used credits and the other 18 leave the
    // balance, 18 − 18 = 0. The row stays, because the door charges still need a sale to stand
    // against.
    ASSERT_TRUE(uyeler.kontorSil(1, satis, 7));
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = 1").toInt(), 0);
    EXPECT_EQ(deger("SELECT miktar FROM personel_kontor").toInt(), 7);
    tutarliOlmali();
    // A sale none of whose credits were used goes whole, with the usual question.
    ASSERT_TRUE(kontor.sat({1, QDate(2025, 3, 4), 10, P("1"), 0, P("10"), P("10"), QDate(2025, 3, 5)}));
    const int ikinci = deger("SELECT MAX(id) FROM personel_kontor").toInt();
    // The used credits are counted against the first sale, now 7 for 7, so none of the 10 new ones
    // is used and the plain delete question applies.
    EXPECT_EQ(kontorSilmeSorusu(*uyeler.kontorSilmeDurumu(1, ikinci)), kKayitSil);
    ASSERT_TRUE(uyeler.kontorSil(1, ikinci));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_kontor").toInt(), 1);
    tutarliOlmali();
}

TEST_F(ParaDeposuTest, DenetimTutmayaniBulur) {
    // The row agrees with itself, 100 − 30 = 70, but its payments add up to only 20. Only a
    // comparison across the tables finds that.
    sql("INSERT INTO uyelik_kayitlari (id, Personel_Id, Ucret, iskonto, Odenen, Kalan) VALUES (3, 1, 100, 0, 30, 70)");
    // Here the payments do match the 20, but 100 − 20 is 80 and not 70: a mistake within the row.
    sql("INSERT INTO odeme_plani (id, Personel_Id, Uyelik_Kayit_ID, Ucret, Odenen, Kalan) VALUES (4, 1, 3, 100, 20, 70)");
    sql("INSERT INTO odemeler (Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Ucret) VALUES (1, 3, 4, 20)");
    // Five credits with neither a sale nor a door charge to explain them.
    sql("UPDATE personel_kartlari SET kontor = 5 WHERE id = 1");
    const ParaDenetimSonucu s = paraDenetle(db_);
    ASSERT_TRUE(s.yapildi);
    const QString metin = s.ihlaller.join('\n');
    EXPECT_TRUE(metin.contains(QStringLiteral("Üyelik 3 (üye 1): Ödenen 30,00, ödemelerinin toplamı 20,00")))
        << metin.toStdString();
    EXPECT_TRUE(metin.contains(QStringLiteral("Taksit 4 (üye 1): Kalan 70,00, Ücret − Ödenen 80,00")))
        << metin.toStdString();
    EXPECT_TRUE(metin.contains(QStringLiteral("Üye 1: kontör bakiyesi 5"))) << metin.toStdString();
    // One line for each planted mistake. A fourth would mean that a mistake is reported twice or
    // that a correct figure is objected to.
    EXPECT_EQ(s.ihlaller.size(), 3);
}

} // namespace
} // namespace velkora::test
