// The MW device dialog offscreen: captions, the number box's rules, what it returns.
#include "devices/ui/Tyenicihazform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velkora;

// Qt Test runs each private slot as a test of its own. Each builds its own dialogs, so their order
// does not matter.
class TyenicihazformTest : public QObject {
    Q_OBJECT
private slots:
    void yeniVeDuzenleBasliklari() {
        CihazSatiri s;
        Tyenicihazform yeni(true, s, {});
        QCOMPARE(yeni.windowTitle(), QStringLiteral("Yeni Cihaz"));
        QCOMPARE(yeni.numaraKutusu()->text(), QStringLiteral("1"));
        s.cihazno = 12;
        Tyenicihazform duzenle(false, s, {});
        QCOMPARE(duzenle.windowTitle(), QStringLiteral("Cihaz Düzenle"));
        QCOMPARE(duzenle.numaraKutusu()->text(), QStringLiteral("12"));
        QStringList dugmeler;
        for (auto *b : duzenle.findChildren<QPushButton *>()) dugmeler << b->text();
        // findChildren follows the object tree, so sorting keeps the check independent of the
        // layout.
        dugmeler.sort();
        QCOMPARE(dugmeler, (QStringList{"Tamam", "İptal"}));
    }
    void numaraYalnizRakam() {
        Tyenicihazform f(true, {}, {});
        f.numaraKutusu()->clear();
        // Typed key by key, because setText would bypass an input validator. The letter and the
        // minus sign never arrive.
        QTest::keyClicks(f.numaraKutusu(), "4a5-");
        QCOMPARE(f.numaraKutusu()->text(), QStringLiteral("45"));
        f.numaraKutusu()->clear();
        QTest::keyClicks(f.numaraKutusu(), "1000");
        // Which digits remain is left open; only the limit of 999 counts.
        QVERIFY(f.numaraKutusu()->text().toInt() <= 999);
        f.numaraKutusu()->clear();
        QVERIFY(!f.satir()); // empty number: the row is cancelled
    }
    void duzenlenenSatir() {
        CihazSatiri s;
        s.id = 5;
        s.cihazno = 3;
        s.kapiGrubu = 8;
        // Group 8 is second in the list, so the preselection must go by id and not by position.
        Tyenicihazform f(false, s, {{7, "Salon", 0, Para(), 1}, {8, "Havuz", 0, Para(), 1}});
        QCOMPARE(f.grupKutusu()->currentText(), QStringLiteral("Havuz"));
        QCOMPARE(f.yonKutusu()->count(), 2);
        f.numaraKutusu()->setText("7");
        f.adKutusu()->setText("Turnike");
        // The stored direction is the index plus one: index 1 gives girisCikis 2.
        f.yonKutusu()->setCurrentIndex(1);
        f.grupKutusu()->setCurrentIndex(f.grupKutusu()->findText("Salon"));
        const auto r = f.satir();
        QVERIFY(r);
        // The id has no box in this test, yet it must come back unchanged so that the edit reaches
        // the same row.
        QCOMPARE(r->id, qint64(5));
        QCOMPARE(r->cihazno, 7);
        QCOMPARE(r->cihazadi, QStringLiteral("Turnike"));
        QCOMPARE(r->girisCikis, 2);
        QCOMPARE(r->kapiGrubu, 7);
    }
};

// Supplies main with the application object that widgets need. The include after it is required
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TyenicihazformTest)
#include "TyenicihazformTest.moc"
