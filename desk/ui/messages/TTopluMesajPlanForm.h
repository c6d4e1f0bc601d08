#pragma once
// "Toplu Mesaj Planı Atama": the same message plan for every member or for the
// chosen ones, written as one unit.

#include "desk/ui/messages/MesajPencereOrtak.h"

class QProgressBar;

namespace velkora::desk {

class TTopluMesajPlanForm : public TopluMesajPenceresi {
    Q_OBJECT
public:
    TTopluMesajPlanForm(MesajDeposu &depo, UyeSecici secici, QWidget *ebeveyn = nullptr);

    PlanBilgileri *bilgiler() const { return bilgi_; }
    QProgressBar *ilerleme() const { return ilerleme_; }
    QPushButton *kaydetButonu() const { return kaydet_; }
    QPushButton *iptalButonu() const { return iptal_; }
    // The plans added by the last save (-1 before).
    int eklenen() const { return eklenen_; }

    bool kaydet();
    void reject() override;

private:
    MesajDeposu &depo_;
    PlanBilgileri *bilgi_;
    QProgressBar *ilerleme_;
    QPushButton *kaydet_;
    QPushButton *iptal_;
    int eklenen_ = -1;
    bool degisti_ = false;
};

} // namespace velkora::desk
