/*
 * Runs one settings window with four parts: message types, SMS and mail settings, member date
 * columns, and test sending. Message types go from depo_ into tipler_, tipGoster puts one of them
 * into the fields, and tipKaydet gathers the fields, stores them and reloads the list.
 * dolduruluyor_ marks changes made by the code itself, so that the signal handlers ignore them,
 * and tipDegisti_ marks unsaved edits, which degisiklikSor settles before another record is shown
 * or the window closes. SMS and mail settings are edited on a copy of tutulan_ and taken over
 * after a successful write. A test send returns at once, and its result arrives later through a
 * signal of test_.
 */
#include "desk/ui/messages/TMesajAyarForm.h"

#include "desk/messages/MesajTesti.h"
#include "desk/messages/TestGonderici.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

namespace {
const QString kSilSorusu = QStringLiteral("Bu kaydı silmek istediğinizden emin misiniz?");
} // namespace

// Builds the widgets first, fills them next, then connects the signals and loads the message types
// last. The types must come after ozlukSecenekleriniDoldur: tipGoster looks a record's column up
// among the choices and would treat it as no longer offered if the list were still empty.
TMesajAyarForm::TMesajAyarForm(MesajDeposu &depo, MesajAyarlari &tutulan, QString klasor, GizliDepo gizli,
                               TestGonderici &gonderici, QWidget *ebeveyn)
    : MesajPenceresi(ebeveyn), depo_(depo), tutulan_(tutulan), klasor_(std::move(klasor)), gizli_(std::move(gizli)),
      test_(gonderici) {
    setObjectName(QStringLiteral("TMesajAyarForm"));
    setWindowTitle(QStringLiteral("Mesaj Gönderim Ayarları"));
    resize(1000, 640);
    auto *ana = new QHBoxLayout(this);
    // The caption is also the key in butonlar_, through which the connections below find the
    // button. A changed caption must be changed there too, or the lookup gives null. Auto default
    // is off because a QDialog would otherwise let Enter in a line edit press one of these
    // buttons.
    auto buton = [this](const QString &b, QWidget *u) {
        auto *p = new QPushButton(b, u);
        p->setAutoDefault(false);
        butonlar_.insert(b, p);
        return p;
    };
    // The name given here is the key that alan() uses to read and fill the field. A length of 0
    // sets no limit of its own, as for testMesaj.
    auto satirAlani = [this](const QString &ad, int boy, QWidget *u) {
        auto *e = new QLineEdit(u);
        e->setObjectName(ad);
        if (boy > 0) e->setMaxLength(boy);
        alanlar_.insert(ad, e);
        return e;
    };

    // ---- message types ----
    auto *tipGrubu = new QGroupBox(QStringLiteral("Mesaj Tipleri"), this);
    auto *tk = new QVBoxLayout(tipGrubu);
    auto *nav = new QHBoxLayout;
    for (const QString &b :
         {QStringLiteral("Ekle"), QStringLiteral("Sil"), QStringLiteral("Kaydet"), QStringLiteral("Vazgeç")})
        nav->addWidget(buton(b, tipGrubu));
    nav->addStretch();
    tk->addLayout(nav);
    liste_ = new QTableWidget(0, 1, tipGrubu);
    liste_->setObjectName(QStringLiteral("mesajTipleri"));
    liste_->setHorizontalHeaderLabels({QStringLiteral("Mesaj Adı")});
    liste_->horizontalHeader()->setStretchLastSection(true);
    liste_->verticalHeader()->hide();
    liste_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste_->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setMaximumHeight(180);
    // Lets eventFilter see the list's key presses, so that Delete there works like the "Sil"
    // button.
    liste_->installEventFilter(this);
    tk->addWidget(liste_);
    auto *f = new QFormLayout;
    tipForm_ = f;
    ad_ = new QLineEdit(tipGrubu);
    ad_->setMaxLength(kTipAdiBoyu);
    f->addRow(QStringLiteral("Mesaj Adı"), ad_);
    tip_ = new QComboBox(tipGrubu);
    tip_->addItems(
        {QStringLiteral("Sabit Tarih"), QStringLiteral("Kişiye Göre Değişen Tarih"), QStringLiteral("Ödeme Günü Tarihi")});
    f->addRow(QStringLiteral("Gönderi Tarihinin Tipi"), tip_);
    tarih_ = new QDateEdit(QDate::currentDate(), tipGrubu);
    tarih_->setCalendarPopup(true);
    tarih_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    f->addRow(QStringLiteral("Tarih"), tarih_);
    ozluk_ = new QComboBox(tipGrubu);
    f->addRow(QStringLiteral("Özlük Alan Adı"), ozluk_);
    tk->addLayout(f);
    tk->addWidget(new QLabel(QStringLiteral("Mesaj Kalıbı (Max. 160 karakter)"), tipGrubu));
    kalip_ = new QPlainTextEdit(tipGrubu);
    kalip_->setObjectName(QStringLiteral("mesajKalip"));
    tk->addWidget(kalip_);
    auto *et = new QHBoxLayout;
    for (const QString &b : {QStringLiteral("Ad Ekle"), QStringLiteral("Soyad Ekle"), QStringLiteral("Gün Ekle")})
        et->addWidget(buton(b, tipGrubu));
    et->addStretch();
    yazilan_ = new QLineEdit(tipGrubu);
    kalan_ = new QLineEdit(tipGrubu);
    yazilan_->setMaximumWidth(50);
    kalan_->setMaximumWidth(50);
    et->addWidget(new QLabel(QStringLiteral("Yazılan"), tipGrubu));
    et->addWidget(yazilan_);
    et->addWidget(new QLabel(QStringLiteral("Kalan"), tipGrubu));
    et->addWidget(kalan_);
    tk->addLayout(et);
    ana->addWidget(tipGrubu, 1);

    // ---- channels and test ----
    auto *sag = new QVBoxLayout;
    auto *sms = new QGroupBox(QStringLiteral(" SMS Gönderim Ayarları "), this);
    auto *sf = new QFormLayout(sms);
    sf->addRow(QStringLiteral("Mesaj Gönderme Adresi"),
               satirAlani(QStringLiteral("smsAdres"), MesajAyarlari::kAdresBoyu, sms));
    sf->addRow(QStringLiteral("Kullanıcı Adı"),
               satirAlani(QStringLiteral("smsKullanici"), MesajAyarlari::kSmsKullaniciBoyu, sms));
    sf->addRow(QStringLiteral("Parola"), satirAlani(QStringLiteral("smsParola"), MesajAyarlari::kSmsParolaBoyu, sms));
    sf->addRow(QStringLiteral("Gönderen Adı nasıl gözükecek"),
               satirAlani(QStringLiteral("smsGonderen"), MesajAyarlari::kGonderenBoyu, sms));
    auto *sb = new QHBoxLayout;
    sb->addStretch();
    // These two are not made through buton(): the captions repeat in the mail group, and "Kaydet"
    // is already the key of the message type button, which a second insert would replace.
    smsKaydet_ = new QPushButton(QStringLiteral("Kaydet"), sms);
    smsIptal_ = new QPushButton(QStringLiteral("İptal"), sms);
    sb->addWidget(smsKaydet_);
    sb->addWidget(smsIptal_);
    sf->addRow(sb);
    sag->addWidget(sms);

    auto *mail = new QGroupBox(QStringLiteral(" Mail Ayarları "), this);
    auto *mf = new QFormLayout(mail);
    mf->addRow(QStringLiteral("SMTP Mail Sunucusu"),
               satirAlani(QStringLiteral("mailSunucu"), MesajAyarlari::kServerBoyu, mail));
    mf->addRow(QStringLiteral("Kullanıcı Adı"),
               satirAlani(QStringLiteral("mailKullanici"), MesajAyarlari::kMailKullaniciBoyu, mail));
    mf->addRow(QStringLiteral("Parola"), satirAlani(QStringLiteral("mailParola"), MesajAyarlari::kMailParolaBoyu, mail));
    mf->addRow(QStringLiteral("Port"), satirAlani(QStringLiteral("mailPort"), 5, mail));
    mf->addRow(QStringLiteral("Kimden"), satirAlani(QStringLiteral("mailKimden"), MesajAyarlari::kKimdenBoyu, mail));
    auto *mb = new QHBoxLayout;
    mb->addStretch();
    mailKaydet_ = new QPushButton(QStringLiteral("Kaydet"), mail);
    mailIptal_ = new QPushButton(QStringLiteral("İptal"), mail);
    mb->addWidget(mailKaydet_);
    mb->addWidget(mailIptal_);
    mf->addRow(mb);
    sag->addWidget(mail);
    for (const char *p : {"smsParola", "mailParola"})
        alanlar_.value(QString::fromLatin1(p))->setEchoMode(QLineEdit::Password);
    alanlar_.value(QStringLiteral("mailPort"))->setText(QStringLiteral("587"));

    // The member date columns Pulsend may use for "Kişiye Göre Değişen Tarih".
    auto *tarihGrubu = new QGroupBox(QStringLiteral(" Kişiye Göre Değişen Tarih Alanları "), this);
    auto *tg = new QVBoxLayout(tarihGrubu);
    tarihAlanlari_ = new QTableWidget(0, 2, tarihGrubu);
    tarihAlanlari_->setObjectName(QStringLiteral("tarihAlanlari"));
    tarihAlanlari_->setHorizontalHeaderLabels({QStringLiteral("Üye Tarih Alanı"), QStringLiteral("Görünen Adı")});
    tarihAlanlari_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tarihAlanlari_->horizontalHeader()->setStretchLastSection(true);
    tarihAlanlari_->verticalHeader()->hide();
    tarihAlanlari_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tarihAlanlari_->setSelectionMode(QAbstractItemView::SingleSelection);
    tarihAlanlari_->setMaximumHeight(120);
    tg->addWidget(tarihAlanlari_);
    auto *tb = new QHBoxLayout;
    for (const QString &b : {QStringLiteral("Alan Ekle"), QStringLiteral("Alan Sil")}) tb->addWidget(buton(b, tarihGrubu));
    tb->addStretch();
    tb->addWidget(buton(QStringLiteral("Alanları Kaydet"), tarihGrubu));
    tg->addLayout(tb);
    auto *tarihNotu = new QLabel(QStringLiteral("Pulsend bu alanları başlarken okur: değişiklikten sonra Pulsend'i yeniden "
                                                "başlatın."),
                                 tarihGrubu);
    tarihNotu->setWordWrap(true);
    tg->addWidget(tarihNotu);
    sag->addWidget(tarihGrubu);

    auto *test = new QGroupBox(QStringLiteral(" Mesaj Göndermeyi Test Et "), this);
    auto *tf = new QFormLayout(test);
    tf->addRow(QStringLiteral("Telefon No"), satirAlani(QStringLiteral("testTelefon"), 20, test));
    tf->addRow(QStringLiteral("Mesaj İçeriği  (Max. 160 karakter)"), satirAlani(QStringLiteral("testMesaj"), 0, test));
    smsGonder_ = new QPushButton(QStringLiteral("SMS Gönder"), test);
    tf->addRow(QString(), smsGonder_);
    tf->addRow(QStringLiteral("Mail Adresi"), satirAlani(QStringLiteral("testMail"), 60, test));
    mailGonder_ = new QPushButton(QStringLiteral("Mail Gönder"), test);
    tf->addRow(QString(), mailGonder_);
    sag->addWidget(test);
    sag->addStretch();
    ana->addLayout(sag, 1);
    // The buttons made without buton() need the same protection against Enter.
    for (QPushButton *p : {smsKaydet_, smsIptal_, mailKaydet_, mailIptal_, smsGonder_, mailGonder_})
        p->setAutoDefault(false);

    // The columns must be known before tarihAlanlariniGoster runs, because tarihAlaniEkle fills
    // the combo box of a row from this list.
    if (const auto sutunlar = depo_.uyeTarihSutunlari()) uyeTarihSutunlari_ = *sutunlar;
    ozlukSecenekleriniDoldur();
    tarihAlanlariniGoster();
    sayaclariBagla(kalip_, yazilan_, kalan_);
    ayarlariGoster(true, true);

    // A test started here and ending after the window closed is shown nowhere.
    connect(&test_, &TestGonderici::mailBitti, this, [this](const QString &m) {
        // The sender's answer ends the wait that mailGonderTikla began by disabling the button.
        mailGonder_->setEnabled(true);
        uyar(m);
    });
    connect(&test_, &TestGonderici::smsBitti, this, [this](const QString &m) {
        smsGonder_->setEnabled(true);
        uyar(m);
    });

    // Type fields: any edit puts the record into editing.
    auto duzenlendi = [this] {
        // Needed because setDate, setPlainText and setCurrentIndex send the same change signals as
        // the user's edits. Without the check, merely showing a record would mark it as changed.
        if (!dolduruluyor_) tipDegisti_ = true;
    };
    connect(ad_, &QLineEdit::textEdited, this, duzenlendi);
    connect(tarih_, &QDateEdit::dateChanged, this, duzenlendi);
    // Unlike currentIndexChanged, activated comes just from the user's choice, so refilling the
    // combo box does not count as an edit.
    connect(ozluk_, &QComboBox::activated, this, duzenlendi);
    connect(kalip_, &QPlainTextEdit::textChanged, this, duzenlendi);
    // The rows below must follow the type even while a record is being filled in, so
    // alanlariGoster runs whatever dolduruluyor_ says.
    connect(tip_, &QComboBox::currentIndexChanged, this, [this, duzenlendi] {
        duzenlendi();
        alanlariGoster();
    });
    connect(butonlar_.value(QStringLiteral("Ad Ekle")), &QPushButton::clicked, this,
            [this] { etiketEkle(kalip_, QStringLiteral(" [ADI] ")); });
    connect(butonlar_.value(QStringLiteral("Soyad Ekle")), &QPushButton::clicked, this,
            [this] { etiketEkle(kalip_, QStringLiteral(" [SOYADI] ")); });
    connect(butonlar_.value(QStringLiteral("Gün Ekle")), &QPushButton::clicked, this,
            [this] { etiketEkle(kalip_, QStringLiteral(" [GÜN] ")); });
    connect(butonlar_.value(QStringLiteral("Ekle")), &QPushButton::clicked, this, &TMesajAyarForm::yeniTip);
    connect(butonlar_.value(QStringLiteral("Sil")), &QPushButton::clicked, this, &TMesajAyarForm::tipSil);
    connect(butonlar_.value(QStringLiteral("Kaydet")), &QPushButton::clicked, this, &TMesajAyarForm::tipKaydet);
    connect(butonlar_.value(QStringLiteral("Vazgeç")), &QPushButton::clicked, this, &TMesajAyarForm::tipVazgec);
    connect(liste_, &QTableWidget::currentCellChanged, this, [this](int r, int, int onceki) {
        // A move within the same row changes the column alone and needs nothing. The test against
        // satir_ skips a return to the record already on screen.
        if (dolduruluyor_ || r == onceki || r == satir_) return;
        if (!degisiklikSor()) {
            // Stay on the record being edited.
            dolduruluyor_ = true;
            liste_->setCurrentCell(satir_, 0);
            dolduruluyor_ = false;
            return;
        }
        // Saving reloads the list; the row the user chose stays chosen.
        dolduruluyor_ = true;
        liste_->setCurrentCell(r, 0);
        dolduruluyor_ = false;
        // Runs after degisiklikSor because a save in there has reloaded tipler_ and shown the
        // saved record; r is now read from the fresh list.
        tipGoster(r);
    });
    connect(butonlar_.value(QStringLiteral("Alan Ekle")), &QPushButton::clicked, this, [this] { tarihAlaniEkle(); });
    connect(butonlar_.value(QStringLiteral("Alan Sil")), &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is chosen. The removal stays in the table until "Alanları
        // Kaydet" writes it.
        const int r = tarihAlanlari_->currentRow();
        if (r >= 0) tarihAlanlari_->removeRow(r);
    });
    connect(butonlar_.value(QStringLiteral("Alanları Kaydet")), &QPushButton::clicked, this,
            &TMesajAyarForm::tarihAlanlariniKaydet);
    connect(smsKaydet_, &QPushButton::clicked, this, &TMesajAyarForm::smsKaydetTikla);
    connect(mailKaydet_, &QPushButton::clicked, this, &TMesajAyarForm::mailKaydetTikla);
    // Each "İptal" refills its own group from tutulan_, so typed but unsaved values in the other
    // group stay.
    connect(smsIptal_, &QPushButton::clicked, this, [this] { ayarlariGoster(true, false); });
    connect(mailIptal_, &QPushButton::clicked, this, [this] { ayarlariGoster(false, true); });
    connect(smsGonder_, &QPushButton::clicked, this, &TMesajAyarForm::smsGonderTikla);
    connect(mailGonder_, &QPushButton::clicked, this, &TMesajAyarForm::mailGonderTikla);

    tipleriYenile();
}

TMesajAyarForm::~TMesajAyarForm() = default;

// An unknown caption or name gives null here and in alan().
QPushButton *TMesajAyarForm::buton(const QString &baslik) const { return butonlar_.value(baslik); }
QLineEdit *TMesajAyarForm::alan(const QString &ad) const { return alanlar_.value(ad); }
bool TMesajAyarForm::testSuruyor() const { return test_.mailSuruyor() || test_.smsSuruyor(); }

// ---- member date fields ----

// "Özlük Alan Adı": the member date columns of MesajAyar.ini, by their shown
// names. The type on screen keeps its column (also one no longer offered).
void TMesajAyarForm::ozlukSecenekleriniDoldur() {
    // The old value is put back at the end instead of false, so a call made during another filling
    // does not end that one's protection.
    const bool onceki = dolduruluyor_;
    dolduruluyor_ = true;
    // Must be read before clear(), which drops the choice together with its data. On the first
    // call the box is empty, so this is an empty string and no extra entry is added.
    const QString secili = ozluk_->currentData().toString();
    ozluk_->clear();
    // The column name is kept as the item's data and is what tipKaydet stores; the text is for the
    // eye and falls back to the column when no name is given.
    for (const OzelAlan &a : tutulan_.secilebilirAlanlar()) ozluk_->addItem(a.isim.isEmpty() ? a.sutun : a.isim, a.sutun);
    int i = ozluk_->findData(secili);
    if (i < 0 && !secili.isEmpty()) {
        ozluk_->addItem(QStringLiteral("Doğum Günü"), secili);
        i = ozluk_->count() - 1;
        // The mark in UserRole + 1 tells tipGoster that this entry belongs to the record on
        // screen, to be removed when another one is shown.
        ozluk_->setItemData(i, true, Qt::UserRole + 1);
    }
    ozluk_->setCurrentIndex(i);
    dolduruluyor_ = onceki;
}

void TMesajAyarForm::tarihAlanlariniGoster() {
    // Drops the rows on screen, with any unsaved edits in them, and rebuilds them from tutulan_.
    tarihAlanlari_->setRowCount(0);
    for (const OzelAlan &a : tutulan_.secilebilirAlanlar()) tarihAlaniEkle(a.sutun, a.isim);
}

void TMesajAyarForm::tarihAlaniEkle(const QString &sutun, const QString &isim) {
    const int r = tarihAlanlari_->rowCount();
    tarihAlanlari_->insertRow(r);
    // The combo box is a cell widget, not an item, so tarihAlanlariniKaydet has to read column 0
    // through cellWidget.
    auto *secim = new QComboBox(tarihAlanlari_);
    secim->addItems(uyeTarihSutunlari_);
    // A column the file names but the table lacks is shown as it is, to be corrected.
    if (!sutun.isEmpty() && secim->findText(sutun) < 0) secim->addItem(sutun);
    // After addItems the box stands on its first entry. Setting -1 for a new row leaves it empty,
    // so that saving asks for a column instead of silently taking the first one.
    secim->setCurrentIndex(sutun.isEmpty() ? -1 : secim->findText(sutun));
    tarihAlanlari_->setCellWidget(r, 0, secim);
    tarihAlanlari_->setItem(r, 1, new QTableWidgetItem(isim));
    tarihAlanlari_->setCurrentCell(r, 1);
}

bool TMesajAyarForm::tarihAlanlariniKaydet() {
    // Checks the rows from the top and stops at the first bad one with a message; nothing is
    // written until the whole table has passed. A table without rows passes and saves an empty
    // list.
    QList<OzelAlan> alanlar;
    for (int r = 0; r < tarihAlanlari_->rowCount(); ++r) {
        const auto *secim = qobject_cast<QComboBox *>(tarihAlanlari_->cellWidget(r, 0));
        const QString sutun = secim ? secim->currentText().trimmed() : QString();
        const QTableWidgetItem *ad = tarihAlanlari_->item(r, 1);
        const QString isim = ad ? ad->text().trimmed() : QString();
        if (sutun.isEmpty()) {
            // Rows count from 0 in the table and from 1 for the user: an empty choice in row 0 is
            // reported as "1. satırda".
            uyar(QStringLiteral("%1. satırda üye tarih alanını seçiniz.").arg(r + 1));
            return false;
        }
        // Catches the columns that tarihAlaniEkle shows although the member table lacks them.
        if (!uyeTarihSutunlari_.contains(sutun)) {
            uyar(QStringLiteral("\"%1\" üye kartlarında bir tarih alanı değil.").arg(sutun));
            return false;
        }
        // Compares with the rows accepted so far: for columns A, B, A the third row is refused,
        // since two names for one column would make findData in the type's combo box reach just
        // the first.
        for (const OzelAlan &a : alanlar)
            if (a.sutun == sutun) {
                uyar(QStringLiteral("\"%1\" alanı birden çok kez seçilmiş.").arg(sutun));
                return false;
            }
        alanlar.append({0, sutun, isim.isEmpty() ? sutun : isim});
    }
    if (const Sonuc<> k = tutulan_.ozelAlanlarKaydet(klasor_, alanlar); !k) {
        uyar(QStringLiteral("Tarih alanları kaydedilemedi: %1").arg(k.hata()));
        return false;
    }
    // Both read tutulan_.secilebilirAlanlar(), so they follow the save. The table then also shows
    // the column as the name where the user left the name empty.
    ozlukSecenekleriniDoldur();
    tarihAlanlariniGoster();
    bilgi(QStringLiteral("Tarih alanları kaydedildi. Pulsend yeniden başlatıldığında kullanılır."));
    return true;
}

// ---- types ----

void TMesajAyarForm::tipleriYenile(int secilecekId) {
    // Reads the types again and selects the one with the given id. A failed read returns before
    // anything is touched, so the list and tipler_ still match each other.
    const auto t = depo_.tipler();
    if (!t) {
        uyar(t.hata());
        return;
    }
    tipler_ = *t;
    dolduruluyor_ = true;
    liste_->setRowCount(int(tipler_.size()));
    // The first row is the fallback, -1 an empty list. With ids 4, 7, 9, asking for 7 selects row
    // 1; asking for an id that is gone selects row 0.
    int secilecek = tipler_.isEmpty() ? -1 : 0;
    for (int i = 0; i < tipler_.size(); ++i) {
        liste_->setItem(i, 0, new QTableWidgetItem(tipler_[i].MesajAdi));
        if (tipler_[i].id == secilecekId) secilecek = i;
    }
    liste_->setCurrentCell(secilecek, 0);
    dolduruluyor_ = false;
    satir_ = -1;
    tipGoster(secilecek);
}

// Puts the record of a row into the fields and makes it guncel_, the base for saving and deleting.
// A row outside tipler_, such as -1 for an empty list or the new row of yeniTip, gives an empty
// record.
void TMesajAyarForm::tipGoster(int satir) {
    dolduruluyor_ = true;
    satir_ = satir;
    guncel_ = satir >= 0 && satir < tipler_.size() ? tipler_[satir] : MesajTipi{};
    ad_->setText(guncel_.MesajAdi);
    // A type outside the three choices is pulled to the nearest one: a stored 5 shows as 2, and a
    // later save writes 2.
    tip_->setCurrentIndex(std::clamp(guncel_.Tip, 0, 2));
    tarih_->setDate(guncel_.Tarih.isValid() ? guncel_.Tarih : QDate::currentDate());
    // A stored column that is not among the choices shows as "Doğum Günü" and is kept.
    for (int i = ozluk_->count() - 1; i >= 0; --i)
        if (ozluk_->itemData(i, Qt::UserRole + 1).toBool()) ozluk_->removeItem(i);
    // The marked entries were removed just before, so a column kept for the previous record cannot
    // be found or offered for this one. The removal runs backwards because each removeItem shifts
    // the later indexes.
    int oi = ozluk_->findData(guncel_.Ozluk_Alani);
    if (oi < 0 && !guncel_.Ozluk_Alani.isEmpty()) {
        ozluk_->addItem(QStringLiteral("Doğum Günü"), guncel_.Ozluk_Alani);
        oi = ozluk_->count() - 1;
        ozluk_->setItemData(oi, true, Qt::UserRole + 1);
    }
    ozluk_->setCurrentIndex(oi);
    kalip_->setPlainText(guncel_.MesajKalip);
    dolduruluyor_ = false;
    tipDegisti_ = false;
    // Called directly because tip_ sends no signal when its index stays the same, as with a first
    // record of type 0; both rows would then remain visible.
    alanlariGoster();
}

void TMesajAyarForm::alanlariGoster() {
    // Type 0 shows the date, type 1 the member column, type 2 neither. Hidden fields keep their
    // values, so switching the type back and forth loses nothing, and tipKaydet stores them too.
    const int t = tip_->currentIndex() < 0 ? 0 : tip_->currentIndex();
    tipForm_->setRowVisible(tarih_, t == 0);
    tipForm_->setRowVisible(ozluk_, t == 1);
}

bool TMesajAyarForm::degisiklikSor() {
    // True means the caller may leave the record: nothing was changed, the save succeeded, or the
    // user gave up the changes. False comes when the user wanted to save and the save failed; the
    // callers then stay where they are.
    if (!tipDegisti_) return true;
    if (sor(windowTitle(),
            QStringLiteral("\"%1\" mesaj tipindeki değişiklikler kaydedilmedi. Kaydedilsin mi?").arg(ad_->text()))) {
        return tipKaydet();
    }
    tipDegisti_ = false;
    return true;
}

void TMesajAyarForm::yeniTip() {
    if (!degisiklikSor()) return;
    dolduruluyor_ = true;
    // Counted after degisiklikSor, since a save there reloads the list and can change the number
    // of rows. With three types the new row is 3, while tipler_ ends at 2.
    const int r = liste_->rowCount();
    liste_->setRowCount(r + 1);
    liste_->setItem(r, 0, new QTableWidgetItem(QStringLiteral("(yeni)")));
    liste_->setCurrentCell(r, 0);
    dolduruluyor_ = false;
    tipGoster(r); // beyond tipler_: an empty new record
    // Has to follow tipGoster, which clears the flag. Set here, leaving the new record asks about
    // saving even if nothing was typed.
    tipDegisti_ = true;
    ad_->setFocus();
}

bool TMesajAyarForm::tipKaydet() {
    // Starts from guncel_ so that values without a field here, such as id and Sabit, are carried
    // over unchanged.
    MesajTipi t = guncel_;
    t.MesajAdi = ad_->text();
    t.Tip = std::max(0, tip_->currentIndex());
    t.Tarih = tarih_->date();
    t.Ozluk_Alani = ozluk_->currentIndex() >= 0 ? ozluk_->currentData().toString() : QString();
    t.MesajKalip = kalip_->toPlainText();
    const Sonuc<int> id = depo_.tipKaydet(t);
    if (!id) {
        uyar(id.hata());
        return false;
    }
    // Cleared before the reload because tipleriYenile leaves early on a failed read, and the
    // record just stored must not be asked about again.
    tipDegisti_ = false;
    // The returned id keeps the saved record selected, even when it was new or has moved in the
    // list.
    tipleriYenile(*id);
    return true;
}

void TMesajAyarForm::tipVazgec() {
    tipDegisti_ = false;
    // Reading the types again restores the stored values and also removes a "(yeni)" row, since
    // the list is cut back to the size of tipler_.
    tipleriYenile(guncel_.id);
}

void TMesajAyarForm::tipSil() {
    if (guncel_.id == 0) { // an unsaved new record: just drop it
        tipVazgec();
        return;
    }
    // Types with Sabit above 0 are refused before the question, so the user is not asked to
    // confirm something that will not happen.
    if (guncel_.Sabit > 0) {
        uyar(QStringLiteral("\"%1\" programın kendi mesaj tiplerinden biridir ve silinemez; ödeme ve üyelik mesajları "
                            "bu tipe bağlıdır.")
                 .arg(guncel_.MesajAdi));
        return;
    }
    if (!sor(QStringLiteral("Kayıt Sil"), kSilSorusu)) return;
    const Sonuc<> s = depo_.tipSil(guncel_.id);
    if (!s) uyar(s.hata());
    tipDegisti_ = false;
    // Reloads after a failed delete as well, so the list shows what the store holds; unsaved edits
    // to the record are dropped either way.
    tipleriYenile();
}

bool TMesajAyarForm::eventFilter(QObject *o, QEvent *e) {
    // Returning true keeps the key from the table. The text fields are not filtered, so Delete
    // still erases characters there.
    if (o == liste_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        tipSil();
        return true;
    }
    return MesajPenceresi::eventFilter(o, e);
}

void TMesajAyarForm::reject() {
    // QDialog sends both Esc and the window's close button through reject, so this one check
    // covers them; returning early keeps the window open.
    if (!degisiklikSor()) return;
    QDialog::reject();
}

// ---- settings ----

void TMesajAyarForm::ayarlariGoster(bool sms, bool mail) {
    if (sms) {
        alan(QStringLiteral("smsAdres"))->setText(tutulan_.sms.Adres);
        alan(QStringLiteral("smsKullanici"))->setText(tutulan_.sms.Kullanici);
        alan(QStringLiteral("smsParola"))->setText(tutulan_.sms.Parola);
        alan(QStringLiteral("smsGonderen"))->setText(tutulan_.sms.Gonderen);
    }
    if (mail) {
        alan(QStringLiteral("mailSunucu"))->setText(tutulan_.mail.Server);
        alan(QStringLiteral("mailKullanici"))->setText(tutulan_.mail.Kullanici);
        alan(QStringLiteral("mailParola"))->setText(tutulan_.mail.Parola);
        alan(QStringLiteral("mailPort"))->setText(QString::number(tutulan_.mail.Port));
        alan(QStringLiteral("mailKimden"))->setText(tutulan_.mail.Kimden);
    }
}

void TMesajAyarForm::smsKaydetTikla() {
    // Works on a copy so that a failed write leaves tutulan_ as it was, for "İptal" and for the
    // tests. The address loses its outer spaces, while user name, password and sender stay as
    // typed.
    MesajAyarlari yeni = tutulan_;
    yeni.sms.Adres = alan(QStringLiteral("smsAdres"))->text().trimmed().left(MesajAyarlari::kAdresBoyu);
    yeni.sms.Gonderen = alan(QStringLiteral("smsGonderen"))->text().left(MesajAyarlari::kGonderenBoyu);
    yeni.sms.Kullanici = alan(QStringLiteral("smsKullanici"))->text().left(MesajAyarlari::kSmsKullaniciBoyu);
    yeni.sms.Parola = alan(QStringLiteral("smsParola"))->text().left(MesajAyarlari::kSmsParolaBoyu);
    if (const Sonuc<> k = yeni.smsKaydet(klasor_, gizli_); !k) {
        uyar(QStringLiteral("SMS ayarları kaydedilemedi: ") + k.hata());
        return;
    }
    // Takes over the SMS part alone; the mail settings have their own button.
    tutulan_.sms = yeni.sms;
    bilgi(QStringLiteral("SMS ayarları kaydedildi. Pulsend yeni ayarları yeniden başlatıldığında kullanır."));
}

void TMesajAyarForm::mailKaydetTikla() {
    MesajAyarlari yeni = tutulan_;
    yeni.mail.Server = alan(QStringLiteral("mailSunucu"))->text().trimmed().left(MesajAyarlari::kServerBoyu);
    yeni.mail.Kullanici = alan(QStringLiteral("mailKullanici"))->text().left(MesajAyarlari::kMailKullaniciBoyu);
    yeni.mail.Parola = alan(QStringLiteral("mailParola"))->text().left(MesajAyarlari::kMailParolaBoyu);
    // portCoz turns the typed text into the number to store. The field is refilled from that
    // number after saving, so the user sees the port really kept.
    yeni.mail.Port = portCoz(alan(QStringLiteral("mailPort"))->text());
    yeni.mail.Kimden = alan(QStringLiteral("mailKimden"))->text().trimmed().left(MesajAyarlari::kKimdenBoyu);
    if (const Sonuc<> k = yeni.mailKaydet(klasor_, gizli_); !k) {
        uyar(QStringLiteral("Mail ayarları kaydedilemedi: ") + k.hata());
        return;
    }
    tutulan_.mail = yeni.mail;
    alan(QStringLiteral("mailPort"))->setText(QString::number(tutulan_.mail.Port));
    bilgi(QStringLiteral("Mail ayarları kaydedildi. Pulsend yeni ayarları yeniden başlatıldığında kullanır."));
}

void TMesajAyarForm::smsGonderTikla() {
    if (test_.smsSuruyor()) return; // its button comes back with the answer
    TestSms t;
    // The test uses what the fields hold now, so settings can be tried before they are saved.
    t.kullanici = alan(QStringLiteral("smsKullanici"))->text();
    t.parola = alan(QStringLiteral("smsParola"))->text();
    t.gonderen = alan(QStringLiteral("smsGonderen"))->text();
    t.telefon = alan(QStringLiteral("testTelefon"))->text().trimmed();
    t.mesaj = alan(QStringLiteral("testMesaj"))->text();
    const Sonuc<> s = test_.smsGonder(tutulan_.sms, alan(QStringLiteral("smsAdres"))->text(), t);
    if (!s) return uyar(s.hata());
    // Disabled after an accepted start and enabled again by the smsBitti handler. A refused start
    // returns above and leaves the button ready for another try.
    smsGonder_->setEnabled(false);
}

void TMesajAyarForm::mailGonderTikla() {
    // The sender is asked, not the button: a window built while a mail test is still running
    // starts with its button enabled.
    if (test_.mailSuruyor()) return;
    const TestMail m{alan(QStringLiteral("mailSunucu"))->text(), alan(QStringLiteral("mailKullanici"))->text(),
                     alan(QStringLiteral("mailParola"))->text(), alan(QStringLiteral("mailPort"))->text(),
                     alan(QStringLiteral("testMail"))->text(),   alan(QStringLiteral("testMesaj"))->text()};
    const Sonuc<> s = test_.mailGonder(tutulan_.mail, m);
    if (!s) return uyar(s.hata());
    mailGonder_->setEnabled(false);
}

} // namespace velkora::desk
