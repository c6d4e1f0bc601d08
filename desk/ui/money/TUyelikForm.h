#pragma once
// "Üyelik": the enrolment wizard for one member, three pages moved only by
// its buttons (membership area, level and amounts; instalments and payments;
// entry plans). Each button's work is one unit of work in the database; the
// window can be left only by "Kaydet ve Kapat" or a confirmed "İptal".

#include "desk/money/UyelikSihirbazi.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace velkora::desk {

class GirisPlaniEditoru;
class YarimSatislar;

class TUyelikForm : public QDialog {
    Q_OBJECT
public:
    // `yarimSatislar`: where the desk notes the sale in progress (none: not noted).
    // The store and the notes outlive the window.
    TUyelikForm(UyelikDeposu &depo, int personelId, YarimSatislar *yarimSatislar = nullptr, QWidget *ebeveyn = nullptr);
    ~TUyelikForm() override;

    UyelikSihirbazi &sihirbaz() { return *sihirbaz_; }
    int sayfa() const;
    // The id of the membership made (0 before the window was shown or after
    // a cancel).
    int uyelikId() const { return sihirbaz_->uyelikId(); }

    QComboBox *alanKutusu() const { return alan_; }
    QComboBox *dereceKutusu() const { return derece_; }
    QLineEdit *kutu(
        const QString &baslik) const; // "Üyelik Ücreti", "İskonto", "Ödenen Miktar", "Kalan Miktar", "Taksit Sayısı"
    QDateEdit *ilkTaksitKutusu() const { return ilkTaksit_; }
    QTableWidget *taksitIzgarasi() const { return taksitler_; }
    QTableWidget *odemeIzgarasi() const { return odemeler_; }
    QTableWidget *planIzgarasi() const;
    QLabel *taksitAltToplam() const { return taksitAlt_; }
    QGroupBox *adimKutusu(int i) const { return adimKutulari_[i - 1]; }
    // A button by its caption on the page shown (or "taksit/Ekle", "odeme/Sil", "plan/Ekle").
    QPushButton *buton(const QString &baslik) const;
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }
    void setSoru(std::function<bool(const QString &)> f) { soru_ = std::move(f); }
    // The payment dialog of the payment navigator's Insert (tests answer it).
    void setOdemeSor(std::function<std::optional<std::pair<Para, QDate>>()> f) { odemeSor_ = std::move(f); }
    // Page 3's plan editor.
    GirisPlaniEditoru *planEditoru() const { return plan_; }
    QComboBox *kapiKutusu() const;
    QDateEdit *tarihindenKutusu() const;
    QDateEdit *tarihineKutusu() const;
    QCheckBox *tumGunlerKutusu() const;

    void KayitButon1Click();
    void TumunuOdeButonClick();
    void OdemePlanButonClick();
    void OncekiButon2Click();
    void KayitButon2Click();
    void OncekiButon3Click();
    void KayitButon3Click();
    void IptalButonClick();
    void taksitEkle();
    void taksitSil();
    void odemeEkle();
    void odemeSil();
    void planEkle();
    void planKaydet();
    void planSil();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *uyelikSayfasi();
    QWidget *odemeSayfasi();
    QWidget *planSayfasi();
    void sayfaGoster();
    void alanDegisti();
    void dereceDegisti();
    void tutarlarDegisti();
    void kalaniYaz();
    void taksitleriYenile();
    void odemeleriYenile();
    void taksitHucresiDegisti(int satir, int sutun);
    bool hata(const Sonuc<> &s);
    QPushButton *yeniButon(const QString &ad, const QString &baslik, QWidget *ebeveyn);

    UyelikDeposu &depo_;
    std::unique_ptr<UyelikSihirbazi> sihirbaz_;
    int personelId_;
    bool baslatildi_ = false;
    bool dolduruluyor_ = false;
    QList<TaksitBilgisi> taksitListesi_;
    QList<OdemeBilgisi> odemeListesi_;

    QGroupBox *adimKutulari_[3] = {};
    QStackedWidget *sayfalar_ = nullptr;
    QComboBox *alan_ = nullptr, *derece_ = nullptr;
    QLineEdit *ucret_ = nullptr, *iskonto_ = nullptr, *odenen_ = nullptr, *kalan_ = nullptr;
    QDateEdit *tarih_ = nullptr;
    QPlainTextEdit *alanAciklama_ = nullptr, *dereceAciklama_ = nullptr;
    QTableWidget *taksitler_ = nullptr, *odemeler_ = nullptr;
    QLabel *taksitAlt_ = nullptr, *uyelikKalan_ = nullptr;
    QLineEdit *taksitSayisi_ = nullptr;
    QDateEdit *ilkTaksit_ = nullptr;
    QLabel *alanBaslik_ = nullptr, *dereceBaslik_ = nullptr;
    QPlainTextEdit *alanAciklama3_ = nullptr, *dereceAciklama3_ = nullptr;
    GirisPlaniEditoru *plan_ = nullptr;
    QList<QPair<QString, QPushButton *>> butonlar_;

    std::function<void(const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
    std::function<std::optional<std::pair<Para, QDate>>()> odemeSor_;
};

} // namespace velkora::desk
