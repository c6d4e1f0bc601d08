// Offline door decisions: the snapshot read from a real database, the verdict
// over it for each kind of card, its age limit, its file, and the rows marked
// as decided offline.
#include "db/Veritabani.h"
#include "engine/CevrimdisiGecis.h"
#include "engine/GecisMotoru.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace velkora;
using namespace velkora::test;

namespace {

QDateTime an(const char *metin) { return QDateTime::fromString(QString::fromLatin1(metin), "yyyy-MM-dd HH:mm:ss"); }

// 2024-03-06 is a Wednesday.
const QDateTime kAlinis = an("2024-03-06 08:00:00");

class CevrimdisiGecisTesti : public VeritabaniTesti {
protected:
    // The base class goes first because it prepares the database that the inserts below write to.
    void SetUp() override {
        VeritabaniTesti::SetUp();
        // Only group 2 has anti-passback switched on, so a repeated entry is refused there and
        // allowed in group 1.
        sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Salon', 0, 1), "
            "(2, 'Havuz', 1, 1), (3, 'Sauna', 0, 1)");
        // Direction 1 is an entry and 2 an exit: devices 10 and 12 serve group 1, 20 and 21 serve
        // group 2. Device 40 has group 0, meaning none, for the case of a reader without a door
        // group.
        sql("INSERT INTO cihazlar (cihazno, giris_cikis, kapi_grubu) VALUES (10, 1, 1), (12, 2, 1), (20, 1, 2), "
            "(21, 2, 2), (30, 1, 3), (40, 1, 0)");
        // Day schedule 1: two open windows; 2: one window with a daily count;
        // 3: the whole day, its start shifted by a 30-minute tolerance.
        sql("INSERT INTO gun_detay (id, gun_id, basla, bitis, BasTolerans, SonTolerans, adet) VALUES "
            "(1, 1, '09:00:00', '12:00:00', 0, 0, 0), (2, 1, '14:00:00', '18:00:00', 0, 10, 0), "
            "(3, 2, '09:00:00', '22:00:00', 0, 0, 5), (4, 3, '06:00:00', '23:00:00', 30, 0, 0)");
        // An empty end date means an open-ended membership. Card 1002 ended before the snapshot,
        // 1003 has nothing but credit, and 1006 starts the day after.
        sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, giristarihi, cikistarihi, kontor) VALUES "
            "(1, '1001', 'Ali', 'Veli', '2024-01-01', '2024-12-31', 0), "
            "(2, '1002', 'Eski', 'Üye', '2023-01-01', '2024-02-01', 0), "
            "(3, '1003', 'Kontör', 'Üye', '2024-01-01', NULL, 10), "
            "(4, '1004', 'İzinli', 'Üye', '2024-01-01', NULL, 0), "
            "(5, '1005', 'Sayılı', 'Üye', '2024-01-01', NULL, 0), "
            "(6, '1006', 'Yarın', 'Başlar', '2024-03-07', NULL, 0)");
        // The weekday columns hold the number of a day schedule, so member 1 uses schedule 1 at
        // door 1 and schedule 3 at door 3 on Wednesday. A plan with TumGunler set applies daily
        // and names no schedule.
        sql("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Carsamba, Persembe) VALUES "
            "(1, 1, '2024-01-01', '2024-12-31', 0, 1, 1), (1, 2, '2024-01-01', '2024-12-31', 1, NULL, NULL), "
            "(1, 3, '2024-01-01', '2024-12-31', 0, 3, 3), (2, 1, '2023-01-01', '2024-12-31', 0, 1, 1), "
            "(5, 1, '2024-01-01', '2024-12-31', 0, 2, 2), (6, 1, '2024-03-07', '2024-12-31', 0, 1, 1)");
        sql("INSERT INTO ozel_izinler (personel_id, tarih, basla_saat, bitis_saat, cihaz, adet) VALUES "
            "(4, '2024-03-06', '08:00:00', '23:00:00', 10, 0)");
        sql("INSERT INTO kartlar (kartno, durum, ziyaretno) VALUES ('9001', 0, 0)");
        // Taken last, since the snapshot holds what the tables contain at this moment. The 24
        // hours decide how far ahead a membership may start and still be included.
        goruntu_ = cevrimdisiGoruntuAl(db_, kAlinis, 24);
    }

    CevrimdisiGoruntu goruntu_;
};

struct KararDurumu {
    const char *ad;
    const char *kart;
    int cihaz;
    const char *zaman;
    int izin;
    int mesaj;
    // Compared only for admissions. The default of -1 is also the true answer for a plan valid
    // every day, which admits without a schedule row to name.
    int kuralId = -1;
    int kuralKaynagi = KuralKaynagi::Plan;
    GecisSonucu::Tur tur = GecisSonucu::Tur::Personel;
};

TEST_F(CevrimdisiGecisTesti, HerKartTuruIcinKarar) {
    using T = GecisSonucu::Tur;
    // Tolerances are in minutes. The window ending at 18:00 with 10 extra still admits at 18:05;
    // the one starting at 06:00 with 30 opens at 06:30, so 06:10 is refused and 06:40 admitted.
    const KararDurumu durumlar[] = {
        {"planı şimdi geçerli", "1001", 10, "2024-03-06 10:00:00", 1, Mesaj::GecisIzniVerildi, 1},
        {"planın ikinci penceresi, bitiş toleransı içinde", "1001", 10, "2024-03-06 18:05:00", 1, Mesaj::GecisIzniVerildi,
         2},
        {"pencere dışında", "1001", 10, "2024-03-06 13:00:00", 2, Mesaj::Diger},
        {"başlangıç toleransı henüz dolmadı", "1001", 30, "2024-03-06 06:10:00", 2, Mesaj::Diger},
        {"başlangıç toleransından sonra", "1001", 30, "2024-03-06 06:40:00", 1, Mesaj::GecisIzniVerildi, 4},
        {"planı olmayan günde", "1001", 10, "2024-03-08 10:00:00", 2, Mesaj::Diger},
        {"her gün geçerli plan, gece", "1001", 20, "2024-03-06 03:00:00", 1, Mesaj::GecisIzniVerildi},
        {"üyeliği bitmiş", "1002", 10, "2024-03-06 10:00:00", 2, Mesaj::TanimsizPersonel},
        {"yalnız kontörlü", "1003", 10, "2024-03-06 10:00:00", 2, Mesaj::Diger},
        {"kontörlü çıkışta", "1003", 12, "2024-03-06 10:00:00", 1, Mesaj::GecisIzniVerildi, 0, KuralKaynagi::Kontor},
        {"yalnız özel izinli", "1004", 10, "2024-03-06 10:00:00", 2, Mesaj::Diger},
        {"sayılı pencere", "1005", 10, "2024-03-06 10:00:00", 2, Mesaj::Diger},
        {"üyeliği yarın başlıyor", "1006", 10, "2024-03-06 10:00:00", 2, Mesaj::TarihHatasi},
        {"üyeliği başladı", "1006", 10, "2024-03-07 10:00:00", 1, Mesaj::GecisIzniVerildi, 1},
        {"ziyaretçi kartı", "9001", 10, "2024-03-06 10:00:00", 2, Mesaj::Diger, -1, KuralKaynagi::Plan, T::Ziyaretci},
        {"tanımsız kart", "5555", 10, "2024-03-06 10:00:00", 2, Mesaj::TanimsizPersonel},
        {"okunamayan kart", "?????", 10, "2024-03-06 10:00:00", 2, Mesaj::TanimsizPersonel},
        {"planı olmayan kapı grubu", "1005", 30, "2024-03-06 10:00:00", 2, Mesaj::Diger},
        {"kapı grubu olmayan cihaz", "1001", 40, "2024-03-06 10:00:00", 2, Mesaj::Diger},
        {"tanımsız cihaz", "1001", 99, "2024-03-06 10:00:00", 2, Mesaj::Diger},
    };
    // An empty history keeps anti-passback out of every case, so each row depends only on card,
    // device and time.
    const CevrimdisiGecmis bos;
    for (const KararDurumu &d : durumlar) {
        SCOPED_TRACE(d.ad);
        const GecisSonucu s = cevrimdisiKarar(goruntu_, bos, QString::fromUtf8(d.kart), d.cihaz, 2, an(d.zaman));
        EXPECT_EQ(s.izin, d.izin);
        EXPECT_EQ(s.mesaj, d.mesaj);
        EXPECT_EQ(s.tur, d.tur);
        EXPECT_EQ(s.cihaz, d.cihaz);
        EXPECT_EQ(s.saat, an(d.zaman).time());
        // Rule fields matter only for an admission. The credit stays 0 even for the card admitted
        // on credit at the exit, so no offline passage uses up any.
        if (s.izin == 1) {
            EXPECT_EQ(s.kuralId, d.kuralId);
            EXPECT_EQ(s.kuralKaynagi, d.kuralKaynagi);
            EXPECT_EQ(s.kontor, 0);
            EXPECT_GT(s.personelId, 0u);
        }
    }
}

// Whatever the snapshot admits, the engine admits too on the same data.
TEST_F(CevrimdisiGecisTesti, CevrimdisiIzinMotorunIzniyleAyni) {
    // Holds only readings that the snapshot admits. The reverse is not claimed: a card with a
    // special permission or a counted window is refused offline, whatever the engine would say.
    const struct {
        const char *kart;
        int cihaz;
        const char *zaman;
    } okumalar[] = {{"1001", 10, "2024-03-06 10:00:00"}, {"1001", 10, "2024-03-06 18:05:00"},
                    {"1001", 30, "2024-03-06 06:40:00"}, {"1001", 20, "2024-03-06 03:00:00"},
                    {"1003", 12, "2024-03-06 10:00:00"}, {"1006", 10, "2024-03-07 10:00:00"}};
    for (const auto &o : okumalar) {
        SCOPED_TRACE(std::string(o.kart) + " " + o.zaman);
        const GecisSonucu c = cevrimdisiKarar(goruntu_, {}, QString::fromLatin1(o.kart), o.cihaz, 2, an(o.zaman));
        ASSERT_EQ(c.izin, 1);
        // The engine's clock is fixed to the time of the reading, so both sides judge the same
        // moment regardless of when the test runs.
        GecisMotoru motor(db_, DavranisAyarlari{}, Program::Panel, {}, [&] { return an(o.zaman); });
        const std::optional<GecisSonucu> m = motor.GecisKontrol(QString::fromLatin1(o.kart), o.cihaz, 2);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->izin, 1);
        // Comparing the rule as well as the verdict catches an admission that is right for the
        // wrong reason, such as the other window of the same day.
        EXPECT_EQ(m->kuralId, c.kuralId);
        EXPECT_EQ(m->kuralKaynagi, c.kuralKaynagi);
        EXPECT_EQ(m->isim, c.isim);
        EXPECT_EQ(m->yon, c.yon);
        EXPECT_EQ(m->kapi, c.kapi);
    }
}

TEST_F(CevrimdisiGecisTesti, AntiPassBackBuKesintininGecislerindenUygulanir) {
    CevrimdisiGecmis gecmis;
    const struct {
        int cihaz;
        int izin;
        // Entry, entry again, exit, exit again, entry: a repeated direction is refused, and the
        // opposite one opens the way again.
        int mesaj;
    } sira[] = {{20, 1, Mesaj::GecisIzniVerildi},
                {20, 2, Mesaj::AntiPassBack},
                {21, 1, Mesaj::GecisIzniVerildi},
                {21, 2, Mesaj::AntiPassBack},
                {20, 1, Mesaj::GecisIzniVerildi}};
    int i = 0;
    for (const auto &o : sira) {
        SCOPED_TRACE(i++);
        // The counter has already moved on in the trace line, so the readings fall at 10:01 to
        // 10:05, one minute apart.
        const GecisSonucu s = cevrimdisiKarar(goruntu_, gecmis, QStringLiteral("1001"), o.cihaz, 2,
                                              an("2024-03-06 10:00:00").addSecs(60 * i));
        EXPECT_EQ(s.izin, o.izin);
        EXPECT_EQ(s.mesaj, o.mesaj);
        // Only admitted passages enter the history. The caller has to add them, as the decision
        // itself leaves the history unchanged.
        if (s.izin == 1) gecmis.ekle(s.personelId, s.kapi, s.yon);
    }
    // A door group without anti-passback lets the same entry again.
    gecmis.ekle(1, 1, 1);
    EXPECT_EQ(cevrimdisiKarar(goruntu_, gecmis, QStringLiteral("1001"), 10, 2, an("2024-03-06 10:30:00")).izin, 1);
}

TEST_F(CevrimdisiGecisTesti, EskiGoruntuKullanilmaz) {
    const QDateTime alindi = goruntu_.alindi;
    // The limit is inclusive: at 24 hours, 86400 seconds, the snapshot still counts, and one
    // second later it does not. A snapshot that seems to come from an hour in the future, as after
    // a clock change, is refused too.
    const struct {
        qint64 sonraSn;
        int azamiSaat;
        bool kullanilir;
    } durumlar[] = {{0, 24, true},        {23 * 3600, 24, true}, {24 * 3600, 24, true}, {24 * 3600 + 1, 24, false},
                    {2 * 3600, 1, false}, {-3600, 24, false}};
    for (const auto &d : durumlar)
        EXPECT_EQ(goruntu_.kullanilabilir(alindi.addSecs(d.sonraSn), d.azamiSaat), d.kullanilir)
            << d.sonraSn << " s, " << d.azamiSaat << " h";
    // A snapshot that was never filled has no time of its own and must not be used for decisions.
    EXPECT_FALSE(CevrimdisiGoruntu{}.kullanilabilir(alindi, 24));
}

TEST_F(CevrimdisiGecisTesti, DosyaSahibineOzelVeButunYazilir) {
    QTemporaryDir klasor;
    const QString yol = QDir(klasor.path()).filePath(QStringLiteral("goruntu.json"));
    // An older file with a wider mode is replaced by one only its owner reads.
    {
        QFile eski(yol);
        ASSERT_TRUE(eski.open(QIODevice::WriteOnly));
        eski.write("{}");
        eski.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    ASSERT_TRUE(goruntuYaz(goruntu_, yol));
    // Qt reports the current user's rights next to the owner's. Those two bits are masked out, so
    // what remains must be exactly read and write for the owner.
    EXPECT_EQ(QFile::permissions(yol) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // No file with the .yeni suffix may stay behind next to the finished one after a successful
    // write.
    EXPECT_FALSE(QFile::exists(yol + QStringLiteral(".yeni")));

    Sonuc<CevrimdisiGoruntu> okunan = goruntuOku(yol);
    ASSERT_TRUE(okunan) << okunan.hata().toStdString();
    EXPECT_EQ(okunan->alindi, goruntu_.alindi);
    EXPECT_EQ(okunan->uyeler.size(), goruntu_.uyeler.size());
    // Read back, it decides as the original does.
    for (const char *kart : {"1001", "1003", "1004", "1005", "9001", "5555"})
        for (int cihaz : {10, 12, 20, 30}) {
            // Six cards at four devices give 24 pairs, with refusals and an unknown card among
            // them, so lost plans, visitor cards or device data would show as a different verdict.
            const GecisSonucu a = cevrimdisiKarar(goruntu_, {}, QString::fromLatin1(kart), cihaz, 2,
                                                  an("2024-03-06 10:00:00"));
            const GecisSonucu b = cevrimdisiKarar(*okunan, {}, QString::fromLatin1(kart), cihaz, 2,
                                                  an("2024-03-06 10:00:00"));
            EXPECT_EQ(std::tie(a.izin, a.mesaj, a.kuralId, a.isim, a.personelId),
                      std::tie(b.izin, b.mesaj, b.kuralId, b.isim, b.personelId))
                << kart << " @" << cihaz;
        }

    // A file cut short is refused, not half used.
    QFile f(yol);
    // Opened for reading and writing because write-only mode would empty the file first, and the
    // half to be tested would be gone.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
    f.close();
    EXPECT_FALSE(goruntuOku(yol));
    // A missing file is reported as an error as well, not as an empty snapshot.
    EXPECT_FALSE(goruntuOku(yol + QStringLiteral(".yok")));
}

// The snapshot leaves out members whose membership is over and plans of
// other days, and takes in a membership that starts within the age limit.
TEST_F(CevrimdisiGecisTesti, GoruntuYalnizGecerliUyeleriTasir) {
    EXPECT_FALSE(goruntu_.uyeler.contains(QStringLiteral("1002")));
    // This membership starts at midnight, 16 hours after the snapshot at 08:00, so it falls within
    // the 24-hour limit.
    EXPECT_TRUE(goruntu_.uyeler.contains(QStringLiteral("1006")));
    EXPECT_EQ(goruntu_.uyeler.value(QStringLiteral("1001")).planlar.size(), 3);
    EXPECT_EQ(goruntu_.uyeler.value(QStringLiteral("1001")).isim, QStringLiteral("Ali Veli"));
    EXPECT_TRUE(goruntu_.ziyaretciKartlari.contains(QStringLiteral("9001")));
    // With a limit of one hour the snapshot reaches only to 09:00 on the same day, so the
    // membership starting at midnight is left out.
    const CevrimdisiGoruntu kisa = cevrimdisiGoruntuAl(db_, kAlinis, 1);
    EXPECT_FALSE(kisa.uyeler.contains(QStringLiteral("1006")));
}

// Rows written by an engine that records offline decisions say so; the
// ordinary engine's rows do not.
TEST_F(CevrimdisiGecisTesti, CevrimdisiKayitlarIsaretlenir) {
    // Starts from the panel's normal policy and changes the mark alone, so the two engines below
    // differ in nothing else that matters here.
    GecisPolitikasi p = GecisPolitikasi::icin(Program::Panel, {});
    p.cevrimdisiIsareti = true;
    GecisMotoru isaretli(db_, DavranisAyarlari{}, p, {}, [] { return an("2024-03-06 10:00:00"); });
    // Stores a passage that was already decided, without asking the engine for a verdict. This is
    // how an offline admission gets into the tables.
    isaretli.PersonelGecisKaydet(1, QStringLiteral("1001"), QStringLiteral("Ali Veli"), 0, 2, Mesaj::GecisIzniVerildi, 1,
                                 KuralKaynagi::Plan, 1, 1, 10, 1, QTime(10, 0), QDate(2024, 3, 6));
    // The visitor card goes through the normal check on the same engine, which shows that the mark
    // also reaches rows written for visitors.
    ASSERT_TRUE(isaretli.GecisKontrol(QStringLiteral("9001"), 10, 2));
    GecisMotoru duz(db_, DavranisAyarlari{}, Program::Panel, {}, [] { return an("2024-03-06 11:00:00"); });
    // At 11:00 the member is still inside the 09:00 to 12:00 window, and group 1 has no
    // anti-passback, so the second entry is accepted and recorded.
    ASSERT_TRUE(duz.GecisKontrol(QStringLiteral("1001"), 10, 2));
    // Only the two member passages are in this table, the marked one first. The movements table
    // below also has the visitor's row between them.
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(cevrimdisi ORDER BY id) FROM personel_giriscikis").toString(), "1,0");
    EXPECT_EQ(deger("SELECT GROUP_CONCAT(CONCAT(kartno, ':', cevrimdisi) ORDER BY id) FROM hareketler").toString(),
              "1001:1,9001:1,1001:0");
    // The balance was inserted as 0 and must still be 0, so storing the offline passage did not
    // push it below zero.
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE id = 1").toInt(), 0);
}

} // namespace
