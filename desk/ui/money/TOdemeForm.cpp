/*
 * Takes a payment from a member and spreads it over open instalments. TOdemeForm checks amount and
 * date, and TOdemeSecimForm lets the user pick an instalment and returns its id, or -2 for none.
 * uyeOdemesiAl ties them together: it reads the member and the open instalments first, shows the
 * payment dialog, then passes the result to the store, which calls back for each choice and for
 * money that fits no instalment. What was booked, or why it failed, is told at the end.
 */
#include "desk/ui/money/TOdemeForm.h"

#include "desk/ui/Mesajlar.h"
#include "desk/ui/ParaKutusu.h"
#include "desk/members/UyeDeposu.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

TOdemeForm::TOdemeForm(QWidget *ebeveyn) : QDialog(ebeveyn) {
    setObjectName(QStringLiteral("TOdemeForm"));
    setWindowTitle(QStringLiteral("Ödeme Formu"));
    auto *form = new QFormLayout;
    kartNo_ = new QLabel(this);
    kartNo_->setObjectName(QStringLiteral("kartno"));
    adSoyad_ = new QLabel(this);
    adSoyad_->setObjectName(QStringLiteral("adSoyad"));
    form->addRow(QStringLiteral("Kart No"), kartNo_);
    form->addRow(QStringLiteral("Adı Soyadı"), adSoyad_);
    // Shown once the member is named (the wizard's payment names none: its member is on the form).
    form->setRowVisible(kartNo_, false);
    form->setRowVisible(adSoyad_, false);
    // Row visibility belongs to the layout, so it is kept for setUye to show the two rows later.
    uyeSatirlari_ = form;
    miktar_ = new QLineEdit(Para().metin(), this);
    miktar_->setObjectName(QStringLiteral("OdemeMiktari"));
    paraKutusuHazirla(miktar_);
    tarihKutusu_ = new QDateEdit(QDate::currentDate(), this);
    tarihKutusu_->setObjectName(QStringLiteral("OdemeTarihi"));
    tarihKutusu_->setCalendarPopup(true);
    tarihKutusu_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    form->addRow(QStringLiteral("Ödeme Miktarı"), miktar_);
    form->addRow(QStringLiteral("Ödeme Tarihi"), tarihKutusu_);
    odemeYap_ = new QPushButton(QStringLiteral("Ödeme Yap"), this);
    auto *iptal = new QPushButton(QStringLiteral("İptal"), this);
    // Enter in the amount box therefore works like a click on "Ödeme Yap".
    odemeYap_->setDefault(true);
    auto *butonlar = new QHBoxLayout;
    butonlar->addStretch();
    butonlar->addWidget(odemeYap_);
    butonlar->addWidget(iptal);
    auto *ana = new QVBoxLayout(this);
    ana->addLayout(form);
    ana->addLayout(butonlar);
    connect(odemeYap_, &QPushButton::clicked, this, &TOdemeForm::odemeYapClick);
    connect(iptal, &QPushButton::clicked, this, &QDialog::reject);
    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
}

// Call it before showing the dialog; without it the two member rows stay hidden.
void TOdemeForm::setUye(const QString &kartno, const QString &adSoyad) {
    kartNo_->setText(kartno);
    adSoyad_->setText(adSoyad);
    uyeSatirlari_->setRowVisible(kartNo_, true);
    uyeSatirlari_->setRowVisible(adSoyad_, true);
}

QDate TOdemeForm::tarih() const { return tarihKutusu_->date(); }

// The date goes back to today when the dialog is shown, so a date set before that is lost. The
// amount is kept but selected, so typing replaces it.
void TOdemeForm::showEvent(QShowEvent *e) {
    tarihKutusu_->setDate(QDate::currentDate());
    miktar_->selectAll();
    miktar_->setFocus();
    QDialog::showEvent(e);
}

// The dialog closes only with a readable amount above zero. On a refusal it stays open and tutar_
// keeps its former value, so tutar() is meaningful only after the dialog was accepted.
void TOdemeForm::odemeYapClick() {
    const Sonuc<Para> t = tutarCoz(miktar_->text(), QStringLiteral("Ödeme Miktarı"));
    if (!t) return mesaj_(t.hata());
    if (*t <= Para()) return mesaj_(QStringLiteral("Ödeme Miktarı sıfırdan büyük olmalıdır."));
    tutar_ = *t;
    accept();
}

TOdemeSecimForm::TOdemeSecimForm(QWidget *ebeveyn) : QDialog(ebeveyn) {
    setObjectName(QStringLiteral("TOdemeSecimForm"));
    setWindowTitle(QStringLiteral("Ödeme Seçimi"));
    resize(560, 340);
    tutarEtiketi_ = new QLabel(this);
    izgara_ = new QTableWidget(0, 4, this);
    izgara_->setHorizontalHeaderLabels(
        {QStringLiteral("Tarih"), QStringLiteral("Ücret"), QStringLiteral("Ödenen "), QStringLiteral("Kalan")});
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setSelectionMode(QAbstractItemView::SingleSelection);
    izgara_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    izgara_->verticalHeader()->hide();
    izgara_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    alt_ = new QLabel(this);
    alt_->setObjectName(QStringLiteral("altToplam"));
    sec_ = new QPushButton(QStringLiteral("Seç ve Kaydet"), this);
    auto *iptal = new QPushButton(QStringLiteral("İptal"), this);
    auto *butonlar = new QHBoxLayout;
    butonlar->addStretch();
    butonlar->addWidget(sec_);
    butonlar->addWidget(iptal);
    auto *ana = new QVBoxLayout(this);
    ana->addWidget(tutarEtiketi_);
    ana->addWidget(izgara_);
    ana->addWidget(alt_);
    ana->addLayout(butonlar);
    connect(sec_, &QPushButton::clicked, this, &TOdemeSecimForm::secVeKaydet);
    // A double click on a row chooses it at once, the same way as the button.
    connect(izgara_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { secVeKaydet(); });
    connect(iptal, &QPushButton::clicked, this, [this] {
        // Esc and the window's close button bypass this handler; they still give -2 because yukle
        // has set it beforehand.
        isaret_ = -2;
        reject();
    });
}

// Resets the marker first, since the same dialog may be loaded several times and an earlier choice
// must not survive. satirlar_ and the grid are filled in the same order, and secVeKaydet turns a
// grid row into an id by that index, so the grid must not be sorted on its own.
void TOdemeSecimForm::yukle(const QList<AcikTaksit> &acik, Para kalanTutar) {
    isaret_ = -2;
    satirlar_ = acik;
    tutarEtiketi_->setText(QStringLiteral("Dağıtılacak tutar: %1 — ödenecek taksiti seçiniz.").arg(kalanTutar.metin()));
    izgara_->setRowCount(int(acik.size()));
    Para u, o, k;
    for (int r = 0; r < acik.size(); ++r) {
        const AcikTaksit &t = acik[r];
        const QStringList hucreler = {t.tarih.toString(QStringLiteral("dd.MM.yyyy")), t.ucret.metin(), t.odenen.metin(),
                                      t.kalan.metin()};
        for (int c = 0; c < 4; ++c) {
            auto *h = new QTableWidgetItem(hucreler[c]);
            if (c > 0) h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!t.aciklama.isEmpty()) h->setToolTip(t.aciklama);
            izgara_->setItem(r, c, h);
        }
        // Sums for the footer: instalments of 100 (40 paid, 60 left) and 50 (0 paid, 50 left) give
        // "Toplam : 2", fee 150, paid 40, left 110.
        u += t.ucret;
        o += t.odenen;
        k += t.kalan;
    }
    alt_->setText(QStringLiteral("Toplam : %1    Ücret: %2    Ödenen: %3    Kalan: %4")
                      .arg(acik.size())
                      .arg(u.metin(), o.metin(), k.metin()));
    // The first row is preselected so that the button works straight away.
    if (!acik.isEmpty()) izgara_->selectRow(0);
}

// The result of exec() is not needed: isaret_ already tells a choice from a cancel.
int TOdemeSecimForm::sec(const QList<AcikTaksit> &acik, Para kalanTutar) {
    yukle(acik, kalanTutar);
    exec();
    return isaret_;
}

void TOdemeSecimForm::secVeKaydet() {
    const QModelIndexList secili = izgara_->selectionModel()->selectedRows();
    // Falls back to the current row when nothing is selected. With no valid row, as in an empty
    // list, the click does nothing and the dialog stays open.
    const int r = secili.isEmpty() ? izgara_->currentRow() : secili.first().row();
    if (r < 0 || r >= satirlar_.size()) return;
    isaret_ = satirlar_[r].id;
    accept();
}

bool uyeOdemesiAl(QWidget *ebeveyn, OdemeDeposu &depo, int personelId) {
    const auto uye = depo.uye(personelId);
    // Read before the payment dialog opens: this is the list as it stood when the user began, and
    // odemeKaydet gets it to notice changes made in the meantime.
    const auto gorulen = depo.acikTaksitler(personelId);
    // Three cases stop here before a dialog is shown: the member could not be read, the
    // instalments could not be read, or the read worked but found no member.
    if (!uye || !gorulen || !*uye) {
        mesajGoster(ebeveyn, QMessageBox::Warning, QStringLiteral("UYARI"),
                    !uye       ? uye.hata()
                    : !gorulen ? gorulen.hata()
                               : kUyeSilindi);
        return false;
    }
    TOdemeForm form(ebeveyn);
    // trimmed() removes the loose space when first name or surname is empty.
    form.setUye((*uye)->kartno, QStringLiteral("%1 %2").arg((*uye)->adi, (*uye)->soyadi).trimmed());
    if (form.exec() != QDialog::Accepted) return false;
    // One dialog serves all rounds of the allocation; sec reloads it with the current list and
    // remaining amount on each call.
    TOdemeSecimForm secim(ebeveyn);
    const auto r = depo.odemeKaydet(
        personelId, form.tutar(), form.tarih(), [&](const QList<AcikTaksit> &l, Para kalan) { return secim.sec(l, kalan); },
        *gorulen,
        [&](Para fazla) {
            return evetMi(ebeveyn, QMessageBox::Warning, QStringLiteral("UYARI"),
                          QStringLiteral("Ödeme penceresi açıkken üyenin taksitleri değişti (başka bir istasyon ödeme "
                                         "almış olabilir). %1 hiçbir taksite dağıtılamıyor; ayrıca kaydedilsin mi?")
                              .arg(fazla.metin()));
        });
    if (!r) {
        mesajGoster(ebeveyn, QMessageBox::Warning, QStringLiteral("UYARI"), r.hata());
        return false;
    }
    // Parts with a negative odemePlanId went to no instalment. A payment of 100 split into 60 for
    // plan 7 and 40 with a negative id gives 40 here, and the message then gains its second
    // sentence.
    Para fazla;
    for (const Dagitim &d : *r)
        if (d.odemePlanId < 0) fazla += d.tutar;
    QString metin = QStringLiteral("%1 tutarındaki ödeme kaydedildi.").arg(form.tutar().metin());
    if (fazla > Para())
        metin += QStringLiteral(" %1 hiçbir taksite dağıtılmadı (ödenmemiş taksit kalmadı) ve ayrıca kaydedildi.")
                     .arg(fazla.metin());
    mesajGoster(ebeveyn, QMessageBox::Information, QStringLiteral("Ödeme Formu"), metin);
    return true;
}

} // namespace velkora::desk
