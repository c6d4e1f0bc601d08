#pragma once
// Remembered secrets on their way between the settings files and the
// protected store: a readable value left by an older installation is used once
// and comes back protected at the next save.

#include "data/Ayarlar.h"
#include "data/GizliDepo.h"

#include <QString>

namespace velkora {

struct AcilmisGizli {
    QString acik;
    bool yenidenKorunmali = false; // stored readable: seal it at the next save
};

// Opens a stored secret (empty stays empty). Fails when a sealed value cannot
// be opened (other user's key, damaged value).
Sonuc<AcilmisGizli> gizliAc(const GizliDepo &depo, const QString &saklanan);

// The remembered login password of Velkora.ini ("" when none is remembered).
Sonuc<AcilmisGizli> hatirlananParola(const VelkoraIni &ini, const GizliDepo &depo);

// Writes the remembered login as a confirmed login does: the user name, and the
// password sealed when it is to be remembered, else an empty `parola`. Nothing
// readable is ever written; fails (and the file unchanged) when sealing fails.
Sonuc<> hatirlananGirisKaydet(VelkoraIni &ini, const GizliDepo &depo, const QString &kullanici, const QString &parola,
                              bool hatirla);

} // namespace velkora
