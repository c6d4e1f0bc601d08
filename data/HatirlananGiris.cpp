/*
 * Joins the login settings to GizliDepo: reading opens the stored password and notes whether it
 * was readable, saving seals it before the settings are touched.
 */
#include "data/HatirlananGiris.h"

namespace velkora {

Sonuc<AcilmisGizli> gizliAc(const GizliDepo &depo, const QString &saklanan) {
    // An empty value returns here, so it is not marked for sealing although it lacks the mark.
    if (saklanan.isEmpty()) return AcilmisGizli{};
    const Sonuc<QString> acik = depo.ac(saklanan);
    if (!acik) return Sonuc<AcilmisGizli>::basarisiz(acik.hata());
    return AcilmisGizli{*acik, !GizliDepo::korunmus(saklanan)};
}

Sonuc<AcilmisGizli> hatirlananParola(const VelkoraIni &ini, const GizliDepo &depo) {
    if (!ini.giris().parolahatirla) return AcilmisGizli{};
    return gizliAc(depo, ini.giris().parola);
}

Sonuc<> hatirlananGirisKaydet(VelkoraIni &ini, const GizliDepo &depo, const QString &kullanici, const QString &parola,
                              bool hatirla) {
    HatirlananGiris g;
    g.kullaniciadi = kullanici;
    g.parolahatirla = hatirla;
    if (hatirla) {
        const Sonuc<QString> korunmus = depo.koru(parola);
        // Leaving before hatirlananGirisYaz keeps the previously remembered login in place.
        if (!korunmus) return Sonuc<>::basarisiz(korunmus.hata());
        g.parola = *korunmus;
    }
    return ini.hatirlananGirisYaz(g);
}

} // namespace velkora
