/*
 * Paints the pictures with QPainter into new pixmaps on each call; nothing is cached, so a caller
 * that repaints often pays for the drawing each time. The four passage pictures share one disc
 * painter and differ only in colour and strokes, while the larger banners place the program icon
 * over a gradient. As QPixmap requires, a QGuiApplication must exist before these are called.
 */
#include "desk/ui/Resimler.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace velkora::desk {

namespace {

// The callback runs after the disc is drawn, so its strokes lie on top, and it inherits a white
// pen 2 wide with round ends. It has to give its shapes in the 16 by 16 space and inside the disc,
// which covers 1 to 15.
QPixmap daire(const QColor &renk, const std::function<void(QPainter &)> &ic) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(renk);
    g.setPen(renk.darker(130));
    g.drawEllipse(1, 1, 14, 14);
    g.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    ic(g);
    return p;
}

} // namespace

QPixmap izinliResmi() {
    return daire(QColor(0x2e, 0x8b, 0x3a), [](QPainter &g) { g.drawPolyline(QPolygon({{4, 8}, {7, 11}, {12, 5}})); });
}

QPixmap izinsizResmi() {
    return daire(QColor(0xc6, 0x28, 0x28), [](QPainter &g) {
        g.drawLine(5, 5, 11, 11);
        g.drawLine(11, 5, 5, 11);
    });
}

QPixmap girisResmi() {
    return daire(QColor(0x1e, 0x63, 0xb4), [](QPainter &g) {
        g.drawLine(4, 8, 12, 8);
        // The arrow head meets the shaft at its right end (12, 8); the exit picture mirrors it,
        // with the head at (4, 8).
        g.drawPolyline(QPolygon({{9, 5}, {12, 8}, {9, 11}}));
    });
}

QPixmap cikisResmi() {
    return daire(QColor(0xe0, 0x8a, 0x1a), [](QPainter &g) {
        g.drawLine(4, 8, 12, 8);
        g.drawPolyline(QPolygon({{7, 5}, {4, 8}, {7, 11}}));
    });
}

QIcon programSimgesi() {
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient lg(0, 0, 64, 64);
    lg.setColorAt(0, QColor(0x12, 0x3c, 0x7a));
    lg.setColorAt(1, QColor(0x1f, 0x8a, 0xc0));
    g.setBrush(lg);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(2, 2, 60, 60, 12, 12);
    g.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawPolyline(QPolygon({{16, 18}, {32, 48}, {48, 18}}));
    return QIcon(p);
}

QPixmap tanitimResmi(const QSize &boyut) {
    QPixmap p(boyut);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient lg(0, 0, boyut.width(), boyut.height());
    // Alpha 235 of 255 lets a little of what lies behind show through, and the transparent fill
    // above keeps the rounded corners clear.
    lg.setColorAt(0, QColor(0x0c, 0x25, 0x4d, 235));
    lg.setColorAt(1, QColor(0x1b, 0x6f, 0xa8, 235));
    g.setBrush(lg);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(boyut)), 24, 24);
    g.drawPixmap(32, 40, programSimgesi().pixmap(96, 96));
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPointSize(26);
    f.setBold(true);
    g.setFont(f);
    // Text starts at 150, clear of the 96 wide icon area that ends at 32 + 96 = 128. Taking 170
    // off the width leaves a right margin of 20: at width 600 the text runs from 150 to 580.
    g.drawText(QRect(150, 40, boyut.width() - 170, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Zelvaris Velkora"));
    f.setPointSize(12);
    f.setBold(false);
    g.setFont(f);
    g.drawText(QRect(150, 100, boyut.width() - 170, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Üyelik ve geçiş kontrol sistemi"));
    return p;
}

QPixmap girisArkaPlani(const QSize &boyut) {
    QPixmap p(boyut);
    p.fill(Qt::black);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The centre sits up and to the right and the radius is the full width: 800 by 600 gives
    // centre (640, 120) and radius 800, with black reached at that distance.
    QRadialGradient rg(boyut.width() * 0.8, boyut.height() * 0.2, boyut.width());
    rg.setColorAt(0, QColor(0x1b, 0x4f, 0x8a));
    rg.setColorAt(1, Qt::black);
    g.fillRect(p.rect(), rg);
    g.drawPixmap(boyut.width() - 84, 16, programSimgesi().pixmap(64, 64));
    return p;
}

QPixmap ustResim(const QSize &boyut) {
    QPixmap p(boyut);
    QPainter g(&p);
    QLinearGradient lg(0, 0, boyut.width(), 0);
    lg.setColorAt(0, QColor(0x0c, 0x25, 0x4d));
    lg.setColorAt(1, QColor(0x1b, 0x6f, 0xa8));
    // A new QPixmap holds undefined pixels; this opaque gradient covers them all, so no fill is
    // needed before it.
    g.fillRect(p.rect(), lg);
    // Centred vertically: a height of 100 puts the icon at 18.
    g.drawPixmap(16, (boyut.height() - 64) / 2, programSimgesi().pixmap(64, 64));
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPointSize(20);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(96, 0, boyut.width() - 100, boyut.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Zelvaris Velkora"));
    return p;
}

QPixmap bosFoto(const QSize &boyut) {
    QPixmap p(boyut);
    p.fill(QColor(0xf2, 0xf2, 0xf2));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0xd0, 0xd0, 0xd0));
    g.setPen(Qt::NoPen);
    const int w = boyut.width(), h = boyut.height();
    g.drawEllipse(QPointF(w / 2.0, h * 0.38), w * 0.18, w * 0.18);
    // The shoulders run past the lower edge and are clipped there: at height 100 the ellipse is
    // centred at 95 with radius 32, so it shows from 63 down.
    g.drawEllipse(QPointF(w / 2.0, h * 0.95), w * 0.36, h * 0.32);
    return p;
}

QIcon girdiSimgesi(const QString &baslik) {
    // One colour per caption, with its first letter: enough to tell them apart.
    const uint renk = qHash(baslik);
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The hash sets only the hue, brought into 0 to 359 (a hash of 725 gives 5). Saturation and
    // value stay fixed, so the white letter has a similar background each time; two captions may
    // still share a hue.
    g.setBrush(QColor::fromHsv(int(renk % 360), 150, 170));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(2, 2, 28, 28, 6, 6);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(16);
    g.setFont(f);
    // An empty caption gives a plain square without a letter.
    g.drawText(p.rect(), Qt::AlignCenter, baslik.left(1));
    return QIcon(p);
}

} // namespace velkora::desk
