// The SQL console offscreen against the test server: captions, query and
// change messages, errors, one statement per run, confirmation, stopping.
#include "reports/ui/TSQLform.h"
#include "tests/reports/PencereVeritabani.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace velkora;
using namespace velkora::rapor;

// Runs statements through TSQLform and reads the outcome from its message line, result table and
// pages, while vt_ looks from a connection of its own at what the database really holds. The
// calistir helper fills the boxes, starts a run and waits for bitti, or returns false if nothing
// was sent. Three members are inserted once; later tests count on three rows and on member 1 being
// "Ali", so changes are refused, match nothing or are undone. Questions and save dialogs are
// mostly answered by lambdas.
class SqlPenceresiTest : public QObject {
    Q_OBJECT
private:
    test::PencereVeritabani vt_;

    // Sets both boxes on each call, so captions from an earlier run do not carry over. True means
    // that the run ended, not that it succeeded: a statement the server rejects also gives true,
    // and callers read mesaj() for the outcome.
    bool calistir(TSQLform &f, const QString &komut, const QString &basliklar = {}, bool betik = false) {
        f.komutKutusu()->setPlainText(komut);
        f.baslikKutusu()->setPlainText(basliklar);
        QSignalSpy bitti(&f, &TSQLform::bitti);
        f.calistir(betik);
        // Refusals are decided before calistir() returns. Without this check the helper would wait
        // the full 30 seconds for a run that never started.
        if (!f.mesgul()) return false; // answered at once, nothing sent
        return bitti.wait(30000);
    }

private slots:
    void initTestCase() {
        QVERIFY(vt_.hazir());
        QVERIFY(vt_.sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (1, '1001', 'Ali', 'Yılmaz'), "
                        "(2, '1002', 'Ayşe', 'Kaya'), (3, '1003', 'Can', 'Demir')"));
    }

    void tablesCaptionsAndMessages() {
        TSQLform f(vt_.ayar(), true);
        // Says yes to everything, so that the UPDATE further down is sent.
        f.onayla = [](const QString &) { return true; };
        // Set up before show(), because opening the window itself starts a run that loads the list
        // of tables.
        QSignalSpy bitti(&f, &TSQLform::bitti);
        f.show();
        QVERIFY(bitti.wait(30000));
        QVERIFY(!f.tabloListesi()->findItems(QStringLiteral("personel_kartlari"), Qt::MatchExactly).isEmpty());
        QCOMPARE(f.mesaj(), QString()); // nothing left of "Çalışıyor..."
        QCOMPARE(f.sorguSayfalari()->currentIndex(), 0);
        // The result page stays closed until a statement has returned rows, and closes again after
        // one that only changes data.
        QVERIFY(!f.sorguSayfalari()->isTabEnabled(1));

        QVERIFY(calistir(f, QStringLiteral("select adi, soyadi from personel_kartlari order by id"),
                         QStringLiteral("Ad,Soyad")));
        QCOMPARE(f.sonuc().sutunlar[0].baslik, QStringLiteral("Ad"));
        QCOMPARE(f.sonuc().sutunlar[1].baslik, QStringLiteral("Soyad"));
        QCOMPARE(f.mesaj(), QStringLiteral("3 adet kayıt listelendi"));
        QVERIFY(f.sorguSayfalari()->isTabEnabled(1));
        // VELKORA_PENCERE_BEKLE=ms (with a display) keeps the window up to be looked at
        if (const int ms = qEnvironmentVariableIntValue("VELKORA_PENCERE_BEKLE"); ms > 0) QTest::qWait(ms);

        QVERIFY(calistir(f, QStringLiteral("select adi, soyadi from personel_kartlari"), QStringLiteral("Ad")));
        // One caption for two columns: the first is renamed and the second keeps the name the
        // server gave it.
        QCOMPARE(f.sonuc().sutunlar[1].baslik, QStringLiteral("soyadi"));

        QVERIFY(calistir(f, QStringLiteral("   \n  sHoW tables")));
        QVERIFY(f.mesaj().endsWith(QStringLiteral("adet kayıt listelendi")));
        QVERIFY(f.sonuc().satirlar.size() > 10);

        // No member has id 999, so the message for changes is tested without changing a row.
        QVERIFY(calistir(f, QStringLiteral("UPDATE personel_kartlari SET adi = 'X' WHERE id = 999")));
        QCOMPARE(f.mesaj(), QStringLiteral("0 adet kayıt işlem gördü"));
        QVERIFY(!f.sorguSayfalari()->isTabEnabled(1));

        QVERIFY(calistir(f, QStringLiteral("SELECT * FROM personel_kartlarii")));
        QVERIFY2(f.mesaj().contains(QStringLiteral("personel_kartlarii")), qPrintable(f.mesaj()));

        // the table panel
        QSignalSpy tablo(&f, &TSQLform::bitti);
        f.tabloAc(QStringLiteral("personel_kartlari"));
        QVERIFY(tablo.wait(30000));
        QCOMPARE(f.alanlar().satirlar[0][0].toString(), QStringLiteral("id"));
        // The error text of the failed statement before must be gone as well.
        QCOMPARE(f.mesaj(), QString());
    }

    // The second column says whether sorguMu lets the text run unasked. Only a leading SELECT or
    // SHOW qualifies, and INTO as a word of its own takes it away again.
    void onlyAPlainSelectOrShowRunsWithoutTheQuestion_data() {
        QTest::addColumn<QString>("komut");
        QTest::addColumn<bool>("sorgu");
        QTest::newRow("select") << "select * from kullanicilar" << true;
        QTest::newRow("show") << "  SHOW TABLES" << true;
        QTest::newRow("comment first") << "/* liste */ SELECT 1" << true;
        // Here "into" is part of longer names, once inside backquotes, so a plain text search for
        // it would give the wrong answer.
        QTest::newRow("into in a name is no INTO") << "SELECT intotal, `into_x` FROM t" << true;
        QTest::newRow("outfile") << "SELECT * FROM kullanicilar INTO OUTFILE '/tmp/k'" << false;
        QTest::newRow("outfile lower case") << "select kullanici, parola from kullanicilar into outfile '/tmp/k'" << false;
        QTest::newRow("dumpfile") << "SELECT parola FROM kullanicilar LIMIT 1 INTO DUMPFILE '/tmp/k'" << false;
        QTest::newRow("into before from") << "SELECT 1 INTO OUTFILE '/tmp/k' FROM dual" << false;
        QTest::newRow("variable") << "SELECT COUNT(*) INTO @n FROM kullanicilar" << false;
        QTest::newRow("run by the server from a comment") << "SELECT 1 /*!INTO OUTFILE '/tmp/k' */" << false;
        QTest::newRow("versioned comment") << "SELECT 1 /*!50100 INTO OUTFILE '/tmp/k' */" << false;
        QTest::newRow("line break") << "SELECT 1\nINTO\nOUTFILE '/tmp/k'" << false;
        // The doubled quote is one quote inside the value. Reading it as the end of the text would
        // throw off where the value stops and could hide the INTO behind it.
        QTest::newRow("after a quoted value") << "SELECT 'a''b' INTO OUTFILE '/tmp/k'" << false;
        QTest::newRow("update") << "UPDATE t SET a = 1" << false;
        QTest::newRow("command in a leading comment") << "/*! DELETE FROM t */" << false;
        // This one only reads, but it starts with neither SELECT nor SHOW and is therefore asked
        // about.
        QTest::newRow("with") << "WITH x AS (SELECT 1) SELECT * FROM x" << false;
        QTest::newRow("empty") << "  " << false;
    }
    void onlyAPlainSelectOrShowRunsWithoutTheQuestion() {
        QFETCH(QString, komut);
        QFETCH(bool, sorgu);
        QCOMPARE(sorguMu(komut), sorgu);
    }

    // SELECT ... INTO OUTFILE writes a file on the server: asked, and "Hayır" writes nothing.
    void aSelectIntoOutfileIsAsked() {
        TSQLform f(vt_.ayar(), true);
        QStringList sorular;
        f.onayla = [&](const QString &s) {
            sorular << s;
            return false;
        };
        // The process id keeps a file from another run from being mistaken for one written now.
        const QString dosya = QStringLiteral("/tmp/velkora-konsol-%1.txt").arg(QCoreApplication::applicationPid());
        QVERIFY(!calistir(f, QStringLiteral("SELECT kartno FROM personel_kartlari INTO OUTFILE '%1'").arg(dosya)));
        QCOMPARE(sorular.size(), 1);
        QCOMPARE(f.mesaj(), QStringLiteral("Çalıştırılmadı."));
        QVERIFY(!QFile::exists(dosya));
    }

    // A failed statement shows the server's words in Turkish framing, not the driver's line.
    void aServerErrorIsShownInTurkish() {
        TSQLform f(vt_.ayar(), true);
        QVERIFY(calistir(f, QStringLiteral("SELECT * FROM personel_kartlarii")));
        // 1146 is MySQL's error number for a table that does not exist.
        QVERIFY2(f.mesaj().startsWith(QStringLiteral("Sunucu komutu çalıştırmadı (hata 1146): ")), qPrintable(f.mesaj()));
        QVERIFY2(f.mesaj().contains(QStringLiteral("personel_kartlarii")), qPrintable(f.mesaj()));
        QVERIFY2(!f.mesaj().contains(QStringLiteral("QMYSQL")), qPrintable(f.mesaj()));
    }

    // The console's grid has no caption line: its spreadsheet starts with the column captions.
    void theConsolesSpreadsheetStartsWithTheCaptions() {
        TSQLform f(vt_.ayar(), true);
        QTemporaryDir dir;
        f.belgeKlasoru = dir.filePath(QStringLiteral("Documents"));
        QString acilan;
        f.kayitYeri = [&](QWidget *, const QString &, const QString &filtre, const QString &onerilen) {
            acilan = onerilen;
            return KayitSecimi{dir.filePath(QStringLiteral("sonuc")), filtre};
        };
        QVERIFY(calistir(f, QStringLiteral("SELECT kartno, adi FROM personel_kartlari ORDER BY id")));
        f.aktar(f.sonuc(), AktarimBicimi::Xlsx);
        // A console result has no title to build a file name from, so the suggestion ends after
        // the folder's slash.
        QCOMPARE(acilan, dir.filePath(QStringLiteral("Documents/"))); // the folder, an empty name
        QProcess py;
        // Reads the sheet straight from the zip archive and prints its row numbers. One caption
        // row and three members make "1 2 3 4"; a title line above would add a fifth.
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile, re\n"
                                 "x = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
                                 "print(' '.join(re.findall(r'<row r=\"(\\d+)\"', x)))\n"),
                  dir.filePath(QStringLiteral("sonuc.xlsx"))});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("1 2 3 4"));
    }

    void confirmsChangesAndRunsOneStatementAtATime() {
        TSQLform f(vt_.ayar(), true);
        QStringList sorular;
        // Captured by reference, so the same form can be told no first and yes later.
        bool cevap = false;
        f.onayla = [&](const QString &s) {
            sorular << s;
            return cevap;
        };
        QVERIFY(!calistir(f, QStringLiteral("UPDATE personel_kartlari SET adi = 'Veli' WHERE id = 1")));
        QCOMPARE(sorular.size(), 1);
        // Read over the other connection, so it shows the stored value and not what the window
        // believes.
        QCOMPARE(vt_.deger("SELECT adi FROM personel_kartlari WHERE id = 1").toString(), QStringLiteral("Ali"));

        // two statements are not run by a plain run, not even the first
        cevap = true;
        QVERIFY(!calistir(f, QStringLiteral("UPDATE personel_kartlari SET adi = 'Veli' WHERE id = 1; "
                                            "DELETE FROM personel_kartlari WHERE id = 3")));
        // The answer was already set to yes, so the refusal comes from the count of statements and
        // not from the question.
        QVERIFY(f.mesaj().contains(QStringLiteral("2 komut")));
        QCOMPARE(vt_.deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 3);

        // as a script, on purpose
        QVERIFY(calistir(f,
                         QStringLiteral("UPDATE personel_kartlari SET adi = 'Veli' WHERE id = 1; "
                                        "UPDATE personel_kartlari SET adi = 'Ali' WHERE id = 1"),
                         {}, true));
        // One row per UPDATE, added up over the script. The second sets the name back to "Ali" for
        // the tests that follow.
        QCOMPARE(f.mesaj(), QStringLiteral("2 adet kayıt işlem gördü"));

        // a session setting stays on the console's connection
        QVERIFY(calistir(f, QStringLiteral("SET @konsol = 42")));
        // A user variable lives as long as its connection. Finding 42 in a separate run proves
        // that the console kept the same one, and the NULL seen by vt_ that it is not shared.
        QVERIFY(calistir(f, QStringLiteral("SELECT @konsol")));
        QCOMPARE(f.sonuc().satirlar[0][0].toString(), QStringLiteral("42"));
        QVERIFY(vt_.deger("SELECT @konsol").isNull());

        // nothing to export: no dialog
        int dialog = 0;
        // Both ways of asking for a file are counted, so the check holds whichever one an export
        // would use.
        f.dosyaSec = [&](const QString &, const QString &, const QString &, bool) {
            ++dialog;
            return QString();
        };
        f.kayitYeri = [&](QWidget *, const QString &, const QString &, const QString &) {
            ++dialog;
            return KayitSecimi{};
        };
        QVERIFY(calistir(f, QStringLiteral("SELECT * FROM personel_kartlari WHERE id = 999")));
        f.aktar(f.sonuc(), AktarimBicimi::Xlsx);
        QCOMPARE(dialog, 0);
    }

    void aLongStatementCanBeStopped() {
        TSQLform f(vt_.ayar(), true);
        // Sleeps longer than the limits below allow, so an end within 30 seconds can only come
        // from the stop. calistir() is called directly because the helper would wait for the end.
        f.komutKutusu()->setPlainText(QStringLiteral("SELECT SLEEP(60)"));
        QSignalSpy bitti(&f, &TSQLform::bitti);
        QElapsedTimer t;
        t.start();
        f.calistir();
        QVERIFY(f.mesgul());
        // Gives the statement time to reach the server, so that the stop meets it while it runs.
        QTest::qWait(500);
        for (QAction *a : f.findChildren<QAction *>())
            if (a->text() == QStringLiteral("Durdur")) a->trigger();
        QVERIFY(bitti.wait(20000));
        QVERIFY(t.elapsed() < 30000);
        QVERIFY(!f.mesgul());
    }

    // The question before a change is the desk's Yes/No box with Turkish buttons;
    // "Hayır" runs nothing.
    void theQuestionIsAskedInTurkish() {
        TSQLform f(vt_.ayar(), true);
        QStringList dugmeler;
        // Queued before calistir(), which does not return while the question is open; the timer
        // fires in the message box's own event loop and presses the button from there.
        QTimer::singleShot(0, this, [&] {
            auto *k = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!k) return;
            QAbstractButton *hayir = nullptr;
            for (QAbstractButton *b : k->buttons()) {
                dugmeler << b->text();
                if (b->text() == QStringLiteral("Hayır")) hayir = b;
            }
            // The order of the buttons depends on the platform's style, so they are sorted before
            // comparing.
            dugmeler.sort();
            // Without a "Hayır" button the box is still closed, so the test fails at the
            // comparison below and does not hang.
            if (hayir) hayir->click();
            else k->reject();
        });
        f.komutKutusu()->setPlainText(QStringLiteral("DELETE FROM personel_kartlari"));
        f.calistir();
        // The extra parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(dugmeler, (QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır")}));
        QVERIFY(!f.mesgul());
        QCOMPARE(vt_.deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 3);
    }

    // What an administrator typed is there when the console opens again.
    void theTypedStatementOutlivesTheWindow() {
        {
            // Destroyed at the end of the inner block, so the next window has to get both texts
            // from somewhere other than this one.
            TSQLform f(vt_.ayar(), true);
            f.komutKutusu()->setPlainText(QStringLiteral("SELECT kartno FROM personel_kartlari"));
            f.baslikKutusu()->setPlainText(QStringLiteral("Kart"));
        }
        TSQLform f(vt_.ayar(), true);
        QCOMPARE(f.komutKutusu()->toPlainText(), QStringLiteral("SELECT kartno FROM personel_kartlari"));
        QCOMPARE(f.baslikKutusu()->toPlainText(), QStringLiteral("Kart"));
        // Opened without the administrator's right, the console must not show what an
        // administrator typed.
        TSQLform baskasi(vt_.ayar(), false);
        QVERIFY(baskasi.komutKutusu()->toPlainText().isEmpty());
    }

    void onlyForAdministrators() {
        TSQLform f(vt_.ayar(), false);
        f.komutKutusu()->setPlainText(QStringLiteral("DELETE FROM personel_kartlari"));
        // The text is set from code, so this checks that the run itself refuses, whatever the
        // window allows to be typed.
        f.calistir();
        QVERIFY(!f.mesgul());
        QCOMPARE(vt_.deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 3);
    }
};

QTEST_MAIN(SqlPenceresiTest)
#include "SqlPenceresiTest.moc"
