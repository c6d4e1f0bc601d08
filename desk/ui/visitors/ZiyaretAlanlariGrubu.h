#pragma once
// "Girişe izin verilen alanlar ": the areas of one visit with their daily
// allowance and fee, their own navigator and editor. Each area is saved on
// its own; the store then writes the visit's new total, which the visit
// window shows.

#include "desk/ui/visitors/ZiyaretOrtami.h"

#include <QGroupBox>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace velkora::desk {

class ZiyaretAlanlariGrubu : public QGroupBox {
    Q_OBJECT
public:
    ZiyaretAlanlariGrubu(ZiyaretOrtami &ortam, QWidget *ebeveyn);

    void setZiyaret(int ziyaretId) { ziyaretId_ = ziyaretId; }

    QTableWidget *izgara() const { return alanlar_; }
    QComboBox *alanKutusu() const { return alan_; }
    QComboBox *sureSecimi() const { return sureSecim_; }
    QTimeEdit *sureKutusu() const { return sure_; }
    QLabel *ucretEtiketi() const { return ucret_; }
    // The navigator's buttons by name ("alan/Ekle", "alan/Kaydet", ...).
    QPushButton *buton(const QString &ad) const;

    // An area typed in the editor and not yet saved (one with its area chosen can be saved).
    bool degisti() const { return alanDegisti_; }
    bool alanSecili() const;

    void bugunuGoster(); // the editor's date box to today
    void alanlariYukle();
    void alanSecildi(); // the editor shows the chosen row
    void alanEkle();
    bool alanKaydet();
    void alanSil();
    void UcretHesapla(); // the fee of the area being edited

signals:
    // After an area was saved or deleted: the visit's total as the store wrote it.
    void toplamDegisti(Para toplam);

private:
    void sureSecildi(int secim);
    void alanDuzenlendi();
    void uyar(const QString &metin);

    ZiyaretOrtami &ortam_;
    int ziyaretId_ = 0;
    int alanId_ = 0; // the area row in the editor (0: new)
    bool alanDegisti_ = false;
    bool dolduruluyor_ = false;
    QList<ZiyaretAlani> alanListesi_;
    QList<KapiGrubu> kapilar_;

    QTableWidget *alanlar_;
    QLabel *alanToplam_;
    QComboBox *alan_, *sureSecim_;
    QDateEdit *alanTarih_;
    QTimeEdit *sure_;
    QLabel *ucret_;
    QList<QPushButton *> alanButonlari_;
};

} // namespace velkora::desk
