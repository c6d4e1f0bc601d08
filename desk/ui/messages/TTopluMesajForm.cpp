/*
 * Queues one text message for the chosen members and sums up the result. The constructor builds
 * step 2 on the layouts that the base window supplies, fills the template list and then connects
 * the signals. gonder() runs its checks in order: members chosen, text not blank, member count
 * readable, user agrees. After that it hands the text, the method and the member scope to the
 * store. The flag gonderildi_ links typing, sending and closing, as it decides whether reject()
 * has to ask.
 */
#include "desk/ui/messages/TTopluMesajForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velkora::desk {

namespace {
// At most this many names in a list shown to the user.
constexpr int kListeBoyu = 15;

// Builds an indented list, one member per line, cut at kListeBoyu. With 20 members it gives 15
// lines and then "... ve 5 üye daha"; with exactly 15 the closing line is left out. An empty list
// gives an empty string.
QString uyeListesi(const QList<UyeIletisim> &uyeler) {
    QStringList l;
    for (qsizetype i = 0; i < uyeler.size() && i < kListeBoyu; ++i)
        l << QStringLiteral("  %1 %2 (%3)").arg(uyeler[i].adi, uyeler[i].soyadi).arg(uyeler[i].id);
    if (uyeler.size() > kListeBoyu) l << QStringLiteral("  ... ve %1 üye daha").arg(uyeler.size() - kListeBoyu);
    return l.join(u'\n');
}
} // namespace

TTopluMesajForm::TTopluMesajForm(MesajDeposu &depo, UyeSecici secici, QWidget *ebeveyn)
    : TopluMesajPenceresi(QStringLiteral("Mesaj gönderilecek üyeleri seçin"), std::move(secici),
                          QStringLiteral("Mesaj içeriğini girin."), ebeveyn),
      depo_(depo) {
    setObjectName(QStringLiteral("TTopluMesajForm"));
    setWindowTitle(QStringLiteral("Toplu Mesaj Gönderme"));
    QGroupBox *adim2 = adim2_;
    QVBoxLayout *a2 = adim2Duzeni_;
    auto *f = new QFormLayout;
    sablon_ = new QComboBox(adim2);
    f->addRow(QStringLiteral("Hazır Şablon"), sablon_);
    a2->addLayout(f);
    mesaj_ = new QPlainTextEdit(adim2);
    mesaj_->setObjectName(QStringLiteral("mesaj"));
    a2->addWidget(mesaj_);
    auto *s = new QHBoxLayout;
    adEkle_ = new QPushButton(QStringLiteral("Ad Ekle"), adim2);
    soyadEkle_ = new QPushButton(QStringLiteral("Soyad Ekle"), adim2);
    // Push buttons in a dialog are auto-default unless told otherwise, so without this Enter in a
    // line edit could press one of them.
    for (QPushButton *p : {adEkle_, soyadEkle_}) p->setAutoDefault(false);
    yazilan_ = new QLineEdit(adim2);
    kalan_ = new QLineEdit(adim2);
    yazilan_->setMaximumWidth(50);
    kalan_->setMaximumWidth(50);
    s->addWidget(adEkle_);
    s->addWidget(soyadEkle_);
    s->addStretch();
    s->addWidget(new QLabel(QStringLiteral("Yazılan"), adim2));
    s->addWidget(yazilan_);
    s->addWidget(new QLabel(QStringLiteral("Kalan"), adim2));
    s->addWidget(kalan_);
    a2->addLayout(s);
    a2->addWidget(gonderimMetodu(adim2, yontemler_));
    ilerleme_ = new QProgressBar(this);
    ilerleme_->setRange(0, 100);
    ilerleme_->hide();
    duzen_->addWidget(ilerleme_);
    auto *b = new QHBoxLayout;
    b->addStretch();
    gonder_ = new QPushButton(QStringLiteral("Gönder"), this);
    gonder_->setAutoDefault(false);
    b->addWidget(gonder_);
    duzen_->addLayout(b);
    resize(560, 560);

    sayaclariBagla(mesaj_, yazilan_, kalan_);
    const auto sablonlar = depo_.sablonlar();
    if (sablonlar) {
        for (const MesajTipi &t : *sablonlar) sablon_->addItem(t.MesajAdi, t.MesajKalip);
        // Adding the first item to an empty combo box selects it. Clearing the choice keeps the
        // box from naming a template whose text is not in the editor.
        sablon_->setCurrentIndex(-1);
    } else {
        uyar(sablonlar.hata());
    }
    // activated comes from the user's choice and not from setCurrentIndex, so filling the list
    // above leaves the editor alone. A chosen template replaces the whole text, and the
    // textChanged handler then marks it as unsent.
    connect(sablon_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0) mesaj_->setPlainText(sablon_->itemData(i).toString());
    });
    connect(adEkle_, &QPushButton::clicked, this, [this] { etiketEkle(mesaj_, QStringLiteral(" [ADI] ")); });
    connect(soyadEkle_, &QPushButton::clicked, this, [this] { etiketEkle(mesaj_, QStringLiteral(" [SOYADI] ")); });
    // Runs on every change, whether typed, taken from a template or added by a tag button. An
    // emptied editor counts as sent, since closing then loses nothing.
    connect(mesaj_, &QPlainTextEdit::textChanged, this, [this] { gonderildi_ = mesaj_->toPlainText().isEmpty(); });
    connect(gonder_, &QPushButton::clicked, this, &TTopluMesajForm::gonder);
}

// Returns true once the store has queued the message, even if some members could not be reached. A
// failed check, a refusal or a store error returns false and leaves the text in place.
bool TTopluMesajForm::gonder() {
    if (!uyeSecildi(QStringLiteral("Öncelikle mesaj göndereceğiniz üyeleri seçmeniz gerekmektedir.Lütfen Adım 1'e bakın")))
        return false;
    const QString metin = mesaj_->toPlainText();
    if (metin.trimmed().isEmpty()) {
        uyar(QStringLiteral("Mesaj içeriği boş olamaz."));
        mesaj_->setFocus();
        return false;
    }
    // The scope is taken once and used for both the count and the sending, so the number in the
    // question belongs to the same selection.
    const UyeKapsami kapsam = secim()->kapsam();
    const Sonuc<int> sayi = depo_.uyeSayisi(kapsam);
    if (!sayi) {
        uyar(sayi.hata());
        return false;
    }
    QString soru = QStringLiteral("Mesaj %1 üyeye gönderilecek. Devam edilsin mi?").arg(*sayi);
    if (metin.size() > kSmsBoyu)
        soru = QStringLiteral("Mesaj %1 karakter; ilk %2 karakteri gönderilecek.\n").arg(metin.size()).arg(kSmsBoyu) + soru;
    if (!sor(windowTitle(), soru)) return false;

    ilerleme_->setValue(0);
    ilerleme_->show();
    gonder_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Sonuc<TopluGonderim> g = depo_.topluMesajGonder(metin, secilenMetot(yontemler_), kapsam);
    // Override cursors form a stack, so this must match the call above. It comes before the result
    // is examined, so that the error path also gets its normal cursor and an enabled button back.
    QApplication::restoreOverrideCursor();
    gonder_->setEnabled(true);
    ilerleme_->setValue(100);
    ilerleme_->hide();
    if (!g) {
        uyar(g.hata());
        return false;
    }
    son_ = *g;
    gonderildi_ = true;
    QString ozet =
        QStringLiteral("%1 üye için %2 mesaj kaydı gönderim kuyruğuna yazıldı.").arg(g->ulasilan).arg(g->satirlar.size());
    if (!g->telefonsuz.isEmpty())
        ozet += QStringLiteral("\n\nGeçerli bir cep telefonu olmadığı için SMS gönderilemeyecek üyeler (%1):\n")
                    .arg(g->telefonsuz.size()) +
                uyeListesi(g->telefonsuz);
    if (!g->adressiz.isEmpty())
        ozet += QStringLiteral("\n\nGeçerli e-mail adresi olmadığı için e-mail gönderilemeyecek üyeler (%1):\n")
                    .arg(g->adressiz.size()) +
                uyeListesi(g->adressiz);
    mesaj_->document()->setModified(false);
    // Members without a usable phone or address turn the summary into a warning, though the other
    // rows are already in the queue.
    if (g->telefonsuz.isEmpty() && g->adressiz.isEmpty()) bilgi(ozet);
    else uyar(ozet);
    return true;
}

// Escape and the title bar's close button also end up here, so the question covers those ways out
// too.
void TTopluMesajForm::reject() {
    if (!gonderildi_ && !sor(windowTitle(), QStringLiteral("Yazılan mesaj gönderilmedi. Pencere kapatılsın mı?"))) return;
    QDialog::reject();
}

} // namespace velkora::desk
