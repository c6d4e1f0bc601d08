#pragma once
// "Silinen Personeller": the deleted-member archive. Lists the archived
// members by card number; "Personeli Geri Al" (also the pop-up menu and a
// double click) restores the focused one with all its records; the
// navigator's "Sil" deletes it from the archive for good after a question.
// Opened from the member cards window ("Silinen Üyeler"); `geriAlindi` tells
// that window which member to show again.

#include "desk/members/ArsivDeposu.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;

namespace velkora::desk {

class TSilinenPersonelForm : public QDialog {
    Q_OBJECT
public:
    explicit TSilinenPersonelForm(ArsivDeposu &depo, QWidget *ebeveyn = nullptr);

    QTableWidget *izgara() const { return izgara_; }
    QPushButton *geriAlButonu() const { return geriAl_; }
    // Navigator: "Sil", "Yenile".
    QPushButton *buton(const QString &baslik) const;
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }
    void setSoru(std::function<bool(const QString &)> f) { soru_ = std::move(f); }

    void yenile();
    // `gerial`: the focused archived member back to the live tables.
    void gerial();
    // Navigator "Sil": the focused archived member deleted for good.
    void kaliciSil();
    int seciliUye() const;

signals:
    void geriAlindi(int uyeId);

private:
    ArsivDeposu &depo_;
    QTableWidget *izgara_;
    QPushButton *geriAl_;
    QList<QPair<QString, QPushButton *>> butonlar_;
    std::function<void(const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
};

} // namespace velkora::desk
