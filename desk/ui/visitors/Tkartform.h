#pragma once
// "Ziyaretçilere Verilecek Kart Tanımları": the pool of visitor cards. A typed
// card number is written when the cell is left; a card in use keeps its number
// and cannot be deleted. A card left bound to a deleted visit is marked and can
// be freed ("Boşa Çıkar") or deleted. The list is read again each time the
// window shows.

#include "desk/ui/visitors/ZiyaretOrtami.h"

class QPushButton;

namespace velkora::desk {

class Tkartform : public QDialog {
    Q_OBJECT
public:
    Tkartform(ZiyaretOrtami &ortam, QWidget *ebeveyn = nullptr);

    QTableWidget *izgara() const { return izgara_; }
    QPushButton *buton(const QString &baslik) const;
    void yenile();
    void ekle();
    void sil();
    void bosaCikar();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void degisti(QTableWidgetItem *o);
    void secimDegisti();

    ZiyaretOrtami &ortam_;
    QTableWidget *izgara_;
    QList<QPushButton *> butonlar_;
    bool dolduruluyor_ = false;
};

} // namespace velkora::desk
