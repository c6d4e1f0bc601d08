// The code-list, membership-area, archive and member selection windows
// offscreen, driving their real widgets on a database of their own.

#include "data/GizliDepo.h"
#include "data/ParolaOzeti.h"
#include "data/VeriKurallari.h"
#include "db/Veritabani.h"
#include "desk/main/MasaOturumu.h"
#include "desk/ui/main/Tanaform.h"
#include "desk/ui/members/Tbolumform.h"
#include "desk/ui/members/Tpersonelsecimform.h"
#include "desk/ui/members/TSilinenPersonelForm.h"
#include "desk/ui/money/TUyelikAlanForm.h"
#include "tests/desk/MasaTestSitesi.h"
#include "tests/support/TestVeritabani.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace velkora;
using namespace velkora::desk;

namespace {

// Each test declares its own as the first local, so the stores and windows that borrow its session
// are declared later and, by C++ order, destroyed before it.
struct Site : test::MasaTestSitesi {
    Site() : MasaTestSitesi(QStringLiteral("secim-pencere-test")) {}
};

// There must already be an item at (r, c): item() returns null for a cell that was never filled.
// No save is called here; the window reacts to the change itself.
void hucreYaz(QTableWidget *t, int r, int c, const QString &m) {
    // setText alone doesn't move the current cell, and these windows work on the current row, so
    // the cell is made current first.
    t->setCurrentCell(r, c);
    t->item(r, c)->setText(m); // as the cell editor commits it
}

} // namespace

// One window serves several code lists: the KodTuru given to the store decides the title and the
// tables behind the grid. The two tests differ mainly in deletion: a group in use is refused, an
// interest area takes its member links with it.
class TbolumformTest : public QObject {
    Q_OBJECT
private slots:
    // Follows one row through its states: it exists only in the grid until it has both a name and
    // a free code, then it is written without any save button. degisiklikVar() tells the two
    // states apart, and the count in gruplar confirms it.
    void gruplarYazilirKullanimdakiSilinmez() {
        Site s;
        // QVERIFY leaves the test function on failure, so nothing below uses a session that did
        // not open.
        QVERIFY(s.giris({}));
        KodListesiDeposu depo(s.oturum->baglanti(), KodTuru::Gruplar);
        Tbolumform f(depo);
        QStringList mesajlar;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        // Questions go into the same list as messages and are answered yes, so the refusal at the
        // end cannot come from the answer.
        f.setSoru([&](const QString &m) {
            mesajlar << m;
            return true;
        });
        QCOMPARE(f.windowTitle(), QStringLiteral("Grup Tanımları"));
        // Column 0 is hidden, so the visible columns begin at 1: the code is column 1 and the name
        // column 2 in each cell access below.
        QVERIFY(f.izgara()->isColumnHidden(0));
        QCOMPARE(f.izgara()->horizontalHeaderItem(1)->text(), QStringLiteral("Kod"));
        QCOMPARE(f.izgara()->horizontalHeaderItem(2)->text(), QStringLiteral("Açıklama"));

        QTest::mouseClick(f.buton(QStringLiteral("Ekle")), Qt::LeftButton);
        QCOMPARE(f.izgara()->rowCount(), 1);
        // In an empty list the new row is offered code 1.
        QCOMPARE(f.izgara()->item(0, 1)->text(), QStringLiteral("1"));
        QVERIFY(f.degisiklikVar()); // not written before it has a name
        QCOMPARE(s.deger(QStringLiteral("select count(*) from gruplar")).toInt(), 0);
        // The name was the last thing the row needed; committing this cell writes it, and the
        // pending change is gone.
        hucreYaz(f.izgara(), 0, 2, QStringLiteral("Sabah"));
        QVERIFY(!f.degisiklikVar());
        QCOMPARE(s.deger(QStringLiteral("select concat(kod, ':', grup_adi) from gruplar")).toString(),
                 QStringLiteral("1:Sabah"));

        // A second group given the same code: refused, the typed values stay.
        QTest::mouseClick(f.buton(QStringLiteral("Ekle")), Qt::LeftButton);
        // Code 1 already belongs to "Sabah", and the refusal must name that group so the user can
        // see where the clash is.
        hucreYaz(f.izgara(), 1, 1, QStringLiteral("1"));
        hucreYaz(f.izgara(), 1, 2, QStringLiteral("Akşam"));
        QVERIFY(!mesajlar.isEmpty());
        QVERIFY(mesajlar.last().contains(QStringLiteral("Sabah")));
        QCOMPARE(f.izgara()->item(1, 2)->text(), QStringLiteral("Akşam"));
        QVERIFY(f.degisiklikVar());
        // Correcting the code is enough: the name typed before the refusal is still in the row and
        // is written together with code 2, which makes two groups.
        hucreYaz(f.izgara(), 1, 1, QStringLiteral("2"));
        QVERIFY(!f.degisiklikVar());
        QCOMPARE(s.deger(QStringLiteral("select count(*) from gruplar")).toInt(), 2);

        // A group with a member is not deleted.
        const int id = s.deger(QStringLiteral("select id from gruplar where kod = 1")).toInt();
        // Despite its name, grup_kod holds the id of the group and not its kod, which is why the
        // id is looked up first.
        s.sql(QStringLiteral("insert into personel_kartlari (kartno, grup_kod) values ('1', ?)"), {id});
        // "Sil" works on the current row, and row 0 is "Sabah", the group that now has the member.
        f.izgara()->setCurrentCell(0, 2);
        mesajlar.clear();
        QTest::mouseClick(f.buton(QStringLiteral("Sil")), Qt::LeftButton);
        QCOMPARE(mesajlar.size(), 2); // the question, then the refusal
        // The refusal gives the number of members in the way, here one.
        QVERIFY(mesajlar[1].contains(QStringLiteral("1 üye")));
        QCOMPARE(f.izgara()->rowCount(), 2);
    }

    // Deleting an interest area that is in use is allowed, unlike a group: the rows in
    // personel_ilgialanlari that point to it go in the same step.
    void ilgiAlanlariKodlari() {
        Site s;
        QVERIFY(s.giris({}));
        s.sql(QStringLiteral("insert into kodlar_ilgialanlari (Kod, aciklama) values (7, 'Yüzme')"));
        // Member 1 has no card here; the link row alone shows whether the deletion reaches it.
        s.sql(QStringLiteral("insert into personel_ilgialanlari (Personel_ID, AlanID) values (1, 7)"));
        KodListesiDeposu depo(s.oturum->baglanti(), KodTuru::IlgiAlanlari);
        Tbolumform f(depo);
        f.setSoru([](const QString &) { return true; });
        QCOMPARE(f.windowTitle(), QStringLiteral("İlgi Alanları Kodları"));
        QCOMPARE(f.izgara()->item(0, 2)->text(), QStringLiteral("Yüzme"));
        f.izgara()->setCurrentCell(0, 2);
        QTest::mouseClick(f.buton(QStringLiteral("Sil")), Qt::LeftButton);
        QCOMPARE(f.izgara()->rowCount(), 0);
        QCOMPARE(s.deger(QStringLiteral("select count(*) from personel_ilgialanlari")).toInt(), 0);
    }
};

// The window holds two grids, where the level grid follows the current row of the area grid. Both
// sides have buttons with the same captions, so buton() takes the side ("alan" or "derece") before
// the caption.
class TUyelikAlanFormTest : public QObject {
    Q_OBJECT
private slots:
    // Builds an area, then a level under it, then a second area, and checks at each step what is
    // in the database and what is only on screen.
    void alanVeDereceEklenir() {
        Site s;
        QVERIFY(s.giris({}));
        UyelikAlanDeposu depo(s.oturum->baglanti());
        TUyelikAlanForm f(depo);
        QStringList mesajlar;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        QCOMPARE(f.windowTitle(), QStringLiteral("Üyelik Alanları"));
        QCOMPARE(f.alanIzgarasi()->horizontalHeaderItem(0)->text(), QStringLiteral("Üyelik Alan Adı"));
        QCOMPARE(f.dereceIzgarasi()->horizontalHeaderItem(1)->text(), QStringLiteral("Ücreti"));

        // A level needs a saved area first.
        QTest::mouseClick(f.buton(QStringLiteral("derece"), QStringLiteral("Ekle")), Qt::LeftButton);
        // With no area in the grid there is nothing to attach a level to, so the click ends in one
        // message.
        QCOMPARE(mesajlar.size(), 1);

        QTest::mouseClick(f.buton(QStringLiteral("alan"), QStringLiteral("Ekle")), Qt::LeftButton);
        hucreYaz(f.alanIzgarasi(), 0, 0, QStringLiteral("Havuz"));
        f.alanAciklama()->setPlainText(QStringLiteral("Kapalı havuz"));
        // The description sits in a text box outside the grid, so this save is called directly and
        // writes name and description together.
        QVERIFY(f.kaydet());
        QCOMPARE(s.deger(QStringLiteral("select concat(UyelikAdi, '/', aciklama) from uyelik_alanlari")).toString(),
                 QStringLiteral("Havuz/Kapalı havuz"));

        QTest::mouseClick(f.buton(QStringLiteral("derece"), QStringLiteral("Ekle")), Qt::LeftButton);
        QCOMPARE(f.dereceIzgarasi()->rowCount(), 1);
        // In Turkish notation the dot groups thousands and the comma starts the decimals:
        // "1.250,50" is stored as 1250.500 and shown again with two decimals.
        hucreYaz(f.dereceIzgarasi(), 0, 1, QStringLiteral("1.250,50"));
        QCOMPARE(s.deger(QStringLiteral("select count(*) from uyelik_dereceleri")).toInt(), 0); // no name yet
        // The name completes the row, and the fee typed before it is written with it.
        hucreYaz(f.dereceIzgarasi(), 0, 0, QStringLiteral("Başlangıç"));
        QCOMPARE(s.deger(QStringLiteral("select concat(DereceAdi, '/', ucret) from uyelik_dereceleri")).toString(),
                 QStringLiteral("Başlangıç/1250.500"));
        QCOMPARE(f.dereceIzgarasi()->item(0, 1)->text(), QStringLiteral("1.250,50"));

        // A bad fee: refused, typed text kept.
        hucreYaz(f.dereceIzgarasi(), 0, 1, QStringLiteral("on iki"));
        QVERIFY(mesajlar.last().contains(QStringLiteral("geçerli bir tutar değil")));
        QCOMPARE(f.dereceIzgarasi()->item(0, 1)->text(), QStringLiteral("on iki"));
        QVERIFY(f.degisiklikVar());
        // Giving up on the level side puts the stored values back in the row: "on iki" becomes
        // "1.250,50" again and no change is pending.
        QTest::mouseClick(f.buton(QStringLiteral("derece"), QStringLiteral("Vazgeç")), Qt::LeftButton);
        QVERIFY(!f.degisiklikVar());
        QCOMPARE(f.dereceIzgarasi()->item(0, 1)->text(), QStringLiteral("1.250,50"));

        // A second area shows no levels; back on the first, its level is there.
        QTest::mouseClick(f.buton(QStringLiteral("alan"), QStringLiteral("Ekle")), Qt::LeftButton);
        // The new area is now current, so the level grid empties, although the level of "Havuz" is
        // still in the database.
        hucreYaz(f.alanIzgarasi(), 1, 0, QStringLiteral("Salon"));
        QCOMPARE(f.dereceIzgarasi()->rowCount(), 0);
        // Moving back to row 0 loads that area's level and its description again.
        f.alanIzgarasi()->setCurrentCell(0, 0);
        QCOMPARE(f.dereceIzgarasi()->rowCount(), 1);
        QCOMPARE(f.alanAciklama()->toPlainText(), QStringLiteral("Kapalı havuz"));
    }
};

// Covers both ways out of the archive: back to the live cards, or deleted for good.
class TSilinenPersonelFormTest : public QObject {
    Q_OBJECT
private slots:
    // Two members are archived. The first is refused while another member holds its card, then
    // restored; the second is deleted after a "no" and a "yes".
    void geriAlVeKaliciSil() {
        Site s;
        QVERIFY(s.giris({}));
        // The ids are fixed so the test can check that the restored member returns under its old
        // id 1.
        s.sql(QStringLiteral("insert into personel_kartlari (id, kartno, adi, soyadi, grup_kod, CepTel) values "
                             "(1, '777', 'Eski', 'Üye', 3, '5551112233'), (2, '888', 'Öbür', 'Üye', null, '')"));
        // Archived before the window is built, because the window already shows both rows with no
        // reload called.
        QVERIFY(uyeArsivle(s.db, 1).tamam());
        QVERIFY(uyeArsivle(s.db, 2).tamam());
        ArsivDeposu depo(s.oturum->baglanti());
        TSilinenPersonelForm f(depo);
        QStringList mesajlar;
        // The question handler captures this by reference, so changing it later changes the answer
        // without setting a new handler.
        bool cevap = false;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        f.setSoru([&](const QString &m) {
            mesajlar << m;
            return cevap;
        });
        QCOMPARE(f.windowTitle(), QStringLiteral("Silinen Personeller"));
        QStringList basliklar;
        for (int c = 0; c < f.izgara()->columnCount(); ++c) basliklar << f.izgara()->horizontalHeaderItem(c)->text();
        QCOMPARE(basliklar, (QStringList{"Kart No", "Adı", "Soyadı", "Üye Grubu", "Kimlik No", "Mail Adresi", "Telefon"}));
        QCOMPARE(f.izgara()->rowCount(), 2);
        QCOMPARE(f.izgara()->item(0, 0)->text(), QStringLiteral("777"));
        // The column shows the stored group value 3 as it is; no group row exists for it here.
        QCOMPARE(f.izgara()->item(0, 3)->text(), QStringLiteral("3"));

        // The card went to someone else meanwhile: refused, naming that member.
        s.sql(QStringLiteral("insert into personel_kartlari (id, kartno, adi, soyadi) values (5, '777', 'Yeni', 'Sahip')"));
        f.izgara()->setCurrentCell(0, 0);
        QSignalSpy geri(&f, &TSilinenPersonelForm::geriAlindi);
        QTest::mouseClick(f.geriAlButonu(), Qt::LeftButton);
        // Messages and questions share this list, so a size of 1 means the refusal was the one
        // text shown.
        QCOMPARE(mesajlar.size(), 1);
        QVERIFY(mesajlar[0].contains(QStringLiteral("Yeni Sahip")));
        QCOMPARE(geri.count(), 0);
        // With member 5 gone card 777 is free again, and the same click on the same row now
        // succeeds.
        s.sql(QStringLiteral("delete from personel_kartlari where id = 5"));
        QTest::mouseClick(f.geriAlButonu(), Qt::LeftButton);
        QCOMPARE(geri.count(), 1);
        // The signal carries the id of the restored member.
        QCOMPARE(geri[0][0].toInt(), 1);
        QCOMPARE(f.izgara()->rowCount(), 1);
        QCOMPARE(s.deger(QStringLiteral("select adi from personel_kartlari where id = 1")).toString(),
                 QStringLiteral("Eski"));

        // Delete for good: "No" keeps it, "Yes" removes it.
        f.izgara()->setCurrentCell(0, 0);
        QTest::mouseClick(f.buton(QStringLiteral("Sil")), Qt::LeftButton);
        QVERIFY(mesajlar.last().startsWith(QStringLiteral("Bu üyenin bilgilerini tamamen silmek üzeresiniz...")));
        QCOMPARE(f.izgara()->rowCount(), 1);
        cevap = true;
        QTest::mouseClick(f.buton(QStringLiteral("Sil")), Qt::LeftButton);
        QCOMPARE(f.izgara()->rowCount(), 0);
        // With an empty grid there is no row to act on, and the restore button is switched off.
        QVERIFY(!f.geriAlButonu()->isEnabled());
        QCOMPARE(s.deger(QStringLiteral("select count(*) from silinen_personel_kartlari")).toInt(), 0);
    }
};

// The selection window narrows a list of members by criteria, search or selected rows, and hands
// back their ids. gorunen() reads the ids now shown, so each step compares exact members and their
// order.
class TpersonelsecimformTest : public QObject {
    Q_OBJECT

    static void doldur(Site &s) {
        // Ids and codes are crossed on purpose of contrast: "Sabah" has id 1 and code 20. A filter
        // that compared the code with the card's grup_kod would find nobody.
        s.sql(QStringLiteral("insert into gruplar (id, kod, grup_adi) values (1, 20, 'Sabah'), (2, 10, 'Akşam')"));
        s.sql(QStringLiteral("insert into kodlar_ilgialanlari (Kod, aciklama) values (7, 'Yüzme'), (8, 'Tenis')"));
        // The names mix dotted and dotless i for the search, and card 15 stands beside 1000, 1500
        // and 2000 for the range.
        s.sql(QStringLiteral("insert into personel_kartlari (id, kartno, adi, soyadi, grup_kod, Cinsiyet) values "
                             "(1, '1000', 'Işıl', 'Kaya', 1, 1), (2, '15', 'İsmail', 'Ak', 2, 2), "
                             "(3, '1500', 'Ayşe', 'Irmak', 1, 1), (4, '2000', 'Can', 'Işık', 2, 2)"));
        s.sql(QStringLiteral("insert into personel_ilgialanlari (Personel_ID, AlanID) values (3, 8)"));
    }
    // Reads column 0, which is hidden in the grid but still in the model and holds the member id.
    static QList<int> gorunen(Tpersonelsecimform &f) {
        QList<int> l;
        for (int r = 0; r < f.izgara()->model()->rowCount(); ++r) l << f.izgara()->model()->index(r, 0).data().toInt();
        return l;
    }
    // Returns null when no entry has exactly this text. The callers use the result at once, so the
    // text must match the menu.
    static QAction *secenek(QToolButton *b, const QString &metin) {
        for (QAction *a : b->menu()->actions())
            if (a->text() == metin) return a;
        return nullptr;
    }

private slots:
    // The steps build on each other in one open window: a criterion stays in force until it is
    // cleared, so the order of the blocks matters.
    void kriterlerAramaVeTamam() {
        Site s;
        QVERIFY(s.giris({}));
        doldur(s);
        UyeSecimDeposu depo(s.oturum->baglanti());
        Tpersonelsecimform f(depo);
        QVERIFY(f.yuklemeHatasi().isEmpty());
        QCOMPARE(f.windowTitle(), QStringLiteral("Personel Seçimi"));
        QVERIFY(f.izgara()->isColumnHidden(0));
        // In numeric card order member 2 with card 15 would come first; the list does not use that
        // order.
        QCOMPARE(gorunen(f), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(f.grupKutusu()->text(), QStringLiteral("Farketmez"));
        QCOMPARE(f.kartindan()->count(), 4);

        // Group "Sabah" (id 1, code 20): its members by the id the card stores.
        secenek(f.grupKutusu(), QStringLiteral("Sabah"))->setChecked(true);
        QCOMPARE(f.grupKutusu()->text(), QStringLiteral("Sabah"));
        QCOMPARE(gorunen(f), (QList<int>{1, 3}));
        // An interest area nobody in the group has gives nobody.
        secenek(f.ilgiKutusu(), QStringLiteral("Yüzme"))->setChecked(true);
        // The criteria are combined: members 1 and 3 are in the group, but no link row exists for
        // area 7.
        QCOMPARE(gorunen(f), QList<int>{});
        QTest::mouseClick(f.buton(QStringLiteral("Tamam")), Qt::LeftButton);
        // An empty list may be accepted too. Its text is then one empty quoted value, not an empty
        // pair of brackets.
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(f.sonuc().isEmpty());
        QCOMPARE(f.sonucMetni(), QStringLiteral("(\"\")"));

        // Clearing the filter shows everyone; the range is compared as text.
        QTest::mouseClick(f.buton(QStringLiteral("Filtreyi temizle")), Qt::LeftButton);
        QCOMPARE(f.grupKutusu()->text(), QStringLiteral("Farketmez"));
        QCOMPARE(gorunen(f).size(), 4);
        f.kartindan()->setEditText(QStringLiteral("1000"));
        QCOMPARE(gorunen(f).size(), 4); // one end alone is no range
        // From 1000 to 1999 leaves cards 1000 and 1500. Card 15 stays out, though plain text order
        // would place it between the two ends.
        f.kartina()->setEditText(QStringLiteral("1999"));
        QCOMPARE(gorunen(f), (QList<int>{1, 3}));
        // Joined with the range: members 1 and 3 both have Cinsiyet 1, so nobody is left.
        f.cinsiyet()->setCurrentIndex(2); // Erkek
        QCOMPARE(gorunen(f), QList<int>{});
        f.cinsiyet()->setCurrentIndex(0);

        // Search looks through every member, Turkish case; emptied, the criteria come back.
        f.aramaKutusu()->setText(QStringLiteral("ı"));
        QCOMPARE(gorunen(f), (QList<int>{1, 3, 4}));
        f.aramaKutusu()->clear();
        QCOMPARE(gorunen(f), (QList<int>{1, 3}));

        // Double click: the range on that card; again: the range emptied.
        f.aralikKisayolu(1); // card 1500
        QCOMPARE(f.kartindan()->currentText(), QStringLiteral("1500"));
        QCOMPARE(f.kartina()->currentText(), QStringLiteral("1500"));
        QCOMPARE(gorunen(f), QList<int>{3});
        // Row 0 is now member 3 again, and the range already stands on that card, so both ends are
        // emptied and all four return.
        f.aralikKisayolu(0);
        QVERIFY(f.kartindan()->currentText().isEmpty() && f.kartina()->currentText().isEmpty());
        QCOMPARE(gorunen(f).size(), 4);

        // Two selected rows and "Tamam": exactly those, in display order.
        auto *sm = f.izgara()->selectionModel();
        // Selected from the bottom up, so a result in order of selection would be {4, 1} and fail
        // the check.
        sm->select(f.izgara()->model()->index(3, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sm->select(f.izgara()->model()->index(0, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(f.buton(QStringLiteral("Seç")), Qt::LeftButton);
        QCOMPARE(gorunen(f), (QList<int>{1, 4}));
        // With nothing selected "Tamam" takes all the rows shown, here the two that "Seç" kept.
        f.izgara()->clearSelection();
        QTest::mouseClick(f.buton(QStringLiteral("Tamam")), Qt::LeftButton);
        QCOMPARE(f.sonuc(), (QList<int>{1, 4}));
        QCOMPARE(f.sonucMetni(), QStringLiteral("(\"1\",\"4\")"));
    }

    // The dialogs are handed to a recorder instead of being opened, so no modal window waits for
    // input. Messages land in the same list, so an unexpected one would break the comparison.
    void anaPencereKodListeleriniAcar() {
        Site s;
        QVERIFY(s.giris(QStringLiteral("gruptanim = 1")));
        Tanaform a(*s.oturum, QString(), QString());
        QStringList acilan, basliklar;
        a.setMesaj([&](QMessageBox::Icon, const QString &, const QString &m) { acilan << m; });
        a.setPencereAc([&](QDialog &d) {
            acilan << d.objectName();
            basliklar << d.windowTitle();
        });
        a.eylem(Yer::AyarlarMenusu, QStringLiteral("Grup Tanımları"))->trigger();
        a.eylem(Yer::AyarlarMenusu, QStringLiteral("Üyelik Alanları"))->trigger();
        QCOMPARE(acilan, (QStringList{"Tbolumform", "TUyelikAlanForm"}));
        QCOMPARE(basliklar, (QStringList{"Grup Tanımları", "Üyelik Alanları"}));
    }
};

// Widgets need a QApplication, so one is made before the test objects. Each class is run on its
// own and the failures are added up, so the exit code is 0 when all four pass.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    int hata = 0;
    TbolumformTest t1;
    TUyelikAlanFormTest t2;
    TSilinenPersonelFormTest t3;
    TpersonelsecimformTest t4;
    for (QObject *t : std::initializer_list<QObject *>{&t1, &t2, &t3, &t4}) hata += QTest::qExec(t, argc, argv);
    return hata;
}

#include "SecimPencereTestleri.moc"
