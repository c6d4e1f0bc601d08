#pragma once
// Message boxes with Turkish buttons ("Tamam", "Evet", "Hayır"), whatever
// translations the system has.

#include <QMessageBox>

namespace velkora::desk {

void mesajGoster(QWidget *ebeveyn, QMessageBox::Icon ikon, const QString &baslik, const QString &metin);
bool evetMi(QWidget *ebeveyn, QMessageBox::Icon ikon, const QString &baslik, const QString &metin);

} // namespace velkora::desk
