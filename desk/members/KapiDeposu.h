#pragma once
// The device and door-group store on the desk's supervised connection: a
// database error is told to the supervisor, so a lost server is noticed and the
// user is asked to try again shortly.

#include "data/KapiCihazDeposu.h"

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

KapiCihazDeposu kapiCihazDeposu(BaglantiDenetcisi &baglanti);

} // namespace velkora::desk
