/*
 * Seals text with a key kept in a file, opens it again, and checks what happens when the value or
 * the key is not the right one. Each test gives the store a key path in its own temporary
 * directory, so no key is shared between tests. Sealing brings the key file into being, while
 * opening only reads it.
 */
#include "data/GizliDepo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velkora;

TEST(GizliDepo, SealsAndOpensWithAKeyFileOnlyTheOwnerReads) {
    QTemporaryDir dir;
    // The directory "alt" does not exist yet, so the first sealing has to create it along with the
    // key file.
    const QString anahtar = dir.filePath("alt/store.key");
    GizliDepo depo(anahtar);
    const auto kapali = depo.koru(QStringLiteral("gizli parola ğ"));
    ASSERT_TRUE(kapali.tamam());
    EXPECT_TRUE(GizliDepo::korunmus(*kapali));
    EXPECT_FALSE(kapali->contains(QStringLiteral("gizli")));
    EXPECT_NE(*kapali, *depo.koru(QStringLiteral("gizli parola ğ"))); // fresh nonce every time
    EXPECT_EQ(depo.ac(*kapali).degerVeya(QStringLiteral("?")), QStringLiteral("gizli parola ğ"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(anahtar).constData(), &st), 0);
    // Masking with 0777 drops the file type bits, so a single permission bit for group or others
    // fails the comparison.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(GizliDepo, PlainLegacyValuesPassAndDamagedOnesFail) {
    QTemporaryDir dir;
    GizliDepo depo(dir.filePath("store.key"));
    // The "?" fallback would show up if opening failed, so a failure cannot pass for a value.
    EXPECT_EQ(depo.ac(QStringLiteral("eski-duz-parola")).degerVeya(QStringLiteral("?")), QStringLiteral("eski-duz-parola"));
    EXPECT_EQ(depo.ac(QString()).degerVeya(QStringLiteral("?")), QString());

    const QString kapali = *depo.koru(QStringLiteral("abc"));
    // one flipped bit in the sealed bytes (not in the base64 text, whose last
    // characters may carry unused bits)
    QByteArray kutu = QByteArray::fromBase64(kapali.mid(5).toLatin1());
    kutu[kutu.size() / 2] = char(kutu[kutu.size() / 2] ^ 0x01);
    const QString bozuk = QStringLiteral("VKS1:") + QString::fromLatin1(kutu.toBase64());
    const Sonuc<QString> acilan = depo.ac(bozuk);
    EXPECT_FALSE(acilan.tamam());
    EXPECT_FALSE(acilan.hata().isEmpty());
    // The prefix alone marks the text as sealed, so a body too short to open is an error and is
    // not handed back as a plain old value.
    EXPECT_FALSE(depo.ac(QStringLiteral("VKS1:short")).tamam());

    // Another key (another user, another machine) cannot open it.
    GizliDepo baska(dir.filePath("other.key"));
    // Sealing once gives this store its own key file, so the next check fails on a wrong key and
    // not on a missing one.
    ASSERT_TRUE(baska.koru(QStringLiteral("x")).tamam());
    EXPECT_FALSE(baska.ac(kapali).tamam());
}

TEST(GizliDepo, OpeningNeverCreatesAKey) {
    QTemporaryDir dir;
    GizliDepo depo(dir.filePath("none.key"));
    EXPECT_FALSE(depo.ac(QStringLiteral("VKS1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")).tamam());
    EXPECT_FALSE(QFile::exists(dir.filePath("none.key")));
}
