/*
 * Carries an enrolment through its three pages. uyelikAc creates the stored row first and keeps
 * its id, which the later steps use for saving, planning, undoing and cancelling. A step moves the
 * page only after its database write or read has succeeded, so on an error the user stays where
 * they were with the error text.
 */
#include "desk/money/UyelikSihirbazi.h"

namespace velkora::desk {

Sonuc<> UyelikSihirbazi::uyelikAc() {
    kapatIzni_ = false;
    sayfa_ = UyelikTab;
    tarih_ = bugun();
    auto a = depo_.alanlar();
    if (!a) return Sonuc<>::basarisiz(a.hata());
    alanlar_ = *a;
    auto id = depo_.uyelikAc(personelId_, tarih_);
    if (!id) return Sonuc<>::basarisiz(id.hata());
    uyelikId_ = *id;
    // Listed only once the row has an id. A list that cannot be written does not stop the sale.
    if (yarimSatislar_) yarimSatislar_->basladi(uyelikId_);
    return {};
}

Sonuc<> UyelikSihirbazi::alanSec(int alanId) {
    alanId_ = alanId;
    dereceId_ = 0;
    ucret_ = Para();
    dereceler_.clear();
    // An id that is not among the loaded areas, such as 0, leaves an empty level list and a zero
    // fee without a query.
    if (!alan()) return {};
    auto d = depo_.dereceler(alanId);
    if (!d) return Sonuc<>::basarisiz(d.hata());
    dereceler_ = *d;
    return {};
}

void UyelikSihirbazi::dereceSec(int dereceId) {
    dereceId_ = dereceId;
    const SatisDerecesi *d = derece();
    ucret_ = d ? d->ucret : Para();
}

const SatisAlani *UyelikSihirbazi::alan() const {
    for (const SatisAlani &a : alanlar_)
        if (a.id == alanId_) return &a;
    return nullptr;
}

const SatisDerecesi *UyelikSihirbazi::derece() const {
    for (const SatisDerecesi &d : dereceler_)
        if (d.id == dereceId_) return &d;
    return nullptr;
}

Sonuc<> UyelikSihirbazi::uyelikKaydet() {
    if (!alan() || !derece()) return Sonuc<>::basarisiz(kAlanDereceSecilmedi);
    if (auto d = uyelikTutarlariDenetle(ucret_, iskonto_, odenen_); !d) return d;
    UyelikSatiri u;
    u.id = uyelikId_;
    u.personelId = personelId_;
    u.alanId = alanId_;
    u.dereceId = dereceId_;
    u.tarih = tarih_;
    u.ucret = ucret_;
    u.iskonto = iskonto_;
    u.odenen = odenen_;
    if (auto s = depo_.adim1Kaydet(u, alanMetni()); !s) return s;
    // A fee of 1000 with 100 discount and 400 paid leaves 500, so page 2 opens with the first
    // instalment due tomorrow. With 900 paid nothing is left and page 3 follows.
    if (kalan() > Para()) {
        ilkTaksit_ = bugun().addDays(1);
        sayfa_ = OdemeTab;
    } else {
        sayfa_ = PlanTab;
    }
    return {};
}

Sonuc<> UyelikSihirbazi::taksitleriPlanla(const QString &taksitSayisi,
                                          const std::function<bool(const QString &)> &fazlaSor) {
    const Sonuc<int> n = taksitSayisiCoz(taksitSayisi);
    if (!n) return Sonuc<>::basarisiz(n.hata());
    Sonuc<> r = depo_.taksitleriPlanla(uyelikId_, *n, ilkTaksit_, alanMetni());
    // Only the kFazlaPlan failure leads to the question, and its error text is the question
    // itself. Other failures go straight back to the caller.
    if (r || r.tur() != kFazlaPlan || !fazlaSor) return r;
    if (!fazlaSor(r.hata())) return {}; // the user chose not to plan
    return depo_.taksitleriPlanla(uyelikId_, *n, ilkTaksit_, alanMetni(), true);
}

Sonuc<> UyelikSihirbazi::kalaniTaksitEkle() {
    auto s = depo_.planlanmamisiEkle(uyelikId_, ilkTaksit_, alanMetni());
    if (!s) return Sonuc<>::basarisiz(s.hata());
    sayfa_ = PlanTab;
    return {};
}

Sonuc<> UyelikSihirbazi::odemeleriGeriAl() {
    if (auto s = depo_.paraSatirlariniSil(uyelikId_); !s) return s;
    sayfa_ = UyelikTab;
    return {};
}

Sonuc<> UyelikSihirbazi::plandanGeriDon() {
    auto k = kayit();
    // The stored row decides here, not the amounts held in the wizard.
    if (!k) return Sonuc<>::basarisiz(k.hata());
    sayfa_ = k->kalan > Para() ? OdemeTab : UyelikTab;
    return {};
}

Sonuc<> UyelikSihirbazi::iptal() {
    if (uyelikId_ > 0) {
        // A failed delete returns before the id is cleared, so the sale stays listed and the
        // cancel can be tried again.
        if (auto s = depo_.uyelikSil(uyelikId_); !s) return s;
        if (yarimSatislar_) yarimSatislar_->bitti(uyelikId_);
    }
    uyelikId_ = 0;
    kapatIzni_ = true;
    return {};
}

} // namespace velkora::desk
