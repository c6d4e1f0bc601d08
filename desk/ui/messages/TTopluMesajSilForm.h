#pragma once
// "Toplu Mesaj Sil": removes the plans of one kind from every member or from
// the chosen ones, after asking with the number of members.

#include "desk/ui/messages/MesajPencereOrtak.h"

namespace velkora::desk {

class TTopluMesajSilForm : public TopluMesajPenceresi {
    Q_OBJECT
public:
    TTopluMesajSilForm(MesajDeposu &depo, UyeSecici secici, QWidget *ebeveyn = nullptr);

    PlanOzellikleri *ozellikler() const { return ozellik_; }
    QPushButton *silButonu() const { return sil_; }
    QPushButton *iptalButonu() const { return iptal_; }
    int silinen() const { return silinen_; }

    bool sil();

private:
    MesajDeposu &depo_;
    PlanOzellikleri *ozellik_;
    QPushButton *sil_;
    QPushButton *iptal_;
    int silinen_ = -1;
};

} // namespace velkora::desk
