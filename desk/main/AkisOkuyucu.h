#pragma once
// The main window's reads, on a connection of their own (they run on a reading
// thread): the feed rows newer than those already delivered, the feed trim,
// the five newest member passages with their photographs (each photo read once
// and kept), and the warnings not delivered yet.

#include "db/Sonuc.h"
#include "desk/main/AkisVerileri.h"

#include <QHash>
#include <QSet>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

class AkisOkuyucu {
public:
    explicit AkisOkuyucu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    // Trims the feed when it holds more than `silLimit` rows (the `silSayi` oldest
    // go; values below 1 count as 1), then reads what is new. Rows committed late
    // by another station (a lower id than one already seen) are still delivered.
    AkisSonucu hareketleriOku(int silLimit, int silSayi);
    // Forget what was delivered (the window shows an empty feed again).
    void sifirla();

    // Photos are read only for members not in `bilinenler` (the window keeps them).
    ResimSonucu resimleriOku(const QSet<quint32> &bilinenler);
    // Warnings whose entries the window has not built yet.
    Sonuc<QList<UyariSatiri>> uyarilariOku();
    // An entry removed from the window (a later refresh may bring it back when
    // its row is still there).
    void uyariUnut(quint32 id) { uyarilar_.remove(id); }

    // Rows at most this far below the highest seen id are read again on every
    // poll, so a slow transaction's row is not skipped. The distance is in ids
    // on one server; on a cluster it is multiplied by the auto-increment step
    // (each node takes ids of its own offset: a late row may have a lower id
    // than rows of other nodes committed after it).
    static constexpr quint32 kGeriBakis = 64;

private:
    BaglantiDenetcisi &baglanti_;
    quint32 sonId_ = 0;
    quint32 geriBakis_ = kGeriBakis;
    QSet<quint32> yakinlar_; // delivered ids within the look-back range
    QSet<quint32> uyarilar_;
};

} // namespace velkora::desk
