/*
 * Runs stack-built, modal QMessageBox windows: the standard buttons are relabelled before exec(),
 * which blocks until the user answers.
 */
#include "desk/ui/Mesajlar.h"

#include <QPushButton>

namespace velkora::desk {

void mesajGoster(QWidget *ebeveyn, QMessageBox::Icon ikon, const QString &baslik, const QString &metin) {
    QMessageBox k(ikon, baslik, metin, QMessageBox::Ok, ebeveyn);
    k.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    k.exec();
}

bool evetMi(QWidget *ebeveyn, QMessageBox::Icon ikon, const QString &baslik, const QString &metin) {
    QMessageBox k(ikon, baslik, metin, QMessageBox::Yes | QMessageBox::No, ebeveyn);
    k.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    k.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    // Pressing Enter at once answers No; whatever ends the box other than Yes returns false.
    k.setDefaultButton(QMessageBox::No);
    return k.exec() == QMessageBox::Yes;
}

} // namespace velkora::desk
