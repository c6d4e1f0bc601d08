#pragma once
// "Günlük Geçiş Saatleri": the day schedules and, for the selected one, its time
// windows. A changed cell is written at once; a bad value is refused with a
// message and the row shows what is stored. Without `gunluk_plan_yetkisi` both
// grids are read-only and their navigators disabled.

#include "desk/members/GunDeposu.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace velkora::desk {

class TGunlukGecisForm : public QDialog {
    Q_OBJECT
public:
    TGunlukGecisForm(GunDeposu &depo, QWidget *ebeveyn = nullptr);

    QTableWidget *gunIzgarasi() const { return gunler_; }
    QTableWidget *pencereIzgarasi() const { return pencereler_; }
    // Navigator buttons: "gun" or "pencere", then the caption.
    QPushButton *buton(const QString &izgara, const QString &baslik) const;
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }
    void setSoru(std::function<bool(const QString &)> f) { soru_ = std::move(f); }

    void gunleriYenile();
    void pencereleriYenile();
    void gunEkle();
    void gunSil();
    void pencereEkle();
    void pencereSil();

private:
    QWidget *navigator(const QString &izgara, QTableWidget *t);
    void gunDegisti(QTableWidgetItem *o);
    void pencereDegisti(QTableWidgetItem *o);
    int seciliGun() const;

    GunDeposu &depo_;
    QTableWidget *gunler_;
    QTableWidget *pencereler_;
    QList<QPair<QString, QPushButton *>> butonlar_;
    bool dolduruluyor_ = false;
    std::function<void(const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
};

} // namespace velkora::desk
