/*
 * Builds the device and door store on the supervisor's database and hands its errors back to that
 * supervisor, which must outlive the store.
 */
#include "desk/members/KapiDeposu.h"

#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"

namespace velkora::desk {

KapiCihazDeposu kapiCihazDeposu(BaglantiDenetcisi &baglanti) {
    KapiCihazDeposu depo(baglanti.db());
    depo.setHataBildirici([&baglanti](const VeritabaniHatasi &e) { return baglanti.hataBildir(e); });
    return depo;
}

} // namespace velkora::desk
