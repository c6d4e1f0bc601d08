#pragma once
// The member card's payment allocation (`odemeKaydet`): a payment spread over the
// member's open instalments, the user choosing which one when two or more are
// open. The choices are made first, on a list in memory; then everything is
// written as one unit of work with conditional updates, so a payment another
// desk recorded meanwhile is never spent twice: the unit is then refused whole
// and the user asked to try again.

#include "db/Sonuc.h"
#include "desk/money/ParaHesaplari.h"

#include <QDate>
#include <QList>
#include <functional>
#include <optional>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

inline const QString kOdemeIptal = QStringLiteral(
    "Taksit seçimi iptal edildi; ödeme kaydedilmedi, hiçbir taksit değişmedi.");

inline const QString kFazlaReddi = QStringLiteral(
    "Ödeme kaydedilmedi; taksitler değişmedi. Güncel taksitleri görüp yeniden deneyiniz.");

// The member a payment is booked to, as the payment dialog names them.
struct OdemeUyesi {
    QString kartno, adi, soyadi;
};

class OdemeDeposu {
public:
    explicit OdemeDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    // The member's instalments still to pay (Ucret − Odenen > 0), by due date:
    // memberships, credit sales and member-card rows together.
    Sonuc<QList<AcikTaksit>> acikTaksitler(int personelId);
    // Card number and name of the member (nullopt: no longer there).
    Sonuc<std::optional<OdemeUyesi>> uye(int personelId);

    // Allocates `tutar` paid on `tarih`. `sec` is asked (possibly several
    // times) while two or more instalments are open; a negative answer cancels
    // the whole payment: nothing is recorded (the result then fails with
    // kOdemeIptal). Payments carry the member-card marker −5; an amount left
    // over is recorded against −5. An instalment of a membership brings that
    // membership's totals along. The allocations made are returned.
    //
    // `gorulen`: the open instalments as the user saw them before typing the
    // amount. When they changed meanwhile (another desk took a payment) and
    // money would be left unallocated, `fazlaSor` is asked with that amount
    // before anything is written; false records nothing (kFazlaReddi).
    Sonuc<QList<Dagitim>> odemeKaydet(int personelId, Para tutar, const QDate &tarih, const TaksitSecici &sec,
                                      const std::optional<QList<AcikTaksit>> &gorulen = std::nullopt,
                                      const std::function<bool(Para fazla)> &fazlaSor = {});

private:
    BaglantiDenetcisi &baglanti_;
};

} // namespace velkora::desk
