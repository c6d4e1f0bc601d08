// The report window offscreen against the test server: filters per kind, the
// checks before a run, the grid's groups and footers, export.
#include "reports/ui/RaporGorunumu.h"
#include "reports/ui/TRaporForm.h"
#include "tests/reports/PencereVeritabani.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace velkora;
using namespace velkora::rapor;

// Opens TRaporForm on a real test database and reads back what a user would see: hidden or enabled
// widgets, the result table, the grid's model and exported files. initTestCase inserts two gates,
// two devices, two members and four passages once, and the tests count on exactly these, so a test
// that changes them has to put them back. A run finishes later, in the event loop, which is why
// raporBekle waits for raporBitti. Warnings, the save dialog and the member picker are replaced by
// lambdas; the warnings collect in uyarilar_, shared by the tests and cleared before a check.
class RaporPenceresiTest : public QObject {
    Q_OBJECT
private:
    // Also works as a second client beside the form: in the cancel test it holds a table lock that
    // the form's own query has to wait for.
    test::PencereVeritabani vt_;
    // Entries have the form "title|message". The list outlives a single form, so what an earlier
    // test left has to be cleared before comparing.
    QStringList uyarilar_;

    // Compares the whole title, blanks included: "İzin Durumu " ends with one and " Üyelik Durumu
    // " has one on both sides. Callers use the result without a null check, so the text passed
    // must match the form's exactly.
    QGroupBox *kutu(TRaporForm &f, const QString &baslik) {
        for (QGroupBox *k : f.findChildren<QGroupBox *>())
            if (k->title() == baslik) return k;
        return nullptr;
    }
    QPushButton *dugme(TRaporForm &f, const QString &metin) {
        for (QPushButton *d : f.findChildren<QPushButton *>())
            if (d->text() == metin) return d;
        return nullptr;
    }
    // With VELKORA_PENCERE_BEKLE=ms (and a display) the window stays up that long
    // to be looked at, then the print preview as well.
    void ekraniGoster(TRaporForm &f, bool onizleme) {
        // Gives 0 when the variable is unset or not a number, so an ordinary run leaves on the
        // next line without showing anything.
        const int ms = qEnvironmentVariableIntValue("VELKORA_PENCERE_BEKLE");
        if (ms <= 0) return;
        f.show();
        QTest::qWait(ms);
        if (onizleme) {
            // Armed before onizle(), because a modal preview keeps that call from returning; the
            // timer then fires inside the dialog's own event loop and closes it.
            QTimer::singleShot(ms, qApp, [] {
                if (QWidget *w = QApplication::activeModalWidget()) w->close();
            });
            f.onizle();
        }
    }
    // The spy exists before the run starts, so the signal cannot slip past it. wait() counts only
    // a signal that arrives while it waits, and the signal's first argument must be true: a
    // cancelled run reports false and so returns false here.
    bool raporBekle(TRaporForm &f) {
        QSignalSpy bitti(&f, &TRaporForm::raporBitti);
        f.raporCikar();
        return bitti.wait(30000) && bitti.first().first().toBool();
    }

private slots:
    void initTestCase() {
        // When a check in initTestCase fails, Qt Test runs none of the test functions, so the
        // others need not test the connection again.
        QVERIFY(vt_.hazir());
        QVERIFY(vt_.sql("INSERT INTO kapi_gruplari (id, kapi_adi, Ucret) VALUES (1, 'Havuz', 20), (2, 'Salon', 0)"));
        // Device 11 is the entry side (giris_cikis 1) and 12 the exit side (2), both on gate group
        // 1, "Havuz". The passages below use the same numbers.
        QVERIFY(
            vt_.sql("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) VALUES (11, 'Havuz Giriş', 1, 1), "
                    "(12, 'Havuz Çıkış', 2, 1)"));
        QVERIFY(vt_.sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (1, '1001', 'Ali', 'Yılmaz'), "
                        "(2, '1002', 'Ayşe', 'Kaya')"));
        // Two visits, each an entry and an exit: Ali stays 90 minutes, Ayşe 45. With Havuz's Ucret
        // of 20 that gives the 30.00 and 15.00 expected later. The activity report makes one row
        // of each pair, the detailed passage report lists all four rows.
        QVERIFY(vt_.sql("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, giris_cikis, kapi) "
                        "VALUES (1, '2026-03-02', '10:00:00', 1, 11, 1, 1), (1, '2026-03-02', '11:30:00', 1, 12, 2, 1), "
                        "(2, '2026-03-02', '09:00:00', 1, 11, 1, 1), (2, '2026-03-02', '09:45:00', 1, 12, 2, 1)"));
    }

    void filtersFollowTheKind() {
        TRaporForm f(vt_.ayar(), true, {});
        // The same form is prepared for one kind after another, so hazirla must show again what an
        // earlier kind hid, and hide what it showed.
        f.hazirla(RaporTuru::UyeAktivite);
        QCOMPARE(f.windowTitle(), QStringLiteral("RAPOR : Üye Bazında Aktivite Raporu"));
        // isHidden() and not isVisible(): the window itself is not shown here, so isVisible()
        // would be false for each box whatever hazirla did.
        QVERIFY(!kutu(f, QStringLiteral("İzin Durumu "))->isHidden());
        QVERIFY(kutu(f, QStringLiteral("Ödeme Durumu"))->isHidden());
        QVERIFY(kutu(f, QStringLiteral(" Üyelik Durumu "))->isHidden());
        // the device list and its label only where the kind takes devices
        auto cihazEtiketi = [&f] {
            for (QLabel *l : f.findChildren<QLabel *>())
                if (l->text() == QStringLiteral("    Listelenecek Cihazları Seçiniz")) return l;
            // The cast gives both returns of the lambda the type QLabel *; a bare nullptr would
            // make the deduced return types differ and not compile.
            return static_cast<QLabel *>(nullptr);
        };
        QVERIFY(cihazEtiketi()->isHidden());
        f.hazirla(RaporTuru::AyrintiliGecis);
        QVERIFY(!cihazEtiketi()->isHidden());
        f.hazirla(RaporTuru::UyelikDurum);
        QVERIFY(!kutu(f, QStringLiteral(" Üyelik Durumu "))->isHidden());
        QVERIFY(kutu(f, QStringLiteral("İzin Durumu "))->isHidden());
        bool tekTarih = false;
        // Looks for the exact caption, leading blanks included, so a longer label that merely
        // contains "Tarih" does not count.
        for (QLabel *l : f.findChildren<QLabel *>()) tekTarih = tekTarih || l->text() == QStringLiteral("    Tarih");
        QVERIFY(tekTarih);
        f.hazirla(RaporTuru::UyeListesi);
        QVERIFY(kutu(f, QStringLiteral("Tarih Seçimi"))->isHidden());
        // the member selection button works while "Tüm Üyeler" is not ticked
        QCheckBox *tum = f.findChild<QCheckBox *>();
        QPushButton *secim = dugme(f, QStringLiteral("Üye Seçimi"));
        // setChecked() emits its signal at once, so the button's state can be read on the next
        // line without waiting. The box is simply the first QCheckBox that findChild reaches; the
        // other tests rely on this too.
        tum->setChecked(true);
        QVERIFY(!secim->isEnabled());
        tum->setChecked(false);
        QVERIFY(secim->isEnabled());
        // the check lists are filled from the database
        QListWidget *kapilar = f.findChildren<QListWidget *>().first();
        // The list may be filled after hazirla has returned, so the count is polled. Two is the
        // number of rows put into kapi_gruplari.
        QTRY_COMPARE(kapilar->count(), 2);
    }

    // One form goes through four states: no selection and refused, all members, one picked member,
    // and closed with the selection gone. The order matters, since each step starts from what the
    // one before left.
    void refusesWithoutSelectionThenGroupsAndTotals() {
        int secimSayisi = 0;
        TRaporForm f(vt_.ayar(), true, [&](QWidget *) {
            ++secimSayisi;
            // The picker answers with member 2, Ayşe, without opening a window; the counter shows
            // that the button really called it.
            return std::optional<QList<int>>(QList<int>{2});
        });
        f.uyari = [this](const QString &b, const QString &m) { uyarilar_ << b + QLatin1Char('|') + m; };
        f.hazirla(RaporTuru::UyeAktivite);
        uyarilar_.clear();
        f.raporCikar();
        // Comparing the whole list also catches a second, unexpected warning.
        QCOMPARE(uyarilar_, QStringList{QStringLiteral("UYARI|Personel Seçimi Yapılmamış...")});
        QVERIFY(!f.calisiyor());

        f.findChild<QCheckBox *>()->setChecked(true);
        const auto tarihler = f.findChildren<QDateEdit *>();
        // The first date field found is the start of the period and the second the end. March 2026
        // takes in the day of the inserted passages.
        tarihler[0]->setDate(QDate(2026, 3, 1));
        tarihler[1]->setDate(QDate(2026, 3, 31));
        QVERIFY(raporBekle(f));
        QCOMPARE(f.tablo().satirlar.size(), 2);
        const QAbstractItemModel *m = f.izgara()->model();
        // one group "Kapı : Havuz" with two rows and a footer, then the totals
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("Kapı : Havuz"));
        const QModelIndex grup = m->index(0, 0);
        // The model is a tree: a group's children are its rows followed by its footer, so 2 + 1 =
        // 3 and the footer is child 2. The grand totals are a top-level row after the last group,
        // here row 1.
        QCOMPARE(m->rowCount(grup), 3);
        QCOMPARE(m->index(0, 1, grup).data().toString(), QStringLiteral("Ali Yılmaz"));
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Süre"));
        QCOMPARE(m->index(2, 2, grup).data().toString(), QStringLiteral("Toplam :"));
        QCOMPARE(m->index(2, 3, grup).data().toString(), QStringLiteral("45,00")); // 30.00 + 15.00
        // Equal to the group's footer because there is just one group.
        QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("45,00"));
        ekraniGoster(f, true);

        // a chosen member replaces "all"
        f.findChild<QCheckBox *>()->setChecked(false);
        // Works only with the box unticked just before: while it is ticked the button is disabled,
        // and click() on a disabled button does nothing.
        dugme(f, QStringLiteral("Üye Seçimi"))->click();
        QCOMPARE(secimSayisi, 1);
        QVERIFY(raporBekle(f));
        QCOMPARE(f.tablo().satirlar.size(), 1);
        // This counts the table's columns, where the name is number 2. In the grid above the same
        // name stood in column 1.
        QCOMPARE(f.tablo().satirlar[0][2].toString(), QStringLiteral("Ayşe Kaya"));
        // closing forgets the selection
        f.close();
        uyarilar_.clear();
        f.raporCikar();
        // The same form ran a moment ago with Ayşe picked; a warning now means that close()
        // dropped her.
        QCOMPARE(uyarilar_.size(), 1);
    }

    void exportsTheGridAndSkipsASingleRow() {
        TRaporForm f(vt_.ayar(), true, {});
        QTemporaryDir dir;
        QString sorulan;
        // Stands in for the save dialog. It returns a name without an extension plus the filter it
        // was offered, so the extension has to come from the filter: "rapor" with "(*.xlsx)"
        // becomes rapor.xlsx. It also records that a dialog was asked for.
        f.kayitYeri = [&](QWidget *, const QString &, const QString &filtre, const QString &) {
            sorulan = filtre;
            return KayitSecimi{dir.filePath(QStringLiteral("rapor")), filtre};
        };
        f.hazirla(RaporTuru::UyeListesi);
        f.findChild<QCheckBox *>()->setChecked(true);
        QVERIFY(raporBekle(f));
        QCOMPARE(f.tablo().satirlar.size(), 2);
        f.excelAktar();
        QCOMPARE(sorulan, QStringLiteral("Excel Sayfası (*.xlsx)"));
        QFile x(dir.filePath(QStringLiteral("rapor.xlsx")));
        QVERIFY(x.open(QIODevice::ReadOnly));
        // An xlsx file is a zip archive, and those begin with the bytes "PK".
        QVERIFY(x.read(2) == "PK");
        f.disaAktar(AktarimBicimi::Pdf);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("rapor.pdf"))));

        // one row: the spreadsheet export does nothing
        f.hazirla(RaporTuru::UyeListesi);
        f.findChild<QCheckBox *>()->setChecked(false);
        // Off and on again, so that the change signal is sent even if the box was still ticked
        // from the first run; setChecked() with the present value emits nothing.
        f.findChild<QCheckBox *>()->setChecked(true);
        // Emptied so that a filter found here at the end could only come from the second
        // excelAktar().
        sorulan.clear();
        QVERIFY(vt_.sql("DELETE FROM personel_kartlari WHERE id = 2"));
        QVERIFY(raporBekle(f));
        QCOMPARE(f.tablo().satirlar.size(), 1);
        f.excelAktar();
        QVERIFY(sorulan.isEmpty());
        // Later tests expect both members again; the CSV test, for one, compares a file that lists
        // Ali and Ayşe.
        QVERIFY(vt_.sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (2, '1002', 'Ayşe', 'Kaya')"));
    }

    // The radio choices and the day count outlive the window; Esc forgets the
    // member selection as "Kapat " does.
    void choicesOutliveTheWindowSelectionDoesNot() {
        auto gunAlani = [this](TRaporForm &f) {
            // Direct children only, because widgets such as QDateEdit carry a QLineEdit of their
            // own inside, which a recursive search could return instead.
            return kutu(f, QStringLiteral(" Üyelik Durumu "))->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        };
        auto radyo = [](TRaporForm &f, const QString &metin) -> QRadioButton * {
            for (QRadioButton *r : f.findChildren<QRadioButton *>())
                if (r->text() == metin) return r;
            return nullptr;
        };
        {
            // The inner block destroys this window before the next one is made, so what the second
            // shows cannot come from a form still alive.
            TRaporForm f(vt_.ayar(), true, {});
            f.hazirla(RaporTuru::UyelikDurum);
            radyo(f, QStringLiteral("Sadece İzin verilmeyenleri göster"))->setChecked(true);
            radyo(f, QStringLiteral("Üyeliği                Gün İçinde Bitecekleri Göster"))->setChecked(true);
            QLineEdit *gun = gunAlani(f);
            // Picking the choice with the day count is what opens the field for typing.
            QVERIFY(gun->isEnabled());
            gun->setText(QStringLiteral("30"));
        }
        {
            TRaporForm f(vt_.ayar(), true, [](QWidget *) { return std::optional<QList<int>>(QList<int>{1}); });
            f.uyari = [this](const QString &b, const QString &m) { uyarilar_ << b + QLatin1Char('|') + m; };
            // A different kind on purpose: the " Üyelik Durumu " box is hidden for it, yet its
            // radio button and day count must still hold the earlier values.
            f.hazirla(RaporTuru::UyeAktivite);
            QVERIFY(radyo(f, QStringLiteral("Sadece İzin verilmeyenleri göster"))->isChecked());
            QVERIFY(radyo(f, QStringLiteral("Üyeliği                Gün İçinde Bitecekleri Göster"))->isChecked());
            QCOMPARE(gunAlani(f)->text(), QStringLiteral("30"));
            QVERIFY(gunAlani(f)->isEnabled());
            // back to the first choices for whatever runs next
            radyo(f, QStringLiteral("Farketmez"))->setChecked(true);
            radyo(f, QStringLiteral("Tümünü Göster"))->setChecked(true);
            gunAlani(f)->setText(QStringLiteral("7"));

            dugme(f, QStringLiteral("Üye Seçimi"))->click();
            // Ticked after the click, since ticking disables the button. Now both a picked member
            // and "all" are set, and Esc has to clear the two of them.
            f.findChild<QCheckBox *>()->setChecked(true);
            // The window has to be shown first; a window never shown counts as hidden already, and
            // the check after Esc would prove nothing.
            f.show();
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY(f.isHidden());
            QVERIFY(!f.findChild<QCheckBox *>()->isChecked());
            uyarilar_.clear();
            f.raporCikar();
            QCOMPARE(uyarilar_, QStringList{QStringLiteral("UYARI|Personel Seçimi Yapılmamış...")});
        }
    }

    // Columns are the name typed, the file type chosen, and the file and format expected. The type
    // decides the format; an extension that belongs to it is kept as typed, otherwise the type's
    // extension is appended.
    void theChosenTypeDecidesFormatAndExtension_data() {
        QTest::addColumn<QString>("yazilan");
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QString>("dosya");
        QTest::addColumn<int>("bicim");
        const QString pdf = QStringLiteral("PDF Belgesi (*.pdf)"), xlsx = QStringLiteral("Excel Sayfası (*.xlsx)");
        const QString web = QStringLiteral("Web Sayfası (*.htm *.html)");
        QTest::newRow("pdf, no extension") << "/d/rapor" << pdf << "/d/rapor.pdf" << int(AktarimBicimi::Pdf);
        QTest::newRow("pdf typed") << "/d/rapor.pdf" << pdf << "/d/rapor.pdf" << int(AktarimBicimi::Pdf);
        QTest::newRow("upper case kept") << "/d/rapor.PDF" << pdf << "/d/rapor.PDF" << int(AktarimBicimi::Pdf);
        // The foreign extension is not replaced: "rapor.xlsx" saved as PDF becomes
        // "rapor.xlsx.pdf".
        QTest::newRow("other type's extension") << "/d/rapor.xlsx" << pdf << "/d/rapor.xlsx.pdf" << int(AktarimBicimi::Pdf);
        // What follows a dot is not taken for an extension unless it fits the type, so
        // "rapor.2026" keeps its year.
        QTest::newRow("a dot in the name") << "/d/rapor.2026" << pdf << "/d/rapor.2026.pdf" << int(AktarimBicimi::Pdf);
        QTest::newRow("xlsx") << "/d/rapor" << xlsx << "/d/rapor.xlsx" << int(AktarimBicimi::Xlsx);
        QTest::newRow("htm is a web page") << "/d/rapor.htm" << web << "/d/rapor.htm" << int(AktarimBicimi::Html);
        QTest::newRow("no type named: typed extension") << "/d/rapor.pdf"
                                                        << ""
                                                        << "/d/rapor.pdf" << int(AktarimBicimi::Pdf);
        // With neither a type nor an extension to go by, the first format in the list given to
        // kayitHedefi wins, so the order of that list matters.
        QTest::newRow("no type, no extension: the first") << "/d/rapor"
                                                          << ""
                                                          << "/d/rapor.xlsx" << int(AktarimBicimi::Xlsx);
    }
    void theChosenTypeDecidesFormatAndExtension() {
        QFETCH(QString, yazilan);
        QFETCH(QString, filtre);
        QFETCH(QString, dosya);
        QFETCH(int, bicim);
        const KayitHedefi h = kayitHedefi(KayitSecimi{yazilan, filtre},
                                          {AktarimBicimi::Xlsx, AktarimBicimi::Pdf, AktarimBicimi::Html});
        QCOMPARE(h.dosya, dosya);
        QCOMPARE(int(h.bicim), bicim);
    }

    // Rows of an earlier run never stay under a cancelled one, and nothing can be exported then.
    void aCancelledRunLeavesNoRowsToExport() {
        TRaporForm f(vt_.ayar(), true, {});
        f.uyari = [this](const QString &b, const QString &m) { uyarilar_ << b + QLatin1Char('|') + m; };
        f.hazirla(RaporTuru::AyrintiliGecis);
        f.findChildren<QDateEdit *>()[0]->setDate(QDate(2026, 3, 1));
        f.findChildren<QDateEdit *>()[1]->setDate(QDate(2026, 3, 3));
        f.findChild<QCheckBox *>()->setChecked(true);
        QVERIFY(raporBekle(f));
        QCOMPARE(f.tablo().satirlar.size(), 4);
        // Checked while rows are there, so that the disabled buttons after the cancel are a change
        // and not simply their starting state.
        QVERIFY(dugme(f, QStringLiteral("Excel'e Aktar"))->isEnabled());
        QVERIFY(dugme(f, QStringLiteral("Dışa Aktar"))->isEnabled());

        // the passages are locked: the next run waits on the server until it is stopped
        QVERIFY(vt_.sql("LOCK TABLES personel_giriscikis WRITE"));
        // Created after the first run, so its first entry belongs to the cancelled one.
        QSignalSpy bitti(&f, &TRaporForm::raporBitti);
        uyarilar_.clear();
        f.raporCikar();
        // Waits until the server itself reports a blocked statement, so that the cancel meets a
        // query under way and not one still to be sent. vt_ can ask this while holding its lock
        // because information_schema is exempt from LOCK TABLES.
        QTRY_VERIFY_WITH_TIMEOUT(
            vt_.deger("SELECT COUNT(*) FROM information_schema.processlist WHERE state LIKE '%metadata lock%'").toInt() > 0,
            20000);
        dugme(f, QStringLiteral("İptal"))->click();
        // Kept in a variable and checked after UNLOCK TABLES: a failing QVERIFY leaves the
        // function at once and would leave the table locked.
        const bool geldi = bitti.wait(30000);
        QVERIFY(vt_.sql("UNLOCK TABLES"));
        QVERIFY(geldi);
        QCOMPARE(bitti.first().first().toBool(), false);
        bool iptalYazili = false;
        for (QLabel *l : f.findChildren<QLabel *>())
            iptalYazili = iptalYazili || l->text() == QStringLiteral("Rapor iptal edildi.");
        QVERIFY(iptalYazili);
        // The first run filled this with four rows; both the table behind the exports and the
        // grid's model must be empty now.
        QVERIFY(f.tablo().satirlar.isEmpty());
        QCOMPARE(f.izgara()->model()->rowCount(), 0);
        for (const char *d : {"  Önizleme   ", "Excel'e Aktar", "Dışa Aktar"})
            QVERIFY2(!dugme(f, QString::fromUtf8(d))->isEnabled(), d);
        QVERIFY(dugme(f, QStringLiteral("Rapor Çıkar"))->isEnabled());
        QVERIFY(uyarilar_.isEmpty()); // a cancel is no error
    }

    // "CSV" from the window is for a spreadsheet in Turkish; the dialog opens in the
    // settings folder's "Documents" and asks before replacing a file it did not name.
    void csvForTurkishSpreadsheetsFromTheDocumentsFolder() {
        TRaporForm f(vt_.ayar(), true, {});
        QTemporaryDir dir;
        f.belgeKlasoru = dir.filePath(QStringLiteral("Documents"));
        QString acilan, filtreler;
        f.kayitYeri = [&](QWidget *, const QString &, const QString &filtre, const QString &onerilen) {
            acilan = onerilen;
            filtreler = filtre;
            // Differs from the suggested name and folder, so the file read below shows that the
            // dialog's answer is used and not the suggestion.
            return KayitSecimi{dir.filePath(QStringLiteral("uyeler")), filtre};
        };
        f.hazirla(RaporTuru::UyeListesi);
        f.findChild<QCheckBox *>()->setChecked(true);
        QVERIFY(raporBekle(f));
        f.disaAktar(AktarimBicimi::TurkceCsv);
        QCOMPARE(acilan, dir.filePath(QStringLiteral("Documents/Üye Listesi.csv")));
        QCOMPARE(filtreler, QStringLiteral("CSV (*.csv)"));
        QFile c(dir.filePath(QStringLiteral("uyeler.csv")));
        QVERIFY(c.open(QIODevice::ReadOnly));
        // Expected are the UTF-8 byte order mark, semicolons and CRLF line ends, without a title
        // line. In Turkish the comma is the decimal sign, hence the semicolon. The mark is given
        // as raw bytes, outside the text that toUtf8() converts.
        QCOMPARE(c.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Adı Soyadı;Kart No\r\nAli Yılmaz;1001\r\n"
                                                                          "Ayşe Kaya;1002\r\n")
                                                               .toUtf8());
        c.close();
        QStringList sorular;
        f.onayla = [&](const QString &soru) {
            sorular << soru;
            return false;
        };
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write("eski");
        c.close();
        // The dialog again returns "uyeler" and the extension is added afterwards, so a real
        // dialog could not have asked about uyeler.csv. The form has to ask itself, and a "no"
        // leaves "eski" in place.
        f.disaAktar(AktarimBicimi::TurkceCsv);
        QCOMPARE(sorular.size(), 1);
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), QByteArray("eski"));
    }

    // A result of hundreds of thousands of rows is shown at once: the grid asks only for
    // the cells it shows or measures, groups and totals still right.
    void aLargeResultIsShownWithoutMakingEveryCell() {
        struct SayanModel : RaporModeli {
            // mutable, because data() is const and still has to count its calls.
            mutable qint64 cagri = 0;
            QVariant data(const QModelIndex &i, int rol) const override {
                ++cagri;
                return RaporModeli::data(i, rol);
            }
        };
        constexpr int kSatir = 200000, kGrup = 50;
        Tablo t;
        t.baslik = QStringLiteral("Büyük");
        t.sutunlar = {Sutun{QStringLiteral("Kapı")}, Sutun{QStringLiteral("Adı Soyadı")},
                      Sutun{QStringLiteral("Ücret"), HucreTuru::Para}};
        t.grupSutunlari = {0};
        // The column numbers are those of the table: 1 counts names, 2 adds fees. Column 0 becomes
        // the group line and drops out of the grid, so the footers show these in grid columns 0
        // and 1.
        t.toplamlar = {Toplam(1, Toplam::Sayim, QStringLiteral("%1 kayıt")), Toplam(2, Toplam::Topla)};
        t.satirlar.reserve(kSatir);
        // Integer division puts 50 rows in a row under one gate: rows 0 to 49 get "Kapı 00000",
        // row 199999 gets "Kapı 03999". Zero padding makes text order equal to number order. 1500
        // thousandths are a fee of 1.50.
        for (int i = 0; i < kSatir; ++i)
            t.satirlar << QVariantList{QStringLiteral("Kapı %1").arg(i / kGrup, 5, 10, QLatin1Char('0')),
                                       QStringLiteral("Üye %1").arg(i), QVariant::fromValue(Para::binde(1500))};
        RaporIzgarasi v;
        // A fixed size limits how many rows can be in view, and with them the number of cells the
        // grid has to ask for.
        v.resize(800, 600);
        SayanModel m;
        v.setModel(&m);
        v.show();
        tabloyuGoster(t, m, &v);
        // Lets the pending layout and painting happen, so that their calls are in the count.
        QCoreApplication::processEvents();
        // The limit is 100000 calls; asking for a single cell of each of the 200000 rows would
        // already break it.
        QVERIFY2(m.cagri < kSatir / 2, qPrintable(QString::number(m.cagri)));

        const int gruplar = kSatir / kGrup;
        // 200000 / 50 = 4000 groups, plus the row with the grand totals.
        QCOMPARE(m.rowCount(), gruplar + 1);
        QVERIFY(m.index(gruplar - 1, 0).data(RaporModeli::kGrupSatiri).toBool());
        QVERIFY(!m.index(0, 0, m.index(0, 0)).data(RaporModeli::kGrupSatiri).toBool());
        // The last group lies far outside the view and must be open all the same.
        QVERIFY(v.isExpanded(m.index(gruplar - 1, 0)));
        const QModelIndex son = m.index(gruplar - 1, 0);
        QCOMPARE(son.data().toString(), QStringLiteral("Kapı : Kapı 03999"));
        QCOMPARE(m.rowCount(son), kGrup + 1);
        QCOMPARE(m.index(kGrup - 1, 0, son).data().toString(), QStringLiteral("Üye %1").arg(kSatir - 1));
        QCOMPARE(m.index(kGrup, 0, son).data().toString(), QStringLiteral("%1 kayıt").arg(kGrup));
        // 50 rows of 1.50 make 75,00; over all 200000 rows it is 300.000,00, with the dot for
        // thousands.
        QCOMPARE(m.index(kGrup, 1, son).data().toString(), QStringLiteral("75,00"));
        QCOMPARE(m.index(gruplar, 0).data().toString(), QStringLiteral("%1 kayıt").arg(kSatir));
        QCOMPARE(m.index(gruplar, 1).data().toString(), QStringLiteral("300.000,00"));
        QCOMPARE(m.index(0, 1, m.index(0, 0)).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

        // scrolling to the end asks for what comes into view, not for the rows passed
        const qint64 once = m.cagri;
        v.scrollToBottom();
        QCoreApplication::processEvents();
        // Measured from a fresh starting count, because the checks above called data() too. Fewer
        // than 10000 further calls may follow.
        QVERIFY2(m.cagri - once < kSatir / 20, qPrintable(QString::number(m.cagri - once)));
        m.temizle();
        QCOMPARE(m.rowCount(), 0);
    }

    void withoutTheRightNothingOpens() {
        TRaporForm f(vt_.ayar(), false, {});
        f.uyari = [this](const QString &b, const QString &m) { uyarilar_ << b + QLatin1Char('|') + m; };
        uyarilar_.clear();
        // Returns at once with a refusal, so no dialog is left waiting for input.
        QCOMPARE(f.goster(RaporTuru::UyeListesi), int(QDialog::Rejected));
        QCOMPARE(uyarilar_, QStringList{QStringLiteral("Yetkisiz Kullanıcı|Bu menüye giriş yetkiniz yok.")});
    }
};

// Creates the QApplication the widgets need. The class with Q_OBJECT sits in a .cpp file, so moc's
// output has to be included after it.
QTEST_MAIN(RaporPenceresiTest)
#include "RaporPenceresiTest.moc"
