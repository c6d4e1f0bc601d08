#pragma once
// "Program Ayarları": the entry-credit price and the hours added to a passage
// without its matching card read; saved into Velkora.ini and used at once.

#include "helpers/Para.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QTimeEdit;
class QPushButton;

namespace velkora::desk {

class MasaOturumu;

class TGenelAyarForm : public QDialog {
    Q_OBJECT
public:
    explicit TGenelAyarForm(MasaOturumu &oturum, QWidget *ebeveyn = nullptr);

    QLineEdit *kontorUcreti() const { return kontor_; }
    QTimeEdit *ekSaat() const { return ekSaat_; }
    QPushButton *kaydetButonu() const { return kaydet_; }
    QPushButton *kapatButonu() const { return kapat_; }
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }

    // "1.234,50" and "1234.5" both read as 1234.5, an empty box as 1; nullopt otherwise.
    static std::optional<Para> ucretOku(const QString &metin);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void oku();
    void kaydetClick();

    MasaOturumu &oturum_;
    QLineEdit *kontor_;
    QTimeEdit *ekSaat_;
    QPushButton *kaydet_;
    QPushButton *kapat_;
    std::function<void(const QString &)> mesaj_;
};

} // namespace velkora::desk
