#pragma once
// Payments taken on the member card: the payment dialog "Ödeme Formu"
// (amount and date), the instalment choice dialog "Ödeme Seçimi", and
// `uyeOdemesiAl`, which runs the two and the allocation for one member.

#include "desk/money/OdemeDeposu.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velkora::desk {

class TOdemeForm : public QDialog {
    Q_OBJECT
public:
    explicit TOdemeForm(QWidget *ebeveyn = nullptr);

    // The member the payment is booked to: card number and name, shown above the amount.
    void setUye(const QString &kartno, const QString &adSoyad);
    QLabel *kartNoEtiketi() const { return kartNo_; }
    QLabel *adSoyadEtiketi() const { return adSoyad_; }

    // After "Ödeme Yap": the checked amount (> 0) and the date.
    Para tutar() const { return tutar_; }
    QDate tarih() const;

    QLineEdit *miktarKutusu() const { return miktar_; }
    QDateEdit *tarihKutusu() const { return tarihKutusu_; }
    QPushButton *odemeYapButonu() const { return odemeYap_; }
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void odemeYapClick();

    QFormLayout *uyeSatirlari_;
    QLabel *kartNo_;
    QLabel *adSoyad_;
    QLineEdit *miktar_;
    QDateEdit *tarihKutusu_;
    QPushButton *odemeYap_;
    Para tutar_;
    std::function<void(const QString &)> mesaj_;
};

class TOdemeSecimForm : public QDialog {
    Q_OBJECT
public:
    explicit TOdemeSecimForm(QWidget *ebeveyn = nullptr);

    // Shows the open instalments and the amount still to allocate; the
    // marker: the chosen row's id, or −2 when cancelled or closed.
    int sec(const QList<AcikTaksit> &acik, Para kalanTutar);
    // Loads the list without showing (sec does this first).
    void yukle(const QList<AcikTaksit> &acik, Para kalanTutar);
    int isaret() const { return isaret_; }

    QTableWidget *izgara() const { return izgara_; }
    QLabel *altToplam() const { return alt_; }
    QPushButton *secButonu() const { return sec_; }

private:
    void secVeKaydet();

    QTableWidget *izgara_;
    QLabel *tutarEtiketi_;
    QLabel *alt_;
    QPushButton *sec_;
    QList<AcikTaksit> satirlar_;
    int isaret_ = -2;
};

// The member card's payment: "Ödeme Formu", then the allocation with the
// choice dialog as often as needed, then a message saying what was recorded
// (or that nothing was). The dialog names the member by what is stored under
// `personelId`; when the open instalments change while it is open and money
// would be left unallocated, the user is asked before anything is written.
// True when a payment was recorded.
bool uyeOdemesiAl(QWidget *ebeveyn, OdemeDeposu &depo, int personelId);

} // namespace velkora::desk
