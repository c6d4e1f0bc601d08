#pragma once
// "Ödemeler": the member's instalments (date, amount and description edited
// in place) and payments, each grid with its totals; a payment that went to
// no instalment is marked. New payments go through the payment dialog's hook.

#include "desk/ui/members/UyeSekmesi.h"

class QLabel;

namespace velkora::desk {

class OdemeSekmesi : public UyeSekmesi {
public:
    OdemeSekmesi(UyeSekmeOrtami &ortam, const std::function<void(int)> &odemeYap);
    void yukle() override;
    void temizle() override;

private:
    void taksitDegisti(int satir);
    QTableWidget *taksitler_, *odemeler_;
    QLabel *taksitToplam_, *odemeToplam_;
};

} // namespace velkora::desk
