/*
 * Pins down the stored form of a password: parolaOzeti turns it into a salted argon2id string, and
 * parolaDogrula checks a candidate against that string, letter case included.
 */
#include "data/ParolaOzeti.h"

#include <gtest/gtest.h>

using namespace velkora;

TEST(ParolaOzeti, SaltedArgon2idHashVerifies) {
    const QString o1 = parolaOzeti(QStringLiteral("Şifre123"));
    const QString o2 = parolaOzeti(QStringLiteral("Şifre123"));
    ASSERT_TRUE(o1.startsWith("$argon2id$"));
    EXPECT_NE(o1, o2); // salted
    // The users.sifre column is varchar(255), so a longer hash would not fit.
    EXPECT_LE(o1.size(), 255);
    EXPECT_TRUE(parolaDogrula(o1, QStringLiteral("Şifre123")));
    EXPECT_FALSE(parolaDogrula(o1, QStringLiteral("şifre123")));
    EXPECT_FALSE(parolaDogrula(o1, QString()));
}

TEST(ParolaOzeti, ForeignOrEmptyStoredValuesNeverMatch) {
    EXPECT_FALSE(parolaDogrula(QString(), QString()));
    // The stored value must parse as a hash; equal text alone is no match.
    EXPECT_FALSE(parolaDogrula(QStringLiteral("Şifre123"), QStringLiteral("Şifre123"))); // a plain stored value
    EXPECT_FALSE(parolaDogrula(QStringLiteral("$argon2id$garbage"), QStringLiteral("x")));
    EXPECT_TRUE(parolaDogrula(parolaOzeti(QString()), QString()));
}
