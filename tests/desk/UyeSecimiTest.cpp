// Member selection on the real database: each criterion, their combination,
// the search, "Seç", and the mended cases (empty choice, criteria matching
// nobody, the group compared by the id the member card stores).

#include "db/BaglantiDenetcisi.h"
#include "desk/members/UyeSecimi.h"
#include "tests/support/TestVeritabani.h"

namespace velkora::test {
namespace {

using namespace velkora::desk;

class UyeSecimiTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
        // Groups whose code differs from their id: the member card stores the id.
        sql(QStringLiteral("INSERT INTO gruplar (id, kod, grup_adi) VALUES (1, 20, 'Sabah'), (2, 10, 'Akşam'), "
                           "(3, 30, 'Boş')"));
        sql(QStringLiteral("INSERT INTO kodlar_ilgialanlari (id, Kod, aciklama) VALUES (1, 7, 'Yüzme'), (2, 8, 'Tenis'), "
                           "(3, 9, 'Satranç')"));
        // id, kartno, adi, soyadi, grup_kod, Cinsiyet
        sql(QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, grup_kod, Cinsiyet) VALUES "
                           "(1, '1000', 'Işıl', 'Kaya', 1, 1), (2, '15', 'İsmail', 'Ak', 2, 2), "
                           "(3, '1500', 'Ayşe', 'Irmak', 1, 1), (4, '1999', 'Can', 'Işık', NULL, 2), "
                           "(5, '2000', 'Ali', 'Öz', 2, 1), (6, '0999', 'Zeynep', 'İnce', 20, 1)"));
        sql(QStringLiteral("INSERT INTO personel_ilgialanlari (Personel_ID, AlanID) VALUES (1, 7), (1, 8), (3, 8), (5, 7)"));
        // An unknown-card passage of member 0 must never be part of a choice.
        sql(QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih) VALUES (0, '2024-01-01')"));
    }
    void TearDown() override {
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
};

TEST_F(UyeSecimiTest, KriterTablosu) {
    UyeSecimDeposu depo(*baglanti_);
    UyeSecimi s(depo);
    ASSERT_TRUE(s.yukle());
    // Display order is card number order (as text).
    EXPECT_EQ(s.gorunenIdler(), (QList<int>{6, 1, 2, 3, 4, 5}));
    ASSERT_EQ(s.gruplar().size(), 3);
    EXPECT_EQ(s.gruplar()[0].deger, 2) << "by code: Akşam (kod 10) first, offered with its id";
    ASSERT_EQ(s.ilgiAlanlari().size(), 3);
    EXPECT_EQ(s.ilgiAlanlari()[0].metin, QStringLiteral("Yüzme"));

    struct Durum {
        const char *ad;
        SecimKriterleri k;
        QList<int> beklenen;
    };
    const Durum tablo[] = {
        {"no criteria", {}, {6, 1, 2, 3, 4, 5}},
        {"range: 15 is outside 1000..1999, 1500 inside",
         {QStringLiteral("1000"), QStringLiteral("1999"), {}, {}, 0},
         {1, 3, 4}},
        {"range with padded bounds", {QStringLiteral("00015"), QStringLiteral("01000"), {}, {}, 0}, {6, 1, 2}},
        {"a text end compares as text, a digit end as a number",
         {QStringLiteral("0999"), QStringLiteral("A"), {}, {}, 0},
         {6, 1, 3, 4, 5}},
        {"range needs both ends", {QStringLiteral("1000"), QString(), {}, {}, 0}, {6, 1, 2, 3, 4, 5}},
        {"range matching nobody", {QStringLiteral("3000"), QStringLiteral("4000"), {}, {}, 0}, {}},
        {"sex Kadın", {{}, {}, {}, {}, 1}, {6, 1, 3, 5}},
        {"sex Erkek", {{}, {}, {}, {}, 2}, {2, 4}},
        {"group by id 1, not by its code 20", {{}, {}, {1}, {}, 0}, {1, 3}},
        {"two groups", {{}, {}, {1, 2}, {}, 0}, {1, 2, 3, 5}},
        {"a group nobody is in", {{}, {}, {3}, {}, 0}, {}},
        {"interest 8", {{}, {}, {}, {8}, 0}, {1, 3}},
        {"interest 7 or 8, each member once", {{}, {}, {}, {7, 8}, 0}, {1, 3, 5}},
        {"interest nobody has gives nobody", {{}, {}, {}, {9}, 0}, {}},
        {"interest and sex", {{}, {}, {}, {7}, 1}, {1, 5}},
        {"group, sex and range", {QStringLiteral("1000"), QStringLiteral("2000"), {2}, {}, 1}, {5}},
        {"all four", {QStringLiteral("1000"), QStringLiteral("1999"), {1}, {8}, 1}, {1, 3}},
        {"contradicting criteria give nobody", {{}, {}, {1}, {}, 2}, {}},
    };
    for (const Durum &d : tablo) {
        ASSERT_TRUE(s.kriterUygula(d.k)) << d.ad;
        EXPECT_EQ(s.gorunenIdler(), d.beklenen) << d.ad;
        // Tamam with nothing selected returns what is shown; an empty list is nobody.
        EXPECT_EQ(s.sonuc({}), d.beklenen) << d.ad;
    }
}

TEST_F(UyeSecimiTest, AramaSecVeSonuc) {
    UyeSecimDeposu depo(*baglanti_);
    UyeSecimi s(depo);
    ASSERT_TRUE(s.yukle());
    ASSERT_TRUE(s.kriterUygula({{}, {}, {}, {}, 1})); // Kadın

    struct Durum {
        const char *metin;
        QList<int> beklenen;
    };
    // Prefix of card, name or surname; Turkish case: "ı" finds "Işıl"/"Irmak"/"Işık", "i" finds "İsmail"/"İnce".
    const Durum tablo[] = {{"15", {2, 3}}, {"ı", {1, 3, 4}}, {"I", {1, 3, 4}}, {"i", {6, 2}},
                           {"İS", {2}},    {"ak", {2}},      {"zz", {}},       {"0999", {6}}};
    for (const Durum &d : tablo) {
        s.ara(QString::fromUtf8(d.metin));
        EXPECT_EQ(s.gorunenIdler(), d.beklenen) << d.metin;
        EXPECT_EQ(s.filtre(), UyeSecimi::Filtre::Arama);
    }
    // An emptied search goes back to the criteria, not to everyone.
    s.ara(QString());
    EXPECT_EQ(s.gorunenIdler(), (QList<int>{6, 1, 3, 5}));

    // "Seç" keeps the chosen rows; three selected rows are exactly the result.
    EXPECT_EQ(s.sonuc({5, 6, 3}), (QList<int>{6, 3, 5}));
    EXPECT_EQ(s.filtre(), UyeSecimi::Filtre::Secili);
    // One selected row does not narrow: the rows shown are the choice.
    ASSERT_TRUE(s.kriterUygula({}));
    EXPECT_EQ(s.sonuc({4}).size(), 6);
    s.seciliBirak({});
    EXPECT_TRUE(s.sonuc({}).isEmpty());

    s.filtreyiTemizle();
    EXPECT_EQ(s.gorunenIdler().size(), 6);

    EXPECT_EQ(UyeSecimi::listeMetni({7, 12}), QStringLiteral("(\"7\",\"12\")"));
    EXPECT_EQ(UyeSecimi::listeMetni({}), QStringLiteral("(\"\")"));
}

TEST_F(UyeSecimiTest, AralikKisayolu) {
    auto [a, b] = UyeSecimi::aralikKisayolu(QString(), QString(), QStringLiteral("1500"));
    EXPECT_EQ(a, QStringLiteral("1500"));
    EXPECT_EQ(b, QStringLiteral("1500"));
    std::tie(a, b) = UyeSecimi::aralikKisayolu(a, b, QStringLiteral("1500"));
    EXPECT_TRUE(a.isEmpty() && b.isEmpty());
    std::tie(a, b) = UyeSecimi::aralikKisayolu(QStringLiteral("1000"), QString(), QString(25, u'9'));
    EXPECT_EQ(a.size(), 20);
    EXPECT_EQ(a, b);
}

TEST_F(UyeSecimiTest, IlgiKodlariDegerOlarakGider) {
    UyeSecimDeposu depo(*baglanti_);
    // Many codes, each a bound value; none of them matches.
    QList<int> kodlar;
    for (int i = 100; i < 400; ++i) kodlar << i;
    const auto l = depo.ilgiAlaniUyeleri(kodlar);
    ASSERT_TRUE(l) << l.hata().toStdString();
    EXPECT_TRUE(l->isEmpty());
    EXPECT_TRUE(depo.ilgiAlaniUyeleri({})->isEmpty());
}

} // namespace
} // namespace velkora::test
