#pragma once
// The member card's list: the rows shown are indices into the member list
// held in memory (a search only changes which indices are shown).

#include "desk/members/UyeDeposu.h"

#include <QAbstractTableModel>
#include <vector>

namespace velkora::desk {

class UyeListeModeli : public QAbstractTableModel {
public:
    UyeListeModeli(const UyeListesi &liste, QObject *ebeveyn) : QAbstractTableModel(ebeveyn), liste_(liste) {}
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(gorunen_.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }
    // Card number, first name, surname; the member's id under Qt::UserRole.
    QVariant data(const QModelIndex &i, int rol) const override;
    QVariant headerData(int b, Qt::Orientation o, int rol) const override;

    // The indices of the list to show, in order.
    void ayarla(std::vector<int> gorunen);
    // The displayed row of a member, −1 when not shown.
    int satirBul(int id) const;

private:
    const UyeListesi &liste_;
    std::vector<int> gorunen_;
};

} // namespace velkora::desk
