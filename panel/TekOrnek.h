#pragma once
// One panel per user and settings folder (the shared single-instance guard).

#include "helpers/TekOrnek.h"

namespace velkora::panel {

using velkora::TekOrnek;

// The socket name: the panel's program title, the user and the settings folder.
QString tekOrnekAdi(const QString &ayarKlasoru);

} // namespace velkora::panel
