#pragma once
// "Kontör İşlemleri": the sale of entry credits to one member in two steps
// (credits and price; then what is paid now and when the rest is due).
// Nothing is written before "Kaydet ve Kapat"; the sale is then one unit.

#include "desk/money/KontorDeposu.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace velkora::desk {

class TKontorForm : public QDialog {
    Q_OBJECT
public:
    // `birimFiyat`: the credit price the program holds (`KontorUcreti`); the
    // discount is the member's `iskonto`. The store outlives the window.
    TKontorForm(KontorDeposu &depo, int personelId, Para birimFiyat, QWidget *ebeveyn = nullptr);

    int adim() const; // 1 or 2
    QLineEdit *miktarKutusu() const { return miktar_; }
    QLineEdit *ucretKutusu() const { return ucret1_; }
    QSpinBox *iskontoKutusu() const { return iskonto_; }
    QLineEdit *birimKutusu() const { return birim_; }
    QLineEdit *ucret2Kutusu() const { return ucret2_; }
    QLineEdit *odenenKutusu() const { return odenen_; }
    QLineEdit *kalanKutusu() const { return kalan_; }
    QDateEdit *tarihKutusu() const { return tarih_; }
    QDateEdit *odemeTarihiKutusu() const { return odemeTarihi_; }
    QPushButton *buton(const QString &baslik) const;
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }
    void setSoru(std::function<bool(const QString &)> f) { soru_ = std::move(f); }

    void OdemeButonClick();     // "Kaydet ve İlerle"
    void TumunuOdeButonClick(); // "Tümü Ödendi"
    void cxButton4Click();      // "Önceki Sayfa"
    void cxButton1Click();      // "Kaydet ve Kapat"

public slots:
    void reject() override;

private:
    void fiyatiMiktardanHesapla();
    void miktariFiyattanHesapla();
    void kalaniHesapla();
    qint64 miktar() const;

    KontorDeposu &depo_;
    int personelId_ = 0;
    Para birimFiyat_;
    QStackedWidget *adimlar_;
    QLineEdit *miktar_, *birim_, *ucret1_, *ucret2_, *odenen_, *kalan_;
    QSpinBox *iskonto_;
    QDateEdit *tarih_, *odemeTarihi_;
    QList<QPushButton *> butonlar_;
    bool hesaplaniyor_ = false;
    std::function<void(const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
};

} // namespace velkora::desk
