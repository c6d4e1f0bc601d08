#pragma once
// Program users at the data layer: the first user of a new installation and
// the stored form of a user's group choice. Login, password change and user
// administration are the desk's (desk/main/KullaniciDeposu.h).

#include "db/Sonuc.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace velkora {

enum class IlkKullaniciSonucu { Eklendi, ZatenVar };

// When `users` has no row: adds one with the database user name, the Argon2id
// hash of the database password, full rights and the device-station right.
// One conditional statement, so two desks starting at once add one user.
Sonuc<IlkKullaniciSonucu> ilkKullaniciEkle(const QSqlDatabase &db, const QString &kullanici, const QString &parola);

// The group choice as stored in `grupyetki`: each group id between double
// quotes, joined by ","; "Tümü" when no group is chosen.
QString grupyetkiMetni(const QList<int> &grupIdleri);

} // namespace velkora
