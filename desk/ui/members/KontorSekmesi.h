#pragma once
// "Kontör Bilgileri": the member's discount rate (a column of the card), the
// credit balance and the credit sales. A sale is deleted only as far as its
// credits were not spent at the doors (the question says how many were).

#include "desk/ui/members/UyeSekmesi.h"

class QLabel;

namespace velkora::desk {

class KontorSekmesi : public UyeSekmesi {
public:
    KontorSekmesi(UyeSekmeOrtami &ortam, QWidget *iskontoKutusu, const std::function<void(int)> &kontorSat);
    void yukle() override;
    void temizle() override;
    void setBakiye(const QVariant &kontor);

private:
    QLabel *bakiye_;
    QTableWidget *kontorlar_;
};

} // namespace velkora::desk
