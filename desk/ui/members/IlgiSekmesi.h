#pragma once
// "İlgi Alanları": the interest areas not yet given (left) and the member's
// (right), moved with "-->", "<--", ">>>", "<<<" or a double click.

#include "desk/ui/members/UyeSekmesi.h"

namespace velkora::desk {

class IlgiSekmesi : public UyeSekmesi {
public:
    IlgiSekmesi(UyeSekmeOrtami &ortam, const std::function<void(int)> &ilgiAlaniKodlari);
    void yukle() override;
    void temizle() override;

    // The selected areas (or the current one) / all from the current one down.
    void ekle();
    void cikar();
    void tumunuEkle();
    void tumunuCikar();

private:
    QTableWidget *sol_, *sag_;
};

} // namespace velkora::desk
