/*
 * Sets only the look and hints of a line edit; callers still parse the text.
 */
#include "desk/ui/ParaKutusu.h"

#include <QLineEdit>

namespace velkora::desk {

void paraKutusuHazirla(QLineEdit *e) {
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setToolTip(kParaBicimiIpucu);
    e->setPlaceholderText(QStringLiteral("1.250,50"));
}

} // namespace velkora::desk
