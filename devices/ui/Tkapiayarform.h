#pragma once
// "Kapı / Cihaz Ayarları": the device list of the site's family (ZK, EGS or MW
// grid), new-number rules, the MW device dialog with renumbering, deletion, and
// the station's button of the family ("Bağlan", "Otomatik Adresle",
// "Güncelle"), enabled only on the device station. Rows are edited in memory
// and saved through KapiCihazDeposu; nothing typed is dropped without asking.

#include "data/KapiCihazDeposu.h"
#include "devices/ui/DuzenIzgarasi.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace velkora {

class Tyenicihazform;

class Tkapiayarform : public QDialog {
    Q_OBJECT
public:
    // The device station's side of the window; an empty function leaves its button disabled.
    struct Istasyon {
        std::function<Sonuc<>(int cihazno)> baglan;          // ZK "Bağlan"
        std::function<Sonuc<>()> otomatikAdresle;            // EGS; the end comes back through adreslemeBitti
        std::function<Sonuc<>()> guncelle;                   // MW "Güncelle" (also after a change)
        std::function<void(int cihazno)> cihazEklendi;       // ZK: a new device was saved
        std::function<void(int cihazno)> cihazSilindi;       // ZK: a device was deleted
    };

    Tkapiayarform(KapiCihazDeposu &depo, int cihazmodel, Istasyon istasyon, QWidget *ebeveyn = nullptr);

    // Questions and messages go through here (tests answer them).
    using Soru = std::function<QMessageBox::StandardButton(const QString &baslik, const QString &metin,
                                                           QMessageBox::StandardButtons dugmeler)>;
    using Mesaj = std::function<void(const QString &baslik, const QString &metin)>;
    void setSoru(Soru s) { soru_ = std::move(s); }
    void setMesaj(Mesaj m) { mesaj_ = std::move(m); }
    // Runs the MW device dialog (tests fill it in instead of showing it).
    void setDiyalogAc(std::function<int(Tyenicihazform &)> f) { diyalogAc_ = std::move(f); }
    // Opens the door-group window.
    void setKapiGruplariAc(std::function<void()> f) { kapiGruplariAc_ = std::move(f); }

    int cihazmodel() const { return model_; }
    QTableView *izgara() const { return izgara_; }
    IzgaraModeli<CihazSatiri> *modeli() const { return veri_; }
    const Gezgin &gezgin() const { return gezgin_; }
    QPushButton *istasyonDugmesi() const { return istasyonDugmesi_; }
    QPushButton *kapiGruplariDugmesi() const { return gruplarDugmesi_; }
    QLabel *durumSatiri() const { return durum_; }

    // Navigator actions (also for tests).
    void yeniKayit();
    void sil();
    void duzenle();
    bool kaydet();
    void iptal();
    void yenile();

    // From the device station.
    void adreslemeBitti(int bulunan);
    void durumDegisti(int cihazno, int durum);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool yukle();
    void gruplariYukle();
    void mwDiyalog(bool yeni);
    void istasyonDugmesiTiklandi();
    void gruplariAc();
    int seciliSatir() const;
    bool degisiklikleriSor();
    bool birakilabilir();
    void mwGuncelle();

    KapiCihazDeposu &depo_;
    int model_;
    Istasyon istasyon_;
    Soru soru_;
    Mesaj mesaj_;
    std::function<int(Tyenicihazform &)> diyalogAc_;
    std::function<void()> kapiGruplariAc_;
    Secenekler gruplar_;
    std::vector<KapiGrubu> grupSatirlari_;
    IzgaraModeli<CihazSatiri> *veri_ = nullptr;
    QTableView *izgara_ = nullptr;
    Gezgin gezgin_;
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
