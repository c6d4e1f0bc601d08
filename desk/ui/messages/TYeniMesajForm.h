#pragma once
// "Yeni Mesaj Kaydı Oluşturma": one message plan of one member, new or
// edited. Saving writes the plan due from today on (Tarih yesterday).

#include "desk/ui/messages/MesajPencereOrtak.h"

#include <memory>

namespace velkora::desk {

class MasaOturumu;

class TYeniMesajForm : public MesajPenceresi {
    Q_OBJECT
public:
    // planId 0: a new plan (the first kind chosen); otherwise the stored plan is loaded.
    TYeniMesajForm(MesajDeposu &depo, int uyeId, int planId = 0, QWidget *ebeveyn = nullptr);
    // For the member card: the store on the session's connection.
    TYeniMesajForm(MasaOturumu &oturum, int uyeId, int planId = 0, QWidget *ebeveyn = nullptr);
    ~TYeniMesajForm() override;

    PlanBilgileri *bilgiler() const { return bilgi_; }
    QPushButton *kaydetButonu() const { return kaydet_; }
    QPushButton *iptalButonu() const { return iptal_; }
    // The id of the stored plan after "Kaydet ve Kapat".
    int kaydedilenId() const { return kaydedilen_; }

    bool kaydet();
    void reject() override;

private:
    void kur(int planId);
    std::unique_ptr<MesajDeposu> kendiDepo_;
    MesajDeposu &depo_;
    int uyeId_;
    MesajPlani plan_;
    PlanBilgileri *bilgi_;
    QPushButton *kaydet_;
    QPushButton *iptal_;
    int kaydedilen_ = 0;
    bool degisti_ = false;
};

} // namespace velkora::desk
