#pragma once
// The deleted-member archive ("Silinen Personeller"): the archived members,
// restoring one with all its records, and deleting one for good. The moves
// are the data rules' atomic ones: a refusal or a failure changes nothing.

#include "db/Sonuc.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

struct ArsivUyesi {
    int id = 0;
    QString kartno, adi, soyadi;
    QVariant grup_kod; // as stored (null when none)
    QString TCKimlikNo, MailAdres, CepTel;
};

class ArsivDeposu {
public:
    explicit ArsivDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    // Every archived member, by card number (the same card may appear more than once).
    Sonuc<QList<ArsivUyesi>> uyeler();
    // Refused with a message when a live member holds the card now (named) or a
    // live row has one of the archived ids.
    Sonuc<> geriAl(int id);
    Sonuc<> kaliciSil(int id);

private:
    BaglantiDenetcisi &baglanti_;
};

// The question asked before deleting for good.
QString kaliciSilmeSorusu();

} // namespace velkora::desk
