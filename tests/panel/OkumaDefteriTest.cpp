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

// The base time carries 123 ms on purpose: a journal that kept whole seconds only would fail the
// comparisons after reopening.
QDateTime an(int sn) { return QDateTime(QDate(2026, 12, 15), QTime(21, 4, 5, 123)).addSecs(sn); }

// A fresh QFileInfo is made on each call, so the size is not a cached one. It is also 0 for a file
// that does not exist.
qint64 boyut(const QString &yol) { return QFileInfo(yol).size(); }

TEST(OkumaDefteri, YenidenAcilincaBekleyenlerKalir) {
    QTemporaryDir klasor;
    // The folder "alt" does not exist yet; opening the journal has to create it.
    const QString yol = QDir(klasor.path()).filePath(QStringLiteral("alt/defter.txt"));
    {
        OkumaDefteri d(yol);
        ASSERT_TRUE(d.ac());
        ASSERT_TRUE(d.ekle(an(0), 1, 2, QStringLiteral("00504")));
        // Spaces separate the fields of a journal line, so this card and session would break the
        // line if written as they are. The read is crossed off below and its text never compared;
        // what counts is that its neighbours still load.
        ASSERT_TRUE(d.ekle(an(1), 2, 1, QStringLiteral("?? %x y"), QStringLiteral("77@a b")));
        ASSERT_TRUE(d.ekle(an(2), 3, 0, QStringLiteral("00777"), QStringLiteral("4242@127.0.0.1:5000")));
        // Numbers start at 1 in a new file, so 2 is the read added just above.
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
        // ilk() gives the oldest pending read. With 1 crossed off it moves on to 3, because 2 was
        // already crossed off in the first run.
        ASSERT_TRUE(d.tamamlandi(d.ilk().no));
        EXPECT_EQ(d.ilk().kart, QStringLiteral("00777"));
        EXPECT_EQ(d.ilk().cihazNo, 3);
        EXPECT_EQ(d.ilk().oturum, QStringLiteral("4242@127.0.0.1:5000"));
        // New numbers never reuse an old one.
        Sonuc<quint64> n = d.ekle(an(3), 1, 2, QStringLiteral("00111"));
        ASSERT_TRUE(n);
        // tamamlandi() picks a read by its number alone, so a number used twice could let an old
        // cross-off strike a new read.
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
    // Each line fails differently: an unknown kind, an unreadable date, a letter where a number
    // belongs, and a last line without its newline. That last one has every field, but its card
    // may be cut short, so it must not count.
    f.write("X bozuk\nE 9 tarih-degil 1 2 - 00505\nE 8 2026-12-15T21:04:06.000 1 x - 00506\n"
            "E 7 2026-12-15T21:04:06.000 1 2 - 005");
    f.close();
    OkumaDefteri d(yol);
    ASSERT_TRUE(d.ac());
    EXPECT_EQ(d.sayi(), 1);
    EXPECT_EQ(d.ilk().kart, QStringLiteral("00504"));
    // Appending after a torn line starts a line of its own.
    ASSERT_TRUE(d.ekle(an(5), 4, 2, QStringLiteral("00606")));
    // Opened while d is still alive, so the added read must already be in the file and not wait
    // for the destructor. Had it been joined to the torn line, only one read would load.
    OkumaDefteri tekrar(yol);
    ASSERT_TRUE(tekrar.ac());
    EXPECT_EQ(tekrar.sayi(), 2);
}

TEST(OkumaDefteri, DoluysaReddederVeSikistirir) {
    QTemporaryDir klasor;
    const QString yol = QDir(klasor.path()).filePath(QStringLiteral("defter.txt"));
    // The limit of 3 applies to pending reads, not to lines in the file, so crossing one off makes
    // room at once.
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
        // Three reads are pending when the loop starts, so the first attempt of each pass is
        // refused; the oldest is then crossed off and the read added again. The count is back at
        // three after every pass.
        Sonuc<quint64> n = d.ekle(an(20 + i), 1, 2, QStringLiteral("1%1").arg(i, 4, 10, QLatin1Char('0')));
        if (!n) {
            ASSERT_TRUE(d.tamamlandi(d.ilk().no));
            n = d.ekle(an(20 + i), 1, 2, QStringLiteral("1%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        ASSERT_TRUE(n);
    }
    // The bound is 40960 bytes. At about 40 bytes a line, as in the lines written by hand in these
    // tests, the 1200 additions alone would take some 48000, so the test passes only if old lines
    // are dropped.
    EXPECT_LT(boyut(yol), 400 * 1024 / 10);
    OkumaDefteri yeni(yol, 3);
    ASSERT_TRUE(yeni.ac());
    EXPECT_EQ(yeni.sayi(), 3);
}

// Reads decided offline keep their verdict across a restart, next to the plain
// refusals of a file an older release wrote.
TEST(OkumaDefteri, CevrimdisiKararlarSaklanirEskiDosyaOkunur) {
    QTemporaryDir klasor;
    const QString yol = QDir(klasor.path()).filePath(QStringLiteral("defter.txt"));
    {
        QFile eski(yol);
        ASSERT_TRUE(eski.open(QIODevice::WriteOnly));
        // The second line ends after the dash with no card field; it must load as a read with an
        // empty card, not be skipped as broken.
        eski.write("E 1 2026-12-15T21:04:05.123 1 2 - 00504\nE 2 2026-12-15T21:04:06.000 2 2 -\n");
    }
    panel::DefterKaydi izinli;
    izinli.an = an(10);
    izinli.cihazNo = 3;
    izinli.gecisTipi = 2;
    izinli.kart = QStringLiteral("1001");
    izinli.cevrimdisi = true;
    izinli.izin = 1;
    izinli.mesaj = 1;
    izinli.personelId = 42;
    izinli.kuralKaynagi = 0;
    izinli.kuralId = 7;
    izinli.yon = 2;
    izinli.kapi = 5;
    // The name holds a space, a dash, a non-ASCII letter and a literal "%20", which must come back
    // as typed and not turn into a space.
    izinli.isim = QStringLiteral("Şule -Ak %20");
    // Starts as a copy, then changes the fields where zero, a negative number or an empty text has
    // to survive the round trip.
    panel::DefterKaydi reddedilen = izinli;
    reddedilen.izin = 2;
    reddedilen.mesaj = 30;
    reddedilen.personelId = 0;
    reddedilen.kuralId = -1;
    reddedilen.isim.clear();
    reddedilen.kart.clear();
    reddedilen.oturum = QStringLiteral("9@h:1");
    {
        OkumaDefteri d(yol);
        ASSERT_TRUE(d.ac());
        EXPECT_EQ(d.sayi(), 2);
        ASSERT_TRUE(d.ekle(izinli));
        ASSERT_TRUE(d.ekle(reddedilen));
    }
    OkumaDefteri d(yol);
    ASSERT_TRUE(d.ac());
    ASSERT_EQ(d.sayi(), 4);
    // The entries come in the order of their numbers: the two old lines first, then the two
    // decided offline.
    auto i = d.bekleyenler().begin();
    EXPECT_FALSE(i->second.cevrimdisi);
    EXPECT_EQ(i->second.kart, QStringLiteral("00504"));
    ++i;
    EXPECT_FALSE(i->second.cevrimdisi);
    EXPECT_EQ(i->second.kart, QString());
    ++i;
    const panel::DefterKaydi &a = i->second;
    EXPECT_TRUE(a.cevrimdisi);
    // The record was added without a number; ekle() gave it the next one after the old file's 2.
    EXPECT_EQ(a.no, 3u);
    EXPECT_EQ(a.an, an(10));
    EXPECT_EQ(std::tie(a.cihazNo, a.gecisTipi, a.izin, a.mesaj, a.personelId, a.kuralKaynagi, a.kuralId, a.yon, a.kapi),
              std::tie(izinli.cihazNo, izinli.gecisTipi, izinli.izin, izinli.mesaj, izinli.personelId, izinli.kuralKaynagi,
                       izinli.kuralId, izinli.yon, izinli.kapi));
    EXPECT_EQ(a.isim, izinli.isim);
    EXPECT_EQ(a.kart, izinli.kart);
    EXPECT_EQ(a.oturum, QString());
    ++i;
    const panel::DefterKaydi &b = i->second;
    EXPECT_TRUE(b.cevrimdisi);
    EXPECT_EQ(b.izin, 2);
    EXPECT_EQ(b.kuralId, -1);
    EXPECT_EQ(b.isim, QString());
    EXPECT_EQ(b.kart, QString());
    EXPECT_EQ(b.oturum, QStringLiteral("9@h:1"));
}

} // namespace
} // namespace velkora::test
