#pragma once
// Program users: the first user of a new installation, the password check
// shared by login and password change, and the restriction lists written on
// every save of a user row.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace velkora {

enum class IlkKullaniciSonucu { Eklendi, ZatenVar, Hata };

// When `users` has no row: adds one with the database user name, the Argon2id
// hash of the database password, full rights and the device-station right.
// One conditional statement, so two desks starting at once add one user.
IlkKullaniciSonucu ilkKullaniciEkle(const QSqlDatabase &db, const QString &kullanici, const QString &parola,
                                    QString *hata = nullptr);

// The `id` of the user with that name whose stored hash matches the password.
std::optional<int> kullaniciDogrula(const QSqlDatabase &db, const QString &kullanici, const QString &parola);

// Stores a fresh salted hash of the new password for the user, after checking
// the old one. False with a reason when the old password does not match.
bool parolaDegistir(const QSqlDatabase &db, int kullaniciId, const QString &eski, const QString &yeni,
                    QString *hata = nullptr);

// The group choice as stored in `grupyetki`: each group id between double
// quotes, joined by ","; "Tümü" when no group is chosen.
QString grupyetkiMetni(const QList<int> &grupIdleri);

// Before a user row is saved: `grupyetki` from the chosen groups, the three
// other restriction lists emptied.
bool yetkiListeleriniYaz(const QSqlDatabase &db, int kullaniciId, const QList<int> &grupIdleri,
                         QString *hata = nullptr);

} // namespace velkora
