#include "desk/ui/members/UyeResmi.h"

#include <QBuffer>
#include <QImageReader>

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
        r = r.scaled(r.width() * 4 / 5, r.height() * 4 / 5, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
}

QImage resimDosyasiOku(const QString &dosya, QString *hata) {
    QImageReader okuyucu(dosya);
    okuyucu.setAutoTransform(true);
    // Twice the stored box either way round (the picture may still be turned): resmiSigdir
    // makes the final size from it smoothly. Decoding the whole picture first would hit the
    // reader's allocation limit from about 33 megapixels on.
    const QSize kutu(2 * 520, 2 * 520);
    const QSize boyut = okuyucu.size(); // from the file's header, nothing decoded yet
    if (boyut.isValid() && (boyut.width() > kutu.width() || boyut.height() > kutu.height()))
        okuyucu.setScaledSize(boyut.scaled(kutu, Qt::KeepAspectRatio));
    QImage r = okuyucu.read();
    if (r.isNull() && hata) *hata = okuyucu.errorString();
    return r;
}

} // namespace velkora::desk
