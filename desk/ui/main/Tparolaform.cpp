/*
 * Asks for the old password and twice for the new one, and leaves the checking and the change to
 * MasaOturumu. "Tamam" runs tamamClick(), which closes the dialog on success and on failure alike;
 * the dialog's result tells which it was, and sonMesaj_ keeps the error text.
 */
#include "desk/ui/main/Tparolaform.h"

#include "desk/main/MasaOturumu.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include "desk/ui/Mesajlar.h"

#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkora::desk {

Tparolaform::Tparolaform(MasaOturumu &oturum, QWidget *ebeveyn) : QDialog(ebeveyn), oturum_(oturum) {
    setObjectName(QStringLiteral("Tparolaform"));
    setWindowTitle(QStringLiteral("Parola Değiştir"));
    auto *k = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    auto kutu = [this](const char *ad) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(ad));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    eski_ = kutu("eskiParola");
    yeni_ = kutu("yeniParola");
    tekrar_ = kutu("yeniParolaTekrar");
    f->addRow(QStringLiteral("Eski Parola"), eski_);
    f->addRow(QStringLiteral("Yeni Parola"), yeni_);
    f->addRow(QStringLiteral("Yeni Parola Tekrar"), tekrar_);
    k->addLayout(f);
    auto *d = new QDialogButtonBox(this);
    tamam_ = d->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    d->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    k->addWidget(d);
    // Connected to the button itself; the box's accepted signal stays unconnected, so one click
    // makes one attempt.
    connect(tamam_, &QPushButton::clicked, this, &Tparolaform::tamamClick);
    connect(d, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The default message box; setMesajGoster() can replace it.
    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
}

void Tparolaform::tamamClick() {
    const Sonuc<> s = oturum_.parolaDegistir(eski_->text(), yeni_->text(), tekrar_->text());
    // Set before the message is shown, so it already holds the new text while the box is open, and
    // emptied on success so no old error remains.
    sonMesaj_ = s ? QString() : s.hata();
    if (!s) {
        // One message, then the dialog closes with nothing stored.
        mesaj_(s.hata());
        reject();
        return;
    }
    accept();
}

} // namespace velkora::desk
