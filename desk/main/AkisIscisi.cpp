/*
 * Turns queued requests into reads on the reading thread: each read slot first makes the
 * connection and reader if needed, runs the read and emits its result. sifirla and uyariUnut do
 * nothing until a reader exists. bitir closes the connection and has to run on that same thread,
 * before it ends.
 */
#include "desk/main/AkisIscisi.h"

#include "db/BaglantiDenetcisi.h"
#include "desk/main/AkisOkuyucu.h"

#include <memory>

namespace velkora::desk {

struct AkisIscisi::Ic {
    std::unique_ptr<BaglantiDenetcisi> baglanti;
    // Declared after the connection so that it is destroyed first: the reader holds a reference to
    // it.
    std::unique_ptr<AkisOkuyucu> okuyucu;
};

AkisIscisi::AkisIscisi(BaglantiAyarlari ayar) : ayar_(std::move(ayar)) {}

AkisIscisi::~AkisIscisi() { delete ic_; }

bool AkisIscisi::hazirla() {
    if (!ic_) {
        ic_ = new Ic;
        ic_->baglanti = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("masa-akis"));
        // A failure is logged by the supervisor and reconnects by itself; the
        // reads report it to the window meanwhile.
        static_cast<void>(ic_->baglanti->ac());
        ic_->okuyucu = std::make_unique<AkisOkuyucu>(*ic_->baglanti);
    }
    return true;
}

void AkisIscisi::hareketOku(int silLimit, int silSayi) {
    hazirla();
    emit hareketlerHazir(ic_->okuyucu->hareketleriOku(silLimit, silSayi));
}

void AkisIscisi::resimOku(const QSet<quint32> &bilinenler) {
    hazirla();
    emit resimlerHazir(ic_->okuyucu->resimleriOku(bilinenler));
}

void AkisIscisi::uyariOku() {
    hazirla();
    const Sonuc<QList<UyariSatiri>> l = ic_->okuyucu->uyarilariOku();
    // A failed read emits an empty list together with the error text.
    emit uyarilarHazir(l.degerVeya({}), l.hata());
}

void AkisIscisi::sifirla() {
    if (ic_) ic_->okuyucu->sifirla();
}

void AkisIscisi::uyariUnut(quint32 id) {
    if (ic_) ic_->okuyucu->uyariUnut(id);
}

void AkisIscisi::bitir() {
    if (ic_) ic_->baglanti->kapat();
    delete ic_;
    ic_ = nullptr;
}

} // namespace velkora::desk
