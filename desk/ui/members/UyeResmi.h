#pragma once
// Member photographs: any picture made into a JPEG that fits the `Resim`
// column (a blob: 65 535 bytes). A large picture is scaled down, never cut.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace velkora::desk {

inline constexpr int kResimSiniri = 65535;

// The JPEG bytes: at most 480×520 pixels (four times the 120×130 box), quality
// lowered and then the size reduced until it fits `sinir`. Empty for a null image.
QByteArray resmiSigdir(const QImage &resim, int sinir = kResimSiniri);

// A picture file read for a member photograph, turned as its EXIF says. A large
// one (a camera's 50 megapixels) is scaled down while it is decoded, so it needs
// no more memory than the photograph will. Null, with `hata` set, when the file
// holds no readable picture.
QImage resimDosyasiOku(const QString &dosya, QString *hata = nullptr);

} // namespace velkora::desk
