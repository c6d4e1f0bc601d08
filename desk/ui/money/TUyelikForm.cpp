/*
 * Runs a three-page sale dialog whose state lives in a UyelikSihirbazi: handlers read the widgets,
 * hand the values over and redraw from what the wizard then holds. sayfaGoster() alone turns the
 * wizard's page into the visible one, so a handler that moves the wizard calls it after success
 * and skips it after an error. Instalments and payments edited in the grids go straight to depo_
 * and are then reloaded; taksitListesi_ and odemeListesi_ map a grid row to its record.
 * dolduruluyor_ mutes the combo and instalment-cell handlers while code fills their widgets. The
 * membership is opened at the first show, not in the constructor.
 */
#include "desk/ui/money/TUyelikForm.h"

#include "desk/ui/Mesajlar.h"
#include "desk/ui/ParaKutusu.h"
#include "desk/ui/money/GirisPlaniEditoru.h"
#include "desk/ui/money/TOdemeForm.h"
#include "desk/ui/money/UyelikKutulari.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

using namespace uyelik_kutulari;

namespace {

// A memo gets a vertical scroll bar from 8 lines on; its hint repeats its text.
void notYaz(QPlainTextEdit *m, const QString &metin) {
    // Line breaks are counted, not wrapped lines: seven of them make eight lines and bring the
    // bar, while one long paragraph counts as a single line and gets none.
    m->setPlainText(metin);
    m->setToolTip(metin);
    m->setVerticalScrollBarPolicy(metin.count(u'\n') + 1 >= 8 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

} // namespace

// Builds all three pages at once but opens no membership; showEvent() does that. The three dialog
// callbacks get working defaults here and can be replaced later through their setters.
TUyelikForm::TUyelikForm(UyelikDeposu &depo, int personelId, YarimSatislar *yarimSatislar, QWidget *ebeveyn)
    : QDialog(ebeveyn), depo_(depo), sihirbaz_(std::make_unique<UyelikSihirbazi>(depo, personelId)),
      personelId_(personelId) {
    if (yarimSatislar) sihirbaz_->setYarimSatislar(yarimSatislar);

    setObjectName(QStringLiteral("TUyelikForm"));
    setWindowTitle(QStringLiteral("Üyelik"));
    resize(860, 620);
    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
    // The pair holds the amount first and the date second, the order odemeEkle() unpacks. An empty
    // result means the dialog was not accepted, and nothing is written.
    odemeSor_ = [this]() -> std::optional<std::pair<Para, QDate>> {
        TOdemeForm f(this);
        if (f.exec() != QDialog::Accepted) return std::nullopt;
        return std::make_pair(f.tutar(), f.tarih());
    };

    auto *adimSatiri = new QHBoxLayout;
    const QStringList adimMetinleri = {QStringLiteral("Üyelik Alanı ve\nÜyelik Derecelerini Girin"),
                                       QStringLiteral("Ödeme Tarihlerini Girin"), QStringLiteral("Giriş Planlarını Girin")};
    for (int i = 0; i < 3; ++i) {
        adimKutulari_[i] = new QGroupBox(QStringLiteral(" Adım %1 ").arg(i + 1), this);
        auto *l = new QVBoxLayout(adimKutulari_[i]);
        l->addWidget(new QLabel(adimMetinleri[i], adimKutulari_[i]));
        adimSatiri->addWidget(adimKutulari_[i]);
    }
    sayfalar_ = new QStackedWidget(this);
    sayfalar_->addWidget(uyelikSayfasi());
    sayfalar_->addWidget(odemeSayfasi());
    sayfalar_->addWidget(planSayfasi());
    auto *ana = new QVBoxLayout(this);
    ana->addLayout(adimSatiri);
    ana->addWidget(sayfalar_, 1);
    // No membership exists yet, so this only picks the page and enables its step box;
    // sayfaGoster() returns before it would read any records.
    sayfaGoster();
}

TUyelikForm::~TUyelikForm() = default;

// Makes a button and files it under `ad`, the name buton() searches. Auto-default is switched off
// because Enter in a line edit of a QDialog would otherwise press one of the buttons, possibly one
// that saves or cancels.
QPushButton *TUyelikForm::yeniButon(const QString &ad, const QString &baslik, QWidget *ebeveyn) {
    auto *b = new QPushButton(baslik, ebeveyn);
    b->setAutoDefault(false);
    butonlar_.append({ad, b});
    return b;
}

QWidget *TUyelikForm::uyelikSayfasi() {
    auto *s = new QWidget(this);
    s->setObjectName(QStringLiteral("UyelikTab"));
    auto *form = new QFormLayout;
    alan_ = new QComboBox(s);
    derece_ = new QComboBox(s);
    ucret_ = new QLineEdit(s);
    ucret_->setReadOnly(true);
    iskonto_ = new QLineEdit(Para().metin(), s);
    odenen_ = new QLineEdit(Para().metin(), s);
    kalan_ = new QLineEdit(Para().metin(), s);
    for (QLineEdit *e : {ucret_, iskonto_, odenen_, kalan_}) paraKutusuHazirla(e);
    tarih_ = tarihKutusu(s);
    form->addRow(QStringLiteral("Üyelik Alanı"), alan_);
    form->addRow(QStringLiteral("Üyelik Derecesi"), derece_);
    form->addRow(QStringLiteral("Üyelik Ücreti"), ucret_);
    form->addRow(QStringLiteral("İskonto"), iskonto_);
    form->addRow(QStringLiteral("Ödenen Miktar"), odenen_);
    form->addRow(QStringLiteral("Kalan Miktar"), kalan_);
    form->addRow(QStringLiteral("Tarih"), tarih_);
    alanAciklama_ = new QPlainTextEdit(s);
    dereceAciklama_ = new QPlainTextEdit(s);
    for (QPlainTextEdit *m : {alanAciklama_, dereceAciklama_}) m->setReadOnly(true);
    auto *notlar = new QHBoxLayout;
    notlar->addWidget(alanAciklama_);
    notlar->addWidget(dereceAciklama_);
    auto *butonlar = new QHBoxLayout;
    auto *tumu = yeniButon(QStringLiteral("1/Ücretin Tümü Ödendi"), QStringLiteral("Ücretin Tümü Ödendi"), s);
    auto *kaydet = yeniButon(QStringLiteral("1/Kaydet ve İlerle"), QStringLiteral("Kaydet ve İlerle"), s);
    auto *iptal = yeniButon(QStringLiteral("1/İptal"), QStringLiteral("İptal"), s);
    butonlar->addWidget(tumu);
    butonlar->addStretch();
    butonlar->addWidget(kaydet);
    butonlar->addWidget(iptal);
    auto *v = new QVBoxLayout(s);
    v->addLayout(form);
    v->addLayout(notlar, 1);
    v->addLayout(butonlar);

    // currentIndexChanged also fires when code clears or refills a combo, not just on a user's
    // choice, which is why both handlers test dolduruluyor_ first.
    connect(alan_, &QComboBox::currentIndexChanged, this, &TUyelikForm::alanDegisti);
    connect(derece_, &QComboBox::currentIndexChanged, this, &TUyelikForm::dereceDegisti);
    // textEdited reports typing only. The handlers can therefore call setText() on these boxes
    // without setting off tutarlarDegisti() again.
    connect(iskonto_, &QLineEdit::textEdited, this, &TUyelikForm::tutarlarDegisti);
    connect(odenen_, &QLineEdit::textEdited, this, &TUyelikForm::tutarlarDegisti);
    connect(kalan_, &QLineEdit::editingFinished, this, &TUyelikForm::kalaniYaz); // a typed Kalan is replaced
    // This one is not muted by dolduruluyor_: showEvent() fills the box from the wizard's own
    // date, so the echo only hands that date back.
    connect(tarih_, &QDateEdit::dateChanged, this, [this](const QDate &d) { sihirbaz_->setTarih(d); });
    connect(tumu, &QPushButton::clicked, this, &TUyelikForm::TumunuOdeButonClick);
    connect(kaydet, &QPushButton::clicked, this, &TUyelikForm::KayitButon1Click);
    connect(iptal, &QPushButton::clicked, this, &TUyelikForm::IptalButonClick);
    return s;
}

QWidget *TUyelikForm::odemeSayfasi() {
    auto *s = new QWidget(this);
    s->setObjectName(QStringLiteral("OdemeTab"));
    taksitler_ = izgara(s, {QStringLiteral("Tarih"), QStringLiteral("Ücret"), QStringLiteral("Ödenen "),
                            QStringLiteral("Kalan")});
    // izgara() makes a grid that cannot be edited; this opens it again. Which cells really accept
    // text is then decided per item by the flags set in taksitleriYenile().
    taksitler_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    taksitAlt_ = new QLabel(s);
    odemeler_ = izgara(s, {QStringLiteral("Tarih"), QStringLiteral("Ücret")});
    // Both grids have an "Ekle" and a "Sil", so their buttons are filed with the grid name in
    // front: "taksit/Ekle" and "odeme/Ekle". buton("Ekle") alone finds neither.
    auto nav = [&](const QString &izgaraAdi, const QString &baslik) {
        return yeniButon(izgaraAdi + u'/' + baslik, baslik, s);
    };
    auto *tNav = new QHBoxLayout;
    auto *tEkle = nav(QStringLiteral("taksit"), QStringLiteral("Ekle"));
    auto *tSil = nav(QStringLiteral("taksit"), QStringLiteral("Sil"));
    tNav->addWidget(new QLabel(QStringLiteral("Ödeme Planı"), s));
    tNav->addStretch();
    tNav->addWidget(tEkle);
    tNav->addWidget(tSil);
    auto *oNav = new QHBoxLayout;
    auto *oEkle = nav(QStringLiteral("odeme"), QStringLiteral("Ekle"));
    auto *oSil = nav(QStringLiteral("odeme"), QStringLiteral("Sil"));
    oNav->addWidget(new QLabel(QStringLiteral("Ödemeler"), s));
    oNav->addStretch();
    oNav->addWidget(oEkle);
    oNav->addWidget(oSil);
    auto *sol = new QVBoxLayout;
    sol->addLayout(tNav);
    sol->addWidget(taksitler_, 1);
    sol->addWidget(taksitAlt_);
    auto *sag = new QVBoxLayout;
    sag->addLayout(oNav);
    sag->addWidget(odemeler_, 1);
    auto *izgaralar = new QHBoxLayout;
    izgaralar->addLayout(sol, 3);
    izgaralar->addLayout(sag, 2);

    auto *form = new QFormLayout;
    uyelikKalan_ = new QLabel(s);
    taksitSayisi_ = new QLineEdit(QStringLiteral("1"), s);
    // Letters and numbers above 999 are stopped while typing, but an emptied box is still
    // possible, and taksitleriPlanla() receives the text as it stands.
    taksitSayisi_->setValidator(new QIntValidator(0, 999, taksitSayisi_));
    ilkTaksit_ = tarihKutusu(s);
    form->addRow(QStringLiteral("Kalan Miktar"), uyelikKalan_);
    form->addRow(QStringLiteral("Taksit Sayısı"), taksitSayisi_);
    form->addRow(QStringLiteral("İlk Taksit Tarihi"), ilkTaksit_);
    auto *planla = yeniButon(QStringLiteral("2/Ödemeleri Planla"), QStringLiteral("Ödemeleri Planla"), s);
    form->addRow(QString(), planla);
    auto *butonlar = new QHBoxLayout;
    auto *onceki = yeniButon(QStringLiteral("2/Önceki Sayfa"), QStringLiteral("Önceki Sayfa"), s);
    auto *kaydet = yeniButon(QStringLiteral("2/Kaydet ve İlerle"), QStringLiteral("Kaydet ve İlerle"), s);
    auto *iptal = yeniButon(QStringLiteral("2/İptal"), QStringLiteral("İptal"), s);
    butonlar->addWidget(onceki);
    butonlar->addStretch();
    butonlar->addWidget(kaydet);
    butonlar->addWidget(iptal);
    auto *v = new QVBoxLayout(s);
    v->addLayout(izgaralar, 1);
    v->addLayout(form);
    v->addLayout(butonlar);

    connect(tEkle, &QPushButton::clicked, this, &TUyelikForm::taksitEkle);
    connect(tSil, &QPushButton::clicked, this, &TUyelikForm::taksitSil);
    connect(oEkle, &QPushButton::clicked, this, &TUyelikForm::odemeEkle);
    connect(oSil, &QPushButton::clicked, this, &TUyelikForm::odemeSil);
    connect(taksitler_, &QTableWidget::cellChanged, this, &TUyelikForm::taksitHucresiDegisti);
    connect(ilkTaksit_, &QDateEdit::dateChanged, this, [this](const QDate &d) { sihirbaz_->setIlkTaksitTarihi(d); });
    connect(planla, &QPushButton::clicked, this, &TUyelikForm::OdemePlanButonClick);
    connect(onceki, &QPushButton::clicked, this, &TUyelikForm::OncekiButon2Click);
    connect(kaydet, &QPushButton::clicked, this, &TUyelikForm::KayitButon2Click);
    connect(iptal, &QPushButton::clicked, this, &TUyelikForm::IptalButonClick);
    return s;
}

QWidget *TUyelikForm::planSayfasi() {
    auto *s = new QWidget(this);
    s->setObjectName(QStringLiteral("PlanTab"));
    alanBaslik_ = new QLabel(s);
    dereceBaslik_ = new QLabel(s);
    QFont kalin = alanBaslik_->font();
    kalin.setBold(true);
    alanBaslik_->setFont(kalin);
    dereceBaslik_->setFont(kalin);
    auto *basliklar = new QHBoxLayout;
    basliklar->addWidget(alanBaslik_);
    basliklar->addWidget(dereceBaslik_);
    alanAciklama3_ = new QPlainTextEdit(s);
    dereceAciklama3_ = new QPlainTextEdit(s);
    for (QPlainTextEdit *m : {alanAciklama3_, dereceAciklama3_}) {
        m->setReadOnly(true);
        m->setMaximumHeight(80);
    }
    auto *notlar = new QHBoxLayout;
    notlar->addWidget(alanAciklama3_);
    notlar->addWidget(dereceAciklama3_);

    // The editor gets lambdas that look up mesaj_ and soru_ at each call, not copies of them, so a
    // callback replaced after construction reaches the editor too.
    plan_ = new GirisPlaniEditoru(
        depo_, [this](const QString &m) { mesaj_(m); }, [this](const QString &m) { return soru_(m); }, s);
    // The editor makes these buttons itself; filing them here lets buton() find them like those of
    // the other pages.
    butonlar_.append({QStringLiteral("plan/Ekle"), plan_->ekleButonu()});
    butonlar_.append({QStringLiteral("plan/Kaydet"), plan_->kaydetButonu()});
    butonlar_.append({QStringLiteral("plan/Sil"), plan_->silButonu()});

    auto *butonlar = new QHBoxLayout;
    auto *onceki = yeniButon(QStringLiteral("3/Önceki Sayfa"), QStringLiteral("Önceki Sayfa"), s);
    auto *kaydet = yeniButon(QStringLiteral("3/Kaydet ve Kapat"), QStringLiteral("Kaydet ve Kapat"), s);
    auto *iptal = yeniButon(QStringLiteral("3/İptal"), QStringLiteral("İptal"), s);
    butonlar->addWidget(onceki);
    butonlar->addStretch();
    butonlar->addWidget(kaydet);
    butonlar->addWidget(iptal);
    auto *v = new QVBoxLayout(s);
    v->addLayout(basliklar);
    v->addLayout(notlar);
    v->addWidget(plan_, 1);
    v->addLayout(butonlar);

    connect(onceki, &QPushButton::clicked, this, &TUyelikForm::OncekiButon3Click);
    connect(kaydet, &QPushButton::clicked, this, &TUyelikForm::KayitButon3Click);
    connect(iptal, &QPushButton::clicked, this, &TUyelikForm::IptalButonClick);
    return s;
}

// Pages count from 1 for callers and in button names, from 0 in the stacked widget.
int TUyelikForm::sayfa() const { return sayfalar_->currentIndex() + 1; }
QTableWidget *TUyelikForm::planIzgarasi() const { return plan_->izgara(); }
QComboBox *TUyelikForm::kapiKutusu() const { return plan_->kapiKutusu(); }
QDateEdit *TUyelikForm::tarihindenKutusu() const { return plan_->tarihindenKutusu(); }
QDateEdit *TUyelikForm::tarihineKutusu() const { return plan_->tarihineKutusu(); }
QCheckBox *TUyelikForm::tumGunlerKutusu() const { return plan_->tumGunlerKutusu(); }

// Finds an amount box by its caption; an unknown caption gives nullptr. "Kalan Miktar" means the
// box on page 1, although page 2 has a label with the same caption.
QLineEdit *TUyelikForm::kutu(const QString &baslik) const {
    if (baslik == QStringLiteral("Üyelik Ücreti")) return ucret_;
    if (baslik == QStringLiteral("İskonto")) return iskonto_;
    if (baslik == QStringLiteral("Ödenen Miktar")) return odenen_;
    if (baslik == QStringLiteral("Kalan Miktar")) return kalan_;
    if (baslik == QStringLiteral("Taksit Sayısı")) return taksitSayisi_;
    return nullptr;
}

// A bare caption is tried with the shown page in front, so "İptal" on page 2 finds "2/İptal". A
// full name such as "3/İptal" matches from any page. Without a match the result is nullptr.
QPushButton *TUyelikForm::buton(const QString &baslik) const {
    const QString sayfaAdi = QString::number(sayfa()) + u'/' + baslik;
    for (const auto &[ad, b] : butonlar_)
        if (ad == sayfaAdi || ad == baslik) return b;
    return nullptr;
}

// Shows the message of a failed result and returns true, so callers can write `if (hata(...))
// return;`. A success is silent and returns false.
bool TUyelikForm::hata(const Sonuc<> &s) {
    if (s) return false;
    mesaj_(s.hata());
    return true;
}

void TUyelikForm::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Show events come again when a hidden or minimised window returns. Without this guard each of
    // them would run uyelikAc() again and reset the choices on page 1.
    if (baslatildi_) return;
    baslatildi_ = true;
    sihirbaz_->setBugun(QDate::currentDate());
    if (const Sonuc<> s = sihirbaz_->uyelikAc(); !s) {
        mesaj_(s.hata());
        sihirbaz_->kapatmayaIzinVer(); // nothing was made: the window may close
        // The window is still being shown here, and exec() starts its event loop only after show()
        // returns. A direct reject() would come before there is a loop to end, so it is queued.
        QMetaObject::invokeMethod(
            this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
        return;
    }
    // The first addItem() into an empty combo already changes the current index. Muting holds
    // alanDegisti() back until the list is complete; it is then called once by hand.
    dolduruluyor_ = true;
    alan_->clear();
    // The blank first entry carries id 0, which is what alanSec() receives while no area is
    // chosen.
    alan_->addItem(QString(), 0);
    for (const SatisAlani &a : sihirbaz_->alanlar()) alan_->addItem(a.UyelikAdi, a.id);
    tarih_->setDate(sihirbaz_->tarih());
    dolduruluyor_ = false;
    alanDegisti();
    sayfaGoster();
}

void TUyelikForm::closeEvent(QCloseEvent *e) {
    // Only "Kaydet ve Kapat" or a confirmed "İptal" leave the wizard.
    if (!sihirbaz_->kapatIzni()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape arrives here without passing closeEvent(), so the same permission is tested again. Code
// that has already settled the cancel calls QDialog::reject() directly.
void TUyelikForm::reject() {
    if (sihirbaz_->kapatIzni()) QDialog::reject();
}

// Brings the window in line with the wizard: visible page, the one enabled step box, and the
// content of page 2 or 3 read afresh. Page 1 is not refilled, so its boxes keep what was typed.
void TUyelikForm::sayfaGoster() {
    const int i = int(sihirbaz_->sayfa()) - 1;
    sayfalar_->setCurrentIndex(i);
    for (int k = 0; k < 3; ++k) adimKutulari_[k]->setEnabled(k == i);
    // Pages 2 and 3 are filled by membership id; with id 0 there is nothing to read.
    if (!sihirbaz_->uyelikId()) return;
    if (i == 1) {
        dolduruluyor_ = true;
        // Until the wizard holds a valid first instalment date the box proposes tomorrow. If that
        // changes the box, its dateChanged handler passes the date on to the wizard.
        ilkTaksit_->setDate(sihirbaz_->ilkTaksitTarihi().isValid() ? sihirbaz_->ilkTaksitTarihi()
                                                                   : QDate::currentDate().addDays(1));
        dolduruluyor_ = false;
        taksitleriYenile();
        odemeleriYenile();
    } else if (i == 2) {
        // PlanTabShow: headings; the memos as page 2 fills them, also when it was skipped.
        alanBaslik_->setText(sihirbaz_->alan() ? sihirbaz_->alan()->UyelikAdi : QString());
        dereceBaslik_->setText(sihirbaz_->derece() ? sihirbaz_->derece()->DereceAdi : QString());
        notYaz(alanAciklama3_, sihirbaz_->alan() ? sihirbaz_->alan()->aciklama : QString());
        notYaz(dereceAciklama3_, sihirbaz_->derece() ? sihirbaz_->derece()->aciklama : QString());
        plan_->yenile(sihirbaz_->uyelikId());
    }
}

// Start of the page 1 chain: the chosen area decides the list of levels, and the level decides the
// fee and Kalan. If the wizard refuses the area, the rest of the chain is not run.
void TUyelikForm::alanDegisti() {
    if (dolduruluyor_) return;
    if (hata(sihirbaz_->alanSec(alan_->currentData().toInt()))) return;
    const SatisAlani *a = sihirbaz_->alan();
    alan_->setToolTip(a ? a->aciklama : QString());
    notYaz(alanAciklama_, a ? a->aciklama : QString());
    // Clearing and refilling would fire dereceDegisti() on half-filled lists. It is muted and
    // called once at the end, when the blank entry with id 0 is current, so fee and Kalan are
    // redrawn for "no level chosen".
    dolduruluyor_ = true;
    derece_->clear();
    derece_->addItem(QString(), 0);
    for (const SatisDerecesi &d : sihirbaz_->dereceler())
        derece_->addItem(QStringLiteral("%1 — %2").arg(d.DereceAdi, d.ucret.tamMetin()), d.id);
    dolduruluyor_ = false;
    dereceDegisti();
}

// Fee and Kalan are read back from the wizard and never computed here, so the boxes cannot drift
// from the amounts it will save.
void TUyelikForm::dereceDegisti() {
    if (dolduruluyor_) return;
    sihirbaz_->dereceSec(derece_->currentData().toInt());
    const SatisDerecesi *d = sihirbaz_->derece();
    notYaz(dereceAciklama_, d ? d->aciklama : QString());
    ucret_->setText(sihirbaz_->ucret().tamMetin());
    kalan_->setText(sihirbaz_->kalan().tamMetin());
}

void TUyelikForm::tutarlarDegisti() {
    // Kalan follows every readable change; an unreadable box waits for "Kaydet ve İlerle".
    const auto i = Para::coz(iskonto_->text().trimmed().isEmpty() ? QStringLiteral("0") : iskonto_->text());
    const auto o = Para::coz(odenen_->text().trimmed().isEmpty() ? QStringLiteral("0") : odenen_->text());
    // Each amount is taken over on its own: if one box cannot be read, the wizard keeps that
    // amount's last readable value while the other is still applied. An empty box has already been
    // turned into "0" above.
    if (i) sihirbaz_->setIskonto(*i);
    if (o) sihirbaz_->setOdenen(*o);
    kalan_->setText(sihirbaz_->kalan().tamMetin());
}

void TUyelikForm::kalaniYaz() { kalan_->setText(sihirbaz_->kalan().tamMetin()); }

// The boxes are taken over once more first, because text set by code sends no textEdited and would
// be missing from the sum. Odenen and Kalan are then both written from the wizard.
void TUyelikForm::TumunuOdeButonClick() {
    tutarlarDegisti();
    sihirbaz_->tumunuOde();
    odenen_->setText(sihirbaz_->odenen().tamMetin());
    kalan_->setText(sihirbaz_->kalan().tamMetin());
}

// Saves page 1 with the strict reading that tutarlarDegisti() leaves out: an unreadable amount
// stops here with a message. Both boxes are read before either is handed over, so a bad Odenen
// does not leave a new discount behind in the wizard.
void TUyelikForm::KayitButon1Click() {
    const Sonuc<Para> i = tutarCoz(iskonto_->text(), QStringLiteral("İskonto"));
    if (!i) return mesaj_(i.hata());
    const Sonuc<Para> o = tutarCoz(odenen_->text(), QStringLiteral("Ödenen Miktar"));
    if (!o) return mesaj_(o.hata());
    sihirbaz_->setIskonto(*i);
    sihirbaz_->setOdenen(*o);
    sihirbaz_->setTarih(tarih_->date());
    // Shows the Kalan that belongs to the amounts just handed over, so it is right even when the
    // save below fails and page 1 stays.
    kalaniYaz();
    if (hata(sihirbaz_->uyelikKaydet())) return;
    sayfaGoster();
}

void TUyelikForm::OdemePlanButonClick() {
    // dateChanged stays silent when the box already shows the date being set, so the wizard may
    // not have heard of it. The date is handed over explicitly before planning.
    sihirbaz_->setIlkTaksitTarihi(ilkTaksit_->date());
    // The result is not tested because both outcomes go on alike: after an error the message has
    // been shown, and the reload displays what is really stored.
    hata(sihirbaz_->taksitleriPlanla(taksitSayisi_->text(), soru_));
    taksitleriYenile();
}

// The page changes only when the wizard has taken the step back; after an error page 2 stays in
// view with its grids.
void TUyelikForm::OncekiButon2Click() {
    if (hata(sihirbaz_->odemeleriGeriAl())) return;
    sayfaGoster();
}

void TUyelikForm::KayitButon2Click() {
    // Same explicit hand-over as before planning, since this step can be reached without the date
    // box ever being touched.
    sihirbaz_->setIlkTaksitTarihi(ilkTaksit_->date());
    if (hata(sihirbaz_->kalaniTaksitEkle())) return;
    sayfaGoster();
}

// The question comes only when the plan editor holds unsaved changes. A "no" leaves page 3 and
// those changes as they are.
void TUyelikForm::OncekiButon3Click() {
    if (plan_->degisti() && !soru_(QStringLiteral("Giriş planındaki değişiklikler kaydedilmedi. Yine de önceki sayfaya "
                                                  "dönülsün mü?")))
        return;
    if (hata(sihirbaz_->plandanGeriDon())) return;
    sayfaGoster();
}

void TUyelikForm::KayitButon3Click() {
    // The entry plan being edited (or prepared by "Ekle") is written first, once.
    if (plan_->degisti()) {
        // kaydet() gives no result to test here; success is recognised by degisti() turning false
        // afterwards.
        plan_->kaydet();
        if (plan_->degisti()) return; // refused: the message was shown, the wizard stays
    }
    // Permission comes before accept(), so that closeEvent() and reject() no longer hold the
    // window back.
    sihirbaz_->kapatmayaIzinVer();
    accept();
}

// Order matters: ask, let the wizard undo its work, then leave. If the undo fails the window stays
// open, so the user can try again. QDialog::reject() is called directly, past the permission test
// of the override.
void TUyelikForm::IptalButonClick() {
    if (!soru_(QStringLiteral("Kayıtları iptal edip çıkmak istediğinizden emin misiniz?"))) return;
    if (hata(sihirbaz_->iptal())) return;
    QDialog::reject();
}

// Reloads the instalment grid, its totals line and the membership's Kalan. If the read fails, grid
// and taksitListesi_ both keep their old content and still match row for row, which the handlers
// rely on.
void TUyelikForm::taksitleriYenile() {
    const auto t = depo_.taksitler(sihirbaz_->uyelikId());
    if (!t) return mesaj_(t.hata());
    taksitListesi_ = *t;
    // setItem() fires cellChanged; unmuted, each cell filled here would be written back as if the
    // user had edited it.
    dolduruluyor_ = true;
    taksitler_->setRowCount(int(taksitListesi_.size()));
    Para u, o, k;
    for (int r = 0; r < taksitListesi_.size(); ++r) {
        const TaksitBilgisi &x = taksitListesi_[r];
        // The date can be edited only while nothing has been paid on the instalment. The amount in
        // the next column stays editable; paid and remaining are display only.
        taksitler_->setItem(r, 0, hucre(tarihMetni(x.tarih), false, x.odenen.sifir()));
        taksitler_->setItem(r, 1, hucre(x.ucret.tamMetin(), true, true));
        taksitler_->setItem(r, 2, hucre(x.odenen.tamMetin(), true));
        taksitler_->setItem(r, 3, hucre(x.kalan.tamMetin(), true));
        u += x.ucret;
        o += x.odenen;
        k += x.kalan;
    }
    dolduruluyor_ = false;
    taksitAlt_->setText(QStringLiteral("Toplam : %1    Ücret: %2    Ödenen: %3    Kalan: %4")
                            .arg(taksitListesi_.size())
                            .arg(u.tamMetin(), o.tamMetin(), k.tamMetin()));
    // This figure comes from the membership record, not from the sum `k` of the rows above.
    if (const auto kayit = sihirbaz_->kayit()) uyelikKalan_->setText(kayit->kalan.tamMetin());
}

// Needs no muting: no handler listens to cell changes in this grid, and its cells are not
// editable.
void TUyelikForm::odemeleriYenile() {
    const auto l = depo_.odemeler(sihirbaz_->uyelikId());
    if (!l) return mesaj_(l.hata());
    odemeListesi_ = *l;
    odemeler_->setRowCount(int(odemeListesi_.size()));
    for (int r = 0; r < odemeListesi_.size(); ++r) {
        odemeler_->setItem(r, 0, hucre(tarihMetni(odemeListesi_[r].tarih), false));
        odemeler_->setItem(r, 1, hucre(odemeListesi_[r].ucret.tamMetin(), true));
    }
}

// Writes one edited cell. Date and amount both start from the stored record and only the edited
// one is replaced, because taksitDegistir() takes the two together.
void TUyelikForm::taksitHucresiDegisti(int satir, int sutun) {
    if (dolduruluyor_ || satir < 0 || satir >= taksitListesi_.size()) return;
    const TaksitBilgisi &t = taksitListesi_[satir];
    QDate tarih = t.tarih;
    Para ucret = t.ucret;
    if (sutun == 0) {
        // A day that does not exist, such as 31.02.2026, gives an invalid date just like
        // unreadable text. The reload then puts the stored date back into the cell.
        tarih = QDate::fromString(taksitler_->item(satir, 0)->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!tarih.isValid()) {
            mesaj_(QStringLiteral("Tarih gün.ay.yıl biçiminde olmalıdır (örnek: 31.01.2026)."));
            return taksitleriYenile();
        }
    } else if (sutun == 1) {
        const Sonuc<Para> p = tutarCoz(taksitler_->item(satir, 1)->text(), QStringLiteral("Ücret"));
        if (!p) {
            mesaj_(p.hata());
            return taksitleriYenile();
        }
        ucret = *p;
    } else {
        return;
    }
    // `t` refers into taksitListesi_, which the reload replaces, so its id must be used before
    // that. The reload also restores the old text when the store refuses the change.
    hata(depo_.taksitDegistir(t.id, tarih, ucret));
    taksitleriYenile();
}

// The row is stored at once with today's date and a default amount; the user then fills it in
// through the grid, where each edit is saved by taksitHucresiDegisti().
void TUyelikForm::taksitEkle() {
    const auto s = depo_.taksitEkle(sihirbaz_->uyelikId(), QDate::currentDate(), Para(), sihirbaz_->alanMetni());
    if (!s) mesaj_(s.hata());
    taksitleriYenile();
    taksitler_->setCurrentCell(taksitler_->rowCount() - 1, 1);
}

void TUyelikForm::taksitSil() {
    const int r = taksitler_->currentRow();
    if (r < 0 || r >= taksitListesi_.size()) return;
    if (!soru_(QStringLiteral("Kayıt silinsin mi?"))) return;
    const int id = taksitListesi_[r].id;
    // Payments are counted before anything is deleted, and a failed count ends the deletion. With
    // a count of 0 the second question is skipped and `aktar` stays false, as there is nothing to
    // move.
    const auto sayi = depo_.odemeSayisi(id);
    if (!sayi) return mesaj_(sayi.hata());
    bool aktar = false;
    if (*sayi > 0)
        aktar = soru_(QStringLiteral("Bu kayıta ait yapılmış ödemeler var. Bu ödemeler bir sonraki Ödeme Planına "
                                     "aktarılsın mı?"));
    hata(depo_.taksitSil(id, aktar));
    taksitleriYenile();
    // The payments grid is reloaded too, because removing an instalment can affect the payments
    // tied to it.
    odemeleriYenile();
}

void TUyelikForm::odemeEkle() {
    const int r = taksitler_->currentRow();
    if (taksitListesi_.isEmpty()) return mesaj_(QStringLiteral("Önce bir ödeme planı (taksit) ekleyiniz."));
    // The payment goes to the selected instalment. With no row selected currentRow() is -1 and the
    // first instalment, index 0, is taken; the list is known not to be empty here.
    const TaksitBilgisi &t = taksitListesi_[r >= 0 && r < taksitListesi_.size() ? r : 0];
    const auto cevap = odemeSor_();
    if (!cevap) return;
    const auto s = depo_.odemeEkle(sihirbaz_->uyelikId(), t.id, cevap->second, cevap->first);
    if (!s) mesaj_(s.hata());
    taksitleriYenile();
    odemeleriYenile();
}

// Both grids are reloaded, since the paid and remaining columns of the instalments depend on the
// payments.
void TUyelikForm::odemeSil() {
    const int r = odemeler_->currentRow();
    if (r < 0 || r >= odemeListesi_.size()) return;
    if (!soru_(QStringLiteral("Kayıt silinsin mi?"))) return;
    hata(depo_.odemeSil(odemeListesi_[r].id));
    taksitleriYenile();
    odemeleriYenile();
}

void TUyelikForm::planEkle() { plan_->ekle(); }
void TUyelikForm::planKaydet() { plan_->kaydet(); }
void TUyelikForm::planSil() { plan_->sil(); }

} // namespace velkora::desk
