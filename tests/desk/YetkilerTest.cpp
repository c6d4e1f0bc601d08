// The rights table of the main window's entries.

#include "desk/main/Yetkiler.h"

#include <gtest/gtest.h>

namespace velkora::desk {
namespace {

TEST(Yetkiler, HerHakYalnizKendiGirdisiniAcar) {
    struct Satir {
        // A pointer to member lets each row name the one flag it sets, so a single loop can test
        // every pair.
        bool Yetkiler::*hak;
        Giris giris;
    };
    const Satir tablo[] = {
        {&Yetkiler::perkart, Giris::UyeKartlari},
        {&Yetkiler::kapiayar, Giris::KapiAyarlari},
        {&Yetkiler::grupgecisyetki, Giris::GunlukGecisSaatleri},
        {&Yetkiler::raporlar, Giris::Rapor},
        {&Yetkiler::gruptanim, Giris::GrupTanimlari},
        {&Yetkiler::ziyaretcitakip, Giris::ZiyaretciTakip},
    };
    for (const Satir &s : tablo) {
        // A fresh object for each row keeps the right set for one row from opening entries in the
        // next. The check before the flag is set also shows that a default object lacks the right.
        Yetkiler y;
        EXPECT_FALSE(izinli(y, s.giris));
        y.*s.hak = true;
        EXPECT_TRUE(izinli(y, s.giris));
        // Six rows give 30 cross checks. The entries in the table must differ, since rows with an
        // equal giris are skipped here.
        for (const Satir &diger : tablo)
            if (diger.giris != s.giris) {
                EXPECT_FALSE(izinli(y, diger.giris));
            }
    }
}

TEST(Yetkiler, YoneticiHerSeyiAcarSqlKonsoluYalnizYoneticiye) {
    Yetkiler sinirli;
    Yetkiler yonetici;
    yonetici.yonetici = true; // every right column 0
    // Walking girdiler() covers entries added later without a change here.
    for (const Girdi &g : girdiler()) EXPECT_TRUE(izinli(yonetici, g.giris)) << g.baslik.toStdString();
    EXPECT_FALSE(izinli(sinirli, Giris::SqlIslemleri));
    // Open to every user.
    for (Giris g : {Giris::UyelikAlanlari, Giris::GenelAyarlar, Giris::MesajAyarlari, Giris::TopluMesaj,
                    Giris::ZamanlanmisMesajPlanlari, Giris::TopluMesajPlaniSilme, Giris::Hakkinda, Giris::Kullanicilar,
                    Giris::Cikis, Giris::RaporMenusu, Giris::TabloyuTemizle})
        EXPECT_TRUE(izinli(sinirli, g));
    EXPECT_FALSE(kullaniciYonetimi(sinirli)); // password dialog
    sinirli.kullanicilar = true;
    EXPECT_TRUE(kullaniciYonetimi(sinirli));
    EXPECT_TRUE(kullaniciYonetimi(yonetici));
}

TEST(Yetkiler, GirdilerYerlerineGoreTamVeSirali) {
    // An empty grup turns the group filter off. Titles keep the order of girdiler(), so the
    // comparisons below fail on a moved entry as well as a missing one.
    auto basliklar = [](Yer yer, const QString &grup = {}) {
        QStringList l;
        for (const Girdi &g : girdiler())
            if (g.yer == yer && (grup.isEmpty() || g.grup == grup)) l << g.baslik;
        return l;
    };
    EXPECT_EQ(basliklar(Yer::AracCubugu),
              (QStringList{"Üye Kartları", "Ziyaretçi Takip", "Geçiş Yetkileri", "Kapı Ayarları", "Raporlar", "Çıkış"}));
    EXPECT_EQ(basliklar(Yer::AyarlarMenusu), (QStringList{"Kapı Ayarları", "Günlük Geçiş Saatleri", "Üyelik Alanları",
                                                          "Kullanicilar", "Grup Tanımları", "SQL İşlemleri"}));
    EXPECT_EQ(basliklar(Yer::Gezinti, QStringLiteral("Mesaj İşlemleri")),
              (QStringList{"Mesaj Ayarları", "Toplu Mesaj Gönderme", "Zamanlanmış Mesaj Planları",
                           "Toplu Mesaj Planı Silme"}));
    QList<int> gezinti, menu, acilir;
    QList<int> ayraclar;
    for (const Girdi &g : girdiler()) {
        if (g.giris != Giris::Rapor) continue;
        if (g.yer == Yer::Gezinti) gezinti << g.raporNo;
        if (g.yer == Yer::RaporlarMenusu) {
            menu << g.raporNo;
            if (g.ayracOnce) ayraclar << g.raporNo;
        }
        if (g.yer == Yer::RaporAcilir) acilir << g.raporNo;
    }
    // Order counts: 13 and 14 come before 12 here, and the menu has neither.
    EXPECT_EQ(gezinti, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 12}));
    EXPECT_EQ(menu, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
    EXPECT_EQ(acilir, menu);
    // A separator before 3, 5, 6 and 12 splits the menu into 0-2, 3-4, 5, 6-10 and 12.
    EXPECT_EQ(ayraclar, (QList<int>{3, 5, 6, 12}));
    // The number lists above don't look at titles, so this and the next two checks pin one title
    // in each place.
    EXPECT_TRUE(basliklar(Yer::Gezinti, QStringLiteral("Raporlar"))
                    .contains(QStringLiteral("Personel/Kapi Bazında Toplam Kontör Raporu")));
    EXPECT_TRUE(basliklar(Yer::RaporAcilir).contains(QStringLiteral("Üye Listesi")));
    EXPECT_TRUE(basliklar(Yer::RaporlarMenusu).contains(QStringLiteral("Personel Listesi")));
}

} // namespace
} // namespace velkora::desk
