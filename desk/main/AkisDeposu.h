#pragma once
// The writes on the main window's feed: the passes (`hareketler`) and the
// warning queue (`uyari_tampon`), on the desk's supervised connection. The
// reads are AkisOkuyucu's, on the reading thread's own connection.

#include "db/Sonuc.h"

#include <QtGlobal>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

class AkisDeposu {
public:
    explicit AkisDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    // Every pass of the feed removed ("Tabloyu Temizle", the device station's start).
    Sonuc<> hareketleriTemizle();
    // One warning removed from the queue (closed in the main window).
    Sonuc<> uyariSil(quint32 id);

private:
    BaglantiDenetcisi &baglanti_;
};

} // namespace velkora::desk
