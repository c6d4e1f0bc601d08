#pragma once
// The boxes and grids the enrolment wizard and its entry-plan editor share.

#include <QStringList>

class QDate;
class QDateEdit;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace velkora::desk::uyelik_kutulari {

QString tarihMetni(const QDate &d); // "dd.MM.yyyy"
// A calendar date box showing today.
QDateEdit *tarihKutusu(QWidget *ebeveyn);
// A read-only grid of whole rows, one row selected at a time, columns stretched.
QTableWidget *izgara(QWidget *ebeveyn, const QStringList &basliklar);
// A cell; numbers right-aligned; editable only when asked.
QTableWidgetItem *hucre(const QString &metin, bool sayi, bool duzenlenir = false);

} // namespace velkora::desk::uyelik_kutulari
