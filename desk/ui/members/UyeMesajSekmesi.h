#pragma once
// "Mesaj ve Uyarılar": the member's message plans (name, last sent date and
// time); new and edited plans go through the message dialog's hooks.

#include "desk/ui/members/UyeSekmesi.h"

namespace velkora::desk {

class UyeMesajSekmesi : public UyeSekmesi {
public:
    UyeMesajSekmesi(UyeSekmeOrtami &ortam, const std::function<void(int)> &ekle,
                    const std::function<void(int, int)> &duzenle);
    void yukle() override;
    void temizle() override;

private:
    QTableWidget *mesajlar_;
};

} // namespace velkora::desk
