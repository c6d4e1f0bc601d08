#pragma once
// A report grid on screen: group rows with their rows and footers under them,
// the totals at the end, as the report and the exports compute them.

#include "reports/RaporTablosu.h"

#include <QStandardItemModel>

class QTreeView;
class QWidget;

namespace velkora::rapor {

// Fills `model` from `t` and spans the group rows of `gorunum` across the grid.
void tabloyuGoster(const Tablo &t, QStandardItemModel &model, QTreeView *gorunum);

// Message boxes with the warning icon and Turkish buttons, as everywhere on the desk:
// a refusal or error with "Tamam", a question with "Evet" / "Hayır" ("Hayır" the default).
void uyariGoster(QWidget *ebeveyn, const QString &baslik, const QString &metin);
bool evetMi(QWidget *ebeveyn, const QString &baslik, const QString &soru);

} // namespace velkora::rapor
