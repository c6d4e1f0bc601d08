#pragma once
// The MW device dialog ("Yeni Cihaz" / "Cihaz Düzenle"): number, name, entry or
// exit, door group. It edits a copy of the row; the caller saves it through
// KapiCihazDeposu::mwCihazKaydet and shows a refusal as it stands.

#include "data/KapiCihazDeposu.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace velkora {

class Tyenicihazform : public QDialog {
    Q_OBJECT
public:
    Tyenicihazform(bool yeni, const CihazSatiri &satir, const std::vector<KapiGrubu> &gruplar, QWidget *ebeveyn = nullptr);

    // The row as edited; nullopt when the number box is empty (the row is cancelled).
    std::optional<CihazSatiri> satir() const;

    QLineEdit *numaraKutusu() const { return numara_; }
    QLineEdit *adKutusu() const { return ad_; }
    QComboBox *yonKutusu() const { return yon_; }
    QComboBox *grupKutusu() const { return grup_; }

private:
    CihazSatiri satir_;
    QLineEdit *numara_;
    QLineEdit *ad_;
    QComboBox *yon_;
    QComboBox *grup_;
};

} // namespace velkora
