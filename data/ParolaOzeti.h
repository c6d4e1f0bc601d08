#pragma once
// Program user passwords: Argon2id hash strings (salt and cost inside the string).

#include <QString>

namespace velkora {

// An empty result means the hash could not be made (out of memory).
QString parolaOzeti(const QString &parola);

// True when the password matches the stored hash string. Anything that is not
// an Argon2id string (an empty or foreign value) never matches.
bool parolaDogrula(const QString &ozet, const QString &parola);

} // namespace velkora
