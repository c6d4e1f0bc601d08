#pragma once
// The money ledger's invariants, checked on the whole database: for every
// membership Odenen is the sum of its payments and Kalan = Ucret − iskonto −
// Odenen; for every instalment Kalan = Ucret − Odenen, and the paid amount of an
// instalment of a membership or a credit sale is the sum of its payments; no
// negative balance; every member's credit balance is what the sales gave less
// what the doors charged; a membership's remainder is covered by its
// instalments; every money row belongs to a member (a live row to a live
// member, an archived row to an archived one). `velkora-ctl db check` prints what does not hold.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace velkora {

struct ParaDenetimSonucu {
    bool yapildi = false; // false: the check itself failed (hata says why)
    QString hata;
    QStringList ihlaller; // one line each, in the programs' language
    bool tutarli() const { return yapildi && ihlaller.isEmpty(); }
};

// At most `enFazla` lines per kind of violation are listed (a count follows).
ParaDenetimSonucu paraDenetle(const QSqlDatabase &db, int enFazla = 50);

} // namespace velkora
