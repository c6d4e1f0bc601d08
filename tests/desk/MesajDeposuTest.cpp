// Message types, member plans and immediate messages on the real database:
// built-in types stay, plans due from today, bulk removal by kind, and the
// queue rows of a bulk message (personal, shared and split, e-mail addresses).

#include "db/BaglantiDenetcisi.h"
#include "desk/messages/MesajDeposu.h"
#include "tests/support/TestVeritabani.h"

#include <QSet>

namespace velkora::test {
namespace {

using namespace velkora::desk;

// Exercises the message store on a real database, and the two free functions that decide what may
// be stored or queued. planHazirla and topluGonderimHazirla are fed tables of input without any
// rows being written, so their limits can be tried one by one. The fixture tests then go through
// MesajDeposu and read the tables with plain SQL, to see that the same rules hold for stored
// plans, message types and queue rows. Members come from uye(), and a missing selection
// (std::nullopt) stands for all members.
class MesajDeposuTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
        depo_ = std::make_unique<MesajDeposu>(*baglanti_);
    }
    // Undoes SetUp in reverse: depo_ was built on baglanti_, so it goes first, and both go before
    // the base fixture tears down.
    void TearDown() override {
        depo_.reset();
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    // The name is used as the card number too, and the new row's id is returned. Phones and
    // addresses are stored as given, so a test can pass empty or malformed ones.
    int uye(const QString &adi, const QString &cep, const QString &mail = {}, const QString &cep2 = {}) {
        QSqlQuery q = sql(QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi, CepTel, CepTel2, MailAdres) "
                                         "VALUES (?, ?, 'Yılmaz', ?, ?, ?)"),
                          {adi, adi, cep, cep2, mail});
        return q.lastInsertId().toInt();
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
    std::unique_ptr<MesajDeposu> depo_;
};

TEST_F(MesajDeposuTest, YerlesikTiplerSilinemez) {
    // Ids 1 to 5 and the membership-end type (id 6, Sabit 6) are built in.
    for (int id = 1; id <= 6; ++id) {
        const Sonuc<> s = depo_->tipSil(id);
        EXPECT_FALSE(s) << id;
        EXPECT_TRUE(s.hata().contains(QStringLiteral("silinemez"))) << s.hata().toStdString();
    }
    // A new database starts with exactly these six types, and the refused deletions left them in
    // place.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tipleri")).toInt(), 6);

    MesajTipi t;
    t.MesajAdi = QStringLiteral("Yılbaşı");
    t.Tip = 0;
    t.Tarih = QDate(2026, 12, 31);
    t.MesajKalip = QStringLiteral("İyi yıllar [ADI]");
    const Sonuc<int> id = depo_->tipKaydet(t);
    ASSERT_TRUE(id) << id.hata().toStdString();
    EXPECT_EQ(deger(QStringLiteral("SELECT Sabit FROM mesaj_tipleri WHERE id = ?"), {*id}).toInt(), 0);
    EXPECT_EQ(deger(QStringLiteral("SELECT Tarih FROM mesaj_tipleri WHERE id = ?"), {*id}).toDate(), QDate(2026, 12, 31));
    // A type saved through the store gets Sabit 0 and can be deleted, which brings the table back
    // to six rows.
    EXPECT_TRUE(depo_->tipSil(*id));
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tipleri")).toInt(), 6);
}

TEST_F(MesajDeposuTest, TipDenetimi) {
    // The same object is used throughout and corrected step by step, so each refusal has one
    // cause: first no member column, then a text of 501 characters, and last a fixed-date type
    // with no Tarih.
    MesajTipi t;
    t.MesajAdi = QStringLiteral("Doğum günü");
    t.Tip = 1; // member date column without a column
    EXPECT_FALSE(depo_->tipKaydet(t));
    t.Ozluk_Alani = QStringLiteral("Dogum_Tarihi");
    t.MesajKalip = QString(501, u'x');
    EXPECT_FALSE(depo_->tipKaydet(t));
    t.MesajKalip = QStringLiteral("Nice yıllara [ADI]");
    ASSERT_TRUE(depo_->tipKaydet(t));
    t.Tip = 0; // fixed date without a date
    EXPECT_FALSE(depo_->tipKaydet(t));
    // Special days: ids above 5, by name.
    const auto ozel = depo_->ozelGunler();
    ASSERT_TRUE(ozel);
    // Of the built-in types only id 6 lies above 5. With the one type saved above that makes two,
    // so the refused saves added no rows.
    ASSERT_EQ(ozel->size(), 2);
    EXPECT_EQ(ozel->at(0).MesajAdi, QStringLiteral("Doğum günü"));
    EXPECT_EQ(ozel->at(1).MesajAdi, QStringLiteral("Üyelik Sonu"));
}

TEST_F(MesajDeposuTest, PlanHazirlamaTablosu) {
    // The two expected values are compared only where gecerli is true; refused rows fill them with
    // 0 and an empty name.
    struct Durum {
        int tip, gun, ozelGun;
        const char *ad;
        bool gecerli;
        int beklenenGun;
        const char *beklenenAd;
    };
    // A blank name, even one of spaces, is replaced by the default of its kind, or for OzelGun by
    // the name passed to planHazirla. Several rows sit on both sides of a limit: 127 days pass and
    // 128 do not, weekday 6 passes and 7 does not. Month day 0 is refused and 31 accepted, and a
    // name of 31 characters is too long.
    const Durum tablo[] = {
        {OdemeOncesi, 3, 0, "", true, 3, "Ödeme öncesi uyarı"},
        {OdemeGunu, 9, 0, "  ", true, 0, "Ödeme günü uyarı"}, // payment day always stores 0
        {OdemeSonrasi, 127, 0, "", true, 127, "Ödeme sonrası uyarı"},
        {OdemeSonrasi, 128, 0, "", false, 0, ""}, // does not fit the column
        {OdemeOncesi, -1, 0, "", false, 0, ""},
        {HaftalikGecikme, 6, 0, "", true, 6, "Haftalık Ödeme Uyarısı"},
        {HaftalikGecikme, 7, 0, "", false, 0, ""},
        {AylikGecikme, 0, 0, "", false, 0, ""},
        {AylikGecikme, 31, 0, "", true, 31, "Aylık Ödeme Uyarısı"},
        {UyelikSonu, 10, 0, "Bitiş", true, 10, "Bitiş"},
        {OzelGun, 5, 7, "", true, 0, "Yılbaşı"},
        {OzelGun, 0, 3, "", false, 0, ""},   // a built-in type is no special day
        {OzelGun, 0, 128, "", false, 0, ""}, // OzelGun_ID is a small column
        {OdemeOncesi, 3, 0, "123456789012345678901234567890X", false, 0, ""},
    };
    for (const Durum &d : tablo) {
        MesajPlani p;
        p.Tip = d.tip;
        p.Gun = d.gun;
        p.OzelGun_ID = d.ozelGun;
        p.MesajAdi = QString::fromUtf8(d.ad);
        const auto s = planHazirla(p, false, QStringLiteral("Yılbaşı"));
        ASSERT_EQ(bool(s), d.gecerli) << d.tip << " " << d.gun << " " << d.ozelGun;
        // A refused plan has no value to look into, so the loop must go on before s is
        // dereferenced.
        if (!d.gecerli) continue;
        EXPECT_EQ(s->Gun, d.beklenenGun);
        EXPECT_EQ(s->MesajAdi, QString::fromUtf8(d.beklenenAd));
    }
    // With true as the second argument and no name given, a special-day plan is called after the
    // membership end instead.
    MesajPlani o;
    o.Tip = OzelGun;
    o.OzelGun_ID = 7;
    EXPECT_EQ(planHazirla(o, true)->MesajAdi, QStringLiteral("Üyelik sonu uyarısı"));
}

TEST_F(MesajDeposuTest, PlanDunTarihliYazilirVeDuzenlenir) {
    const int a = uye(QStringLiteral("Ali"), QStringLiteral("5321112233"));
    // The id is set by hand to 9, above the built-in range, so that the plan below may refer to it
    // as a special day.
    sql(QStringLiteral("INSERT INTO mesaj_tipleri (id, MesajAdi, Tip, Tarih, Sabit) VALUES (9, 'Bayram', 0, CURDATE(), 0)"));
    MesajPlani p;
    p.Personel_ID = a;
    p.Tip = OzelGun;
    p.OzelGun_ID = 9;
    p.Saat = QTime(9, 30);
    p.GonderimSekli = 2;
    p.UyariVer = 1;
    const Sonuc<int> id = depo_->planKaydet(p, QStringLiteral("Bayram"));
    ASSERT_TRUE(id) << id.hata().toStdString();
    auto okunan = depo_->plan(*id);
    ASSERT_TRUE(okunan);
    // A new plan is dated yesterday, as if it had last been sent then, which makes it due today.
    EXPECT_EQ(okunan->Tarih, QDate::currentDate().addDays(-1));
    EXPECT_EQ(okunan->MesajAdi, QStringLiteral("Bayram"));
    EXPECT_EQ(okunan->Saat, QTime(9, 30));
    EXPECT_EQ(okunan->OzelGun_ID, 9);
    EXPECT_EQ(okunan->GonderimSekli, 2);
    EXPECT_EQ(okunan->UyariVer, 1);
    // Editing a plan sent today makes it due again.
    sql(QStringLiteral("UPDATE personel_mesaj SET Tarih = CURDATE() WHERE id = ?"), {*id});
    // The copy keeps the id of the stored plan, so planKaydet changes that row instead of adding
    // one. The count of 1 below confirms it.
    MesajPlani d = *okunan;
    d.Tip = HaftalikGecikme;
    d.Gun = 2;
    // A name that is filled in would be kept, so it is cleared to get the default of the new kind.
    d.MesajAdi.clear();
    ASSERT_TRUE(depo_->planKaydet(d));
    okunan = depo_->plan(*id);
    EXPECT_EQ(okunan->Tarih, QDate::currentDate().addDays(-1));
    // The special day belonged to the old kind: changing to a weekly plan resets OzelGun_ID from 9
    // to 0.
    EXPECT_EQ(okunan->OzelGun_ID, 0);
    EXPECT_EQ(okunan->MesajAdi, QStringLiteral("Haftalık Ödeme Uyarısı"));
    EXPECT_EQ(depo_->planlar(a)->size(), 1);
    MesajPlani yok = d;
    // Id 0 asks for a new plan, and a member that does not exist makes the save fail.
    yok.id = 0;
    yok.Personel_ID = 999999;
    EXPECT_FALSE(depo_->planKaydet(yok));
}

TEST_F(MesajDeposuTest, TopluPlanAtamaVeSilme) {
    const int a = uye(QStringLiteral("A"), {}), b = uye(QStringLiteral("B"), {}), c = uye(QStringLiteral("C"), {});
    MesajPlani p;
    p.Tip = HaftalikGecikme;
    p.Gun = 0; // Monday
    // 424242 is no member. Such ids are passed over without an error, and the result counts only
    // the plans written: 2 for a and c.
    auto n = depo_->topluPlanAta(p, QList<int>{a, c, 424242});
    ASSERT_TRUE(n) << n.hata().toStdString();
    EXPECT_EQ(*n, 2);
    p.Gun = 1; // Tuesday, every member
    EXPECT_EQ(*depo_->topluPlanAta(p, std::nullopt), 3);
    MesajPlani g;
    g.Tip = OdemeGunu;
    g.Gun = 5; // stored as 0
    EXPECT_EQ(*depo_->topluPlanAta(g, std::nullopt), 3);
    // Two Monday plans and three Tuesday plans make 5. The payment-day plans carry another name
    // and are not counted.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj WHERE Tarih = ? AND MesajAdi = "
                                   "'Haftalık Ödeme Uyarısı'"),
                    {QDate::currentDate().addDays(-1)})
                  .toInt(),
              5);
    EXPECT_EQ(*depo_->uyeSayisi(QList<int>{a, b, 424242}), 2);

    // Monday removes only weekly plans with Gun 0, of the chosen members.
    EXPECT_EQ(*depo_->topluPlanSil(HaftalikGecikme, 0, 0, QList<int>{a, b}), 1);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj WHERE Tip = 3 AND Gun = 0")).toInt(), 1);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj WHERE Tip = 3 AND Gun = 1")).toInt(), 3);
    // Payment day with any number removes every payment-day plan.
    EXPECT_EQ(*depo_->topluPlanSil(OdemeGunu, 0, 0, std::nullopt), 3);
    // An unknown kind matches nothing and gives 0, not an error and not a deletion of everything.
    EXPECT_EQ(*depo_->topluPlanSil(-1, 0, 0, std::nullopt), 0);
    // What is left is the Monday plan of c and the three Tuesday plans.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj")).toInt(), 4);
}

// The split of shared rows, with the column size and the number limit.
TEST(TopluGonderimHazirla, PaylasilanSatirlarBolunur) {
    // sutun is the column size in characters and enFazla the most numbers a row may hold;
    // whichever is reached first ends the row. With 70000 characters, 5000 numbers take 5000*11 +
    // 4999 = 59999, so the number limit decides. With 11 characters a single number fills the row
    // exactly.
    struct Durum {
        int uyeSayisi;
        int sutun;
        int enFazla;
        QList<int> beklenen; // numbers in each row
    };
    // Every phone is "0532" + 7 digits: 11 characters, 12 with the separator.
    const Durum tablo[] = {
        {3, 255, 5000, {3}},
        {21, 255, 5000, {21}},    // 21*11 + 20 = 251
        {22, 255, 5000, {21, 1}}, // the 22nd would give 263
        {12000, 70000, 5000, {5000, 5000, 2000}},
        {10000, 70000, 5000, {5000, 5000}},
        {7, 11, 5000, {1, 1, 1, 1, 1, 1, 1}},
        {0, 255, 5000, {}},
    };
    for (const Durum &d : tablo) {
        QList<UyeIletisim> uyeler;
        for (int i = 0; i < d.uyeSayisi; ++i)
            uyeler.append({i + 1,
                           QStringLiteral("Ad"),
                           QStringLiteral("Soyad"),
                           QStringLiteral("532%1").arg(i, 7, 10, QChar(u'0')),
                           {},
                           {}});
        // The text has no placeholder, so all members share it and their numbers can be joined
        // into common rows.
        const TopluGonderim g = topluGonderimHazirla(QStringLiteral("Duyuru"), 0, uyeler, d.sutun, d.enFazla);
        EXPECT_FALSE(g.kisisel);
        // Must stop the test on a mismatch, since the loop below uses the row index to read
        // beklenen.
        ASSERT_EQ(g.satirlar.size(), d.beklenen.size()) << d.uyeSayisi << "/" << d.sutun;
        QSet<QString> hepsi;
        for (qsizetype i = 0; i < g.satirlar.size(); ++i) {
            // Splitting an empty text would still give one part. With no members there are no
            // rows, so this is not reached.
            const QStringList n = g.satirlar[i].Telefonlar.split(u';');
            EXPECT_EQ(n.size(), d.beklenen[i]);
            EXPECT_LE(g.satirlar[i].Telefonlar.size(), d.sutun);
            EXPECT_EQ(g.satirlar[i].GonderimSekli, 0);
            for (const QString &s : n) hepsi.insert(s);
        }
        // The row sizes already add up to the number of members. An equal count of distinct
        // numbers then shows that none was lost or queued twice.
        EXPECT_EQ(hepsi.size(), d.uyeSayisi); // every number once
    }
}

TEST(TopluGonderimHazirla, TelefonsuzVeAdressizUyeler) {
    const QList<UyeIletisim> uyeler = {
        {1,
         QStringLiteral("Ali"),
         QStringLiteral("Kaya"),
         QStringLiteral("0532 111 22 33"),
         {},
         QStringLiteral("ali@ornek.com")},
        {2, QStringLiteral("Ayşe"), QStringLiteral("Demir"), QStringLiteral("12"), QStringLiteral("5324445566"), {}},
        {3, QStringLiteral("Can"), QStringLiteral("Er"), {}, {}, QStringLiteral("can@ornek.com")},
        {4, QStringLiteral("Deniz"), QStringLiteral("Ak"), {}, {}, QStringLiteral("gecersiz@")},
    };
    // Personal SMS: one row per member with a phone, the second phone when the first is too short.
    TopluGonderim g = topluGonderimHazirla(QStringLiteral("Sayın [ADI] [SOYADI] [GÜN]"), 0, uyeler);
    // The name placeholders make the message personal. [GÜN] is not one that is filled in here, so
    // it stays in the text as typed.
    EXPECT_TRUE(g.kisisel);
    ASSERT_EQ(g.satirlar.size(), 2);
    EXPECT_EQ(g.satirlar[0], (KuyrukKaydi{QStringLiteral("Sayın Ali Kaya [GÜN]"), QStringLiteral("05321112233"), {}, 0}));
    // The first phone, "12", is too short, so the second one is used and gets its leading 0.
    EXPECT_EQ(g.satirlar[1].Telefonlar, QStringLiteral("05324445566"));
    // Can and Deniz have no phone at all. Missing addresses are not reported for an SMS-only
    // message, so adressiz stays empty.
    EXPECT_EQ(g.telefonsuz.size(), 2);
    EXPECT_TRUE(g.adressiz.isEmpty());

    // E-mail only: members are reached by their address, phone or not.
    g = topluGonderimHazirla(QStringLiteral("Merhaba [ADI]"), 1, uyeler);
    ASSERT_EQ(g.satirlar.size(), 2);
    EXPECT_EQ(g.satirlar[0].MailAdres, QStringLiteral("ali@ornek.com"));
    EXPECT_EQ(g.satirlar[0].GonderimSekli, 1);
    EXPECT_EQ(g.satirlar[1].MailAdres, QStringLiteral("can@ornek.com"));
    // Ayşe has no address, and the one of Deniz has nothing after the @, which counts as none.
    ASSERT_EQ(g.adressiz.size(), 2);
    EXPECT_EQ(g.adressiz[0].id, 2);
    EXPECT_EQ(g.adressiz[1].id, 4);

    // Both, shared text: one SMS row of numbers plus one e-mail row per address.
    g = topluGonderimHazirla(QStringLiteral("Kulüp kapalı"), 2, uyeler);
    EXPECT_FALSE(g.kisisel);
    ASSERT_EQ(g.satirlar.size(), 3);
    // The e-mail rows come before the shared SMS row. This one also carries Ali's phone, but
    // GonderimSekli 1 marks it as e-mail only; his SMS goes out through the joined row below.
    EXPECT_EQ(g.satirlar[0], (KuyrukKaydi{QStringLiteral("Kulüp kapalı"), QStringLiteral("05321112233"),
                                          QStringLiteral("ali@ornek.com"), 1}));
    EXPECT_EQ(g.satirlar[1].MailAdres, QStringLiteral("can@ornek.com"));
    EXPECT_EQ(g.satirlar[2],
              (KuyrukKaydi{QStringLiteral("Kulüp kapalı"), QStringLiteral("05321112233;05324445566"), {}, 0}));
    // Counts members, not rows: Ali is reached both ways but counted once, with Ayşe and Can.
    // Deniz has neither phone nor address.
    EXPECT_EQ(g.ulasilan, 3);

    // Both, personal: one row carrying phone and address where both exist.
    g = topluGonderimHazirla(QStringLiteral("[ADI]"), 2, uyeler);
    ASSERT_EQ(g.satirlar.size(), 3);
    // Each personal row gets the way of sending that the member's data allows, so a request for
    // both (2) can come down to 0 or 1.
    EXPECT_EQ(g.satirlar[0].GonderimSekli, 2);
    EXPECT_EQ(g.satirlar[1].GonderimSekli, 0); // Ayşe: no address
    EXPECT_EQ(g.satirlar[2].GonderimSekli, 1); // Can: no phone

    // Text cut to 160 characters.
    g = topluGonderimHazirla(QString(170, u'x'), 0, uyeler.mid(0, 1));
    EXPECT_EQ(g.satirlar[0].Mesaj.size(), 160);

    // Two numbers typed into one box are no phone number: the member is listed,
    // nothing of it is queued.
    g = topluGonderimHazirla(
        QStringLiteral("Kulüp kapalı"), 0,
        {uyeler[0], {5, QStringLiteral("Efe"), QStringLiteral("Su"), QStringLiteral("05321112233 05331112233"), {}, {}}});
    // Only Ali's row is queued. The entry with two numbers is neither split nor cut to its first
    // number.
    ASSERT_EQ(g.satirlar.size(), 1);
    EXPECT_EQ(g.satirlar[0].Telefonlar, QStringLiteral("05321112233"));
    ASSERT_EQ(g.telefonsuz.size(), 1);
    EXPECT_EQ(g.telefonsuz[0].id, 5);
}

TEST_F(MesajDeposuTest, TopluMesajKuyrugaYazilir) {
    const int a = uye(QStringLiteral("Ali"), QStringLiteral("5321112233"), QStringLiteral("ali@ornek.com"));
    uye(QStringLiteral("Veli"), QStringLiteral("5322223344"));
    const int c = uye(QStringLiteral("Nur"), QStringLiteral("5323334455"));
    uye(QStringLiteral("Yok"), {});
    auto g = depo_->topluMesajGonder(QStringLiteral("Sayın [ADI]"), 0, std::nullopt);
    ASSERT_TRUE(g) << g.hata().toStdString();
    // Ali, Veli and Nur have phones; the fourth member has none and is only listed in telefonsuz.
    EXPECT_EQ(g->satirlar.size(), 3);
    EXPECT_EQ(g->telefonsuz.size(), 1);
    QSqlQuery q = sql(
        QStringLiteral("SELECT Mesaj, Telefonlar, HataKodu, Durum, Tip, GonderimSekli FROM mesaj_tampon ORDER BY id"));
    QStringList mesajlar;
    while (q.next()) {
        mesajlar << q.value(0).toString();
        EXPECT_EQ(q.value(2).toInt(), 0);
        EXPECT_EQ(q.value(3).toInt(), 0);
        EXPECT_EQ(q.value(4).toInt(), 0);
    }
    // Ordering by id shows that rows are queued in the order in which the members were created.
    EXPECT_EQ(mesajlar,
              (QStringList{QStringLiteral("Sayın Ali"), QStringLiteral("Sayın Veli"), QStringLiteral("Sayın Nur")}));
    // The queue is emptied so that the single-value queries below can only find rows of the second
    // message.
    sql(QStringLiteral("DELETE FROM mesaj_tampon"));

    // Shared, to a selection, e-mail and SMS.
    g = depo_->topluMesajGonder(QStringLiteral("Duyuru"), 2, QList<int>{c, a});
    // The selection names c before a, yet the joined numbers start with a: the order of the list
    // passed in does not matter.
    ASSERT_TRUE(g);
    EXPECT_EQ(deger(QStringLiteral("SELECT Telefonlar FROM mesaj_tampon WHERE GonderimSekli = 0")).toString(),
              QStringLiteral("05321112233;05323334455"));
    EXPECT_EQ(deger(QStringLiteral("SELECT MailAdres FROM mesaj_tampon WHERE GonderimSekli = 1")).toString(),
              QStringLiteral("ali@ornek.com"));
    // Nur was added without an address and is reported, though her phone is still in the SMS row.
    EXPECT_EQ(g->adressiz.size(), 1);
    // A text of spaces only is refused.
    EXPECT_FALSE(depo_->topluMesajGonder(QStringLiteral("  "), 0, std::nullopt));
}

TEST_F(MesajDeposuTest, GenisSutundaBesBinSiniri) {
    // An installation whose Telefonlar holds long lists still gets at most 5000 numbers a row.
    sql(QStringLiteral("ALTER TABLE mesaj_tampon MODIFY Telefonlar TEXT"));
    // The members are inserted with one statement instead of 5003 calls of uye(). Zero padding
    // keeps each phone at the same length, so 5000 joined numbers take 59999 characters. That fits
    // a TEXT column of 65535 bytes, so the split must come from the number limit and not from the
    // column size.
    QStringList degerler;
    for (int i = 0; i < 5003; ++i) degerler << QStringLiteral("('u%1', '532%2')").arg(i).arg(i, 7, 10, QChar(u'0'));
    sql(QStringLiteral("INSERT INTO personel_kartlari (kartno, CepTel) VALUES ") + degerler.join(u','));
    auto g = depo_->topluMesajGonder(QStringLiteral("Duyuru"), 0, std::nullopt);
    ASSERT_TRUE(g) << g.hata().toStdString();
    QSqlQuery q = sql(QStringLiteral("SELECT Telefonlar FROM mesaj_tampon ORDER BY id"));
    QList<int> sayilar;
    while (q.next()) sayilar << int(q.value(0).toString().split(u';').size());
    // The first row is filled to the limit and the remaining 3 numbers go into a second one.
    EXPECT_EQ(sayilar, (QList<int>{5000, 3}));
}

} // namespace
} // namespace velkora::test
