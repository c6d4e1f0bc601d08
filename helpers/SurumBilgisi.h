#pragma once
#include <QString>

namespace velkora {

// A string value ("FileVersion", "FileDescription") of a program file's version
// resource, under the first language of its translation table; empty when the
// file has no resource, no translation or no such value.
QString DosyaSurumBilgisi(const QString &dosya, const QString &ad);

} // namespace velkora
