#pragma once
// A member photograph for the desk benchmarks: distinct per number, a JPEG of
// the size a desk camera gives after fitting.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace velkora::bench {

inline QByteArray uyeFotografi(int n) {
    QImage r(240, 260, QImage::Format_RGB32);
    r.fill(QColor::fromHsv(n % 360, 80, 220));
    QPainter p(&r);
    p.setBrush(QColor::fromHsv((n * 7) % 360, 160, 120));
    p.drawEllipse(QPointF(120, 100), 50, 60);
    p.drawText(20, 240, QStringLiteral("Üye %1").arg(n));
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    r.save(&buf, "JPEG", 85);
    return b;
}

} // namespace velkora::bench
