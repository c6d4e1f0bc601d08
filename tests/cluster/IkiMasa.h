#pragma once
// Two desks on two nodes doing the same thing at the same moment, round after
// round: desk k (1, 2) works on its own node through the stores the desk uses,
// on a supervised connection prepared as the desk prepares its own.

#include "data/KumeUyumu.h"
#include "db/BaglantiAyarlari.h"
#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"

#include <QThread>
#include <barrier>
#include <functional>
#include <memory>

namespace velkora::test {

// Runs masa(k, denetci, tur) for every round on both desks; a round starts on
// both only when both finished the one before. A desk whose node refused the
// connection runs no round (its rounds then fail the caller's counts).
inline void ikiMasadaYaris(const BaglantiAyarlari &dugum1, const BaglantiAyarlari &dugum2, int turSayisi,
                           const std::function<void(int, BaglantiDenetcisi &, int)> &masa) {
    std::barrier<> baslangic(2);
    auto calis = [&](int k) {
        BaglantiDenetcisi d(k == 1 ? dugum1 : dugum2, QStringLiteral("kume-masa%1").arg(k));
        d.setHazirlayici([](const QSqlDatabase &db) -> std::optional<BaglantiDenetcisi::HazirlikHatasi> {
            if (const Sonuc<bool> s = nedenselOkumalariAc(db); !s) return BaglantiDenetcisi::HazirlikHatasi{s.hata()};
            return std::nullopt;
        });
        const bool acik = bool(d.ac());
        for (int tur = 0; tur < turSayisi; ++tur) {
            baslangic.arrive_and_wait();
            if (acik) masa(k, d, tur);
        }
    };
    std::unique_ptr<QThread> a(QThread::create(calis, 1)), b(QThread::create(calis, 2));
    a->start();
    b->start();
    a->wait();
    b->wait();
}

} // namespace velkora::test
