// The member cards' store: the in-memory prefix search (Turkish letter case),
// saving only the changed columns (the credit balance the doors charge is never
// written back), card-number and length checks, the detail rows, and the
// member-id indexes the connection step adds to older databases.

#include "data/ParaDenetimi.h"
#include "data/UyeIndeksleri.h"
#include "db/BaglantiDenetcisi.h"
#include "desk/members/UyeDeposu.h"
#include "tests/support/TestVeritabani.h"

namespace velkora::test {
namespace {

using namespace velkora::desk;

// Gives each test a database of its own and a connection like the desk's. Rows are prepared and
// checked with direct SQL, so a fault in the store cannot hide itself in both the writing and the
// reading.
class UyeDeposuTest : public VeritabaniTesti {
protected:
    // The base comes first: it prepares the database and the settings in ayar_ that the connection
    // is opened with.
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
    }
    void TearDown() override {
        // Closed before the base clears up, so the desk's connection is not still open on the test
        // database.
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    // Both rights are given or withheld together. The store works on the fixture's connection and
    // must not be used after TearDown.
    UyeDeposu depo(bool haklar = true) {
        Yetkiler y;
        y.mudahale_yetkisi = haklar;
        y.ozel_izin_yetkisi = haklar;
        return UyeDeposu(*baglanti_, y);
    }
    // Inserts a card past the store and its checks, and returns the id the database gave it.
    int uye(const QString &kart, const QString &adi = {}, const QString &soyadi = {}) {
        return sql(QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi) VALUES (?, ?, ?)"),
                   {kart, adi, soyadi})
            .lastInsertId()
            .toInt();
    }
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
};

// ara() returns positions in the list, not ids. Turning them into card numbers in the same order
// lets a test check the order as well as the hits.
QStringList kartlar(const UyeListesi &l, const std::vector<int> &s) {
    QStringList k;
    for (int i : s) k << l.satir(i).kartno;
    return k;
}

// Runs on the list alone, without a database. The members are chosen so that card, first name and
// surname each give hits, and so that I/ı and İ/i lead to different members.
TEST(UyeListesiTest, OnekAramasiTurkceHarfleri) {
    UyeListesi l;
    l.doldur({{1, "1001", "İsmail", "Işık"},
              {2, "1002", "ismet", "Ilgaz"},
              {3, "AB77", "Ali", "Baba"},
              {4, "2001", "Abdullah", "Kaya"},
              {5, "2002", "Kerim", "abacı"},
              {6, "2003", "Zeynep", "Kab"},
              {7, "3001", "Irmak", "Çelik"},
              {8, "3002", "ılgın", "Şahin"}});
    struct Durum {
        QString metin;
        QStringList beklenen;
    };
    // "ab" finds AB77 by card, Abdullah by first name and abacı by surname. An empty text finds
    // everyone in list order.
    const Durum tablo[] = {
        {"ab", {"AB77", "2001", "2002"}}, // card, first name, surname; any case; not "Kab"
        {"AB", {"AB77", "2001", "2002"}},
        {"is", {"1001", "1002"}}, // İsmail and ismet: İ folds to i
        {"İS", {"1001", "1002"}},
        {"ı", {"1001", "1002", "3001", "3002"}}, // Işık, Ilgaz, Irmak, ılgın: I folds to ı
        {"I", {"1001", "1002", "3001", "3002"}},
        {"ıl", {"1002", "3002"}},
        {"ilg", {}}, // "Ilgaz" is not "ilgaz" in Turkish
        {"çe", {"3001"}},
        {"ÇEL", {"3001"}},
        {"100", {"1001", "1002"}},
        {"x", {}},
        {"", {"1001", "1002", "AB77", "2001", "2002", "2003", "3001", "3002"}},
    };
    for (const Durum &d : tablo) EXPECT_EQ(kartlar(l, l.ara(d.metin)), d.beklenen) << d.metin.toStdString();
}

// All searches use the same list object, so each result must be what a fresh search would give,
// whatever text was searched before.
TEST(UyeListesiTest, YazarkenDaralirSilerkenGenisler) {
    UyeListesi l;
    l.doldur({{1, "1", "Ayşe", ""}, {2, "2", "Ayla", ""}, {3, "3", "Aydın", ""}, {4, "4", "Berk", ""}});
    EXPECT_EQ(l.ara("a").size(), 3u);
    EXPECT_EQ(l.ara("ay").size(), 3u);
    EXPECT_EQ(kartlar(l, l.ara("ayş")), QStringList{"1"});
    // Backspace: the wider text must not search only the narrow result.
    EXPECT_EQ(l.ara("ay").size(), 3u);
    // Berk is not among the hits for "ay", so this search has to start from the whole list again.
    EXPECT_EQ(l.ara("b").size(), 1u);
    // A row changed after a search is found by the next search.
    l.ekleVeyaGuncelle({4, "4", "Aysel", ""});
    EXPECT_EQ(l.ara("ay").size(), 4u);
    EXPECT_EQ(kartlar(l, l.ara("ays")), QStringList{"4"}); // "Ayşe" is not "Ays…"
}

// ekleVeyaGuncelle() returns the position where the row ends up, which lets a caller touch one row
// on screen instead of reloading the list.
TEST(UyeListesiTest, TekSatirDegisikligiSirayiKorur) {
    UyeListesi l;
    l.doldur({{1, "100", "a", ""}, {2, "200", "b", ""}, {3, "300", "c", ""}});
    // 250 belongs between 200 and 300, at position 2 counted from 0.
    EXPECT_EQ(l.ekleVeyaGuncelle({4, "250", "d", ""}), 2);
    // Member 1 leaves the front, the others move up, and 400 lands last at position 3.
    EXPECT_EQ(l.ekleVeyaGuncelle({1, "400", "a", ""}), 3); // card changed: moves
    EXPECT_EQ(kartlar(l, l.ara("")), (QStringList{"200", "250", "300", "400"}));
    // The argument is a member id, not a position: id 3 is card 300.
    l.cikar(3);
    EXPECT_EQ(kartlar(l, l.ara("")), (QStringList{"200", "250", "400"}));
    // bul() goes from id to position, -1 when the id is not in the list.
    EXPECT_EQ(l.bul(4), 1);
    EXPECT_EQ(l.bul(3), -1);
}

// The cards are inserted out of order, so the order of the result comes from the store.
TEST_F(UyeDeposuTest, ListeKartSirasiyla) {
    uye("300", "Can");
    uye("100", "Ece");
    uye("200", "Ali");
    UyeDeposu d = depo();
    auto l = d.liste();
    ASSERT_TRUE(l) << l.hata().toStdString();
    ASSERT_EQ(l->size(), 3);
    EXPECT_EQ((*l)[0].kartno, "100");
    EXPECT_EQ((*l)[2].adi, "Can");
    auto s = d.listeSatiri((*l)[1].id);
    // Two things are checked: that the query worked and that a row came back. For an unknown id
    // the query still works and the value is empty, as the last line shows.
    ASSERT_TRUE(s && *s);
    EXPECT_EQ((*s)->adi, "Ali");
    EXPECT_FALSE(d.listeSatiri(9999)->has_value());
}

// kaydet() is given only the columns the user changed. Writing the whole card back would undo what
// doors and other desks wrote since it was read.
TEST_F(UyeDeposuTest, KaydetYalnizDegisenKolonlariYazar) {
    const int id = uye("555", "Eski", "Soyad");
    sql(QStringLiteral("UPDATE personel_kartlari SET kontor = 10, Meslek = 'Mühendis' WHERE id = ?"), {id});
    UyeDeposu d = depo();
    auto okunan = d.oku(id);
    ASSERT_TRUE(okunan);
    // The balance is read with the card so it can be shown, though it can't be saved.
    EXPECT_EQ(okunan->alanlar.value("kontor").toInt(), 10);
    // Meanwhile a door charges 3 credits and another station changes the job.
    sql(QStringLiteral("UPDATE personel_kartlari SET kontor = kontor - 3, Meslek = 'Öğretmen' WHERE id = ?"), {id});
    auto r = d.kaydet(id, {{"adi", "Yeni"}, {"cikistarihi", QDate(2027, 5, 31)}});
    ASSERT_TRUE(r) << r.hata().toStdString();
    // 10 credits minus the door's 3 leave 7. A save of the card as read would have put 10 back,
    // and "Mühendis" over "Öğretmen".
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = ?", {id}).toInt(), 7);
    EXPECT_EQ(deger("SELECT Meslek FROM personel_kartlari WHERE id = ?", {id}).toString(), "Öğretmen");
    EXPECT_EQ(deger("SELECT adi FROM personel_kartlari WHERE id = ?", {id}).toString(), "Yeni");
    EXPECT_EQ(deger("SELECT cikistarihi FROM personel_kartlari WHERE id = ?", {id}).toDate(), QDate(2027, 5, 31));
    // The balance is not a field of the form.
    EXPECT_FALSE(d.kaydet(id, {{"kontor", 99}}));
    EXPECT_FALSE(d.kaydet(id, {{"Resim", QByteArray("x")}}));
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = ?", {id}).toInt(), 7);
    // A cleared date becomes empty.
    ASSERT_TRUE(d.kaydet(id, {{"cikistarihi", QVariant()}}));
    EXPECT_TRUE(deger("SELECT cikistarihi FROM personel_kartlari WHERE id = ?", {id}).isNull());
    // A member archived meanwhile.
    sql(QStringLiteral("DELETE FROM personel_kartlari WHERE id = ?"), {id});
    // With the row gone the save must fail with its own message, or the user would believe the
    // change was kept.
    auto yok = d.kaydet(id, {{"adi", "X"}});
    ASSERT_FALSE(yok);
    EXPECT_EQ(yok.hata(), kUyeSilindi);
}

// Covers the checks for a new card and for a changed one, and that a refused call leaves the table
// as it was.
TEST_F(UyeDeposuTest, KartNumarasiBosVeyaBaskasinda) {
    const int ayse = uye("1234", "Ayşe", "Yılmaz");
    const int can = uye("9", "Can", "Tan");
    UyeDeposu d = depo();
    const QDate bugun(2026, 12, 16);

    // Spaces are trimmed before the check, so a number of blanks counts as empty.
    auto bos = d.ekle({{"kartno", "   "}, {"giristarihi", bugun}});
    ASSERT_FALSE(bos);
    EXPECT_EQ(bos.hata(), kKartNoBos);
    // The start date is required for a new member, and an empty value is as good as none.
    auto tarihsiz = d.ekle({{"kartno", "77"}, {"giristarihi", QVariant()}});
    ASSERT_FALSE(tarihsiz);
    EXPECT_EQ(tarihsiz.hata(), kBaslangicBos);

    // " 1234 " is compared after trimming, so it meets Ayşe's 1234. The message names her and the
    // number, which tells the desk whose card it is.
    auto ayni = d.ekle({{"kartno", " 1234 "}, {"giristarihi", bugun}, {"adi", "Veli"}});
    ASSERT_FALSE(ayni);
    EXPECT_TRUE(ayni.hata().contains("Ayşe Yılmaz")) << ayni.hata().toStdString();
    EXPECT_TRUE(ayni.hata().contains("1234"));
    auto degis = d.kaydet(can, {{"kartno", "1234"}});
    ASSERT_FALSE(degis);
    EXPECT_TRUE(degis.hata().contains("Ayşe Yılmaz"));
    // A card number can't be taken away from an existing member either.
    EXPECT_FALSE(d.kaydet(can, {{"kartno", ""}}));
    EXPECT_EQ(deger("SELECT kartno FROM personel_kartlari WHERE id = ?", {can}).toString(), "9");
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 2);

    // Its own card number is no clash; the number is stored trimmed.
    EXPECT_TRUE(d.kaydet(ayse, {{"kartno", "1234"}}));
    auto yeni = d.ekle({{"kartno", " 42 "}, {"giristarihi", bugun}, {"adi", "Veli"}});
    ASSERT_TRUE(yeni) << yeni.hata().toStdString();
    EXPECT_EQ(deger("SELECT kartno FROM personel_kartlari WHERE id = ?", {*yeni}).toString(), "42");
    EXPECT_EQ(deger("SELECT giristarihi FROM personel_kartlari WHERE id = ?", {*yeni}).toDate(), bugun);
}

// The limits in uyeAlanlari() have to agree with the real columns. The test walks that list, so a
// field added there is tested without a change here.
TEST_F(UyeDeposuTest, UzunluklarKolonlaraSigar) {
    UyeDeposu d = depo();
    // Every text field at its limit is stored (the server's strict mode would
    // refuse a longer one); one more character is refused with the caption.
    // (Telephone numbers hold digits.)
    auto harf = [](const UyeAlani &a) { return a.kolon.contains(QStringLiteral("Tel")) ? QChar(u'5') : QChar(u'Ş'); };
    QVariantMap tam{{"giristarihi", QDate(2026, 1, 1)}};
    // Text fields with length 0 have no limit in this list and are left out here and in the loop
    // below.
    for (const UyeAlani &a : uyeAlanlari())
        if (a.tur == AlanTuru::Metin && a.uzunluk > 0) tam.insert(a.kolon, QString(a.uzunluk, harf(a)));
    // All full fields go in with one insert; if one limit were larger than its column the whole
    // insert would fail.
    auto r = d.ekle(tam);
    ASSERT_TRUE(r) << r.hata().toStdString();
    for (const UyeAlani &a : uyeAlanlari()) {
        if (a.tur != AlanTuru::Metin || a.uzunluk == 0) continue;
        // One field at a time, so the caption in the message must be that of the field at fault.
        auto s = d.kaydet(*r, {{a.kolon, QString(a.uzunluk + 1, harf(a))}});
        ASSERT_FALSE(s) << a.kolon.toStdString();
        EXPECT_TRUE(s.hata().contains(a.baslik)) << s.hata().toStdString();
    }
    struct Durum {
        const char *kolon;
        QVariant deger;
        bool gecerli;
    };
    // A discount of 12.5 passes, -1 and 150 do not. An invalid QDate is refused, while an empty
    // QVariant clears a date. 20000 ğ are 40000 bytes in UTF-8 and pass, 40000 are 80000 bytes and
    // do not.
    const Durum tablo[] = {{"OgrenimDurumu", 5, true},
                           {"OgrenimDurumu", 300, false},
                           {"iskonto", 12.5, true},
                           {"iskonto", 150.0, false},
                           {"iskonto", -1.0, false},
                           {"AylikGelir", 12345.678, true},
                           {"Dogum_Tarihi", QDate(1985, 3, 1), true},
                           {"Dogum_Tarihi", QDate(), false},
                           {"Notlar", QString(20000, QChar(u'ğ')), true},
                           {"Notlar", QString(40000, QChar(u'ğ')), false}};
    // Each value is saved alone, so one refusal can't hide another.
    for (const Durum &t : tablo)
        EXPECT_EQ(bool(d.kaydet(*r, {{t.kolon, t.deger}})), t.gecerli)
            << t.kolon << " " << t.deger.toString().left(10).toStdString();
}

// "(0532) 111-22-33" was stored as "(0532) 111-22-3" (an SMS to a wrong
// number); a NUL typed into "İl" or "Kart No" was stored and shown as a blank.
TEST_F(UyeDeposuTest, TelefonRakamlarlaSaklanirDenetimKarakteriReddedilir) {
    const int id = uye("100", "Ali");
    UyeDeposu d = depo();
    struct Durum {
        const char *kolon;
        QString deger;
        const char *saklanan; // nullptr: refused, the message naming the field
        const char *baslik;
    };
    // Joined in as a QChar, because a C string would end at this character.
    const QChar nul(u'\0');
    // "(0532) 111-22-33" keeps its 11 digits. The number with 16 digits is refused, not shortened,
    // and so are letters. An empty telephone is stored as an empty text.
    const Durum tablo[] = {
        {"CepTel", QStringLiteral("(0532) 111-22-33"), "05321112233", "Cep Tel"},
        {"CepTel2", QStringLiteral("(532) 111 - 22 - 33"), "5321112233", "Cep Tel 2"},
        {"EvTel", QStringLiteral("0212 555 00 00"), "02125550000", "Ev Tel"},
        {"IsTel", QString(), "", "İş Tel"},
        {"CepTel", QStringLiteral("0532 111 22 33 44 556"), nullptr, "Cep Tel"},
        {"CepTel", QStringLiteral("0532 iş"), nullptr, "Cep Tel"},
        {"il", QStringLiteral("Ank") + nul + QStringLiteral("ara"), nullptr, "İl"},
        {"kartno", QStringLiteral("0042") + nul, nullptr, "Kart No"},
        {"kartno", QStringLiteral("12345678901234567"), nullptr, "Kart No"},
        {"adi", QStringLiteral("A\u001bli"), nullptr, "Adı"},
        {"EvAdres", QStringLiteral("Cadde 1\nDaire 2"), "Cadde 1\nDaire 2", "Ev Adresi"},
        {"Notlar", QStringLiteral("not") + nul, nullptr, "Üye Hakkındaki Notlar"},
    };
    for (const Durum &t : tablo) {
        // Read before each save, since the rows share one member: when the second CepTel is
        // refused, the number from the first row must still be there.
        const QString once =
            deger(QStringLiteral("SELECT %1 FROM personel_kartlari WHERE id = ?").arg(t.kolon), {id}).toString();
        auto r = d.kaydet(id, {{t.kolon, t.deger}});
        const QString sonra =
            deger(QStringLiteral("SELECT %1 FROM personel_kartlari WHERE id = ?").arg(t.kolon), {id}).toString();
        if (t.saklanan) {
            ASSERT_TRUE(r) << t.kolon << ": " << r.hata().toStdString();
            EXPECT_EQ(sonra, QString::fromUtf8(t.saklanan)) << t.kolon;
        } else {
            ASSERT_FALSE(r) << t.kolon;
            // The message begins with the caption in quotation marks, so the user can find the
            // field.
            EXPECT_TRUE(r.hata().startsWith(QStringLiteral("\"%1\" ").arg(QString::fromUtf8(t.baslik))))
                << r.hata().toStdString();
            EXPECT_EQ(sonra, once) << t.kolon;
        }
    }
    // A new member with a control character in the card number is not written at all.
    auto yeni = d.ekle({{"kartno", QStringLiteral("77") + nul}, {"giristarihi", QDate(2026, 1, 1)}});
    ASSERT_FALSE(yeni);
    // The count of 1 is the member made at the start.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 1);
}

// The picture travels beside the map of columns. Deletion moves the member with its passages and
// payments into the silinen_ tables.
TEST_F(UyeDeposuTest, ResimVeSilmeArsivle) {
    const int id = uye("700", "Foto");
    sql(QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih, saat) VALUES (?, '2026-12-01', '10:00:00')"),
        {id});
    sql(QStringLiteral("INSERT INTO odemeler (Personel_Id, Tarih, Ucret) VALUES (?, '2026-12-01', 50)"), {id});
    UyeDeposu d = depo();
    // Length 11 is 4 marker bytes, 6 characters and the literal's closing zero, so the round trip
    // also covers a zero byte inside the picture.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 resim", 11);
    // The map is empty: a picture can be saved without any other change.
    ASSERT_TRUE(d.kaydet(id, {}, jpeg));
    EXPECT_EQ(*d.resim(id), jpeg);
    // An empty array removes the picture, and the column becomes NULL, not an empty value.
    ASSERT_TRUE(d.kaydet(id, {}, QByteArray()));
    EXPECT_TRUE(d.resim(id)->isEmpty());
    EXPECT_TRUE(deger("SELECT Resim FROM personel_kartlari WHERE id = ?", {id}).isNull());

    // One passage and one payment were added above, so each archive table must hold exactly one
    // row for this member.
    auto s = d.sil(id);
    ASSERT_TRUE(s) << s.hata().toStdString();
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 0);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM silinen_personel_kartlari WHERE id = ?", {id}).toInt(), 1);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM silinen_personel_giriscikis WHERE personel_id = ?", {id}).toInt(), 1);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM silinen_odemeler WHERE Personel_Id = ?", {id}).toInt(), 1);
    // The card is already gone, so a second deletion reports failure.
    EXPECT_FALSE(d.sil(id));
}

// The two lists of the form complement each other: on the right the areas the member has, on the
// left the codes not yet given.
TEST_F(UyeDeposuTest, IlgiAlanlari) {
    const int a = uye("1"), b = uye("2");
    for (int k : {3, 5, 7})
        sql(QStringLiteral("INSERT INTO kodlar_ilgialanlari (Kod, aciklama) VALUES (?, ?)"),
            {k, QStringLiteral("Alan %1").arg(k)});
    UyeDeposu d = depo();
    ASSERT_TRUE(d.ilgiAlaniEkle(a, {3, 7}));
    ASSERT_TRUE(d.ilgiAlaniEkle(a, {7})); // already there: not doubled
    ASSERT_TRUE(d.ilgiAlaniEkle(b, {3}));
    // The second entry is code 7, and adding it twice above still left two rows.
    auto sag = d.ilgiAlanlari(a);
    ASSERT_EQ(sag->size(), 2);
    EXPECT_EQ((*sag)[1].aciklama, "Alan 7");
    // Of the codes 3, 5 and 7 the member has 3 and 7, so 5 is left.
    auto sol = d.verilmemisIlgiAlanlari(a);
    ASSERT_EQ(sol->size(), 1);
    EXPECT_EQ((*sol)[0].kod, 5);
    // Removing rows by id touches only this member's rows.
    const int baskasi = (*d.ilgiAlanlari(b))[0].id;
    // Of the two ids given, only the one belonging to member a is removed; b keeps its area.
    ASSERT_TRUE(d.ilgiAlaniCikar(a, {(*sag)[0].id, baskasi}));
    EXPECT_EQ(d.ilgiAlanlari(a)->size(), 1);
    EXPECT_EQ(d.ilgiAlanlari(b)->size(), 1);
    // With every code given the left list is empty.
    ASSERT_TRUE(d.ilgiAlaniEkle(a, {3, 5}));
    EXPECT_TRUE(d.verilmemisIlgiAlanlari(a)->isEmpty());
}

// Goes through the detail tables of one member: entry plans, passages, instalments, payments and
// credit sales. It starts with a store without rights and goes on with a full one.
TEST_F(UyeDeposuTest, DetaySatirlariVeHaklar) {
    const int id = uye("1"), diger = uye("2");
    // Direction 2 is stored on device 4 and comes back below in the passage.
    sql(QStringLiteral("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) VALUES (4, 'Turnike', 2, 1)"));
    UyeDeposu sinirli = depo(false);
    UyeGirisPlani p;
    p.kapiNo = 1;
    p.tarihinden = QDate(2026, 1, 1);
    p.tarihine = QDate(2026, 12, 31);
    // One day is set and the others stay null, and null must come back as null and not as 0.
    p.gunler[0] = 2;
    // Without the rights the store itself refuses, so the rule does not depend on a button being
    // hidden.
    EXPECT_FALSE(sinirli.girisPlaniKaydet(id, p));
    Gecis g;
    g.tarih = QDate(2026, 12, 1);
    g.saat = QTime(9, 0);
    g.cihaz = 4;
    EXPECT_FALSE(sinirli.gecisKaydet(id, g));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_plan").toInt(), 0);

    UyeDeposu d = depo();
    auto pid = d.girisPlaniKaydet(id, p);
    ASSERT_TRUE(pid) << pid.hata().toStdString();
    auto planlar = d.girisPlanlari(id);
    ASSERT_EQ(planlar->size(), 1);
    EXPECT_EQ((*planlar)[0].gunler[0].toInt(), 2);
    EXPECT_TRUE((*planlar)[0].gunler[1].isNull());
    // No membership was given with the plan, so the link is null.
    EXPECT_TRUE((*planlar)[0].uyelikKayitId.isNull());
    EXPECT_EQ(deger("SELECT TumGunler FROM personel_plan").toInt(), 0);
    // p still starts on 2026-01-01, so an end in 2025 lies before the start.
    p.tarihine = QDate(2025, 1, 1);
    EXPECT_FALSE(d.girisPlaniKaydet(id, p)); // ends before it starts

    auto gid = d.gecisKaydet(id, g);
    ASSERT_TRUE(gid) << gid.hata().toStdString();
    // The direction comes from the device.
    EXPECT_EQ(deger("SELECT giris_cikis FROM personel_giriscikis WHERE id = ?", {*gid}).toInt(), 2);
    g.tarih = QDate(2026, 12, 2);
    ASSERT_TRUE(d.gecisKaydet(id, g));
    auto gl = d.gecisler(id);
    ASSERT_EQ(gl->size(), 2);
    EXPECT_EQ((*gl)[0].tarih, QDate(2026, 12, 2)); // newest first

    // Instalment: the remainder follows the paid amount as stored now.
    sql(QStringLiteral(
            "INSERT INTO odeme_plani (Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES (?, '2026-12-01', 300, 0, 300)"),
        {id});
    const int taksit = deger("SELECT MAX(id) FROM odeme_plani").toInt();
    sql(QStringLiteral("UPDATE odeme_plani SET Odenen = 100 WHERE id = ?"), {taksit}); // another station's payment
    // The paid and remaining amounts are passed as empty. The store takes the 100 that is in the
    // database now: 250 - 100 leaves 150.
    ASSERT_TRUE(
        d.taksitDegistir(id, {taksit, 0, QDate(2026, 12, 5), Para::tam(250), Para(), Para(), QStringLiteral("ilk")}));
    EXPECT_DOUBLE_EQ(deger("SELECT Odenen FROM odeme_plani WHERE id = ?", {taksit}).toDouble(), 100);
    EXPECT_DOUBLE_EQ(deger("SELECT Kalan FROM odeme_plani WHERE id = ?", {taksit}).toDouble(), 150);

    // A payment is reversed on its instalment; another member's row is not touched.
    sql(QStringLiteral("INSERT INTO odemeler (Personel_Id, Odeme_Plan_ID, Tarih, Ucret) VALUES (?, ?, '2026-12-01', 100)"),
        {id, taksit});
    const int odeme = deger("SELECT MAX(id) FROM odemeler").toInt();
    // The call succeeds but deletes nothing, because the payment is not this member's; the row
    // count is what shows it.
    ASSERT_TRUE(d.odemeSil(diger, odeme));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler").toInt(), 1);
    ASSERT_TRUE(d.odemeSil(id, odeme));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM odemeler").toInt(), 0);
    // The 100 is taken off the paid amount again, so the whole 250 is open.
    EXPECT_DOUBLE_EQ(deger("SELECT Kalan FROM odeme_plani WHERE id = ?", {taksit}).toDouble(), 250);

    // A credit sale's deletion lowers the balance.
    sql(QStringLiteral("INSERT INTO personel_kontor (personel_id, tarih, miktar) VALUES (?, '2026-12-01', 10)"), {id});
    sql(QStringLiteral("UPDATE personel_kartlari SET kontor = 12 WHERE id = ?"), {id});
    const int satis = deger("SELECT MAX(id) FROM personel_kontor").toInt();
    ASSERT_EQ(d.kontorlar(id)->size(), 1);
    // The sale added 10 credits, so 12 falls to 2.
    ASSERT_TRUE(d.kontorSil(id, satis));
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = ?", {id}).toInt(), 2);
}

// Changes the fee of two instalments at the edges of what is allowed. After each attempt the fee
// and the remainder must fit together, and a refused one must leave both as they were.
TEST_F(UyeDeposuTest, TaksitUcretiOdenendenAzOlamazVeBuyukTutarlarDuzenlenir) {
    UyeDeposu d = depo();
    const int id = uye("1", "Ali");
    // What the wizard writes: a large instalment with three decimals, and one partly paid.
    sql(QStringLiteral("INSERT INTO odeme_plani (Personel_Id, Tarih, Ucret, Odenen, Kalan, Aciklama) VALUES "
                       "(?, '2026-12-01', 1234567.891, 0, 1234567.891, 'büyük'), "
                       "(?, '2026-12-01', 500, 375, 125, 'kısmi')"),
        {id, id});
    const int buyuk = deger("SELECT id FROM odeme_plani WHERE Aciklama = 'büyük'").toInt();
    const int kismi = deger("SELECT id FROM odeme_plani WHERE Aciklama = 'kısmi'").toInt();
    // The 375 needs a payment row behind it, so that the money check at the end finds paid amounts
    // and payments in agreement.
    sql(QStringLiteral("INSERT INTO odemeler (Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, Ucret) VALUES "
                       "(?, -5, ?, '2026-12-01', 375)"),
        {id, kismi});
    struct Durum {
        const char *ad;
        int taksit;
        // The amounts are in thousandths: 500000 stands for 500, and 1234567891 for 1234567.891.
        qint64 ucret;
        bool kabul;
        qint64 ucretSonra, kalanSonra;
    };
    // The rows run in this order on the same two instalments, so each starts from what the one
    // before left. After 375 is accepted the remainder is 0, the negative fee changes nothing, and
    // 400 leaves 400 - 375 = 25.
    const Durum tablo[] = {
        {"açıklaması değişen büyük taksit", buyuk, 1234567891, true, 1234567891, 1234567891},
        {"en büyük tutar", buyuk, Para::enBuyuk().binde(), true, Para::enBuyuk().binde(), Para::enBuyuk().binde()},
        {"sütuna sığmayan", buyuk, Para::enBuyuk().binde() + 1, false, Para::enBuyuk().binde(), Para::enBuyuk().binde()},
        {"ödenenden az", kismi, 300000, false, 500000, 125000},
        {"ödenen kadar", kismi, 375000, true, 375000, 0},
        {"eksi", kismi, -1000, false, 375000, 0},
        {"yeniden artan", kismi, 400000, true, 400000, 25000},
    };
    for (const Durum &t : tablo) {
        const Sonuc<> r = d.taksitDegistir(id, {t.taksit, 0, QDate(2026, 12, 5), Para::binde(t.ucret), Para(), Para(),
                                                QStringLiteral("yeni")});
        // The result is compared first, then the stored amounts, so a refusal that still wrote
        // something is caught too.
        EXPECT_EQ(bool(r), t.kabul) << t.ad << " " << (r ? std::string() : r.hata().toStdString());
        EXPECT_EQ(Para::sqlden(deger("SELECT Ucret FROM odeme_plani WHERE id = ?", {t.taksit})).binde(), t.ucretSonra)
            << t.ad;
        EXPECT_EQ(Para::sqlden(deger("SELECT Kalan FROM odeme_plani WHERE id = ?", {t.taksit})).binde(), t.kalanSonra)
            << t.ad;
    }
    // 300 is less than the 375 already paid; the message gives that amount in Turkish notation.
    EXPECT_EQ(d.taksitDegistir(id, {kismi, 0, QDate(2026, 12, 5), Para::tam(300), Para(), Para(), {}}).hata(),
              QStringLiteral("Ücret bu taksite yapılmış ödemelerden (375,00) az olamaz."));
    // The store reads the amounts exactly.
    const auto l = d.taksitler(id);
    ASSERT_TRUE(l);
    // The large instalment comes first and still holds the largest amount, which a reading through
    // double could have rounded.
    EXPECT_EQ((*l)[0].ucret, Para::enBuyuk());
    // At the end the whole database is checked, not just the two rows, and the violations are
    // printed if there are any.
    const ParaDenetimSonucu denetim = paraDenetle(db_);
    EXPECT_TRUE(denetim.tutarli()) << denetim.ihlaller.join('\n').toStdString() << denetim.hata.toStdString();
}

// Brings a current database back to an older state by dropping indexes, then runs the step twice:
// the first run repairs, the second finds nothing to do.
TEST_F(UyeDeposuTest, EskiVeritabaninaIndekslerEklenir) {
    // An older database: the member-id indexes missing on some tables.
    sql(QStringLiteral("ALTER TABLE odemeler DROP INDEX PerIDIndex"));
    sql(QStringLiteral("ALTER TABLE silinen_uyelik_kayitlari DROP INDEX PerIDIndex"));
    sql(QStringLiteral("ALTER TABLE personel_kontor DROP INDEX PerIDIndex"));
    // An index of this name now exists on another column. Looking for the name alone would take
    // the table as done, and adding under the same name would fail.
    sql(QStringLiteral("ALTER TABLE personel_kontor ADD INDEX PerIDIndex (tarih)")); // the name taken
    // Counts the indexes that begin with the column. One that holds it further back does not serve
    // a search by member id, hence seq_in_index = 1.
    auto sayi = [&](const QString &tablo, const QString &kolon) {
        return deger(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                                    "AND table_name = ? AND seq_in_index = 1 AND column_name = ?"),
                     {tablo, kolon})
            .toInt();
    };
    // Makes sure the dropped index was the one on this column, or the test would prove nothing.
    EXPECT_EQ(sayi("odemeler", "Personel_Id"), 0);
    IndeksSonucu s = uyeIndeksleriniEkle(db_);
    EXPECT_TRUE(s.hatalar.isEmpty()) << s.hatalar.join("; ").toStdString();
    // Three tables lost their index above, and exactly those three are reported.
    EXPECT_EQ(s.eklenenler.size(), 3) << s.eklenenler.join("; ").toStdString();
    // Walks the whole list, so tables that were not touched here are checked as well.
    for (const UyeIndeksi &i : uyeIndeksleri()) EXPECT_GE(sayi(i.tablo, i.kolon), 1) << i.tablo.toStdString();
    // Again: nothing to do.
    IndeksSonucu t = uyeIndeksleriniEkle(db_);
    EXPECT_TRUE(t.eklenenler.isEmpty());
    EXPECT_TRUE(t.hatalar.isEmpty());
}

} // namespace
} // namespace velkora::test
