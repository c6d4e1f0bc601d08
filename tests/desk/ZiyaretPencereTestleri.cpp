// The visitor windows offscreen, one test class per window, driving the real
// widgets on a database of their own.

#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "desk/ui/visitors/Tkartform.h"
#include "desk/ui/visitors/Tkartsecform.h"
#include "desk/ui/visitors/Tz_giriscikisform.h"
#include "desk/ui/visitors/Tziyaretanaform.h"
#include "desk/ui/visitors/Tziyaretcisecform.h"
#include "desk/ui/visitors/Tziyaretform.h"
#include "desk/ui/visitors/Tziyaretraporform.h"
#include "tests/support/TestVeritabani.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>

using namespace velkora;
using namespace velkora::desk;

namespace {

// A database of its own with two door groups, three devices and three cards;
// the windows' questions answered by `cevap`, their messages collected.
struct Site : test::GeciciVeritabani {
    // The three objects lean on each other in this order: depo is built on *baglanti and ortam on
    // *depo. A window takes *ortam, so a Site must outlive the windows opened on it, which the
    // tests get by declaring Site first.
    std::unique_ptr<BaglantiDenetcisi> baglanti;
    std::unique_ptr<ZiyaretDeposu> depo;
    std::unique_ptr<ZiyaretOrtami> ortam;
    QStringList mesajlar;
    QStringList sorular;
    QStringList acilan;
    bool cevap = true;
    // The windows' clock, held still so that dates can be compared exactly. The visits' times and
    // the expected filter dates in the tests below are chosen around this day, so changing it
    // changes their results.
    QDateTime simdi = QDateTime(QDate(2026, 12, 16), QTime(10, 0));

    Site() : GeciciVeritabani(QStringLiteral("ziyaret-pencere")) {
        baglanti = std::make_unique<BaglantiDenetcisi>(ayar, QStringLiteral("masa"));
        const Sonuc<> acildi = baglanti->ac();
        QVERIFY2(acildi, qPrintable(acildi.hata()));
        depo = std::make_unique<ZiyaretDeposu>(*baglanti);
        ortam = std::make_unique<ZiyaretOrtami>(*depo, ayar);
        // Keeps the message text and drops the other arguments. No box is opened, so a test runs
        // on without waiting for a click.
        ortam->mesaj = [this](QWidget *, const QString &, const QString &m) { mesajlar << m; };
        // cevap is read when the question is asked, not when the callback is set, so a test can
        // flip s.cevap between two clicks and get a different answer from the same window.
        ortam->soru = [this](QWidget *, const QString &m) {
            sorular << m;
            return cevap;
        };
        // Notes the object name and returns at once without running the dialog. The calling window
        // carries on as if the opened one had been closed straight away.
        ortam->pencereAc = [this](QDialog &d) { acilan << d.objectName(); };
        ortam->saat = [this] { return simdi; };
        // The fees are chosen for the sums in the tests: two hours of Havuz cost 2 x 15.5 = 31,
        // and twenty minutes of Salon cost 10 / 3, which does not end.
        sql(QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, Ucret) VALUES (1, 'Havuz', 0, 15.5), "
                           "(2, 'Salon', 0, 10)"));
        // Devices 10 and 11 belong to door group 1 and device 20 to group 2, so the report window
        // must list two doors but three devices.
        sql(QStringLiteral("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) VALUES "
                           "(10, 'Havuz Giriş', 1, 1), (11, 'Havuz Çıkış', 2, 1), (20, 'Salon Giriş', 1, 2)"));
        // A free card has durum 0 and ziyaretno 0. Saving a visit with the card turns these into 1
        // and the visit's id.
        sql(QStringLiteral(
            "INSERT INTO kartlar (kartno, durum, ziyaretno) VALUES ('0042', 0, 0), ('0043', 0, 0), ('0044', 0, 0)"));
    }
    // Takes things down in the reverse of the order in which the constructor built them, each user
    // before what it uses. The base class with the database itself goes after this body, by the
    // rules of the language.
    ~Site() {
        ortam.reset();
        depo.reset();
        baglanti.reset();
    }
    // Gives the card's state as "durum/ziyaretno": "0/0" for a free card, "1/7" for one held by
    // visit 7. An unknown card number gives an empty string, so it cannot be mistaken for a free
    // card.
    QString kart(const QString &no) {
        QSqlQuery q = sql(QStringLiteral("SELECT durum, ziyaretno FROM kartlar WHERE kartno = ?"), {no});
        return q.next() ? QStringLiteral("%1/%2").arg(q.value(0).toInt()).arg(q.value(1).toInt()) : QString();
    }
    // A saved open visit of "Ayşe Yılmaz" with a card.
    int ziyaret(const QString &kartNo, const QDateTime &an) {
        // A visit is made in two steps, as the window does it: yeniZiyaret writes a row with the
        // start time and gives its id, then ziyaretKaydet fills that row and binds the card.
        const int id = *depo->yeniZiyaret(an);
        ZiyaretKaydi k;
        k.id = id;
        k.kartno = kartNo;
        k.adisoyadi = QStringLiteral("Ayşe Yılmaz");
        // Name and identity number are the same in each call, so two calls give two visits of one
        // visitor. Tz_giriscikisformTest relies on this when it uses a single ziyaretci_id for
        // both of its visits.
        k.kimlikno = QStringLiteral("123");
        const Sonuc<Ziyaret> kayit = depo->ziyaretKaydet(k);
        // QVERIFY would return without a value, which a function returning int cannot do, so the
        // failure is recorded by hand and the id is still returned.
        if (!kayit) QTest::qFail(qPrintable(kayit.hata()), __FILE__, __LINE__);
        return id;
    }
};

// Typing into a box as the user would (Turkish letters included).
void yaz(QLineEdit *e, const QString &metin) {
    // setText emits textChanged but not textEdited, which Qt keeps for the user's own typing. A
    // window that listens to textEdited would miss the change without the second line.
    e->setText(metin);
    emit e->textEdited(metin);
}

// Captions from left to right, so comparing the list checks the order of the columns as well as
// their names. Each column must have a header item, since Qt gives null for one without.
QStringList sutunlar(QTableWidget *t) {
    QStringList l;
    for (int c = 0; c < t->columnCount(); ++c) l << t->horizontalHeaderItem(c)->text();
    return l;
}
// The texts of one column in the order shown. Comparing the list therefore checks sorting and
// filtering together, and indexOf on it gives the row number to select.
QStringList satirlar(QTableWidget *t, int sutun) {
    QStringList l;
    for (int r = 0; r < t->rowCount(); ++r) l << t->item(r, sutun)->text();
    return l;
}

} // namespace

// QTest runs every private slot as a test of its own. Each slot builds its own Site, so ids, card
// states and collected messages do not carry over from one to the next.
class TziyaretformTest : public QObject {
    Q_OBJECT
private slots:
    void yeniZiyaretKartAlanUcretVeKayit() {
        Site s;
        Tziyaretform f(*s.ortam, Tziyaretform::Yeni);
        // Stands in for the card picker, so the "Kart Seç" click below gets its number at once and
        // no second window has to be driven.
        f.setKartSec([](const QString &) { return QStringLiteral("0042"); });
        QCOMPARE(f.windowTitle(), QStringLiteral("Ziyaretçi Girişi"));
        const int id = f.ziyaretId();
        QVERIFY(id > 0);
        // The row is already in the table when the window opens, before any save, with its start
        // time taken from the ortam clock. Closing without saving therefore has to delete it
        // again.
        QCOMPARE(s.deger(QStringLiteral("SELECT tarih_basla FROM ziyaretci_kartlari WHERE id = ?"), {id}).toDateTime(),
                 s.simdi);
        QVERIFY(f.buton(QStringLiteral("Çıkış Yap"))->isHidden());
        QVERIFY(f.iadeKutusu()->isHidden());
        // Areas can be added only after the visit has been saved once; the same group is checked
        // to be enabled after the "Kaydet" click below.
        QVERIFY(!f.alanGrubu()->isEnabled());
        QCOMPARE(f.alanIzgarasi()->horizontalHeaderItem(1)->text(), QStringLiteral("Süre"));

        yaz(f.kutu(QStringLiteral("Adı Soyadı")), QStringLiteral("Ayşe Yılmaz"));
        yaz(f.kutu(QStringLiteral("Kimlik No")), QStringLiteral("12345678901"));
        QVERIFY(f.degisti());
        f.buton(QStringLiteral("Kart Seç"))->click();
        QCOMPARE(f.kutu(QStringLiteral("Kart No"))->text(), QStringLiteral("0042"));
        f.buton(QStringLiteral("Kaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join(u'|')));
        QCOMPARE(s.kart(QStringLiteral("0042")), QStringLiteral("1/%1").arg(id));
        QVERIFY(f.alanGrubu()->isEnabled());

        // An area of two hours at 15.5 an hour.
        f.buton(QStringLiteral("alan/Ekle"))->click();
        f.alanKutusu()->setCurrentIndex(f.alanKutusu()->findText(QStringLiteral("Havuz")));
        // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user,
        // so the signal is sent by hand. Entry 3 stands for two hours, fills the time box and
        // locks it against editing.
        f.sureSecimi()->setCurrentIndex(3);
        emit f.sureSecimi()->activated(3);
        QCOMPARE(f.sureKutusu()->time(), QTime(2, 0));
        QVERIFY(!f.sureKutusu()->isEnabled());
        // 2 hours x 15.5 = 31, shown with a decimal comma and two decimals.
        QCOMPARE(f.ucretEtiketi()->text(), QStringLiteral("31,00"));
        f.buton(QStringLiteral("alan/Kaydet"))->click();
        QCOMPARE(f.alanIzgarasi()->rowCount(), 1);
        QCOMPARE(f.kutu(QStringLiteral("Toplam"))->text(), QStringLiteral("31,00"));
        f.buton(QStringLiteral("Tümü Ödendi"))->click();
        QCOMPARE(f.kutu(QStringLiteral("Ödenen"))->text(), QStringLiteral("31,00"));
        QCOMPARE(f.kutu(QStringLiteral("Kalan"))->text(), QStringLiteral("0,00"));
        // Read from the database with no save in between: "Tümü Ödendi" writes the paid amount
        // itself besides filling the boxes.
        QCOMPARE(s.deger(QStringLiteral("SELECT odenen FROM ziyaretci_kartlari WHERE id = ?"), {id}).toDouble(), 31.0);

        // A bad amount is refused with a message and nothing is saved.
        f.kutu(QStringLiteral("Ödenen"))->setText(QStringLiteral("otuz"));
        QVERIFY(!f.kaydet());
        // Exactly one message also shows that none of the steps before this one complained.
        QCOMPARE(s.mesajlar.size(), 1);
        QVERIFY(s.mesajlar[0].contains(QStringLiteral("Ödenen")));
        f.kutu(QStringLiteral("Ödenen"))->setText(QStringLiteral("31"));
        f.buton(QStringLiteral("Kaydet ve Kapat"))->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The saves wrote into the row made when the window opened, so there is still one visit
        // and not one for each save.
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM ziyaretci_kartlari")).toInt(), 1);
    }

    // A fee with a third decimal (20 minutes at 10 an hour) is shown as kept,
    // so saving the visit writes back the same total, not one rounded to kuruş.
    void ucuncuOndalikKaydetmedeKaybolmaz() {
        Site s;
        Tziyaretform f(*s.ortam, Tziyaretform::Yeni);
        const int id = f.ziyaretId();
        yaz(f.kutu(QStringLiteral("Adı Soyadı")), QStringLiteral("Ayşe Yılmaz"));
        f.buton(QStringLiteral("Kaydet"))->click();
        f.buton(QStringLiteral("alan/Ekle"))->click();
        f.alanKutusu()->setCurrentIndex(f.alanKutusu()->findText(QStringLiteral("Salon")));
        // The time is set directly instead of through a ready-made duration: 20 minutes are a
        // third of an hour, so the fee is 10 / 3, kept as 3.333.
        f.sureKutusu()->setTime(QTime(0, 20));
        f.buton(QStringLiteral("alan/Kaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join(u'|')));
        QCOMPARE(f.kutu(QStringLiteral("Toplam"))->text(), QStringLiteral("3,333"));
        QCOMPARE(f.alanIzgarasi()->item(0, 2)->text(), QStringLiteral("3,333"));
        yaz(f.kutu(QStringLiteral("Ödenen")), QStringLiteral("1"));
        // Typing the paid amount updates the rest at once, before any save: 3.333 - 1 = 2.333.
        QCOMPARE(f.kutu(QStringLiteral("Kalan"))->text(), QStringLiteral("2,333"));
        QVERIFY(f.kaydet());
        // Compared as text, so the stored digits must match exactly. The table keeps a decimal
        // point where the box shows a comma, and a total rounded to two decimals would read 3.33
        // here.
        QCOMPARE(s.deger(QStringLiteral("SELECT toplamucret FROM ziyaretci_kartlari WHERE id = ?"), {id}).toString(),
                 QStringLiteral("3.333"));
        QCOMPARE(s.deger(QStringLiteral("SELECT kalan FROM ziyaretci_kartlari WHERE id = ?"), {id}).toString(),
                 QStringLiteral("2.333"));
    }

    void cikisVeKartIade() {
        Site s;
        const int id = s.ziyaret(QStringLiteral("0042"), s.simdi);
        Tziyaretform f(*s.ortam, Tziyaretform::Duzenle, id);
        QCOMPARE(f.kutu(QStringLiteral("Adı Soyadı"))->text(), QStringLiteral("Ayşe Yılmaz"));
        QVERIFY(!f.buton(QStringLiteral("Çıkış Yap"))->isHidden());
        QVERIFY(f.buton(QStringLiteral("Kart Seç"))->isEnabled());
        f.buton(QStringLiteral("Çıkış Yap"))->click();
        // Leaving frees the card in the same step: the visit is taken to have ended with the card
        // handed back, which is why the return box appears already ticked.
        QCOMPARE(s.kart(QStringLiteral("0042")), QStringLiteral("0/0"));
        QVERIFY(f.buton(QStringLiteral("Çıkış Yap"))->isHidden());
        QVERIFY(!f.iadeKutusu()->isHidden());
        QVERIFY(f.iadeKutusu()->isChecked());
        QVERIFY(f.cikisKutusu()->isChecked());
        // Once the visitor has left, the visit can no longer be given another card.
        QVERIFY(!f.buton(QStringLiteral("Kart Seç"))->isEnabled());
        // Unticking blocks the card again and shows the box in red.
        f.iadeKutusu()->click();
        QVERIFY(!f.iadeKutusu()->isChecked());
        // A card that was not handed back looks the same in kartlar as one in use, durum 1 with
        // the visit's id, although its visit has ended.
        QCOMPARE(s.kart(QStringLiteral("0042")), QStringLiteral("1/%1").arg(id));
        QVERIFY(f.iadeKutusu()->styleSheet().contains(QStringLiteral("red")));
    }

    // Deleting a visit whose card never came back asks what becomes of the card.
    void iadeEdilmeyenKartliZiyaretSilinince() {
        Site s;
        for (const bool birak : {true, false}) {
            const QString no = birak ? QStringLiteral("0042") : QStringLiteral("0043");
            const int id = s.ziyaret(no, s.simdi);
            // cikisYap counts the card as returned, so kartIade(id, false) has to come after it to
            // block the card again. Together they give a visitor who left and kept the card.
            QVERIFY(s.depo->cikisYap(id));
            QVERIFY(s.depo->kartIade(id, false));
            Tziyaretform f(*s.ortam, Tziyaretform::Duzenle, id);
            s.sorular.clear();
            int soru = 0;
            // The callback holds references to soru and birak, which live for one round of the
            // loop. It is replaced in the next round, and again after the loop, before another
            // click can ask anything.
            s.ortam->soru = [&](QWidget *, const QString &m) {
                s.sorular << m;
                return ++soru == 1 || birak; // "delete?" Yes; "free the card?" as the case says
            };
            f.buton(QStringLiteral("Sil"))->click();
            QCOMPARE(s.sorular.size(), 2);
            QVERIFY2(s.sorular[1].contains(no), qPrintable(s.sorular[1]));
            QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM ziyaretci_kartlari WHERE id = ?"), {id}).toInt(), 0);
            // The visit is gone in both rounds; the second answer decides the card alone. With No
            // the card keeps the id of a visit that no longer exists, the state that TkartformTest
            // starts from.
            QCOMPARE(s.kart(no), birak ? QStringLiteral("0/0") : QStringLiteral("1/%1").arg(id));
        }
        // A returned card needs no second question.
        const int id = s.ziyaret(QStringLiteral("0044"), s.simdi);
        // cikisYap alone leaves the card free at "0/0", so deleting the visit has nothing to
        // settle about it.
        QVERIFY(s.depo->cikisYap(id));
        Tziyaretform f(*s.ortam, Tziyaretform::Duzenle, id);
        s.sorular.clear();
        s.ortam->soru = [&](QWidget *, const QString &m) {
            s.sorular << m;
            return true;
        };
        f.buton(QStringLiteral("Sil"))->click();
        QCOMPARE(s.sorular.size(), 1);
        QCOMPARE(s.kart(QStringLiteral("0044")), QStringLiteral("0/0"));
    }

    void kaydedilenYeniZiyaretSormadanKapanir() {
        // Nothing typed since the save, no area touched: closing asks nothing.
        Site s;
        Tziyaretform f(*s.ortam, Tziyaretform::Yeni);
        // A dialog that was never shown is not visible either, so without show() the isVisible
        // check at the end would pass whatever reject() did.
        f.show();
        yaz(f.kutu(QStringLiteral("Adı Soyadı")), QStringLiteral("Can"));
        QVERIFY(f.kaydet());
        // With No as the answer, an unexpected question would keep the window open, so the test
        // would notice it in two ways.
        s.cevap = false;
        f.reject();
        QVERIFY2(s.sorular.isEmpty(), qPrintable(s.sorular.join(u'|')));
        QVERIFY(!f.isVisible());
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM ziyaretci_kartlari")).toInt(), 1);
    }

    void kaydedilmedenKapananVeIptalEdilenZiyaretIzBirakmaz() {
        Site s;
        {
            // The blocks close each window before the next one opens, because an open new visit
            // has a row of its own and would disturb the counts.
            Tziyaretform f(*s.ortam, Tziyaretform::Yeni);
            yaz(f.kutu(QStringLiteral("Adı Soyadı")), QStringLiteral("Can"));
            s.cevap = false; // "close without saving?" No: the window stays with the typed name
            f.reject();
            QCOMPARE(s.sorular.size(), 1);
            QCOMPARE(f.kutu(QStringLiteral("Adı Soyadı"))->text(), QStringLiteral("Can"));
            // The one row is the visit made on opening. Refusing to close keeps it, and the Yes
            // below deletes it.
            QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM ziyaretci_kartlari")).toInt(), 1);
            s.cevap = true;
            f.reject();
            QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM ziyaretci_kartlari")).toInt(), 0);
        }
        {
            // "İptal" after the card was bound and an area saved: nothing stays, the card is free.
            Tziyaretform f(*s.ortam, Tziyaretform::Yeni);
            f.setKartSec([](const QString &) { return QStringLiteral("0043"); });
            yaz(f.kutu(QStringLiteral("Adı Soyadı")), QStringLiteral("Can"));
            f.buton(QStringLiteral("Kart Seç"))->click();
            QVERIFY(f.kaydet());
            QCOMPARE(s.kart(QStringLiteral("0043")), QStringLiteral("1/%1").arg(f.ziyaretId()));
            // No area is picked by name here; the test needs one saved row in gunluk_ziyaretler,
            // not a certain fee.
            f.alanKutusu()->setCurrentIndex(0);
            f.sureKutusu()->setTime(QTime(1, 0));
            QVERIFY(f.alanKaydet());
            // "İptal" takes back even a visit that kaydet() has stored, along with its areas and
            // its card. reject() after a save, as in kaydedilenYeniZiyaretSormadanKapanir, keeps
            // the visit.
            f.buton(QStringLiteral("İptal"))->click();
            QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM ziyaretci_kartlari")).toInt(), 0);
            QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM gunluk_ziyaretler")).toInt(), 0);
            QCOMPARE(s.kart(QStringLiteral("0043")), QStringLiteral("0/0"));
        }
        {
            // Another desk took the card meanwhile: the save is refused with a message.
            const int baska = s.ziyaret(QStringLiteral("0044"), s.simdi);
            Tziyaretform f(*s.ortam, Tziyaretform::Yeni);
            f.setKartSec([](const QString &) { return QStringLiteral("0044"); });
            yaz(f.kutu(QStringLiteral("Adı Soyadı")), QStringLiteral("Can"));
            f.buton(QStringLiteral("Kart Seç"))->click();
            // Cleared so that the first message read below comes from the save. value(0) gives an
            // empty string when there is none, so the check fails instead of reading past the end
            // of the list.
            s.mesajlar.clear();
            QVERIFY(!f.kaydet());
            QVERIFY(s.mesajlar.value(0).contains(QStringLiteral("başka bir ziyarette")));
            // The refused save must not move the card: it still carries the id of the visit that
            // had it first.
            QCOMPARE(s.kart(QStringLiteral("0044")), QStringLiteral("1/%1").arg(baska));
        }
    }
};

class TkartsecformTest : public QObject {
    Q_OBJECT
private slots:
    void bostakilerVeKendiKarti() {
        Site s;
        const int id = s.ziyaret(QStringLiteral("0042"), s.simdi);
        s.ziyaret(QStringLiteral("0043"), s.simdi);
        // The second argument is the card the visit already holds. It is listed and preselected
        // although it is in use, while 0043, held by another visit, is left out.
        Tkartsecform f(*s.ortam, QStringLiteral("0042"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Kart Seçimi"));
        QCOMPARE(satirlar(f.izgara(), 0), (QStringList{"0042", "0044"}));
        QCOMPARE(f.izgara()->currentRow(), 0);
        // Digits can go in as real key presses, so the filter runs as it does for a user. It
        // leaves a single row, and selecting row 0 afterwards means 0044.
        QTest::keyClicks(f.aramaKutusu(), QStringLiteral("0044"));
        QCOMPARE(satirlar(f.izgara(), 0), (QStringList{"0044"}));
        f.izgara()->selectRow(0);
        f.sec();
        QCOMPARE(f.secilen(), QStringLiteral("0044"));
        Q_UNUSED(id);
    }
};

class TziyaretcisecformTest : public QObject {
    Q_OBJECT
private slots:
    void aramaSecimVeSilme() {
        Site s;
        s.ziyaret(QStringLiteral("0042"), s.simdi);
        // Written straight into the table to get a visitor without any visit. The other visitor in
        // the list comes from saving the visit above.
        s.sql(QStringLiteral(
            "INSERT INTO ziyaretci_bilgileri (kimlikno, adisoyadi, firma) VALUES ('999', 'İlker Demir', 'Acme')"));
        Tziyaretcisecform f(*s.ortam);
        QCOMPARE(f.windowTitle(), QStringLiteral("Ziyaretçi Seçimi"));
        QCOMPARE(sutunlar(f.izgara()), (QStringList{"Adı Soyadı", "Kimlik No"}));
        QCOMPARE(f.izgara()->rowCount(), 2);
        QTest::keyClicks(f.aramaKutusu(), QStringLiteral("il"));
        // Capitals follow the Turkish rule, where i becomes İ and ı becomes I. With a plain "IL"
        // the search would also fit "YILMAZ" in Ayşe Yılmaz; with "İL" it fits İlker alone.
        QCOMPARE(f.aramaKutusu()->text(), QStringLiteral("İL"));
        QCOMPARE(satirlar(f.izgara(), 0), (QStringList{"İlker Demir"}));
        // Nothing was clicked in the list: the found row becomes the current one by itself, so the
        // details are filled in and sec() below has a row to take.
        QCOMPARE(f.firmaKutusu()->text(), QStringLiteral("Acme"));
        f.sec();
        // The window hands back the id of the visitor's row, not the identity number.
        QCOMPARE(f.secilen(), s.deger(QStringLiteral("SELECT id FROM ziyaretci_bilgileri WHERE kimlikno = '999'")).toInt());

        // A visitor inside is not deleted; the one without an open visit is.
        f.aramaKutusu()->clear();
        // The row is looked up by name, so the test does not depend on how the list sorts these
        // names.
        f.izgara()->selectRow(satirlar(f.izgara(), 0).indexOf(QStringLiteral("Ayşe Yılmaz")));
        f.sil();
        QCOMPARE(s.sorular.value(0), QStringLiteral("Bu ziyaretçiyi silmek istediğinizden emin misiniz? "));
        // The question comes first and is answered Yes; the refusal follows as a message, and both
        // visitors stay in the list.
        QCOMPARE(s.mesajlar.size(), 1);
        QCOMPARE(f.izgara()->rowCount(), 2);
        f.izgara()->selectRow(satirlar(f.izgara(), 0).indexOf(QStringLiteral("İlker Demir")));
        f.sil();
        QCOMPARE(f.izgara()->rowCount(), 1);
    }
};

class TkartformTest : public QObject {
    Q_OBJECT
private slots:
    void silinmisZiyaretinKartiGosterilirVeBosaCikarilir() {
        Site s;
        const int id = s.ziyaret(QStringLiteral("0043"), s.simdi);
        // Leaving, keeping the card and deleting the visit with false as the last argument leave
        // card 0043 blocked by a visit that no longer exists. The order matters, because cikisYap
        // frees the card.
        QVERIFY(s.depo->cikisYap(id));
        QVERIFY(s.depo->kartIade(id, false));
        QVERIFY(s.depo->ziyaretSil(id, false));
        const int acik = s.ziyaret(QStringLiteral("0044"), s.simdi);
        Tkartform f(*s.ortam);
        QCOMPARE(satirlar(f.izgara(), 0), (QStringList{"0042", "0043", "0044"}));
        // The number is still shown, with a note that its visit is gone; the card of an open visit
        // shows the bare number.
        QCOMPARE(f.izgara()->item(1, 2)->text(), QStringLiteral("%1 (ziyaret silinmiş)").arg(id));
        QCOMPARE(f.izgara()->item(2, 2)->text(), QString::number(acik));
        // Only the card whose visit is gone can be freed here.
        f.izgara()->setCurrentCell(2, 0);
        QVERIFY(!f.buton(QStringLiteral("Boşa Çıkar"))->isEnabled());
        f.izgara()->setCurrentCell(1, 0);
        QVERIFY(f.buton(QStringLiteral("Boşa Çıkar"))->isEnabled());
        f.buton(QStringLiteral("Boşa Çıkar"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join(u'|')));
        QCOMPARE(s.kart(QStringLiteral("0043")), QStringLiteral("0/0"));
        // The list is refreshed by the click itself. 0043 turns to "Aktif" while 0044, whose visit
        // is open, keeps its state.
        QCOMPARE(satirlar(f.izgara(), 1), (QStringList{"Aktif", "Aktif", "Kullanımda"}));
        QCOMPARE(s.kart(QStringLiteral("0044")), QStringLiteral("1/%1").arg(acik));
    }

    void havuzEklemeVeKullanimdakiKart() {
        Site s;
        const int id = s.ziyaret(QStringLiteral("0042"), s.simdi);
        Tkartform f(*s.ortam);
        QCOMPARE(f.windowTitle(), QStringLiteral("Ziyaretçilere Verilecek Kart Tanımları"));
        QCOMPARE(sutunlar(f.izgara()), (QStringList{"Kart No", "Durumu", "Ziyaret No"}));
        QCOMPARE(satirlar(f.izgara(), 1), (QStringList{"Kullanımda", "Aktif", "Aktif"}));
        QCOMPARE(f.izgara()->item(0, 2)->text(), QString::number(id));
        f.ekle();
        // The three cards of Site fill rows 0 to 2, so ekle() puts the empty line in row 3.
        // Changing the item's text emits itemChanged, as an edit in the cell does, and the card is
        // stored without a save button.
        f.izgara()->item(3, 0)->setText(QStringLiteral("0050"));
        QVERIFY(s.mesajlar.isEmpty());
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM kartlar WHERE kartno = '0050'")).toInt(), 1);
        f.ekle();
        f.izgara()->item(4, 0)->setText(QStringLiteral("0043"));
        // A number already in the table is refused, and this is the first message: adding 0050
        // gave none.
        QCOMPARE(s.mesajlar.size(), 1);
        QVERIFY(s.mesajlar[0].contains(QStringLiteral("zaten tanımlı")));
        // A card in use cannot be deleted.
        f.yenile();
        // 0042 sorts first, so row 0 is the card held by the visit.
        f.izgara()->setCurrentCell(0, 0);
        f.sil();
        QCOMPARE(s.mesajlar.size(), 2);
        QCOMPARE(s.kart(QStringLiteral("0042")), QStringLiteral("1/%1").arg(id));
    }
};

class TziyaretanaformTest : public QObject {
    Q_OBJECT
private slots:
    void filtrelerCikisVePencereler() {
        Site s;
        // One visit of today, still open, and one from four days earlier that ended with the card
        // kept. Each filter below picks a different part of this pair.
        const int bugun = s.ziyaret(QStringLiteral("0042"), QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        const int eski = s.ziyaret(QStringLiteral("0043"), QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        QVERIFY(s.depo->cikisYap(eski));
        QVERIFY(s.depo->kartIade(eski, false));
        Tziyaretanaform f(*s.ortam);
        QCOMPARE(f.windowTitle(), QStringLiteral("Ziyaretçi Takip"));
        QCOMPARE(sutunlar(f.izgara()),
                 (QStringList{"Z.No", "Durum", "Ziyaretçi Adı ", "Kart No", "Başlangıç Tarih ve Saati", "Kart.İade"}));
        QCOMPARE(f.donemKutusu()->currentText(), QStringLiteral("Bugün"));
        // Captions and dates shown whole.
        f.show();
        // Asked after show(), when the columns have their real widths. Columns 2 and 5 are left
        // out of the check.
        for (int c : {0, 1, 3, 4})
            QVERIFY2(f.izgara()->columnWidth(c) >= f.izgara()->horizontalHeader()->sectionSizeHint(c),
                     qPrintable(f.izgara()->horizontalHeaderItem(c)->text()));
        QCOMPARE(satirlar(f.izgara(), 0), (QStringList{QString::number(bugun)}));
        QCOMPARE(f.izgara()->item(0, 1)->text(), QStringLiteral("Ziyaretçi İçeride"));
        f.donemSecildi(2); // "Son 1 Hafta "
        // The week counts today: from the 10th to the 16th is seven days. The visit of the 12th
        // falls inside it, so both rows appear.
        QCOMPARE(f.ilkTarih()->date(), QDate(2026, 12, 10));
        QCOMPARE(f.izgara()->rowCount(), 2);
        f.buton(QStringLiteral("Kart İade Etmeyenler"))->click();
        QCOMPARE(satirlar(f.izgara(), 0), (QStringList{QString::number(eski)}));
        QCOMPARE(f.izgara()->item(0, 5)->text(), QStringLiteral("Kart İade edilmemiş"));
        f.buton(QStringLiteral("Tümü"))->click();
        f.izgara()->selectRow(satirlar(f.izgara(), 0).indexOf(QString::number(bugun)));
        f.buton(QStringLiteral("Ziyaretçi Çıkış"))->click();
        QCOMPARE(s.kart(QStringLiteral("0042")), QStringLiteral("0/0"));
        f.buton(QStringLiteral("İçerdeki Ziyaretçiler"))->click();
        // Both visits have ended by now, the older one in the setup and today's by the click
        // above.
        QCOMPARE(f.izgara()->rowCount(), 0);

        // The captions are char literals holding UTF-8, so they must go through fromUtf8 to match
        // the Turkish letters on the buttons.
        for (const char *b : {"Kart Tanımlama", "Giriş Çıkışlar", "Raporlar"}) f.buton(QString::fromUtf8(b))->click();
        QCOMPARE(s.acilan, (QStringList{"Tkartform", "Tz_giriscikisform", "Tziyaretraporform"}));
        // "Ziyaretçi Giriş" opens a new visit; closed unsaved, it leaves no visit behind.
        f.buton(QStringLiteral("Ziyaretçi Giriş"))->click();
        QCOMPARE(s.acilan.last(), QStringLiteral("Tziyaretform"));
        // The new visit's row was written when its window was built. The two left are the ones the
        // test made, so the row went away with the unsaved window.
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM ziyaretci_kartlari")).toInt(), 2);
    }
};

class Tz_giriscikisformTest : public QObject {
    Q_OBJECT
private slots:
    void ziyaretlerVeGecisler() {
        Site s;
        const int ilk = s.ziyaret(QStringLiteral("0042"), QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        QVERIFY(s.depo->cikisYap(ilk));
        const int ikinci = s.ziyaret(QStringLiteral("0043"), QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        const int ziyaretci = s.depo->ziyaret(ikinci)->ziyaretci_id;
        // One refused passage for each visit, written as bare codes. The window has to turn them
        // into words: door 1 into "Havuz", device 10 into "Havuz Giriş", giris_izin 2 into "İzin
        // Verilmedi" and mesaj 3 into its sentence.
        for (int z : {ilk, ikinci})
            s.sql(QStringLiteral(
                      "INSERT INTO ziyaretci_giriscikis (ziyaret_id, ziyaretci_id, kartno, tarih, saat, giris_izin, "
                      "cihaz, kapi, mesaj, giris_cikis) VALUES (?, ?, 'x', '2026-12-16', '10:00', 2, 10, 1, 3, 1)"),
                  {z, ziyaretci});
        Tz_giriscikisform f(*s.ortam);
        QCOMPARE(f.windowTitle(), QStringLiteral("Ziyaret sırasında yapılan giriş çıkışlar"));
        QCOMPARE(sutunlar(f.gecisIzgarasi()),
                 (QStringList{"Tarih", "Saat", "Kapi", "Cihaz", "Durum", "Gir/Çık.Durum", "Mesaj"}));
        QCOMPARE(f.ziyaretIzgarasi()->rowCount(), 2);
        QCOMPARE(f.ziyaretIzgarasi()->item(0, 0)->text(), QStringLiteral("0043")); // newest first
        // The newest visit is selected on opening, so just its passage is listed; ticking the box
        // for all below brings the other visit's passage in as well.
        QCOMPARE(f.gecisIzgarasi()->rowCount(), 1);
        QCOMPARE(f.gecisIzgarasi()->item(0, 2)->text(), QStringLiteral("Havuz"));
        QCOMPARE(f.gecisIzgarasi()->item(0, 3)->text(), QStringLiteral("Havuz Giriş"));
        QCOMPARE(f.gecisIzgarasi()->item(0, 4)->text(), QStringLiteral("İzin Verilmedi"));
        QCOMPARE(f.gecisIzgarasi()->item(0, 6)->text(), QStringLiteral("Kapıdan Geçiş Yetkisi Yok"));
        f.tumuKutusu()->setChecked(true);
        QCOMPARE(f.gecisIzgarasi()->rowCount(), 2);
        // A click on a visit unticks the box and narrows the list.
        f.ziyaretIzgarasi()->setCurrentCell(1, 0);
        // setCurrentCell moves the selection but emits no cellClicked, so the click is sent by
        // hand.
        emit f.ziyaretIzgarasi()->cellClicked(1, 0);
        QVERIFY(!f.tumuKutusu()->isChecked());
        QCOMPARE(f.gecisIzgarasi()->rowCount(), 1);

        // A passage by hand for the selected visit.
        f.setGecisDuzenle([](ZiyaretciGecisi &g) {
            // This callback takes the place of the edit window: it changes the record through the
            // reference, and returning true accepts it.
            g.kapi = 2;
            g.cihaz = 20;
            g.giris_cikis = 2;
            return true;
        });
        f.buton(QStringLiteral("Ekle"))->click();
        QCOMPARE(f.gecisIzgarasi()->rowCount(), 2);
        // The callback set neither the visit nor the card number. The window filled both from the
        // selected row, which is the older visit with card 0042.
        QCOMPARE(s.deger(QStringLiteral("SELECT COUNT(*) FROM ziyaretci_giriscikis WHERE ziyaret_id = ? AND kapi = 2 AND "
                                        "giris_cikis = 2 AND kartno = '0042'"),
                         {ilk})
                     .toInt(),
                 1);
        QTest::keyClicks(f.aramaKutusu(), QStringLiteral("yok"));
        QCOMPARE(f.ziyaretciIzgarasi()->rowCount(), 0);
        // With no visitor left in the list, the passages of the last one must not stay on the
        // screen.
        QCOMPARE(f.gecisIzgarasi()->rowCount(), 0);
    }
};

class TziyaretraporformTest : public QObject {
    Q_OBJECT
private slots:
    void uyarilarRaporGruplamaVeAktarim() {
        Site s;
        const int z1 = s.ziyaret(QStringLiteral("0042"), QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        // Starts at 17:30 on the last day of the report. The count of two rows below shows that
        // the end date covers that whole day, not just its midnight.
        s.ziyaret(QStringLiteral("0043"), QDateTime(QDate(2026, 12, 16), QTime(17, 30)));
        Tziyaretraporform f(*s.ortam);
        QCOMPARE(f.windowTitle(), QStringLiteral("Ziyaret Raporları"));
        QVERIFY(f.gecisSuzgecleri()->isHidden());
        QCOMPARE(f.kapiListesi()->count(), 2);
        QCOMPARE(f.cihazListesi()->count(), 3);

        f.tumZiyaretciler()->setChecked(false);
        QVERIFY(f.buton(QStringLiteral("Ziyaretçi Seçimi"))->isEnabled());
        f.raporCikar();
        // With the box for all visitors unticked and nobody chosen, the report is refused with a
        // message before any work starts.
        QCOMPARE(s.mesajlar.value(0), QStringLiteral("Ziyaretçi Seçimi Yapılmamış..."));
        f.tumZiyaretciler()->setChecked(true);
        f.sonTarih()->setDate(QDate(2000, 1, 1));
        f.raporCikar();
        QCOMPARE(s.mesajlar.value(1), QStringLiteral("Tarih Seçimi Yapılmamış..."));
        f.sonTarih()->setDate(QDate(2026, 12, 16));
        f.ilkTarih()->setDate(QDate(2026, 12, 16));
        f.raporCikar();
        // The report may still be running when raporCikar returns. The macro keeps the event loop
        // going for up to 20 seconds, and asking for rows as well keeps an idle window with an
        // empty table from passing.
        QTRY_VERIFY_WITH_TIMEOUT(!f.calisiyor() && !f.tablo().satirlar.isEmpty(), 20000);
        QCOMPARE(f.tablo().satirlar.size(), 2);
        QVERIFY(f.baslikEtiketi()->text().endsWith(QStringLiteral("tarihleri arasındaki Ziyaret Raporu")));
        QCOMPARE(f.izgara()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ziyaretçi Adı Soyadı"));

        f.secenek(QStringLiteral("Ziyaretçileri Grupla"))->setChecked(true);
        // Grouping acts on the table already there, without another raporCikar. Columns 0 and 1
        // move into the group heading, so the grid's first column is now the card number.
        QCOMPARE(f.tablo().grupSutunlari, (QList<int>{0, 1}));
        QCOMPARE(f.izgara()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ziy.Kart No"));

        QTemporaryDir d;
        QString dosya = d.filePath(QStringLiteral("rapor.xlsx"));
        // dosya is held by reference, so assigning a new path below changes the next answer. With
        // the type left empty, the extension in the name decides the format.
        s.ortam->dosyaSor = [&](QWidget *, const QString &, const QString &, const QString &) {
            return rapor::KayitSecimi{dosya, QString()};
        };
        f.excelAktar();
        QVERIFY(QFileInfo(dosya).size() > 0);
        dosya = d.filePath(QStringLiteral("rapor.pdf"));
        f.excelAktar();
        QVERIFY(QFileInfo(dosya).size() > 0);

        // A name typed without extension: the chosen type decides the format and the
        // extension, and an existing file of that name is replaced only after a question.
        QTemporaryDir d2;
        QString secilenTur, acilanYer;
        // The folder the save question should start in. The test reads the suggested path from the
        // last argument to see that it lies under it.
        s.ortam->belgeKlasoru = d2.filePath(QStringLiteral("Documents"));
        s.ortam->dosyaSor = [&](QWidget *, const QString &, const QString &, const QString &onerilen) {
            acilanYer = onerilen;
            return rapor::KayitSecimi{d2.filePath(QStringLiteral("ziyaret")), secilenTur};
        };
        // Gives empty bytes when the file cannot be opened, so a missing file fails the startsWith
        // checks below.
        auto oku = [](const QString &yol) {
            QFile f(yol);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QString pdf = d2.filePath(QStringLiteral("ziyaret.pdf")), xlsx = d2.filePath(QStringLiteral("ziyaret.xlsx"));
        secilenTur = QStringLiteral("PDF Belgesi (*.pdf)");
        s.sorular.clear();
        f.excelAktar();
        QVERIFY(acilanYer.startsWith(d2.filePath(QStringLiteral("Documents/"))));
        // The first bytes show the real format, whatever the file is called: a PDF starts with
        // "%PDF", and an xlsx is a zip archive starting with "PK".
        QVERIFY(oku(pdf).startsWith("%PDF"));
        QVERIFY(!QFileInfo::exists(xlsx));
        QVERIFY(s.sorular.isEmpty());
        secilenTur = QStringLiteral("Excel Sayfası (*.xlsx)");
        f.excelAktar();
        QVERIFY(oku(xlsx).startsWith("PK"));
        const QByteArray ilkPdf = oku(pdf);
        // "Hayır" keeps the file as it was
        secilenTur = QStringLiteral("PDF Belgesi (*.pdf)");
        // Cut to 10 bytes as a mark: had a PDF export rewritten this file, its size at the end
        // would differ.
        QFile::resize(xlsx, 10);
        s.cevap = false;
        f.excelAktar();
        QCOMPARE(s.sorular.size(), 1);
        QVERIFY(s.sorular[0].contains(QStringLiteral("ziyaret.pdf")));
        QCOMPARE(oku(pdf), ilkPdf);
        {
            // Puts in contents that no export could produce, so "unchanged" cannot be confused
            // with "written again with the same bytes". The block closes the file before the
            // window gets to it.
            QFile k(pdf);
            QVERIFY(k.open(QIODevice::WriteOnly));
            k.write("eski");
        }
        f.excelAktar();
        QCOMPARE(oku(pdf), QByteArray("eski"));
        s.cevap = true;
        f.excelAktar();
        QVERIFY(oku(pdf).startsWith("%PDF"));
        QCOMPARE(QFileInfo(xlsx).size(), 10); // the other type's file is never touched
        s.cevap = true;

        // One row is not exported.
        QVERIFY(s.depo->cikisYap(z1));
        f.secenek(QStringLiteral("İçerideki Ziyaretçiler"))->setChecked(true);
        f.raporCikar();
        // The table of the report before has two rows, so waiting for exactly one makes sure the
        // new result has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!f.calisiyor() && f.tablo().satirlar.size() == 1, 20000);
        dosya = d.filePath(QStringLiteral("tek.xlsx"));
        f.excelAktar();
        QVERIFY(!QFileInfo::exists(dosya));

        // The passages kind shows its filters, and the window still fits a 1000-pixel screen.
        f.secenek(QStringLiteral("Ziyaret Sırasındaki Hareketler"))->setChecked(true);
        QVERIFY(!f.gecisSuzgecleri()->isHidden());
        // Measured with the filters showing, when the window needs the most height. The limit of
        // 900 leaves a hundred pixels of such a screen for the frame and the desktop's own bars.
        QVERIFY2(f.minimumSizeHint().height() < 900, qPrintable(QString::number(f.minimumSizeHint().height())));
    }
};

// QTEST_MAIN serves a single class, so the seven are run here by hand under one QApplication,
// which must exist before any widget. qExec returns the number of failures, and the sum is zero
// only when all the classes passed.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    int hata = 0;
    TziyaretformTest t1;
    TkartsecformTest t2;
    TziyaretcisecformTest t3;
    TkartformTest t4;
    TziyaretanaformTest t5;
    Tz_giriscikisformTest t6;
    TziyaretraporformTest t7;
    for (QObject *t : std::initializer_list<QObject *>{&t1, &t2, &t3, &t4, &t5, &t6, &t7})
        hata += QTest::qExec(t, argc, argv);
    return hata;
}

#include "ZiyaretPencereTestleri.moc"
