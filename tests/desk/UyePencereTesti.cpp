// "Üye Kartları" offscreen on a real database, driving its widgets: search as
// you type, saving only what changed (the balance charged meanwhile stays),
// refused posts with their messages, unsaved edits kept, photographs scaled to
// fit, the hooks of the dialogs of other windows, rights, interest areas and
// deletion through the archive.

#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "desk/Tpersonelform.h"
#include "desk/UyeDeposu.h"
#include "desk/UyeResmi.h"
#include "tests/support/TestVeritabani.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velkora;
using namespace velkora::desk;

namespace {

// Types text as keystrokes, Turkish letters too (QTest's key clicks take Latin-1 only).
void yaz(QWidget *w, const QString &metin) {
    for (const QChar c : metin) {
        QKeyEvent basili(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &basili);
        QKeyEvent birakildi(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &birakildi);
    }
}

struct Site : test::GeciciVeritabani {
    std::unique_ptr<BaglantiDenetcisi> baglanti;
    std::unique_ptr<UyeDeposu> depo;
    std::unique_ptr<Tpersonelform> pencere;
    QStringList mesajlar;
    bool cevap = true;
    QMessageBox::StandardButton kaydetCevabi = QMessageBox::Cancel;

    explicit Site(bool haklar = true) : GeciciVeritabani(QStringLiteral("uye-pencere-test")) {
        baglanti = std::make_unique<BaglantiDenetcisi>(ayar, QStringLiteral("uye"));
        baglanti->ac();
        Yetkiler y;
        y.perkart = true;
        y.mudahale_yetkisi = haklar;
        y.ozel_izin_yetkisi = haklar;
        depo = std::make_unique<UyeDeposu>(*baglanti, y);
    }
    ~Site() {
        pencere.reset();
        depo.reset();
        baglanti.reset();
    }
    int uye(const QString &kart, const QString &adi, const QString &soyadi = {}) {
        return sql(QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi, giristarihi) VALUES (?, ?, ?, "
                                  "'2026-01-01')"),
                   {kart, adi, soyadi})
            .lastInsertId()
            .toInt();
    }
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
    template <class T = QLineEdit>
    T *alan(const QString &k) {
        return qobject_cast<T *>(pencere->alan(k));
    }
    QPushButton *buton(const QString &ad) { return pencere->findChild<QPushButton *>(ad); }
    QString listeKarti(int satir) {
        return pencere->uyeListesi()->model()->index(satir, 0).data().toString();
    }
};

} // namespace

class UyePencereTesti : public QObject {
    Q_OBJECT
private slots:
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
        QCOMPARE(p.sayfalar()->tabText(0), QStringLiteral("Üye Bilgileri   "));
        QCOMPARE(p.sayfalar()->count(), 6);
        QCOMPARE(p.gorunenUyeSayisi(), 6);
        // The first member is shown.
        QTRY_COMPARE(s.alan("kartno")->text(), QStringLiteral("1001"));

        QTest::keyClicks(p.aramaKutusu(), QStringLiteral("aB"));
        QCOMPARE(p.gorunenUyeSayisi(), 3); // AB3, Abdi, Abacı — not Kab
        QCOMPARE(s.listeKarti(0), QStringLiteral("2001"));
        QTRY_COMPARE(s.alan("kartno")->text(), QStringLiteral("2001")); // details follow the focus
        p.aramaKutusu()->clear();
        QCOMPARE(p.gorunenUyeSayisi(), 6);
        yaz(p.aramaKutusu(), QStringLiteral("IŞ"));
        QCOMPARE(p.gorunenUyeSayisi(), 1);
        QCOMPARE(s.listeKarti(0), QStringLiteral("1002"));
        p.aramaKutusu()->setText(QStringLiteral("İS"));
        QCOMPARE(p.gorunenUyeSayisi(), 1);
        QCOMPARE(s.listeKarti(0), QStringLiteral("1001"));
    }

    void yalnizDegisenKaydedilir() {
        Site s;
        const int id = s.uye("500", "Eski", "Ad");
        s.sql(QStringLiteral("UPDATE personel_kartlari SET kontor = 20, AylikGelir = 1234.567, iskonto = 12.5 WHERE id = ?"),
              {id});
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        QCOMPARE(p.findChild<QLabel *>(QStringLiteral("kontor"))->text(), QStringLiteral("20"));
        QCOMPARE(s.alan("AylikGelir")->text(), QStringLiteral("1.234,567")); // shown as stored, not 1.234,57
        QVERIFY(!p.degistiMi()); // loaded values read back unchanged
        s.alan("adi")->setText(QStringLiteral("Yeni"));
        QCOMPARE(p.degisenler().keys(), QStringList{QStringLiteral("adi")});
        // The doors charge credits and another station edits the job meanwhile.
        s.sql(QStringLiteral("UPDATE personel_kartlari SET kontor = kontor - 5, Meslek = 'Aşçı' WHERE id = ?"), {id});
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        QCOMPARE(s.deger("SELECT kontor FROM personel_kartlari WHERE id = ?", {id}).toInt(), 15);
        QCOMPARE(s.deger("SELECT Meslek FROM personel_kartlari WHERE id = ?", {id}).toString(), QStringLiteral("Aşçı"));
        QCOMPARE(s.deger("SELECT adi FROM personel_kartlari WHERE id = ?", {id}).toString(), QStringLiteral("Yeni"));
        QCOMPARE(s.deger("SELECT AylikGelir FROM personel_kartlari WHERE id = ?", {id}).toDouble(), 1234.567);
        // The row and the balance shown are the stored ones.
        QCOMPARE(p.uyeListesi()->model()->index(0, 1).data().toString(), QStringLiteral("Yeni"));
        QCOMPARE(p.findChild<QLabel *>(QStringLiteral("kontor"))->text(), QStringLiteral("15"));
        QCOMPARE(s.alan("Meslek")->text(), QStringLiteral("Aşçı"));
        // Inputs are limited to the columns.
        QCOMPARE(s.alan("kartno")->maxLength(), 16);
        QCOMPARE(s.alan("MailAdres")->maxLength(), 60);
    }

    void yeniUyeDenetimleri() {
        Site s;
        const int ayse = s.uye("77", "Ayşe", "Demir");
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), ayse);
        s.buton(QStringLiteral("uyeYeni"))->click();
        QVERIFY(p.yeniKayit());
        QCOMPARE(p.sayfalar()->currentIndex(), 0);
        s.alan("kartno")->setText(QStringLiteral("   "));
        s.alan("adi")->setText(QStringLiteral("Veli"));
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QCOMPARE(s.mesajlar, QStringList{QStringLiteral("UYARI|Kart numarası boş bırakılamaz")});
        s.alan("kartno")->setText(QStringLiteral("78"));
        s.alan("giristarihi")->clear();
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QCOMPARE(s.mesajlar.last(), QStringLiteral("UYARI|Üyelik başlangıç tarihi boş bırakılamaz"));
        // A date typed and not yet left counts as entered; a taken card names its holder.
        s.alan("giristarihi")->setFocus();
        QTest::keyClicks(s.alan("giristarihi"), QStringLiteral("01022026"));
        s.alan("kartno")->setText(QStringLiteral("77"));
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.last().contains(QStringLiteral("Ayşe Demir")), qPrintable(s.mesajlar.last()));
        QCOMPARE(s.deger("SELECT COUNT(*) FROM personel_kartlari").toInt(), 1);
        QVERIFY(p.yeniKayit()); // still being entered, nothing lost
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Veli"));

        s.alan("kartno")->setText(QStringLiteral("78"));
        s.mesajlar.clear();
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        const int yeni = s.deger("SELECT id FROM personel_kartlari WHERE kartno = '78'").toInt();
        QVERIFY(yeni > 0);
        QCOMPARE(s.deger("SELECT giristarihi FROM personel_kartlari WHERE id = ?", {yeni}).toDate(), QDate(2026, 2, 1));
        QCOMPARE(p.seciliUyeId(), yeni);
        QCOMPARE(p.gorunenUyeSayisi(), 2);
        QCOMPARE(p.uyeListesi()->currentIndex().data(Qt::UserRole).toInt(), yeni);
    }

    void kaydedilmemisDegisiklikKorunur() {
        Site s;
        const int a = s.uye("1", "Ali");
        const int b = s.uye("2", "Banu");
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), a);
        s.alan("adi")->setText(QStringLiteral("Alican"));
        s.kaydetCevabi = QMessageBox::Cancel;
        QVERIFY(!p.uyeSec(b));
        QCOMPARE(p.seciliUyeId(), a);
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Alican"));
        // A click on another row asks too, and "Vazgeç" keeps the focus.
        p.uyeListesi()->setCurrentIndex(p.uyeListesi()->model()->index(1, 0));
        QCOMPARE(p.uyeListesi()->currentIndex().data(Qt::UserRole).toInt(), a);
        // While editing, a search does not take the member away.
        QTest::keyClicks(p.aramaKutusu(), QStringLiteral("b"));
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
        QCOMPARE(s.deger("SELECT adi FROM personel_kartlari WHERE id = ?", {b}).toString(), QStringLiteral("Banu"));
        QCOMPARE(s.mesajlar.count(QStringLiteral("?|kaydet")), 4);
    }

    void telefonVeGirisPlaniPaneli() {
        Site s;
        s.uye("1", "Ali");
        s.sql(QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (1, 'Havuz')"));
        s.sql(QStringLiteral("INSERT INTO gunler (id, gun_adi) VALUES (3, 'Sabah')"));
        Tpersonelform &p = s.ac();
        QTRY_VERIFY(p.seciliUyeId() > 0);
        QTest::keyClicks(s.alan("CepTel"), QStringLiteral("a(532) 1-x2"));
        QCOMPARE(s.alan("CepTel")->text(), QStringLiteral("(532) 1-2"));
        p.sayfalar()->setCurrentIndex(2);
        auto *sinirsiz = p.findChild<QCheckBox *>(QStringLiteral("sinirsizBox"));
        auto *gunler = p.findChild<QGroupBox *>(QStringLiteral("gunbox"));
        sinirsiz->setChecked(true);
        QVERIFY(gunler->isHidden());
        sinirsiz->setChecked(false);
        QVERIFY(!gunler->isHidden());
        // A new plan: no membership, the chosen schedule on Monday.
        s.buton(QStringLiteral("planEkle"))->click();
        auto *kapi = p.findChild<QComboBox *>(QStringLiteral("KapiNo"));
        kapi->setCurrentIndex(kapi->findData(1));
        auto *pzt = p.findChild<QComboBox *>(QStringLiteral("gun0"));
        pzt->setCurrentIndex(pzt->findData(3));
        s.buton(QStringLiteral("planKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        QCOMPARE(s.deger("SELECT Pazartesi FROM personel_plan").toInt(), 3);
        QVERIFY(s.deger("SELECT Uyelik_Kayit_ID FROM personel_plan").isNull());
        QCOMPARE(p.findChild<QTableWidget *>(QStringLiteral("PersonelPlan"))->item(0, 0)->text(), QStringLiteral("Havuz"));
    }

    void haklarDugmeleriKapatir() {
        Site s(false);
        s.uye("1", "Ali");
        Tpersonelform &p = s.ac();
        for (const char *ad : {"planEkle", "planKaydet", "planSil", "gecisEkle", "gecisDuzenle", "gecisSil"})
            QVERIFY2(!s.buton(QLatin1String(ad))->isEnabled(), ad);
        QVERIFY(s.buton(QStringLiteral("odemeYap"))->isEnabled());
        Site t(true);
        t.uye("1", "Ali");
        t.ac();
        for (const char *ad : {"planEkle", "gecisEkle", "gecisSil"}) QVERIFY2(t.buton(QLatin1String(ad))->isEnabled(), ad);
        Q_UNUSED(p);
    }

    void resimSigdirilirVeKaydedilir() {
        // A large noisy picture cannot fit at full size: it is scaled down, never cut.
        QImage buyuk(2000, 1600, QImage::Format_RGB32);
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
        QVERIFY(p.degistiMi());
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY2(s.mesajlar.isEmpty(), qPrintable(s.mesajlar.join('\n')));
        const QByteArray kayitli = s.deger("SELECT Resim FROM personel_kartlari WHERE id = ?", {id}).toByteArray();
        QCOMPARE(kayitli, p.resim());
        QVERIFY(kayitli.size() <= kResimSiniri);
        QVERIFY(!p.resimKutusu()->pixmap().isNull());
        QVERIFY(!p.resimYukle(klasor.filePath(QStringLiteral("yok.jpg"))));
        QVERIFY(s.mesajlar.last().startsWith(QStringLiteral("UYARI|Resim okunamadı")));
        s.buton(QStringLiteral("resimTemizle"))->click();
        QCOMPARE(p.resimKutusu()->text(), QStringLiteral("Resim yok!"));
        s.buton(QStringLiteral("uyeKaydet"))->click();
        QVERIFY(s.deger("SELECT Resim FROM personel_kartlari WHERE id = ?", {id}).isNull());
    }

    void kancalarVeSekmeler() {
        Site s;
        const int id = s.uye("1", "Ali");
        s.sql(QStringLiteral("INSERT INTO uyelik_alanlari (id, UyelikAdi, aciklama) VALUES (1, 'Yüzme', 'Havuz dersleri')"));
        s.sql(QStringLiteral("INSERT INTO uyelik_dereceleri (id, Alan_Id, DereceAdi, ucret, aciklama) VALUES (2, 1, 'Başlangıç', 100, 'Haftada iki')"));
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        // Without its dialog a button says so.
        p.sayfalar()->setCurrentIndex(5);
        s.buton(QStringLiteral("kontorSat"))->click();
        QCOMPARE(s.mesajlar.size(), 1);
        QVERIFY(s.mesajlar[0].contains(QStringLiteral("bu sürümde yok")));
        // A dialog that sells credits: the balance and the tab follow when it returns.
        int verilen = 0;
        p.kontorSat = [&](int personelId) {
            verilen = personelId;
            s.sql(QStringLiteral("INSERT INTO personel_kontor (personel_id, tarih, miktar) VALUES (?, CURDATE(), 8)"),
                  {personelId});
            s.sql(QStringLiteral("UPDATE personel_kartlari SET kontor = kontor + 8 WHERE id = ?"), {personelId});
        };
        s.buton(QStringLiteral("kontorSat"))->click();
        QCOMPARE(verilen, id);
        QCOMPARE(p.findChild<QLabel *>(QStringLiteral("kontor"))->text(), QStringLiteral("8"));
        QCOMPARE(p.findChild<QTableWidget *>(QStringLiteral("Kontor"))->rowCount(), 1);
        // The doors charged 3 of those 8: deleting the sale says so and takes
        // only the 5 unused ones, so the balance never goes below zero.
        s.sql(QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih, kontor) VALUES (?, CURDATE(), 3)"), {id});
        s.sql(QStringLiteral("UPDATE personel_kartlari SET kontor = kontor - 3 WHERE id = ?"), {id});
        p.findChild<QTableWidget *>(QStringLiteral("Kontor"))->setCurrentCell(0, 0);
        s.mesajlar.clear();
        s.cevap = false;
        s.buton(QStringLiteral("kontorSil"))->click();
        QCOMPARE(s.mesajlar.size(), 1);
        QVERIFY2(s.mesajlar[0].contains(QStringLiteral("8 kontöründen 3 tanesi kullanılmış")), qPrintable(s.mesajlar[0]));
        QCOMPARE(s.deger("SELECT miktar FROM personel_kontor WHERE personel_id = ?", {id}).toInt(), 8);
        s.cevap = true;
        s.buton(QStringLiteral("kontorSil"))->click();
        QCOMPARE(s.mesajlar.size(), 2);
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

    void ilgiAlanlariTasinir() {
        Site s;
        const int id = s.uye("1", "Ali");
        for (int k : {1, 2, 3})
            s.sql(QStringLiteral("INSERT INTO kodlar_ilgialanlari (Kod, aciklama) VALUES (?, ?)"), {k, QStringLiteral("A%1").arg(k)});
        Tpersonelform &p = s.ac();
        QTRY_COMPARE(p.seciliUyeId(), id);
        p.sayfalar()->setCurrentIndex(0);
        qobject_cast<QTabWidget *>(p.findChild<QTabWidget *>(QStringLiteral("altSayfalar")))->setCurrentIndex(2);
        auto *sol = p.findChild<QTableWidget *>(QStringLiteral("tv_AlanListe"));
        auto *sag = p.findChild<QTableWidget *>(QStringLiteral("tv_AlanSecim"));
        QCOMPARE(sol->rowCount(), 3);
        sol->setCurrentCell(1, 0);
        s.buton(QStringLiteral("SolButon"))->click();
        QCOMPARE(sag->rowCount(), 1);
        QCOMPARE(sag->item(0, 0)->text(), QStringLiteral("2"));
        sol->setCurrentCell(0, 0);
        s.buton(QStringLiteral("TumuSolButon"))->click();
        QCOMPARE(sol->rowCount(), 0);
        QCOMPARE(sag->rowCount(), 3);
        s.buton(QStringLiteral("SolButon"))->click(); // empty left list: nothing
        QCOMPARE(s.deger("SELECT COUNT(*) FROM personel_ilgialanlari").toInt(), 3);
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
        p.yenile();
        QTRY_VERIFY_WITH_TIMEOUT(!p.listeYukleniyor(), 10000);
        QVERIFY(!p.listeDurumu()->isVisible());
        QCOMPARE(p.aramaKutusu()->text(), QStringLiteral("ab"));
        QCOMPARE(p.gorunenUyeSayisi(), 2); // Abdi, Abbas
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
        QCOMPARE(s.mesajlar.last(), QStringLiteral("?|Bu üyeyi silmek istediğinizden emin misiniz? "));
        QCOMPARE(p.gorunenUyeSayisi(), 2);
        s.cevap = true;
        s.buton(QStringLiteral("uyeSil"))->click();
        QCOMPARE(p.gorunenUyeSayisi(), 1);
        QCOMPARE(s.deger("SELECT COUNT(*) FROM silinen_personel_kartlari WHERE id = ?", {a}).toInt(), 1);
        QCOMPARE(p.seciliUyeId(), b);
        QCOMPARE(s.alan("adi")->text(), QStringLiteral("Banu"));
    }
};

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    UyePencereTesti t;
    return QTest::qExec(&t, argc, argv);
}

#include "UyePencereTesti.moc"
