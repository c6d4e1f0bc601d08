/*
 * Fills the grid from a finished table and holds small helpers for memory release and message
 * boxes. The boxes are modal: each call returns once the operator has answered.
 */
#include "reports/ui/RaporGorunumu.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

namespace velkora::rapor {

void tabloyuGoster(const Tablo &t, RaporModeli &model, QTreeView *gorunum) {
    model.tabloyuAyarla(t);
    if (!gorunum) return;
    // Expansion comes first, so the column sizing below can look at rows inside the groups.
    gorunum->expandAll();
    // sized to the rows on screen (the header looks at a bounded number of rows)
    for (int i = 0; i < model.columnCount(); ++i) gorunum->resizeColumnToContents(i);
}

void bellegiIadeEt() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void uyariGoster(QWidget *ebeveyn, const QString &baslik, const QString &metin) {
    QMessageBox k(QMessageBox::Warning, baslik, metin, QMessageBox::Ok, ebeveyn);
    k.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    k.exec();
}

bool evetMi(QWidget *ebeveyn, const QString &baslik, const QString &soru) {
    QMessageBox k(QMessageBox::Warning, baslik, soru, QMessageBox::Yes | QMessageBox::No, ebeveyn);
    k.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    k.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    // Enter on an untouched box answers no, so agreeing takes a deliberate act.
    k.setDefaultButton(QMessageBox::No);
    return k.exec() == QMessageBox::Yes;
}

} // namespace velkora::rapor
