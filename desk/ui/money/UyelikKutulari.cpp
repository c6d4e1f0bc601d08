/*
 * Makes the date boxes, grids and cells of the enrolment pages, so that they look alike and share
 * one date form.
 */
#include "desk/ui/money/UyelikKutulari.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QTableWidget>

namespace velkora::desk::uyelik_kutulari {

QString tarihMetni(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

QDateEdit *tarihKutusu(QWidget *ebeveyn) {
    auto *t = new QDateEdit(QDate::currentDate(), ebeveyn);
    t->setCalendarPopup(true);
    // Same pattern as tarihMetni(), so boxes and grid cells show a date alike.
    t->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return t;
}

QTableWidget *izgara(QWidget *ebeveyn, const QStringList &basliklar) {
    auto *t = new QTableWidget(0, int(basliklar.size()), ebeveyn);
    t->setHorizontalHeaderLabels(basliklar);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return t;
}

// The item has no owner until setItem() puts it into a table, which then deletes it. New items are
// editable by default, hence the flag is taken away.
QTableWidgetItem *hucre(const QString &metin, bool sayi, bool duzenlenir) {
    auto *h = new QTableWidgetItem(metin);
    if (sayi) h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!duzenlenir) h->setFlags(h->flags() & ~Qt::ItemIsEditable);
    return h;
}

} // namespace velkora::desk::uyelik_kutulari
