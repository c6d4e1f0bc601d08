// The desk's windows offscreen, one test class per window, driving the real
// widgets on a real database: captions, rights, the main buttons and what the
// user sees.

#include "data/GizliDepo.h"
#include "data/ParolaOzeti.h"
#include "db/Veritabani.h"
#include "desk/main/AnaPencereDenetcisi.h"
#include "desk/members/GunDeposu.h"
#include "desk/ui/main/HareketModeli.h"
#include "desk/main/KullaniciDeposu.h"
#include "desk/main/MasaOturumu.h"
#include "desk/ui/main/Tanaform.h"
#include "desk/ui/main/Tbaglanform.h"
#include "desk/ui/main/TfrmLogin.h"
#include "desk/ui/main/TfrmSplash.h"
#include "desk/ui/main/TGenelAyarForm.h"
#include "desk/ui/members/TGunlukGecisForm.h"
#include "desk/ui/main/Tkullaniciform.h"
#include "desk/ui/main/Tparolaform.h"
#include "tests/desk/MasaTestSitesi.h"
#include "tests/support/TestVeritabani.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolBox>
#include <QToolButton>

using namespace velkora;
using namespace velkora::desk;

namespace {

// A database of its own, a settings folder pointing at it and a session logged
// in as a user with the given columns.
struct Site : test::MasaTestSitesi {
    // ekIni is extra settings text in ini form, such as "[ayarlar]\nResimGoster=1\n"; tests that
    // don't depend on such a setting leave it empty. The rights come later, through giris(), which
    // takes column assignments such as "perkart = 0, raporlar = 1" and has to succeed before a
    // window is built on *oturum.
    explicit Site(const QString &ekIni = {}) : MasaTestSitesi(QStringLiteral("pencere-test"), ekIni) {}
};

} // namespace

class TfrmSplashTest : public QObject {
    Q_OBJECT
private slots:
    void surumVeTiklama() {
        TfrmSplash s(QStringLiteral("Zelvaris Velkora Sistemi 3.1.0.5"));
        s.show();
        QCOMPARE(s.surumMetni(), QStringLiteral("Zelvaris Velkora Sistemi 3.1.0.5"));
        QVERIFY(s.isVisible());
        // A click on the picture itself, not on a button, has to dismiss the splash. Rejected is
        // also the result a fresh QDialog starts with, so the visibility check above and the one
        // below are what prove that the click closed it.
        QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!s.isVisible());
        QCOMPARE(s.result(), int(QDialog::Rejected));
    }
};

// The login dialog is tested without a session or a database: it only collects a name, a password
// and the remember tick, and reports through accepted().
class TfrmLoginTest : public QObject {
    Q_OBJECT
private slots:
    void basliklarVeDoldurma() {
        TfrmLogin l;
        QCOMPARE(l.windowTitle(), QStringLiteral("Kullanıcı Giriş"));
        QCOMPARE(l.hatirlaKutusu()->text(), QStringLiteral("Parolamı Hatırla"));
        QCOMPARE(l.baglanButonu()->text(), QStringLiteral("Bağlan"));
        QCOMPARE(l.iptalButonu()->text(), QStringLiteral("İptal"));
        QVERIFY(l.baglanButonu()->isDefault());
        QCOMPARE(l.parolaKutusu()->echoMode(), QLineEdit::Password);
        // The third argument is the remember flag. With false the password handed in is dropped,
        // so "gizli" does not reach the box; with true, name, password and tick are all filled in.
        l.doldur(QStringLiteral("root"), QStringLiteral("gizli"), false);
        QCOMPARE(l.parola(), QString()); // not remembered: empty
        l.doldur(QStringLiteral("ayse"), QStringLiteral("gizli"), true);
        QCOMPARE(l.kullanici(), QStringLiteral("ayse"));
        QCOMPARE(l.parola(), QStringLiteral("gizli"));
        QVERIFY(l.hatirla());
        // The spy has to be attached before the click, because it only counts signals emitted
        // after its construction. A count of 1 shows that the button accepts the dialog exactly
        // once.
        QSignalSpy kabul(&l, &QDialog::accepted);
        QTest::mouseClick(l.baglanButonu(), Qt::LeftButton);
        QCOMPARE(kabul.count(), 1);
    }
};

class TGenelAyarFormTest : public QObject {
    Q_OBJECT
private slots:
    // Follows the credit price through three places that must agree: the text box (Turkish
    // decimals), the session's settings (thousandths, read with binde()) and the ini file (dot as
    // decimal sign). The session's values are compared right after the click, without loading the
    // settings again.
    void kaydetDosyayaYazarVeHemenGecerli() {
        QTemporaryDir k;
        // The folder is empty, so the "1,00" and 01:00 checked below are the defaults used when
        // there is no settings file.
        MasaOturumu o(k.path());
        TGenelAyarForm f(o);
        QCOMPARE(f.windowTitle(), QStringLiteral("Program Ayarları"));
        QCOMPARE(f.kontorUcreti()->text(), QStringLiteral("1,00"));
        QCOMPARE(f.ekSaat()->time(), QTime(1, 0));
        QStringList mesajlar;
        // Messages go into a list instead of a message box, so the test can tell a silent save
        // (list unchanged) from a refusal (one more entry).
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        f.kontorUcreti()->setText(QStringLiteral("2,50"));
        f.ekSaat()->setTime(QTime(1, 30));
        QTest::mouseClick(f.kaydetButonu(), Qt::LeftButton);
        QVERIFY(mesajlar.isEmpty());
        // binde() counts thousandths, so "2,50" becomes 2500. Comparing integers avoids the
        // rounding of a floating point price.
        QCOMPARE(o.ayarlar().KontorUcreti.binde(), 2500);
        QCOMPARE(o.ayarlar().EkSaat, QTime(1, 30));
        QFile ini(QDir(k.path()).filePath(QStringLiteral("Velkora.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString metin = QString::fromUtf8(ini.readAll());
        QVERIFY2(metin.contains(QStringLiteral("KontorUcreti=2.5")), qPrintable(metin));
        QVERIFY(metin.contains(QStringLiteral("EkSaat=01:30:00")));
        // Thousands grouped, Turkish decimals.
        f.kontorUcreti()->setText(QStringLiteral("1.250,75"));
        QTest::mouseClick(f.kaydetButonu(), Qt::LeftButton);
        // The dot is a thousands separator and the comma the decimal sign: "1.250,75" is 1250.75,
        // hence 1250750 thousandths. Read the other way round, the dot would make it 1.25.
        QCOMPARE(o.ayarlar().KontorUcreti.binde(), 1250750);
        QCOMPARE(f.kontorUcreti()->text(), QStringLiteral("1.250,75"));
        f.kontorUcreti()->setText(QStringLiteral("on lira"));
        QTest::mouseClick(f.kaydetButonu(), Qt::LeftButton);
        // Text that is not a number gives one message and leaves the last good value, 1250750, in
        // the settings.
        QCOMPARE(mesajlar.size(), 1);
        QCOMPARE(o.ayarlar().KontorUcreti.binde(), 1250750);
        // Stored and shown agree: three decimals are kept and shown as they
        // are; a fourth is refused rather than shown as 2,56 and used as 2,556.
        f.kontorUcreti()->setText(QStringLiteral("2,555"));
        QTest::mouseClick(f.kaydetButonu(), Qt::LeftButton);
        QCOMPARE(o.ayarlar().KontorUcreti.binde(), 2555);
        QCOMPARE(f.kontorUcreti()->text(), QStringLiteral("2,555"));
        f.kontorUcreti()->setText(QStringLiteral("2,5555"));
        QTest::mouseClick(f.kaydetButonu(), Qt::LeftButton);
        // The second refusal in this test: "on lira" was the first. The price stays at 2555, so a
        // refused save changes nothing.
        QCOMPARE(mesajlar.size(), 2);
        QVERIFY2(mesajlar.last().contains(QStringLiteral("en çok üç ondalık")), qPrintable(mesajlar.last()));
        QCOMPARE(o.ayarlar().KontorUcreti.binde(), 2555);
    }
};

class TparolaformTest : public QObject {
    Q_OBJECT
private slots:
    // Covers both outcomes of the password dialog on the same user: a wrong old password must
    // leave the stored value untouched, and the right one must replace it with a hash of the new
    // password.
    void yanlisEskiParolaVeDegisiklik() {
        Site s;
        QVERIFY(s.giris({}));
        // Kept so that the stored text can be compared character for character after the refused
        // attempt.
        const QString once = s.deger(QStringLiteral("select sifre from users where kullanici = 'test'")).toString();
        {
            Tparolaform f(*s.oturum);
            QCOMPARE(f.windowTitle(), QStringLiteral("Parola Değiştir"));
            QString mesaj;
            f.setMesajGoster([&](const QString &m) { mesaj = m; });
            f.eski()->setText(QStringLiteral("yanlis"));
            // The new password and its repeat match on purpose, which leaves the wrong old
            // password as the only reason for the refusal.
            f.yeni()->setText(QStringLiteral("a"));
            f.tekrar()->setText(QStringLiteral("a"));
            QTest::mouseClick(f.tamamButonu(), Qt::LeftButton);
            QCOMPARE(mesaj, QStringLiteral("Eski Parola Yanlış"));
            QCOMPARE(f.result(), int(QDialog::Rejected));
        }
        QCOMPARE(s.deger(QStringLiteral("select sifre from users where kullanici = 'test'")).toString(), once);
        Tparolaform f(*s.oturum);
        // "p" is the password the test user logs in with, so this attempt passes the check that
        // stopped the first one.
        f.eski()->setText(QStringLiteral("p"));
        f.yeni()->setText(QStringLiteral("yeni"));
        f.tekrar()->setText(QStringLiteral("yeni"));
        QTest::mouseClick(f.tamamButonu(), Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The column holds a hash, not the password, so the new value is checked with
        // parolaDogrula() rather than compared as text.
        QVERIFY(parolaDogrula(s.deger(QStringLiteral("select sifre from users where kullanici = 'test'")).toString(),
                              QStringLiteral("yeni")));
    }
};

class TkullaniciformTest : public QObject {
    Q_OBJECT
private slots:
    // Takes one user through the whole life of a row in a single form: new, refused, saved,
    // edited, cancelled and saved again. The steps build on each other, since the later ones
    // expect "veli" to be the current row with the rights and groups set earlier.
    void yetkilerGruplarVeKayit() {
        Site s;
        QVERIFY(s.giris(QStringLiteral("yetki = 1")));
        // The groups are inserted before the form is built, because its list is expected to hold
        // all three right after construction.
        s.sql(QStringLiteral("insert into gruplar (id, grup_adi) values (1, 'Sabah'), (2, 'Öğle'), (3, 'Akşam')"));
        KullaniciDeposu depo(s.oturum->baglanti());
        Tkullaniciform f(depo);
        QStringList mesajlar;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Kullanıcılar"));
        QCOMPARE(f.izgara()->horizontalHeaderItem(0)->text(), QStringLiteral("Kullanıcı Adı"));
        QCOMPARE(f.izgara()->horizontalHeaderItem(1)->text(), QStringLiteral("Cihaz Kontrol Yetkisi"));
        QCOMPARE(f.izgara()->rowCount(), 2); // the first user and "test"
        QCOMPARE(f.grupSecimi()->count(), 3);

        // A new restricted user with two groups.
        QTest::mouseClick(f.buton(QStringLiteral("Yeni")), Qt::LeftButton);
        QVERIFY(f.duzenleniyor());
        QTest::keyClicks(f.kullaniciAdi(), QStringLiteral("veli"));
        f.hak(QStringLiteral("perkart"))->setChecked(true);
        f.grupSecimi()->item(0)->setCheckState(Qt::Checked);
        f.grupSecimi()->item(2)->setCheckState(Qt::Checked);
        // Without a password: refused.
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet")), Qt::LeftButton);
        // The refusal must leave the form in edit mode with its input kept: the next step only
        // adds the password and saves again, without retyping the name or ticking the groups a
        // second time.
        QCOMPARE(mesajlar.size(), 1);
        QTest::keyClicks(f.parola(), QStringLiteral("gizli"));
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet")), Qt::LeftButton);
        QCOMPARE(mesajlar.size(), 1);
        QVERIFY(!f.duzenleniyor());
        // Reads as perkart 1, kapiayar 0, yetki 0, then the groups. List items 0 and 2 are the
        // groups with ids 1 and 3, stored as quoted ids joined by a comma: "1","3".
        QCOMPARE(s.deger(QStringLiteral("select concat(perkart, kapiayar, yetki, '|', grupyetki) from users "
                                        "where kullanici = 'veli'"))
                     .toString(),
                 QStringLiteral("100|\"1\",\"3\""));

        // "Tam Yetkili" greys out every right; back to restricted keeps their values.
        QTest::mouseClick(f.buton(QStringLiteral("Düzenle")), Qt::LeftButton);
        // Index 1 is the fully authorised choice and index 0 the restricted one. Switching only
        // enables or disables the boxes; it must not clear the ticks, or a wrong pick in the combo
        // box would cost the user's rights.
        f.programYetkisi()->setCurrentIndex(1);
        QVERIFY(!f.yetkiKutusu()->isEnabled());
        QVERIFY(!f.hak(QStringLiteral("perkart"))->isEnabled());
        f.programYetkisi()->setCurrentIndex(0);
        QVERIFY(f.hak(QStringLiteral("perkart"))->isEnabled());
        QVERIFY(f.hak(QStringLiteral("perkart"))->isChecked());
        // "Tüm Gruplar" disables the group choice.
        f.hak(QStringLiteral("tumgrup"))->setChecked(true);
        QVERIFY(!f.grupSecimi()->isEnabled());
        f.hak(QStringLiteral("tumgrup"))->setChecked(false);
        QVERIFY(f.grupSecimi()->isEnabled());
        // Cancelling restores the row.
        f.kullaniciAdi()->setText(QStringLiteral("degisti"));
        QTest::mouseClick(f.buton(QStringLiteral("Vazgeç")), Qt::LeftButton);
        QCOMPARE(f.kullaniciAdi()->text(), QStringLiteral("veli"));

        // Saved with the password box empty: the hash stays.
        const QString hash = s.deger(QStringLiteral("select sifre from users where kullanici = 'veli'")).toString();
        QTest::mouseClick(f.buton(QStringLiteral("Düzenle")), Qt::LeftButton);
        f.cihazKontrol()->setChecked(true);
        f.grupSecimi()->item(0)->setCheckState(Qt::Unchecked);
        f.grupSecimi()->item(2)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(f.buton(QStringLiteral("Kaydet")), Qt::LeftButton);
        // An empty password box means "unchanged" for an existing user, whereas a new user is
        // refused without one, as shown above. Hashing the empty text here would lock the user
        // out.
        QCOMPARE(s.deger(QStringLiteral("select sifre from users where kullanici = 'veli'")).toString(), hash);
        // cihazKontrol() is stored as programyetkisi = 1. With no group ticked, grupyetki is saved
        // as "Tümü" and not as an empty text, which together gives "1Tümü".
        QCOMPARE(s.deger(QStringLiteral("select concat(programyetkisi, grupyetki) from users where kullanici = 'veli'"))
                     .toString(),
                 QStringLiteral("1Tümü"));
        QVERIFY(mesajlar.size() == 1);
    }
};

class TGunlukGecisFormTest : public QObject {
    Q_OBJECT
private slots:
    // The second argument of GunDeposu decides whether the form may write. With false, both button
    // rows, "gun" for the days and "pencere" for the time windows, must be disabled, while the
    // data is still shown.
    void yetkisizSaltOkunur() {
        Site s;
        QVERIFY(s.giris({}));
        s.sql(QStringLiteral("insert into gunler (id, gun_adi) values (1, 'Hafta içi')"));
        s.sql(QStringLiteral("insert into gun_detay (gun_id, basla, bitis) values (1, '08:00', '12:00')"));
        GunDeposu depo(s.oturum->baglanti(), false);
        TGunlukGecisForm f(depo);
        QCOMPARE(f.windowTitle(), QStringLiteral("Günlük Geçiş Saatleri"));
        QCOMPARE(f.gunIzgarasi()->horizontalHeaderItem(0)->text(), QStringLiteral("Gün Adı"));
        QStringList basliklar;
        for (int c = 0; c < f.pencereIzgarasi()->columnCount(); ++c)
            basliklar << f.pencereIzgarasi()->horizontalHeaderItem(c)->text();
        // The order matters beyond the captions: the next test addresses the cells by these
        // positions, 1 for "Bitiş" and 5 for "Adet".
        QCOMPARE(basliklar, (QStringList{"Başla", "Bitiş", "Max Saat", "Erken Gelme", "Geç Çıkma", "Adet"}));
        QCOMPARE(f.pencereIzgarasi()->rowCount(), 1);
        QCOMPARE(f.pencereIzgarasi()->item(0, 0)->text(), QStringLiteral("08:00"));
        for (const char *b : {"Ekle", "Sil", "Düzenle", "Kaydet", "Vazgeç"}) {
            QVERIFY(!f.buton(QStringLiteral("gun"), QString::fromUtf8(b))->isEnabled());
            QVERIFY(!f.buton(QStringLiteral("pencere"), QString::fromUtf8(b))->isEnabled());
        }
        // Disabled buttons alone would not be enough, since a changed cell is written without
        // "Kaydet" when writing is allowed. The grid itself must refuse to open an editor.
        QCOMPARE(f.pencereIzgarasi()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // With write permission, each changed cell goes to the database on its own. The test checks
    // that bad input is undone in the grid and good input is stored, without "Kaydet" being
    // clicked.
    void hataliSaatReddedilirDogruSaatHemenYazilir() {
        Site s;
        QVERIFY(s.giris({}));
        s.sql(QStringLiteral("insert into gunler (id, gun_adi) values (1, 'Hafta içi')"));
        // The row gets the fixed id 5, so the queries can find it and the id of a row added later
        // can be recognised as larger.
        s.sql(QStringLiteral("insert into gun_detay (id, gun_id, basla, bitis) values (5, 1, '08:00', '12:00')"));
        GunDeposu depo(s.oturum->baglanti(), true);
        TGunlukGecisForm f(depo);
        QStringList mesajlar;
        f.setMesajGoster([&](const QString &m) { mesajlar << m; });
        QVERIFY(f.buton(QStringLiteral("pencere"), QStringLiteral("Ekle"))->isEnabled());
        // Setting the item's text raises the table's change signal just as finishing an edit does,
        // so the form's own check runs. There is no hour 25: the message names the column and the
        // cell goes back to "12:00".
        f.pencereIzgarasi()->item(0, 1)->setText(QStringLiteral("25:00"));
        QCOMPARE(mesajlar.size(), 1);
        QVERIFY2(mesajlar[0].contains(QStringLiteral("Bitiş")), qPrintable(mesajlar[0]));
        QCOMPARE(f.pencereIzgarasi()->item(0, 1)->text(), QStringLiteral("12:00"));
        f.pencereIzgarasi()->item(0, 1)->setText(QStringLiteral("13:45"));
        // Still one message: neither putting back the old text nor the valid time may cause
        // another. "13:45" is typed without seconds and read back from the database as "13:45:00".
        QCOMPARE(mesajlar.size(), 1);
        QCOMPARE(s.deger(QStringLiteral("select bitis from gun_detay where id = 5")).toString(), QStringLiteral("13:45:00"));
        // Negative counts are accepted in "Adet" and stored as typed; the form must not treat -2
        // as bad input.
        f.pencereIzgarasi()->item(0, 5)->setText(QStringLiteral("-2"));
        QCOMPARE(s.deger(QStringLiteral("select adet from gun_detay where id = 5")).toInt(), -2);
        // A new window is written at once.
        QTest::mouseClick(f.buton(QStringLiteral("pencere"), QStringLiteral("Ekle")), Qt::LeftButton);
        QCOMPARE(s.deger(QStringLiteral("select count(*) from gun_detay where gun_id = 1")).toInt(), 2);
        QCOMPARE(f.pencereIzgarasi()->rowCount(), 2);
        // Typed in the order of the columns: the start first, then the end.
        const int r = f.pencereIzgarasi()->currentRow();
        QVERIFY(r >= 0);
        // The row's database id is kept in the UserRole data of its first cell, and edits are
        // matched to their record through it. A value above 5 shows that the new row already has
        // its own id before anything is typed.
        const int yeni = f.pencereIzgarasi()->item(r, 0)->data(Qt::UserRole).toInt();
        QVERIFY(yeni > 5);
        f.pencereIzgarasi()->item(r, 0)->setText(QStringLiteral("14:00"));
        // For a moment the new start stands beside the end the row was created with. That
        // half-finished state must not be refused, or the row could not be filled in from left to
        // right.
        QCOMPARE(mesajlar.size(), 1);
        f.pencereIzgarasi()->item(r, 1)->setText(QStringLiteral("18:30"));
        QCOMPARE(mesajlar.size(), 1);
        QCOMPARE(s.deger(QStringLiteral("select concat(basla, '-', bitis) from gun_detay where id = ?"), {yeni}).toString(),
                 QStringLiteral("14:00:00-18:30:00"));
    }
};

class TbaglanformTest : public QObject {
    Q_OBJECT
private slots:
    void metinVeModallik() {
        Tbaglanform f;
        f.goster(QStringLiteral("Turnike ile bağlantı kuruluyor. Lütfen bekleyin..."));
        QVERIFY(f.isVisible());
        QCOMPARE(f.metin(), QStringLiteral("Turnike ile bağlantı kuruluyor. Lütfen bekleyin..."));
        // Application modal, so the other windows take no input while the connection is being
        // made.
        QCOMPARE(f.windowModality(), Qt::ApplicationModal);
        f.hide();
    }
};

// The model is fed with hand-made results instead of a database, which makes the order and the
// trimming exact. Each step starts from the rows the previous one left.
class HareketModeliTest : public QObject {
    Q_OBJECT
    static AkisSonucu sonuc(std::initializer_list<quint32> idler, quint32 enKucuk = 0, bool bastan = false) {
        AkisSonucu r;
        for (quint32 id : idler) {
            HareketSatiri h;
            h.id = id;
            h.gecisdurum = 1;
            r.yeniler << h;
        }
        r.enKucukId = enKucuk;
        r.bastan = bastan;
        return r;
    }
    // The ids from the top row down, so one comparison checks content and order together.
    static QList<quint32> idler(const HareketModeli &m) {
        QList<quint32> l;
        for (int i = 0; i < m.rowCount(); ++i) l << m.satir(i).id;
        return l;
    }
private slots:
    void yeniGecVeKirpilanSatirlar() {
        // The limit of five rows is small enough to be passed by a few inserts.
        HareketModeli m(5);
        QSignalSpy sifir(&m, &QAbstractItemModel::modelReset);
        m.uygula(sonuc({4, 1}));
        QCOMPARE(idler(m), (QList<quint32>{4, 1}));
        m.uygula(sonuc({6, 5}));
        QCOMPARE(idler(m), (QList<quint32>{6, 5, 4, 1}));
        // A row committed late lands in its place.
        m.uygula(sonuc({2}));
        QCOMPARE(idler(m), (QList<quint32>{6, 5, 4, 2, 1}));
        // Over the limit: the oldest go.
        m.uygula(sonuc({7}));
        // Adding 7 to five rows makes six, one over the limit, so id 1 falls off the bottom.
        QCOMPARE(idler(m), (QList<quint32>{7, 6, 5, 4, 2}));
        // Trimmed in the table.
        m.uygula(sonuc({}, 5));
        // No new rows, but 5 is now the smallest id: 4 and 2 are removed although the limit is not
        // reached.
        QCOMPARE(idler(m), (QList<quint32>{7, 6, 5}));
        // Up to here rows were inserted and removed one by one. A reset would make attached views
        // drop their selection, so only a restart of the table may cause one.
        QCOMPARE(sifir.count(), 0);
        // Emptied and filled again.
        m.uygula(sonuc({1}, 1, true));
        QCOMPARE(idler(m), (QList<quint32>{1}));
        QCOMPARE(sifir.count(), 1);
    }
};

// Drives the main window through its menu actions and hooks, so neither a message box nor a dialog
// has to be answered by hand. Tests that wait for polled data use QTRY with a time limit, since
// the rows arrive through the event loop.
class TanaformTest : public QObject {
    Q_OBJECT
    struct Mesaj {
        QMessageBox::Icon ikon;
        QString baslik, metin;
    };

    // Puts recorders in place of message boxes, questions and dialogs; it has to run before
    // oturumuBaslat() and the first action. A window to be opened is only noted by its object name
    // and not run. The lists are captured by reference and belong to the caller, while cevap, a
    // parameter of this function, is copied because the question comes after it has returned. The
    // default answer is "No".
    static void bagla(Tanaform &a, QList<Mesaj> &mesajlar, QStringList &acilan, bool cevap = false) {
        a.setMesaj([&](QMessageBox::Icon i, const QString &b, const QString &m) { mesajlar.append({i, b, m}); });
        a.setSoru([&, cevap](QMessageBox::Icon i, const QString &b, const QString &m) {
            mesajlar.append({i, b, m});
            return cevap;
        });
        a.setPencereAc([&](QDialog &d) { acilan << d.objectName(); });
    }

private slots:
    void sinirliKullaniciVeGirdiler() {
        Site s(QStringLiteral("[ayarlar]\nResimGoster=1\n"));
        QVERIFY(s.giris(QStringLiteral("perkart = 0, raporlar = 1")));
        Tanaform a(*s.oturum, QStringLiteral("Zelvaris Velkora Sistemi 3.1.0.5"), baslikMetni(QStringLiteral("3.1.0.5")));
        QList<Mesaj> mesajlar;
        QStringList acilan;
        bagla(a, mesajlar, acilan);
        a.oturumuBaslat();
        QCOMPARE(a.windowTitle(), QStringLiteral("Zelvaris Velkora Sistemi 3.1.0.5"));

        // A refused entry.
        a.eylem(Yer::AracCubugu, QStringLiteral("Üye Kartları"))->trigger();
        QCOMPARE(mesajlar.size(), 1);
        QCOMPARE(mesajlar[0].baslik, QStringLiteral("Yetkisiz Kullanıcı"));
        QCOMPARE(mesajlar[0].metin, QStringLiteral("Bu menüye giriş yetkiniz yok."));
        QCOMPARE(mesajlar[0].ikon, QMessageBox::Warning);
        a.eylem(Yer::AyarlarMenusu, QStringLiteral("SQL İşlemleri"))->trigger();
        QCOMPARE(mesajlar.last().metin, QStringLiteral("Bu menüye giriş yetkiniz yok."));
        a.eylem(Yer::AyarlarMenusu, QStringLiteral("Günlük Geçiş Saatleri"))->trigger();
        QCOMPARE(mesajlar.last().metin, QStringLiteral("Bu menüye giriş yetkiniz yok."));
        // Three refusals and no window: the right is checked before the dialog is handed to the
        // opener.
        QVERIFY(acilan.isEmpty());

        // A granted report opens the report window for its kind.
        a.eylem(Yer::RaporlarMenusu, QStringLiteral("Ödeme Raporları"))->trigger();
        QCOMPARE(a.raporNo(), 5);
        QCOMPARE(acilan, QStringList{QStringLiteral("TRaporForm")});
        acilan.clear();
        // Without the users right, "Kullanicilar" opens the password dialog.
        a.eylem(Yer::AyarlarMenusu, QStringLiteral("Kullanicilar"))->trigger();
        QCOMPARE(acilan, QStringList{QStringLiteral("Tparolaform")});
        // General settings and the about box open for this user although no right for them was
        // granted at login.
        a.eylem(Yer::Gezinti, QStringLiteral("Genel Ayarlar"))->trigger();
        a.eylem(Yer::YardimMenusu, QStringLiteral("Hakkında"))->trigger();
        QCOMPARE(acilan, (QStringList{"Tparolaform", "TGenelAyarForm", "TfrmSplash"}));

        // Every navigation group of the window.
        QStringList gruplar;
        for (int i = 0; i < a.gezinti()->count(); ++i) gruplar << a.gezinti()->itemText(i);
        QCOMPARE(gruplar, (QStringList{"Üye İşlemleri", "Mesaj İşlemleri", "Ayarlar", "Raporlar"}));

        // A plain desk polls the feed: a read written by another station shows up.
        QVERIFY(a.tabloyuGuncelle()->isChecked());
        s.sql(QStringLiteral("insert into hareketler (kartno, isim, gecisdurum, durummesaj, giris_cikis, gecis_tip) "
                             "values ('00504', 'Ayşe Demir', 1, 1, 1, 2), ('99999', 'Tanımsız Personel', 2, 5, 1, 2)"));
        // The rows were written straight to the table, so only the polling can bring them into the
        // model; hence the wait of up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(a.model()->rowCount(), 2, 10000);
        QCOMPARE(a.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("S.No"));
        // The newest row is on top: "Tanımsız Personel" was inserted second and so has the higher
        // id. It has gecisdurum 2 and is shown in red; the passage with gecisdurum 1, in row 1, is
        // dark blue and bold.
        QCOMPARE(a.model()->index(0, HareketModeli::Aciklama).data().toString(), QStringLiteral("Tanımsız Personel"));
        QCOMPARE(a.model()->index(0, HareketModeli::KartNo).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(a.model()->index(1, HareketModeli::KartNo).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0xAA));
        QVERIFY(a.model()->index(1, HareketModeli::KartNo).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(a.model()->index(1, HareketModeli::GirCik).data().toString(), QStringLiteral("Giriş"));
        QCOMPARE(a.model()->index(1, HareketModeli::OnaySekli).data().toString(), QStringLiteral("Kart"));
        // Unticked: no more polling.
        a.tabloyuGuncelle()->setChecked(false);
        QVERIFY(!a.denetci()->akisAcik());
        a.tabloyuGuncelle()->setChecked(true);
        QVERIFY(a.denetci()->akisAcik());

        // The close box asks; "No" keeps the window.
        a.show();
        // close() asks first, through the hook set by bagla(), which answers false. The question
        // lands in the same list as the messages, so its text can be read there.
        a.close();
        QVERIFY(a.isVisible());
        QCOMPARE(mesajlar.last().metin, QStringLiteral("Programdan çıkmak istediğinize emin misiniz? "));
    }

    // Navigation entries and door and device names are shown whole.
    void metinlerKesilmez() {
        Site s(QStringLiteral("[ayarlar]\nResimGoster=0\n"));
        QVERIFY(s.giris(QStringLiteral("raporlar = 1")));
        // The movement inserted later points to this door and device by the ids 7 and 9, and the
        // grid shows their names.
        s.sql(QStringLiteral("insert into kapi_gruplari (id, kapi_adi) values (7, 'Fitness ve Kondisyon Salonu')"));
        s.sql(QStringLiteral("insert into cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) values "
                             "(9, 'Ana Giriş Turnikesi Sol Kanat', 1, 7)"));
        Tanaform a(*s.oturum, QStringLiteral("Velkora"), QStringLiteral("Velkora"));
        QList<Mesaj> mesajlar;
        QStringList acilan;
        bagla(a, mesajlar, acilan);
        a.oturumuBaslat();
        a.show();
        for (QListWidget *l : a.gezinti()->findChildren<QListWidget *>())
            for (int i = 0; i < l->count(); ++i) {
                // The width an entry needs: its text in the list's font, the icon and 16 pixels
                // for spacing. The minimum width is compared, not the current one, so the entry
                // stays readable however far the panel is narrowed.
                const int gerek = l->fontMetrics().horizontalAdvance(l->item(i)->text()) + l->iconSize().width() + 16;
                QVERIFY2(a.gezinti()->minimumWidth() >= gerek, qPrintable(l->item(i)->text()));
            }
        s.sql(QStringLiteral("insert into hareketler (kartno, isim, kapi_id, cihaz, gecisdurum, durummesaj, giris_cikis, "
                             "gecis_tip) values ('00504', 'Ayşe Demir', 7, 9, 1, 1, 1, 2)"));
        QTRY_COMPARE_WITH_TIMEOUT(a.model()->rowCount(), 1, 10000);
        auto *izgara = a.findChild<QTableView *>(QStringLiteral("hareketIzgarasi"));
        // Accepted passages are drawn bold, and bold text is wider, so the column is measured with
        // the bold font. With the plain one a cut name could pass.
        QFont kalin = izgara->font();
        kalin.setBold(true);
        for (int c : {int(HareketModeli::Kapi), int(HareketModeli::Cihaz)}) {
            const QString metin = a.model()->index(0, c).data().toString();
            // An empty text has no width and would pass the next check without proving anything.
            QVERIFY(!metin.isEmpty());
            QVERIFY2(izgara->columnWidth(c) >= QFontMetrics(kalin).horizontalAdvance(metin), qPrintable(metin));
        }
    }

    // Follows a warning from its row in uyari_tampon to the panel and back: it appears by polling,
    // is laid out inside the list and is deleted by its close button.
    void uyariGorunurVeKapatilir() {
        Site s(QStringLiteral("[ayarlar]\nResimGoster=1\n"));
        QVERIFY(s.giris(QStringLiteral("yetki = 1")));
        s.sql(
            QStringLiteral("insert into personel_kartlari (id, kartno, adi, soyadi) values (7, '00007', 'Ayşe', 'Demir')"));
        // PersonelID 7 refers to the card holder above, from whom the title "[00007]-Ayşe Demir"
        // is made. The row's id 3 becomes part of the widget names: "Uyari3", "UyariUstPanel3",
        // "UyariKapaButon3".
        s.sql(QStringLiteral("insert into uyari_tampon (id, PersonelID, Mesaj) values (3, 7, 'Doğum günü kutlu olsun')"));
        s.sql(QStringLiteral("insert into hareketler (kartno, isim, gecisdurum) values ('00007', 'Ayşe Demir', 1)"));
        Tanaform a(*s.oturum, QString(), QString());
        QList<Mesaj> mesajlar;
        QStringList acilan;
        bagla(a, mesajlar, acilan);
        a.oturumuBaslat();
        QTRY_VERIFY_WITH_TIMEOUT(a.uyariListesi()->findChild<QFrame *>(QStringLiteral("Uyari3")) != nullptr, 10000);
        auto *ust = a.uyariListesi()->findChild<QWidget *>(QStringLiteral("UyariUstPanel3"));
        QVERIFY(ust);
        QVERIFY(ust->findChild<QLabel *>()->text() == QStringLiteral("[00007]-Ayşe Demir"));
        QCOMPARE(a.slotKart(0)->text(), QStringLiteral("00007"));
        QCOMPARE(a.slotIsim(0)->text(), QStringLiteral("Ayşe Demir"));
        // There is one passage, so only the first slot is filled and the next must stay empty.
        QVERIFY(a.slotKart(1)->text().isEmpty());
        // An administrator may open everything.
        a.eylem(Yer::AyarlarMenusu, QStringLiteral("Kullanicilar"))->trigger();
        QCOMPARE(acilan, QStringList{QStringLiteral("Tkullaniciform")});
        a.eylem(Yer::AyarlarMenusu, QStringLiteral("SQL İşlemleri"))->trigger();
        QCOMPARE(acilan.last(), QStringLiteral("TSQLform"));

        // The caption names what the next click will do: after the list is opened it offers to
        // hide it, after the second click to show it.
        QTest::mouseClick(a.uyariBasligi(), Qt::LeftButton);
        QCOMPARE(a.uyariBasligi()->text(), QStringLiteral("Uyarıları Gizle"));
        QTest::mouseClick(a.uyariBasligi(), Qt::LeftButton);
        QCOMPARE(a.uyariBasligi()->text(), QStringLiteral("Uyarıları Göster"));

        // More warnings than the panel holds: each close button stays inside the
        // list, the long names are cut instead.
        s.sql(QStringLiteral("update personel_kartlari set adi = 'Ayşegül Nur', soyadi = 'Demirkıranoğlu' where id = 7"));
        s.sql(
            QStringLiteral("insert into uyari_tampon (id, PersonelID, Mesaj) values (4, 7, 'a'), (5, 7, 'b'), (6, 7, 'c')"));
        // The window has to be shown before positions are measured, since hidden widgets are not
        // laid out. The short wait further down lets pending layout events finish once the last
        // frame exists.
        a.show();
        QTRY_VERIFY_WITH_TIMEOUT(a.uyariListesi()->findChild<QFrame *>(QStringLiteral("Uyari6")) != nullptr, 10000);
        QTest::qWait(50);
        for (int id : {3, 4, 5, 6}) {
            auto *b = a.uyariListesi()->findChild<QToolButton *>(QStringLiteral("UyariKapaButon%1").arg(id));
            QVERIFY(b);
            const QWidget *gorunum = a.uyariListesi()->parentWidget(); // the scroll area's viewport
            // Takes the button's right edge into the viewport's coordinates. An edge beyond the
            // viewport's width would leave the button cut off and hard to reach.
            QVERIFY2(b->mapTo(gorunum, QPoint(b->width(), 0)).x() <= gorunum->width(), qPrintable(QString::number(id)));
        }
        // Leaves warning 3 as the only row, so the count of 0 at the end can only come from its
        // close button.
        s.sql(QStringLiteral("delete from uyari_tampon where id > 3"));

        auto *kapat = a.uyariListesi()->findChild<QToolButton *>(QStringLiteral("UyariKapaButon3"));
        QVERIFY(kapat);
        QTest::mouseClick(kapat, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(a.uyariListesi()->findChild<QFrame *>(QStringLiteral("Uyari3")) == nullptr, 5000);
        QCOMPARE(s.deger(QStringLiteral("select count(*) from uyari_tampon")).toInt(), 0);
        QVERIFY(a.denetci()->resimAcik());
    }

    void herGirdiPenceresiniAcar() {
        // Every entry of every place opens its own window for an administrator;
        // none says that its window is missing.
        Site s;
        QVERIFY(s.giris(QStringLiteral("yetki = 1")));
        Tanaform a(*s.oturum, QString(), QString());
        QList<Mesaj> mesajlar;
        QStringList acilan;
        bagla(a, mesajlar, acilan);
        a.oturumuBaslat();
        int denenen = 0;
        for (const Girdi &g : girdiler()) {
            // These three kinds are skipped because the loop expects a window from each entry it
            // triggers.
            if (g.giris == Giris::Cikis || g.giris == Giris::RaporMenusu || g.giris == Giris::TabloyuTemizle) continue;
            QAction *e = a.eylem(g.yer, g.baslik);
            QVERIFY2(e, qPrintable(g.baslik));
            const qsizetype once = acilan.size();
            e->trigger();
            // Exactly one more window for each action: none means a dead entry, two a doubled
            // connection. The place is part of the message because the same caption may stand in
            // several places.
            QVERIFY2(acilan.size() == once + 1, qPrintable(QString::number(int(g.yer)) + u'/' + g.baslik));
            for (const Mesaj &m : std::as_const(mesajlar))
                QVERIFY2(!m.metin.contains(QStringLiteral("bu sürümde")), qPrintable(g.baslik + ": " + m.metin));
            ++denenen;
        }
        // Guards the loop itself: with an empty or much shortened entry list it would pass without
        // testing anything.
        QVERIFY(denenen >= 50);
    }

    // The counterpart of the warning test, which ends with the pictures switched on: without
    // ResimGoster=1 in the extra settings they stay off.
    void resimGosterKapaliyken() {
        Site s;
        QVERIFY(s.giris(QStringLiteral("yetki = 1")));
        Tanaform a(*s.oturum, QString(), QString());
        QList<Mesaj> mesajlar;
        QStringList acilan;
        bagla(a, mesajlar, acilan);
        a.oturumuBaslat();
        QVERIFY(!a.denetci()->resimAcik());
        QVERIFY(s.ini().contains(QStringLiteral("ResimGoster=0")));
        QVERIFY(!a.findChild<QLabel *>(QStringLiteral("dugumEtiketi"))); // one server: nothing new
    }

    // With several nodes listed, the status bar names the one in use.
    void veritabaniDugumuDurumCubugunda() {
        Site s;
        BaglantiAyarlari liste = s.ayar;
        const QString dugum = QStringLiteral("%1:%2").arg(s.ayar.server).arg(s.ayar.port);
        // The servers are one comma-separated list of host:port. The dead node comes first, so a
        // login can only succeed by moving on to the second, and the label must name that one, not
        // the first in the list.
        liste.server = QStringLiteral("127.0.0.1:1,") + dugum; // nothing listens on port 1
        test::iniYaz(s.klasor.path(), liste);
        // The changed ini is taken up by a new session, which replaces the one made by Site. The
        // secret store belongs to the session, so it is set again, and before the login.
        s.oturum = std::make_unique<desk::MasaOturumu>(s.klasor.path());
        s.oturum->setGizliDepo(GizliDepo(s.anahtar.filePath(QStringLiteral("k"))));
        QVERIFY(s.giris(QStringLiteral("yetki = 1")));
        Tanaform a(*s.oturum, QString(), QString());
        QList<Mesaj> mesajlar;
        QStringList acilan;
        bagla(a, mesajlar, acilan);
        a.oturumuBaslat();
        auto *etiket = a.findChild<QLabel *>(QStringLiteral("dugumEtiketi"));
        QVERIFY(etiket);
        QCOMPARE(etiket->text(), QStringLiteral("Veritabanı düğümü: ") + dugum);
        // The signal is emitted by hand to stand for a lost connection, without stopping a server.
        // Session and window live in the same thread, so the label is already updated on the next
        // line.
        emit s.oturum->dugumMetniDegisti(QStringLiteral("Veritabanı düğümü: bağlantı yok, başka düğüm aranıyor"));
        QCOMPARE(etiket->text(), QStringLiteral("Veritabanı düğümü: bağlantı yok, başka düğüm aranıyor"));
    }
};

// The application object must exist before a widget is made. qExec() returns the number of failed
// tests of a class; the sum is the exit code, so 0 means that all classes passed, and a failure in
// one does not keep the next from running. A new test class needs its object here and its address
// in the list.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    int hata = 0;
    TfrmSplashTest t1;
    TfrmLoginTest t2;
    TGenelAyarFormTest t3;
    TparolaformTest t4;
    TkullaniciformTest t5;
    TGunlukGecisFormTest t6;
    TbaglanformTest t7;
    TanaformTest t8;
    HareketModeliTest t9;
    for (QObject *t : std::initializer_list<QObject *>{&t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8, &t9})
        hata += QTest::qExec(t, argc, argv);
    return hata;
}

#include "PencereTestleri.moc"
