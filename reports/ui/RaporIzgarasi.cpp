/*
 * Draws ordinary rows as QTreeView does, but paints a group's row as one cell stretched over the
 * full width, with the model's kGrupSatiri role telling the two apart.
 */
#include "reports/ui/RaporIzgarasi.h"

#include "reports/ui/RaporModeli.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>

namespace velkora::rapor {

RaporIzgarasi::RaporIzgarasi(QWidget *ebeveyn) : QTreeView(ebeveyn) {}

void RaporIzgarasi::drawRow(QPainter *p, const QStyleOptionViewItem &secenek, const QModelIndex &i) const {
    if (!i.data(RaporModeli::kGrupSatiri).toBool()) {
        QTreeView::drawRow(p, secenek, i);
        return;
    }
    const int x = header()->sectionViewportPosition(0);
    const int girinti = rootIsDecorated() ? indentation() : 0;
    if (girinti) drawBranches(p, QRect(x, secenek.rect.y(), girinti, secenek.rect.height()), i);
    QStyleOptionViewItem s = secenek;
    // The wider of viewport and columns wins: x = -100, header 900 and viewport 700 give a right
    // edge of 800.
    const int sag = std::max(viewport()->width(), x + header()->length());
    s.rect = QRect(x + girinti, secenek.rect.y(), sag - x - girinti, secenek.rect.height());
    itemDelegateForIndex(i)->paint(p, s, i);
}

} // namespace velkora::rapor
