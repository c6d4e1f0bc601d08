// The message windows offscreen on a real database, one test class per window:
// types and templates, the settings file, the test SMS to a local gateway and
// the test mail to a real SMTP server, one plan, bulk plans, bulk removal and
// the bulk sender.

#include "data/GizliDepo.h"
#include "data/MesajAyarlari.h"
#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "desk/messages/MesajDeposu.h"
#include "desk/messages/TestGonderici.h"
#include "desk/ui/messages/TMesajAyarForm.h"
#include "desk/ui/messages/TTopluMesajForm.h"
#include "desk/ui/messages/TTopluMesajPlanForm.h"
#include "desk/ui/messages/TTopluMesajSilForm.h"
#include "desk/ui/messages/TYeniMesajForm.h"
#include "tests/automessage/TestEsleri.h"
#include "tests/support/TestVeritabani.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

using namespace velkora;
using namespace velkora::desk;

namespace {

// A database of its own, the store on a supervised connection, and the
// message boxes collected instead of shown.
struct Ortam : test::GeciciVeritabani {
    // The store is built on this connection, so the connection is opened first and released last.
    std::unique_ptr<BaglantiDenetcisi> baglanti;
    std::unique_ptr<MesajDeposu> depo;
    // Handed to the settings window, so an Ortam has to be declared before the window in a test
    // and outlive it.
    TestGonderici test;
    QStringList mesajlar;
    QStringList sorular;
    // The answer to the next question. It is read when the question is asked, so a test may change
    // it between two clicks.
    bool cevap = true;

    Ortam() : GeciciVeritabani(QStringLiteral("mesaj-pencere")) {
        baglanti = std::make_unique<BaglantiDenetcisi>(ayar, QStringLiteral("test"));
        const Sonuc<> acildi = baglanti->ac();
        QVERIFY2(acildi, qPrintable(acildi.hata()));
        depo = std::make_unique<MesajDeposu>(*baglanti);
    }
    ~Ortam() {
        // The store goes before the connection it works on, and both go before the base class is
        // destroyed.
        depo.reset();
        baglanti.reset();
    }
    // The first name doubles as the card number, and the surname is always Kaya, which the
    // expected texts further down rely on. Returns the new member's id.
    int uye(const QString &adi, const QString &cep, const QString &mail = {}) {
        return sql(QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi, CepTel, MailAdres) VALUES (?, ?, "
                                  "'Kaya', ?, ?)"),
                   {adi, adi, cep, mail})
            .lastInsertId()
            .toInt();
    }
    void bagla(MesajPenceresi &p) {
        // Boxes are kept as "title|text", which is why expected values below start with "UYARI|"
        // or "Kayıt Sil|". Call bagla before the first click that may open a box.
        p.setMesaj([this](QMessageBox::Icon, const QString &b, const QString &m) { mesajlar << b + u'|' + m; });
        p.setSoru([this](QMessageBox::Icon, const QString &b, const QString &m) {
            sorular << b + u'|' + m;
            return cevap;
        });
    }
};

void tikla(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// With VELKORA_TEST_GORUNTU set to a folder, the window is shown and saved
// there as a picture (for looking at the windows under a virtual display).
void goruntu(QWidget &w, const QString &ad) {
    const QString klasor = qEnvironmentVariable("VELKORA_TEST_GORUNTU");
    if (klasor.isEmpty()) return;
    w.show();
    // A window that never gets exposed is skipped without failing the test, since the picture is
    // an extra.
    if (!QTest::qWaitForWindowExposed(&w)) return;
    QTest::qWait(200);
    w.grab().save(QDir(klasor).filePath(ad + QStringLiteral(".png")));
}

} // namespace

class TMesajAyarFormTest : public QObject {
    Q_OBJECT
    QTemporaryDir klasor_;
    // One key file for the whole class. A password sealed by the window can be read back through
    // yukle only with the same key.
    QString anahtar_;

    // Reads the file afresh on each call, so it shows what the last save wrote.
    QString ini() const { return ini(klasor_.path()); }
    static QString ini(const QString &klasor) {
        QFile f(QDir(klasor).filePath(QStringLiteral("MesajAyar.ini")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    static void iniYaz(const QString &klasor, const QByteArray &icerik) {
        QFile d(QDir(klasor).filePath(QStringLiteral("MesajAyar.ini")));
        QVERIFY(d.open(QIODevice::WriteOnly));
        // The bytes are written as given, so the caller supplies UTF-8. The file is closed when
        // the function ends, before any settings are loaded from it.
        d.write(icerik);
    }

private slots:
    // Runs once before the other slots, when the temporary folder already exists.
    void initTestCase() { anahtar_ = QDir(klasor_.path()).filePath(QStringLiteral("store.key")); }

    void tiplerEtiketlerVeSilme() {
        Ortam o;
        MesajAyarlari tutulan;
        TMesajAyarForm f(*o.depo, tutulan, klasor_.path(), GizliDepo(anahtar_), o.test);
        o.bagla(f);
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Mesaj Gönderim Ayarları"));
        QCOMPARE(f.tipListesi()->rowCount(), 6);
        QCOMPARE(f.tipListesi()->item(5, 0)->text(), QStringLiteral("Üyelik Sonu"));

        // Built-in types stay, by button and by the Delete key (the membership-end type too).
        for (int r : {2, 5}) {
            // Two built-in rows, each tried with the button and with the key, make the four
            // messages counted below.
            f.tipListesi()->setCurrentCell(r, 0);
            tikla(f.buton(QStringLiteral("Sil")));
            QTest::keyClick(f.tipListesi(), Qt::Key_Delete);
        }
        QCOMPARE(o.mesajlar.size(), 4);
        QVERIFY(o.mesajlar.last().contains(QStringLiteral("silinemez")));
        // The refusal comes before the confirmation, so the user is never asked about a type that
        // cannot go.
        QVERIFY(o.sorular.isEmpty());
        QCOMPARE(o.deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tipleri")).toInt(), 6);

        // A new type: tags at the cursor, counters, the date field for a fixed date.
        tikla(f.buton(QStringLiteral("Ekle")));
        QCOMPARE(f.tipListesi()->rowCount(), 7);
        QTest::keyClicks(f.mesajAdi(), QStringLiteral("Yeni Yil"));
        f.tarihTipi()->setCurrentIndex(0);
        // isVisibleTo asks whether the field would show inside the window, so the check depends on
        // the chosen kind and not on the window's own state.
        QVERIFY(f.tarih()->isVisibleTo(&f));
        QVERIFY(!f.ozlukAlani()->isVisibleTo(&f));
        f.tarih()->setDate(QDate(2026, 12, 31));
        tikla(f.buton(QStringLiteral("Gün Ekle")));
        // A tag is inserted with a blank on both sides: " [GÜN] " is 7 characters, the cursor
        // lands after it, and 160 - 7 leaves 153.
        QCOMPARE(f.kalip()->toPlainText(), QStringLiteral(" [GÜN] "));
        QCOMPARE(f.kalip()->textCursor().position(), 7);
        QCOMPARE(f.yazilan()->text(), QStringLiteral("7"));
        QCOMPARE(f.kalan()->text(), QStringLiteral("153"));
        f.kalip()->setPlainText(QString(170, u'a'));
        // Text over the limit is kept and the counter goes below zero: 160 - 170 = -10.
        QCOMPARE(f.kalan()->text(), QStringLiteral("-10"));
        f.kalip()->setPlainText(QStringLiteral("İyi yıllar"));
        // setPlainText puts the cursor at the start, and the tag goes in at the cursor. Without
        // this move it would land before the text.
        f.kalip()->moveCursor(QTextCursor::End);
        tikla(f.buton(QStringLiteral("Ad Ekle")));
        QCOMPARE(f.kalip()->toPlainText(), QStringLiteral("İyi yıllar [ADI] "));
        goruntu(f, QStringLiteral("TMesajAyarForm"));
        tikla(f.buton(QStringLiteral("Kaydet")));
        const int id = o.deger(QStringLiteral("SELECT id FROM mesaj_tipleri WHERE MesajAdi = 'Yeni Yil'")).toInt();
        QVERIFY(id > 6);
        // Sabit 0 marks a type made by the user, which is what lets the Delete key remove it
        // further down.
        QCOMPARE(o.deger(QStringLiteral("SELECT Sabit FROM mesaj_tipleri WHERE id = ?"), {id}).toInt(), 0);
        QCOMPARE(o.deger(QStringLiteral("SELECT Tarih FROM mesaj_tipleri WHERE id = ?"), {id}).toDate(),
                 QDate(2026, 12, 31));

        // Other kinds show their own field.
        f.tarihTipi()->setCurrentIndex(1);
        QVERIFY(!f.tarih()->isVisibleTo(&f));
        QVERIFY(f.ozlukAlani()->isVisibleTo(&f));
        f.tarihTipi()->setCurrentIndex(2);
        QVERIFY(!f.tarih()->isVisibleTo(&f) && !f.ozlukAlani()->isVisibleTo(&f));
        // "Vazgeç" drops the unsaved kind and shows the stored one again, here index 0 for a fixed
        // date.
        tikla(f.buton(QStringLiteral("Vazgeç")));
        QCOMPARE(f.tarihTipi()->currentIndex(), 0);

        // A user type goes with the Delete key after the question.
        QCOMPARE(f.tipListesi()->item(f.tipListesi()->currentRow(), 0)->text(), QStringLiteral("Yeni Yil"));
        // Works on the current row, so the line above first makes sure that the new type is still
        // the selected one.
        QTest::keyClick(f.tipListesi(), Qt::Key_Delete);
        QCOMPARE(o.sorular.last(), QStringLiteral("Kayıt Sil|Bu kaydı silmek istediğinizden emin misiniz?"));
        QCOMPARE(o.deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tipleri")).toInt(), 6);
    }

    // Leaving a type with unsaved changes must ask, and a yes must save to the type being left,
    // not to the one being entered.
    void degisiklikKaybolmaz() {
        Ortam o;
        MesajAyarlari tutulan;
        TMesajAyarForm f(*o.depo, tutulan, klasor_.path(), GizliDepo(anahtar_), o.test);
        o.bagla(f);
        // Select first, then edit: the text belongs to the selected type. Row 1 holds the type
        // with id 2.
        f.tipListesi()->setCurrentCell(1, 0);
        f.kalip()->setPlainText(QStringLiteral("Bugün ödeme günü [ADI]"));
        o.cevap = true; // "Kaydedilsin mi?" yes
        f.tipListesi()->setCurrentCell(3, 0);
        // Exactly one question, even though the save happens in the middle of a row change.
        QCOMPARE(o.sorular.size(), 1);
        QCOMPARE(o.deger(QStringLiteral("SELECT MesajKalip FROM mesaj_tipleri WHERE id = 2")).toString(),
                 QStringLiteral("Bugün ödeme günü [ADI]"));
        // After saving, the selection still ends on the row the user picked.
        QCOMPARE(f.tipListesi()->currentRow(), 3);
    }

    void ozlukAlanlari() {
        Ortam o;
        QTemporaryDir k;
        // The escapes are the UTF-8 bytes of ğ and ş, so the names are read back as "Doğum Tarihi"
        // and "Giriş".
        iniYaz(
            k.path(),
            "[OzelAlanlar]\nAlan1=Dogum_Tarihi\nAlanisim1=Do\xc4\x9fum Tarihi\nAlan21=giristarihi\nAlanisim21=Giri\xc5\x9f\n");
        MesajAyarlari tutulan = MesajAyarlari::yukle(k.path(), Program::Velkora, GizliDepo(anahtar_));
        // A type whose stored column is not named in the settings file, so the list of choices has
        // no entry for it.
        o.sql(QStringLiteral("INSERT INTO mesaj_tipleri (id, MesajAdi, Tip, Ozluk_Alani, Sabit) VALUES (7, 'Eski', 1, "
                             "'EskiSutun', 0)"));
        TMesajAyarForm f(*o.depo, tutulan, k.path(), GizliDepo(anahtar_), o.test);
        o.bagla(f);
        QCOMPARE(f.ozlukAlani()->count(), 1); // number 21 is not offered here
        QCOMPARE(f.ozlukAlani()->itemText(0), QStringLiteral("Doğum Tarihi"));
        f.tipListesi()->setCurrentCell(6, 0);
        // The window shows "Doğum Günü" for such a type, not the stored column name. Writing the
        // shown choice back would lose the column, which the check after the save guards against.
        QCOMPARE(f.ozlukAlani()->currentText(), QStringLiteral("Doğum Günü"));
        // Saving another field keeps the stored column.
        QTest::keyClicks(f.mesajAdi(), QStringLiteral("x"));
        tikla(f.buton(QStringLiteral("Kaydet")));
        QCOMPARE(o.deger(QStringLiteral("SELECT Ozluk_Alani FROM mesaj_tipleri WHERE id = 7")).toString(),
                 QStringLiteral("EskiSutun"));
    }

    void tarihAlanlariKaydedilir() {
        Ortam o;
        QTemporaryDir k;
        // Gonderen and Alan21 are not edited in this test; they are here to show that saving the
        // date fields leaves other keys in place.
        iniYaz(k.path(), "[MesajAyar]\nGonderen=KULUP\n[OzelAlanlar]\nAlan21=giristarihi\n");
        MesajAyarlari tutulan = MesajAyarlari::yukle(k.path(), Program::Velkora, GizliDepo(anahtar_));
        TMesajAyarForm f(*o.depo, tutulan, k.path(), GizliDepo(anahtar_), o.test);
        o.bagla(f);
        // Alan21 is in the file but does not appear in the table, so a user cannot change or
        // remove it there.
        QCOMPARE(f.tarihAlanlari()->rowCount(), 0);
        QCOMPARE(f.ozlukAlani()->count(), 0);

        tikla(f.buton(QStringLiteral("Alan Ekle")));
        // Column 0 holds a combo box as a cell widget for the database column, and column 1 an
        // ordinary item for the display name.
        auto *secim = qobject_cast<QComboBox *>(f.tarihAlanlari()->cellWidget(0, 0));
        QVERIFY(secim);
        QVERIFY(secim->findText(QStringLiteral("Dogum_Tarihi")) >= 0);
        QVERIFY(secim->findText(QStringLiteral("adi")) < 0); // only date columns are offered
        // Nothing chosen: refused, nothing written.
        tikla(f.buton(QStringLiteral("Alanları Kaydet")));
        QCOMPARE(o.mesajlar.size(), 1);
        QVERIFY(!ini(k.path()).contains(QStringLiteral("Alan1=")));
        secim->setCurrentText(QStringLiteral("Dogum_Tarihi"));
        f.tarihAlanlari()->item(0, 1)->setText(QStringLiteral("Doğum Tarihi"));
        // The same column twice is refused.
        f.tarihAlaniEkle(QStringLiteral("Dogum_Tarihi"));
        tikla(f.buton(QStringLiteral("Alanları Kaydet")));
        QCOMPARE(o.mesajlar.size(), 2);
        QVERIFY(o.mesajlar.last().contains(QStringLiteral("birden çok")));
        // "Alan Sil" removes the current row, so the duplicate in row 1 has to be selected first;
        // otherwise the good row could go.
        f.tarihAlanlari()->setCurrentCell(1, 1);
        tikla(f.buton(QStringLiteral("Alan Sil")));
        f.tarihAlaniEkle(QStringLiteral("Evlilik_Yildonumu"));
        // Called directly instead of through the button so that its success value can be checked.
        QVERIFY(f.tarihAlanlariniKaydet());

        // The file Pulsend reads, the choices of "Özlük Alan Adı", and every other key kept.
        const MesajAyarlari okunan = MesajAyarlari::yukle(k.path(), Program::Pulsend, GizliDepo(anahtar_));
        // Three columns for Pulsend: the two from the table and then giristarihi, the untouched
        // number 21.
        QCOMPARE(okunan.tarihSutunlari(), (QStringList{QStringLiteral("Dogum_Tarihi"), QStringLiteral("Evlilik_Yildonumu"),
                                                       QStringLiteral("giristarihi")}));
        QCOMPARE(okunan.sms.Gonderen, QStringLiteral("KULUP"));
        // The window offers two of those three, again without number 21. The combo box is
        // refreshed by the save, with no need to reopen the window.
        QCOMPARE(f.ozlukAlani()->count(), 2);
        QCOMPARE(f.ozlukAlani()->itemText(0), QStringLiteral("Doğum Tarihi"));
        QCOMPARE(f.ozlukAlani()->itemText(1), QStringLiteral("Evlilik_Yildonumu")); // no name typed: the column
        QCOMPARE(tutulan.secilebilirAlanlar().size(), 2);
    }

    void ayarlarKaydedilir() {
        Ortam o;
        // The held settings are shared with the window: it fills its fields from them and puts
        // saved values back into them.
        MesajAyarlari tutulan;
        tutulan.sms.Adres = QStringLiteral("http://eski/toplusms.asp");
        TMesajAyarForm f(*o.depo, tutulan, klasor_.path(), GizliDepo(anahtar_), o.test);
        o.bagla(f);
        QCOMPARE(f.alan(QStringLiteral("smsParola"))->echoMode(), QLineEdit::Password);
        QCOMPARE(f.alan(QStringLiteral("mailParola"))->echoMode(), QLineEdit::Password);
        // Nothing was set for mail, so this is the default port.
        QCOMPARE(f.alan(QStringLiteral("mailPort"))->text(), QStringLiteral("587"));
        f.alan(QStringLiteral("smsAdres"))->setText(QStringLiteral("https://sms.example.com/api-center/"));
        f.alan(QStringLiteral("smsParola"))->setText(QStringLiteral("gizli-sms"));
        // SMS and mail are saved by separate buttons, so both have to be clicked before the file
        // is checked.
        tikla(f.smsKaydet());
        f.alan(QStringLiteral("mailSunucu"))->setText(QStringLiteral("smtp.example.com"));
        f.alan(QStringLiteral("mailParola"))->setText(QStringLiteral("gizli-mail"));
        // A port that is not a number is not refused on saving; 587 is written in its place.
        f.alan(QStringLiteral("mailPort"))->setText(QStringLiteral("abc"));
        f.alan(QStringLiteral("mailKimden"))->setText(QStringLiteral("kulup@example.com"));
        tikla(f.mailKaydet());
        const QString dosya = ini();
        QVERIFY(dosya.contains(QStringLiteral("YanitlamaAdresi=kulup@example.com")));
        QVERIFY(dosya.contains(QStringLiteral("Port=587")));
        // Both typed passwords begin with "gizli", so this one search covers the two of them.
        QVERIFY(!dosya.contains(QStringLiteral("gizli"))); // both passwords sealed
        QCOMPARE(tutulan.mail.YanitlamaAdresi, QStringLiteral("kulup@example.com"));
        QCOMPARE(tutulan.sms.Parola, QStringLiteral("gizli-sms"));
        // Loaded as Pulsend with the same key file, the passwords come back in plain form, so
        // sealing does not get in the way of the sender.
        const MesajAyarlari okunan = MesajAyarlari::yukle(klasor_.path(), Program::Pulsend, GizliDepo(anahtar_));
        QCOMPARE(okunan.mail.Parola, QStringLiteral("gizli-mail"));
        QCOMPARE(okunan.sms.Adres, QStringLiteral("https://sms.example.com/api-center/"));
        // "İptal" puts the held values back.
        f.alan(QStringLiteral("smsAdres"))->setText(QStringLiteral("yazildi"));
        tikla(f.smsIptal());
        QCOMPARE(f.alan(QStringLiteral("smsAdres"))->text(), QStringLiteral("https://sms.example.com/api-center/"));
    }

    void testSmsYanitiGosterilir() {
        Ortam o;
        test::TestAgGecidi gecit;
        QVERIFY(gecit.dinliyor());
        gecit.yanitlar = {QStringLiteral("ID:12 OK 1")};
        MesajAyarlari tutulan;
        // Operator and template are taken from the held settings, while address, user, phone and
        // text come from the fields. Nothing is saved in this test, so a trial send works with
        // values just typed.
        tutulan.sms.MesajOperatorNo = 2;
        tutulan.sms.MesajKalibi = MesajAyarlari::kVarsayilanKalip;
        TMesajAyarForm f(*o.depo, tutulan, klasor_.path(), GizliDepo(anahtar_), o.test);
        o.bagla(f);
        f.alan(QStringLiteral("smsAdres"))->setText(gecit.adres(QStringLiteral("/toplusms.asp")));
        f.alan(QStringLiteral("smsKullanici"))->setText(QStringLiteral("kulup"));
        f.alan(QStringLiteral("testTelefon"))->setText(QStringLiteral("0532 111 22 33"));
        f.alan(QStringLiteral("testMesaj"))->setText(QString(170, u'ş'));
        tikla(f.smsGonder());
        // The click returns at once and the reply comes through the event loop, so the result is
        // waited for. The same wait lets the next send start, as a second one is refused while the
        // first is open.
        QTRY_COMPARE_WITH_TIMEOUT(o.mesajlar.size(), 1, 15000);
        QVERIFY2(o.mesajlar[0].contains(QStringLiteral("kabul etti")), qPrintable(o.mesajlar[0]));
        QVERIFY(o.mesajlar[0].contains(QStringLiteral("ID:12 OK 1")));
        QCOMPARE(gecit.istekler.size(), 1);
        const QByteArray govde = gecit.istekler[0].govde;
        // The "&" right after the 160th escape shows that the 170 letters were cut at 160 and that
        // the next field is intact.
        QVERIFY(govde.contains("mesaj=" + QByteArray("%FE").repeated(160) + "&numaralar=05321112233"));
        QVERIFY(govde.contains("user=kulup"));

        // A refusing gateway and an unreachable one are both told.
        gecit.yanitlar = {QStringLiteral("ID:13 HATA kredi yok")};
        tikla(f.smsGonder());
        QTRY_COMPARE_WITH_TIMEOUT(o.mesajlar.size(), 2, 15000);
        QVERIFY(o.mesajlar[1].contains(QStringLiteral("reddetti")));
        QVERIFY(o.mesajlar[1].contains(QStringLiteral("kredi yok")));
        // Nothing listens on this port, so no reply can come. The failure has its own text,
        // different from a gateway that answers with a refusal.
        f.alan(QStringLiteral("smsAdres"))->setText(QStringLiteral("http://127.0.0.1:%1/x").arg(test::kapaliPort()));
        tikla(f.smsGonder());
        QTRY_COMPARE_WITH_TIMEOUT(o.mesajlar.size(), 3, 15000);
        QVERIFY(o.mesajlar[2].startsWith(QStringLiteral("UYARI|SMS gönderilemedi.")));
    }

    void testMailGercekSunucuya() {
        Ortam o;
        test::TestSmtpSunucusu smtp;
        // The server accepts this login alone for the test; the wrong password further down relies
        // on that.
        QVERIFY(smtp.baslat(QStringLiteral("posta"), QStringLiteral("gizli")));
        MesajAyarlari tutulan;
        // The window's test mail goes out from the saved address, not from a typed one, so it has
        // to be set before the window is opened.
        tutulan.mail.Kimden = tutulan.mail.YanitlamaAdresi = QStringLiteral("kulup@example.com");
        TMesajAyarForm f(*o.depo, tutulan, klasor_.path(), GizliDepo(anahtar_), o.test);
        o.bagla(f);
        f.alan(QStringLiteral("mailSunucu"))->setText(QStringLiteral("127.0.0.1"));
        f.alan(QStringLiteral("mailPort"))->setText(QString::number(smtp.port()));
        f.alan(QStringLiteral("mailKullanici"))->setText(QStringLiteral("posta"));
        f.alan(QStringLiteral("mailParola"))->setText(QStringLiteral("gizli"));
        f.alan(QStringLiteral("testMail"))->setText(QStringLiteral("uye@example.com"));
        f.alan(QStringLiteral("testMesaj"))->setText(QStringLiteral("Deneme iletisi"));
        tikla(f.mailGonder());
        // The wait is longer than for SMS because a whole mail session with login has to finish.
        QTRY_COMPARE_WITH_TIMEOUT(o.mesajlar.size(), 1, 30000);
        QCOMPARE(o.mesajlar[0], QStringLiteral("UYARI|Mail gönderildi."));
        // A wait of its own: the window may report success a moment before the server's record of
        // the mail can be read.
        QTRY_VERIFY_WITH_TIMEOUT(!smtp.postalar().isEmpty(), 5000);
        const QJsonObject m = smtp.postalar().first();
        QCOMPARE(m.value("mail_from").toString(), QStringLiteral("kulup@example.com"));
        QCOMPARE(m.value("rcpt_tos").toArray().first().toString(), QStringLiteral("uye@example.com"));
        QCOMPARE(m.value("headers").toObject().value("Subject").toString(), QStringLiteral("Test Maili"));
        // Trimmed, because mail transport may add a line ending to the body.
        QCOMPARE(m.value("body").toString().trimmed(), QStringLiteral("Deneme iletisi"));

        // A refused login shows the failure with the server's reason.
        f.alan(QStringLiteral("mailParola"))->setText(QStringLiteral("yanlis"));
        tikla(f.mailGonder());
        QTRY_COMPARE_WITH_TIMEOUT(o.mesajlar.size(), 2, 30000);
        QVERIFY2(o.mesajlar[1].startsWith(QStringLiteral("UYARI|Mail gönderilemedi.\n\n")), qPrintable(o.mesajlar[1]));
        // The text must be longer than the fixed opening, which shows that a reason follows it
        // without tying the test to the server's wording.
        QVERIFY(o.mesajlar[1].size() > QStringLiteral("UYARI|Mail gönderilemedi.\n\n").size());
    }
};

class TYeniMesajFormTest : public QObject {
    Q_OBJECT
private slots:
    void yeniVeDuzenleme() {
        Ortam o;
        const int u = o.uye(QStringLiteral("Ali"), QStringLiteral("5321112233"));
        // A fixed-date type of the user's own, dated today. It appears among the special days next
        // to the built-in "Üyelik Sonu".
        o.sql(QStringLiteral(
            "INSERT INTO mesaj_tipleri (id, MesajAdi, Tip, Tarih, Sabit) VALUES (8, 'Bayram', 0, CURDATE(), 0)"));
        {
            // The first window lives in an inner block, so it is gone before the same plan is
            // opened for editing.
            TYeniMesajForm f(*o.depo, u);
            o.bagla(f);
            QCOMPARE(f.windowTitle(), QStringLiteral("Yeni Mesaj Kaydı Oluşturma"));
            PlanOzellikleri *k = f.bilgiler()->ozellikler();
            QCOMPARE(k->secilenTur(), int(OdemeOncesi));
            // A new plan starts with the kind before payment chosen and 3 in its number field.
            QCOMPARE(k->sayiAlani(OdemeOncesi)->text(), QStringLiteral("3"));
            QVERIFY(!k->sayiAlani(OdemeSonrasi)->isEnabled());
            QVERIFY(k->sayiAlani(UyelikSonu)->isEnabled()); // stays enabled in this window
            QCOMPARE(f.bilgiler()->saat()->time(), QTime(10, 0));
            // The warning box has three states and starts in the middle one, which is stored as 0
            // further down.
            QCOMPARE(f.bilgiler()->uyariVer()->checkState(), Qt::PartiallyChecked);
            QCOMPARE(k->ozelGun()->count(), 2); // Bayram, Üyelik Sonu
            // Values that do not fit are refused with a message, nothing written.
            k->sayiAlani(OdemeOncesi)->setText(QStringLiteral("200"));
            tikla(f.kaydetButonu());
            k->sayiAlani(OdemeOncesi)->setText(QStringLiteral("üç"));
            tikla(f.kaydetButonu());
            QCOMPARE(o.mesajlar.size(), 2);
            QCOMPARE(o.deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj")).toInt(), 0);
            k->radyo(OzelGun)->setChecked(true);
            QVERIFY(k->ozelGun()->isEnabled());
            // Chosen by its text, so the test does not depend on the order of the list.
            k->ozelGun()->setCurrentIndex(k->ozelGun()->findText(QStringLiteral("Bayram")));
            f.bilgiler()->yontem(2)->setChecked(true);
            goruntu(f, QStringLiteral("TYeniMesajForm"));
            tikla(f.kaydetButonu());
            QCOMPARE(f.result(), int(QDialog::Accepted));
        }
        QSqlQuery q = o.sql(
            QStringLiteral("SELECT id, Personel_ID, MesajAdi, Tip, Gun, OzelGun_ID, GonderimSekli, UyariVer, "
                           "Tarih, Saat FROM personel_mesaj"));
        QVERIFY(q.next());
        const int id = q.value(0).toInt();
        QCOMPARE(q.value(1).toInt(), u);
        // No name was typed, so the plan takes the name of the chosen special day.
        QCOMPARE(q.value(2).toString(), QStringLiteral("Bayram"));
        QCOMPARE(q.value(3).toInt(), 5);
        QCOMPARE(q.value(5).toInt(), 8);
        QCOMPARE(q.value(6).toInt(), 2);
        QCOMPARE(q.value(7).toInt(), 0); // the grey state counts as 0
        // A new plan is stored with yesterday's date, not today's.
        QCOMPARE(q.value(8).toDate(), QDate::currentDate().addDays(-1));
        QCOMPARE(q.value(9).toString().left(5), QStringLiteral("10:00"));

        // Editing loads the plan; İptal with changes asks first.
        TYeniMesajForm f(*o.depo, u, id);
        o.bagla(f);
        QCOMPARE(f.bilgiler()->ozellikler()->secilenTur(), int(OzelGun));
        QCOMPARE(f.bilgiler()->ozellikler()->ozelGun()->currentText(), QStringLiteral("Bayram"));
        QVERIFY(f.bilgiler()->yontem(2)->isChecked());
        // Changing the kind is enough to count as an unsaved change, so "İptal" has to ask.
        f.bilgiler()->ozellikler()->radyo(HaftalikGecikme)->setChecked(true);
        o.cevap = false;
        tikla(f.iptalButonu());
        QCOMPARE(o.sorular.size(), 1);
        QCOMPARE(f.result(), 0);           // still open
        f.bilgiler()->aciklama()->clear(); // blank: the kind's default name
        tikla(f.kaydetButonu());
        // The cleared name is filled from the new kind, not from "Bayram", so the old special day
        // leaves no trace in the name.
        QCOMPARE(o.deger(QStringLiteral("SELECT MesajAdi FROM personel_mesaj WHERE id = ?"), {id}).toString(),
                 QStringLiteral("Haftalık Ödeme Uyarısı"));
    }

    void sayiAlanlariBaslikIcinde() {
        // Each number (or weekday) box sits inside its kind's caption, between
        // the words before the gap and the words after it, on the same line.
        PlanOzellikleri k(false);
        k.resize(k.sizeHint());
        k.show();
        // Positions are final only once the window is laid out and shown, so the geometry checks
        // have to wait for this.
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        for (int tip : {int(OdemeOncesi), int(OdemeSonrasi), int(HaftalikGecikme), int(AylikGecikme), int(UyelikSonu)}) {
            QRadioButton *r = k.radyo(tip);
            // The weekly kind has a weekday list where the others have a number field; both are
            // checked through the same base pointer.
            QWidget *alan = tip == HaftalikGecikme ? static_cast<QWidget *>(k.haftaGunu()) : k.sayiAlani(tip);
            QVERIFY(!r->text().contains(QStringLiteral("   ")));
            QLabel *devam = nullptr;
            // Finds the caption's second half by place: its centre is on the radio button's line,
            // within half the button's height plus 2 pixels, and it starts to the right of the
            // box.
            for (QLabel *l : k.findChildren<QLabel *>())
                if (qAbs(l->geometry().center().y() - r->geometry().center().y()) < r->height() / 2 + 2 &&
                    l->geometry().left() > alan->geometry().left())
                    devam = l;
            QVERIFY2(devam, qPrintable(r->text()));
            QVERIFY(alan->geometry().left() >= r->geometry().right());
            QVERIFY(devam->geometry().left() >= alan->geometry().right());
            // The full caption, with " … " standing for the box, is kept as the accessible name,
            // so a screen reader gets one sentence although the text is split over two widgets.
            QCOMPARE(r->text() + QStringLiteral(" … ") + devam->text(), r->accessibleName());
            // The caption's rest chooses the kind as well.
            QTest::mouseClick(devam, Qt::LeftButton);
            QCOMPARE(k.secilenTur(), tip);
            QVERIFY(alan->isEnabled());
        }
    }
};

class TTopluMesajPlanFormTest : public QObject {
    Q_OBJECT
private slots:
    void secimVeAtama() {
        Ortam o;
        const int a = o.uye(QStringLiteral("A"), {}), b = o.uye(QStringLiteral("B"), {});
        o.uye(QStringLiteral("C"), {});
        int secimSayisi = 0;
        // Stands in for the member selection window: it counts its calls and returns A and B.
        // Member C is never chosen.
        TTopluMesajPlanForm f(*o.depo, [&](QWidget *) -> std::optional<QList<int>> {
            ++secimSayisi;
            return QList<int>{a, b};
        });
        o.bagla(f);
        QCOMPARE(f.windowTitle(), QStringLiteral("Toplu Mesaj Planı Atama"));
        QVERIFY(f.secim()->tumUyeler()->isChecked());
        QVERIFY(!f.secim()->uyeSecimi()->isEnabled());
        f.secim()->tumUyeler()->setChecked(false);
        f.bilgiler()->ozellikler()->radyo(AylikGecikme)->setChecked(true);
        // "Tüm Üyeler" is off and nobody has been picked, so saving has to stop here instead of
        // falling back to all members.
        tikla(f.kaydetButonu());
        QCOMPARE(o.mesajlar,
                 QStringList{QStringLiteral("UYARI|Öncelikle üyeleri seçmeniz gerekmektedir.Lütfen Adım 1'e bakın")});
        tikla(f.secim()->uyeSecimi());
        QCOMPARE(secimSayisi, 1);
        f.bilgiler()->ozellikler()->sayiAlani(AylikGecikme)->setText(QStringLiteral("15"));
        goruntu(f, QStringLiteral("TTopluMesajPlanForm"));
        tikla(f.kaydetButonu());
        QCOMPARE(f.eklenen(), 2);
        QCOMPARE(f.ilerleme()->value(), 100);
        // The window closes a little after the save, so the result is waited for, while the count
        // and the progress are ready at once.
        QTRY_COMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(o.deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj WHERE Tip = 4 AND Gun = 15 AND MesajAdi = "
                                        "'Aylık Ödeme Uyarısı' AND Personel_ID IN (?, ?)"),
                         {a, b})
                     .toInt(),
                 2);
        // Ticking "Tüm Üyeler" forgets the selection.
        f.secim()->tumUyeler()->setChecked(true);
        f.secim()->tumUyeler()->setChecked(false);
        QVERIFY(!f.secim()->secimVar());
    }
};

class TTopluMesajSilFormTest : public QObject {
    Q_OBJECT
private slots:
    void sormadanSilmez() {
        Ortam o;
        const int a = o.uye(QStringLiteral("A"), {}), b = o.uye(QStringLiteral("B"), {});
        // Two members with weekdays 0 and 1 each make four plans, so a deletion that ignores the
        // member or the day removes too many.
        for (int u : {a, b})
            for (int gun : {0, 1})
                o.sql(QStringLiteral("INSERT INTO personel_mesaj (Personel_ID, Tip, Gun) VALUES (?, 3, ?)"), {u, gun});
        TTopluMesajSilForm f(*o.depo, [&](QWidget *) -> std::optional<QList<int>> { return QList<int>{a}; });
        o.bagla(f);
        QCOMPARE(f.windowTitle(), QStringLiteral("Toplu Mesaj Sil"));
        f.ozellikler()->radyo(HaftalikGecikme)->setChecked(true);
        // Index 0 of the list is stored as Gun 0, so one plan per member matches.
        f.ozellikler()->haftaGunu()->setCurrentIndex(0); // Pazartesi
        goruntu(f, QStringLiteral("TTopluMesajSilForm"));
        o.cevap = false;
        tikla(f.silButonu());
        QCOMPARE(o.sorular.size(), 1);
        // The question counts the members affected: two while "Tüm Üyeler" is ticked, one after A
        // alone is selected.
        QVERIFY2(o.sorular[0].startsWith(QStringLiteral("Kayıt Sil|2 üyenin")), qPrintable(o.sorular[0]));
        // After a "no" the four plans are still there.
        QCOMPARE(o.deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj")).toInt(), 4);
        f.secim()->tumUyeler()->setChecked(false);
        tikla(f.secim()->uyeSecimi());
        o.cevap = true;
        tikla(f.silButonu());
        QVERIFY(o.sorular[1].startsWith(QStringLiteral("Kayıt Sil|1 üyenin")));
        QCOMPARE(f.silinen(), 1);
        QCOMPARE(
            o.deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj WHERE Personel_ID = ? AND Gun = 0"), {a}).toInt(),
            0);
        // Of the four plans, A's for weekday 0 is gone. A's other plan and both of B's stay.
        QCOMPARE(o.deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj")).toInt(), 3);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
};

class TTopluMesajFormTest : public QObject {
    Q_OBJECT
private slots:
    void sablonEtiketVeGonderim() {
        Ortam o;
        const int a = o.uye(QStringLiteral("Ali"), QStringLiteral("5321112233"), QStringLiteral("ali@example.com"));
        // Has neither phone nor mail address, so no method of sending can reach this member.
        const int b = o.uye(QStringLiteral("Can"), QString(), QString());
        o.sql(QStringLiteral("INSERT INTO mesaj_tipleri (MesajAdi, Tip, MesajKalip, Sabit) VALUES ('Duyuru', 0, 'Sayın "
                             "[ADI], yarın kapalıyız [GÜN]', 0)"));
        TTopluMesajForm f(*o.depo, [&](QWidget *) -> std::optional<QList<int>> { return QList<int>{a, b}; });
        o.bagla(f);
        QCOMPARE(f.windowTitle(), QStringLiteral("Toplu Mesaj Gönderme"));
        // The built-in types of a new database are not listed; the one template is the "Duyuru"
        // added above.
        QCOMPARE(f.hazirSablon()->count(), 1);
        f.secim()->tumUyeler()->setChecked(false);
        tikla(f.gonderButonu());
        QCOMPARE(o.mesajlar.last(), QStringLiteral("UYARI|Öncelikle mesaj göndereceğiniz üyeleri seçmeniz "
                                                   "gerekmektedir.Lütfen Adım 1'e bakın"));
        tikla(f.secim()->uyeSecimi());
        f.hazirSablon()->setCurrentIndex(0);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to get the template into the text box.
        emit f.hazirSablon()->activated(0);
        QCOMPARE(f.mesaj()->toPlainText(), QStringLiteral("Sayın [ADI], yarın kapalıyız [GÜN]"));
        f.mesaj()->moveCursor(QTextCursor::End);
        // The tag is added with blanks around it at the cursor, which was moved to the end above.
        // The trailing blank stays in the text and shows up in the stored message.
        tikla(f.soyadEkle());
        QCOMPARE(f.mesaj()->toPlainText(), QStringLiteral("Sayın [ADI], yarın kapalıyız [GÜN] [SOYADI] "));
        QCOMPARE(f.yazilan()->text(), QString::number(f.mesaj()->toPlainText().size()));
        f.yontem(2)->setChecked(true);
        goruntu(f, QStringLiteral("TTopluMesajForm"));
        o.cevap = true;
        tikla(f.gonderButonu());
        // The question counts the two selected members, including the one who turns out to be
        // unreachable.
        QVERIFY2(o.sorular.last().contains(QStringLiteral("2 üyeye")), qPrintable(o.sorular.last()));
        QVERIFY(f.sonGonderim());
        // The member without phone and address is listed to the user.
        QVERIFY(o.mesajlar.last().contains(QStringLiteral("Can Kaya")));
        QSqlQuery q = o.sql(QStringLiteral("SELECT Mesaj, Telefonlar, MailAdres, GonderimSekli, Tip FROM mesaj_tampon"));
        QVERIFY(q.next());
        // The name tags are filled in per member, but [GÜN] stays as written: a bulk message has
        // no day count to put there.
        QCOMPARE(q.value(0).toString(), QStringLiteral("Sayın Ali, yarın kapalıyız [GÜN] Kaya "));
        // Stored as 5321112233 and written to the queue with the leading 0.
        QCOMPARE(q.value(1).toString(), QStringLiteral("05321112233"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("ali@example.com"));
        QCOMPARE(q.value(3).toInt(), 2);
        QCOMPARE(q.value(4).toInt(), 0);
        // One row in all: with method 2 the phone and the mail address share it, and the
        // unreachable member gets none.
        QVERIFY(!q.next());
    }
};

int main(int argc, char **argv) {
    // Must exist before any widget is made. The test objects come after it, so they are destroyed
    // before it.
    QApplication app(argc, argv);
    int hata = 0;
    TMesajAyarFormTest t1;
    TYeniMesajFormTest t2;
    TTopluMesajPlanFormTest t3;
    TTopluMesajSilFormTest t4;
    TTopluMesajFormTest t5;
    // qExec returns the number of failed tests in a class. The sum is the exit code, so a failure
    // in an early class does not stop the later ones and still makes the run fail.
    for (QObject *t : std::initializer_list<QObject *>{&t1, &t2, &t3, &t4, &t5}) hata += QTest::qExec(t, argc, argv);
    return hata;
}

#include "MesajPencereTestleri.moc"
