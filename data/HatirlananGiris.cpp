#include "data/HatirlananGiris.h"

namespace velkora {

std::optional<AcilmisGizli> gizliAc(const GizliDepo &depo, const QString &saklanan, QString *hata) {
    if (saklanan.isEmpty()) return AcilmisGizli{};
    const auto acik = depo.ac(saklanan, hata);
    if (!acik) return std::nullopt;
    return AcilmisGizli{*acik, !GizliDepo::korunmus(saklanan)};
}

std::optional<AcilmisGizli> hatirlananParola(const VelkoraIni &ini, const GizliDepo &depo, QString *hata) {
    if (!ini.giris().parolahatirla) return AcilmisGizli{};
    return gizliAc(depo, ini.giris().parola, hata);
}

bool hatirlananGirisKaydet(VelkoraIni &ini, const GizliDepo &depo, const QString &kullanici, const QString &parola,
                           bool hatirla, QString *hata) {
    HatirlananGiris g;
    g.kullaniciadi = kullanici;
    g.parolahatirla = hatirla;
    if (hatirla) {
        const auto korunmus = depo.koru(parola, hata);
        if (!korunmus) return false;
        g.parola = *korunmus;
    }
    return ini.hatirlananGirisYaz(g, hata);
}

} // namespace velkora
