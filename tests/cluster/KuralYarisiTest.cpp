// Two stations on two nodes racing for the last uses of a rule that must be
// exclusive across stations, through the real `velkora-ctl read`: the row
// locks of one node do not reach the other, so only certification decides,
// and the loser must be decided again (never an error, never a pass too many).
#include "tests/cluster/KumeTesti.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <iostream>
#include <memory>

namespace velkora::test {
namespace {

// Door group 1 costs one credit an entry (device 10 its entry). Day schedule 1
// has window 8 (09:00-12:00) with ten passages a day for all members.
const char *const kTemel[] = {
    "INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (1, 'Salon', 0, 1)",
    "INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) VALUES (10, 'S1', 1, 1)",
    "INSERT INTO gunler (id, gun_adi) VALUES (1, 'Sabah')",
    "INSERT INTO gun_detay (id, gun_id, basla, bitis, BasTolerans, SonTolerans, adet) VALUES "
    "(8, 1, '09:00:00', '12:00:00', 0, 0, 10)",
};

struct Kural {
    const char *ad;
    int hak;         // passes a round allows
    int okumaBasina; // reads of each station a round
    // Statements that give round t its own member (id t, card 70tt) and rule;
    // %1 is t.
    std::vector<const char *> tur;
    const char *tarih; // %1 is t
    const char *kart;  // %1 is t
    bool tekUye;       // every round reads member 1 (else member t)
};

const Kural kKurallar[] = {
    {"SonKontorler",
     20,
     15,
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (%1, 70%1, 'Kontör', '%1', 20)",
      "INSERT INTO personel_kontor (personel_id, tarih, miktar) VALUES (%1, '2024-03-06', 20)"},
     "2024-03-06",
     "70%1",
     false},
    // One member with a plan on every day; each round is a day of its own, so
    // the window's daily count starts again.
    {"SayiliPencere",
     10,
     8,
     {"INSERT IGNORE INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, 7001, 'Pencere', 'Üye', 0)",
      "INSERT IGNORE INTO personel_plan (id, Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Pazartesi, Sali, "
      "Carsamba, Persembe, Cuma, Cumartesi, Pazar) VALUES (1, 1, 1, '2024-01-01', '2024-12-31', 0, 1, 1, 1, 1, 1, 1, 1)"},
     "2024-04-%1",
     "7001",
     true},
    {"OzelIzinAdedi",
     10,
     8,
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (%1, 70%1, 'İzin', '%1', 0)",
      "INSERT INTO ozel_izinler (id, personel_id, tarih, basla_saat, bitis_saat, cihaz, kartyetki, adet) VALUES "
      "(%1, %1, '2024-03-06', '09:00:00', '12:00:00', 10, 1, 10)"},
     "2024-03-06",
     "70%1",
     false},
};

void PrintTo(const Kural &k, std::ostream *os) { *os << k.ad; }

// A statement or value of round t ("%1" stands for its number).
QString turda(const char *metin, const QString &no) { return QString::fromUtf8(metin).replace(QStringLiteral("%1"), no); }

class KuralYarisi : public KumeTesti, public ::testing::WithParamInterface<Kural> {
protected:
    // Starts `velkora-ctl read --script -` on node k; it waits for its reads.
    std::unique_ptr<QProcess> okuyucu(int k) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(VELKORA_CTL), {QStringLiteral("--config"), iniKlasoru(k), QStringLiteral("read"),
                                               QStringLiteral("--script"), QStringLiteral("-")});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    // Certification failures and aborts the nodes counted so far.
    qlonglong catismalar() {
        qlonglong n = 0;
        for (int k = 1; k <= kDugumSayisi; ++k)
            n += deger(k, QStringLiteral("SELECT SUM(VARIABLE_VALUE) FROM information_schema.global_status WHERE "
                                         "VARIABLE_NAME IN ('WSREP_LOCAL_CERT_FAILURES', 'WSREP_LOCAL_BF_ABORTS')"))
                     .toLongLong();
        return n;
    }
};

TEST_P(KuralYarisi, TwoNodesLetInExactlyWhatTheRuleAllows) {
    constexpr int kTur = 8;
    const Kural &kural = GetParam();
    for (const char *k : kTemel) sql(1, QString::fromUtf8(k));
    const qlonglong onceki = catismalar();

    for (int t = 1; t <= kTur; ++t) {
        const QString no = QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
        for (const char *k : kural.tur) sql(1, turda(k, no));
        const QString kart = turda(kural.kart, no);
        QByteArray betik;
        for (int i = 0; i < kural.okumaBasina; ++i)
            betik += QStringLiteral("%1 10:%2:00 %3 10 2\n")
                         .arg(turda(kural.tarih, no))
                         .arg(i, 2, 10, QLatin1Char('0'))
                         .arg(kart)
                         .toUtf8();
        dugumlerEsitlensin();
        // Both stations start together; each node decides on its own rows.
        auto bir = okuyucu(1);
        auto iki = okuyucu(2);
        // Both are up and read their scripts first: given together, the reads overlap.
        QThread::msleep(200);
        for (QProcess *p : {bir.get(), iki.get()}) {
            p->write(betik);
            p->closeWriteChannel();
        }
        int gecen = 0, karar = 0;
        for (QProcess *p : {bir.get(), iki.get()}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << "round " << t << ": " << p->readAllStandardError().toStdString();
            for (const QByteArray &satir : p->readAllStandardOutput().split('\n')) {
                if (satir.isEmpty()) continue;
                const QJsonObject o = QJsonDocument::fromJson(satir).object();
                ASSERT_FALSE(o.contains(QStringLiteral("error"))) << "round " << t << ": " << satir.toStdString();
                ++karar;
                if (o.value(QStringLiteral("verdict")).toInt() == 1) ++gecen;
            }
        }
        EXPECT_EQ(karar, 2 * kural.okumaBasina) << "round " << t;
        EXPECT_EQ(gecen, kural.hak) << "round " << t;
        // Every node holds the same passages: as many admissions as the rule allows.
        for (int k = 1; k <= kDugumSayisi; ++k)
            EXPECT_EQ(deger(k,
                            QStringLiteral("SELECT COUNT(*) FROM personel_giriscikis WHERE giris_izin = 1 AND tarih = ? "
                                           "AND personel_id = ?"),
                            {turda(kural.tarih, no), kural.tekUye ? 1 : t})
                          .toInt(),
                      kural.hak)
                << "round " << t << ", node " << k;
    }
    std::cout << "[ cluster  ] " << kural.ad
              << ": certification conflicts and aborts during the race: " << catismalar() - onceki << "\n";

    // The balances agree with their rows on every node.
    QProcess denetim;
    denetim.start(QStringLiteral(VELKORA_CTL),
                  {QStringLiteral("--config"), iniKlasoru(3), QStringLiteral("db"), QStringLiteral("check")});
    ASSERT_TRUE(denetim.waitForFinished(60000));
    EXPECT_EQ(denetim.exitCode(), 0) << denetim.readAllStandardOutput().toStdString()
                                     << denetim.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kume, KuralYarisi, ::testing::ValuesIn(kKurallar),
                         [](const auto &i) { return std::string(i.param.ad); });

} // namespace
} // namespace velkora::test

namespace velkora::test {
namespace {

// Installed through node 1, `db status` on node 3 sees the same database and
// says what it knows of the cluster and of the table rule.
TEST_F(KumeTesti, DbStatusShowsTheCluster) {
    QProcess p;
    p.start(QStringLiteral(VELKORA_CTL),
            {QStringLiteral("--config"), iniKlasoru(3), QStringLiteral("db"), QStringLiteral("status")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString cikti = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(cikti.contains(QStringLiteral("Küme: 3 düğüm; bu düğüm (node3): Synced, birincil bileşende, hazır")))
        << cikti.toStdString();
    EXPECT_TRUE(cikti.contains(QStringLiteral("Tablolar: hepsi InnoDB ve birincil anahtarlı"))) << cikti.toStdString();
}

} // namespace
} // namespace velkora::test
