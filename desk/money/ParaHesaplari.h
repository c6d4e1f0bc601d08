#pragma once
// The arithmetic of memberships, payments and credit sales, without widgets or
// SQL: instalment plans, month stepping, payment allocation and credit prices.
// Amounts are exact (Para, thousandths).

#include "db/Sonuc.h"
#include "helpers/Para.h"

#include <QDate>
#include <QList>
#include <functional>
#include <optional>

namespace velkora::desk {

// Every money command refuses with this when the member was deleted (moved to
// the archive) at another desk meanwhile; nothing is written.
inline const QString kParaUyesiSilindi = QStringLiteral(
    "Üye başka bir bilgisayardan silinmiş (silinen üyeler arşivinde); hiçbir kayıt yazılmadı.");

// The same day `ay` months after `ilk`; when the target month is shorter, its
// last day (31 January + 1 → 28 or 29 February). The year carries over.
QDate ayIlerlet(const QDate &ilk, int ay);

struct PlanliTaksit {
    QDate tarih;
    Para ucret;
    bool operator==(const PlanliTaksit &) const = default;
};

// n instalments of `toplam` due monthly from `ilk` (counted from the first due
// date, so 31 January gives 28/29 February, then 31 March); the remainder of
// the split goes on the last one.
QList<PlanliTaksit> taksitPlani(Para toplam, int n, const QDate &ilk);

inline constexpr int kEnFazlaTaksit = 120;
// "Taksit Sayısı": a whole number 1 … 120; a message otherwise.
Sonuc<int> taksitSayisiCoz(const QString &metin);
// A money box: empty counts as 0; `alan` names the box in the message.
Sonuc<Para> tutarCoz(const QString &metin, const QString &alan, bool eksiOlabilir = false);

// Page 1 of the enrolment: fee, discount and paid-at-once checked together.
// The discount may not exceed the fee, the paid amount not what is owed.
Sonuc<> uyelikTutarlariDenetle(Para ucret, Para iskonto, Para odenen);

// --- Credit sales ---

// Price of m credits at unit price p less d percent: m × p × (100 − d) / 100,
// rounded to the nearest thousandth.
Para kontorUcreti(qint64 miktar, Para birim, int iskontoYuzde);
// Credits for a typed price: the whole number of units the gross price
// a × 100 / (100 − d) buys; nullopt at 100 % (no reverse calculation) or with
// a unit price of 0.
std::optional<qint64> kontorMiktari(Para fiyat, Para birim, int iskontoYuzde);
// The sale's checks: credits whole ≥ 1, unit price > 0, 0 ≤ d < 100, paid
// between 0 and the price.
Sonuc<> kontorSatisiDenetle(qint64 miktar, Para birim, int iskontoYuzde, Para fiyat, Para odenen);

// --- Payment allocation ---

struct AcikTaksit {
    int id = 0;
    QDate tarih;
    Para ucret, odenen, kalan;
    QString aciklama;
    int uyelikKayitId = 0;
};

struct Dagitim {
    int odemePlanId = 0; // −5: no instalment (overpayment, or nothing open)
    Para tutar;
    bool operator==(const Dagitim &) const = default;
};

// The member-card allocation of a payment over the open instalments, in
// memory: while money is left and two or more instalments are open, `sec`
// picks one from the list (its id, or a negative value to stop); a single open
// instalment takes the money without asking; what is left over goes to −5.
// Each pick pays min(amount, its Kalan). nullopt when `sec` stopped: then
// nothing is to be recorded.
using TaksitSecici = std::function<int(const QList<AcikTaksit> &acik, Para kalanTutar)>;
std::optional<QList<Dagitim>> odemeDagit(Para tutar, QList<AcikTaksit> acik, const TaksitSecici &sec);

} // namespace velkora::desk
