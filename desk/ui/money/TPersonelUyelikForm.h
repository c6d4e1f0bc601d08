#pragma once
// "Personel Üyelik Bilgileri": one member's memberships with the instalments,
// payments and entry plans of the membership selected, and the part of its
// balance no instalment covers. Read-only; "Düzenle" opens the edit dialog
// for the selected membership and the lists are read again afterwards.

#include "desk/money/UyelikDeposu.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace velkora::desk {

class TUyelikDuzenleForm;

class TPersonelUyelikForm : public QDialog {
    Q_OBJECT
public:
    // `adi`, `soyadi`: the member's names for the heading. The store outlives the window.
    TPersonelUyelikForm(UyelikDeposu &depo, int personelId, const QString &adi, const QString &soyadi,
                        QWidget *ebeveyn = nullptr);
    ~TPersonelUyelikForm() override;

    QLabel *baslikEtiketi() const { return baslik_; }
    QTableWidget *uyelikIzgarasi() const { return uyelikler_; }
    QTableWidget *taksitIzgarasi() const { return taksitler_; }
    QTableWidget *odemeIzgarasi() const { return odemeler_; }
    QTableWidget *planIzgarasi() const { return planlar_; }
    QLabel *taksitAltToplam() const { return taksitAlt_; }
    QLineEdit *bakiyeKutusu() const { return bakiye_; } // "Ödeme Planı Yapılmamış Bakiye"
    QPlainTextEdit *alanMemo() const { return alanMemo_; }
    QPlainTextEdit *dereceMemo() const { return dereceMemo_; }
    QPushButton *duzenleButonu() const { return duzenle_; }
    int seciliUyelikId() const;

    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }
    // Runs the edit dialog modally (tests drive it instead).
    void setDuzenleAc(std::function<void(TUyelikDuzenleForm &)> f) { duzenleAc_ = std::move(f); }

    void yenile(int seciliId = 0);
    void DuzenleButonClick();

private:
    void uyelikSecildi();
    QString alanAdi(int alanId) const;
    const SatisDerecesi *derece(int alanId, int dereceId);

    UyelikDeposu &depo_;
    int personelId_;
    QList<UyelikSatiri> uyelikListesi_;
    QList<SatisAlani> alanListesi_;
    QMap<int, QList<SatisDerecesi>> dereceler_;
    QMap<int, QString> kapilar_, gunler_;
    QLabel *baslik_, *taksitAlt_;
    QTableWidget *uyelikler_, *taksitler_, *odemeler_, *planlar_;
    QLineEdit *bakiye_;
    QPlainTextEdit *alanMemo_, *dereceMemo_;
    QTabWidget *sekmeler_;
    QPushButton *duzenle_;
    std::function<void(const QString &)> mesaj_;
    std::function<void(TUyelikDuzenleForm &)> duzenleAc_;
};

} // namespace velkora::desk
