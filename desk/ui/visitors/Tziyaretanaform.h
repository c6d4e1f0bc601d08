#pragma once
// "Ziyaretçi Takip": the visits by state and period, and the way to every
// visitor function (new visit, edit, check-out, card pool, passages, reports).

#include "desk/ui/visitors/ZiyaretOrtami.h"

class QComboBox;
class QDateEdit;
class QPushButton;

namespace velkora::desk {

class Tziyaretanaform : public QDialog {
    Q_OBJECT
public:
    Tziyaretanaform(ZiyaretOrtami &ortam, QWidget *ebeveyn = nullptr);

    QTableWidget *izgara() const { return izgara_; }
    QPushButton *buton(const QString &baslik) const;
    QComboBox *donemKutusu() const { return donem_; }
    QDateEdit *ilkTarih() const { return bas_; }
    QDateEdit *sonTarih() const { return bit_; }
    int seciliZiyaret() const;

    // `filtrele`: the state and the period (the dates in the boxes unless all time).
    void filtrele();
    void donemSecildi(int donem);
    void yeniZiyaret();
    void duzenle();
    void ziyaretciCikis();

private:
    ZiyaretOrtami &ortam_;
    QTableWidget *izgara_;
    QComboBox *donem_;
    QDateEdit *bas_, *bit_;
    QList<QPushButton *> butonlar_;
    DurumSuzgeci durum_ = DurumSuzgeci::Tumu;
};

} // namespace velkora::desk
