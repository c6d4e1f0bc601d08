#pragma once

#include <QTreeView>

namespace velkora::rapor {

// A report grid: a group's row is drawn across all columns. (The view's own spanned
// rows cost a lookup per row at every layout: minutes for a million rows.)
class RaporIzgarasi : public QTreeView {
    Q_OBJECT
public:
    explicit RaporIzgarasi(QWidget *ebeveyn = nullptr);

protected:
    void drawRow(QPainter *p, const QStyleOptionViewItem &secenek, const QModelIndex &i) const override;
};

} // namespace velkora::rapor
