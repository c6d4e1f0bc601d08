// "Üye Kartları" offscreen on a real database, driving its widgets: search as
// you type, saving only what changed (the balance charged meanwhile stays),
// refused posts with their messages, unsaved edits kept, photographs scaled to
// fit, the hooks of the dialogs of other windows, rights, interest areas and
// deletion through the archive.

#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "desk/ui/money/TOdemeForm.h"
#include "desk/ui/members/Tpersonelform.h"
#include "desk/members/UyeDeposu.h"
#include "desk/ui/members/UyeResmi.h"
#include "tests/panel/UcUcaYardimcilari.h"
#include "tests/support/TestVeritabani.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velkora;
using namespace velkora::desk;

namespace {

// Types text as keystrokes, Turkish letters too (QTest's key clicks take Latin-1 only).
void yaz(QWidget *w, const QString &metin) {
    // Each character goes out as its own press and release, and sendEvent() hands it to the widget
    // before returning. A caller can therefore check the widget's reaction on the next line
    // without running the event loop.
    for (const QChar c : metin) {
        // The letter travels as the event's text. A line edit inserts that text, so Key_unknown is
        // enough and no key code for Ş or İ is needed.
        QKeyEvent basili(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &basili);
        QKeyEvent birakildi(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &birakildi);
    }
}

// Runs `f` and answers the modal dialogs it opens, in order, one handler each
// (the real dialogs: the payment form, the message boxes).
void modallarla(const std::function<void()> &f, QList<std::function<void(QWidget *)>> cevaplar) {
    // A dialog run with exec() blocks f() inside its own event loop. The timer is served by that
    // loop too, which is how a handler can reach a dialog while f() is still waiting for it.
    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m->property("cevaplandi").toBool() || cevaplar.isEmpty()) return;
        // A dialog can stay the active modal widget for many 10 ms ticks. The mark is set before
        // the handler runs, so the same dialog cannot use up the handler meant for the next one.
        m->setProperty("cevaplandi", true);
        cevaplar.takeFirst()(m);
    });
    t.start();
    f();
    t.stop();
    // Handlers left over mean that fewer dialogs opened than the caller listed. qFail() records
    // the failure and returns, so the caller's later lines still run.
    if (!cevaplar.isEmpty()) QTest::qFail("a dialog did not open", __FILE__, __LINE__);
}

// One desk for a test: a temporary database, a connection to it, the member store with its rights,
// and the window with its boxes replaced by recorded messages and preset answers. A test inserts
// its rows first and then calls ac(), because the list is read when the window opens.
struct Site : test::GeciciVeritabani {
    std::unique_ptr<BaglantiDenetcisi> baglanti;
    std::unique_ptr<UyeDeposu> depo;
    std::unique_ptr<Tpersonelform> pencere;
    // Everything the window says or asks, in order: "title|text" for a message, "?|text" for a
    // yes/no question and "?|kaydet" for the save question. An empty list after a click shows that
    // the action was neither refused nor questioned.
    QStringList mesajlar;
    // The answer to yes/no questions. It is read when the question comes, so a test may change it
    // between two clicks.
    bool cevap = true;
    // The answer to the question before an edited member is left. With Cancel as the start value,
    // a test that expects no question stays on its member if one is asked after all.
    QMessageBox::StandardButton kaydetCevabi = QMessageBox::Cancel;

    // haklar switches the two rights checked by haklarDugmeleriKapatir together; perkart stays on
    // in both cases.
    explicit Site(bool haklar = true) : GeciciVeritabani(QStringLiteral("uye-pencere-test")) {
        baglanti = std::make_unique<BaglantiDenetcisi>(ayar, QStringLiteral("uye"));
        const Sonuc<> acildi = baglanti->ac();
        QVERIFY2(acildi, qPrintable(acildi.hata()));
        Yetkiler y;
        y.perkart = true;
        y.mudahale_yetkisi = haklar;
        y.ozel_izin_yetkisi = haklar;
        depo = std::make_unique<UyeDeposu>(*baglanti, y);
    }
    ~Site() {
        // The window was built on *depo and the store on *baglanti, so they are released in the
        // reverse order. This body runs before the base class's destructor, so all three are gone
        // before the temporary database object is.
        pencere.reset();
        depo.reset();
        baglanti.reset();
    }
    // Inserts a member directly, past the window and its checks, and returns the generated id. The
    // fixed start date gives each of these members a filled giristarihi.
    int uye(const QString &kart, const QString &adi, const QString &soyadi = {}) {
        return sql(QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi, giristarihi) VALUES (?, ?, ?, "
                                  "'2026-01-01')"),
                   {kart, adi, soyadi})
            .lastInsertId()
            .toInt();
    }
    // Opens the window and returns once the list has been read, so row counts can be compared at
    // once. The first member's details may follow a little later, which is why tests wait for
    // seciliUyeId() or a field with QTRY_COMPARE. The handlers are set before show(), so they are
    // in place before any loading starts.
    Tpersonelform &ac() {
        pencere = std::make_unique<Tpersonelform>(*depo);
        pencere->setMesajGoster([this](const QString &b, const QString &m) { mesajlar << b + u'|' + m; });
        pencere->setSoru([this](const QString &m) {
            mesajlar << QStringLiteral("?|") + m;
            return cevap;
        });
        pencere->setKaydetSorusu([this] {
            mesajlar << QStringLiteral("?|kaydet");
            return kaydetCevabi;
        });
        pencere->show();
        // The list is read on a worker: the window is there at once, the rows follow.
        if (!QTest::qWaitFor([this] { return !pencere->listeYukleniyor(); }, 10000))
            QTest::qFail("the member list did not come", __FILE__, __LINE__);
        return *pencere;
    }
    // Returns null when the column's widget is not a T, so a choice box has to be asked for by
    // type, as in alan<QComboBox>("MedeniDurumu").
    template <class T = QLineEdit> T *alan(const QString &k) { return qobject_cast<T *>(pencere->alan(k)); }
    QPushButton *buton(const QString &ad) { return pencere->findChild<QPushButton *>(ad); }
    // Reads the model the view shows, so satir counts the rows left by the search and not all
    // members.
    QString listeKarti(int satir) { return pencere->uyeListesi()->model()->index(satir, 0).data().toString(); }
};

} // namespace

// Each test builds its own Site and inserts the rows it needs, so no test relies on what another
// one left. QCOMPARE is used where the effect must be there when the call returns, and the QTRY_
// macros where the window catches up through the event loop.
class UyePencereTesti : public QObject {
    Q_OBJECT
private slots:
    // The six members are chosen so that "ab" begins a card number, a first name and a surname,
    // and also stands inside one surname where it must not match.
    void aramaYazarkenSuzer() {
        Site s;
        s.uye("1001", "İsmail", "Kaya");
        s.uye("1002", "Ayşe", "Işık");
        s.uye("AB3", "Can", "Tan");
        s.uye("2001", "Abdi", "Er");
        s.uye("2002", "Kerim", "Abacı");
        s.uye("2003", "Zehra", "Kab");
        Tpersonelform &p = s.ac();
        QCOMPARE(p.windowTitle(), QStringLiteral("Üye Kartları"));
        // The caption is compared exactly, so its three trailing blanks count.
        QCOMPARE(p.sayfalar()->tabText(0), QStringLiteral("Üye Bilgileri   "));
        QCOMPARE(p.sayfalar()->count(), 6);
        QCOMPARE(p.gorunenUyeSayisi(), 6);
        // The first member is shown.
        QTRY_COMPARE(s.alan("kartno")->text(), QStringLiteral("1001"));

        // Mixed case is typed on purpose: "aB" has to find "AB3", "Abdi" and "Abacı" alike.
        QTest::keyClicks(p.aramaKutusu(), QStringLiteral("aB"));
        QCOMPARE(p.gorunenUyeSayisi(), 3); // AB3, Abdi, Abacı — not Kab
        // AB3 was inserted before 2001 but is listed after it, so the rows do not stand in the
        // order of insertion.
        QCOMPARE(s.listeKarti(0), QStringLiteral("2001"));
        QTRY_COMPARE(s.alan("kartno")->text(), QStringLiteral("2001")); // details follow the focus
        p.aramaKutusu()->clear();
        QCOMPARE(p.gorunenUyeSayisi(), 6);
        yaz(p.aramaKutusu(), QStringLiteral("IŞ"));
        QCOMPARE(p.gorunenUyeSayisi(), 1);
        QCOMPARE(s.listeKarti(0), QStringLiteral("1002"));
        // The reverse case, set with setText() instead of keystrokes: the filter must follow a
        // change of text however it was made, and find "İsmail" without "Işık".
        p.aramaKutusu()->setText(QStringLiteral("İS"));
        QCOMPARE(p.gorunenUyeSayisi(), 1);
        QCOMPARE(s.listeKarti(0), QStringLiteral("1001"));
    }

    // The form is loaded, the database is changed behind its back, and then one field is saved.
    // Writing the whole form would put the old balance and the old job back.
    void yalnizDegisenKaydedilir() {
        Site s;
        const int id = s.uye("500", "Eski", "Ad");
        s.sql(QStringLiteral("UPDATE personel_kartlari SET kontor = 20, AylikGelir = 1234.567, iskonto = 12.5 WHERE id = ?"),
              {id});
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        QCOMPARE(p.findChild<QLabel *>(QStringLiteral("kontor"))->text(), QStringLiteral("20"));
        QCOMPARE(s.alan("AylikGelir")->text(), QStringLiteral("1.234,567")); // shown as stored, not 1.234,57
        QVERIFY(!p.degistiMi());                                             // loaded values read back unchanged
        s.alan("adi")->setText(QStringLiteral("Yeni"));
        // degisenler() is what the save will write, so this is checked before the click: the
        // untouched income, discount and balance must not be in it.
        QCOMPARE(p.degisenler()->keys(), QStringList{QStringLiteral("adi")});
        // The doors charge credits and another station edits the job meanwhile.
        s.sql(QStringLiteral("UPDATE personel_kartlari SET kontor = kontor - 5, Meslek = 'Aşçı' WHERE id = ?"), {id});
        // click() runs the whole save before it returns, so the database can be read on the next
        // line.
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        // 20 credits were loaded and 5 were charged meanwhile. 15 shows that the save left the
        // column alone; 20 would give the charged credits back.
        QCOMPARE(s.deger("SELECT kontor FROM personel_kartlari WHERE id = ?", {id}).toInt(), 15);
        QCOMPARE(s.deger("SELECT Meslek FROM personel_kartlari WHERE id = ?", {id}).toString(), QStringLiteral("Aşçı"));
        QCOMPARE(s.deger("SELECT adi FROM personel_kartlari WHERE id = ?", {id}).toString(), QStringLiteral("Yeni"));
        // The third decimal survives the save because the field was not changed and so was not
        // written.
        QCOMPARE(s.deger("SELECT AylikGelir FROM personel_kartlari WHERE id = ?", {id}).toDouble(), 1234.567);
        // The row and the balance shown are the stored ones.
        QCOMPARE(p.uyeListesi()->model()->index(0, 1).data().toString(), QStringLiteral("Yeni"));
        // The form still held 20 and an empty job when the button was pressed. 15 and "Aşçı" can
        // appear only if the card is read again after the save.
        QCOMPARE(p.findChild<QLabel *>(QStringLiteral("kontor"))->text(), QStringLiteral("15"));
        QCOMPARE(s.alan("Meslek")->text(), QStringLiteral("Aşçı"));
        // Inputs are limited to the columns (one more character is refused).
        for (auto [kolon, enCok] : {std::pair{"kartno", 16}, std::pair{"MailAdres", 60}}) {
            QLineEdit *e = s.alan(QLatin1String(kolon));
            e->clear();
            // The keys arrive one at a time, so the first 16 stay and just the 17th is dropped.
            // Text that arrives in one piece is treated differently, as the next test shows.
            QTest::keyClicks(e, QString(enCok + 1, u'7'));
            QCOMPARE(e->text(), QString(enCok, u'7'));
        }
    }

    // Nothing is cut without a word: a longer paste is refused whole, and a
    // telephone number typed with brackets and dashes is kept whole and stored as digits.
    void yazilanKesilmezTelefonRakamlarlaSaklanir() {
        Site s;
        const int id = s.uye("1", "Ali");
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        QLineEdit *kart = s.alan("kartno");
        // With the old number selected, an accepted insert would replace it. The refusal must
        // therefore also leave the selected "1" standing and not just drop the new text.
        kart->selectAll();
        kart->insert(QStringLiteral("12345678901234567")); // a 17-digit card read into the box
        QCOMPARE(kart->text(), QStringLiteral("1"));
        kart->selectAll();
        // A control character in the middle refuses the whole text. Dropping the character alone
        // would turn the input into "0042", a card number nobody entered.
        kart->insert(QStringLiteral("00") + QChar(u'\0') + QStringLiteral("42"));
        QCOMPARE(kart->text(), QStringLiteral("1"));
        QLineEdit *il = s.alan("il");
        il->insert(QStringLiteral("Ank") + QChar(u'\u001b') + QStringLiteral("ara"));
        QCOMPARE(il->text(), QString());
        QLineEdit *cep = s.alan("CepTel");
        cep->setFocus();
        QTest::keyClicks(cep, QStringLiteral("(0532) 111-22-33"));
        QCOMPARE(cep->text(), QStringLiteral("(0532) 111-22-33"));
        // The limit counts digits, not characters: the 16 characters above hold 11 digits, so four
        // of the five 4s fit and make 15.
        QTest::keyClicks(cep, QStringLiteral("44444")); // 15 digits fit, the 16th does not
        QCOMPARE(cep->text(), QStringLiteral("(0532) 111-22-334444"));
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        // The box keeps the brackets, blank and dashes as typed, and the column gets the 15 digits
        // alone.
        QCOMPARE(s.deger("SELECT CepTel FROM personel_kartlari WHERE id = ?", {id}).toString(),
                 QStringLiteral("053211122334444"));
        // A long address pasted into the notes box is refused whole, the text typed before stays.
        auto *adres = s.alan<QPlainTextEdit>("EvAdres");
        adres->setFocus();
        QTest::keyClicks(adres, QStringLiteral("Cadde 1"));
        // The clipboard takes ownership of veri in setMimeData(), so it is not deleted here.
        auto *veri = new QMimeData;
        // The 80 characters come on top of the 7 already typed. Checking for exactly "Cadde 1"
        // afterwards also rules out a paste cut to the room left.
        veri->setText(QString(80, u'x'));
        QApplication::clipboard()->setMimeData(veri);
        adres->paste();
        QCOMPARE(adres->toPlainText(), QStringLiteral("Cadde 1"));
    }

    // One new entry is refused three times and then saved. No refusal may end the entry, because
    // each step changes one field and relies on the others still holding what was typed.
    void yeniUyeDenetimleri() {
        Site s;
        const int ayse = s.uye("77", "Ayşe", "Demir");
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), ayse);
        s.buton(QStringLiteral("uyeYeni"))->click();
        QVERIFY(p.yeniKayit());
        QCOMPARE(p.sayfalar()->currentIndex(), 0);
        // Three blanks must count as an empty card number. The name is filled in, so the card
        // number is what the message has to be about.
        s.alan("kartno")->setText(QStringLiteral("   "));
        s.alan("adi")->setText(QStringLiteral("Veli"));
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QCOMPARE(s.mesajlar, QStringList{QStringLiteral("UYARI|Kart numarası boş bırakılamaz")});
        s.alan("kartno")->setText(QStringLiteral("78"));
        // The card number is valid now, so the save gets past that check and reaches the missing
        // start date.
        s.alan("giristarihi")->clear();
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QCOMPARE(s.mesajlar.last(), QStringLiteral("UYARI|Üyelik başlangıç tarihi boş bırakılamaz"));
        // A date typed and not yet left counts as entered; a taken card names its holder.
        s.alan("giristarihi")->setFocus();
        // Digits alone are typed, day first: 01022026 is 1 February 2026. Neither setText() nor
        // click() moves the focus, so the date box is still being edited when the save reads it.
        QTest::keyClicks(s.alan("giristarihi"), QStringLiteral("01022026"));
        s.alan("kartno")->setText(QStringLiteral("77"));
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.last().contains(QStringLiteral("Ayşe Demir")), qPrintable(s.mesajlar.last()));
        // The count shows that the refused entry did not reach the table under another form; Ayşe
        // is still the one member.
        QCOMPARE(s.deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 1);
        QVERIFY(p.yeniKayit()); // still being entered, nothing lost
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Veli"));

        // Just the card number is changed. The name and the date must still be there from the
        // refused attempts for this save to succeed.
        s.alan("kartno")->setText(QStringLiteral("78"));
        s.mesajlar.clear();
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        // The id is looked up in the database and then compared with the window's, so the window
        // is not checked against itself. A missing row would give 0, hence the test for a positive
        // id.
        const int yeni = s.deger("SELECT id FROM personel_kartlari WHERE kartno = '78'").toInt();
        QVERIFY(yeni > 0);
        QCOMPARE(s.deger("SELECT giristarihi FROM personel_kartlari WHERE id = ?", {yeni}).toDate(), QDate(2026, 2, 1));
        QCOMPARE(p.seciliUyeId(), yeni);
        QCOMPARE(p.gorunenUyeSayisi(), 2);
        // Qt::UserRole carries the member's id on the list rows; the new row must be the current
        // one as well as the one in the form.
        QCOMPARE(p.uyeListesi()->currentIndex().data(Qt::UserRole).toInt(), yeni);
    }

    // Tries the three answers to the save question in turn: Cancel stays, Save writes and moves
    // on, Discard drops the edit and moves on.
    void kaydedilmemisDegisiklikKorunur() {
        Site s;
        const int a = s.uye("1", "Ali");
        const int b = s.uye("2", "Banu");
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), a);
        s.alan("adi")->setText(QStringLiteral("Alican"));
        s.kaydetCevabi = QMessageBox::Cancel;
        // uyeSec() returns false when the user chose to stay, and then neither the member nor the
        // typed text may change.
        QVERIFY(!p.uyeSec(b));
        QCOMPARE(p.seciliUyeId(), a);
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Alican"));
        // A click on another row asks too, and "Vazgeç" keeps the focus.
        p.uyeListesi()->setCurrentIndex(p.uyeListesi()->model()->index(1, 0));
        // The list had already moved to the second row when the question came, so "Vazgeç" has to
        // put the current row back on the member being edited.
        QCOMPARE(p.uyeListesi()->currentIndex().data(Qt::UserRole).toInt(), a);
        // While editing, a search does not take the member away.
        QTest::keyClicks(p.aramaKutusu(), QStringLiteral("b"));
        // "b" does not match Ali, so his row is filtered out while his card is still being edited.
        // No question is asked for this, as the count at the end confirms.
        QCOMPARE(p.seciliUyeId(), a);
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Alican"));
        p.aramaKutusu()->clear();
        s.kaydetCevabi = QMessageBox::Save;
        QVERIFY(p.uyeSec(b));
        QCOMPARE(s.deger("SELECT adi FROM personel_kartlari WHERE id = ?", {a}).toString(), QStringLiteral("Alican"));
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Banu"));
        s.alan("adi")->setText(QStringLiteral("Bahar"));
        s.kaydetCevabi = QMessageBox::Discard;
        QVERIFY(p.uyeSec(a));
        // "Bahar" was typed but dropped, so the stored name is still the one inserted at the
        // start.
        QCOMPARE(s.deger("SELECT adi FROM personel_kartlari WHERE id = ?", {b}).toString(), QStringLiteral("Banu"));
        // Four questions: two answered with Cancel (uyeSec and the row change), one with Save and
        // one with Discard. Searching and clearing the search add none.
        QCOMPARE(s.mesajlar.count(QStringLiteral("?|kaydet")), 4);
    }

    void soruSonrasiSeciliVeFormAyniUyeVeOdemeOnaYazilir() {
        // The highlighted row, the form and the member handed to the payment dialog must be the
        // same person after the save question. If they differed, money would be booked to the
        // wrong member.
        Site s;
        const int a = s.uye("1", "Ali", "Ak");
        const int b = s.uye("2", "Banu", "Bal");
        s.sql(QStringLiteral("INSERT INTO odeme_plani (Personel_Id, Tarih, Ucret, Odenen, Kalan) VALUES "
                             "(?, '2026-12-01', 100, 0, 100)"),
              {b});
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), a);
        OdemeDeposu odemeler(*s.baglanti);
        // The hook opens the real payment dialog for the id the window passes, so the test covers
        // the window's own idea of who is selected.
        p.odemeYap = [&](int id) { uyeOdemesiAl(&p, odemeler, id); };
        QTableView *liste = p.uyeListesi();
        // Returns the id of the highlighted row if exactly one is highlighted. Otherwise it gives
        // 0 for none or a negative count, such as -2 for two rows, which never equals a member's
        // id.
        auto vurgulu = [liste] {
            const QModelIndexList r = liste->selectionModel()->selectedRows();
            return r.size() == 1 ? r.first().data(Qt::UserRole).toInt() : -r.size();
        };
        // Edit A, click B with the mouse, answer "Kaydet".
        s.alan("adi")->setText(QStringLiteral("Alican"));
        s.kaydetCevabi = QMessageBox::Save;
        // A real click on the viewport is used because it changes both the current row and the
        // selection, and the save question comes in the middle of that. setCurrentIndex() would
        // not go through the mouse handling.
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(liste->model()->index(1, 0)).center());
        QCOMPARE(s.deger("SELECT adi FROM personel_kartlari WHERE id = ?", {a}).toString(), QStringLiteral("Alican"));
        QTRY_COMPARE(p.seciliUyeId(), b);
        QTRY_COMPARE(vurgulu(), b);
        QCOMPARE(liste->currentIndex().data(Qt::UserRole).toInt(), b);
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Banu"));

        // "Ödemeler", "Ödeme Yap": the dialog names B and the money is B's.
        p.sayfalar()->setCurrentIndex(3);
        auto *taksitler = p.findChild<QTableWidget *>(QStringLiteral("OdemePlan"));
        QCOMPARE(taksitler->rowCount(), 1);
        QString kart, ad;
        // The first handler fills in the payment form and presses its button, and the second
        // accepts the dialog that follows. The names are copied out here because the form may be
        // gone once the click returns.
        modallarla([&] { s.buton(QStringLiteral("odemeYap"))->click(); },
                   {[&](QWidget *w) {
                        auto *f = qobject_cast<TOdemeForm *>(w);
                        QVERIFY(f);
                        QVERIFY(f->kartNoEtiketi()->isVisible());
                        kart = f->kartNoEtiketi()->text();
                        ad = f->adSoyadEtiketi()->text();
                        QVERIFY(!f->miktarKutusu()->toolTip().isEmpty());
                        f->miktarKutusu()->setText(QStringLiteral("100"));
                        f->odemeYapButonu()->click();
                    },
                    [](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); }});
        QCOMPARE(kart, QStringLiteral("2"));
        QCOMPARE(ad, QStringLiteral("Banu Bal"));
        QCOMPARE(s.deger("SELECT COUNT(*) FROM odemeler WHERE Personel_Id = ?", {b}).toInt(), 1);
        QCOMPARE(s.deger("SELECT COUNT(*) FROM odemeler WHERE Personel_Id = ?", {a}).toInt(), 0);
        // The instalment of 100 is paid in full, so nothing is left of it: 100 - 100 = 0.
        QCOMPARE(s.deger("SELECT Kalan FROM odeme_plani WHERE Personel_Id = ?", {b}).toDouble(), 0.0);
        QCOMPARE(p.findChild<QTableWidget *>(QStringLiteral("Odeme"))->rowCount(), 1);

        // With the keyboard: edit B, arrow up to A, "Kaydet": A is highlighted and shown.
        p.sayfalar()->setCurrentIndex(0);
        s.alan("adi")->setText(QStringLiteral("Bahar"));
        liste->setFocus();
        // Banu stands in the second row, so one step up leads to Ali and raises the same question
        // by another route.
        QTest::keyClick(liste, Qt::Key_Up);
        QCOMPARE(s.deger("SELECT adi FROM personel_kartlari WHERE id = ?", {b}).toString(), QStringLiteral("Bahar"));
        QTRY_COMPARE(p.seciliUyeId(), a);
        QTRY_COMPARE(vurgulu(), a);
        QCOMPARE(liste->currentIndex().data(Qt::UserRole).toInt(), a);
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Alican"));
        // "Vazgeç" at the question keeps both on the member being edited.
        s.alan("adi")->setText(QStringLiteral("Ayhan"));
        s.kaydetCevabi = QMessageBox::Cancel;
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(liste->model()->index(1, 0)).center());
        // The click was on Banu's row, so the highlight has to come back to Ali; the unsaved
        // "Ayhan" must stay in the form as well.
        QTRY_COMPARE(vurgulu(), a);
        QCOMPARE(p.seciliUyeId(), a);
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Ayhan"));
    }

    void odemeIzgaralariTutarlariDogruOkurVeGosterir() {
        // Instalment 5 has three decimals and thousands groups, so any rounding shows. Instalment
        // 6 is partly paid: 500 less 375 leaves 125.
        Site s;
        const int id = s.uye("1", "Ali");
        // A stored 0 must have its own entry in the choice box. Otherwise it would read back as
        // something else and the untouched card would count as changed.
        s.sql(QStringLiteral("UPDATE personel_kartlari SET MedeniDurumu = 0 WHERE id = ?"), {id});
        s.sql(QStringLiteral("INSERT INTO odeme_plani (id, Personel_Id, Tarih, Ucret, Odenen, Kalan, Aciklama) VALUES "
                             "(5, ?, '2026-12-01', 1234567.891, 0, 1234567.891, 'sihirbaz'), "
                             "(6, ?, '2026-12-02', 500, 375, 125, 'kısmi')"),
              {id, id});
        // The first payment points at instalment 6. The second has no instalment behind its number
        // and is the one that must be marked as not allocated.
        s.sql(QStringLiteral("INSERT INTO odemeler (Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, Ucret) VALUES "
                             "(?, -5, 6, '2026-12-02', 375), (?, -5, -5, '2026-12-03', 40)"),
              {id, id});
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        QCOMPARE(s.alan<QComboBox>("MedeniDurumu")->currentText(), QStringLiteral("Belirtilmemiş"));
        QVERIFY(!p.degistiMi());
        p.sayfalar()->setCurrentIndex(3);
        auto *t = p.findChild<QTableWidget *>(QStringLiteral("OdemePlan"));
        auto *o = p.findChild<QTableWidget *>(QStringLiteral("Odeme"));
        // The grid shows two decimals while the database keeps three, so the text in the cell is
        // not the exact amount.
        QCOMPARE(t->item(0, 1)->text(), QStringLiteral("1.234.567,89"));
        for (int c : {1, 2, 3}) QVERIFY(t->item(0, c)->textAlignment() & Qt::AlignRight);
        QVERIFY(o->item(0, 1)->textAlignment() & Qt::AlignRight);
        // The unallocated payment is marked, the allocated one is not.
        QCOMPARE(o->item(0, 2)->text(), QString());
        QCOMPARE(o->item(1, 2)->text(), QStringLiteral("Taksite dağıtılmadı"));
        QVERIFY(p.findChild<QLabel *>(QStringLiteral("odemeToplam"))->text().contains(QStringLiteral("40,00")));
        // A description change on the large instalment keeps its exact amount.
        t->item(0, 4)->setText(QStringLiteral("yeni"));
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        QCOMPARE(s.deger("SELECT Aciklama FROM odeme_plani WHERE id = 5").toString(), QStringLiteral("yeni"));
        // Read as text so that the decimals are compared exactly, without passing through a
        // double.
        QCOMPARE(s.deger("SELECT CAST(Ucret AS CHAR) FROM odeme_plani WHERE id = 5").toString(),
                 QStringLiteral("1234567.891"));
        // Amounts typed the way every money box reads them.
        struct Durum {
            const char *metin;
            const char *saklanan;
        };
        // A dot followed by three digits is a thousands group, so "1.250" is 1250. A dot followed
        // by one digit is a decimal point, so "12.5" is twelve and a half. In the third text the
        // dots group and the comma starts the decimals.
        for (const Durum &d : {Durum{"1.250", "1250.000"}, Durum{"12.5", "12.500"}, Durum{"1.234.567,891", "1234567.891"}}) {
            // Each save may refill the grid, so the test waits for both rows and fetches the item
            // anew in each round.
            QTRY_COMPARE(t->rowCount(), 2);
            t->item(0, 1)->setText(QString::fromLatin1(d.metin));
            QCOMPARE(s.deger("SELECT CAST(Ucret AS CHAR) FROM odeme_plani WHERE id = 5").toString(),
                     QString::fromLatin1(d.saklanan));
        }
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        // Below what was paid: refused as the wizard refuses it, nothing changed.
        QTRY_COMPARE(t->item(1, 1)->text(), QStringLiteral("500,00"));
        // 375 of this instalment has been paid, so a new amount of 300 would leave a negative
        // remainder.
        t->item(1, 1)->setText(QStringLiteral("300"));
        QCOMPARE(s.mesajlar.size(), 1);
        QVERIFY2(s.mesajlar[0].contains(QStringLiteral("az olamaz")), qPrintable(s.mesajlar[0]));
        QCOMPARE(s.deger("SELECT Kalan FROM odeme_plani WHERE id = 6").toDouble(), 125.0);
        // After the refusal the cell must show the stored amount again, not the 300 that was
        // typed.
        QTRY_COMPARE(t->item(1, 1)->text(), QStringLiteral("500,00"));
        // "on" is a word and not a number, so it fails while being read, before any comparison
        // with the paid amount. The cell is then expected to carry a tooltip.
        t->item(1, 1)->setText(QStringLiteral("on"));
        QCOMPARE(s.mesajlar.size(), 2);
        QVERIFY(!t->item(1, 1)->toolTip().isEmpty());
    }

    void sunucuYokkenAcilanListeKendiDolar() {
        Site s;
        s.uye("1", "Ali");
        s.uye("2", "Banu");
        s.sql(QStringLiteral("INSERT INTO gruplar (id, grup_adi) VALUES (4, 'Sabahçılar')"));
        // The desk reaches the server through a relay that is down when the window opens.
        test::VeritabaniRolesi role(s.ayar.server, quint16(s.ayar.port));
        // Just the port differs from the real settings, so the window reaches the same database as
        // s once the relay lets it through.
        BaglantiAyarlari uzak = s.ayar;
        uzak.port = role.port();
        role.kes();
        BaglantiDenetcisi baglanti(uzak, QStringLiteral("uye-kesinti"));
        baglanti.setBekleme(50, 200);
        QVERIFY(!baglanti.ac());
        // The store, connection and window are local here because Site's own connection goes
        // straight to the server. The window is declared last, so it is destroyed before the store
        // and connection it uses.
        UyeDeposu depo(baglanti, s.depo->yetkiler());
        Tpersonelform p(depo);
        QStringList mesajlar;
        p.setMesajGoster([&](const QString &b, const QString &m) { mesajlar << b + u'|' + m; });
        p.show();
        QTRY_COMPARE_WITH_TIMEOUT(p.listeDurumu()->text(), kListeSunucuYok, 15000);
        QVERIFY(p.listeDurumu()->isVisible());
        // The loading state must end when the server cannot be reached; otherwise the list would
        // go on saying that it is loading.
        QVERIFY(!p.listeYukleniyor());
        QCOMPARE(p.gorunenUyeSayisi(), 0);
        QCOMPARE(mesajlar, QStringList()); // said beside the list, no box to close
        // The server is back: the list and the groups fill themselves.
        QVERIFY(role.ac());
        // Nothing in the test asks for a refresh, so the two rows can come only from the window's
        // own attempt after the connection returns.
        QTRY_COMPARE_WITH_TIMEOUT(p.gorunenUyeSayisi(), 2, 20000);
        QTRY_VERIFY(!p.listeDurumu()->isVisible());
        auto *grup = qobject_cast<QComboBox *>(p.alan(QStringLiteral("grup_kod")));
        // The one group from the database stands at index 1, behind an entry that is there without
        // it.
        QCOMPARE(grup->count(), 2);
        QCOMPARE(grup->itemText(1), QStringLiteral("Sabahçılar"));
        QTRY_COMPARE(qobject_cast<QLineEdit *>(p.alan(QStringLiteral("kartno")))->text(), QStringLiteral("1"));
        // Messages are allowed by now, but none may show the database driver's own wording to the
        // user.
        for (const QString &m : mesajlar)
            QVERIFY2(!m.contains(QStringLiteral("QMYSQL")) && !m.contains(QStringLiteral("Lost connection")), qPrintable(m));
    }

    void telefonVeGirisPlaniPaneli() {
        Site s;
        s.uye("1", "Ali");
        s.sql(QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (1, 'Havuz')"));
        s.sql(QStringLiteral("INSERT INTO gunler (id, gun_adi) VALUES (3, 'Sabah')"));
        Tpersonelform &p = s.ac();
        QTRY_VERIFY(p.seciliUyeId() > 0);
        // Letters are dropped one by one as they are typed, while digits, brackets, blanks and
        // dashes stay: "a(532) 1-x2" becomes "(532) 1-2".
        QTest::keyClicks(s.alan("CepTel"), QStringLiteral("a(532) 1-x2"));
        QCOMPARE(s.alan("CepTel")->text(), QStringLiteral("(532) 1-2"));
        p.sayfalar()->setCurrentIndex(2);
        auto *sinirsiz = p.findChild<QCheckBox *>(QStringLiteral("sinirsizBox"));
        auto *gunler = p.findChild<QGroupBox *>(QStringLiteral("gunbox"));
        sinirsiz->setChecked(true);
        // isHidden() asks whether the group itself was hidden. isVisible() would also be false
        // because of a parent that is not shown.
        QVERIFY(gunler->isHidden());
        sinirsiz->setChecked(false);
        QVERIFY(!gunler->isHidden());
        // A new plan: no membership, the chosen schedule on Monday.
        s.buton(QStringLiteral("planEkle"))->click();
        auto *kapi = p.findChild<QComboBox *>(QStringLiteral("KapiNo"));
        // The entry is looked up by the door group's id and not by its position, which depends on
        // what else the box holds.
        kapi->setCurrentIndex(kapi->findData(1));
        auto *pzt = p.findChild<QComboBox *>(QStringLiteral("gun0"));
        pzt->setCurrentIndex(pzt->findData(3));
        s.buton(QStringLiteral("planKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        // The schedule with id 3 was chosen in gun0, and it must arrive in the Monday column.
        QCOMPARE(s.deger("SELECT Pazartesi FROM personel_plan").toInt(), 3);
        // A plan without a membership stores NULL, not 0, which would look like the number of a
        // membership.
        QVERIFY(s.deger("SELECT Uyelik_Kayit_ID FROM personel_plan").isNull());
        // The grid shows the door group's name, although the plan was chosen by its id.
        QCOMPARE(p.findChild<QTableWidget *>(QStringLiteral("PersonelPlan"))->item(0, 0)->text(), QStringLiteral("Havuz"));
    }

    void haklarDugmeleriKapatir() {
        Site s(false);
        s.uye("1", "Ali");
        Tpersonelform &p = s.ac();
        for (const char *ad : {"planEkle", "planKaydet", "planSil", "gecisEkle", "gecisDuzenle", "gecisSil"})
            QVERIFY2(!s.buton(QLatin1String(ad))->isEnabled(), ad);
        // Nothing of an entry plan can be saved without the right, so its fields take no edits.
        auto planAlanlari = [](Tpersonelform &f) {
            // Text boxes are locked by making them read-only and the others by disabling them. The
            // first two values are negated so that true means "can be edited" throughout the list.
            QList<bool> l{!f.findChild<QLineEdit *>(QStringLiteral("Tarihinden"))->isReadOnly(),
                          !f.findChild<QLineEdit *>(QStringLiteral("Tarihine"))->isReadOnly(),
                          f.findChild<QComboBox *>(QStringLiteral("KapiNo"))->isEnabled(),
                          f.findChild<QCheckBox *>(QStringLiteral("sinirsizBox"))->isEnabled(),
                          f.findChild<QComboBox *>(QStringLiteral("gun6"))->isEnabled()};
            return l;
        };
        QCOMPARE(planAlanlari(p), QList<bool>(5, false));
        // Taking payments does not hang on the two rights taken away here.
        QVERIFY(s.buton(QStringLiteral("odemeYap"))->isEnabled());
        // The same window with the rights given is the counter-check: the buttons and fields above
        // are off because of the rights, not because a member with no plans is shown.
        Site t(true);
        t.uye("1", "Ali");
        t.ac();
        for (const char *ad : {"planEkle", "gecisEkle", "gecisSil"}) QVERIFY2(t.buton(QLatin1String(ad))->isEnabled(), ad);
        QCOMPARE(planAlanlari(*t.pencere), QList<bool>(5, true));
        Q_UNUSED(p);
    }

    void resimSigdirilirVeKaydedilir() {
        // A large noisy picture cannot fit at full size: it is scaled down, never cut.
        QImage buyuk(2000, 1600, QImage::Format_RGB32);
        // Random pixels hardly compress, so the JPEG at full size is far too large and the scaling
        // has to happen.
        auto *rng = QRandomGenerator::global();
        for (int y = 0; y < buyuk.height(); ++y) {
            auto *satir = reinterpret_cast<QRgb *>(buyuk.scanLine(y));
            for (int x = 0; x < buyuk.width(); ++x) satir[x] = rng->generate();
        }
        const QByteArray j = resmiSigdir(buyuk);
        QVERIFY(!j.isEmpty());
        QVERIFY(j.size() <= kResimSiniri);
        QImage geri;
        QVERIFY(geri.loadFromData(j, "JPEG"));
        // 2000 / 1600 is 1.25. A picture cut to fit would have another ratio, and the small
        // tolerance covers rounding to whole pixels.
        QVERIFY(qAbs(double(geri.width()) / geri.height() - 1.25) < 0.01); // whole picture, aspect kept
        QVERIFY(resmiSigdir(QImage()).isEmpty());

        QTemporaryDir klasor;
        const QString dosya = klasor.filePath(QStringLiteral("buyuk.png"));
        QVERIFY(buyuk.save(dosya));
        Site s;
        const int id = s.uye("1", "Foto");
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        QCOMPARE(p.resimKutusu()->text(), QStringLiteral("Resim yok!"));
        QVERIFY(p.resimYukle(dosya));
        // Loading puts the picture on the card and counts as a change; the database gets it with
        // the save below.
        QVERIFY(p.degistiMi());
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        const QByteArray kayitli = s.deger("SELECT Resim FROM personel_kartlari WHERE id = ?", {id}).toByteArray();
        // The stored bytes are the ones the card holds, so the picture is not compressed a second
        // time on the way.
        QCOMPARE(kayitli, p.resim());
        QVERIFY(kayitli.size() <= kResimSiniri);
        QVERIFY(!p.resimKutusu()->pixmap().isNull());
        QVERIFY(!p.resimYukle(klasor.filePath(QStringLiteral("yok.jpg"))));
        QVERIFY(s.mesajlar.last().startsWith(QStringLiteral("UYARI|Resim okunamadı")));
        s.buton(QStringLiteral("resimTemizle"))->click();
        QCOMPARE(p.resimKutusu()->text(), QStringLiteral("Resim yok!"));
        s.buton(QStringLiteral("uyeKaydet"))->click();
        // A cleared picture is stored as NULL and not as an empty value.
        QVERIFY(s.deger("SELECT Resim FROM personel_kartlari WHERE id = ?", {id}).isNull());
    }

    void cokBuyukFotografOlceklenerekOkunur() {
        // A camera's picture whose full decoding needs more than the reader's allocation
        // limit: it is read scaled, whole and the right way round, and stored like any other.
        const int genislik = 6000;
        // The limit is in megabytes and a decoded pixel takes 4 bytes. With a limit of 256 this
        // gives 11184 rows of 6000 pixels, and the 200 added rows take the picture past it. qint64
        // keeps the product from overflowing with a larger limit.
        const int yukseklik = int(qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4 / genislik) + 200;
        QTemporaryDir klasor;
        const QString dosya = klasor.filePath(QStringLiteral("kamera.jpg"));
        {
            // The block frees this very large image before the file is read back.
            QImage buyuk(genislik, yukseklik, QImage::Format_RGB32);
            buyuk.fill(QColor(0x20, 0x60, 0xa0));
            QVERIFY(buyuk.save(dosya, "JPEG", 50));
        }
        // The control for the test: if the plain reader could open the file, the scaled reading
        // below would prove nothing.
        QVERIFY(QImageReader(dosya).read().isNull()); // read whole, it is refused

        QString neden;
        const QImage r = resimDosyasiOku(dosya, &neden);
        QVERIFY2(!r.isNull(), qPrintable(neden));
        QVERIFY(r.width() <= 1040 && r.height() <= 1040);
        QVERIFY(qAbs(double(r.width()) / r.height() - double(genislik) / yukseklik) < 0.01);
        // JPEG shifts colours slightly, so the blue part is compared in steps of 16: 0xa0 is 160,
        // and any value from 160 to 175 gives 10.
        QCOMPARE(QColor(r.pixel(r.width() / 2, r.height() / 2)).blue() / 16, 0xa0 / 16);

        Site s;
        const int id = s.uye("1", "Foto");
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        QVERIFY2(p.resimYukle(dosya), qPrintable(s.mesajlar.join('\n')));
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        const QByteArray kayitli = s.deger("SELECT Resim FROM personel_kartlari WHERE id = ?", {id}).toByteArray();
        QVERIFY(!kayitli.isEmpty() && kayitli.size() <= kResimSiniri);
        QImage geri;
        QVERIFY(geri.loadFromData(kayitli, "JPEG"));
        // The stored picture has tighter bounds than the one read from the file, so it is scaled a
        // second time on its way to the card.
        QVERIFY(geri.width() <= 480 && geri.height() <= 520);

        QVERIFY(resimDosyasiOku(klasor.filePath(QStringLiteral("yok.jpg")), &neden).isNull());
        QVERIFY(!neden.isEmpty());
    }

    // A hook is set by the test in place of another window's dialog. It writes to the database as
    // that dialog would, and the member window must then show the result without being told what
    // changed.
    void kancalarVeSekmeler() {
        Site s;
        const int id = s.uye("1", "Ali");
        s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi, aciklama) VALUES (1, 'Yüzme', 'Havuz dersleri')"));
        s.sql(QStringLiteral(
            "INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret, aciklama) VALUES (2, 1, 'Başlangıç', 100, 'Haftada iki')"));
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        // Without its dialog a button says so.
        p.sayfalar()->setCurrentIndex(5);
        s.buton(QStringLiteral("kontorSat"))->click();
        QCOMPARE(s.mesajlar.size(), 1);
        QVERIFY(s.mesajlar[0].contains(QStringLiteral("bu sürümde yok")));
        // A dialog that sells credits: the balance and the tab follow when it returns.
        int verilen = 0;
        // The hook receives the id of the member on the card, which is recorded to check that the
        // right one was passed.
        p.kontorSat = [&](int personelId) {
            verilen = personelId;
            s.sql(QStringLiteral("INSERT INTO personel_kontor (personel_id, tarih, miktar) VALUES (?, CURDATE(), 8)"),
                  {personelId});
            s.sql(QStringLiteral("UPDATE personel_kartlari SET kontor = kontor + 8 WHERE id = ?"), {personelId});
        };
        s.buton(QStringLiteral("kontorSat"))->click();
        QCOMPARE(verilen, id);
        // The hook touched nothing but the database, so the 8 shows that the balance was read
        // again when it returned.
        QCOMPARE(p.findChild<QLabel *>(QStringLiteral("kontor"))->text(), QStringLiteral("8"));
        QCOMPARE(p.findChild<QTableWidget *>(QStringLiteral("Kontor"))->rowCount(), 1);
        // The doors charged 3 of those 8: deleting the sale says so and takes
        // only the 5 unused ones, so the balance never goes below zero.
        s.sql(QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih, kontor) VALUES (?, CURDATE(), 3)"), {id});
        s.sql(QStringLiteral("UPDATE personel_kartlari SET kontor = kontor - 3 WHERE id = ?"), {id});
        // The delete button works on the grid's current row, so one has to be chosen first.
        p.findChild<QTableWidget *>(QStringLiteral("Kontor"))->setCurrentCell(0, 0);
        s.mesajlar.clear();
        s.cevap = false;
        s.buton(QStringLiteral("kontorSil"))->click();
        QCOMPARE(s.mesajlar.size(), 1);
        QVERIFY2(s.mesajlar[0].contains(QStringLiteral("8 kontöründen 3 tanesi kullanılmış")), qPrintable(s.mesajlar[0]));
        // The answer was no, so the sale keeps all 8 credits.
        QCOMPARE(s.deger("SELECT miktar FROM personel_kontor WHERE personel_id = ?", {id}).toInt(), 8);
        s.cevap = true;
        s.buton(QStringLiteral("kontorSil"))->click();
        QCOMPARE(s.mesajlar.size(), 2);
        // The sale shrinks from 8 to the 3 that were used and its row stays. The balance was 8 - 3
        // = 5, and taking back the 5 unused credits brings it to 0.
        QCOMPARE(s.deger("SELECT miktar FROM personel_kontor WHERE personel_id = ?", {id}).toInt(), 3);
        QCOMPARE(p.findChild<QLabel *>(QStringLiteral("kontor"))->text(), QStringLiteral("0"));
        s.mesajlar.clear();
        // The enrolment hook: the memberships tab lists the new row with its memos.
        p.sayfalar()->setCurrentIndex(1);
        p.uyelikEkle = [&](int personelId) {
            s.sql(QStringLiteral("INSERT INTO uyelik_kayitlari (Personel_Id, Uyelik_Id, Derece_Id, Tarih) VALUES (?, 1, 2, "
                                 "'2026-12-01')"),
                  {personelId});
        };
        s.buton(QStringLiteral("uyelikEkle"))->click();
        auto *uyelik = p.findChild<QTableWidget *>(QStringLiteral("v_UyelikKayit"));
        QCOMPARE(uyelik->rowCount(), 1);
        QCOMPARE(uyelik->item(0, 0)->text(), QStringLiteral("Yüzme"));
        // The memo joins the degree's name, a line of dashes and its description. The row was
        // never clicked, so the new membership must have become the current one by itself.
        QCOMPARE(p.findChild<QPlainTextEdit *>(QStringLiteral("dereceMemo"))->toPlainText(),
                 QStringLiteral("Başlangıç\n------------------------------------\nHaftada iki"));
        // A delete asks first; "No" keeps it.
        s.cevap = false;
        s.buton(QStringLiteral("uyelikSil"))->click();
        QCOMPARE(s.deger("SELECT COUNT(*) FROM uyelik_kayitlari").toInt(), 1);
        s.cevap = true;
        s.buton(QStringLiteral("uyelikSil"))->click();
        QCOMPARE(s.deger("SELECT COUNT(*) FROM uyelik_kayitlari").toInt(), 0);
        QCOMPARE(uyelik->rowCount(), 0);
    }

    void mesajPlanlariSigar() {
        Site s;
        const int id = s.uye("1", "Ali");
        s.sql(QStringLiteral("INSERT INTO personel_mesaj (Personel_ID, MesajAdi, Tip, Tarih, Saat) VALUES (?, "
                             "'Ödeme sonrası uyarı (3 gün)', 2, '2026-12-17', '10:00:00')"),
              {id});
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        auto *t = p.findChild<QTableWidget *>(QStringLiteral("tv_Mesaj"));
        // A fixed window size keeps the column widths from depending on the screen the test runs
        // on.
        t->window()->resize(1000, 700);
        // The grid may sit inside several tab widgets, one within another. For each one that
        // encloses it, the page holding the grid is opened, without relying on page numbers.
        for (QTabWidget *w : p.findChildren<QTabWidget *>())
            for (int i = 0; i < w->count(); ++i)
                if (w->isAncestorOf(t) && w->widget(i)->isAncestorOf(t)) w->setCurrentIndex(i);
        QTRY_VERIFY(t->isVisible());
        QTRY_COMPARE(t->rowCount(), 1);
        // Captions and the plan's name are shown whole, not cut.
        const QFontMetrics fm(t->horizontalHeader()->font());
        for (int i = 0; i < t->columnCount(); ++i) {
            const QString baslik = t->horizontalHeaderItem(i)->text();
            // The 8 pixels on top of the text's width are room for the margins; a column exactly
            // as wide as its text would still cut it.
            QVERIFY2(t->horizontalHeader()->sectionSize(i) >= fm.horizontalAdvance(baslik) + 8, qPrintable(baslik));
        }
        // Cells may use another font than the headings, so the name is measured with the grid's
        // own.
        QVERIFY(t->columnWidth(0) >= QFontMetrics(t->font()).horizontalAdvance(t->item(0, 0)->text()) + 8);
    }

    void ilgiAlanlariTasinir() {
        Site s;
        const int id = s.uye("1", "Ali");
        for (int k : {1, 2, 3})
            s.sql(QStringLiteral("INSERT INTO kodlar_ilgialanlari (Kod, aciklama) VALUES (?, ?)"),
                  {k, QStringLiteral("A%1").arg(k)});
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        p.sayfalar()->setCurrentIndex(0);
        qobject_cast<QTabWidget *>(p.findChild<QTabWidget *>(QStringLiteral("altSayfalar")))->setCurrentIndex(2);
        // The left grid lists the areas still available and the right one those chosen. A row
        // moves from one to the other, so the two counts always have to add up to 3 here.
        auto *sol = p.findChild<QTableWidget *>(QStringLiteral("tv_AlanListe"));
        auto *sag = p.findChild<QTableWidget *>(QStringLiteral("tv_AlanSecim"));
        QCOMPARE(sol->rowCount(), 3);
        sol->setCurrentCell(1, 0);
        s.buton(QStringLiteral("SolButon"))->click();
        QCOMPARE(sag->rowCount(), 1);
        QCOMPARE(sag->item(0, 0)->text(), QStringLiteral("2"));
        sol->setCurrentCell(0, 0);
        // Area 2 has gone already, so two rows are left; with the first of them current, the
        // button moves both.
        s.buton(QStringLiteral("TumuSolButon"))->click();
        QCOMPARE(sol->rowCount(), 0);
        QCOMPARE(sag->rowCount(), 3);
        s.buton(QStringLiteral("SolButon"))->click(); // empty left list: nothing
        // The choices are in the table without a press of the save button, so each move is stored
        // at once. The click on the empty list added nothing.
        QCOMPARE(s.deger("SELECT COUNT(*) FROM personel_ilgialanlari").toInt(), 3);
        // The current row matters for this button: with the second of three rows current, two go
        // back and one stays chosen.
        sag->setCurrentCell(1, 0);
        s.buton(QStringLiteral("TumuSagButon"))->click();
        QCOMPARE(sag->rowCount(), 1);
        QCOMPARE(sol->rowCount(), 2);
    }

    void listeArkaPlandaYuklenir() {
        Site s;
        s.uye("1001", "İsmail", "Kaya");
        s.uye("1002", "Ayşe", "Işık");
        s.uye("2001", "Abdi", "Er");
        // The window is built here and not with ac(), because ac() waits until the list is loaded
        // and this test looks at the time before that.
        s.pencere = std::make_unique<Tpersonelform>(*s.depo);
        Tpersonelform &p = *s.pencere;
        p.show();
        // The window is up before the rows: the list says it is loading.
        QVERIFY(p.listeYukleniyor());
        QVERIFY(p.listeDurumu()->isVisible());
        QCOMPARE(p.listeDurumu()->text(), QStringLiteral("Üye listesi yükleniyor..."));
        QCOMPARE(p.gorunenUyeSayisi(), 0);
        // What is typed meanwhile is kept and applied to the rows when they come.
        QTest::keyClicks(p.aramaKutusu(), QStringLiteral("ab"));
        // A second refresh asked for while the first runs reads once more (a
        // member added meanwhile is not lost).
        s.uye("2002", "Abbas", "Ok");
        // The first read may have begun before Abbas was inserted. This request must not be
        // swallowed because a read is already running, or he would be missing from the list.
        p.yenile();
        QTRY_VERIFY_WITH_TIMEOUT(!p.listeYukleniyor(), 10000);
        QVERIFY(!p.listeDurumu()->isVisible());
        QCOMPARE(p.aramaKutusu()->text(), QStringLiteral("ab"));
        QCOMPARE(p.gorunenUyeSayisi(), 2); // Abdi, Abbas
        // Abbas comes before Abdi by name but stands second, so the rows follow the card numbers.
        QCOMPARE(s.listeKarti(0), QStringLiteral("2001"));
        QCOMPARE(s.listeKarti(1), QStringLiteral("2002"));
        QTRY_COMPARE(s.alan("kartno")->text(), QStringLiteral("2001"));
    }

    void silmeArsivler() {
        Site s;
        const int a = s.uye("1", "Ali");
        const int b = s.uye("2", "Banu");
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), a);
        s.cevap = false;
        s.buton(QStringLiteral("uyeSil"))->click();
        // The question is compared exactly, including the blank at its end.
        QCOMPARE(s.mesajlar.last(), QStringLiteral("?|Bu üyeyi silmek istediğinizden emin misiniz? "));
        QCOMPARE(p.gorunenUyeSayisi(), 2);
        s.cevap = true;
        s.buton(QStringLiteral("uyeSil"))->click();
        QCOMPARE(p.gorunenUyeSayisi(), 1);
        // The archived row keeps the member's id, so it is looked up with the same one.
        QCOMPARE(s.deger("SELECT COUNT(*) FROM silinen_personel_kartlari WHERE id = ?", {a}).toInt(), 1);
        // The deleted member must not stay on the card: the remaining one becomes the selected
        // member, and the form shows her name.
        QCOMPARE(p.seciliUyeId(), b);
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Banu"));
    }
};

int main(int argc, char **argv) {
    // The application object has to exist before any widget is made. It takes its own options out
    // of argc and argv, and the test runner reads what is left.
    QApplication app(argc, argv);
    UyePencereTesti t;
    // qExec() returns the number of failed tests, so the program ends with 0 only when all of them
    // passed.
    return QTest::qExec(&t, argc, argv);
}

#include "UyePencereTesti.moc"
