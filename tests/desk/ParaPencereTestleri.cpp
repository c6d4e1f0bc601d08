// The money windows offscreen, one test class per window, driving the real
// widgets on a real database: the enrolment wizard, the payment and choice
// dialogs, the credit sale.

#include "data/GizliDepo.h"
#include "data/ParaDenetimi.h"
#include "data/ParolaOzeti.h"
#include "db/Veritabani.h"
#include "desk/main/MasaOturumu.h"
#include "desk/ui/money/TKontorForm.h"
#include "desk/ui/money/TOdemeForm.h"
#include "desk/ui/money/TPersonelUyelikForm.h"
#include "desk/ui/money/TUyelikDuzenleForm.h"
#include "desk/ui/money/TUyelikForm.h"
#include "desk/money/UyelikDeposu.h"
#include "desk/money/YarimSatislar.h"
#include "engine/GecisMotoru.h"
#include "tests/desk/MasaTestSitesi.h"
#include "tests/support/TestVeritabani.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velkora;
using namespace velkora::desk;

namespace {

// A fresh desk session on its own test database, with the two values the money tests calculate
// with: a unit price of 2 for credits in the settings text, and member 1 with card 00001 and a
// discount of 10. The helpers below read amounts and run the money audit on that same database, so
// a test compares what was really stored with what the window showed.
struct Site : test::MasaTestSitesi {
    Site() : MasaTestSitesi(QStringLiteral("para-pencere-test"), QStringLiteral("[ayarlar]\nKontorUcreti=2")) {
        sql(QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, iskonto) VALUES (1, '00001', 'Ada', "
                           "'Kaya', 10)"));
    }
    // Turns the single value of a query into Para, so stored amounts are compared as Para and not
    // as floating point numbers.
    Para para(const QString &k) { return Para::sqlden(deger(k)); }
    // Reduces the result of baglan() to a bool for QVERIFY. It comes before anything that takes
    // oturum->baglanti(), since the stores are built on that connection.
    bool bagla() { return bool(oturum->baglan()); }
    // Empty only when the audit ran and found nothing. An audit that could not run returns its
    // error as the one entry, so comparing with an empty list fails in that case too and a broken
    // audit cannot pass for a good one.
    QStringList denetim() {
        const ParaDenetimSonucu s = paraDenetle(db);
        return s.yapildi ? s.ihlaller : QStringList{s.hata};
    }
};

// With VELKORA_EKRAN_GORUNTUSU set to a folder, the window as the user sees
// it is saved there (for looking at it, not for comparing).
void goruntu(QWidget *w, const char *ad) {
    // An unset variable reads as an empty string, and then the window is not even rendered. The
    // .png ending added below is what tells QPixmap::save() which format to write.
    const QString klasor = qEnvironmentVariable("VELKORA_EKRAN_GORUNTUSU");
    if (!klasor.isEmpty()) w->grab().save(QDir(klasor).filePath(QString::fromLatin1(ad) + QStringLiteral(".png")));
}

// Replaces the text of a box through key events, because QLineEdit emits textEdited for typing but
// not for setText(). The amounts that a window recalculates while the user types are therefore
// exercised the same way here.
void yaz(QLineEdit *e, const QString &metin) {
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, metin);
}

// Area 1 "Fitness" with the level "Aylık" of 300.
void fitnessAlani(Site &s) {
    // The area goes in before the level, which refers to it through Alan_Id = 1. With one row in
    // each table, index 1 of both choice boxes is this pair; index 0 is the state in which nothing
    // is chosen yet.
    s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi) VALUES (1, 'Fitness')"));
    s.sql(QStringLiteral("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret) VALUES (1, 1, 'Aylık', 300)"));
}

// The wizard for member 1, shown; its messages are kept and every question is answered "Evet".
struct Sihirbaz {
    // Declared before f because members are constructed in this order and f is given the store. On
    // destruction the window goes first, while the store still exists.
    UyelikDeposu depo;
    TUyelikForm f;
    QStringList mesajlar;
    explicit Sihirbaz(Site &s) : depo(s.oturum->baglanti()), f(depo, 1) {
        // The lambda holds this, so the messages land in the list of this object. A test that
        // expects no refusal compares the list with an empty one at its end.
        f.setMesajGoster([this](const QString &m) { mesajlar << m; });
        f.setSoru([](const QString &) { return true; });
        f.show();
    }
    // Kept apart from the constructor so the test itself can wrap it in QVERIFY. That macro leaves
    // just the function it stands in, so a failure inside the constructor would let the test run
    // on.
    bool gosterildi() { return QTest::qWaitForWindowExposed(&f); }
    // The first level of the first area, all paid at once: straight on to page 3.
    void tumuOdenmisSatis() {
        // The order matters: the levels belong to an area, and the fee that the "all paid" button
        // copies comes from the level. With nothing left to pay there is nothing to plan, which is
        // why the wizard passes over page 2.
        f.alanKutusu()->setCurrentIndex(1);
        f.dereceKutusu()->setCurrentIndex(1);
        QTest::mouseClick(f.buton(QStringLiteral("Ücretin Tümü Ödendi")), Qt::LeftButton);
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
    }
};

} // namespace

// Drives the enrolment wizard from the opened record to the finished, cancelled or interrupted
// sale. Each test builds its own Site, and many queries have no WHERE, so they count on a database
// that holds no other sale. Q_OBJECT inside a .cpp file needs the .moc include at the end of the
// file.
class TUyelikFormTest : public QObject {
    Q_OBJECT
private slots:
    // One sale through all three pages: fee 1000, discount 100, 250 paid at once, 650 left. On the
    // way it tries the refusals of page 1 and a step back from page 2, then checks that the stored
    // sums still agree.
    void satisGeriIleriVeKapat() {
        Site s;
        QVERIFY(s.bagla());
        s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi, aciklama) VALUES (1, 'Yüzme', 'Havuz alanı')"));
        s.sql(QStringLiteral("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret, aciklama) VALUES "
                             "(1, 1, 'Yıllık', 1000, 'Bir yıl')"));
        // The single door group, so page 3 already shows it in the door box and the plan saved
        // later gets its name.
        s.sql(QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (3, 'Ana Giriş')"));
        UyelikDeposu depo(s.oturum->baglanti());
        TUyelikForm f(depo, 1);
        QStringList mesajlar;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        f.setSoru([](const QString &) { return true; });
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Üyelik"));
        // The record exists as soon as the window is shown, before anything has been entered. That
        // is why cancelling has a row to delete and why an interrupted sale leaves one behind.
        QVERIFY(f.uyelikId() > 0);
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM uyelik_kayitlari")).toInt(), 1);
        QCOMPARE(f.adimKutusu(1)->title(), QStringLiteral(" Adım 1 "));
        QVERIFY(f.adimKutusu(1)->isEnabled() && !f.adimKutusu(2)->isEnabled());
        // The close box does nothing before "Kaydet ve Kapat" or "İptal".
        f.close();
        // close() was called just above; the window has to ignore it, otherwise the record opened
        // at the start would be left without an end.
        QVERIFY(f.isVisible());
        // No area and level: refused with the wizard's message.
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        // value(0) gives an empty string on an empty list, so a wizard that stays silent fails the
        // comparison instead of running out of range.
        QCOMPARE(mesajlar.value(0), kAlanDereceSecilmedi);
        f.alanKutusu()->setCurrentIndex(1);
        f.dereceKutusu()->setCurrentIndex(1);
        // Amounts are written with a dot for thousands and a comma for decimals.
        QCOMPARE(f.kutu(QStringLiteral("Üyelik Ücreti"))->text(), QStringLiteral("1.000,00"));
        // Typing the discount is enough to recalculate the remainder: 1000 - 100 - 0 paid = 900.
        yaz(f.kutu(QStringLiteral("İskonto")), QStringLiteral("100"));
        QCOMPARE(f.kutu(QStringLiteral("Kalan Miktar"))->text(), QStringLiteral("900,00"));
        // The last character is the letter O, not a zero. The text must be refused as a whole and
        // not read as 95, with a message that names the box and the wizard still on page 1.
        yaz(f.kutu(QStringLiteral("Ödenen Miktar")), QStringLiteral("95O"));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        // The count is checked first because the next line indexes entry 1.
        QCOMPARE(mesajlar.size(), 2);
        QVERIFY2(mesajlar[1].contains(QStringLiteral("Ödenen Miktar")), qPrintable(mesajlar[1]));
        QCOMPARE(f.sayfa(), 1);
        yaz(f.kutu(QStringLiteral("Ödenen Miktar")), QStringLiteral("250"));
        // 1000 - 100 - 250 = 650, the amount that page 2 has to plan.
        QCOMPARE(f.kutu(QStringLiteral("Kalan Miktar"))->text(), QStringLiteral("650,00"));
        goruntu(&f, "uyelik1");
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        QCOMPARE(f.sayfa(), 2);
        QVERIFY(f.adimKutusu(2)->isEnabled() && !f.adimKutusu(1)->isEnabled());
        QCOMPARE(f.taksitIzgarasi()->rowCount(), 1); // the amount paid at once
        QCOMPARE(f.odemeIzgarasi()->rowCount(), 1);
        yaz(f.kutu(QStringLiteral("Taksit Sayısı")), QStringLiteral("3"));
        // The 31st shows how the dates are stepped. Three monthly instalments fall on 31 January,
        // 28 February and 31 March; counting the last one from the shortened February date would
        // give 28 March.
        f.ilkTaksitKutusu()->setDate(QDate(2026, 1, 31));
        QTest::mouseClick(f.buton(QStringLiteral("Ödemeleri Planla")), Qt::LeftButton);
        // The row of the 250 paid at once plus three instalments that share the 650.
        QCOMPARE(f.taksitIzgarasi()->rowCount(), 4);
        QVERIFY2(f.taksitAltToplam()->text().startsWith(QStringLiteral("Toplam : 4")),
                 qPrintable(f.taksitAltToplam()->text()));
        // The footer adds up the paid row as well: 250 + 650 = 900, the fee less the discount.
        QVERIFY(f.taksitAltToplam()->text().contains(QStringLiteral("Ücret: 900,00")));
        goruntu(&f, "uyelik2");
        // Odenen = 0 leaves out the row paid at once, so the latest date belongs to an instalment.
        QCOMPARE(s.deger(QStringLiteral("SELECT MAX(Tarih) FROM odeme_plani WHERE Odenen = 0")).toDate(),
                 QDate(2026, 3, 31));
        // Back to page 1 and forward again: one payment of 250, never two.
        QTest::mouseClick(f.buton(QStringLiteral("Önceki Sayfa")), Qt::LeftButton);
        QCOMPARE(f.sayfa(), 1);
        // Page 1 is saved a second time here with the 250 still in its box. The save has to
        // recognise the payment it already wrote, or the member would be credited with 500.
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        QCOMPARE(f.sayfa(), 2);
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM odemeler")).toInt(), 1);
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton); // 650 unplanned added
        QCOMPARE(f.sayfa(), 3);
        // 250 paid plus 650 owed. Had the way back and forward planned the debt twice, the sum
        // would be 1550.
        QCOMPARE(s.para(QStringLiteral("SELECT SUM(Ucret) FROM odeme_plani")), Para::tam(900));
        QCOMPARE(f.kapiKutusu()->currentText(), QStringLiteral("Ana Giriş"));
        // "plan/Ekle" comes before the tick because it puts a fresh plan in the editor, which
        // clears what was set there.
        QTest::mouseClick(f.buton(QStringLiteral("plan/Ekle")), Qt::LeftButton);
        f.tumGunlerKutusu()->setChecked(true);
        QTest::mouseClick(f.buton(QStringLiteral("plan/Kaydet")), Qt::LeftButton);
        QCOMPARE(f.planIzgarasi()->rowCount(), 1);
        QCOMPARE(f.planIzgarasi()->item(0, 0)->text(), QStringLiteral("Ana Giriş"));
        goruntu(&f, "uyelik3");
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve Kapat")), Qt::LeftButton);
        QVERIFY(!f.isVisible());
        // The caller learns from the dialog result that the sale was completed, not merely that
        // the window has gone.
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(s.deger(QStringLiteral("SELECT TumGunler FROM personel_plan")).toInt(), 1);
        // Kalan of the record is what the member still owes. Planning instalments divides that
        // debt but does not lower it, so it stays 650.
        QCOMPARE(s.para(QStringLiteral("SELECT Kalan FROM uyelik_kayitlari")), Para::tam(650));
        QCOMPARE(s.denetim(), QStringList());
        // Still the two refusals from page 1: the later steps produced no message.
        QCOMPARE(mesajlar.size(), 2);
    }

    // Guards against planning the same debt twice by a second click. The question must come before
    // anything is written and must name the total that would result.
    void ikinciPlanSorulur() {
        Site s;
        QVERIFY(s.bagla());
        s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi) VALUES (1, 'Havuz')"));
        s.sql(
            QStringLiteral("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret) VALUES (1, 1, 'Yıllık', 95000)"));
        UyelikDeposu depo(s.oturum->baglanti());
        TUyelikForm f(depo, 1);
        QStringList sorular, mesajlar;
        // Both lambdas work on these locals by reference. The answer stays false in this test, so
        // a question that appears is answered "Hayır".
        bool cevap = false;
        f.setSoru([&](const QString &m) {
            sorular << m;
            return cevap;
        });
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        f.show();
        f.alanKutusu()->setCurrentIndex(1);
        f.dereceKutusu()->setCurrentIndex(1);
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        QCOMPARE(f.sayfa(), 2);
        // The number of instalments is left at its default, which gives one row for the whole
        // 95.000.
        QTest::mouseClick(f.buton(QStringLiteral("Ödemeleri Planla")), Qt::LeftButton);
        QCOMPARE(sorular.size(), 0);
        QCOMPARE(s.para(QStringLiteral("SELECT SUM(Ucret) FROM odeme_plani")), Para::tam(95000));
        // Twice: asked first; "Hayır" keeps the one plan.
        QTest::mouseClick(f.buton(QStringLiteral("Ödemeleri Planla")), Qt::LeftButton);
        QCOMPARE(sorular.size(), 1);
        // 95.000 already planned plus another 95.000 makes 190.000,00, the figure the user needs
        // to see before answering.
        QVERIFY2(sorular[0].contains(QStringLiteral("190.000,00")), qPrintable(sorular[0]));
        QCOMPARE(s.para(QStringLiteral("SELECT SUM(Ucret) FROM odeme_plani")), Para::tam(95000));
        // The grid is checked besides the table, since a refused plan must not show up on the
        // screen either.
        QCOMPARE(f.taksitIzgarasi()->rowCount(), 1);
        QCOMPARE(mesajlar, QStringList());
    }

    // "Ekle" only prepares a plan in the editor; "Kaydet" writes it once, and
    // "Kaydet ve Kapat" writes the edits to that same row. The member then
    // passes the door although the first plan (the lowest id) admits nothing.
    void planEkleYalnizHazirlar() {
        // Works through the three ways a plan reaches the table: not by "Ekle", once by "Kaydet",
        // and as an update when the window closes. It ends by asking the pass engine about the
        // same member, because the rows matter for that decision.
        Site s;
        QVERIFY(s.bagla());
        fitnessAlani(s);
        s.sql(QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi, kontor) VALUES (3, 'Ana Giriş', 1)"));
        // Device 10 belongs to door group 3, the group named in the plans. The pass check at the
        // end needs this link to get from the device to the member's plans.
        s.sql(QStringLiteral("INSERT INTO cihazlar (cihazno, giris_cikis, kapi_grubu) VALUES (10, 1, 3)"));
        Sihirbaz w(s);
        QVERIFY(w.gosterildi());
        TUyelikForm &f = w.f;
        w.tumuOdenmisSatis();
        QCOMPARE(f.sayfa(), 3);
        // Counts in the database at the moment of the call, so it tells a plan that was written
        // from one that merely stands in the editor or the grid.
        auto planSayisi = [&] { return s.deger(QStringLiteral("SELECT COUNT(*) FROM personel_plan")).toInt(); };
        // Ticked before "Ekle" on purpose: the box must come back cleared, or the new plan would
        // inherit the days of the previous one.
        f.tumGunlerKutusu()->setChecked(true);
        QTest::mouseClick(f.buton(QStringLiteral("plan/Ekle")), Qt::LeftButton);
        QCOMPARE(planSayisi(), 0);
        QVERIFY(!f.tumGunlerKutusu()->isChecked()); // a fresh plan in the editor
        // A plan saved with the editor's defaults: no days, not unlimited.
        QTest::mouseClick(f.buton(QStringLiteral("plan/Kaydet")), Qt::LeftButton);
        QCOMPARE(planSayisi(), 1);
        // The second "Ekle" must leave the saved row alone and add none; the count moves from 1 to
        // 2 with the next "Kaydet".
        QTest::mouseClick(f.buton(QStringLiteral("plan/Ekle")), Qt::LeftButton);
        QCOMPARE(planSayisi(), 1);
        f.tumGunlerKutusu()->setChecked(true);
        QTest::mouseClick(f.buton(QStringLiteral("plan/Kaydet")), Qt::LeftButton);
        QCOMPARE(planSayisi(), 2);
        QCOMPARE(f.planIzgarasi()->rowCount(), 2);
        // Edits after "Kaydet" go to the same row, not to a third one.
        f.tarihineKutusu()->setDate(QDate::currentDate().addYears(2));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve Kapat")), Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(planSayisi(), 2);
        // TumGunler = 1 singles out the second plan; the first was saved with the box cleared.
        QCOMPARE(s.deger(QStringLiteral("SELECT Tarihine FROM personel_plan WHERE TumGunler = 1")).toDate(),
                 QDate::currentDate().addYears(2));
        QCOMPARE(w.mesajlar, QStringList());

        // The engine reads the same database as the wizard, with default behaviour settings, so
        // its answer rests on the rows written above.
        GecisMotoru motor(s.db, DavranisAyarlari{}, Program::Panel, {});
        const auto karar = motor.GecisKontrol(QStringLiteral("00001"), 10, 2);
        // The optional is checked before it is dereferenced below, because an empty one has no
        // decision to read.
        QVERIFY(karar.has_value());
        // The first plan allows no day, so permission can come only from the second. An engine
        // that stopped at the lowest id would refuse here.
        QCOMPARE(karar->izin, 1);
        QCOMPARE(karar->mesaj, Mesaj::GecisIzniVerildi);
    }

    // "Ekle", edits and straight to "Kaydet ve Kapat": exactly one row.
    void kaydetVeKapatTekSatirYazar() {
        // Like the test before it, but "plan/Kaydet" is never clicked. Closing has to insert the
        // prepared plan, and insert it once.
        Site s;
        QVERIFY(s.bagla());
        fitnessAlani(s);
        s.sql(QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (3, 'Ana Giriş')"));
        Sihirbaz w(s);
        QVERIFY(w.gosterildi());
        TUyelikForm &f = w.f;
        w.tumuOdenmisSatis();
        QTest::mouseClick(f.buton(QStringLiteral("plan/Ekle")), Qt::LeftButton);
        f.tumGunlerKutusu()->setChecked(true);
        f.tarihineKutusu()->setDate(QDate::currentDate().addMonths(6));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve Kapat")), Qt::LeftButton);
        QVERIFY(!f.isVisible());
        // The count comes first: the two queries after it have no WHERE and say something definite
        // only while there is a single row.
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM personel_plan")).toInt(), 1);
        QCOMPARE(s.deger(QStringLiteral("SELECT TumGunler FROM personel_plan")).toInt(), 1);
        QCOMPARE(s.deger(QStringLiteral("SELECT Tarihine FROM personel_plan")).toDate(), QDate::currentDate().addMonths(6));
    }

    // Amounts are kept in thousandths: the boxes and grids show the third
    // decimal where there is one, "Ücretin Tümü Ödendi" pays the stored fee,
    // and the remainder as a two-decimal screen shows it is accepted.
    void ucuncuOndalikKaybolmaz() {
        // Two sales in turn: one paid in full with a fee that has a third decimal, and one whose
        // fee does not divide evenly by three. Both would leave or lose thousandths if an amount
        // were rounded on its way between screen and table.
        Site s;
        QVERIFY(s.bagla());
        s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi) VALUES (1, 'Fitness')"));
        s.sql(QStringLiteral("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret) VALUES "
                             "(1, 1, 'Kurumsal', 1234567.891), (2, 1, 'Yıllık', 95000)"));
        {
            // The inner scope ends the first wizard and its store before the rows are deleted
            // below, and lets the second sale use the same names.
            UyelikDeposu depo(s.oturum->baglanti());
            TUyelikForm f(depo, 1);
            QStringList mesajlar;
            f.setMesajGoster([&](const QString &m) { mesajlar << m; });
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            f.alanKutusu()->setCurrentIndex(1);
            // findData() looks the level up by its id, so the test does not depend on the order in
            // which the box lists the two levels.
            f.dereceKutusu()->setCurrentIndex(f.dereceKutusu()->findData(1));
            QCOMPARE(f.kutu(QStringLiteral("Üyelik Ücreti"))->text(), QStringLiteral("1.234.567,891"));
            QTest::mouseClick(f.buton(QStringLiteral("Ücretin Tümü Ödendi")), Qt::LeftButton);
            // The box must carry all three decimals. Paying 1.234.567,89 instead would leave 0,001
            // owed and send the wizard to page 2 for it.
            QCOMPARE(f.kutu(QStringLiteral("Ödenen Miktar"))->text(), QStringLiteral("1.234.567,891"));
            QCOMPARE(f.kutu(QStringLiteral("Kalan Miktar"))->text(), QStringLiteral("0,00"));
            QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
            QCOMPARE(f.sayfa(), 3); // nothing left: no 0,001 to plan
            QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve Kapat")), Qt::LeftButton);
            QCOMPARE(mesajlar, QStringList());
            // Para::binde takes thousandths, so 1234567891 stands for 1.234.567,891.
            QCOMPARE(s.para(QStringLiteral("SELECT SUM(Ucret) FROM odemeler")), Para::binde(1234567891));
            QCOMPARE(s.para(QStringLiteral("SELECT Kalan FROM uyelik_kayitlari")), Para());
            // The payment made at once has a plan row of its own, so even a sale with nothing left
            // holds one.
            QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM odeme_plani")).toInt(), 1);
        }
        // The second sale reads its sums and counts without a WHERE, so the first must be gone
        // from all three tables. Payments and instalments go before the membership they point to.
        s.sql(QStringLiteral("DELETE FROM odemeler"));
        s.sql(QStringLiteral("DELETE FROM odeme_plani"));
        s.sql(QStringLiteral("DELETE FROM uyelik_kayitlari"));

        UyelikDeposu depo(s.oturum->baglanti());
        TUyelikForm f(depo, 1);
        QStringList mesajlar;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        // Stands in for the payment dialog and answers with 31.666,67, the instalment as rounded
        // to two decimals. That is 0,004 more than the row really holds.
        f.setOdemeSor([] {
            return std::make_optional(std::make_pair(*Para::coz(QStringLiteral("31.666,67")), QDate::currentDate()));
        });
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.alanKutusu()->setCurrentIndex(1);
        f.dereceKutusu()->setCurrentIndex(f.dereceKutusu()->findData(2));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        QCOMPARE(f.sayfa(), 2);
        yaz(f.kutu(QStringLiteral("Taksit Sayısı")), QStringLiteral("3"));
        QTest::mouseClick(f.buton(QStringLiteral("Ödemeleri Planla")), Qt::LeftButton);
        QCOMPARE(f.taksitIzgarasi()->rowCount(), 3);
        // 95.000 / 3 is cut to 31.666,666 for the first two rows, together 63.333,332. The last
        // row takes the rest, 31.666,668, so the three add up to exactly 95.000.
        QCOMPARE(f.taksitIzgarasi()->item(0, 3)->text(), QStringLiteral("31.666,666"));
        QCOMPARE(f.taksitIzgarasi()->item(2, 3)->text(), QStringLiteral("31.666,668"));
        // The current row decides which instalment "odeme/Ekle" pays.
        f.taksitIzgarasi()->setCurrentCell(0, 2);
        QTest::mouseClick(f.buton(QStringLiteral("odeme/Ekle")), Qt::LeftButton);
        QCOMPARE(mesajlar, QStringList());
        // The payment is stored as the 31.666,666 that was open, not as the 31.666,67 entered.
        // Storing the entered amount would make the payments exceed the instalment.
        QCOMPARE(s.para(QStringLiteral("SELECT SUM(Ucret) FROM odemeler")), Para::binde(31666666));
        // Column 3 shows what is left of the instalment, so it drops to zero once the row is paid.
        QCOMPARE(f.taksitIzgarasi()->item(0, 3)->text(), QStringLiteral("0,00"));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        QCOMPARE(f.sayfa(), 3);
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve Kapat")), Qt::LeftButton);
        // Still three rows: the payment was booked on an existing instalment, and the fully
        // planned debt gave page 3 no reason to add another.
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM odeme_plani")).toInt(), 3);
        // 95.000,000 - 31.666,666 = 63.333,334.
        QCOMPARE(s.para(QStringLiteral("SELECT Kalan FROM uyelik_kayitlari")), Para::binde(63333334));
        QCOMPARE(s.denetim(), QStringList());
    }

    // The desk ends mid-wizard (nothing of the window runs any more), then starts
    // again over the same settings folder: the sale left on page 2 is finished
    // (its payment kept, the unplanned 650 one instalment due the day after the
    // sale), the one left on page 1 holds no money and goes, a finished sale
    // and another desk's sale in progress are not touched.
    void yarimKalanSatisBirSonrakiAcilistaKapanir() {
        // Leaves four records behind in different states and lets a second session over the same
        // folder tidy up. The list of unfinished sales decides what is touched, not the look of a
        // row.
        Site s;
        QVERIFY(s.bagla());
        s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi) VALUES (1, 'Fitness')"));
        s.sql(QStringLiteral("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret) VALUES (1, 1, 'Yıllık', 750)"));
        UyelikDeposu satislar(s.oturum->baglanti());
        // Opens a wizard, runs the given steps and returns the record id; the window is then
        // destroyed without its close buttons. A window that never appears returns 0, which the
        // QVERIFY on the three ids catches.
        auto sihirbaz = [&](auto &&adimlar) {
            // The third argument is the session's list of unfinished sales. With it the wizard's
            // record can be found again after the window is gone.
            auto f = std::make_unique<TUyelikForm>(satislar, 1, &s.oturum->yarimSatislar());
            // QFAIL returns from this lambda alone, yet it marks the test as failed, so an
            // unexpected message is not lost.
            f->setMesajGoster([](const QString &m) { QFAIL(qPrintable(m)); });
            f->show();
            if (!QTest::qWaitForWindowExposed(f.get())) return 0;
            adimlar(*f);
            return f->uyelikId(); // the window goes without closing: the desk ended here
        };
        const QDate satisGunu = QDate::currentDate();
        // The fee is 750 and 100 is paid, so moving to page 2 stores the payment while 650 is
        // still without an instalment.
        const int sayfa2 = sihirbaz([&](TUyelikForm &f) {
            f.alanKutusu()->setCurrentIndex(1);
            f.dereceKutusu()->setCurrentIndex(1);
            yaz(f.kutu(QStringLiteral("Ödenen Miktar")), QStringLiteral("100"));
            QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
            QCOMPARE(f.sayfa(), 2);
        });
        // No steps at all: what remains is the empty record that opening the wizard created.
        const int sayfa1 = sihirbaz([](TUyelikForm &) {});
        // This sale is closed in the regular way, which must take it off the list. The count of
        // two report lines further down depends on it.
        const int bitmis = sihirbaz([](TUyelikForm &f) {
            f.alanKutusu()->setCurrentIndex(1);
            f.dereceKutusu()->setCurrentIndex(1);
            QTest::mouseClick(f.buton(QStringLiteral("Ücretin Tümü Ödendi")), Qt::LeftButton);
            QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
            QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve Kapat")), Qt::LeftButton);
        });
        QVERIFY(sayfa2 > 0 && sayfa1 > 0 && bitmis > 0);
        // Another desk's sale on its page 1 (not in this desk's list).
        s.sql(QStringLiteral("INSERT INTO uyelik_kayitlari (Personel_Id, Tarih, Ucret, iskonto, Odenen, Kalan) "
                             "VALUES (1, '2026-03-10', 0, 0, 0, 0)"));
        // The row inserted just above has the highest id.
        const int baskaMasa = s.deger(QStringLiteral("SELECT MAX(id) FROM uyelik_kayitlari")).toInt();
        // The part of the debt that no instalment covers: 650 owed minus 0 planned. The row of the
        // 100 paid at once adds nothing, since its own Kalan is zero.
        QCOMPARE(s.para(QStringLiteral("SELECT Kalan - (SELECT COALESCE(SUM(Kalan), 0) FROM odeme_plani p WHERE "
                                       "p.Uyelik_Kayit_ID = u.id) FROM uyelik_kayitlari u WHERE id = %1")
                            .arg(sayfa2)),
                 Para::tam(650)); // what a kill on page 2 leaves

        // A second session on the same settings folder, as a restart of the desk would open it. It
        // has to find the list there, because nothing is handed over from the first session.
        MasaOturumu yeniden(s.klasor.path());
        QVERIFY(yeniden.baglan());
        UyelikDeposu depo(yeniden.baglanti());
        const QStringList satirlar = yarimSatislariKapat(yeniden.yarimSatislar(), depo);
        // One line for the sale completed and one for the record removed. The finished sale and
        // the other desk's sale must not appear.
        QCOMPARE(satirlar.size(), 2);
        QVERIFY2(satirlar.join(u'\n').contains(QStringLiteral("650,00")), qPrintable(satirlar.join(u'\n')));
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM uyelik_kayitlari WHERE id = %1").arg(sayfa1)).toInt(), 0);
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM uyelik_kayitlari WHERE id = %1").arg(baskaMasa)).toInt(), 1);
        QCOMPARE(s.para(QStringLiteral("SELECT SUM(Ucret) FROM odemeler WHERE Uyelik_Kayit_ID = %1").arg(sayfa2)),
                 Para::tam(100));
        // The debt itself is unchanged by the clean-up; what changes is that the instalments now
        // add up to it, as the next check shows.
        QCOMPARE(s.para(QStringLiteral("SELECT Kalan FROM uyelik_kayitlari WHERE id = %1").arg(sayfa2)), Para::tam(650));
        QCOMPARE(s.para(QStringLiteral("SELECT SUM(Kalan) FROM odeme_plani WHERE Uyelik_Kayit_ID = %1").arg(sayfa2)),
                 Para::tam(650));
        // Kalan > 0 skips the row of the 100 paid on the day of the sale and leaves the instalment
        // that the clean-up added.
        QCOMPARE(s.deger(
                      QStringLiteral("SELECT Tarih FROM odeme_plani WHERE Uyelik_Kayit_ID = %1 AND Kalan > 0").arg(sayfa2))
                     .toDate(),
                 satisGunu.addDays(1));
        // The one row from paying everything at once; a second would mean that the clean-up had
        // planned a sale already closed.
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM odeme_plani WHERE Uyelik_Kayit_ID = %1").arg(bitmis)).toInt(),
                 1);
        QCOMPARE(s.denetim(), QStringList());
        // Closed once: the next start has nothing to do.
        QCOMPARE(yarimSatislariKapat(yeniden.yarimSatislar(), depo), QStringList());
    }

    // The same with a real desk process: left on page 2 (100 paid, 650 not
    // yet planned) and ended by SIGTERM, then the next start closes the sale.
    void satisOrtasindaOldurulenMasa() {
        // Repeats the page 2 case across a process boundary, where no destructor or closing code
        // of the wizard can be relied on. Before and after the clean-up it measures the same
        // figure, the debt not covered by instalments.
        Site s;
        QVERIFY(s.bagla());
        s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi) VALUES (1, 'Fitness')"));
        s.sql(QStringLiteral("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret) VALUES (1, 1, 'Yıllık', 750)"));
        QProcess masa;
        // Errors of the child go straight to the output of the test, while its standard output
        // stays available for the line read below.
        masa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // SATIS_YARIDA has to be a string literal with the path of the helper program. The helper
        // gets the same settings folder, so its unfinished sale is recorded where the next session
        // looks.
        masa.start(QStringLiteral(SATIS_YARIDA), {s.klasor.path()});
        QVERIFY(masa.waitForStarted());
        while (!masa.canReadLine()) QVERIFY2(masa.waitForReadyRead(60000), "the desk printed nothing");
        // The loop above waits until a whole line is there, since reading earlier could return
        // half of it. The line holds the record id and the page, separated by a space; trimmed()
        // removes the line break after the page.
        const QStringList cikti = QString::fromUtf8(masa.readLine()).split(u' ');
        const int id = cikti.value(0).toInt();
        QCOMPARE(cikti.value(1).trimmed(), QStringLiteral("2"));
        masa.terminate(); // SIGTERM
        QVERIFY(masa.waitForFinished(30000));
        // On Unix QProcess reports CrashExit when a signal ended the process. A normal exit would
        // mean that the helper caught the signal and had a chance to tidy up, and the test would
        // then prove nothing.
        QCOMPARE(masa.exitStatus(), QProcess::CrashExit);
        // SUM over no rows is NULL, and COALESCE makes it 0. Without it the whole subtraction
        // would be NULL whenever a sale has no instalments.
        const QString kapsanmayan =
            QStringLiteral(
                "SELECT u.Kalan - COALESCE((SELECT SUM(p.Kalan) FROM odeme_plani p WHERE p.Uyelik_Kayit_ID = u.id), 0) "
                "FROM uyelik_kayitlari u WHERE u.id = %1")
                .arg(id);
        QCOMPARE(s.para(kapsanmayan), Para::tam(650));

        MasaOturumu yeniden(s.klasor.path());
        QVERIFY(yeniden.baglan());
        UyelikDeposu depo(yeniden.baglanti());
        QCOMPARE(yarimSatislariKapat(yeniden.yarimSatislar(), depo).size(), 1);
        // After the clean-up 650 owed minus 650 planned leaves zero, which is what Para() stands
        // for.
        QCOMPARE(s.para(kapsanmayan), Para());
        QCOMPARE(s.para(QStringLiteral("SELECT SUM(Ucret) FROM odemeler WHERE Uyelik_Kayit_ID = %1").arg(id)),
                 Para::tam(100));
        QCOMPARE(s.denetim(), QStringList());
    }

    // Cancels on the last page, when the record, its payment and its plan row are already stored.
    // "Hayır" must leave them all, "Evet" must remove them all.
    void iptalHerSeyiSiler() {
        Site s;
        QVERIFY(s.bagla());
        s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi) VALUES (1, 'Fitness')"));
        s.sql(QStringLiteral("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret) VALUES (1, 1, 'Aylık', 300)"));
        UyelikDeposu depo(s.oturum->baglanti());
        TUyelikForm f(depo, 1);
        QStringList sorular;
        bool cevap = false;
        f.setSoru([&](const QString &m) {
            sorular << m;
            return cevap;
        });
        f.setMesajGoster([](const QString &) {});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.alanKutusu()->setCurrentIndex(1);
        f.dereceKutusu()->setCurrentIndex(1);
        QTest::mouseClick(f.buton(QStringLiteral("Ücretin Tümü Ödendi")), Qt::LeftButton);
        QCOMPARE(f.kutu(QStringLiteral("Kalan Miktar"))->text(), QStringLiteral("0,00"));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        QCOMPARE(f.sayfa(), 3); // nothing left to plan
        // The first click is answered with "Hayır", since cevap is still false.
        QTest::mouseClick(f.buton(QStringLiteral("İptal")), Qt::LeftButton);
        QCOMPARE(sorular.value(0), QStringLiteral("Kayıtları iptal edip çıkmak istediğinizden emin misiniz?"));
        QVERIFY(f.isVisible()); // "Hayır": nothing changes
        // The payment was written when page 1 was saved, so it is in the table long before the
        // sale is closed. Cancelling therefore has to delete rows and cannot just drop the window.
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM odemeler")).toInt(), 1);
        // The lambda reads cevap by reference at the moment of the question, so the next click is
        // answered with "Evet".
        cevap = true;
        QTest::mouseClick(f.buton(QStringLiteral("İptal")), Qt::LeftButton);
        QVERIFY(!f.isVisible());
        for (const char *t : {"uyelik_kayitlari", "odeme_plani", "odemeler", "personel_plan"})
            QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(), 0);
    }
};

// The two small dialogs on their own. Neither needs a database: one hands back an amount, the
// other a mark for the chosen instalment.
class TOdemeFormTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the starting values, the refusal of a zero amount and the parsing of a typed one.
    // After a refusal the dialog stays open, so the user can correct the amount.
    void odemeFormuTutariDenetler() {
        TOdemeForm f;
        QStringList mesajlar;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Ödeme Formu"));
        QCOMPARE(f.miktarKutusu()->text(), QStringLiteral("0,00"));
        QCOMPARE(f.tarihKutusu()->date(), QDate::currentDate());
        QVERIFY(!f.kartNoEtiketi()->isVisible()); // no member named: no empty member rows
        // Naming the member on a window already shown must reveal the rows at once, without
        // opening it again.
        f.setUye(QStringLiteral("00001"), QStringLiteral("Ada Kaya"));
        QVERIFY(f.kartNoEtiketi()->isVisible());
        QCOMPARE(f.adSoyadEtiketi()->text(), QStringLiteral("Ada Kaya"));
        goruntu(&f, "odeme");
        QTest::mouseClick(f.odemeYapButonu(), Qt::LeftButton);
        QCOMPARE(mesajlar.size(), 1);
        QVERIFY(f.isVisible());
        // Typed with one decimal and a thousands dot: 1.250,5 is 1250,500, or 1250500 in
        // thousandths. Reading the dot as a decimal point would give little more than 1.
        yaz(f.miktarKutusu(), QStringLiteral("1.250,5"));
        QTest::mouseClick(f.odemeYapButonu(), Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The amount is read after the dialog has closed, which is when a caller asks for it.
        QCOMPARE(f.tutar(), Para::binde(1250500));
    }

    // The dialog answers through isaret(): the id of the chosen instalment, or -2 while nothing
    // has been chosen.
    void secimFormuIsaretVerir() {
        TOdemeSecimForm f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Ödeme Seçimi"));
        // Each entry starts with id and due date, followed by the amount, what is paid and what is
        // left: 100 - 40 = 60 for the first, 100 - 0 = 100 for the second.
        const QList<AcikTaksit> l = {{11, QDate(2026, 3, 1), Para::tam(100), Para::tam(40), Para::tam(60), {}, 0},
                                     {12, QDate(2026, 4, 1), Para::tam(100), Para(), Para::tam(100), {}, 0}};
        f.yukle(l, Para::tam(150));
        QCOMPARE(f.izgara()->rowCount(), 2);
        QCOMPARE(f.izgara()->item(0, 3)->text(), QStringLiteral("60,00"));
        QVERIFY2(f.altToplam()->text().startsWith(QStringLiteral("Toplam : 2")), qPrintable(f.altToplam()->text()));
        // 60 + 100 = 160, the sum of what is left and not of the original amounts.
        QVERIFY(f.altToplam()->text().contains(QStringLiteral("Kalan: 160,00")));
        QCOMPARE(f.isaret(), -2);
        f.show();
        f.izgara()->selectRow(1);
        goruntu(&f, "secim");
        QTest::mouseClick(f.secButonu(), Qt::LeftButton);
        // The mark is the id from the loaded list, 12, and not the row number 1 that was selected.
        QCOMPARE(f.isaret(), 12);
        // Closing with the close box leaves −2.
        f.yukle(l, Para::tam(50));
        f.show();
        f.close();
        QCOMPARE(f.isaret(), -2);
    }
};

// Sells credits through the two steps of the window, checking first the price calculation in both
// directions and then the booked rows.
class TKontorFormTest : public QObject {
    Q_OBJECT
private slots:
    void fiyatIkiYondeVeSatis() {
        Site s;
        QVERIFY(s.bagla());
        KontorDeposu depo(s.oturum->baglanti());
        // The unit price comes from the session, which takes it from KontorUcreti=2 in the
        // settings; the discount of 10 checked below comes from the member's card.
        TKontorForm f(depo, 1, s.oturum->kontorBirimFiyati());
        QStringList mesajlar;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        f.setSoru([](const QString &) { return true; });
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Kontör İşlemleri"));
        QCOMPARE(f.birimKutusu()->text(), QStringLiteral("2,00"));
        QCOMPARE(f.iskontoKutusu()->value(), 10);
        QCOMPARE(f.miktarKutusu()->text(), QStringLiteral("0"));
        // The rest of the price is due tomorrow unless the user picks another day.
        QCOMPARE(f.odemeTarihiKutusu()->date(), QDate::currentDate().addDays(1));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        QCOMPARE(mesajlar.size(), 1); // 0 credits refused
        QCOMPARE(f.adim(), 1);
        yaz(f.miktarKutusu(), QStringLiteral("50"));
        // 50 credits at 2,00 are 100,00; less 10 percent that makes 90,00.
        QCOMPARE(f.ucretKutusu()->text(), QStringLiteral("90,00"));
        // The other direction: one credit costs 1,80 after the discount, so 45 buys 25. Each box
        // recalculates the other, and the typed one must keep the user's text.
        yaz(f.ucretKutusu(), QStringLiteral("45"));
        QCOMPARE(f.miktarKutusu()->text(), QStringLiteral("25"));
        yaz(f.ucretKutusu(), QStringLiteral("90"));
        QCOMPARE(f.miktarKutusu()->text(), QStringLiteral("50"));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve İlerle")), Qt::LeftButton);
        QCOMPARE(f.adim(), 2);
        QCOMPARE(f.kalanKutusu()->text(), QStringLiteral("90,00"));
        // While typing, the remainder may go below zero: 90 - 95 = -5,00 is shown as it is. The
        // refusal comes with the save button, not with the keystroke.
        yaz(f.odenenKutusu(), QStringLiteral("95"));
        QCOMPARE(f.kalanKutusu()->text(), QStringLiteral("-5,00"));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve Kapat")), Qt::LeftButton);
        QCOMPARE(mesajlar.size(), 2); // paid above the price refused
        // The refusal has to come before the first write; credits without a valid payment must not
        // be left behind.
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM personel_kontor")).toInt(), 0);
        yaz(f.odenenKutusu(), QStringLiteral("50"));
        QCOMPARE(f.kalanKutusu()->text(), QStringLiteral("40,00"));
        goruntu(&f, "kontor2");
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet ve Kapat")), Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(mesajlar.size(), 2);
        // The balance on the member's card carries the 50 credits although just 50 of the 90 is
        // paid; the missing 40 is kept as an open instalment.
        QCOMPARE(s.deger(QStringLiteral("SELECT kontor FROM personel_kartlari WHERE id = 1")).toInt(), 50);
        QCOMPARE(s.para(QStringLiteral("SELECT Kalan FROM odeme_plani WHERE Kalan > 0")), Para::tam(40));
        // Payments for credits carry -10 in the column that otherwise holds a membership id, which
        // keeps them apart from the payments of real memberships.
        QCOMPARE(s.para(QStringLiteral("SELECT SUM(Ucret) FROM odemeler WHERE Uyelik_Kayit_ID = -10")), Para::tam(50));
        QCOMPARE(s.denetim(), QStringList());
    }
};

// Shows a member's memberships and edits one of them. The test prepares the sale through the
// store, without the wizard, so that all figures in the window are known beforehand.
class TPersonelUyelikFormTest : public QObject {
    Q_OBJECT
private slots:
    void listelerVeDuzenle() {
        Site s;
        QVERIFY(s.bagla());
        s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi, aciklama) VALUES (1, 'Yüzme', 'Havuz alanı')"));
        // Two levels with different fees, because the edit further down changes from the one of
        // 1000 to the one of 600.
        s.sql(QStringLiteral("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret, aciklama) VALUES "
                             "(1, 1, 'Yıllık', 1000, 'Bir yıl'), (2, 1, 'Altı Aylık', 600, 'Yarım yıl')"));
        s.sql(QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (3, 'Ana Giriş')"));
        // A membership sold through the store: 1000 less 100, 250 paid at once,
        // 300 planned in two instalments, 350 left unplanned.
        UyelikDeposu depo(s.oturum->baglanti());
        // The sale is built in the order the store needs: opening gives the id, and the data of
        // page 1, the instalments and the plan are then saved under it.
        const Sonuc<int> id = depo.uyelikAc(1, QDate(2026, 1, 10));
        QVERIFY(id);
        UyelikSatiri u;
        u.id = *id;
        u.personelId = 1;
        u.alanId = 1;
        u.dereceId = 1;
        u.tarih = QDate(2026, 1, 10);
        u.ucret = Para::tam(1000);
        u.iskonto = Para::tam(100);
        u.odenen = Para::tam(250);
        QVERIFY(depo.adim1Kaydet(u, QStringLiteral("Yüzme")));
        QVERIFY(depo.taksitEkle(*id, QDate(2026, 2, 1), Para::tam(150), QStringLiteral("Yüzme")));
        QVERIFY(depo.taksitEkle(*id, QDate(2026, 3, 1), Para::tam(150), QStringLiteral("Yüzme")));
        GirisPlani g;
        g.kapiNo = 3;
        g.tarihinden = QDate(2026, 1, 10);
        g.tarihine = QDate(2027, 1, 9);
        g.tumGunler = true;
        QVERIFY(depo.planKaydet(*id, g));
        // All instalments in one string, ordered by id so that two readings can be compared
        // directly. It is read again after the edits to show that they changed none of the
        // amounts.
        const auto taksitlerOnce = s.deger(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(id, ':', Ucret, ':', Odenen, ':', "
                                                          "Kalan) ORDER BY id) FROM odeme_plani"))
                                       .toString();

        TPersonelUyelikForm f(depo, 1, QStringLiteral("Ada"), QStringLiteral("Kaya"));
        QStringList mesajlar;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Personel Üyelik Bilgileri"));
        // The five leading spaces are part of the caption.
        QCOMPARE(f.baslikEtiketi()->text(), QStringLiteral("     Ada Kaya"));
        QCOMPARE(f.uyelikIzgarasi()->rowCount(), 1);
        // The single membership is selected without a click, which is why the details below are
        // already filled.
        QCOMPARE(f.seciliUyelikId(), *id);
        QCOMPARE(f.uyelikIzgarasi()->item(0, 0)->text(), QStringLiteral("Yüzme"));
        QCOMPARE(f.uyelikIzgarasi()->item(0, 1)->text(), QStringLiteral("Yıllık"));
        QCOMPARE(f.uyelikIzgarasi()->item(0, 6)->text(), QStringLiteral("650,00"));
        QCOMPARE(f.alanMemo()->toPlainText(), QStringLiteral("Havuz alanı"));
        QCOMPARE(f.dereceMemo()->toPlainText(), QStringLiteral("Bir yıl"));
        // The balance box shows the part without an instalment: 650 owed - 300 planned = 350. It
        // is a different figure from the 650 in the grid.
        QCOMPARE(f.bakiyeKutusu()->text(), QStringLiteral("350,00"));
        // The row of the 250 paid at once and the two instalments of 150.
        QCOMPARE(f.taksitIzgarasi()->rowCount(), 3);
        QVERIFY2(f.taksitAltToplam()->text().startsWith(QStringLiteral("Toplam : 3")),
                 qPrintable(f.taksitAltToplam()->text()));
        QVERIFY(f.taksitAltToplam()->text().contains(QStringLiteral("Kalan: 300,00")));
        QCOMPARE(f.odemeIzgarasi()->rowCount(), 1);
        QCOMPARE(f.odemeIzgarasi()->item(0, 1)->text(), QStringLiteral("250,00"));
        QCOMPARE(f.planIzgarasi()->rowCount(), 1);
        QCOMPARE(f.planIzgarasi()->item(0, 0)->text(), QStringLiteral("Ana Giriş"));
        goruntu(&f, "personelUyelik");

        // "Düzenle": bad discounts refused with the typed text kept, then an
        // exact one saved; Kalan follows every change.
        bool acildi = false;
        QStringList dialogMesajlari;
        // The window hands its edit dialog to this callback, which plays the user. A failing check
        // in here leaves just the lambda, but the test is still marked as failed.
        f.setDuzenleAc([&](TUyelikDuzenleForm &d) {
            acildi = true;
            d.setMesajGoster([&](const QString &m) { dialogMesajlari << m; });
            d.setSoru([](const QString &) { return true; });
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("Üyelik Bilgilerini Düzenle"));
            QCOMPARE(d.kutu(QStringLiteral("Üyelik Ücreti"))->text(), QStringLiteral("1.000,00"));
            // The fee follows from the level and the remainder from the other amounts, so neither
            // can be typed over.
            QVERIFY(d.kutu(QStringLiteral("Üyelik Ücreti"))->isReadOnly());
            QVERIFY(d.kutu(QStringLiteral("Kalan Miktar"))->isReadOnly());
            QCOMPARE(d.kutu(QStringLiteral("Ödenen Miktar"))->text(), QStringLiteral("250,00"));
            QCOMPARE(d.dereceKutusu()->currentData().toInt(), 1);
            struct Durum {
                const char *yazilan;
                const char *mesajda; // nullptr: accepted
            };
            // Three ways to be wrong: a letter O in place of a zero, a discount above the fee of
            // 1000, and 800, which is below the fee but would leave a price of 200 with 250
            // already paid.
            const Durum durumlar[] = {{"1O0", "İskonto"}, {"1.200", "büyük olamaz"}, {"800", "büyük olamaz"}};
            for (const Durum &k : durumlar) {
                yaz(d.kutu(QStringLiteral("İskonto")), QString::fromUtf8(k.yazilan));
                // The count before the click makes sure that the message examined is the one this
                // case caused.
                const qsizetype once = dialogMesajlari.size();
                QTest::mouseClick(d.kaydetButonu(), Qt::LeftButton);
                QCOMPARE(dialogMesajlari.size(), once + 1);
                QVERIFY2(dialogMesajlari.last().contains(QString::fromUtf8(k.mesajda)), qPrintable(dialogMesajlari.last()));
                QVERIFY(d.isVisible());
                // The rejected text stays in the box as typed, so the user can correct it instead
                // of starting again.
                QCOMPARE(d.kutu(QStringLiteral("İskonto"))->text(), QString::fromUtf8(k.yazilan));
            }
            // None of the three refused attempts has reached the table.
            QCOMPARE(s.para(QStringLiteral("SELECT iskonto FROM uyelik_kayitlari")), Para::tam(100));
            yaz(d.kutu(QStringLiteral("İskonto")), QStringLiteral("100,125"));
            // 1000 - 100,125 - 250 = 649,875, which this dialog rounds to two decimals. The exact
            // value is checked in the table after saving.
            QCOMPARE(d.kutu(QStringLiteral("Kalan Miktar"))->text(), QStringLiteral("649,88"));
            goruntu(&d, "uyelikDuzenle");
            QTest::mouseClick(d.kaydetButonu(), Qt::LeftButton);
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        QTest::mouseClick(f.duzenleButonu(), Qt::LeftButton);
        QVERIFY(acildi);
        // The three refusals, and no message from the successful save.
        QCOMPARE(dialogMesajlari.size(), 3);
        QCOMPARE(s.para(QStringLiteral("SELECT iskonto FROM uyelik_kayitlari")), Para::binde(100125));
        QCOMPARE(s.para(QStringLiteral("SELECT Kalan FROM uyelik_kayitlari")), Para::binde(649875));
        QCOMPARE(s.para(QStringLiteral("SELECT Odenen FROM uyelik_kayitlari")), Para::tam(250));
        // 100,125 appears as 100,13 in the grid, while the table keeps the third decimal.
        QCOMPARE(f.uyelikIzgarasi()->item(0, 4)->text(), QStringLiteral("100,13"));
        QCOMPARE(f.uyelikIzgarasi()->item(0, 6)->text(), QStringLiteral("649,88"));
        // 649,875 - 300 planned = 349,875, shown as 349,88. The window has to reload after the
        // dialog for this to change.
        QCOMPARE(f.bakiyeKutusu()->text(), QStringLiteral("349,88"));

        // A new level sets the fee; the instalments stay as they were.
        f.setDuzenleAc([&](TUyelikDuzenleForm &d) {
            d.setMesajGoster([&](const QString &m) { dialogMesajlari << m; });
            d.show();
            // Choosing the level replaces the fee at once and keeps the discount and the payment:
            // 600 - 100,125 - 250 = 249,875, shown as 249,88.
            d.dereceKutusu()->setCurrentIndex(d.dereceKutusu()->findData(2));
            QCOMPARE(d.kutu(QStringLiteral("Üyelik Ücreti"))->text(), QStringLiteral("600,00"));
            QCOMPARE(d.kutu(QStringLiteral("Kalan Miktar"))->text(), QStringLiteral("249,88"));
            QTest::mouseClick(d.kaydetButonu(), Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        QTest::mouseClick(f.duzenleButonu(), Qt::LeftButton);
        QCOMPARE(dialogMesajlari.size(), 3);
        QCOMPARE(s.para(QStringLiteral("SELECT Ucret FROM uyelik_kayitlari")), Para::tam(600));
        QCOMPARE(s.para(QStringLiteral("SELECT Kalan FROM uyelik_kayitlari")), Para::binde(249875));
        QCOMPARE(f.uyelikIzgarasi()->item(0, 1)->text(), QStringLiteral("Altı Aylık"));
        // The same query as before the edits, so any change to an instalment's amounts, or a row
        // added or removed, would show as a different string.
        QCOMPARE(s.deger(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(id, ':', Ucret, ':', Odenen, ':', Kalan) ORDER BY id) "
                                        "FROM odeme_plani"))
                     .toString(),
                 taksitlerOnce);

        // "İptal" after an edit asks first; "Hayır" keeps the dialog and the typed value.
        f.setDuzenleAc([&](TUyelikDuzenleForm &d) {
            QStringList sorular;
            // False for the first "İptal" and set to true before the second, so the one dialog
            // goes through both answers.
            bool cevap = false;
            d.setSoru([&](const QString &m) {
                sorular << m;
                return cevap;
            });
            d.show();
            yaz(d.kutu(QStringLiteral("İskonto")), QStringLiteral("50"));
            QTest::mouseClick(d.iptalButonu(), Qt::LeftButton);
            QCOMPARE(sorular.size(), 1);
            QVERIFY(d.isVisible());
            QCOMPARE(d.kutu(QStringLiteral("İskonto"))->text(), QStringLiteral("50"));
            cevap = true;
            QTest::mouseClick(d.iptalButonu(), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        QTest::mouseClick(f.duzenleButonu(), Qt::LeftButton);
        // The 50 typed before leaving was not saved; the discount is still the 100,125 of the
        // first edit.
        QCOMPARE(s.para(QStringLiteral("SELECT iskonto FROM uyelik_kayitlari")), Para::binde(100125));
        // The dialogs report to their own list, so this one stays empty unless the membership
        // window itself complained.
        QCOMPARE(mesajlar, QStringList());
        QCOMPARE(s.denetim(), QStringList());
    }
};

// Runs the four test classes one after another in a single process, since widgets need one
// QApplication that outlives them. The arguments go to each class.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    int hata = 0;
    TUyelikFormTest t1;
    TOdemeFormTest t2;
    TKontorFormTest t3;
    TPersonelUyelikFormTest t4;
    // qExec() returns the number of failed tests. Adding them up makes the exit code non-zero when
    // any class had a failure, where keeping just the last result would hide the earlier ones.
    for (QObject *t : std::initializer_list<QObject *>{&t1, &t2, &t3, &t4}) hata += QTest::qExec(t, argc, argv);
    return hata;
}

#include "ParaPencereTestleri.moc"
