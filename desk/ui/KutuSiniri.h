#pragma once
// Text boxes that take no more than their column holds, without cutting
// anything silently: a keystroke or a paste that would not fit (or that holds
// a control character, or a sign a telephone number cannot have) is refused
// as a whole, and the box says at once why, naming the field and its limit.
// The stores check the same again before they write.

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QAbstractItemView;
class QWidget;

namespace velkora::desk {

void kutuSiniri(QLineEdit *e, const QString &alan, int enCok);
// A telephone box: digits with spaces, brackets and dashes between them; at
// most `enCok` digits (what is stored).
void telefonKutusuSiniri(QLineEdit *e, const QString &alan, int enCok);
// A multi-line box (line breaks allowed) with the same rule; `enCok` 0: no
// length limit, control characters still refused.
QPlainTextEdit *sinirliNotKutusu(QWidget *ebeveyn, const QString &alan, int enCok);
// The cells of one column of an editable grid.
void sutunSiniri(QAbstractItemView *v, int sutun, const QString &alan, int enCok);

} // namespace velkora::desk
