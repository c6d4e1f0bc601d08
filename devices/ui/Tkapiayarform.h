#pragma once
// "Kapı / Cihaz Ayarları": the device list of the site's family (ZK, EGS or MW
// grid), new-number rules, the MW device dialog with renumbering, deletion, and
// the station's button of the family ("Bağlan", "Otomatik Adresle",
// "Güncelle"), enabled only on the device station. Rows are edited in memory
// and saved through KapiCihazDeposu; nothing typed is dropped without asking.

#include "data/KapiCihazDeposu.h"
#include "devices/ui/IzgaraPenceresi.h"

#include <functional>

class QLabel;
class QPushButton;

namespace velkora {

class Tyenicihazform;

class Tkapiayarform : public IzgaraPenceresi<CihazSatiri> {
    Q_OBJECT
public:
    // The device station's side of the window; an empty function leaves its button disabled.
    struct Istasyon {
        std::function<Sonuc<>(int cihazno)> baglan;    // ZK "Bağlan"
        std::function<Sonuc<>()> otomatikAdresle;      // EGS; the end comes back through adreslemeBitti
        std::function<Sonuc<>()> guncelle;             // MW "Güncelle" (also after a change)
        std::function<void(int cihazno)> cihazEklendi; // ZK: a new device was saved
        std::function<void(int cihazno)> cihazSilindi; // ZK: a device was deleted
    };

    Tkapiayarform(KapiCihazDeposu &depo, int cihazmodel, Istasyon istasyon, QWidget *ebeveyn = nullptr);

    // Runs the MW device dialog (tests fill it in instead of showing it).
    void setDiyalogAc(std::function<int(Tyenicihazform &)> f) { diyalogAc_ = std::move(f); }
    // Opens the door-group window.
    void setKapiGruplariAc(std::function<void()> f) { kapiGruplariAc_ = std::move(f); }

    int cihazmodel() const { return model_; }
    QPushButton *istasyonDugmesi() const { return istasyonDugmesi_; }
    QPushButton *kapiGruplariDugmesi() const { return gruplarDugmesi_; }
    QLabel *durumSatiri() const { return durum_; }

    // Navigator actions (also for tests).
    void yeniKayit() override;
    void duzenle() override;
    bool kaydet() override;
    void yenile() override;

    // From the device station.
    void adreslemeBitti(int bulunan);
    void durumDegisti(int cihazno, int durum);

protected:
    Sonuc<std::vector<CihazSatiri>> listele() override { return depo_.cihazlar(); }
    Sonuc<> satirKaydet(const CihazSatiri &c) override;
    Sonuc<> satirSil(const CihazSatiri &c) override { return depo_.cihazSil(c.id); }
    QString silmeSorusu(const CihazSatiri &) const override;
    void silindi(const CihazSatiri &c) override;

private:
    void gruplariYukle();
    void mwDiyalog(bool yeni);
    void istasyonDugmesiTiklandi();
    void gruplariAc();
    void mwGuncelle();

    KapiCihazDeposu &depo_;
    int model_;
    Istasyon istasyon_;
    std::function<int(Tyenicihazform &)> diyalogAc_;
    std::function<void()> kapiGruplariAc_;
    Secenekler gruplar_;
    std::vector<KapiGrubu> grupSatirlari_;
    QPushButton *istasyonDugmesi_ = nullptr;
    QPushButton *gruplarDugmesi_ = nullptr;
    QLabel *durum_ = nullptr;
};

// The same window for the EGS bus and MW readers, under their own names.
class Tegs_kapiayarform : public Tkapiayarform {
    Q_OBJECT
public:
    Tegs_kapiayarform(KapiCihazDeposu &depo, Istasyon istasyon, QWidget *ebeveyn = nullptr)
        : Tkapiayarform(depo, 1, std::move(istasyon), ebeveyn) {}
};

class Tmw_kapiayarform : public Tkapiayarform {
    Q_OBJECT
public:
    Tmw_kapiayarform(KapiCihazDeposu &depo, Istasyon istasyon, QWidget *ebeveyn = nullptr)
        : Tkapiayarform(depo, 2, std::move(istasyon), ebeveyn) {}
};

} // namespace velkora
