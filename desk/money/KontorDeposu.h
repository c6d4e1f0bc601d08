#pragma once
// Entry-credit sales ("Kontör İşlemleri"): the credit row, the member's
// balance and the money rows of the sale (marker −10), written as one unit.

#include "db/Sonuc.h"
#include "desk/money/ParaHesaplari.h"

#include <QDate>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

struct KontorSatisi {
    int personelId = 0;
    QDate tarih;       // sale date ("Tarih")
    qint64 miktar = 0; // credits
    Para birim;        // unit price ("Kontör Birim Fiyatı")
    int iskonto = 0;   // percent ("Üyeye Özel İskonto (%)")
    Para ucret;        // price to pay ("Ücreti")
    Para odenen;       // paid now ("Ödenen Miktar"); the rest is due `odemeTarihi`
    QDate odemeTarihi;
};

class KontorDeposu {
public:
    explicit KontorDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    // The member's discount percentage, its whole part.
    Sonuc<int> uyeIskontosu(int personelId);
    Sonuc<qint64> bakiye(int personelId);
    // The sale, checked first: credits ≥ 1, unit price > 0, 0 ≤ d < 100,
    // price > 0, paid ≤ price. One unit: credit row, balance (relative),
    // paid instalment and its payment, the rest as an open instalment.
    Sonuc<> sat(const KontorSatisi &s);

private:
    BaglantiDenetcisi &baglanti_;
};

} // namespace velkora::desk
