/*
 * Edits two general settings, the credit price and the extra hours, which are read from and saved
 * through the desk session. The fields are loaded on construction and again on each show, so a
 * reopened dialog starts from the session's values. Saving parses the price first and hands both
 * values over together only if it is valid.
 */
#include "desk/ui/main/TGenelAyarForm.h"

#include "desk/main/MasaOturumu.h"
#include "desk/ui/ParaKutusu.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include "desk/ui/Mesajlar.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velkora::desk {

TGenelAyarForm::TGenelAyarForm(MasaOturumu &oturum, QWidget *ebeveyn) : QDialog(ebeveyn), oturum_(oturum) {
    setObjectName(QStringLiteral("TGenelAyarForm"));
    setWindowTitle(QStringLiteral("Program Ayarları"));
    auto *k = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    kontor_ = new QLineEdit(this);
    kontor_->setObjectName(QStringLiteral("KontorUcreti"));
    paraKutusuHazirla(kontor_);
    ekSaat_ = new QTimeEdit(this);
    ekSaat_->setObjectName(QStringLiteral("EkSaat"));
    ekSaat_->setDisplayFormat(QStringLiteral("HH:mm"));
    f->addRow(QStringLiteral("Kontör Ücreti"), kontor_);
    f->addRow(QStringLiteral("Giriş ya da Çıkışta Kart Okutulmazsa Eklenecek Saat Miktarı"), ekSaat_);
    k->addLayout(f);
    auto *d = new QHBoxLayout;
    d->addStretch();
    kaydet_ = new QPushButton(QStringLiteral("Ayarları Kaydet"), this);
    kapat_ = new QPushButton(QStringLiteral("Kapat"), this);
    d->addWidget(kaydet_);
    d->addWidget(kapat_);
    k->addLayout(d);
    connect(kaydet_, &QPushButton::clicked, this, &TGenelAyarForm::kaydetClick);
    connect(kapat_, &QPushButton::clicked, this, &QDialog::close);
    // Both refusals in kaydetClick are reported through this function rather than by a direct call
    // to the message box.
    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, windowTitle(), m); };
    oku();
}

std::optional<Para> TGenelAyarForm::ucretOku(const QString &metin) {
    // A blank box counts as Para::tam(1), not as an error; unreadable text and amounts below
    // Para() give nullopt.
    if (metin.trimmed().isEmpty()) return Para::tam(1);
    // Read as every money box of the desk reads (three decimals at most).
    const std::optional<Para> p = Para::coz(metin);
    if (!p || *p < Para()) return std::nullopt;
    return p;
}

void TGenelAyarForm::oku() {
    const auto [kontor, ekSaat] = oturum_.genelAyarlariOku();
    kontor_->setText(kontor.tamMetin());
    ekSaat_->setTime(ekSaat);
}

void TGenelAyarForm::showEvent(QShowEvent *e) {
    oku();
    QDialog::showEvent(e);
}

void TGenelAyarForm::kaydetClick() {
    const std::optional<Para> ucret = ucretOku(kontor_->text());
    if (!ucret) {
        mesaj_(QStringLiteral("\"%1\" geçerli bir kontör ücreti değil (en çok üç ondalık basamak). Örnek: 2,50")
                   .arg(kontor_->text()));
        return;
    }
    const Sonuc<> s = oturum_.genelAyarlarKaydet(*ucret, ekSaat_->time());
    if (!s) {
        mesaj_(s.hata());
        // The fields keep what was typed, so the user can correct it and save again.
        return;
    }
    // Shows the amount as it was understood, so a box left blank now displays the default that was
    // saved. The dialog stays open.
    kontor_->setText(ucret->tamMetin());
}

} // namespace velkora::desk
