#pragma once
// "Üyelik Bilgilerini Düzenle": area, level, date and discount of one
// membership. The fee follows the chosen level; Kalan is shown as
// Ucret − iskonto − Odenen after every change. Saving rewrites only the
// membership row (its instalments stay as they are) in one unit of work.

#include "desk/money/UyelikDeposu.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velkora::desk {

class TUyelikDuzenleForm : public QDialog {
    Q_OBJECT
public:
    TUyelikDuzenleForm(UyelikDeposu &depo, const UyelikSatiri &uyelik, QWidget *ebeveyn = nullptr);

    QComboBox *alanKutusu() const { return alan_; }
    QComboBox *dereceKutusu() const { return derece_; }
    // "Üyelik Ücreti", "İskonto", "Ödenen Miktar", "Kalan Miktar"
    QLineEdit *kutu(const QString &baslik) const;
    QDateEdit *tarihKutusu() const { return tarih_; }
    QPushButton *kaydetButonu() const { return kaydet_; }
    QPushButton *iptalButonu() const { return iptal_; }
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }
    void setSoru(std::function<bool(const QString &)> f) { soru_ = std::move(f); }

    void KaydetButonClick(); // "Kaydet ve Kapat"

public slots:
    void reject() override; // "İptal" and the close box: asks before dropping edits

private:
    void alanDegisti();
    void dereceDegisti();
    void kalanHesapla();
    bool degisti() const;
    Sonuc<Para> iskontoDegeri() const;

    UyelikDeposu &depo_;
    UyelikSatiri ilk_;
    Para ucretDegeri_;
    QList<SatisAlani> alanListesi_;
    QList<SatisDerecesi> dereceListesi_;
    bool dolduruluyor_ = false;
    QComboBox *alan_, *derece_;
    QLineEdit *ucret_, *iskonto_, *odenen_, *kalan_;
    QDateEdit *tarih_;
    QPlainTextEdit *alanAciklama_, *dereceAciklama_;
    QPushButton *kaydet_, *iptal_;
    std::function<void(const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
};

} // namespace velkora::desk
