/*
 * Sells entry credits in a two-page dialog: quantity, discount and price first, then the amount
 * paid now and the due date of the rest. Both constructors end in kur, which builds the pages,
 * wires the boxes and loads the member's discount. On page 1 quantity and price recalculate each
 * other; OdemeButonClick checks the sale, fixes the price in ucret2_ and turns the page. Only
 * cxButton1Click writes, handing the values of both pages to the store as one KontorSatisi, so it
 * relies on OdemeButonClick having filled ucret2_ before.
 */
#include "desk/ui/money/TKontorForm.h"

#include "desk/main/MasaOturumu.h"
#include "desk/ui/Mesajlar.h"
#include "desk/ui/ParaKutusu.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velkora::desk {

namespace {
QDateEdit *yeniTarihKutusu(QWidget *ebeveyn, const QDate &d) {
    auto *t = new QDateEdit(d, ebeveyn);
    t->setCalendarPopup(true);
    t->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return t;
}
QLineEdit *tutarKutusu(QWidget *ebeveyn, bool salt) {
    auto *e = new QLineEdit(Para().metin(), ebeveyn);
    paraKutusuHazirla(e);
    e->setReadOnly(salt);
    return e;
}
} // namespace

TKontorForm::TKontorForm(MasaOturumu &oturum, int personelId, QWidget *ebeveyn) : QDialog(ebeveyn) {
    depo_ = std::make_unique<KontorDeposu>(oturum.baglanti());
    kur(personelId, oturum.ayarlar().KontorUcreti);
}

TKontorForm::TKontorForm(BaglantiDenetcisi &baglanti, int personelId, Para birimFiyat, QWidget *ebeveyn)
    : QDialog(ebeveyn) {
    depo_ = std::make_unique<KontorDeposu>(baglanti);
    kur(personelId, birimFiyat);
}

// The price for calculations is taken from birimFiyat_; the birim_ box only displays it and is
// never read back.
void TKontorForm::kur(int personelId, Para birim) {
    personelId_ = personelId;
    birimFiyat_ = birim;
    setObjectName(QStringLiteral("TKontorForm"));
    setWindowTitle(QStringLiteral("Kontör İşlemleri"));
    // Both callbacks are set before the discount is read at the end, because a failed read there
    // already calls mesaj_.
    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
    auto buton = [this](const QString &b, QWidget *p) {
        auto *k = new QPushButton(b, p);
        // Inside a QDialog push buttons are auto-default, so without this Enter in an amount box
        // would press one of them.
        k->setAutoDefault(false);
        butonlar_ << k;
        return k;
    };

    adimlar_ = new QStackedWidget(this);
    // Step 1
    auto *s1 = new QWidget(adimlar_);
    auto *f1 = new QFormLayout;
    miktar_ = new QLineEdit(QStringLiteral("0"), s1);
    // The validator still lets the box be emptied while typing; miktar() then reads it as 0.
    miktar_->setValidator(new QIntValidator(0, 1'000'000, miktar_));
    miktar_->setAlignment(Qt::AlignRight);
    tarih_ = yeniTarihKutusu(s1, QDate::currentDate());
    birim_ = tutarKutusu(s1, true);
    birim_->setText(birim.tamMetin());
    iskonto_ = new QSpinBox(s1);
    iskonto_->setRange(0, 100);
    ucret1_ = tutarKutusu(s1, false);
    f1->addRow(QStringLiteral("Kontör Miktarı"), miktar_);
    f1->addRow(QStringLiteral("Tarih"), tarih_);
    f1->addRow(QStringLiteral("Kontör Birim Fiyatı"), birim_);
    f1->addRow(QStringLiteral("Üyeye Özel İskonto (%)"), iskonto_);
    f1->addRow(QStringLiteral("Ücreti"), ucret1_);
    auto *b1 = new QHBoxLayout;
    b1->addStretch();
    auto *ilerle = buton(QStringLiteral("Kaydet ve İlerle"), s1);
    auto *iptal1 = buton(QStringLiteral("İptal"), s1);
    b1->addWidget(ilerle);
    b1->addWidget(iptal1);
    auto *v1 = new QVBoxLayout(s1);
    v1->addLayout(f1);
    v1->addLayout(b1);
    // Step 2
    auto *s2 = new QWidget(adimlar_);
    auto *f2 = new QFormLayout;
    ucret2_ = tutarKutusu(s2, true);
    odenen_ = tutarKutusu(s2, false);
    kalan_ = tutarKutusu(s2, true);
    // The rest falls due tomorrow unless the user picks another date.
    odemeTarihi_ = yeniTarihKutusu(s2, QDate::currentDate().addDays(1));
    f2->addRow(QStringLiteral("Ücreti"), ucret2_);
    f2->addRow(QStringLiteral("Ödenen Miktar"), odenen_);
    f2->addRow(QStringLiteral("Kalan Miktar"), kalan_);
    f2->addRow(QStringLiteral("Ödeme Tarihi"), odemeTarihi_);
    auto *b2 = new QHBoxLayout;
    auto *tumu = buton(QStringLiteral("Tümü Ödendi"), s2);
    auto *onceki = buton(QStringLiteral("Önceki Sayfa"), s2);
    auto *kaydet = buton(QStringLiteral("Kaydet ve Kapat"), s2);
    auto *iptal2 = buton(QStringLiteral("İptal"), s2);
    b2->addWidget(tumu);
    b2->addStretch();
    b2->addWidget(onceki);
    b2->addWidget(kaydet);
    b2->addWidget(iptal2);
    auto *v2 = new QVBoxLayout(s2);
    v2->addLayout(f2);
    v2->addLayout(b2);
    adimlar_->addWidget(s1);
    adimlar_->addWidget(s2);
    auto *ana = new QVBoxLayout(this);
    ana->addWidget(adimlar_);

    // textEdited fires for typing only, not for setText, so a box filled by a handler does not
    // start the opposite calculation.
    connect(miktar_, &QLineEdit::textEdited, this, &TKontorForm::fiyatiMiktardanHesapla);
    connect(iskonto_, &QSpinBox::valueChanged, this, &TKontorForm::fiyatiMiktardanHesapla);
    connect(ucret1_, &QLineEdit::textEdited, this, &TKontorForm::miktariFiyattanHesapla);
    connect(odenen_, &QLineEdit::textEdited, this, &TKontorForm::kalaniHesapla);
    connect(ilerle, &QPushButton::clicked, this, &TKontorForm::OdemeButonClick);
    connect(tumu, &QPushButton::clicked, this, &TKontorForm::TumunuOdeButonClick);
    connect(onceki, &QPushButton::clicked, this, &TKontorForm::cxButton4Click);
    connect(kaydet, &QPushButton::clicked, this, &TKontorForm::cxButton1Click);
    connect(iptal1, &QPushButton::clicked, this, &TKontorForm::reject);
    connect(iptal2, &QPushButton::clicked, this, &TKontorForm::reject);

    // The member's own discount is only a starting value the user may change. It is clamped to the
    // range of the spin box; if it cannot be read, the box stays at 0 and the sale can go on.
    const Sonuc<int> d = depo_->uyeIskontosu(personelId);
    if (d) iskonto_->setValue(std::clamp(*d, 0, 100));
    else mesaj_(d.hata());
    // setValue emits valueChanged only when the value differs from the current 0, so the price is
    // calculated once here for the other cases.
    fiyatiMiktardanHesapla();
}

int TKontorForm::adim() const { return adimlar_->currentIndex() + 1; }

QPushButton *TKontorForm::buton(const QString &baslik) const {
    // Step 2's "İptal" is the second one of that caption: the current step's wins.
    QPushButton *bulunan = nullptr;
    // The first match is kept, and a later one replaces it only when it lies on the visible page.
    // On step 2 "İptal" first finds the button of page 1, then the one of page 2 takes its place.
    // An unknown caption gives nullptr.
    for (QPushButton *b : butonlar_)
        if (b->text() == baslik && (!bulunan || adimlar_->currentWidget()->isAncestorOf(b))) bulunan = b;
    return bulunan;
}

// An empty or unreadable box counts as 0, which reject() takes as nothing entered.
qint64 TKontorForm::miktar() const { return miktar_->text().trimmed().toLongLong(); }

void TKontorForm::fiyatiMiktardanHesapla() {
    if (hesaplaniyor_) return;
    hesaplaniyor_ = true;
    ucret1_->setText(kontorUcreti(miktar(), birimFiyat_, std::min(iskonto_->value(), 99)).tamMetin());
    hesaplaniyor_ = false;
}

// Runs while a price is typed. Text that is not yet an amount leaves the quantity as it was, so a
// half-typed price does no harm to it.
void TKontorForm::miktariFiyattanHesapla() {
    if (hesaplaniyor_) return;
    const auto fiyat = Para::coz(ucret1_->text());
    if (!fiyat) return;
    // At 100 % there is no reverse calculation: the credit box keeps its value.
    if (const auto m = kontorMiktari(*fiyat, birimFiyat_, iskonto_->value())) {
        hesaplaniyor_ = true;
        miktar_->setText(QString::number(*m));
        hesaplaniyor_ = false;
    }
}

// An empty payment counts as 0, so a fee of 150 with 40 paid shows 110 and with nothing typed
// shows 150. If either text cannot be read, the remainder is blanked rather than left at an old
// figure.
void TKontorForm::kalaniHesapla() {
    const auto ucret = Para::coz(ucret2_->text());
    const auto odenen = Para::coz(odenen_->text().trimmed().isEmpty() ? QStringLiteral("0") : odenen_->text());
    kalan_->setText(ucret && odenen ? (*ucret - *odenen).tamMetin() : QString());
}

// The price is worked out again from the quantity, and a price typed on page 1 is overwritten by
// it, so what page 2 shows belongs to a whole number of credits. The check runs with a payment of
// zero because none has been asked for yet.
void TKontorForm::OdemeButonClick() {
    const qint64 m = miktar();
    const Para fiyat = kontorUcreti(m, birimFiyat_, std::min(iskonto_->value(), 99));
    if (auto d = kontorSatisiDenetle(m, birimFiyat_, iskonto_->value(), fiyat, Para()); !d) return mesaj_(d.hata());
    ucret1_->setText(fiyat.tamMetin());
    ucret2_->setText(fiyat.tamMetin());
    // Needed when the user went back, changed the quantity and came forward again: the payment
    // typed earlier is still there and the remainder must follow the new fee.
    kalaniHesapla();
    adimlar_->setCurrentIndex(1);
    odenen_->setFocus();
    odenen_->selectAll();
}

void TKontorForm::TumunuOdeButonClick() {
    // setText does not trigger kalaniHesapla, so the remainder is set to zero by hand on the next
    // line.
    odenen_->setText(ucret2_->text());
    kalan_->setText(Para().metin());
}

void TKontorForm::cxButton4Click() { adimlar_->setCurrentIndex(0); }

void TKontorForm::cxButton1Click() {
    // Quantity and discount come from page 1, which is hidden while this button can be clicked, so
    // they still match the fee fixed in ucret2_.
    const qint64 m = miktar();
    const Para fiyat = *Para::coz(ucret2_->text());
    const Sonuc<Para> odenen = tutarCoz(odenen_->text(), QStringLiteral("Ödenen Miktar"));
    if (!odenen) return mesaj_(odenen.hata());
    KontorSatisi s;
    s.personelId = personelId_;
    s.tarih = tarih_->date();
    s.miktar = m;
    s.birim = birimFiyat_;
    s.iskonto = iskonto_->value();
    s.ucret = fiyat;
    s.odenen = *odenen;
    s.odemeTarihi = odemeTarihi_->date();
    // On a refusal the dialog stays open with its entries, so the user can correct them and save
    // again.
    const Sonuc<> r = depo_->sat(s);
    if (!r) return mesaj_(r.hata());
    QDialog::accept();
}

// Esc and the window's close button also end up here, not just the two "İptal" buttons. A
// successful save leaves through accept and is not questioned.
void TKontorForm::reject() {
    // Typed credits are not dropped without asking.
    if (miktar() > 0 && !soru_(QStringLiteral("Girilen kontör satışı kaydedilmeden kapatılsın mı?"))) return;
    QDialog::reject();
}

} // namespace velkora::desk
