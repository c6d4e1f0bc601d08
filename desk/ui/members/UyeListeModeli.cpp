/*
 * Shows chosen entries of the shared member list as table rows: with gorunen_ {4, 9}, row 1 is
 * entry 9. The list is held by reference, so it must outlive the model and its indices must stay
 * valid.
 */
#include "desk/ui/members/UyeListeModeli.h"

namespace velkora::desk {

QVariant UyeListeModeli::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || size_t(i.row()) >= gorunen_.size()) return {};
    const UyeListeSatiri &s = liste_.satir(gorunen_[size_t(i.row())]);
    if (rol == Qt::UserRole) return s.id;
    if (rol != Qt::DisplayRole) return {};
    switch (i.column()) {
    case 0: return s.kartno;
    case 1: return s.adi;
    default: return s.soyadi;
    }
}

QVariant UyeListeModeli::headerData(int b, Qt::Orientation o, int rol) const {
    if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
    static const QStringList basliklar = {QStringLiteral("Kart No"), QStringLiteral("Adı"), QStringLiteral("Soyadı")};
    return basliklar.value(b);
}

// The reset makes views drop their current row and selection; satirBul finds a member's new row by
// id.
void UyeListeModeli::ayarla(std::vector<int> gorunen) {
    beginResetModel();
    gorunen_ = std::move(gorunen);
    endResetModel();
}

int UyeListeModeli::satirBul(int id) const {
    for (size_t r = 0; r < gorunen_.size(); ++r)
        if (liste_.satir(gorunen_[r]).id == id) return int(r);
    return -1;
}

} // namespace velkora::desk
