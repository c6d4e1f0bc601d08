// velkora-ctl db accounts: each account does its program's work through the
// program's own code and is refused outside it.
#include "automessage/KuyrukSatiri.h"
#include "automessage/PlanTarayici.h"
#include "data/CihazDeposu.h"
#include "data/GizliDepo.h"
#include "data/IniDosyasi.h"
#include "data/Tdatalar.h"
#include "db/Veritabani.h"
#include "engine/GecisMotoru.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <map>

using namespace velkora;
using namespace velkora::test;

namespace {

// Suffixes of the accounts the tool creates. TearDown drops exactly these, so an account added to
// the tool but not here would stay on the server after the test.
const char *const kHesaplar[] = {"panel", "pulsend", "masa", "rapor"};

// Server accounts are not part of a database and do not vanish with it. The fixture therefore
// works under a random account prefix and drops the accounts itself.
class HesapTesti : public VeritabaniTesti {
protected:
    // The base has to run first: it creates the database and fills ayar_, which iniKlasoru then
    // writes into the settings file.
    void SetUp() override {
        VeritabaniTesti::SetUp();
        // A draw of 0x2a gives h0000002a, and the panel's account becomes h0000002a_panel.
        onEk_ = QStringLiteral("h%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        klasor_ = iniKlasoru();
        anahtar_ = QDir(klasor_).filePath(QStringLiteral("store.key"));
    }

    // The accounts go first, while db_ is still open; the base closes that connection. IF EXISTS
    // covers a test that ended before it created them.
    void TearDown() override {
        for (const char *h : kHesaplar) {
            QSqlQuery q(db_);
            // The last % is the host pattern for any host. It has no digit after it, so arg()
            // leaves it alone.
            q.exec(QStringLiteral("DROP USER IF EXISTS '%1_%2'@'%'").arg(onEk_, QLatin1String(h)));
        }
        VeritabaniTesti::TearDown();
    }

    struct Cikti {
        int kod = -1;
        QString out, err;
    };
    // Points the program at a key file inside the test's folder, so sealing uses no key from the
    // machine's environment and the test can open the sealed passwords with the same file.
    Cikti ctl(const QStringList &args) {
        QProcess p;
        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        ortam.insert(QStringLiteral("VELKORA_KEY_FILE"), anahtar_);
        p.setProcessEnvironment(ortam);
        p.start(QStringLiteral(VELKORA_CTL), QStringList{"--config", klasor_} + args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Applies the accounts; gives each one's password as shown.
    std::map<QString, QString> uygula() {
        const Cikti c = ctl({"db", "accounts", "--apply", "--prefix", onEk_});
        EXPECT_EQ(c.kod, 0) << c.out.toStdString() << c.err.toStdString();
        std::map<QString, QString> parolalar;
        // A line such as "  h0000002a_panel   Ab12" yields panel and Ab12. The multiline option
        // lets ^ match at every line start, and the prefix keeps other output lines out. A
        // password with characters outside \w would be captured cut short.
        const QRegularExpression satir(QStringLiteral("^  %1_(\\w+)\\s+(\\w+)").arg(onEk_),
                                       QRegularExpression::MultilineOption);
        for (auto it = satir.globalMatch(c.out); it.hasNext();) {
            const auto m = it.next();
            parolalar[m.captured(1)] = m.captured(2);
        }
        return parolalar;
    }

    // Logs in as one of the created accounts on the test's own database. The connection name is
    // derived from the account, so a connection must be closed before the same account is opened
    // again.
    QSqlDatabase hesapla(const QString &hesap, const QString &parola) {
        BaglantiAyarlari a = ayar_;
        a.user = onEk_ + QLatin1Char('_') + hesap;
        a.password = parola;
        BaglantiSonucu b = baglan(a, QStringLiteral("hesap-") + hesap);
        EXPECT_TRUE(b.tamam()) << hesap.toStdString() << ": " << b.mesaj.toStdString();
        return b.db;
    }

    // klasor_ is the folder's path as text and hides the base's private member of the same name,
    // which is the temporary folder itself and deletes it at the end.
    QString onEk_, klasor_, anahtar_;
};

TEST_F(HesapTesti, EachAccountDoesItsProgramsWorkAndNothingElse) {
    ASSERT_EQ(ctl({"demo", "seed"}).kod, 0);
    sql("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES (50, 'Test', 0, 1)");
    sql("INSERT INTO cihazlar (cihazno, giris_cikis, kapi_grubu) VALUES (50, 1, 50)");
    // The card starts with a single credit, so one accepted passage has to bring it to exactly 0.
    sql("INSERT INTO personel_kartlari (kartno, adi, soyadi, kontor) VALUES ('9001', 'Ali', 'Veli', 1)");

    const Cikti yazdir = ctl({"db", "accounts", "--print", "--prefix", onEk_});
    ASSERT_EQ(yazdir.kod, 0) << yazdir.err.toStdString();
    // The backquotes limit the match to the table's quoted name in the printed statements; the
    // word users elsewhere in the text does not count.
    EXPECT_FALSE(yazdir.out.contains(QStringLiteral("`users`"))) << "no account but the admin's reads users";

    const auto parolalar = uygula();
    ASSERT_EQ(parolalar.size(), 4u);

    // The passwords are kept sealed and open to the shown ones.
    const IniDosyasi hesapDosyasi = IniDosyasi::yukle(QDir(klasor_).filePath(QStringLiteral("Hesaplar.ini")));
    const GizliDepo depo(anahtar_);
    for (const auto &[hesap, parola] : parolalar) {
        // The file has one section per account, named after the full user name with its prefix,
        // while the map's keys are the bare suffixes.
        const QString saklanan = hesapDosyasi.metin(onEk_ + QLatin1Char('_') + hesap, QStringLiteral("password"));
        EXPECT_TRUE(GizliDepo::korunmus(saklanan)) << hesap.toStdString();
        const Sonuc<QString> acik = depo.ac(saklanan);
        ASSERT_TRUE(acik) << hesap.toStdString();
        EXPECT_EQ(*acik, parola) << hesap.toStdString();
    }
    // Masks out the read bits of group and others; a result of 0 means neither of them is set.
    EXPECT_EQ((QFile(QDir(klasor_).filePath(QStringLiteral("Hesaplar.ini"))).permissions() &
               (QFileDevice::ReadGroup | QFileDevice::ReadOther))
                  .toInt(),
              0);

    // The desk's and the panel's connection steps: on a current database the
    // desk's needs no DDL, and the panel finds its tables.
    for (const auto &[tur, hesap] : {std::pair{ModulTuru::Masa, "masa"}, std::pair{ModulTuru::Panel, "panel"}}) {
        BaglantiAyarlari a = ayar_;
        a.user = onEk_ + QLatin1Char('_') + QLatin1String(hesap);
        a.password = parolalar.at(QLatin1String(hesap));
        Tdatalar veri(tur, a, klasor_);
        EXPECT_TRUE(veri.baglantikur()) << hesap << ": " << veri.gunluk().baglantiHatasi.toStdString();
        // Comparing the joined text with an empty string, rather than testing for emptiness, puts
        // the upgrade errors themselves into the failure message.
        EXPECT_EQ(veri.gunluk().yukseltmeHatalari.join(QStringLiteral("; ")).toStdString(), "") << hesap;
    }

    // The panel's account: the engine's card read, as a desk host that also trims the feed.
    {
        // The engine works over the panel's own connection, while the checks below read through
        // the fixture's. A missing grant therefore shows up in the engine's calls and not in the
        // checks.
        QSqlDatabase panel = hesapla(QStringLiteral("panel"), parolalar.at(QStringLiteral("panel")));
        DavranisAyarlari davranis;
        GecisMotoru motor(panel, davranis, Program::Velkora, {});
        const auto s = motor.GecisKontrol(QStringLiteral("9001"), 50, 2);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->izin, 1);
        EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE kartno = '9001'").toInt(), 0);
        EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_giriscikis WHERE cihaz = 50").toInt(), 1);
        // A station marks a terminal it cannot reach.
        EXPECT_NO_THROW(CihazDeposu(panel).durumYaz(50, 2, 3, true));
        EXPECT_EQ(deger("SELECT aktif FROM cihazlar WHERE cihazno = 50").toInt(), 0);
        // Closed here because the statement table further down opens the panel's connection again
        // under the same name.
        baglantiyiKapat(panel);
    }
    // Pulsend's account: a plan scan and the after-handling of a queue row.
    {
        QSqlDatabase pulsend = hesapla(QStringLiteral("pulsend"), parolalar.at(QStringLiteral("pulsend")));
        PlanTarayici tarayici(pulsend, {QStringLiteral("Dogum_Tarihi")});
        EXPECT_NO_THROW(tarayici.sutunlariDogrula());
        EXPECT_NO_THROW(tarayici.PlanlaraBak(QDate::currentDate()));
        const int taksit = deger("SELECT MIN(id) FROM odeme_plani").toInt();
        const int plan = deger("SELECT MIN(id) FROM personel_mesaj").toInt();
        // The fixture's connection queues the row, so what is tested under Pulsend's account is
        // the handling afterwards: it must mark the instalment and remove the row from the queue.
        sql("INSERT INTO mesaj_tampon (Mesaj, Tip, MesajID, TabloID) VALUES ('hatırlatma', 2, ?, ?)", {plan, taksit});
        KuyrukSatiri satir;
        // Nothing else writes to this test's queue, so the highest id belongs to the row just
        // inserted.
        satir.id = deger("SELECT MAX(id) FROM mesaj_tampon").toInt();
        satir.Tip = 2;
        satir.MesajID = plan;
        satir.TabloID = taksit;
        EXPECT_NO_THROW(sonIslemYaz(pulsend, satir, 1, QDate::currentDate()));
        EXPECT_EQ(deger("SELECT MesajOnce FROM odeme_plani WHERE id = ?", {taksit}).toInt(), 1);
        EXPECT_EQ(deger("SELECT COUNT(*) FROM mesaj_tampon WHERE id = ?", {satir.id}).toInt(), 0);
        baglantiyiKapat(pulsend);
    }

    // One statement tried under one account, and whether the server must let it through.
    struct Durum {
        const char *hesap;
        const char *komut;
        bool izinli;
    };
    // Permitted statements really run and share one database, so they are chosen to do little: adi
    // = adi changes no value, and the emptied tables are not read again afterwards.
    const Durum durumlar[] = {
        {"panel", "SELECT COUNT(*) FROM users", false},
        {"panel", "UPDATE personel_kartlari SET adi = 'x'", false},
        {"panel", "DELETE FROM odemeler", false},
        {"panel", "TRUNCATE TABLE hareketler", true}, // a station starts with an empty feed
        {"panel", "UPDATE cihazlar SET ipadres = 'x'", false},
        {"panel", "TRUNCATE TABLE personel_giriscikis", false},
        {"panel", "SELECT COUNT(*) FROM odemeler", false},
        {"pulsend", "SELECT COUNT(*) FROM users", false},
        {"pulsend", "UPDATE personel_kartlari SET kontor = 99", false},
        {"pulsend", "INSERT INTO personel_giriscikis (personel_id) VALUES (1)", false},
        {"masa", "UPDATE personel_kartlari SET adi = adi", true},
        {"masa", "INSERT INTO uyari_tampon (Mesaj) VALUES ('x')", true},
        {"masa", "DELETE FROM uyari_tampon", true},
        {"masa", "CREATE TABLE yeni_tablo (id INT PRIMARY KEY)", false},
        {"masa", "TRUNCATE TABLE hareketler", true},
        {"masa", "DROP TABLE odemeler", false},
        {"masa", "ALTER TABLE personel_kartlari ADD COLUMN x INT", false},
        {"masa", "TRUNCATE TABLE odemeler", false},
        {"rapor", "SELECT COUNT(*) FROM odemeler", true},
        {"rapor", "SELECT COUNT(*) FROM personel_giriscikis", true},
        {"rapor", "SELECT COUNT(*) FROM users", false},
        {"rapor", "UPDATE personel_kartlari SET adi = adi", false},
        {"rapor", "DELETE FROM hareketler", false},
    };
    std::map<QString, QSqlDatabase> baglantilar;
    for (const Durum &d : durumlar) {
        const QString hesap = QString::fromLatin1(d.hesap);
        // Opened at an account's first statement and reused for its later ones, so the order of
        // the table does not matter.
        if (!baglantilar.count(hesap)) baglantilar[hesap] = hesapla(hesap, parolalar.at(hesap));
        QSqlQuery q(baglantilar[hesap]);
        const bool oldu = q.exec(QString::fromLatin1(d.komut));
        EXPECT_EQ(oldu, d.izinli) << d.hesap << ": " << d.komut << ": " << q.lastError().text().toStdString();
        // A refusal has to be about privileges. Without this check a misspelt table or column
        // would fail too and pass for a denied statement.
        if (!oldu && !d.izinli)
            EXPECT_TRUE(q.lastError().text().contains(QStringLiteral("denied"))) << q.lastError().text().toStdString();
    }
    for (auto &[hesap, db] : baglantilar) baglantiyiKapat(db);
    // The desk's account tried to drop this table and others tried to change it; finding it
    // through the fixture's connection shows the refusal had effect.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND "
                    "table_name = 'odemeler'")
                  .toInt(),
              1);

    // Applying again gives new passwords; the old ones stop working.
    const auto yeni = uygula();
    ASSERT_EQ(yeni.size(), 4u);
    EXPECT_NE(yeni.at(QStringLiteral("rapor")), parolalar.at(QStringLiteral("rapor")));
    BaglantiAyarlari eski = ayar_;
    eski.user = onEk_ + QStringLiteral("_rapor");
    eski.password = parolalar.at(QStringLiteral("rapor"));
    BaglantiSonucu b = baglan(eski, QStringLiteral("eski-parola"));
    EXPECT_FALSE(b.tamam());
    // A refused login can still leave a registered connection behind, which is closed here so that
    // its name is released.
    if (b.db.isValid()) baglantiyiKapat(b.db);
}

// Covers neither mode given, both modes given, and a quote in the prefix or the host, which would
// end up inside quoted account names. All must give 64.
TEST_F(HesapTesti, BadArgumentsChangeNothing) {
    for (const QStringList &args : {QStringList{"db", "accounts"}, QStringList{"db", "accounts", "--print", "--apply"},
                                    QStringList{"db", "accounts", "--apply", "--prefix", "a'b"},
                                    QStringList{"db", "accounts", "--apply", "--host", "x' OR 1"}}) {
        const Cikti c = ctl(args);
        EXPECT_EQ(c.kod, 64) << args.join(' ').toStdString();
    }
    // Without the file no password was stored, so the arguments were rejected before that step.
    EXPECT_FALSE(QFile::exists(QDir(klasor_).filePath(QStringLiteral("Hesaplar.ini"))));
}

} // namespace
