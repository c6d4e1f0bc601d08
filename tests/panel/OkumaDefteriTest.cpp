// The read journal on a real file: what a run leaves pending is read back by
// the next one (a restart loses nothing), crossed-off reads stay crossed off,
// a torn last line is ignored, the journal is bounded, and once nothing is
// pending the file is empty.

#include "panel/OkumaDefteri.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velkora::test {
namespace {

using panel::OkumaDefteri;

QDateTime an(int sn) { return QDateTime(QDate(2026, 12, 15), QTime(21, 4, 5, 123)).addSecs(sn); }

qint64 boyut(const QString &yol) { return QFileInfo(yol).size(); }

TEST(OkumaDefteri, YenidenAcilincaBekleyenlerKalir) {
    QTemporaryDir klasor;
    const QString yol = QDir(klasor.path()).filePath(QStringLiteral("alt/defter.txt"));
    {
        OkumaDefteri d(yol);
        ASSERT_TRUE(d.ac());
        ASSERT_TRUE(d.ekle(an(0), 1, 2, QStringLiteral("00504")));
        ASSERT_TRUE(d.ekle(an(1), 2, 1, QStringLiteral("?? %x y"), QStringLiteral("77@a b")));
        ASSERT_TRUE(d.ekle(an(2), 3, 0, QStringLiteral("00777"), QStringLiteral("4242@127.0.0.1:5000")));
        ASSERT_TRUE(d.tamamlandi(2));
        EXPECT_EQ(d.sayi(), 2);
    }
    EXPECT_EQ(QFileInfo(yol).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    {
        OkumaDefteri d(yol);
        ASSERT_TRUE(d.ac());
        ASSERT_EQ(d.sayi(), 2);
        EXPECT_EQ(d.ilk().kart, QStringLiteral("00504"));
        EXPECT_EQ(d.ilk().an, an(0)); // milliseconds kept
        EXPECT_EQ(d.ilk().cihazNo, 1);
        EXPECT_EQ(d.ilk().gecisTipi, 2);
        EXPECT_EQ(d.ilk().oturum, QString());
        ASSERT_TRUE(d.tamamlandi(d.ilk().no));
        EXPECT_EQ(d.ilk().kart, QStringLiteral("00777"));
        EXPECT_EQ(d.ilk().cihazNo, 3);
        EXPECT_EQ(d.ilk().oturum, QStringLiteral("4242@127.0.0.1:5000"));
        // New numbers never reuse an old one.
        Sonuc<quint64> n = d.ekle(an(3), 1, 2, QStringLiteral("00111"));
        ASSERT_TRUE(n);
        EXPECT_GT(*n, 3u);
    }
    OkumaDefteri d(yol);
    ASSERT_TRUE(d.ac());
    ASSERT_EQ(d.sayi(), 2);
    EXPECT_EQ(d.ilk().kart, QStringLiteral("00777"));
    while (!d.bos()) ASSERT_TRUE(d.tamamlandi(d.ilk().no));
    EXPECT_EQ(boyut(yol), 0);
}

TEST(OkumaDefteri, YirtikSatirVeBozukSatirlarAtlanir) {
    QTemporaryDir klasor;
    const QString yol = QDir(klasor.path()).filePath(QStringLiteral("defter.txt"));
    {
        OkumaDefteri d(yol);
        ASSERT_TRUE(d.ac());
        ASSERT_TRUE(d.ekle(an(0), 1, 2, QStringLiteral("00504")));
    }
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("X bozuk\nE 9 tarih-degil 1 2 - 00505\nE 8 2026-12-15T21:04:06.000 1 x - 00506\n"
            "E 7 2026-12-15T21:04:06.000 1 2 - 005");
    f.close();
    OkumaDefteri d(yol);
    ASSERT_TRUE(d.ac());
    EXPECT_EQ(d.sayi(), 1);
    EXPECT_EQ(d.ilk().kart, QStringLiteral("00504"));
    // Appending after a torn line starts a line of its own.
    ASSERT_TRUE(d.ekle(an(5), 4, 2, QStringLiteral("00606")));
    OkumaDefteri tekrar(yol);
    ASSERT_TRUE(tekrar.ac());
    EXPECT_EQ(tekrar.sayi(), 2);
}

TEST(OkumaDefteri, DoluysaReddederVeSikistirir) {
    QTemporaryDir klasor;
    const QString yol = QDir(klasor.path()).filePath(QStringLiteral("defter.txt"));
    OkumaDefteri d(yol, 3);
    ASSERT_TRUE(d.ac());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.ekle(an(i), 1, 2, QStringLiteral("0050%1").arg(i)));
    const Sonuc<quint64> dolu = d.ekle(an(9), 1, 2, QStringLiteral("00599"));
    EXPECT_FALSE(dolu);
    EXPECT_TRUE(dolu.hata().contains(QStringLiteral("dolu")));
    ASSERT_TRUE(d.tamamlandi(d.ilk().no));
    EXPECT_TRUE(d.ekle(an(10), 1, 2, QStringLiteral("00510")));
    // Many crossed-off lines are compacted away; the pending ones stay.
    for (int i = 0; i < 1200; ++i) {
        Sonuc<quint64> n = d.ekle(an(20 + i), 1, 2, QStringLiteral("1%1").arg(i, 4, 10, QLatin1Char('0')));
        if (!n) {
            ASSERT_TRUE(d.tamamlandi(d.ilk().no));
            n = d.ekle(an(20 + i), 1, 2, QStringLiteral("1%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        ASSERT_TRUE(n);
    }
    EXPECT_LT(boyut(yol), 400 * 1024 / 10);
    OkumaDefteri yeni(yol, 3);
    ASSERT_TRUE(yeni.ac());
    EXPECT_EQ(yeni.sayi(), 3);
}

} // namespace
} // namespace velkora::test
