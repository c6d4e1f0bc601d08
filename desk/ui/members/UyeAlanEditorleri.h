#pragma once
// The boxes of the member's own columns, wherever on the card they sit (the
// general and personal pages, the discount rate on the credit page): made to
// fit their column, filled from a member as read, and read back as the
// controller takes them.

#include "desk/members/UyeKartiDenetcisi.h"

#include <vector>

class QWidget;

namespace velkora::desk {

class UyeAlanEditorleri {
public:
    // The box of a column (QLineEdit, QComboBox or QPlainTextEdit), named after it.
    QWidget *olustur(const QString &kolon, QWidget *ebeveyn);
    QWidget *alan(const QString &kolon) const;

    // What every box holds now.
    UyeGirdileri girdiler() const;
    void doldur(const Uye &u);
    void temizle();
    // The member groups offered (read with the list); the chosen one stays.
    void gruplariDoldur(const QList<Kod> &gruplar);

private:
    struct Editor {
        const UyeAlani *alan;
        QWidget *w;
    };
    std::vector<Editor> editorler_;
};

} // namespace velkora::desk
