// Code lists, membership areas and the deleted-member archive on the real
// database: codes in use refused with a message, an interest code leaving its
// members, fees exact, the archive's card key not unique (new and old
// databases), restore refused naming the live holder of the card.

#include "data/Tdatalar.h"
#include "data/VeriKurallari.h"
#include "db/BaglantiDenetcisi.h"
#include "desk/members/ArsivDeposu.h"
#include "desk/members/KodListeleri.h"
#include "tests/support/TestVeritabani.h"

namespace velkora::test {
namespace {

using namespace velkora::desk;

class KodListeleriTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
    }
    void TearDown() override {
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    bool kartAnahtariTekil() {
        return deger(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                                    "AND table_name = 'silinen_personel_kartlari' AND column_name = 'kartno' "
                                    "AND non_unique = 0"))
                   .toInt() > 0;
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
};

TEST_F(KodListeleriTest, GrupKullanimdaykenSilinmez) {
    KodListesiDeposu depo(*baglanti_, KodTuru::Gruplar);
    EXPECT_EQ(*depo.yeniKod(), 1);
    const auto id = depo.kaydet({0, 5, QStringLiteral("  Sabah  ")});
    ASSERT_TRUE(id) << id.hata().toStdString();
    EXPECT_EQ(*depo.yeniKod(), 6);
    auto l = depo.satirlar();
    ASSERT_TRUE(l);
    ASSERT_EQ(l->size(), 1);
    EXPECT_EQ(l->first(), (KodSatiri{*id, 5, QStringLiteral("Sabah")}));

    // Refusals: empty name, duplicate code, too long a name.
    EXPECT_TRUE(depo.kaydet({0, 6, QStringLiteral(" ")}).hata().contains(QStringLiteral("boş olamaz")));
    const auto ayni = depo.kaydet({0, 5, QStringLiteral("Akşam")});
    ASSERT_FALSE(ayni);
    EXPECT_TRUE(ayni.hata().contains(QStringLiteral("Sabah"))) << ayni.hata().toStdString();
    EXPECT_FALSE(depo.kaydet({0, 6, QString(51, u'x')}));
    // A control character would be shown as a blank in every list of groups.
    const auto nul = depo.kaydet({0, 6, QStringLiteral("Ak") + QChar(u'\0') + QStringLiteral("şam")});
    ASSERT_FALSE(nul);
    EXPECT_TRUE(nul.hata().contains(QStringLiteral("denetim karakteri"))) << nul.hata().toStdString();

    // A member in the group (by its id): refused, nothing deleted.
    sql(QStringLiteral("INSERT INTO personel_kartlari (id, kartno, grup_kod) VALUES (1, '1', ?)"), {*id});
    sql(QStringLiteral("INSERT INTO kapi_yetkileri (grup_id, cihazno) VALUES (?, 1)"), {*id});
    const auto red = depo.sil(*id);
    ASSERT_FALSE(red);
    EXPECT_TRUE(red.hata().contains(QStringLiteral("1 üye"))) << red.hata().toStdString();
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM gruplar")).toInt(), 1);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM kapi_yetkileri")).toInt(), 1);
    // Without members it goes, and its door rights with it.
    sql(QStringLiteral("UPDATE personel_kartlari SET grup_kod = NULL"));
    ASSERT_TRUE(depo.sil(*id));
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM gruplar")).toInt(), 0);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM kapi_yetkileri")).toInt(), 0);
}

TEST_F(KodListeleriTest, IlgiAlaniKoduUyelerdenKalkar) {
    KodListesiDeposu depo(*baglanti_, KodTuru::IlgiAlanlari);
    EXPECT_EQ(depo.baslik(), QStringLiteral("İlgi Alanları Kodları"));
    const auto yedi = depo.kaydet({0, 7, QStringLiteral("Yüzme")});
    const auto sekiz = depo.kaydet({0, 8, QStringLiteral("Tenis")});
    ASSERT_TRUE(yedi && sekiz);
    sql(QStringLiteral("INSERT INTO personel_ilgialanlari (Personel_ID, AlanID) VALUES (1, 7), (2, 7), (2, 8)"));
    // A code members have cannot change (they would point at nothing); its name can.
    const auto degis = depo.kaydet({*yedi, 17, QStringLiteral("Yüzme")});
    ASSERT_FALSE(degis);
    EXPECT_TRUE(degis.hata().contains(QStringLiteral("2 üye"))) << degis.hata().toStdString();
    ASSERT_TRUE(depo.kaydet({*yedi, 7, QStringLiteral("Yüzme (havuz)")}));
    EXPECT_EQ(deger(QStringLiteral("SELECT aciklama FROM kodlar_ilgialanlari WHERE Kod = 7")).toString(),
              QStringLiteral("Yüzme (havuz)"));
    // Deleting code 7 removes it from every member, and only it.
    ASSERT_TRUE(depo.sil(*yedi));
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_ilgialanlari WHERE AlanID = 7")).toInt(), 0);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_ilgialanlari WHERE AlanID = 8")).toInt(), 1);
    ASSERT_EQ(depo.satirlar()->size(), 1);
}

TEST_F(KodListeleriTest, UcretCozumu) {
    struct Durum {
        const char *metin;
        bool gecerli;
        qint64 binde;
    };
    const Durum tablo[] = {{"1.250,50", true, 1250500},
                           {"1250,5", true, 1250500},
                           {"1250.50", true, 1250500},
                           {"1.250", true, 1250000},
                           {"1250", true, 1250000},
                           {"0,125", true, 125},
                           {"", true, 0},
                           {"12,3456", false, 0},
                           {"-5", false, 0},
                           {"abc", false, 0},
                           {"1.25.0", false, 0},
                           {"1000000", false, 0},
                           {"999.999,999", true, 999999999}};
    for (const Durum &d : tablo) {
        const auto s = ucretCoz(QString::fromUtf8(d.metin), QStringLiteral("Ücreti"));
        EXPECT_EQ(bool(s), d.gecerli) << d.metin;
        if (d.gecerli && s) {
            EXPECT_EQ(s->binde(), d.binde) << d.metin;
        }
    }
    EXPECT_EQ(Para::binde(1250500).tamMetin(), QStringLiteral("1.250,50"));
    EXPECT_EQ(Para::binde(125).tamMetin(), QStringLiteral("0,125"));
}

TEST_F(KodListeleriTest, AlanVeDereceler) {
    UyelikAlanDeposu depo(*baglanti_);
    const auto havuz = depo.alanKaydet({0, QStringLiteral("Havuz"), QStringLiteral("Kapalı havuz")});
    const auto salon = depo.alanKaydet({0, QStringLiteral("Salon"), {}});
    ASSERT_TRUE(havuz && salon);
    EXPECT_FALSE(depo.dereceKaydet({0, 0, QStringLiteral("Başlangıç"), Para::tam(1), {}}));
    const auto d = depo.dereceKaydet(
        {0, *havuz, QStringLiteral("Başlangıç"), Para::binde(1250500), QStringLiteral("Haftada 2")});
    ASSERT_TRUE(d) << d.hata().toStdString();
    // Listed only under its area, fee exact.
    EXPECT_TRUE(depo.dereceler(*salon)->isEmpty());
    ASSERT_EQ(depo.dereceler(*havuz)->size(), 1);
    EXPECT_EQ(depo.dereceler(*havuz)->first(),
              (UyelikDerecesi{*d, *havuz, QStringLiteral("Başlangıç"), Para::binde(1250500), QStringLiteral("Haftada 2")}));

    // A fee change leaves sold memberships as they were.
    sql(QStringLiteral("INSERT INTO uyelik_kayitlari (Personel_Id, Uyelik_Id, Derece_Id, Ucret) VALUES (1, ?, ?, 1250.5)"),
        {*havuz, *d});
    ASSERT_TRUE(depo.dereceKaydet({*d, *havuz, QStringLiteral("Başlangıç"), Para::tam(1500), {}}));
    EXPECT_DOUBLE_EQ(deger(QStringLiteral("SELECT Ucret FROM uyelik_kayitlari")).toDouble(), 1250.5);

    // In use: the level and the area refuse; an area with levels refuses too.
    const auto dRed = depo.dereceSil(*d);
    ASSERT_FALSE(dRed);
    EXPECT_TRUE(dRed.hata().contains(QStringLiteral("1 üyelik"))) << dRed.hata().toStdString();
    EXPECT_FALSE(depo.alanSil(*havuz));
    sql(QStringLiteral("DELETE FROM uyelik_kayitlari"));
    const auto aRed = depo.alanSil(*havuz);
    ASSERT_FALSE(aRed);
    EXPECT_TRUE(aRed.hata().contains(QStringLiteral("derece"))) << aRed.hata().toStdString();
    ASSERT_TRUE(depo.dereceSil(*d));
    ASSERT_TRUE(depo.alanSil(*havuz));
    EXPECT_EQ(depo.alanlar()->size(), 1);
}

TEST_F(KodListeleriTest, ArsivAyniKartiTasiyabilirGeriAlmaSahibiniSoyler) {
    EXPECT_FALSE(kartAnahtariTekil()) << "a new database's archive must allow a card twice";
    ArsivDeposu arsiv(*baglanti_);
    sql(QStringLiteral(
        "INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '555', 'Eski', 'Üye', 4)"));
    ASSERT_TRUE(uyeArsivle(db_, 1).tamam());
    // The card goes to a new member, who is deleted in turn.
    sql(QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (2, '555', 'Yeni', 'Üye')"));
    const IslemSonucu ikinci = uyeArsivle(db_, 2);
    ASSERT_TRUE(ikinci.tamam()) << ikinci.hata().toStdString();
    auto l = arsiv.uyeler();
    ASSERT_TRUE(l);
    ASSERT_EQ(l->size(), 2);
    EXPECT_EQ((*l)[0].kartno, QStringLiteral("555"));
    EXPECT_EQ((*l)[1].kartno, QStringLiteral("555"));

    // The first comes back; the second then finds the card held and is told by whom.
    ASSERT_TRUE(arsiv.geriAl(1));
    EXPECT_EQ(deger(QStringLiteral("SELECT kontor FROM personel_kartlari WHERE id = 1")).toInt(), 4);
    const auto red = arsiv.geriAl(2);
    ASSERT_FALSE(red);
    EXPECT_TRUE(red.hata().contains(QStringLiteral("Eski Üye"))) << red.hata().toStdString();
    EXPECT_TRUE(red.hata().contains(QStringLiteral("555"))) << red.hata().toStdString();
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM silinen_personel_kartlari WHERE id = 2")).toInt(), 1);

    // For good: no archive row of the member remains; live tables untouched.
    sql(QStringLiteral("INSERT INTO silinen_personel_giriscikis (id, personel_id, tarih) VALUES (90, 2, '2024-01-01')"));
    ASSERT_TRUE(arsiv.kaliciSil(2));
    EXPECT_TRUE(arsiv.uyeler()->isEmpty());
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM silinen_personel_giriscikis")).toInt(), 0);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_kartlari")).toInt(), 1);
    EXPECT_TRUE(kaliciSilmeSorusu().startsWith(QStringLiteral("Bu üyenin bilgilerini tamamen silmek üzeresiniz...\n")));
}

TEST_F(KodListeleriTest, EskiVeritabanindaKartAnahtariBaglanirkenGevser) {
    // An archive made by an older release: the live table's unique card key.
    sql(QStringLiteral("ALTER TABLE silinen_personel_kartlari DROP INDEX kartno, ADD UNIQUE KEY kartno (kartno)"));
    ASSERT_TRUE(kartAnahtariTekil());
    Tdatalar modul(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(modul.baglantikur()) << modul.gunluk().baglantiHatasi.toStdString();
    EXPECT_TRUE(modul.gunluk().arsivKartAnahtariGevsetildi);
    EXPECT_FALSE(kartAnahtariTekil());
    // Still a key: the archive is looked up by card.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                                   "AND table_name = 'silinen_personel_kartlari' AND column_name = 'kartno'"))
                  .toInt(),
              1);
    // The next connection has nothing to do.
    Tdatalar ikinci(ModulTuru::Masa, iniKlasoru());
    ASSERT_TRUE(ikinci.baglantikur());
    EXPECT_FALSE(ikinci.gunluk().arsivKartAnahtariGevsetildi);
    EXPECT_TRUE(ikinci.gunluk().yukseltmeHatalari.isEmpty());
}

} // namespace
} // namespace velkora::test
