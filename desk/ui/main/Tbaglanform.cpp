/*
 * Shows a small frameless notice while the station connects. The same box is reused: goster()
 * replaces its text, centres it over the parent and shows it without an event loop of its own, so
 * the caller carries on at once.
 */
#include "desk/ui/main/Tbaglanform.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velkora::desk {

Tbaglanform::Tbaglanform(QWidget *ebeveyn) : QDialog(ebeveyn, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("Tbaglanform"));
    setStyleSheet(QStringLiteral("QDialog { background: #ffffe1; border: 1px solid #a0a060; }"));
    // Blocks the other windows as a modal window would, without holding the thread.
    setWindowModality(Qt::ApplicationModal);
    auto *k = new QVBoxLayout(this);
    etiket_ = new QLabel(this);
    etiket_->setAlignment(Qt::AlignCenter);
    etiket_->setWordWrap(true);
    k->addWidget(etiket_);
    setFixedSize(380, 70);
}

void Tbaglanform::goster(const QString &metin) {
    etiket_->setText(metin);
    if (QWidget *e = parentWidget()) {
        const QRect r = e->frameGeometry();
        // With 380 by 70 pixels, the corner lands 190 left of and 35 above the parent's centre.
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    if (!isVisible()) show();
}

QString Tbaglanform::metin() const { return etiket_->text(); }

} // namespace velkora::desk
