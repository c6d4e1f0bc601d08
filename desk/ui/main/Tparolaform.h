#pragma once
// "Parola Değiştir": the logged-in user's own password.

#include <QDialog>
#include <functional>

#include "db/Sonuc.h"

class QLineEdit;
class QPushButton;

namespace velkora::desk {

class MasaOturumu;

class Tparolaform : public QDialog {
    Q_OBJECT
public:
    explicit Tparolaform(MasaOturumu &oturum, QWidget *ebeveyn = nullptr);

    QLineEdit *eski() const { return eski_; }
    QLineEdit *yeni() const { return yeni_; }
    QLineEdit *tekrar() const { return tekrar_; }
    QPushButton *tamamButonu() const { return tamam_; }
    // The message shown by the last "Tamam" ("" after a change).
    const QString &sonMesaj() const { return sonMesaj_; }
    // Tests replace the message box.
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }

private:
    void tamamClick();

    MasaOturumu &oturum_;
    QLineEdit *eski_;
    QLineEdit *yeni_;
    QLineEdit *tekrar_;
    QPushButton *tamam_;
    QString sonMesaj_;
    std::function<void(const QString &)> mesaj_;
};

} // namespace velkora::desk
