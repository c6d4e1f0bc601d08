#pragma once
// The member selection's reads: every member's list columns and the two
// criteria lists (groups, interest areas), each a plain list, and the members
// who have one of some interest codes.

#include "db/Sonuc.h"

#include <QList>
#include <QString>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

struct SecimUyesi {
    int id = 0;
    QString kartno, adi, soyadi;
    int grup_kod = 0; // 0: none
    int Cinsiyet = 0; // 1 "Kadın", 2 "Erkek"
};

// One entry of a multi-choice list: the value compared and the text shown.
struct SecimSecenegi {
    int deger = 0;
    QString metin;
};

class UyeSecimDeposu {
public:
    explicit UyeSecimDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    // Every member's list columns, by card number.
    Sonuc<QList<SecimUyesi>> uyeler();
    // "Üyelik Grubu": value the group's id, text its name.
    Sonuc<QList<SecimSecenegi>> gruplar();
    // "İlgi Alanları": value the code, text the description, by code.
    Sonuc<QList<SecimSecenegi>> ilgiAlanlari();
    // The members who have at least one of the codes (each once).
    Sonuc<QList<int>> ilgiAlaniUyeleri(const QList<int> &kodlar);

private:
    BaglantiDenetcisi &baglanti_;
};

} // namespace velkora::desk
