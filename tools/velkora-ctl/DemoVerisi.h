#pragma once
#include "db/Sonuc.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace velkora::ctl {

// A small coherent demo site: door groups, devices on loopback terminal ports
// (4371-4374, the ports `zk-sim --base-port 4371` plays), day schedules with
// windows, members with plans, memberships, instalments and credits, a visitor
// card pool with one open visit. Dates are relative to `bugun`.
// Loads nothing when members already exist; a failing statement leaves nothing
// half-written on an InnoDB database. A refusal because members exist fails
// with the kind kDemoZatenVar.
constexpr int kDemoZatenVar = 1;
Sonuc<> demoVerisiYukle(const QSqlDatabase &db, const QDate &bugun);

// The settings the demo relies on, added to the settings folder where missing:
// the photo panel on (`ResimGoster` in Velkora.ini, an explicit value is kept)
// and the member date column of the demo's "Doğum Günü" type under
// [OzelAlanlar] of MesajAyar.ini (else the message service skips that type).
// What was added goes to yapilanlar.
Sonuc<> demoAyarlariYaz(const QString &klasor, QStringList *yapilanlar);

} // namespace velkora::ctl
