/*
 * Edits one membership: its area, level, discount and date, with fee, paid and remaining amounts
 * shown read-only. Choosing an area reloads the levels, choosing a level sets the fee, and a new
 * fee or discount recomputes the remainder. ilk_ holds the values the dialog was opened with; it
 * is the base for the record that is saved and for deciding whether anything changed. ucretDegeri_
 * carries the fee as a value, so it is never parsed back from its box. Saving checks the input
 * step by step and closes only after the store accepts.
 */
#include "desk/ui/money/TUyelikDuzenleForm.h"

#include "desk/ui/Mesajlar.h"
#include "desk/ui/ParaKutusu.h"
#include "desk/money/UyelikSihirbazi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkora::desk {

namespace {
// salt makes the box read-only; only the discount is open to typing.
QLineEdit *tutarKutusu(QWidget *ebeveyn, Para deger, bool salt) {
    auto *e = new QLineEdit(deger.metin(), ebeveyn);
    paraKutusuHazirla(e);
    e->setReadOnly(salt);
    return e;
}
} // namespace

TUyelikDuzenleForm::TUyelikDuzenleForm(UyelikDeposu &depo, const UyelikSatiri &uyelik, QWidget *ebeveyn)
    : QDialog(ebeveyn), depo_(depo), ilk_(uyelik) {
    setObjectName(QStringLiteral("TUyelikDuzenleForm"));
    setWindowTitle(QStringLiteral("Üyelik Bilgilerini Düzenle"));
    // Set before the lists are read below, since a failed read reports through mesaj_ while the
    // dialog is still being built.
    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };

    alan_ = new QComboBox(this);
    derece_ = new QComboBox(this);
    ucret_ = tutarKutusu(this, uyelik.ucret, true);
    iskonto_ = tutarKutusu(this, uyelik.iskonto, false);
    odenen_ = tutarKutusu(this, uyelik.odenen, true);
    kalan_ = tutarKutusu(this, uyelik.kalan, true);
    tarih_ = new QDateEdit(uyelik.tarih.isValid() ? uyelik.tarih : QDate::currentDate(), this);
    tarih_->setCalendarPopup(true);
    tarih_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    alanAciklama_ = new QPlainTextEdit(this);
    dereceAciklama_ = new QPlainTextEdit(this);
    for (QPlainTextEdit *m : {alanAciklama_, dereceAciklama_}) {
        m->setReadOnly(true);
        m->setMaximumHeight(90);
    }
    kaydet_ = new QPushButton(QStringLiteral("Kaydet ve Kapat"), this);
    iptal_ = new QPushButton(QStringLiteral("İptal"), this);
    kaydet_->setAutoDefault(false);
    iptal_->setAutoDefault(false);

    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Üyelik Alanı"), alan_);
    f->addRow(QStringLiteral("Üyelik Derecesi"), derece_);
    f->addRow(QStringLiteral("Üyelik Ücreti"), ucret_);
    f->addRow(QStringLiteral("İskonto"), iskonto_);
    f->addRow(QStringLiteral("Ödenen Miktar"), odenen_);
    f->addRow(QStringLiteral("Kalan Miktar"), kalan_);
    f->addRow(QStringLiteral("Tarih"), tarih_);
    auto *memolar = new QHBoxLayout;
    memolar->addWidget(alanAciklama_);
    memolar->addWidget(dereceAciklama_);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(kaydet_);
    b->addWidget(iptal_);
    auto *v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(memolar);
    v->addLayout(b);

    // The lists first, then the membership's own choice, without treating
    // that as a user's change of level (which would reset the fee).
    dolduruluyor_ = true;
    // The blank first entry with id 0 stands for "none chosen". Both combos have it, so entry n of
    // the level combo is element n - 1 of dereceListesi_.
    alan_->addItem(QString(), 0);
    if (const auto a = depo_.alanlar()) {
        alanListesi_ = *a;
        for (const SatisAlani &s : alanListesi_) {
            alan_->addItem(s.UyelikAdi, s.id);
            // The description is kept as the entry's tooltip, and alanDegisti reads it back from
            // there for the memo.
            alan_->setItemData(alan_->count() - 1, s.aciklama, Qt::ToolTipRole);
        }
    } else {
        mesaj_(a.hata());
    }
    // findData gives -1 for an id that is not in the list; max turns that into the blank entry.
    alan_->setCurrentIndex(std::max(0, alan_->findData(uyelik.alanId)));
    // Called by hand because no signal is connected yet. It has to come before the next line,
    // which searches the level list that this fills.
    alanDegisti();
    derece_->setCurrentIndex(std::max(0, derece_->findData(uyelik.dereceId)));
    dolduruluyor_ = false;
    dereceDegisti();
    ucretDegeri_ = uyelik.ucret; // the stored fee stands until a level is chosen
    ucret_->setText(ucretDegeri_.metin());
    kalanHesapla();

    // The handlers are connected only now, so that filling the combos above cannot replace the
    // stored fee with the level's present one.
    connect(alan_, &QComboBox::currentIndexChanged, this, [this] {
        alanDegisti();
        dereceDegisti();
    });
    connect(derece_, &QComboBox::currentIndexChanged, this, [this] {
        dereceDegisti();
        // Entry 2 gives i = 1, the second level, whose fee is taken over. The blank entry gives -1
        // and the fee stays as it was, which is also what happens while a change of area rebuilds
        // the list.
        if (const int i = derece_->currentIndex() - 1; i >= 0 && i < dereceListesi_.size()) {
            ucretDegeri_ = dereceListesi_[i].ucret;
            ucret_->setText(ucretDegeri_.metin());
        }
        kalanHesapla();
    });
    // textEdited reports typing only, not setText.
    connect(iskonto_, &QLineEdit::textEdited, this, &TUyelikDuzenleForm::kalanHesapla);
    connect(kaydet_, &QPushButton::clicked, this, &TUyelikDuzenleForm::KaydetButonClick);
    connect(iptal_, &QPushButton::clicked, this, &TUyelikDuzenleForm::reject);
}

// Finds an amount box by its form label; any other label gives nullptr.
QLineEdit *TUyelikDuzenleForm::kutu(const QString &baslik) const {
    if (baslik == QStringLiteral("Üyelik Ücreti")) return ucret_;
    if (baslik == QStringLiteral("İskonto")) return iskonto_;
    if (baslik == QStringLiteral("Ödenen Miktar")) return odenen_;
    if (baslik == QStringLiteral("Kalan Miktar")) return kalan_;
    return nullptr;
}

// Rebuilds the level list for the chosen area. With no area, or when the read fails, only the
// blank entry remains and dereceListesi_ is empty, so the two keep matching.
void TUyelikDuzenleForm::alanDegisti() {
    const int alanId = alan_->currentData().toInt();
    const QString aciklama = alan_->currentData(Qt::ToolTipRole).toString();
    alan_->setToolTip(aciklama);
    alanAciklama_->setPlainText(aciklama);
    const bool eski = dolduruluyor_;
    dolduruluyor_ = true;
    derece_->clear();
    dereceListesi_.clear();
    derece_->addItem(QString(), 0);
    if (alanId > 0) {
        if (const auto d = depo_.dereceler(alanId)) {
            dereceListesi_ = *d;
            for (const SatisDerecesi &s : dereceListesi_)
                derece_->addItem(QStringLiteral("%1  (%2)").arg(s.DereceAdi, s.ucret.metin()), s.id);
        } else {
            mesaj_(d.hata());
        }
    }
    dolduruluyor_ = eski;
}

void TUyelikDuzenleForm::dereceDegisti() {
    // The bounds check covers the blank entry (-1) and an empty combo (-2); both clear the
    // description.
    const int i = derece_->currentIndex() - 1;
    dereceAciklama_->setPlainText(i >= 0 && i < dereceListesi_.size() ? dereceListesi_[i].aciklama : QString());
}

// Remaining is fee less discount less paid: 1000 with a discount of 100 and 300 paid leaves 600.
// The paid amount comes from ilk_, as it cannot be edited here.
void TUyelikDuzenleForm::kalanHesapla() {
    const Sonuc<Para> iskonto = iskontoDegeri();
    // An unreadable discount shows no Kalan rather than a wrong one.
    kalan_->setText(iskonto ? (ucretDegeri_ - *iskonto - ilk_.odenen).metin() : QString());
}

// The comparison is on text, so typing the shown digits back in also counts as unchanged and
// returns the stored value.
Sonuc<Para> TUyelikDuzenleForm::iskontoDegeri() const {
    // The box shows two decimals: left as shown, the stored thousandths stand.
    if (iskonto_->text() == ilk_.iskonto.metin()) return ilk_.iskonto;
    return tutarCoz(iskonto_->text(), QStringLiteral("İskonto"));
}

// Compares with the opening values, so a choice that was changed and put back is no change. An
// unreadable discount counts as one, because something was typed that would be lost.
bool TUyelikDuzenleForm::degisti() const {
    // The fee changes only with the level, so these cover every edit.
    const Sonuc<Para> iskonto = iskontoDegeri();
    return alan_->currentData().toInt() != ilk_.alanId || derece_->currentData().toInt() != ilk_.dereceId ||
           tarih_->date() != ilk_.tarih || !iskonto || *iskonto != ilk_.iskonto;
}

void TUyelikDuzenleForm::KaydetButonClick() {
    // Starting from the opening record carries over the fields that have no input here, such as
    // the paid amount.
    UyelikSatiri u = ilk_;
    u.alanId = alan_->currentData().toInt();
    u.dereceId = derece_->currentData().toInt();
    // A new area needs its level: the fee comes from the level.
    if (u.alanId != ilk_.alanId && u.dereceId == 0) return mesaj_(kAlanDereceSecilmedi);
    const Sonuc<Para> iskonto = iskontoDegeri();
    if (!iskonto) return mesaj_(iskonto.hata());
    u.iskonto = *iskonto;
    u.ucret = ucretDegeri_;
    u.tarih = tarih_->date();
    // Checked here first so that amounts that do not fit together are reported without a store
    // call. Each failed step returns with the dialog open and the input intact.
    if (auto d = uyelikTutarlariDenetle(u.ucret, u.iskonto, u.odenen); !d) return mesaj_(d.hata());
    // The store checks again against the payments on record.
    if (const Sonuc<> r = depo_.uyelikDuzenle(u); !r) return mesaj_(r.hata());
    QDialog::accept();
}

// İptal, Esc and the window's close button come here; a successful save goes through accept() and
// is not asked about.
void TUyelikDuzenleForm::reject() {
    if (degisti() && !soru_(QStringLiteral("Yapılan değişiklikler kaydedilmeden kapatılsın mı?"))) return;
    QDialog::reject();
}

} // namespace velkora::desk
