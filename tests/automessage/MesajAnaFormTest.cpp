#include "automessage/MesajAnaForm.h"
#include "automessage/MesajServisi.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QtTest>

using namespace velkora;

class MesajAnaFormTest : public QObject {
    Q_OBJECT
private slots:
    void captionsAndTray() {
        MesajServisi servis;
        TMesajAnaForm form(servis);
        QCOMPARE(form.windowTitle(), QStringLiteral("Mesaj Gönderim Modülü"));
        QCOMPARE(form.CikisButon->text(), QStringLiteral("Kapat"));
        QCOMPARE(form.trayikon->toolTip(), QStringLiteral("Zelvaris Velkora Pulsend"));
        QCOMPARE(form.Gster1->text(), QStringLiteral("Göster"));
        QCOMPARE(form.k1->text(), QStringLiteral("Kapat"));
        QCOMPARE(form.trayikon->contextMenu(), form.PopupMenu1);
    }

    void closeBoxIsRefusedUntilQuit() {
        MesajServisi servis;
        TMesajAnaForm form(servis);
        form.show();
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        servis.ProgramKapa();
        QVERIFY(form.close());
    }

    void kapatButtonQuitsAtOnce() {
        MesajServisi servis;
        TMesajAnaForm form(servis);
        bool soruldu = false;
        form.soru = [&](QWidget *, const QString &) { return soruldu = true; };
        QSignalSpy kapanis(&servis, &MesajServisi::kapaniyor);
        QTest::mouseClick(form.CikisButon, Qt::LeftButton);
        QCOMPARE(kapanis.count(), 1);
        QVERIFY(!soruldu);
        QVERIFY(servis.cikisIstendi());
    }

    void trayKapatAsksFirst() {
        MesajServisi servis;
        TMesajAnaForm form(servis);
        QString soru;
        bool cevap = false;
        form.soru = [&](QWidget *, const QString &metin) {
            soru = metin;
            return cevap;
        };
        QSignalSpy kapanis(&servis, &MesajServisi::kapaniyor);
        form.k1->trigger();
        QCOMPARE(soru, QStringLiteral("Mesaj gönderim programından çıkmak istediğinize emin misiniz? "));
        QCOMPARE(kapanis.count(), 0);
        QVERIFY(!servis.cikisIstendi());
        cevap = true;
        form.k1->trigger();
        QCOMPARE(kapanis.count(), 1);
    }

    void gosterShowsTheWindow() {
        MesajServisi servis;
        TMesajAnaForm form(servis);
        form.hide();
        form.Gster1->trigger();
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(MesajAnaFormTest)
#include "MesajAnaFormTest.moc"
