#pragma once
// "Üyelik Alanları": the member's memberships, and under them the texts of
// the chosen one's area and level. New ones go through the enrolment wizard's
// hook, changes through "Üyelik Bilgilerini Düzenle".

#include "desk/ui/members/UyeSekmesi.h"

class QPlainTextEdit;

namespace velkora::desk {

class UyelikSekmesi : public UyeSekmesi {
public:
    UyelikSekmesi(UyeSekmeOrtami &ortam, const std::function<void(int)> &ekle, const std::function<void(int)> &duzenle);
    void yukle() override;
    void temizle() override;

private:
    void secildi();
    QTableWidget *uyelikler_;
    QPlainTextEdit *uyelikMemo_, *dereceMemo_;
};

} // namespace velkora::desk
