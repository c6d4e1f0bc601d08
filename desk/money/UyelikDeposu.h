#pragma once
// Memberships of a member and their money: the rows the enrolment wizard
// creates and removes (membership, instalments, payments, entry plans). Every
// method is one unit of work; totals are recounted from the rows in the same
// unit, so a membership's Odenen and Kalan always equal what its rows say.

#include "db/Sonuc.h"
#include "desk/money/ParaHesaplari.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

struct SatisAlani {
    int id = 0;
    QString UyelikAdi;
    QString aciklama;
};

struct SatisDerecesi {
    int id = 0;
    int Alan_Id = 0;
    QString DereceAdi;
    Para ucret;
    QString aciklama;
};

struct UyelikSatiri {
    int id = 0;
    int personelId = 0;
    int alanId = 0;
    int dereceId = 0;
    QDate tarih;
    Para ucret, iskonto, odenen, kalan;
};

struct TaksitBilgisi {
    int id = 0;
    int uyelikKayitId = 0;
    QDate tarih;
    Para ucret, odenen, kalan;
    QString aciklama;
};

struct OdemeBilgisi {
    int id = 0;
    int uyelikKayitId = 0;
    int odemePlanId = 0;
    QDate tarih;
    Para ucret;
};

struct GirisPlani {
    int id = 0; // 0: new
    int kapiNo = 0;
    QDate tarihinden, tarihine;
    bool tumGunler = false;
    std::array<int, 7> gunler{}; // Pazartesi … Pazar: day schedule ids (0: none)
};

struct Secenek {
    int id = 0;
    QString ad;
};

// Sonuc::tur of a plan refused because it would exceed what is owed.
inline constexpr int kFazlaPlan = 1;

// What closing a half-made sale did (see UyelikDeposu::yarimSatisiKapat).
struct YarimSatisSonucu {
    enum class Ne { Yok, Silindi, Tamamlandi, Degismedi };
    Ne ne = Ne::Yok;
    int personelId = 0;
    Para planlanan; // the instalment added (Tamamlandi)
    QDate vade;     // its due date
};

class UyelikDeposu {
public:
    explicit UyelikDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    Sonuc<QList<SatisAlani>> alanlar();
    Sonuc<QList<SatisDerecesi>> dereceler(int alanId);
    Sonuc<QList<Secenek>> kapiGruplari();
    Sonuc<QList<Secenek>> gunler();

    // A new membership row of the member with zero amounts (its id is needed
    // for the detail rows); refused when the member does not exist.
    Sonuc<int> uyelikAc(int personelId, const QDate &tarih);
    Sonuc<UyelikSatiri> uyelik(int uyelikId);
    Sonuc<QList<TaksitBilgisi>> taksitler(int uyelikId);
    // Every payment its totals count: its own and member-card payments on its instalments.
    Sonuc<QList<OdemeBilgisi>> odemeler(int uyelikId);

    // Page 1 saved: area, level, date, fee and discount written, then the
    // amount paid at once recorded as one paid instalment and its payment.
    // Replaces whatever instalments and payments the membership had, so going
    // back and forward never records the amount twice.
    Sonuc<> adim1Kaydet(const UyelikSatiri &u, const QString &aciklama);
    // "Ödemeleri Planla": n instalments of the membership's Kalan (read in the
    // unit) from `ilkTarih`, remainder on the last. Existing instalments stay.
    // Instalments still open would make the plan more than is owed: then,
    // unless `fazlasiOnaylandi`, nothing is planned and the result fails with
    // the kind kFazlaPlan and a question for the user.
    Sonuc<> taksitleriPlanla(int uyelikId, int n, const QDate &ilkTarih, const QString &aciklama,
                             bool fazlasiOnaylandi = false);
    // Navigator Insert on the instalments: an instalment of 0 due today.
    Sonuc<int> taksitEkle(int uyelikId, const QDate &tarih, Para ucret, const QString &aciklama);
    // A grid edit of an instalment: date and amount; Kalan = Ucret − Odenen.
    // An amount below what is already paid is refused.
    Sonuc<> taksitDegistir(int taksitId, const QDate &tarih, Para ucret);
    // Deletes an instalment. With payments: `aktar` moves them to the next
    // instalment of the membership (the last when it was the last), which is
    // recounted; a transfer that would pay the next one beyond its amount is
    // refused. Without `aktar`, or when no instalment is left, the payments go
    // too. The membership is recounted in the same unit.
    Sonuc<> taksitSil(int taksitId, bool aktar);
    Sonuc<int> odemeSayisi(int taksitId);
    // A payment of the membership against one of its instalments; more than
    // the instalment's Kalan is refused (checked under the row lock), except
    // the Kalan typed as two decimals show it, which pays the Kalan exactly.
    Sonuc<int> odemeEkle(int uyelikId, int taksitId, const QDate &tarih, Para ucret);
    Sonuc<> odemeSil(int odemeId);
    // "Kaydet ve İlerle" on page 2: the part of the fee no instalment covers
    // (Ucret − iskonto − Σ Odenen − Σ Kalan of its instalments) as one more
    // instalment due `tarih`; nothing when it is 0 or less.
    Sonuc<Para> planlanmamisiEkle(int uyelikId, const QDate &tarih, const QString &aciklama);
    // "Önceki Sayfa" on page 2: every instalment and payment of the membership.
    Sonuc<> paraSatirlariniSil(int uyelikId);
    // Cancel: entry plans, instalments, payments and the membership row.
    Sonuc<> uyelikSil(int uyelikId);
    // A sale the wizard left half-made (the desk ended mid-wizard), closed at
    // the next start. Page 1 never saved (no area or level) and no money row:
    // the membership goes (Silindi). Otherwise the sale is finished as page 2's
    // "Kaydet ve İlerle" finishes it: the part no instalment covers becomes one
    // instalment due the day after the membership date (Tamamlandi; Degismedi
    // when everything was planned). Payments are never deleted here.
    Sonuc<YarimSatisSonucu> yarimSatisiKapat(int uyelikId);

    // --- For the membership overview and its edit dialog ---
    Sonuc<QList<UyelikSatiri>> uyelikler(int personelId);
    // The edit dialog saved: area, level, date, fee and discount; Odenen stays
    // the sum of the payments and Kalan follows. A discount above the fee, or
    // one that leaves less to pay than was already paid, is refused.
    Sonuc<> uyelikDuzenle(const UyelikSatiri &u);
    // "Ödeme Planı Yapılmamış Bakiye": Kalan − Σ Kalan of its instalments.
    Sonuc<Para> planlanmamisBakiye(int uyelikId);

    Sonuc<QList<GirisPlani>> planlar(int uyelikId);
    Sonuc<int> planKaydet(int uyelikId, const GirisPlani &p);
    Sonuc<> planSil(int planId);

private:
    BaglantiDenetcisi &baglanti_;
};

} // namespace velkora::desk
