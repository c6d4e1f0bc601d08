// The device administration windows offscreen on a real database: "Kapı /
// Cihaz Ayarları" for each family, "Kapı Grupları" and "Grup Tanımları",
// driven through their buttons, grids and dialogs.

#include "db/Veritabani.h"
#include "devices/ui/Tkapiayarform.h"
#include "devices/ui/Tkapigrupform.h"
#include "devices/ui/Tyenicihazform.h"
#include "tests/support/TestVeritabani.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace velkora;

namespace {

// A database of its own with the schema.
struct Veri : test::GeciciVeritabani {
    Veri() : GeciciVeritabani(QStringLiteral("pencere-test")) {}
};

// Hidden columns are left out, so the result is what the user sees. Column numbers used elsewhere
// in the tests are model columns and count hidden ones too.
QStringList basliklar(QTableView *v) {
    QStringList l;
    for (int i = 0; i < v->model()->columnCount(); ++i)
        if (!v->isColumnHidden(i)) l << v->model()->headerData(i, Qt::Horizontal).toString();
    return l;
}

// Answers every question with the next of `cevaplar` and records the questions and messages.
struct Kayit {
    QStringList sorular, mesajlar;
    QList<QMessageBox::StandardButton> cevaplar;
    // The form's message boxes are replaced, since a real one would wait for a click and block the
    // test. Both handlers point to this object, so it has to exist whenever the form asks or
    // reports something.
    template <class F> void bagla(F &f) {
        f.setSoru([this](const QString &, const QString &m, QMessageBox::StandardButtons) {
            sorular << m;
            // Answers are used up in order, one per question. A question the test did not expect
            // gets No and still shows up in `sorular`.
            return cevaplar.isEmpty() ? QMessageBox::No : cevaplar.takeFirst();
        });
        f.setMesaj([this](const QString &, const QString &m) { mesajlar << m; });
    }
};

// Finds a row by the edit value in one column, -1 if there is none. Tests look rows up again after
// saving, deleting or reloading instead of keeping a row number that may have changed.
int satirNo(QTableView *v, int sutun, const QVariant &deger) {
    for (int r = 0; r < v->model()->rowCount(); ++r)
        if (v->model()->index(r, sutun).data(Qt::EditRole) == deger) return r;
    return -1;
}

// What both grids do with a value typed into row 0 at `sutun` (`sorgu` reads
// it from the table): Esc and "Yenile" ask and can stay with it, "İptal" drops
// it without asking, closing with "No" drops it and nothing reaches the table.
template <class F> void degisiklikKurallari(F &f, Veri &v, int sutun, const char *sorgu) {
    // QVERIFY and QCOMPARE leave just this function when they fail, not the test that called it,
    // so both callers have this call as their last statement.
    Kayit k;
    k.bagla(f);
    f.show();
    auto *m = f.izgara()->model();
    const QString once = v.deger(sorgu).toString();
    const QString yeni = QStringLiteral("Yazılan Ad");
    QVERIFY(m->setData(m->index(0, sutun), yeni, Qt::EditRole));
    // Cancel means staying with the typed value. The list is filled again before the next question
    // because each answer is removed once given.
    k.cevaplar = {QMessageBox::Cancel};
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    k.cevaplar = {QMessageBox::Cancel};
    f.gezgin().yenile->trigger();
    QCOMPARE(m->index(0, sutun).data().toString(), yeni);
    // One question for Esc and one for "Yenile"; from here the count tells whether a later action
    // asked.
    QCOMPARE(k.sorular.size(), 2);
    // No answer is prepared, and the unchanged count below shows that none was needed.
    f.gezgin().iptal->trigger();
    QCOMPARE(k.sorular.size(), 2);
    QCOMPARE(m->index(0, sutun).data().toString(), once);
    QVERIFY(m->setData(m->index(0, sutun), yeni, Qt::EditRole));
    // No closes the window but drops the value; the table is read again below to show that nothing
    // was written on the way.
    k.cevaplar = {QMessageBox::No};
    f.close();
    QVERIFY(!f.isVisible());
    QCOMPARE(k.sorular.size(), 3);
    QCOMPARE(v.deger(sorgu).toString(), once);
}

} // namespace

class TkapiayarformTest : public QObject {
    Q_OBJECT
private slots:
    void zkIzgarasiYeniNumaraDuzenlemeVeSilme() {
        Veri v;
        v.sql("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (1, 'Salon')");
        // Numbers 1, 2 and 4 leave a gap at 3. Device 1 has state 1 for the "Durum" column and
        // door group 1 for the name lookup.
        v.sql("INSERT INTO cihazlar (cihazno, cihazadi, kapi_grubu, durum) VALUES (1, 'A', 1, 1), (2, 'B', 1, 2), "
              "(4, 'D', 1, 0)");
        KapiCihazDeposu depo(v.db);
        QList<int> eklenen, silinen;
        // `baglan` is left unset: a form without it has no station to connect through, which is
        // why the button is disabled below.
        Tkapiayarform::Istasyon ist;
        ist.cihazEklendi = [&](int no) { eklenen << no; };
        ist.cihazSilindi = [&](int no) { silinen << no; };
        Tkapiayarform f(depo, 0, ist);
        Kayit k;
        k.bagla(f);
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Kapı / Cihaz Ayarları"));
        QCOMPARE(basliklar(f.izgara()),
                 (QStringList{"Aktif", "Cihaz Adı", "Cz.No", "Bağlan.Tipi", "Mk.No", "Port", "Baudrate", "IP Adres",
                              "Gir/Çık Durum", "IP Port", "Kapı Grubu", "Durum"}));
        QCOMPARE(f.istasyonDugmesi()->text(), QStringLiteral("Bağlan"));
        QVERIFY(!f.istasyonDugmesi()->isEnabled()); // not the device station
        // The grid shows text in place of the stored numbers: state 1 as "Bağlantı Kuruldu" and
        // door group 1 by its name.
        QCOMPARE(f.izgara()->model()->index(0, 11).data().toString(), QStringLiteral("Bağlantı Kuruldu"));
        QCOMPARE(f.izgara()->model()->index(0, 10).data().toString(), QStringLiteral("Salon"));
        // The device number is fixed once the row exists; this grid offers no editing for it.
        QVERIFY(!(f.izgara()->model()->flags(f.izgara()->model()->index(0, 2)) & Qt::ItemIsEditable));

        // New: the lowest free number and its name.
        f.gezgin().yeni->trigger();
        // Searched by number, as the test does not rely on where the new row is placed. With 1, 2
        // and 4 in use the number has to be 3.
        const int r = satirNo(f.izgara(), 2, 3);
        QVERIFY(r >= 0);
        QCOMPARE(f.izgara()->model()->index(r, 1).data().toString(), QStringLiteral("Cihaz3"));
        // Typed into the grid: a port out of range is refused, a name is taken.
        QVERIFY(!f.izgara()->model()->setData(f.izgara()->model()->index(r, 9), "70000", Qt::EditRole));
        // The refusal also tells the user the permitted range, and the edit is turned down before
        // anything is saved.
        QVERIFY(k.mesajlar.last().contains("1 ile 65535"));
        const QModelIndex ad = f.izgara()->model()->index(r, 1);
        f.izgara()->setCurrentIndex(ad);
        // The name goes through the real cell editor here, not through `setData`, so the path from
        // keyboard to model is covered as well.
        f.izgara()->edit(ad);
        auto *editor = f.izgara()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // Without this the typed text could be added to the proposed "Cihaz3" instead of replacing
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, "Turnike");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the view takes the value after the editor's own handling
        QCOMPARE(f.izgara()->model()->index(r, 1).data().toString(), QStringLiteral("Turnike"));
        // The new row exists just in the grid so far; the table still holds the three rows from
        // the start.
        QCOMPARE(v.deger("SELECT COUNT(*) FROM cihazlar").toInt(), 3); // not saved yet
        f.gezgin().kaydet->trigger();
        QCOMPARE(v.deger("SELECT cihazadi FROM cihazlar WHERE cihazno = 3").toString(), QStringLiteral("Turnike"));
        // An exact list: the station hears of device 3 once, and not for the rows that were
        // already there.
        QCOMPARE(eklenen, QList<int>{3}); // the station makes its terminal

        // Delete: No keeps the row, Yes removes it.
        f.izgara()->selectRow(satirNo(f.izgara(), 2, 3));
        k.cevaplar = {QMessageBox::No};
        f.gezgin().sil->trigger();
        // The space at the end is part of the text.
        QCOMPARE(k.sorular.last(), QStringLiteral("Bu cihazı silmek istediğinizden emin misiniz? "));
        QCOMPARE(v.deger("SELECT COUNT(*) FROM cihazlar WHERE cihazno = 3").toInt(), 1);
        // The same row is still selected after the No, so the second attempt needs no new
        // selection.
        k.cevaplar = {QMessageBox::Yes};
        f.gezgin().sil->trigger();
        QCOMPARE(v.deger("SELECT COUNT(*) FROM cihazlar WHERE cihazno = 3").toInt(), 0);
        QCOMPARE(satirNo(f.izgara(), 2, 3), -1);
        // A single entry also shows that the attempt answered with No did not reach the station.
        QCOMPARE(silinen, QList<int>{3}); // and releases it
    }

    void degisiklikVarkenKapatmakSorar() {
        Veri v;
        v.sql("INSERT INTO cihazlar (cihazno, cihazadi) VALUES (1, 'A')");
        KapiCihazDeposu depo(v.db);
        // An empty `Istasyon` means no station callbacks; editing and saving must work without
        // them.
        Tkapiayarform f(depo, 0, {});
        Kayit k;
        k.bagla(f);
        f.show();
        // Set through the model, which is enough for the form to see an unsaved change.
        QVERIFY(f.izgara()->model()->setData(f.izgara()->model()->index(0, 1), "Yeni", Qt::EditRole));
        k.cevaplar = {QMessageBox::Cancel};
        f.close();
        QVERIFY(f.isVisible()); // stays open with the typed value
        QCOMPARE(f.izgara()->model()->index(0, 1).data().toString(), QStringLiteral("Yeni"));
        // Yes saves first and then closes, so the new name is expected in the table and not merely
        // in the grid.
        k.cevaplar = {QMessageBox::Yes};
        f.close();
        QVERIFY(!f.isVisible());
        QCOMPARE(v.deger("SELECT cihazadi FROM cihazlar").toString(), QStringLiteral("Yeni"));
        // One question for each attempt to close.
        QCOMPARE(k.sorular.size(), 2);
    }

    void yazilanDegerinKurallari() {
        Veri v;
        v.sql("INSERT INTO cihazlar (cihazno, cihazadi) VALUES (1, 'A')");
        KapiCihazDeposu depo(v.db);
        Tkapiayarform f(depo, 0, {});
        // Column 1 is the device name. The query needs no condition because the table holds a
        // single row.
        degisiklikKurallari(f, v, 1, "SELECT cihazadi FROM cihazlar");
    }

    void zkBaglanIstasyonaGider() {
        Veri v;
        v.sql("INSERT INTO cihazlar (cihazno, cihazadi) VALUES (5, 'Kapı')");
        KapiCihazDeposu depo(v.db);
        QList<int> istenen;
        Tkapiayarform::Istasyon ist;
        // Setting this callback is what enables the button. It records the device number it was
        // asked to connect.
        ist.baglan = [&](int no) {
            istenen << no;
            return Sonuc<>{};
        };
        Tkapiayarform f(depo, 0, ist);
        f.show();
        QVERIFY(f.istasyonDugmesi()->isEnabled());
        // The test selects no row itself; the form has to hand over the number of its one device,
        // which is 5 and not the row index 0.
        QTest::mouseClick(f.istasyonDugmesi(), Qt::LeftButton);
        QCOMPARE(istenen, QList<int>{5});
        // Arguments are device number and new state. The test leaves the table alone, so the text
        // in the "Durum" column comes from this call.
        f.durumDegisti(5, 1);
        QCOMPARE(f.izgara()->model()->index(0, 11).data().toString(), QStringLiteral("Bağlantı Kuruldu"));
    }

    void egsIzgarasiVeOtomatikAdresleme() {
        Veri v;
        // Address 17 is given so that the change to 1 after addressing can be seen.
        v.sql("INSERT INTO cihazlar (cihazno, cihazadi, cihazadres) VALUES (1, 'A', 17)");
        KapiCihazDeposu depo(v.db);
        int adresle = 0;
        Tkapiayarform::Istasyon ist;
        // Counts the requests, so that a refused question and a confirmed one can be told apart.
        ist.otomatikAdresle = [&] {
            ++adresle;
            return Sonuc<>{};
        };
        Tegs_kapiayarform f(depo, ist);
        Kayit k;
        k.bagla(f);
        f.show();
        QCOMPARE(basliklar(f.izgara()),
                 (QStringList{"Cihaz No", "Cihaz Adı", "Cihaz Adresi", "Gir/Çık Dur.", "Kapı Grubu"}));
        // An address is one byte on the EGS bus, so 255 is the highest value that fits and 256 is
        // refused.
        QVERIFY(!f.izgara()->model()->setData(f.izgara()->model()->index(0, 2), "256", Qt::EditRole));
        QCOMPARE(f.istasyonDugmesi()->text(), QStringLiteral("Otomatik Adresle"));
        // Addressing rewrites the device rows, so the form asks first; with No the station must
        // not be called.
        k.cevaplar = {QMessageBox::No};
        QTest::mouseClick(f.istasyonDugmesi(), Qt::LeftButton);
        QCOMPARE(k.sorular.last(), QStringLiteral("Cihazları otomatik olarak adreslemek istediğinizden eminmisiniz?"));
        QCOMPARE(adresle, 0);
        k.cevaplar = {QMessageBox::Yes};
        QTest::mouseClick(f.istasyonDugmesi(), Qt::LeftButton);
        QCOMPARE(adresle, 1);
        // The button stays off while addressing runs, so it cannot be requested a second time. It
        // comes back with `adreslemeBitti`.
        QVERIFY(!f.istasyonDugmesi()->isEnabled());
        QCOMPARE(f.durumSatiri()->text(), QStringLiteral("Cihazlar adresleniyor"));
        // The station rewrote the rows; the window shows them when it is told.
        v.sql("UPDATE cihazlar SET cihazadres = 1");
        v.sql("INSERT INTO cihazlar (cihazno, cihazadi, cihazadres) VALUES (2, 'Cihaz2', 2)");
        // The argument is the number of readers found. It goes into the message, and the form
        // reads the rows again: two of them, the first now at address 1 instead of 17.
        f.adreslemeBitti(2);
        QCOMPARE(k.mesajlar.last(), QStringLiteral("Otomatik Adresleme sonucunda 2 adet cihaz bulunmuştur. "));
        QCOMPARE(f.izgara()->model()->rowCount(), 2);
        QCOMPARE(f.izgara()->model()->index(0, 2).data().toInt(), 1);
        QVERIFY(f.istasyonDugmesi()->isEnabled());
    }

    void mwYeniDuzenleNumaraDegistirme() {
        Veri v;
        v.sql("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (1, 'Salon')");
        v.sql("INSERT INTO cihazlar (cihazno, cihazadi, aktif) VALUES (1, 'A', 1), (2, 'B', 1), (4, 'D', 1)");
        // Device 4 has door rights in groups 1 and 2, device 1 in group 1. Renumbering device 4
        // later has to carry both of its rights along.
        v.sql("INSERT INTO kapi_yetkileri (grup_id, cihazno) VALUES (1, 4), (2, 4), (1, 1)");
        KapiCihazDeposu depo(v.db);
        int guncelle = 0;
        Tkapiayarform::Istasyon ist;
        // Counts how often polling is refreshed; the total is checked after each change.
        ist.guncelle = [&] {
            ++guncelle;
            return Sonuc<>{};
        };
        Tmw_kapiayarform f(depo, ist);
        Kayit k;
        k.bagla(f);
        QStringList basliklarDiyalog, teklifler;
        // One filler for each dialog that is to be accepted, used in order.
        QList<std::function<void(Tyenicihazform &)>> doldur;
        // Replaces the modal run of the dialog, which would wait for a user. The number on offer
        // is noted before the filler can change it, and with no filler left the dialog counts as
        // cancelled.
        f.setDiyalogAc([&](Tyenicihazform &d) {
            basliklarDiyalog << d.windowTitle();
            teklifler << d.numaraKutusu()->text();
            if (doldur.isEmpty()) return int(QDialog::Rejected);
            doldur.takeFirst()(d);
            return int(QDialog::Accepted);
        });
        f.show();
        QCOMPARE(basliklar(f.izgara()), (QStringList{"Aktif", "Cihaz No", "Cihaz Adı", "Gir/Çık Dur.", "Kapı Grubu"}));
        QCOMPARE(f.istasyonDugmesi()->text(), QStringLiteral("Güncelle"));

        // New: one above the highest, saved active, polling refreshed.
        doldur = {[](Tyenicihazform &d) { d.adKutusu()->setText("Havuz"); }};
        f.gezgin().yeni->trigger();
        QCOMPARE(basliklarDiyalog.last(), QStringLiteral("Yeni Cihaz"));
        // With 1, 2 and 4 in use this family proposes 5, the highest plus one, where the other
        // grid would fill the gap at 3.
        QCOMPARE(teklifler.last(), QStringLiteral("5"));
        // "Kaydet" was not pressed: accepting the dialog writes the row at once.
        QCOMPARE(v.deger("SELECT CONCAT(cihazadi, ':', aktif) FROM cihazlar WHERE cihazno = 5").toString(),
                 QStringLiteral("Havuz:1"));
        QCOMPARE(guncelle, 1);

        // Renumber 4 to a number in use: refused, the dialog comes back; then 9 moves its door rights.
        f.izgara()->selectRow(satirNo(f.izgara(), 1, 4));
        // The first filler tries 2, which device 2 holds. The form reports it and opens the dialog
        // again, so the second filler gets its turn with 9.
        doldur = {[](Tyenicihazform &d) { d.numaraKutusu()->setText("2"); },
                  [](Tyenicihazform &d) { d.numaraKutusu()->setText("9"); }};
        f.gezgin().duzenle->trigger();
        QCOMPARE(basliklarDiyalog.last(), QStringLiteral("Cihaz Düzenle"));
        QVERIFY(k.mesajlar.last().contains("zaten var"));
        // Ordered by group and device, the rights were 1,4 for group 1 and 4 for group 2. With 4
        // turned into 9 that reads 1,9,9.
        QCOMPARE(v.deger("SELECT GROUP_CONCAT(cihazno ORDER BY grup_id, cihazno) FROM kapi_yetkileri").toString(),
                 QStringLiteral("1,9,9"));
        // Of these two numbers 2 alone is left, so device 4 was renumbered and not copied.
        QCOMPARE(v.deger("SELECT COUNT(*) FROM cihazlar WHERE cihazno IN (4, 2)").toInt(), 1);
        // One more refresh than before: the refused number did not cause one.
        QCOMPARE(guncelle, 2);

        // "İptal" changes nothing; a double-click opens the dialog too.
        const int once = int(basliklarDiyalog.size());
        // Mouse events need a position inside the viewport; this is the middle of the name cell in
        // the first row.
        const QPoint yer = f.izgara()->visualRect(f.izgara()->model()->index(0, 2)).center();
        // A single click first. The count below rises by one in total, so this click must not open
        // a dialog.
        QTest::mouseClick(f.izgara()->viewport(), Qt::LeftButton, {}, yer);
        QTest::mouseDClick(f.izgara()->viewport(), Qt::LeftButton, {}, yer);
        QCOMPARE(int(basliklarDiyalog.size()), once + 1);
        // Devices 1, 2, 5 and 9; the cancelled dialog neither added nor removed a row.
        QCOMPARE(v.deger("SELECT COUNT(*) FROM cihazlar").toInt(), 4);

        // The active box is the one cell edited in the grid.
        const int r1 = satirNo(f.izgara(), 1, 1);
        // A check box is changed through its own role and is saved with "Kaydet", unlike the
        // changes made in the dialog.
        QVERIFY(f.izgara()->model()->setData(f.izgara()->model()->index(r1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!f.izgara()->model()->setData(f.izgara()->model()->index(r1, 2), "x", Qt::EditRole));
        f.gezgin().kaydet->trigger();
        QCOMPARE(v.deger("SELECT aktif FROM cihazlar WHERE cihazno = 1").toInt(), 0);
        QCOMPARE(guncelle, 3);
    }
};

class TkapigrupformTest : public QObject {
    Q_OBJECT
private slots:
    void yazilanDegerinKurallari() {
        Veri v;
        v.sql("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (1, 'Salon')");
        KapiCihazDeposu depo(v.db);
        Tkapigrupform f(depo);
        // Column 0 is the door name, and with one group the query finds it without a condition.
        degisiklikKurallari(f, v, 0, "SELECT kapi_adi FROM kapi_gruplari");
    }

    void ucretKontorVeKullanilanGrubunSilinmemesi() {
        Veri v;
        // The fee 1234.5 is stored with a point; the grid shows it in Turkish form with grouping
        // and two decimals, as 1.234,50.
        v.sql("INSERT INTO kapi_gruplari (id, kapi_adi, Ucret, kontor) VALUES (1, 'Salon', 1234.5, 1)");
        v.sql("INSERT INTO cihazlar (cihazno, kapi_grubu) VALUES (1, 1)");
        KapiCihazDeposu depo(v.db);
        Tkapigrupform f(depo);
        Kayit k;
        k.bagla(f);
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Kapı Grupları"));
        QCOMPARE(basliklar(f.izgara()), (QStringList{"Kapı Adı", "AntiPassBack", "Ücret", "Kontör Karşılığı"}));
        QCOMPARE(f.izgara()->model()->index(0, 2).data().toString(), QStringLiteral("1.234,50"));

        f.gezgin().yeni->trigger();
        // Lets events that are still queued after adding the row run before its cells are written.
        QApplication::processEvents();
        auto *m = f.izgara()->model();
        // The new group stands below "Salon", at row 1.
        QVERIFY(m->setData(m->index(1, 0), "Havuz", Qt::EditRole));
        QVERIFY(!m->setData(m->index(1, 2), "on lira", Qt::EditRole));
        QVERIFY(k.mesajlar.last().contains("geçerli bir ücret değil"));
        // The "Kontör Karşılığı" column takes whole numbers, so a fraction is refused.
        QVERIFY(!m->setData(m->index(1, 3), "1.5", Qt::EditRole));
        // Here the point groups thousands and the comma starts the decimals, so the value is
        // 2500.125. Reading the point as a decimal sign would give a wrong fee.
        QVERIFY(m->setData(m->index(1, 2), "2.500,125", Qt::EditRole));
        // Negative whole numbers are accepted and saved with their sign.
        QVERIFY(m->setData(m->index(1, 3), "-2", Qt::EditRole));
        QVERIFY(m->setData(m->index(1, 1), Qt::Checked, Qt::CheckStateRole));
        f.gezgin().kaydet->trigger();
        QCOMPARE(v.deger("SELECT CONCAT(antipassback, ':', kontor, ':', Ucret) FROM kapi_gruplari WHERE kapi_adi = "
                         "'Havuz'")
                     .toString(),
                 QStringLiteral("1:-2:2500.125"));
        // The editor starts from every stored decimal.
        QCOMPARE(m->index(satirNo(f.izgara(), 0, "Havuz"), 2).data(Qt::EditRole).toString(), QStringLiteral("2500,125"));

        // A group a device points at is not deleted; the message says why.
        f.izgara()->selectRow(satirNo(f.izgara(), 0, "Salon"));
        // The answer is Yes, so it is the device pointing at the group, and not the user, that
        // prevents the deletion.
        k.cevaplar = {QMessageBox::Yes};
        f.gezgin().sil->trigger();
        QVERIFY(k.mesajlar.last().contains("1 cihazda kullanılıyor"));
        QCOMPARE(v.deger("SELECT COUNT(*) FROM kapi_gruplari WHERE id = 1").toInt(), 1);
        // The row must stay in the grid too, or the window would show a deletion that did not
        // happen.
        QVERIFY(satirNo(f.izgara(), 0, "Salon") >= 0);
        // An unused one is.
        f.izgara()->selectRow(satirNo(f.izgara(), 0, "Havuz"));
        k.cevaplar = {QMessageBox::Yes};
        f.gezgin().sil->trigger();
        // "Salon" is the one group left.
        QCOMPARE(v.deger("SELECT COUNT(*) FROM kapi_gruplari").toInt(), 1);
    }
};

int main(int argc, char **argv) {
    // Qt needs the application object before the first widget, and it has to outlive both test
    // classes.
    QApplication app(argc, argv);
    int hata = 0;
    {
        TkapiayarformTest t;
        // `qExec` returns a nonzero value when tests fail. Combining both results with OR keeps a
        // failure in the first class from being overwritten by a success in the second.
        hata |= QTest::qExec(&t, argc, argv);
    }
    {
        TkapigrupformTest t;
        hata |= QTest::qExec(&t, argc, argv);
    }
    return hata;
}

#include "KapiAyarPencereTest.moc"
