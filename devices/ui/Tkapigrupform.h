#pragma once
// "Kapı Grupları": door groups with anti-passback, fee and entry-credit price.
// A group a device still points at is not deleted (the store refuses it and
// the window shows why). Rows are edited in memory and saved through
// KapiCihazDeposu; nothing typed is dropped without asking.

#include "data/KapiCihazDeposu.h"
#include "devices/ui/DuzenIzgarasi.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>

class QTableView;

namespace velkora {

class Tkapigrupform : public QDialog {
    Q_OBJECT
public:
    explicit Tkapigrupform(KapiCihazDeposu &depo, QWidget *ebeveyn = nullptr);

    using Soru = std::function<QMessageBox::StandardButton(const QString &baslik, const QString &metin,
                                                           QMessageBox::StandardButtons dugmeler)>;
    using Mesaj = std::function<void(const QString &baslik, const QString &metin)>;
    void setSoru(Soru s) { soru_ = std::move(s); }
    void setMesaj(Mesaj m) { mesaj_ = std::move(m); }

    QTableView *izgara() const { return izgara_; }
    IzgaraModeli<KapiGrubu> *modeli() const { return veri_; }
    const Gezgin &gezgin() const { return gezgin_; }

    void yeniKayit();
    void sil();
    void duzenle();
    bool kaydet();
    void iptal();
    void yenile();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool yukle();
    int seciliSatir() const;
    bool degisiklikleriSor();
    bool birakilabilir();

    KapiCihazDeposu &depo_;
    Soru soru_;
    Mesaj mesaj_;
    IzgaraModeli<KapiGrubu> *veri_ = nullptr;
    QTableView *izgara_ = nullptr;
    Gezgin gezgin_;
};

} // namespace velkora
