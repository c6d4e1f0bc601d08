#pragma once
// "Kart Seçimi": the free cards of the pool (and the visit's own card) whose
// number starts with the search text. Result: the chosen number, or empty.

#include "desk/ui/visitors/ZiyaretOrtami.h"

class QLineEdit;
class QPushButton;

namespace velkora::desk {

class Tkartsecform : public QDialog {
    Q_OBJECT
public:
    Tkartsecform(ZiyaretOrtami &ortam, QString hatirlananKart, QWidget *ebeveyn = nullptr);

    QString secilen() const { return secilen_; }
    QLineEdit *aramaKutusu() const { return arama_; }
    QTableWidget *izgara() const { return izgara_; }
    void kartfiltre();
    void sec();

private:
    ZiyaretOrtami &ortam_;
    QString hatirlanan_;
    QString secilen_;
    QLineEdit *arama_;
    QTableWidget *izgara_;
};

} // namespace velkora::desk
