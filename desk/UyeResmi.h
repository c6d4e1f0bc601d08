#pragma once
// Member photographs: any picture made into a JPEG that fits the `Resim`
// column (a blob: 65 535 bytes). A large picture is scaled down, never cut.

#include <QByteArray>
#include <QImage>

namespace velkora::desk {

inline constexpr int kResimSiniri = 65535;

// The JPEG bytes: at most 480×520 pixels (four times the 120×130 box), quality
// lowered and then the size reduced until it fits `sinir`. Empty for a null image.
QByteArray resmiSigdir(const QImage &resim, int sinir = kResimSiniri);

} // namespace velkora::desk
