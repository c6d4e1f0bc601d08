#pragma once
// Page 3 of the enrolment wizard: the entry plans of the membership being
// sold, in a grid with an editor under it (door, dates, all days or one day
// schedule per weekday). "Ekle" only prepares a new plan in the editor;
// "Kaydet" writes the one in the editor, "Sil" removes the selected one.

#include "desk/money/UyelikDeposu.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace velkora::desk {

class GirisPlaniEditoru : public QWidget {
    Q_OBJECT
public:
    // `mesaj` tells the user, `soru` asks (the owner's own, read at each use).
    GirisPlaniEditoru(UyelikDeposu &depo, std::function<void(const QString &)> mesaj,
                      std::function<bool(const QString &)> soru, QWidget *ebeveyn = nullptr);

    // Reads the plans of the membership; the plan in the editor stays selected.
    void yenile(int uyelikId);
    // The editor holds a change not yet written.
    bool degisti() const { return degisti_; }

    void ekle();
    // True when the plan in the editor was written (a refusal was told).
    bool kaydet();
    void sil();

    QTableWidget *izgara() const { return planlar_; }
    QComboBox *kapiKutusu() const { return kapi_; }
    QDateEdit *tarihindenKutusu() const { return tarihinden_; }
    QDateEdit *tarihineKutusu() const { return tarihine_; }
    QCheckBox *tumGunlerKutusu() const { return tumGunler_; }
    QPushButton *ekleButonu() const { return ekle_; }
    QPushButton *kaydetButonu() const { return kaydet_; }
    QPushButton *silButonu() const { return sil_; }

private:
    void editoreYaz();
    GirisPlani editordekiPlan() const;

    UyelikDeposu &depo_;
    std::function<void(const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
    int uyelikId_ = 0;
    int planId_ = 0; // the plan in the editor (0: a new one, written by "Kaydet")
    bool dolduruluyor_ = false;
    bool degisti_ = false;
    QList<GirisPlani> planListesi_;
    QTableWidget *planlar_;
    QComboBox *kapi_;
    QDateEdit *tarihinden_, *tarihine_;
    QCheckBox *tumGunler_;
    QComboBox *gunKutulari_[7] = {};
    QPushButton *ekle_, *kaydet_, *sil_;
};

} // namespace velkora::desk
