/*
 * Fills the dialog's boxes from a row and builds an edited row back from them on request. The
 * constructor stores the direction and group codes as item data in the combo boxes, and satir()
 * reads them back from there, so the visible texts can change without touching the codes. The
 * caller's own row is not modified.
 */
#include "devices/ui/Tyenicihazform.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

namespace velkora {

Tyenicihazform::Tyenicihazform(bool yeni, const CihazSatiri &satir, const std::vector<KapiGrubu> &gruplar, QWidget *ebeveyn)
    : QDialog(ebeveyn), satir_(satir) {
    setObjectName(QStringLiteral("yenicihazform"));
    setWindowTitle(yeni ? QStringLiteral("Yeni Cihaz") : QStringLiteral("Cihaz Düzenle"));
    numara_ = new QLineEdit(this);
    numara_->setValidator(new QIntValidator(1, 999, numara_)); // digits only, an MW number
    numara_->setText(satir.cihazno > 0 ? QString::number(satir.cihazno) : QStringLiteral("1"));
    ad_ = new QLineEdit(satir.cihazadi, this);
    ad_->setMaxLength(50);
    yon_ = new QComboBox(this);
    yon_->addItem(QStringLiteral("Giriş"), 1);
    yon_->addItem(QStringLiteral("Çıkış"), 2);
    // Any code but 2 shows as entry, so a row with 0 comes back as 1 unless the user changes it.
    yon_->setCurrentIndex(satir.girisCikis == 2 ? 1 : 0);
    grup_ = new QComboBox(this);
    grup_->addItem(QString(), 0);
    for (const KapiGrubu &g : gruplar) grup_->addItem(g.kapiAdi, qlonglong(g.id));
    // findData gives -1 for a group missing from the list; the box then falls back to the blank
    // entry, whose data is 0.
    grup_->setCurrentIndex(std::max(0, grup_->findData(qlonglong(satir.kapiGrubu))));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Cihaz No"), numara_);
    form->addRow(QStringLiteral("Cihaz Adı"), ad_);
    form->addRow(QStringLiteral("Giriş / Çıkış"), yon_);
    form->addRow(QStringLiteral("Kapı Grubu"), grup_);
    auto *dugmeler = new QDialogButtonBox(this);
    dugmeler->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    dugmeler->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    connect(dugmeler, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(dugmeler, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(dugmeler);
}

// Does not look at which button closed the dialog; the caller has to check that.
std::optional<CihazSatiri> Tyenicihazform::satir() const {
    if (numara_->text().trimmed().isEmpty()) return std::nullopt;
    // Starting from the stored copy keeps the fields this dialog has no box for.
    CihazSatiri s = satir_;
    s.cihazno = numara_->text().toInt();
    s.cihazadi = ad_->text();
    s.girisCikis = yon_->currentData().toInt();
    s.kapiGrubu = grup_->currentData().toInt();
    s.kapiAdi = grup_->currentText();
    // The row comes back active whatever its aktif was before.
    s.aktif = 1;
    return s;
}

} // namespace velkora
