// Visitors on the real database: fees, card binding and freeing, one card for
// one visit even when two desks race for it, saves that fail leaving nothing
// behind, visitor matching, the reports, and the doors letting a desk's visit
// through until check-out.

#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "desk/visitors/ZiyaretDeposu.h"
#include "engine/GecisMotoru.h"
#include "tests/support/TestVeritabani.h"

#include <QThread>
#include <atomic>

namespace velkora::test {
namespace {

using namespace velkora::desk;

class ZiyaretDeposuTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
        depo_ = std::make_unique<ZiyaretDeposu>(*baglanti_);
        sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, Ucret) VALUES (1, 'Havuz', 0, 15.5), (2, 'Salon', 0, 10)");
        sql("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) VALUES (10, 'Havuz Giriş', 1, 1), "
            "(11, 'Havuz Çıkış', 2, 1), (20, 'Salon Giriş', 1, 2)");
        sql("INSERT INTO kartlar (kartno, durum, ziyaretno) VALUES ('0042', 0, 0), ('0043', 0, 0), ('0044', 0, 0)");
    }
    void TearDown() override {
        depo_.reset();
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    ZiyaretKaydi kayit(int id, const QString &kart, const QString &ad = QStringLiteral("Ayşe Yılmaz"),
                       const QString &kimlik = QStringLiteral("12345678901")) {
        ZiyaretKaydi k;
        k.id = id;
        k.kartno = kart;
        k.adisoyadi = ad;
        k.kimlikno = kimlik;
        k.telefon = QStringLiteral("0212 555 00 00");
        return k;
    }
    int yeni(const QDateTime &an = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 42))) {
        auto id = depo_->yeniZiyaret(an);
        EXPECT_TRUE(id) << id.hata().toStdString();
        return id ? *id : 0;
    }
    QString kartDurumu(const QString &kart) {
        QSqlQuery q = sql("SELECT durum, ziyaretno FROM kartlar WHERE kartno = ?", {kart});
        return q.next() ? QStringLiteral("%1/%2").arg(q.value(0).toInt()).arg(q.value(1).toInt()) : QString();
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
    std::unique_ptr<ZiyaretDeposu> depo_;
};

TEST(ZiyaretHesaplari, UcretSureDonemVeTutar) {
    EXPECT_EQ(UcretHesapla(Para::binde(15500), QTime(2, 0)).binde(), 31000);
    EXPECT_EQ(UcretHesapla(Para::binde(10000), QTime(0, 30)).binde(), 5000);
    EXPECT_EQ(UcretHesapla(Para::binde(10000), QTime(0, 20)).binde(), 3333);
    EXPECT_EQ(UcretHesapla(Para(), QTime(5, 0)).binde(), 0);
    EXPECT_EQ(secimSuresi(1), QTime(23, 59));
    EXPECT_EQ(secimSuresi(2), QTime(1, 0));
    EXPECT_EQ(secimSuresi(13), QTime(12, 0));
    EXPECT_FALSE(secimSuresi(0));
    EXPECT_EQ(sureSecenekleri().size(), 14);
    EXPECT_EQ(sureSecenekleri().at(13), QStringLiteral("12 Saat"));

    const QDate bugun(2026, 3, 31);
    EXPECT_EQ(donemBaslangici(Donem::Bugun, bugun), bugun);
    EXPECT_EQ(donemBaslangici(Donem::Son2Gun, bugun), QDate(2026, 3, 30));
    EXPECT_EQ(donemBaslangici(Donem::Son1Hafta, bugun), QDate(2026, 3, 25));
    EXPECT_EQ(donemBaslangici(Donem::Son1Ay, bugun), QDate(2026, 3, 1)); // 28 February + 1
    EXPECT_EQ(donemBaslangici(Donem::Son1Yil, QDate(2028, 2, 29)), QDate(2027, 3, 1));
    EXPECT_EQ(donemBaslangici(Donem::Son1Yil, bugun), QDate(2025, 4, 1));

    struct Durum {
        const char *metin;
        std::optional<qint64> beklenen;
    };
    const Durum tablo[] = {{"31", 31000}, {"31,5", 31500}, {"31.5", 31500},       {"1.234,50", 1234500},
                           {"0,001", 1},  {"", 0},         {"abc", std::nullopt}, {"1,2345", std::nullopt},
                           {"-2", -2000}};
    for (const Durum &d : tablo)
        EXPECT_EQ(paraCoz(QString::fromUtf8(d.metin)).value_or(Para::binde(-999999)).binde(), d.beklenen.value_or(-999999))
            << d.metin;
    EXPECT_EQ(paraCoz(Para::binde(1234500).metin())->binde(), 1234500);
}

TEST_F(ZiyaretDeposuTest, YeniZiyaretKartAlanUcretVeTumuOdendi) {
    const int id = yeni();
    EXPECT_EQ(deger("SELECT tarih_basla FROM ziyaretci_kartlari WHERE id = ?", {id}).toDateTime(),
              QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
    auto z = depo_->ziyaretKaydet(kayit(id, QStringLiteral("0042")));
    ASSERT_TRUE(z) << z.hata().toStdString();
    EXPECT_EQ(kartDurumu("0042"), QStringLiteral("1/%1").arg(id));
    EXPECT_EQ(z->ziyaretciAdi, QStringLiteral("Ayşe Yılmaz"));

    ZiyaretAlani a;
    a.ziyaret_id = id;
    a.Alan_ID = 1;
    a.sure = QTime(2, 0);
    auto toplam = depo_->alanKaydet(a);
    ASSERT_TRUE(toplam) << toplam.hata().toStdString();
    EXPECT_EQ(toplam->binde(), 31000);
    auto alanlar = depo_->alanlar(id);
    ASSERT_EQ(alanlar->size(), 1);
    EXPECT_EQ(alanlar->at(0).ucret.binde(), 31000);
    EXPECT_EQ(alanlar->at(0).alanAdi, QStringLiteral("Havuz"));

    auto odendi = depo_->tumuOdendi(id);
    ASSERT_TRUE(odendi);
    EXPECT_EQ(odendi->toplamucret.binde(), 31000);
    EXPECT_EQ(odendi->odenen.binde(), 31000);
    EXPECT_EQ(odendi->kalan.binde(), 0);

    // "Sınırsız" and "12 Saat" as stored allowances; removing an area lowers the total.
    a.id = alanlar->at(0).id;
    a.sure = *secimSuresi(1);
    ASSERT_TRUE(depo_->alanKaydet(a));
    EXPECT_EQ(deger("SELECT sure FROM gunluk_ziyaretler WHERE id = ?", {a.id}).toString(), QStringLiteral("23:59:00"));
    ZiyaretAlani b = a;
    b.id = 0;
    b.Alan_ID = 2;
    b.sure = *secimSuresi(13);
    ASSERT_TRUE(depo_->alanKaydet(b));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM gunluk_ziyaretler WHERE sure = '12:00:00'").toInt(), 1);
    auto kalan = depo_->alanSil(a.id);
    ASSERT_TRUE(kalan);
    EXPECT_EQ(kalan->binde(), 120000);
    EXPECT_EQ(depo_->ziyaret(id)->kalan.binde(), 120000 - 31000);
}

TEST_F(ZiyaretDeposuTest, KartDegisinceEskisiBirakilirSeciciKendiKartiniGosterir) {
    const int id = yeni();
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(id, QStringLiteral("0042"))));
    const int baska = yeni();
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(baska, QStringLiteral("0044"), QStringLiteral("Veli Kaya"), {})));

    auto secilebilir = depo_->secilebilirKartlar({}, QStringLiteral("0042"));
    QStringList nolar;
    for (const Kart &k : *secilebilir) nolar << k.kartno;
    EXPECT_EQ(nolar, (QStringList{"0042", "0043"})); // its own card in use, no other in use
    EXPECT_EQ(depo_->secilebilirKartlar(QStringLiteral("0043"), QStringLiteral("0042"))->size(), 1);
    EXPECT_EQ(depo_->secilebilirKartlar(QStringLiteral("%"), {})->size(), 0); // typed text is literal

    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(id, QStringLiteral("0043"))));
    EXPECT_EQ(kartDurumu("0042"), QStringLiteral("0/0"));
    EXPECT_EQ(kartDurumu("0043"), QStringLiteral("1/%1").arg(id));

    // Another visit's card is refused and nothing of the save is written.
    auto r = depo_->ziyaretKaydet(kayit(id, QStringLiteral("0044"), QStringLiteral("Başka Ad")));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.hata().contains(QStringLiteral("başka bir ziyarette"))) << r.hata().toStdString();
    EXPECT_EQ(kartDurumu("0043"), QStringLiteral("1/%1").arg(id));
    EXPECT_EQ(kartDurumu("0044"), QStringLiteral("1/%1").arg(baska));
    EXPECT_EQ(deger("SELECT kartno FROM ziyaretci_kartlari WHERE id = ?", {id}).toString(), QStringLiteral("0043"));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM ziyaretci_bilgileri WHERE adisoyadi = 'Başka Ad'").toInt(), 0);
    // A number the pool does not know is refused.
    EXPECT_FALSE(depo_->ziyaretKaydet(kayit(id, QStringLiteral("9999"))));
}

TEST_F(ZiyaretDeposuTest, IkiMasaSonKartIcinYarisir) {
    for (int tur = 0; tur < 4; ++tur) {
        const QString kart = QStringLiteral("Y%1").arg(tur);
        sql("INSERT INTO kartlar (kartno, durum, ziyaretno) VALUES (?, 0, 0)", {kart});
        const int a = yeni(), b = yeni();
        std::atomic<int> hazir{0};
        Sonuc<Ziyaret> sonuclar[2] = {Sonuc<Ziyaret>::basarisiz({}), Sonuc<Ziyaret>::basarisiz({})};
        auto masa = [&](int i, int ziyaret) {
            BaglantiDenetcisi bag(ayar_, QStringLiteral("masa%1").arg(i));
            bag.setOtomatikYeniden(false);
            if (!bag.ac()) return;
            ZiyaretDeposu depo(bag);
            ++hazir;
            while (hazir.load() < 2) QThread::yieldCurrentThread();
            sonuclar[i] = depo.ziyaretKaydet(kayit(ziyaret, kart, QStringLiteral("Masa %1").arg(i)));
        };
        std::unique_ptr<QThread> t1(QThread::create(masa, 0, a)), t2(QThread::create(masa, 1, b));
        t1->start();
        t2->start();
        ASSERT_TRUE(t1->wait(30000));
        ASSERT_TRUE(t2->wait(30000));
        ASSERT_NE(bool(sonuclar[0]), bool(sonuclar[1]))
            << sonuclar[0].hata().toStdString() << sonuclar[1].hata().toStdString();
        const int kazanan = sonuclar[0] ? a : b;
        const int kaybeden = sonuclar[0] ? b : a;
        EXPECT_TRUE((sonuclar[0] ? sonuclar[1] : sonuclar[0]).hata().contains(QStringLiteral("başka bir ziyarette")));
        EXPECT_EQ(kartDurumu(kart), QStringLiteral("1/%1").arg(kazanan));
        EXPECT_EQ(deger("SELECT COUNT(*) FROM ziyaretci_kartlari WHERE kartno = ?", {kart}).toInt(), 1);
        EXPECT_EQ(deger("SELECT kartno FROM ziyaretci_kartlari WHERE id = ?", {kaybeden}).toString(), QString());
    }
}

TEST_F(ZiyaretDeposuTest, KayitYarimKalirsaKartBostaKalir) {
    const int id = yeni();
    sql("CREATE TRIGGER ziyaretci_ariza BEFORE INSERT ON ziyaretci_bilgileri FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ariza'");
    auto r = depo_->ziyaretKaydet(kayit(id, QStringLiteral("0042")));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.hata().contains(QStringLiteral("ariza"))) << r.hata().toStdString();
    EXPECT_EQ(kartDurumu("0042"), QStringLiteral("0/0"));
    EXPECT_EQ(deger("SELECT kartno FROM ziyaretci_kartlari WHERE id = ?", {id}).toString(), QString());
}

TEST_F(ZiyaretDeposuTest, CikisIadeVeSilmeKartlariDogruBirakir) {
    const int id = yeni();
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(id, QStringLiteral("0042"))));
    ASSERT_TRUE(depo_->cikisYap(id));
    EXPECT_EQ(kartDurumu("0042"), QStringLiteral("0/0"));
    auto z = depo_->ziyaret(id);
    EXPECT_EQ(z->cikis_durum, 1);
    EXPECT_EQ(z->kartiade, 1);
    // Unticking "Kart İade Alındı" blocks the card again; ticking frees it.
    ASSERT_TRUE(depo_->kartIade(id, false));
    EXPECT_EQ(kartDurumu("0042"), QStringLiteral("1/%1").arg(id));
    EXPECT_EQ(depo_->ziyaret(id)->kartiade, 0);
    EXPECT_TRUE(*depo_->kartBuZiyarette(QStringLiteral("0042"), id));
    // Deleting a checked-out visit whose card never came back keeps the card blocked
    // when the operator says so; the card window can still delete it afterwards.
    EXPECT_EQ(*depo_->iadeEdilmeyenKart(id), QStringLiteral("0042"));
    ASSERT_TRUE(depo_->ziyaretSil(id, false));
    EXPECT_EQ(kartDurumu("0042"), QStringLiteral("1/%1").arg(id));
    EXPECT_TRUE(depo_->kartSil(deger("SELECT id FROM kartlar WHERE kartno = '0042'").toInt()));

    // Deleting (or cancelling) an open visit frees its card and removes its areas.
    const int acik = yeni();
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(acik, QStringLiteral("0043"))));
    ZiyaretAlani a;
    a.ziyaret_id = acik;
    a.Alan_ID = 1;
    a.sure = QTime(1, 0);
    ASSERT_TRUE(depo_->alanKaydet(a));
    ASSERT_TRUE(depo_->ziyaretSil(acik));
    EXPECT_EQ(kartDurumu("0043"), QStringLiteral("0/0"));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM gunluk_ziyaretler WHERE ziyaret_id = ?", {acik}).toInt(), 0);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM ziyaretci_kartlari WHERE id = ?", {acik}).toInt(), 0);
    // A check-out of a visit deleted meanwhile is refused.
    EXPECT_FALSE(depo_->cikisYap(acik));
}

// A card whose visit was deleted before it came back was lost for good: still
// "Kullanımda", not offered by the picker and neither deletable nor freeable.
TEST_F(ZiyaretDeposuTest, SilinenZiyaretinKartiKaybolmaz) {
    auto iadeEdilmedenCikan = [&](const QString &kart) {
        const int id = yeni();
        EXPECT_TRUE(depo_->ziyaretKaydet(kayit(id, kart)));
        EXPECT_TRUE(depo_->cikisYap(id));
        EXPECT_TRUE(depo_->kartIade(id, false));
        EXPECT_EQ(kartDurumu(kart), QStringLiteral("1/%1").arg(id));
        return id;
    };
    auto secilebilir = [&] {
        QStringList l;
        const auto kartlar = depo_->secilebilirKartlar({}, {});
        for (const Kart &k : *kartlar) l << k.kartno;
        return l;
    };
    // Deleting the visit gives its card back by default.
    const int ilk = iadeEdilmedenCikan(QStringLiteral("0042"));
    ASSERT_TRUE(depo_->ziyaretSil(ilk));
    EXPECT_EQ(kartDurumu("0042"), QStringLiteral("0/0"));
    EXPECT_TRUE(secilebilir().contains(QStringLiteral("0042")));

    // Kept blocked at the operator's word: shown as bound to a deleted visit and freeable.
    const int ikinci = iadeEdilmedenCikan(QStringLiteral("0043"));
    ASSERT_TRUE(depo_->ziyaretSil(ikinci, false));
    EXPECT_FALSE(secilebilir().contains(QStringLiteral("0043")));
    // A card lost this way before the mend (its visit deleted long ago), and one in use with no visit number.
    sql("INSERT INTO kartlar (kartno, durum, ziyaretno) VALUES ('0060', 1, 987654), ('0061', 1, 0)");
    // A card a live visit holds is not "lost".
    const int acik = yeni();
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(acik, QStringLiteral("0044"))));
    QMap<QString, Kart> kartlar;
    const auto havuz = depo_->kartlar();
    ASSERT_TRUE(havuz);
    for (const Kart &k : *havuz) kartlar.insert(k.kartno, k);
    EXPECT_TRUE(kartlar["0043"].sahipsiz);
    EXPECT_TRUE(kartlar["0060"].sahipsiz);
    EXPECT_TRUE(kartlar["0061"].sahipsiz);
    EXPECT_FALSE(kartlar["0044"].sahipsiz);
    EXPECT_FALSE(kartlar["0042"].sahipsiz);

    ASSERT_TRUE(depo_->kartBosaCikar(kartlar["0043"].id));
    EXPECT_EQ(kartDurumu("0043"), QStringLiteral("0/0"));
    EXPECT_TRUE(secilebilir().contains(QStringLiteral("0043")));
    ASSERT_TRUE(depo_->kartBosaCikar(kartlar["0061"].id));
    EXPECT_EQ(kartDurumu("0061"), QStringLiteral("0/0"));
    ASSERT_TRUE(depo_->kartSil(kartlar["0060"].id));
    EXPECT_EQ(kartDurumu("0060"), QString());
    // The visit that holds its card keeps it.
    auto r = depo_->kartBosaCikar(kartlar["0044"].id);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.hata().contains(QString::number(acik))) << r.hata().toStdString();
    EXPECT_FALSE(depo_->kartSil(kartlar["0044"].id));
    EXPECT_EQ(kartDurumu("0044"), QStringLiteral("1/%1").arg(acik));
    // An open visit has no unreturned card to ask about.
    EXPECT_EQ(*depo_->iadeEdilmeyenKart(acik), QString());
}

// Two desks: one deletes a visit (keeping its card blocked) while the other still
// shows it; the other's return of the card is refused, and its card window frees it.
TEST_F(ZiyaretDeposuTest, IkinciMasaSilinenZiyaretinKartiniBosaCikarir) {
    const int id = yeni();
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(id, QStringLiteral("0042"))));
    ASSERT_TRUE(depo_->cikisYap(id));
    ASSERT_TRUE(depo_->kartIade(id, false));
    BaglantiDenetcisi bag(ayar_, QStringLiteral("masa2"));
    ASSERT_TRUE(bag.ac());
    ZiyaretDeposu masa2(bag);
    ASSERT_TRUE(masa2.ziyaretSil(id, false));
    // Desk 1's window still shows the visit: ticking "Kart İade Alındı" now fails with a message.
    auto iade = depo_->kartIade(id, true);
    ASSERT_FALSE(iade);
    EXPECT_TRUE(iade.hata().contains(QStringLiteral("bulunamadı")));
    EXPECT_FALSE(depo_->ziyaretKaydet(kayit(id, QStringLiteral("0042"))));
    const int kart = deger("SELECT id FROM kartlar WHERE kartno = '0042'").toInt();
    ASSERT_TRUE(depo_->kartBosaCikar(kart));
    EXPECT_EQ(kartDurumu("0042"), QStringLiteral("0/0"));
    // Freeing a free card again (the other desk was quicker) is no error.
    EXPECT_TRUE(masa2.kartBosaCikar(kart));
}

// Every visitor box is checked against its column before anything is written.
TEST_F(ZiyaretDeposuTest, ZiyaretciKutulariKolonlaraSigar) {
    const int id = yeni();
    struct Durum {
        QString ZiyaretKaydi::*alan;
        QString deger;
        const char *baslik; // nullptr: stored
    };
    const Durum tablo[] = {
        {&ZiyaretKaydi::cep, QStringLiteral("(0532) 111-22-33"), nullptr},
        {&ZiyaretKaydi::cep, QString(21, u'5'), "Cep Tel. No"},
        {&ZiyaretKaydi::telefon, QStringLiteral("0212") + QChar(u'\0'), "Telefon No"},
        {&ZiyaretKaydi::adisoyadi, QString(61, u'Ş'), "Adı Soyadı"},
        {&ZiyaretKaydi::kimlikno, QStringLiteral("12\u001b3"), "Kimlik No"},
        {&ZiyaretKaydi::notlar, QStringLiteral("satır 1\nsatır 2"), nullptr},
        {&ZiyaretKaydi::notlar, QString(201, u'n'), "Ziyaretçi hakkında notlar"},
        {&ZiyaretKaydi::aciklama, QStringLiteral("a") + QChar(u'\u0007'), "Açıklama"},
    };
    for (const Durum &d : tablo) {
        ZiyaretKaydi k = kayit(id, {});
        k.*(d.alan) = d.deger;
        auto r = depo_->ziyaretKaydet(k);
        if (!d.baslik) {
            ASSERT_TRUE(r) << r.hata().toStdString();
            // Visitors' numbers are kept as typed: they fit and no message goes to them.
            EXPECT_EQ(deger("SELECT cep FROM ziyaretci_bilgileri").toString(), k.cep);
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.hata().startsWith(QStringLiteral("\"%1\"").arg(QString::fromUtf8(d.baslik))))
            << r.hata().toStdString();
    }
}

TEST_F(ZiyaretDeposuTest, ZiyaretciEslesmesiVeSilme) {
    const int id = yeni();
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(id, QStringLiteral("0042"))));
    const int ikinci = yeni();
    ZiyaretKaydi k = kayit(ikinci, {});
    k.telefon = QStringLiteral("0216 111 11 11");
    ASSERT_TRUE(depo_->ziyaretKaydet(k));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM ziyaretci_bilgileri").toInt(), 1);
    EXPECT_EQ(deger("SELECT telefon FROM ziyaretci_bilgileri").toString(), QStringLiteral("0216 111 11 11"));
    // A name differing only in letter case is another visitor.
    const int ucuncu = yeni();
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(ucuncu, {}, QStringLiteral("AYŞE YILMAZ"))));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM ziyaretci_bilgileri").toInt(), 2);
    EXPECT_FALSE(depo_->ziyaretKaydet(kayit(ucuncu, {}, QStringLiteral("  "))));

    // The picker searches by the start of the name or identity number, any letter case.
    EXPECT_EQ(depo_->ziyaretciler(QStringLiteral("ayş"))->size(), 2);
    EXPECT_EQ(depo_->ziyaretciler(QStringLiteral("1234"))->size(), 2);
    EXPECT_EQ(depo_->ziyaretciler(QStringLiteral("yılmaz"))->size(), 0);

    // Not deleted while inside; deleted once every visit is checked out.
    const int ziyaretci = depo_->ziyaret(id)->ziyaretci_id;
    auto sil = depo_->ziyaretciSil(ziyaretci);
    ASSERT_FALSE(sil);
    EXPECT_TRUE(sil.hata().contains(QStringLiteral("içeride")));
    ASSERT_TRUE(depo_->cikisYap(id));
    ASSERT_TRUE(depo_->cikisYap(ikinci));
    ASSERT_TRUE(depo_->ziyaretciSil(ziyaretci));
    EXPECT_EQ(depo_->ziyaret(id)->ziyaretciAdi, QStringLiteral("(ziyaretçi kaydı silinmiş)"));
}

TEST_F(ZiyaretDeposuTest, KartHavuzu) {
    EXPECT_FALSE(depo_->kartKaydet({0, QStringLiteral("0042")}));
    EXPECT_FALSE(depo_->kartKaydet({0, QStringLiteral(" ")}));
    EXPECT_FALSE(depo_->kartKaydet({0, QString(21, u'1')}));
    // A control character would show as a blank: "00 42" and "00\0" "42" would look alike.
    auto nul = depo_->kartKaydet({0, QStringLiteral("00") + QChar(u'\0') + QStringLiteral("42")});
    ASSERT_FALSE(nul);
    EXPECT_TRUE(nul.hata().contains(QStringLiteral("\"Kart No\""))) << nul.hata().toStdString();
    auto yeniKart = depo_->kartKaydet({0, QStringLiteral("0050")});
    ASSERT_TRUE(yeniKart);
    ASSERT_TRUE(depo_->kartKaydet({*yeniKart, QStringLiteral("0051")}));
    const int id = yeni();
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(id, QStringLiteral("0051"))));
    EXPECT_FALSE(depo_->kartKaydet({*yeniKart, QStringLiteral("0052")}));
    EXPECT_FALSE(depo_->kartSil(*yeniKart));
    ASSERT_TRUE(depo_->cikisYap(id));
    ASSERT_TRUE(depo_->kartSil(*yeniKart));
    EXPECT_EQ(depo_->kartlar()->size(), 3);
}

TEST_F(ZiyaretDeposuTest, ListeVeRaporlar) {
    const QDateTime dun(QDate(2026, 12, 15), QTime(10, 0)), bugun(QDate(2026, 12, 16), QTime(17, 30));
    const int eski = yeni(dun);
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(eski, QStringLiteral("0042"))));
    ASSERT_TRUE(depo_->cikisYap(eski));
    ASSERT_TRUE(depo_->kartIade(eski, false)); // left with the card
    const int yeniZ = yeni(bugun);
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(yeniZ, QStringLiteral("0043"))));
    const int ziyaretci = depo_->ziyaret(yeniZ)->ziyaretci_id;
    // Passages of both visits of the same visitor.
    for (auto [ziyaret, tarih] : {std::pair{eski, "2026-12-15"}, std::pair{yeniZ, "2026-12-16"}}) {
        sql("INSERT INTO ziyaretci_giriscikis (ziyaret_id, ziyaretci_id, kartno, tarih, saat, giris_izin, cihaz, kapi, mesaj, "
            "giris_cikis) VALUES (?, ?, 'x', ?, '18:00', 1, 10, 1, 1, 1), (?, ?, 'x', ?, '18:30', 1, 11, 1, 1, 2), "
            "(?, ?, 'x', ?, '18:40', 2, 20, 2, 3, 1)",
            {ziyaret, ziyaretci, QString::fromLatin1(tarih), ziyaret, ziyaretci, QString::fromLatin1(tarih), ziyaret,
             ziyaretci, QString::fromLatin1(tarih)});
    }

    EXPECT_EQ(depo_->ziyaretler(QDate(2026, 12, 16), QDate(2026, 12, 16), DurumSuzgeci::Tumu)->size(), 1);
    EXPECT_EQ(depo_->ziyaretler({}, {}, DurumSuzgeci::Tumu)->first().id, yeniZ); // newest first
    auto iadeEtmeyen = depo_->ziyaretler({}, {}, DurumSuzgeci::KartIadeEtmeyen);
    ASSERT_EQ(iadeEtmeyen->size(), 1);
    EXPECT_EQ(iadeEtmeyen->first().id, eski);
    EXPECT_EQ(depo_->ziyaretler({}, {}, DurumSuzgeci::Iceride)->size(), 1);
    EXPECT_EQ(depo_->gecisler(yeniZ, ziyaretci, false)->size(), 3);
    EXPECT_EQ(depo_->gecisler(yeniZ, ziyaretci, true)->size(), 6);

    ZiyaretRaporKosulu k;
    k.bas = QDate(2026, 12, 16);
    k.bit = QDate(2026, 12, 16);
    auto r = ziyaretRaporu(ayar_, k);
    ASSERT_TRUE(r) << r.hata().toStdString();
    ASSERT_EQ(r->satirlar.size(), 1);
    EXPECT_EQ(r->satirlar[0][2].toString(), QStringLiteral("0043"));
    EXPECT_EQ(r->satirlar[0][3].toString(), QStringLiteral("16.12.2026 17:30"));
    EXPECT_EQ(r->baslik, QStringLiteral("16.12.2026 Çarşamba ile 16.12.2026 Çarşamba tarihleri arasındaki Ziyaret Raporu"));

    // The passages report covers only the passages of the visits it selects.
    k.gecisler = true;
    r = ziyaretRaporu(ayar_, k);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->satirlar.size(), 3);
    for (const auto &s : r->satirlar) EXPECT_EQ(s[3].toDate(), QDate(2026, 12, 16));
    k.kapilar = {1};
    k.yon = 1;
    r = ziyaretRaporu(ayar_, k);
    ASSERT_EQ(r->satirlar.size(), 1);
    EXPECT_EQ(r->satirlar[0][5].toString(), QStringLiteral("Havuz"));
    EXPECT_EQ(r->satirlar[0][7].toString(), QStringLiteral("Giriş"));
    EXPECT_EQ(r->satirlar[0][8].toString(), QStringLiteral("İzin verildi"));

    // States of the report: "Kart İade Etmeyenler" yesterday's visit only; another visitor none.
    ZiyaretRaporKosulu d;
    d.bas = QDate(2026, 12, 1);
    d.bit = QDate(2026, 12, 16);
    d.durum = DurumSuzgeci::KartIadeEtmeyen;
    EXPECT_EQ(ziyaretRaporu(ayar_, d)->satirlar.size(), 1);
    d.durum = DurumSuzgeci::CikisYapan;
    EXPECT_EQ(ziyaretRaporu(ayar_, d)->satirlar.size(), 0);
    d.durum = DurumSuzgeci::Tumu;
    d.tumZiyaretciler = false;
    d.ziyaretciId = ziyaretci + 100;
    EXPECT_EQ(ziyaretRaporu(ayar_, d)->satirlar.size(), 0);
}

// A visit the desk saves opens the doors of its area for its card until the
// allowance is used, and shuts them once the visitor has checked out.
TEST_F(ZiyaretDeposuTest, KapilarMasaninKaydettigiZiyaretiTanir) {
    QDateTime simdi(QDate(2026, 12, 16), QTime(10, 0));
    const int id = yeni(simdi);
    ASSERT_TRUE(depo_->ziyaretKaydet(kayit(id, QStringLiteral("0042"))));
    ZiyaretAlani a;
    a.ziyaret_id = id;
    a.Alan_ID = 1;
    a.sure = *secimSuresi(3); // "2 Saat"
    ASSERT_TRUE(depo_->alanKaydet(a));

    GecisMotoru motor(db_, DavranisAyarlari{}, Program::Panel, {}, [&] { return simdi; });
    simdi = simdi.addSecs(60);
    auto s = motor.GecisKontrol(QStringLiteral("0042"), 10, 2);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->izin, 1);
    EXPECT_EQ(s->ziyaretId, id);
    EXPECT_EQ(s->isim.left(11), QStringLiteral("Ayşe Yılmaz"));
    // Out after two hours: the allowance is used up for the next entry.
    simdi = QDateTime(QDate(2026, 12, 16), QTime(12, 2));
    s = motor.GecisKontrol(QStringLiteral("0042"), 11, 2);
    EXPECT_EQ(s->izin, 1);
    simdi = simdi.addSecs(60);
    s = motor.GecisKontrol(QStringLiteral("0042"), 10, 2);
    EXPECT_EQ(s->izin, 2);
    EXPECT_EQ(s->mesaj, Mesaj::HakYok);

    ASSERT_TRUE(depo_->cikisYap(id));
    simdi = simdi.addSecs(60);
    s = motor.GecisKontrol(QStringLiteral("0042"), 11, 2);
    EXPECT_EQ(s->izin, 2);
    EXPECT_EQ(s->mesaj, Mesaj::KartZiyareteAcilmamis);
}

} // namespace
} // namespace velkora::test
