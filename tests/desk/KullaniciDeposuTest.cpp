// Login, the one-time upgrade of old stored passwords, user administration and
// the own-password change, on the real database.

#include "data/Kullanicilar.h"
#include "data/ParolaOzeti.h"
#include "db/BaglantiDenetcisi.h"
#include "desk/main/KullaniciDeposu.h"
#include "tests/support/TestVeritabani.h"

#include <QCryptographicHash>

namespace velkora::test {
namespace {

using namespace velkora::desk;

// Tests login, rights, user administration and password changes against the real users table.
// SetUp opens a connection and builds a KullaniciDeposu on it; rows that the store itself would
// not create, such as duplicate names or old password forms, are put in with plain SQL. A login
// finds the row by name, checks the password and returns the id and rights, and rewrites an old
// stored form as an argon2id hash on the way. The tests then read the sifre column directly to see
// whether it changed or stayed.
class KullaniciDeposuTest : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        baglanti_ = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("test"));
        ASSERT_TRUE(baglanti_->ac());
        depo_ = std::make_unique<KullaniciDeposu>(*baglanti_);
    }
    void TearDown() override {
        // The store was built on *baglanti_, so it has to go before the connection does.
        depo_.reset();
        baglanti_.reset();
        VeritabaniTesti::TearDown();
    }
    // Inserts a row past the store's own checks. The extra columns and values are spliced into the
    // statement, so each string must begin with a comma, and the two must match in number and
    // order. Name and password are bound instead. The highest id is returned, which is the row
    // just added.
    int kullaniciEkle(const QString &ad, const QString &sifre, const QString &ekSutunlar = {},
                      const QString &ekDegerler = {}) {
        sql(QStringLiteral("insert into users (kullanici, sifre%1) values (?, ?%2)").arg(ekSutunlar, ekDegerler),
            {ad, sifre});
        return deger(QStringLiteral("select max(id) from users")).toInt();
    }
    QString sifre(int id) { return deger(QStringLiteral("select sifre from users where id = ?"), {id}).toString(); }

    std::unique_ptr<BaglantiDenetcisi> baglanti_;
    std::unique_ptr<KullaniciDeposu> depo_;
};

TEST_F(KullaniciDeposuTest, GirisDogruYanlisVeBilinmeyen) {
    const int id = kullaniciEkle(QStringLiteral("ayse"), parolaOzeti(QStringLiteral("gizli")));
    auto ok = depo_->girisDenetle(QStringLiteral("ayse"), QStringLiteral("gizli"));
    ASSERT_TRUE(ok) << ok.hata().toStdString();
    EXPECT_EQ(ok->id, id);
    EXPECT_FALSE(ok->parolaYukseltildi);

    // Differs from the stored password only in the case of the first letter.
    auto yanlis = depo_->girisDenetle(QStringLiteral("ayse"), QStringLiteral("Gizli"));
    ASSERT_FALSE(yanlis);
    EXPECT_EQ(yanlis.hata(), QStringLiteral("Parola Hatalı..."));
    // The error kind goes with the message, so a caller can tell a wrong password from an unknown
    // name without comparing texts.
    EXPECT_EQ(yanlis.tur(), ParolaHatali);

    auto yok = depo_->girisDenetle(QStringLiteral("mehmet"), QStringLiteral("gizli"));
    ASSERT_FALSE(yok);
    EXPECT_EQ(yok.hata(), QStringLiteral("Kullanıcı bulunamadı..."));
    EXPECT_EQ(yok.tur(), KullaniciYok);
}

TEST_F(KullaniciDeposuTest, AyniAddaIlkSatirKullanilir) {
    // Two rows of one name can only be made by SQL here, since kaydet refuses a name already
    // taken. Login settles on the first row and does not try the password against the second.
    kullaniciEkle(QStringLiteral("ortak"), parolaOzeti(QStringLiteral("bir")));
    kullaniciEkle(QStringLiteral("ortak"), parolaOzeti(QStringLiteral("iki")));
    EXPECT_TRUE(depo_->girisDenetle(QStringLiteral("ortak"), QStringLiteral("bir")));
    EXPECT_FALSE(depo_->girisDenetle(QStringLiteral("ortak"), QStringLiteral("iki")));
}

TEST_F(KullaniciDeposuTest, HaklarTablodakiGibiOkunur) {
    const QString ozet = parolaOzeti(QStringLiteral("p"));
    // Administrator with every right column 0 (and no device station).
    kullaniciEkle(QStringLiteral("yonetici"), ozet, QStringLiteral(", yetki"), QStringLiteral(", 1"));
    auto y = depo_->girisDenetle(QStringLiteral("yonetici"), QStringLiteral("p"));
    ASSERT_TRUE(y);
    const Yetkiler &t = y->yetkiler;
    // These rights follow from yetki = 1 alone; none of their own columns was set in the insert.
    EXPECT_TRUE(t.yonetici && t.perkart && t.kapiayar && t.grupgecisyetki && t.gunluk_plan_yetkisi && t.kullanicilar &&
                t.raporlar && t.gruptanim && t.mudahale_yetkisi && t.ozel_izin_yetkisi && t.ziyaretcitakip);
    // The exception: this right comes from its own column even for an administrator.
    EXPECT_FALSE(t.programyetkisi);

    // Restricted: exactly the columns set; the station right is read for everybody.
    kullaniciEkle(QStringLiteral("sinirli"), ozet, QStringLiteral(", yetki, perkart, raporlar, programyetkisi"),
                  QStringLiteral(", 0, 1, 1, 1"));
    auto s = depo_->girisDenetle(QStringLiteral("sinirli"), QStringLiteral("p"));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->yetkiler.yonetici);
    EXPECT_TRUE(s->yetkiler.perkart);
    EXPECT_TRUE(s->yetkiler.raporlar);
    EXPECT_TRUE(s->yetkiler.programyetkisi);
    EXPECT_FALSE(s->yetkiler.kapiayar || s->yetkiler.kullanicilar || s->yetkiler.grupgecisyetki ||
                 s->yetkiler.ziyaretcitakip);
}

TEST_F(KullaniciDeposuTest, EskiBicimlerBirKezKabulEdilipYenilenir) {
    const QByteArray p = "Eski-Parola1";
    // The form of MySQL's old PASSWORD(): an asterisk and the upper-case hex of SHA-1 applied
    // twice. The second round hashes the raw bytes of the first, not its hex text.
    const QString mysql = "*" +
                          QString::fromLatin1(QCryptographicHash::hash(QCryptographicHash::hash(p, QCryptographicHash::Sha1),
                                                                       QCryptographicHash::Sha1)
                                                  .toHex()
                                                  .toUpper());
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(p, QCryptographicHash::Md5).toHex());
    // Plain text, both hash forms, and each hash with the case of its hex letters swapped, so
    // matching the hashes must not depend on case.
    for (const QString &eski : {QString::fromLatin1(p), mysql, md5, md5.toUpper(), mysql.toLower()}) {
        SCOPED_TRACE(eski.toStdString());
        const int id = kullaniciEkle(QStringLiteral("eski"), eski);
        // A wrong password changes nothing.
        EXPECT_FALSE(depo_->girisDenetle(QStringLiteral("eski"), QStringLiteral("baska")));
        // A failed login must not trigger the upgrade, or a wrong password would replace the right
        // one.
        EXPECT_EQ(sifre(id), eski);
        auto g = depo_->girisDenetle(QStringLiteral("eski"), QString::fromLatin1(p));
        ASSERT_TRUE(g) << g.hata().toStdString();
        EXPECT_TRUE(g->parolaYukseltildi);
        // The upgrade is written during the login itself, so the column already holds the new hash
        // when girisDenetle returns.
        const QString yeni = sifre(id);
        EXPECT_TRUE(yeni.startsWith(QStringLiteral("$argon2id$"))) << yeni.toStdString();
        EXPECT_TRUE(parolaDogrula(yeni, QString::fromLatin1(p)));
        // Next login on the new hash, no second upgrade.
        auto tekrar = depo_->girisDenetle(QStringLiteral("eski"), QString::fromLatin1(p));
        ASSERT_TRUE(tekrar);
        EXPECT_FALSE(tekrar->parolaYukseltildi);
        // Each round uses the same name and login takes the first row, so a row left over would
        // hide the next stored form behind an already upgraded one.
        sql(QStringLiteral("delete from users"));
    }
}

TEST_F(KullaniciDeposuTest, SaklananOzetParolaYerineGecmezBosSifreGirmez) {
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash("abc", QCryptographicHash::Md5).toHex());
    kullaniciEkle(QStringLiteral("a"), md5);
    // Plain stored passwords are accepted, as the test above shows, but a stored value that looks
    // like a hash must not be compared as plain text. Otherwise the column's content would itself
    // work as the password.
    EXPECT_FALSE(depo_->girisDenetle(QStringLiteral("a"), md5));
    kullaniciEkle(QStringLiteral("b"), QString());
    // A row without a password cannot be entered by leaving the box empty.
    EXPECT_FALSE(depo_->girisDenetle(QStringLiteral("b"), QString()));
    // The same rule for a malformed argon2id text: being equal to the input is not a match.
    EXPECT_FALSE(eskiParolaEslesir(QStringLiteral("$argon2id$bozuk"), QStringLiteral("$argon2id$bozuk")));
}

TEST_F(KullaniciDeposuTest, YeniKullaniciParolaVeTekAdIster) {
    sql(QStringLiteral("insert into gruplar (id, grup_adi) values (1, 'Sabah'), (3, 'Akşam')"));
    KullaniciSatiri s;
    s.kullanici = QStringLiteral("veli");
    s.perkart = true;
    s.gunluk_plan_yetkisi = true;
    // s has no id yet, so this is a new user, and a new user needs a password. The refusal comes
    // before anything is inserted.
    auto parolasiz = depo_->kaydet(s, QString(), {});
    ASSERT_FALSE(parolasiz);
    EXPECT_EQ(deger(QStringLiteral("select count(*) from users")).toInt(), 0);

    sql(QStringLiteral("update users set sirketyetki = 'x'"));
    auto id = depo_->kaydet(s, QStringLiteral("p1"), {1, 3});
    ASSERT_TRUE(id) << id.hata().toStdString();
    EXPECT_EQ(deger(QStringLiteral("select grupyetki from users where id = ?"), {*id}).toString(),
              QStringLiteral("\"1\",\"3\""));
    // The first four columns give 1, 0, 1, 0. CONCAT returns NULL if any part is NULL, so getting
    // exactly "1010" also shows that the three restriction columns hold empty strings and not
    // NULL.
    EXPECT_EQ(deger(QStringLiteral("select concat(perkart, kapiayar, gunluk_plan_yetkisi, yetki, sirketyetki, "
                                   "departmanyetki, bolumyetki) from users where id = ?"),
                    {*id})
                  .toString(),
              QStringLiteral("1010"));
    EXPECT_TRUE(parolaDogrula(sifre(*id), QStringLiteral("p1")));

    // The same name refused (compared as the server compares names at login).
    KullaniciSatiri ikinci = s;
    // Blanks around a name do not make it a different one.
    ikinci.kullanici = QStringLiteral(" veli ");
    auto ayni = depo_->kaydet(ikinci, QStringLiteral("p2"), {});
    ASSERT_FALSE(ayni);
    EXPECT_TRUE(ayni.hata().contains(QStringLiteral("zaten var")));

    // Edited with the password box empty: the hash stays; no group is "Tümü".
    const QString onceki = sifre(*id);
    // With the id set, the same kaydet call edits the row, and an empty password now means "keep
    // the old one" instead of being refused.
    s.id = *id;
    s.kapiayar = true;
    s.perkart = false;
    // The rights and the group list are written as given, not merged: perkart is switched off, and
    // the empty list replaces groups 1 and 3.
    ASSERT_TRUE(depo_->kaydet(s, QString(), {}));
    EXPECT_EQ(sifre(*id), onceki);
    EXPECT_EQ(deger(QStringLiteral("select grupyetki from users where id = ?"), {*id}).toString(), QStringLiteral("Tümü"));
    auto oku = depo_->oku();
    ASSERT_TRUE(oku);
    ASSERT_EQ(oku->size(), 1);
    EXPECT_TRUE(oku->first().kapiayar);
    EXPECT_FALSE(oku->first().perkart);
    // grupIdleri is the way back from the stored text. "Tümü" gives an empty list, the same value
    // that kaydet turns into "Tümü".
    EXPECT_EQ(grupIdleri(QStringLiteral("\"1\",\"3\"")), (QList<int>{1, 3}));
    EXPECT_TRUE(grupIdleri(QStringLiteral("Tümü")).isEmpty());

    // A new password: a new hash.
    ASSERT_TRUE(depo_->kaydet(s, QStringLiteral("yeni"), {}));
    EXPECT_TRUE(parolaDogrula(sifre(*id), QStringLiteral("yeni")));
    ASSERT_TRUE(depo_->sil(*id));
    EXPECT_EQ(deger(QStringLiteral("select count(*) from users")).toInt(), 0);
}

TEST_F(KullaniciDeposuTest, ParolaDegistirmeDenetimleri) {
    const int id = kullaniciEkle(QStringLiteral("u"), parolaOzeti(QStringLiteral("eski")));
    const QString once = sifre(id);
    // Each refused call has a single fault: here the old password is wrong and the new ones agree,
    // in the next the old one is right and the new ones differ. The hash must survive both.
    auto yanlis = depo_->parolaDegistir(id, QStringLiteral("yanlis"), QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_EQ(yanlis.hata(), QStringLiteral("Eski Parola Yanlış"));
    auto uymuyor = depo_->parolaDegistir(id, QStringLiteral("eski"), QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(uymuyor.hata(), QStringLiteral("Parolalar birbirine uymuyor"));
    EXPECT_EQ(sifre(id), once);
    ASSERT_TRUE(depo_->parolaDegistir(id, QStringLiteral("eski"), QStringLiteral("yeni"), QStringLiteral("yeni")));
    EXPECT_TRUE(parolaDogrula(sifre(id), QStringLiteral("yeni")));

    // A row still in an older form: its old password is the old password here too.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash("eski2", QCryptographicHash::Md5).toHex());
    const int eskiId = kullaniciEkle(QStringLiteral("v"), md5);
    // As at login, the stored hash text is not accepted in place of the password, and the failed
    // attempt leaves the row in its old form.
    EXPECT_EQ(depo_->parolaDegistir(eskiId, md5, QStringLiteral("a"), QStringLiteral("a")).hata(),
              QStringLiteral("Eski Parola Yanlış"));
    EXPECT_EQ(sifre(eskiId), md5);
    // Changing the password also takes the row out of the old form, with no login needed in
    // between.
    ASSERT_TRUE(depo_->parolaDegistir(eskiId, QStringLiteral("eski2"), QStringLiteral("b"), QStringLiteral("b")));
    EXPECT_TRUE(parolaDogrula(sifre(eskiId), QStringLiteral("b")));
}

// The first user of a new installation logs in and changes its password (Turkish
// letters in the new one) through the login path.
TEST_F(KullaniciDeposuTest, PasswordChangeChecksTheOldPassword) {
    const Sonuc<IlkKullaniciSonucu> ilk = ilkKullaniciEkle(db_, QStringLiteral("yonetici"), QStringLiteral("eski-parola"));
    ASSERT_TRUE(ilk) << ilk.hata().toStdString();
    ASSERT_EQ(*ilk, IlkKullaniciSonucu::Eklendi);
    // A second call is not an error: it succeeds with ZatenVar and adds nobody. Callers have to
    // look at the value, not only at success.
    const Sonuc<IlkKullaniciSonucu> ikinci = ilkKullaniciEkle(db_, QStringLiteral("ikinci"), QStringLiteral("x"));
    ASSERT_TRUE(ikinci) << ikinci.hata().toStdString();
    EXPECT_EQ(*ikinci, IlkKullaniciSonucu::ZatenVar);
    const auto giris = depo_->girisDenetle(QStringLiteral("yonetici"), QStringLiteral("eski-parola"));
    ASSERT_TRUE(giris) << giris.hata().toStdString();
    const int id = giris->id;

    const Sonuc<> yanlis = depo_->parolaDegistir(id, QStringLiteral("yanlis"), QStringLiteral("yeni"),
                                                 QStringLiteral("yeni"));
    EXPECT_FALSE(yanlis);
    EXPECT_EQ(yanlis.hata(), QStringLiteral("Eski Parola Yanlış"));
    // The non-ASCII letters must be encoded the same way when the hash is made here and when the
    // login below verifies it.
    ASSERT_TRUE(depo_->parolaDegistir(id, QStringLiteral("eski-parola"), QStringLiteral("yeni parola ğüş"),
                                      QStringLiteral("yeni parola ğüş")));
    // The old password stops working as soon as the change is saved.
    EXPECT_FALSE(depo_->girisDenetle(QStringLiteral("yonetici"), QStringLiteral("eski-parola")));
    const auto yeni = depo_->girisDenetle(QStringLiteral("yonetici"), QStringLiteral("yeni parola ğüş"));
    ASSERT_TRUE(yeni) << yeni.hata().toStdString();
    EXPECT_EQ(yeni->id, id);
}

TEST_F(KullaniciDeposuTest, SavingAUserWritesTheRestrictionLists) {
    // Ids are quoted one by one and joined with commas, giving "1","3". An empty list becomes the
    // word "Tümü", not an empty text.
    EXPECT_EQ(grupyetkiMetni({1, 3}), QStringLiteral("\"1\",\"3\""));
    EXPECT_EQ(grupyetkiMetni({}), QStringLiteral("Tümü"));

    // The three restriction columns start out filled, so the check below can see that saving
    // empties them.
    sql("INSERT INTO users (id, kullanici, sirketyetki, departmanyetki, bolumyetki, grupyetki) "
        "VALUES (4, 'kasa', 'a', 'b', 'c', 'Tümü')");
    KullaniciSatiri satir;
    satir.id = 4;
    satir.kullanici = QStringLiteral("kasa");
    // The group list comes from the last argument, while the other three lists are cleared
    // although the caller never mentions them.
    ASSERT_TRUE(depo_->kaydet(satir, QString(), {1, 3}));
    QSqlQuery q = sql("SELECT grupyetki, sirketyetki, departmanyetki, bolumyetki FROM users WHERE id = 4");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("\"1\",\"3\""));
    EXPECT_EQ(q.value(1).toString(), QString());
    EXPECT_EQ(q.value(2).toString(), QString());
    EXPECT_EQ(q.value(3).toString(), QString());
    // Saving with no groups lifts the restriction again, so an edit has to pass the full list each
    // time to keep it.
    ASSERT_TRUE(depo_->kaydet(satir, QString(), {}));
    EXPECT_EQ(deger("SELECT grupyetki FROM users WHERE id = 4").toString(), QStringLiteral("Tümü"));
}

} // namespace
} // namespace velkora::test
