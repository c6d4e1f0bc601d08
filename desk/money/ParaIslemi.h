#pragma once
// Inside the money stores only: one user action on memberships, instalments,
// payments or credits as one unit of work on the supervised connection. On
// transactional tables a transaction (rows read FOR UPDATE stay locked until
// the end, so two desks cannot spend the same remainder); on the MyISAM tables
// of an older database a named server lock keeps two desks from interleaving.
// Row locks hold on one node of a cluster only: two desks on two nodes meet at
// certification, and the loser's unit runs again from its first read
// (sonucluIslem) or, after the last try, is refused as "busy".

#include "data/VeriKurallari.h"
#include "db/IsBirimi.h"
#include "db/Lehce.h"
#include "desk/DepoOrtak.h"
#include "desk/money/ParaHesaplari.h"

#include <optional>

namespace velkora::desk {

inline const QStringList kParaTablolari = {QStringLiteral("uyelik_kayitlari"),  QStringLiteral("odeme_plani"),
                                           QStringLiteral("odemeler"),          QStringLiteral("personel_kontor"),
                                           QStringLiteral("personel_kartlari"), QStringLiteral("personel_plan")};

// Thrown inside a unit to refuse it: everything done so far is rolled back and
// the message reaches the user.
struct ParaReddi {
    QString mesaj;
};

template <class F> auto paraIslemi(BaglantiDenetcisi &d, F &&f) -> decltype(f(d.db())) {
    using R = decltype(f(d.db()));
    return depoIslemi(d, [&](const QSqlDatabase &db) -> R {
        std::optional<AdliKilit> kilit, arsivKilidi;
        if (!tablolarIslemli(db, kParaTablolari)) {
            kilit.emplace(db, QStringLiteral("velkora_para"), 5);
            // Without row locks the member archive's own lock keeps a member
            // from being moved away while money is written for them.
            if (kilit->alindi()) arsivKilidi.emplace(db, kUyeArsivKilidi, 5);
            if (!kilit->alindi() || !arsivKilidi->alindi())
                return R::basarisiz(QStringLiteral("Başka bir istasyon şu an ödeme kaydediyor; biraz sonra yeniden "
                                                   "deneyin. Hiçbir kayıt değişmedi."));
        }
        return sonucluIslem(db, [&]() -> R {
            try {
                return f(db);
            } catch (const ParaReddi &red) {
                return R::basarisiz(red.mesaj);
            }
        });
    });
}

// The member's row, locked for the rest of the unit; refuses the unit when the
// member is gone (deleted at another desk). The archive move locks the same row
// first, so a payment and a deletion of one member never interleave: whichever
// comes second sees the other's result. Every money unit takes this lock before
// any other row of the member. The lock holds on one node only, so the unit
// also moves the member's money turn (a written row every node certifies).
inline void uyeKilitle(const QSqlDatabase &db, int personelId) {
    QSqlQuery q = calistir(db, QStringLiteral("SELECT id FROM personel_kartlari WHERE id = ? FOR UPDATE"), {personelId});
    if (!q.next()) throw ParaReddi{kParaUyesiSilindi};
    q.finish();
    uyeParaSirasiniIlerlet(db, personelId);
}

// Runs a relative or conditional update and refuses the unit when it changed
// no row (another desk got there first, or the row is gone).
inline void kosulluGuncelle(const QSqlDatabase &db, const QString &komut, const QVariantList &degerler,
                            const QString &mesaj) {
    QSqlQuery q = calistir(db, komut, degerler);
    if (q.numRowsAffected() < 1) throw ParaReddi{mesaj};
}

} // namespace velkora::desk
