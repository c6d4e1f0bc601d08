#pragma once
// "Hareketler": the member's passages, newest first; with `mudahale_yetkisi`
// one is added, edited (a small dialog) or deleted by hand.

#include "desk/ui/members/UyeSekmesi.h"

namespace velkora::desk {

class HareketSekmesi : public UyeSekmesi {
public:
    explicit HareketSekmesi(UyeSekmeOrtami &ortam);
    void yukle() override;
    void temizle() override;

private:
    void duzenle(bool yeni);
    QTableWidget *gecisler_;
    QList<Kod> kapilar_;
    QList<CihazSecenegi> cihazlar_;
};

} // namespace velkora::desk
