/*
 * Shrinks a picture into a JPEG within a byte limit, trying lower qualities before smaller sizes.
 */
#include "desk/UyeResmi.h"

#include <QBuffer>

namespace velkora::desk {

QByteArray resmiSigdir(const QImage &resim, int sinir) {
    if (resim.isNull()) return {};
    QImage r = resim.convertToFormat(QImage::Format_RGB32);
    if (r.width() > 480 || r.height() > 520) r = r.scaled(480, 520, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (;;) {
        for (int kalite : {90, 80, 70, 60, 50}) {
            QByteArray b;
            QBuffer tampon(&b);
            tampon.open(QIODevice::WriteOnly);
            r.save(&tampon, "JPEG", kalite);
            if (b.size() <= sinir && !b.isEmpty()) return b;
        }
        if (r.width() <= 8 || r.height() <= 8) return {}; // cannot happen for a sane limit
        // Each round keeps four fifths of the sides, 480×520 becoming 384×416, and starts again at
        // quality 90.
        r = r.scaled(r.width() * 4 / 5, r.height() * 4 / 5, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
}

} // namespace velkora::desk
