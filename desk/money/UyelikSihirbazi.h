#pragma once
// The enrolment wizard's state and operations without widgets: the pages, the
// amounts of page 1, the steps that write through UyelikDeposu, and the close
// permission. The window `TUyelikForm` shows it and forwards the buttons.

#include "desk/money/UyelikDeposu.h"
#include "desk/money/YarimSatislar.h"

#include <functional>

namespace velkora::desk {

inline const QString kAlanDereceSecilmedi = QStringLiteral("Üyelik Alanı ve Derecesisini seçmeden 2 nci adıma geçemezsiniz");

class UyelikSihirbazi {
public:
    enum Sayfa { UyelikTab = 1, OdemeTab = 2, PlanTab = 3 };

    UyelikSihirbazi(UyelikDeposu &depo, int personelId) : depo_(depo), personelId_(personelId) {}

    // The day the wizard counts "today" from (tests fix it).
    void setBugun(const QDate &g) { bugun_ = g; }
    QDate bugun() const { return bugun_.isValid() ? bugun_ : QDate::currentDate(); }

    // The desk's list of sales in progress: a sale is listed from the moment its
    // membership row exists until "Kaydet ve Kapat" or a confirmed "İptal".
    void setYarimSatislar(YarimSatislar *l) { yarimSatislar_ = l; }

    // The window opens: the membership row is created (its id carries the detail rows).
    Sonuc<> uyelikAc();

    int uyelikId() const { return uyelikId_; }
    int personelId() const { return personelId_; }
    Sayfa sayfa() const { return sayfa_; }
    bool kapatIzni() const { return kapatIzni_; }

    const QList<SatisAlani> &alanlar() const { return alanlar_; }
    const QList<SatisDerecesi> &dereceler() const { return dereceler_; }
    // Choosing an area loads its levels and clears the level (and the fee).
    Sonuc<> alanSec(int alanId);
    // Choosing a level sets the fee from it.
    void dereceSec(int dereceId);
    const SatisAlani *alan() const;
    const SatisDerecesi *derece() const;

    Para ucret() const { return ucret_; }
    Para iskonto() const { return iskonto_; }
    Para odenen() const { return odenen_; }
    // Kalan = Ucret − iskonto − Odenen (a typed Kalan is always replaced by this).
    Para kalan() const { return ucret_ - iskonto_ - odenen_; }
    QDate tarih() const { return tarih_; }
    void setIskonto(Para p) { iskonto_ = p; }
    void setOdenen(Para p) { odenen_ = p; }
    void setTarih(const QDate &t) { tarih_ = t; }
    // "Ücretin Tümü Ödendi".
    void tumunuOde() { odenen_ = ucret_ - iskonto_; }

    // Page 1 "Kaydet ve İlerle": area and level chosen, amounts checked, then
    // written (the paid-at-once rows replace any earlier ones); page 2 when
    // something is left to pay, page 3 otherwise.
    Sonuc<> uyelikKaydet();

    QDate ilkTaksitTarihi() const { return ilkTaksit_; }
    void setIlkTaksitTarihi(const QDate &t) { ilkTaksit_ = t; }
    // "Ödemeleri Planla" with the text of "Taksit Sayısı". When instalments
    // already planned would make it more than is owed, `fazlaSor` is asked
    // first (without it, or on "no", nothing is planned).
    Sonuc<> taksitleriPlanla(const QString &taksitSayisi, const std::function<bool(const QString &soru)> &fazlaSor = {});
    // Page 2 "Kaydet ve İlerle": the unplanned part as one more instalment.
    Sonuc<> kalaniTaksitEkle();
    // Page 2 "Önceki Sayfa": the membership's instalments and payments go.
    Sonuc<> odemeleriGeriAl();
    // Page 3 "Önceki Sayfa": page 2 when the membership still has Kalan, else page 1.
    Sonuc<> plandanGeriDon();
    // "Kaydet ve Kapat": everything stays; closing is allowed.
    void kapatmayaIzinVer() {
        kapatIzni_ = true;
        if (yarimSatislar_) yarimSatislar_->bitti(uyelikId_);
    }
    // Confirmed "İptal": the membership and every row made for it go.
    Sonuc<> iptal();

    // The membership as stored (after each step).
    Sonuc<UyelikSatiri> kayit() { return depo_.uyelik(uyelikId_); }
    UyelikDeposu &depo() { return depo_; }
    QString alanMetni() const { return alan() ? alan()->UyelikAdi : QString(); }

private:
    UyelikDeposu &depo_;
    YarimSatislar *yarimSatislar_ = nullptr;
    int personelId_;
    int uyelikId_ = 0;
    Sayfa sayfa_ = UyelikTab;
    bool kapatIzni_ = false;
    QDate bugun_;
    QList<SatisAlani> alanlar_;
    QList<SatisDerecesi> dereceler_;
    int alanId_ = 0, dereceId_ = 0;
    Para ucret_, iskonto_, odenen_;
    QDate tarih_, ilkTaksit_;
};

} // namespace velkora::desk
