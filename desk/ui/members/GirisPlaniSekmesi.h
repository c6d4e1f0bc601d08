#pragma once
// "Giriş Planları": the member's entry plans (door group, dates, unlimited or
// a day template per weekday) and the panel that edits the chosen one. Only
// with `ozel_izin_yetkisi` can a plan be changed.

#include "desk/ui/members/UyeSekmesi.h"

class QCheckBox;
class QGroupBox;

namespace velkora::desk {

class GirisPlaniSekmesi : public UyeSekmesi {
public:
    explicit GirisPlaniSekmesi(UyeSekmeOrtami &ortam);
    void yukle() override;
    void temizle() override;

private:
    void secildi();
    void ekle();
    void kaydet();
    void sil();

    QTableWidget *planlar_;
    QComboBox *kapi_;
    QLineEdit *bas_, *bit_;
    QCheckBox *sinirsiz_;
    QGroupBox *gunKutusu_;
    QComboBox *gunler_[7];
    int planId_ = 0;
    QList<Kod> kapilar_, gunSablonlari_;
};

} // namespace velkora::desk
