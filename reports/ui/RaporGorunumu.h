#pragma once
// A report grid on screen: group rows with their rows and footers under them,
// the totals at the end, as the report and the exports compute them.

#include "reports/RaporTablosu.h"
#include "reports/ui/RaporIzgarasi.h"
#include "reports/ui/RaporModeli.h"

#include <QTreeView>

class QWidget;

namespace velkora::rapor {

// Shows `t` in `gorunum` through `model`: the groups opened, the columns sized to
// what is on screen.
void tabloyuGoster(const Tablo &t, RaporModeli &model, QTreeView *gorunum);

// Gives the memory of a dropped result back to the system (the allocator keeps
// freed pages otherwise, also those of the worker that read it).
void bellegiIadeEt();

// Message boxes with the warning icon and Turkish buttons, as everywhere on the desk:
// a refusal or error with "Tamam", a question with "Evet" / "Hayır" ("Hayır" the default).
void uyariGoster(QWidget *ebeveyn, const QString &baslik, const QString &metin);
bool evetMi(QWidget *ebeveyn, const QString &baslik, const QString &soru);

} // namespace velkora::rapor
