#pragma once
// "Ziyaret sırasında yapılan giriş çıkışlar": a visitor, the visitor's visits,
// and the passages of the selected visit (or of all the visitor's visits).
// Passages can be added, corrected and removed by hand.

#include "desk/ui/visitors/ZiyaretOrtami.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velkora::desk {

class Tz_giriscikisform : public QDialog {
    Q_OBJECT
public:
    Tz_giriscikisform(ZiyaretOrtami &ortam, QWidget *ebeveyn = nullptr);

    QLineEdit *aramaKutusu() const { return arama_; }
    QTableWidget *ziyaretciIzgarasi() const { return ziyaretciler_; }
    QTableWidget *ziyaretIzgarasi() const { return ziyaretler_; }
    QTableWidget *gecisIzgarasi() const { return gecisler_; }
    QCheckBox *tumuKutusu() const { return tumu_; }
    QPushButton *buton(const QString &baslik) const;
    // The passage editor is opened through here (tests fill it in).
    void setGecisDuzenle(std::function<bool(ZiyaretciGecisi &)> f) { gecisDuzenle_ = std::move(f); }

    void z_filtre();
    void ziyaretleriYukle();
    void filtrele();
    void gecisEkle();
    void gecisDuzelt();
    void gecisSil();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool gecisFormu(ZiyaretciGecisi &g);
    int seciliZiyaretci() const;
    const Ziyaret *seciliZiyaret() const;

    ZiyaretOrtami &ortam_;
    QLineEdit *arama_;
    QTableWidget *ziyaretciler_, *ziyaretler_, *gecisler_;
    QCheckBox *tumu_;
    QList<QPushButton *> butonlar_;
    QList<Ziyaret> ziyaretListesi_;
    QList<ZiyaretciGecisi> gecisListesi_;
    std::function<bool(ZiyaretciGecisi &)> gecisDuzenle_;
};

} // namespace velkora::desk
