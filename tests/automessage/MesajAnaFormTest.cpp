/*
 * Drives the message module's main window against a real MesajServisi, with a new service and form
 * in every test. Controls are reached by object name and clicked or triggered as a user would; the
 * outcome is read from the window and from the service's kapaniyor signal and cikisIstendi().
 * Where an action could ask a question, form.soru is replaced, so no dialog blocks the run.
 */
#include "automessage/TMesajAnaForm.h"
#include "automessage/MesajServisi.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QtTest>

using namespace velkora;

namespace {
// Aborts the whole run with the missing name, because QVERIFY returns without a value and cannot
// be used in a function that returns one.
template <class T> T *bul(const QObject &ust, const char *ad) {
    T *n = ust.findChild<T *>(QString::fromLatin1(ad));
    if (!n) qFatal("no child %s", ad);
    return n;
}
QPushButton *kapatDugmesi(const TMesajAnaForm &f) { return bul<QPushButton>(f, "kapatDugmesi"); }
QSystemTrayIcon *tepsi(const TMesajAnaForm &f) { return bul<QSystemTrayIcon>(f, "tepsiSimgesi"); }
QAction *goster(const TMesajAnaForm &f) { return bul<QAction>(f, "gosterEylemi"); }
QAction *kapat(const TMesajAnaForm &f) { return bul<QAction>(f, "kapatEylemi"); }
} // namespace

class MesajAnaFormTest : public QObject {
    Q_OBJECT
private slots:
    void captionsAndTray() {
        MesajServisi servis;
        TMesajAnaForm form(servis);
        QCOMPARE(form.windowTitle(), QStringLiteral("Mesaj Gönderim Modülü"));
        QCOMPARE(kapatDugmesi(form)->text(), QStringLiteral("Kapat"));
        QCOMPARE(tepsi(form)->toolTip(), QStringLiteral("Zelvaris Velkora Pulsend"));
        QCOMPARE(goster(form)->text(), QStringLiteral("Göster"));
        QCOMPARE(kapat(form)->text(), QStringLiteral("Kapat"));
        QCOMPARE(tepsi(form)->contextMenu(), bul<QMenu>(form, "tepsiMenusu"));
    }

    // The window must be exposed before measuring, as the sizes are settled by then. A caption 60
    // pixels wide needs a column of at least 68.
    void queueColumnsShowTheirCaptionsWhole() {
        MesajServisi servis;
        TMesajAnaForm form(servis);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableView *t = bul<QTableView>(form, "kuyrukTablosu");
        QHeaderView *h = t->horizontalHeader();
        const QFontMetrics fm(h->font());
        for (int i = 0; i < t->model()->columnCount(); ++i) {
            const QString baslik = t->model()->headerData(i, Qt::Horizontal).toString();
            QVERIFY2(h->sectionSize(i) >= fm.horizontalAdvance(baslik) + 8, qPrintable(baslik));
        }
        // The message and the numbers get the room, not the two codes.
        QVERIFY(h->sectionSize(0) > 2 * h->sectionSize(2));
        QVERIFY(h->sectionSize(1) >= 200);
    }

    // close() returns false when the window ignores the close event. ProgramKapa is what makes the
    // same call succeed.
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
        // The assignment both records that the question came and answers yes.
        form.soru = [&](QWidget *, const QString &) { return soruldu = true; };
        QSignalSpy kapanis(&servis, &MesajServisi::kapaniyor);
        QTest::mouseClick(kapatDugmesi(form), Qt::LeftButton);
        QCOMPARE(kapanis.count(), 1);
        QVERIFY(!soruldu);
        QVERIFY(servis.cikisIstendi());
    }

    // The counter runs over both triggers: 0 after the refusal, 1 after the consent. The question
    // is compared exactly, including its trailing space.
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
        kapat(form)->trigger();
        QCOMPARE(soru, QStringLiteral("Mesaj gönderim programından çıkmak istediğinize emin misiniz? "));
        QCOMPARE(kapanis.count(), 0);
        QVERIFY(!servis.cikisIstendi());
        cevap = true;
        kapat(form)->trigger();
        QCOMPARE(kapanis.count(), 1);
    }

    void gosterShowsTheWindow() {
        MesajServisi servis;
        TMesajAnaForm form(servis);
        // The form has not been shown yet; hiding it makes the starting state explicit.
        form.hide();
        goster(form)->trigger();
        QVERIFY(form.isVisible());
    }
};

// Supplies main() with a QApplication, which the widgets need before any of them is created.
QTEST_MAIN(MesajAnaFormTest)
#include "MesajAnaFormTest.moc"
