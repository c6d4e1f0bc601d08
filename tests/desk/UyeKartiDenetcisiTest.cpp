// The member card's rules without the window: each box's input read into the
// value a save writes (amounts held exactly), a stored value shown and read
// back unchanged, saving only what changed while another desk edits the same
// member, and the question before an edited member is left (which answer
// saves, drops or stays, and what the card shows afterwards).

#include "db/BaglantiDenetcisi.h"
#include "desk/members/UyeKartiDenetcisi.h"
#include "tests/support/TestVeritabani.h"

namespace velkora::test {
namespace {

using namespace velkora::desk;

const UyeAlani &alani(const char *kolon) { return *uyeAlani(QLatin1String(kolon)); }

// What the card's boxes show for a member as read: texts and dates as typed,
// choice boxes (the number columns but "OgrenimDurumu") as their codes.
UyeGirdileri kutulardaki(const Uye &u) {
    UyeGirdileri g;
    for (const UyeAlani &a : uyeAlanlari()) {
        const QVariant v = u.alanlar.value(a.kolon);
        g.insert(a.kolon, a.tur == AlanTuru::Tamsayi && a.kolon != QLatin1String("OgrenimDurumu")
                              ? v
                              : QVariant(UyeKartiDenetcisi::alanMetni(a, v)));
    }
    return g;
}

TEST(UyeKartiDenetcisi, KutularOkunur) {
    struct Durum {
        const char *kolon;
        QVariant girdi;
        std::optional<QVariant> beklenen; // nullopt: refused, the message naming the field
    };
    const auto para = [](qint64 binde) { return QVariant::fromValue(Para::binde(binde)); };
    const Durum tablo[] = {
        {"giristarihi", QStringLiteral("01.02.2026"), QDate(2026, 2, 1)},
        {"giristarihi", QStringLiteral("__.__.____"), QVariant(QMetaType(QMetaType::QDate))},
        {"Dogum_Tarihi", QStringLiteral("  .  .    "), QVariant(QMetaType(QMetaType::QDate))},
        {"Dogum_Tarihi", QStringLiteral("31.02.2026"), std::nullopt},
        {"Dogum_Tarihi", QStringLiteral("12.13.2026"), std::nullopt},
        {"AylikGelir", QStringLiteral("1.234,567"), para(1234567)},
        {"AylikGelir", QStringLiteral("1234.5"), para(1234500)},
        {"AylikGelir", QStringLiteral("1.500"), para(1500000)}, // a thousands group, as in every money box
        {"AylikGelir", QStringLiteral("-0,001"), para(-1)},
        {"AylikGelir", QString(), para(0)},
        {"AylikGelir", QStringLiteral("12,3456"), std::nullopt},
        {"AylikGelir", QStringLiteral("on iki"), std::nullopt},
        {"AylikGelir", QStringLiteral("1234567890123"), std::nullopt},
        {"iskonto", QStringLiteral("12,5"), para(12500)},
        {"iskonto", QStringLiteral("%10"), std::nullopt},
        {"OgrenimDurumu", QStringLiteral("5"), 5},
        {"OgrenimDurumu", QStringLiteral(" "), QVariant()},
        {"Cinsiyet", 2, 2},
        {"Cinsiyet", QVariant(), QVariant()},
        {"adi", QStringLiteral("Ali "), QStringLiteral("Ali ")},
    };
    for (const Durum &d : tablo) {
        const UyeAlani &a = alani(d.kolon);
        const Sonuc<QVariant> r = UyeKartiDenetcisi::alanOku(a, d.girdi);
        const std::string ne = std::string(d.kolon) + " " + d.girdi.toString().toStdString();
        if (!d.beklenen) {
            ASSERT_FALSE(r) << ne;
            EXPECT_TRUE(r.hata().contains(a.baslik)) << r.hata().toStdString();
            continue;
        }
        ASSERT_TRUE(r) << ne << ": " << r.hata().toStdString();
        EXPECT_EQ(r->isNull(), d.beklenen->isNull()) << ne;
        if (d.beklenen->metaType() == QMetaType::fromType<Para>()) {
            ASSERT_EQ(r->metaType(), QMetaType::fromType<Para>()) << ne;
            EXPECT_EQ(r->value<Para>().binde(), d.beklenen->value<Para>().binde()) << ne;
        } else if (!d.beklenen->isNull()) {
            EXPECT_EQ(*r, *d.beklenen) << ne;
        }
    }
}

// A stored value is shown so that, read back, it counts as unchanged (no
// question for a member the user did not touch), and an amount shows every
// thousandth it has.
TEST(UyeKartiDenetcisi, GosterilenDegerGeriOkununcaAyni) {
    struct Durum {
        const char *kolon;
        QVariant saklanan;
        const char *gosterilen;
    };
    const Durum tablo[] = {
        {"AylikGelir", 1234.567, "1.234,567"},
        {"AylikGelir", 0.1, "0,10"},
        {"AylikGelir", QStringLiteral("98765.4"), "98.765,40"}, // the server's decimal text
        {"AylikGelir", QVariant(QMetaType(QMetaType::Double)), ""},
        {"iskonto", 12.5, "12,5"},
        {"iskonto", QVariant(12.3f), "12,3"}, // a float column's 12.30000019
        {"iskonto", 100.0, "100"},
        {"Dogum_Tarihi", QDate(1985, 3, 1), "01.03.1985"},
        {"OgrenimDurumu", 3, "3"},
        {"Meslek", QStringLiteral("Aşçı"), "Aşçı"},
    };
    for (const Durum &d : tablo) {
        const UyeAlani &a = alani(d.kolon);
        const QString metin = UyeKartiDenetcisi::alanMetni(a, d.saklanan);
        EXPECT_EQ(metin, QString::fromUtf8(d.gosterilen)) << d.kolon;
        const Sonuc<QVariant> geri = UyeKartiDenetcisi::alanOku(a, metin);
        ASSERT_TRUE(geri) << d.kolon;
        EXPECT_TRUE(UyeKartiDenetcisi::ayniDeger(a, d.saklanan, *geri)) << d.kolon << " " << metin.toStdString();
    }
    // One thousandth more is a change.
    EXPECT_FALSE(
        UyeKartiDenetcisi::ayniDeger(alani("AylikGelir"), 1234.567,
                                     *UyeKartiDenetcisi::alanOku(alani("AylikGelir"), QStringLiteral("1.234,568"))));
}

class UyeKartiTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
        depo_ = std::make_unique<UyeDeposu>(*baglanti_, Yetkiler());
    }
    void TearDown() override {
        depo_.reset();
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    int uye(const QString &kart, const QString &adi) {
        return sql(QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, giristarihi, AylikGelir, iskonto) "
                                  "VALUES (?, ?, '2026-01-01', 1234.567, 12.5)"),
                   {kart, adi})
            .lastInsertId()
            .toInt();
    }
    QString adi(int id) { return deger(QStringLiteral("SELECT adi FROM personel_kartlari WHERE id = ?"), {id}).toString(); }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
    std::unique_ptr<UyeDeposu> depo_;
};

TEST_F(UyeKartiTest, YalnizDegisenYazilirBaskaMasaninkiKalir) {
    const int id = uye("500", "Eski");
    UyeKartiDenetcisi k(*depo_);
    ASSERT_TRUE(k.sec(id));
    UyeGirdileri g = kutulardaki(k.yuklenen());
    EXPECT_FALSE(k.degistiMi(g));
    g.insert(QStringLiteral("adi"), QStringLiteral("Yeni"));
    g.insert(QStringLiteral("AylikGelir"), QStringLiteral("1.234,568"));
    ASSERT_TRUE(k.degisenler(g));
    EXPECT_EQ(k.degisenler(g)->keys(), (QStringList{QStringLiteral("AylikGelir"), QStringLiteral("adi")}));
    // The doors charge credits and another desk changes the job meanwhile.
    sql(QStringLiteral("UPDATE personel_kartlari SET kontor = 7, Meslek = 'Aşçı' WHERE id = ?"), {id});
    const Sonuc<int> r = k.kaydet(g);
    ASSERT_TRUE(r) << r.hata().toStdString();
    EXPECT_EQ(*r, id);
    EXPECT_EQ(adi(id), QStringLiteral("Yeni"));
    EXPECT_EQ(
        deger(QStringLiteral("SELECT ROUND(AylikGelir * 1000) FROM personel_kartlari WHERE id = ?"), {id}).toLongLong(),
        1234568);
    EXPECT_EQ(deger(QStringLiteral("SELECT Meslek FROM personel_kartlari WHERE id = ?"), {id}).toString(),
              QStringLiteral("Aşçı"));
    EXPECT_EQ(deger(QStringLiteral("SELECT kontor FROM personel_kartlari WHERE id = ?"), {id}).toInt(), 7);
    // The card shows what the server holds now, so nothing counts as changed.
    EXPECT_EQ(k.yuklenen().alanlar.value(QStringLiteral("Meslek")).toString(), QStringLiteral("Aşçı"));
    EXPECT_FALSE(k.degistiMi(kutulardaki(k.yuklenen())));
}

// The question before leaving: which answer saves, drops or stays, and which
// member the card holds afterwards (the hooks book payments to that one).
TEST_F(UyeKartiTest, BirakmaKurallari) {
    enum Baslangic { Duzenlenmis, Dokunulmamis, YeniBos, YeniAdli, YeniKartli, BozukTarih, YalnizResim };
    struct Durum {
        const char *ad;
        Baslangic baslangic;
        BirakmaCevabi cevap;
        bool sorulur;
        std::optional<Birakma> sonuc; // nullopt: refused with a message
        const char *kayitliAd;        // the first member's name in the database afterwards
        int uyeSayisi;
        bool bos; // the card holds no member afterwards
    };
    const Durum tablo[] = {
        {"dokunulmamis", Dokunulmamis, BirakmaCevabi::Vazgec, false, Birakma::Serbest, "Ali", 1, false},
        {"vazgec", Duzenlenmis, BirakmaCevabi::Vazgec, true, Birakma::Kaldi, "Ali", 1, false},
        {"kaydetme", Duzenlenmis, BirakmaCevabi::Kaydetme, true, Birakma::Atildi, "Ali", 1, false},
        {"kaydet", Duzenlenmis, BirakmaCevabi::Kaydet, true, Birakma::Kaydedildi, "Alican", 1, false},
        {"bozuk tarih", BozukTarih, BirakmaCevabi::Kaydet, true, std::nullopt, "Ali", 1, false},
        {"yalniz resim", YalnizResim, BirakmaCevabi::Kaydet, true, Birakma::Kaydedildi, "Ali", 1, false},
        {"yeni bos", YeniBos, BirakmaCevabi::Kaydet, false, Birakma::Serbest, "Ali", 1, true},
        {"yeni kartsiz", YeniAdli, BirakmaCevabi::Kaydet, true, std::nullopt, "Ali", 1, false},
        {"yeni kaydetme", YeniKartli, BirakmaCevabi::Kaydetme, true, Birakma::Atildi, "Ali", 1, true},
        {"yeni kaydet", YeniKartli, BirakmaCevabi::Kaydet, true, Birakma::Kaydedildi, "Ali", 2, false},
    };
    for (const Durum &d : tablo) {
        sql(QStringLiteral("DELETE FROM personel_kartlari"));
        const int id = uye("1", "Ali");
        UyeKartiDenetcisi k(*depo_);
        ASSERT_TRUE(k.sec(id));
        UyeGirdileri g = kutulardaki(k.yuklenen());
        switch (d.baslangic) {
        case Duzenlenmis: g.insert(QStringLiteral("adi"), QStringLiteral("Alican")); break;
        case Dokunulmamis: break;
        case BozukTarih: g.insert(QStringLiteral("Dogum_Tarihi"), QStringLiteral("31.02.1990")); break;
        case YalnizResim: ASSERT_TRUE(k.resimKoy(QByteArray("\xff\xd8 jpeg", 7))); break;
        case YeniBos:
        case YeniAdli:
        case YeniKartli:
            k.yeniBaslat();
            g = kutulardaki(Uye());
            g.insert(QStringLiteral("giristarihi"), QStringLiteral("01.03.2026"));
            if (d.baslangic != YeniBos) g.insert(QStringLiteral("adi"), QStringLiteral("Veli"));
            if (d.baslangic == YeniKartli) g.insert(QStringLiteral("kartno"), QStringLiteral("2"));
            break;
        }
        const bool yeniydi = k.yeni();
        int soruldu = 0;
        const Sonuc<Birakma> r = k.birak(g, [&] {
            ++soruldu;
            return d.cevap;
        });
        EXPECT_EQ(soruldu, d.sorulur ? 1 : 0) << d.ad;
        if (d.sonuc) {
            ASSERT_TRUE(r) << d.ad << ": " << r.hata().toStdString();
            EXPECT_EQ(*r, *d.sonuc) << d.ad;
        } else {
            ASSERT_FALSE(r) << d.ad;
            EXPECT_FALSE(r.hata().isEmpty()) << d.ad;
            // Nothing typed is lost: the card still holds the edits.
            EXPECT_EQ(k.yeni(), yeniydi) << d.ad;
            EXPECT_TRUE(k.degistiMi(g)) << d.ad;
        }
        EXPECT_EQ(adi(id), QString::fromUtf8(d.kayitliAd)) << d.ad;
        EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_kartlari")).toInt(), d.uyeSayisi) << d.ad;
        EXPECT_EQ(k.bos(), d.bos) << d.ad;
        if (d.bos || (d.sonuc && yeniydi && *d.sonuc != Birakma::Kaydedildi)) continue;
        if (!yeniydi) EXPECT_EQ(k.uyeId(), id) << d.ad;
        if (d.sonuc == Birakma::Kaydedildi && yeniydi) {
            const int yeni = deger(QStringLiteral("SELECT id FROM personel_kartlari WHERE kartno = '2'")).toInt();
            EXPECT_EQ(k.uyeId(), yeni) << d.ad;
            EXPECT_FALSE(k.yeni()) << d.ad;
            EXPECT_EQ(deger(QStringLiteral("SELECT giristarihi FROM personel_kartlari WHERE id = ?"), {yeni}).toDate(),
                      QDate(2026, 3, 1));
        }
        if (d.sonuc == Birakma::Atildi) {
            // The member as read is what the card holds again: nothing left to ask about.
            EXPECT_FALSE(k.degistiMi(kutulardaki(k.yuklenen()))) << d.ad;
            EXPECT_EQ(k.yuklenen().alanlar.value(QStringLiteral("adi")).toString(), QStringLiteral("Ali")) << d.ad;
        }
        if (d.baslangic == YalnizResim)
            EXPECT_EQ(deger(QStringLiteral("SELECT LENGTH(Resim) FROM personel_kartlari WHERE id = ?"), {id}).toInt(), 7);
    }
}

// Another desk archived the member being edited: "Kaydet" says so and the
// edits stay on the card.
TEST_F(UyeKartiTest, BaskaMasadaSilinenUyeKaydedilmez) {
    const int id = uye("1", "Ali");
    UyeKartiDenetcisi k(*depo_);
    ASSERT_TRUE(k.sec(id));
    UyeGirdileri g = kutulardaki(k.yuklenen());
    g.insert(QStringLiteral("adi"), QStringLiteral("Alican"));
    sql(QStringLiteral("DELETE FROM personel_kartlari WHERE id = ?"), {id});
    const Sonuc<Birakma> r = k.birak(g, [] { return BirakmaCevabi::Kaydet; });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.hata(), kUyeSilindi);
    EXPECT_EQ(k.uyeId(), id);
    EXPECT_TRUE(k.degistiMi(g));
}

} // namespace
} // namespace velkora::test
