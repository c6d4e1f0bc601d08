#pragma once
// "Kapı Grupları": door groups with anti-passback, fee and entry-credit price.
// A group a device still points at is not deleted (the store refuses it and
// the window shows why). Rows are edited in memory and saved through
// KapiCihazDeposu; nothing typed is dropped without asking.

#include "data/KapiCihazDeposu.h"
#include "devices/ui/IzgaraPenceresi.h"

namespace velkora {

class Tkapigrupform : public IzgaraPenceresi<KapiGrubu> {
    Q_OBJECT
public:
    explicit Tkapigrupform(KapiCihazDeposu &depo, QWidget *ebeveyn = nullptr);

    void yeniKayit() override;

protected:
    Sonuc<std::vector<KapiGrubu>> listele() override { return depo_.kapiGruplari(); }
    Sonuc<> satirKaydet(const KapiGrubu &g) override;
    Sonuc<> satirSil(const KapiGrubu &g) override { return depo_.kapiGrubuSil(g.id); }
    QString silmeSorusu(const KapiGrubu &g) const override;

private:
    KapiCihazDeposu &depo_;
};

} // namespace velkora
