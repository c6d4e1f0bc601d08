#pragma once
// "Grup Tanımları": the member groups (`gruplar`) as a code list, "Kod" and
// "Açıklama" (the group's name). Rows are edited in memory and saved through
// KapiCihazDeposu; nothing typed is dropped without asking.

#include "data/KapiCihazDeposu.h"
#include "devices/ui/DuzenIzgarasi.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>

class QTableView;

namespace velkora {

class Tgruptanimform : public QDialog {
    Q_OBJECT
public:
    explicit Tgruptanimform(KapiCihazDeposu &depo, QWidget *ebeveyn = nullptr);

    using Soru = std::function<QMessageBox::StandardButton(const QString &baslik, const QString &metin,
                                                           QMessageBox::StandardButtons dugmeler)>;
    using Mesaj = std::function<void(const QString &baslik, const QString &metin)>;
    void setSoru(Soru s) { soru_ = std::move(s); }
    void setMesaj(Mesaj m) { mesaj_ = std::move(m); }

    QTableView *izgara() const { return izgara_; }
    IzgaraModeli<UyeGrubu> *modeli() const { return veri_; }
    const Gezgin &gezgin() const { return gezgin_; }

    void yeniKayit();
    void sil();
    bool kaydet();
    void iptal();
    void yenile();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool yukle();
    bool degisiklikleriSor();
    bool birakilabilir();

    KapiCihazDeposu &depo_;
    Soru soru_;
    Mesaj mesaj_;
    IzgaraModeli<UyeGrubu> *veri_ = nullptr;
    QTableView *izgara_ = nullptr;
    Gezgin gezgin_;
};

} // namespace velkora
