/*
 * Paints a picture as a frameless window that stays on top, with a version label over its lower
 * edge. The picture is fetched once in the constructor and sets the window's size; each show
 * centres the window on the primary screen, and a mouse press ends the dialog with reject().
 */
#include "desk/ui/main/TfrmSplash.h"

#include "desk/ui/Resimler.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace velkora::desk {

TfrmSplash::TfrmSplash(const QString &surumMetni, QWidget *ebeveyn)
    : QDialog(ebeveyn, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog) {
    setObjectName(QStringLiteral("TfrmSplash"));
    setWindowTitle(QStringLiteral("Hakkında"));
    setAttribute(Qt::WA_TranslucentBackground);
    resim_ = tanitimResmi(QSize(520, 260));
    // Must come before the label is placed, which reads width() and height(). For a 520x260
    // picture the label starts at y = 204 and is 456 wide.
    setFixedSize(resim_.size());
    surum_ = new QLabel(surumMetni, this);
    surum_->setObjectName(QStringLiteral("surumLabel"));
    surum_->setStyleSheet(QStringLiteral("color: white; font-size: 11pt;"));
    surum_->setGeometry(32, height() - 56, width() - 64, 24);
    surum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label passes clicks to the window.
    surum_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString TfrmSplash::surumMetni() const { return surum_->text(); }

void TfrmSplash::showEvent(QShowEvent *e) {
    if (const QScreen *ekran = QGuiApplication::primaryScreen()) {
        const QRect r = ekran->geometry();
        // Moved before the base handler runs.
        move(r.x() + r.width() / 2 - width() / 2, r.y() + r.height() / 2 - height() / 2);
    }
    QDialog::showEvent(e);
}

void TfrmSplash::paintEvent(QPaintEvent *) {
    QPainter g(this);
    g.drawPixmap(0, 0, resim_);
}

void TfrmSplash::mousePressEvent(QMouseEvent *) { reject(); }

} // namespace velkora::desk
