// Password change and the restriction lists of a user row.
#include "data/Kullanicilar.h"
#include "tests/support/TestVeritabani.h"

namespace velkora::test {
namespace {

class KullanicilarTest : public VeritabaniTesti {};

TEST_F(KullanicilarTest, PasswordChangeChecksTheOldPassword) {
    ASSERT_EQ(ilkKullaniciEkle(db_, QStringLiteral("yonetici"), QStringLiteral("eski-parola")),
              IlkKullaniciSonucu::Eklendi);
    // The name is a different one, so it is the presence of a user that blocks this and not a
    // repeated name.
    EXPECT_EQ(ilkKullaniciEkle(db_, QStringLiteral("ikinci"), QStringLiteral("x")), IlkKullaniciSonucu::ZatenVar);
    const auto id = kullaniciDogrula(db_, QStringLiteral("yonetici"), QStringLiteral("eski-parola"));
    ASSERT_TRUE(id.has_value());

    QString hata;
    EXPECT_FALSE(parolaDegistir(db_, *id, QStringLiteral("yanlis"), QStringLiteral("yeni"), &hata));
    EXPECT_EQ(hata, QStringLiteral("Eski Parola Yanlış"));
    // The letters outside ASCII make sure that changing and checking a password treat the text the
    // same way.
    ASSERT_TRUE(parolaDegistir(db_, *id, QStringLiteral("eski-parola"), QStringLiteral("yeni parola ğüş"), &hata));
    EXPECT_FALSE(kullaniciDogrula(db_, QStringLiteral("yonetici"), QStringLiteral("eski-parola")).has_value());
    // The same id comes back, so the change was made on the existing user row.
    EXPECT_EQ(kullaniciDogrula(db_, QStringLiteral("yonetici"), QStringLiteral("yeni parola ğüş")), id);
}

TEST_F(KullanicilarTest, SavingAUserWritesTheRestrictionLists) {
    // Each group id is quoted and the ids are joined by commas; an empty list becomes the word for
    // all groups, not an empty text.
    EXPECT_EQ(grupyetkiMetni({1, 3}), QStringLiteral("\"1\",\"3\""));
    EXPECT_EQ(grupyetkiMetni({}), QStringLiteral("Tümü"));

    sql("INSERT INTO users (id, kullanici, sirketyetki, departmanyetki, bolumyetki, grupyetki) "
        "VALUES (4, 'kasa', 'a', 'b', 'c', 'Tümü')");
    // The row starts with a, b and c in the other three lists, so the checks below can see that
    // saving the groups clears them.
    ASSERT_TRUE(yetkiListeleriniYaz(db_, 4, {1, 3}));
    QSqlQuery q = sql("SELECT grupyetki, sirketyetki, departmanyetki, bolumyetki FROM users WHERE id = 4");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("\"1\",\"3\""));
    // An empty QString equals a null one, so this holds for an empty text as well as for NULL in
    // the column.
    EXPECT_EQ(q.value(1).toString(), QString());
    EXPECT_EQ(q.value(2).toString(), QString());
    EXPECT_EQ(q.value(3).toString(), QString());
    // Saving an empty list lifts the earlier restriction to groups 1 and 3.
    ASSERT_TRUE(yetkiListeleriniYaz(db_, 4, {}));
    EXPECT_EQ(deger("SELECT grupyetki FROM users WHERE id = 4").toString(), QStringLiteral("Tümü"));
}

} // namespace
} // namespace velkora::test
