#pragma once
// A report grid on screen: group rows with their rows and footers under them,
// the totals at the end, as the report and the exports compute them.

#include "reports/RaporTablosu.h"

#include <QStandardItemModel>

class QTreeView;

namespace velkora::rapor {

// Fills `model` from `t` and spans the group rows of `gorunum` across the grid.
void tabloyuGoster(const Tablo &t, QStandardItemModel &model, QTreeView *gorunum);

} // namespace velkora::rapor
