#include "desk/main/AkisIscisi.h"

#include "db/BaglantiDenetcisi.h"
#include "desk/main/AkisOkuyucu.h"

#include <memory>

namespace velkora::desk {

struct AkisIscisi::Ic {
    std::unique_ptr<BaglantiDenetcisi> baglanti;
    std::unique_ptr<AkisOkuyucu> okuyucu;
};

AkisIscisi::AkisIscisi(BaglantiAyarlari ayar) : ayar_(std::move(ayar)) {}

AkisIscisi::~AkisIscisi() { delete ic_; }

bool AkisIscisi::hazirla() {
    if (!ic_) {
        ic_ = new Ic;
        ic_->baglanti = std::make_unique<BaglantiDenetcisi>(ayar_, QStringLiteral("masa-akis"));
        ic_->baglanti->ac(); // a failure reconnects by itself; reads report it meanwhile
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
    emit uyarilarHazir(ic_->okuyucu->uyarilariOku());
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
