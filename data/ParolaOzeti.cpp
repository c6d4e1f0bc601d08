/*
 * Makes and checks password strings with libsodium. Both functions start with sodium_init(), which
 * may be called repeatedly, and both hash the UTF-8 bytes, so a change of encoding in one would
 * break matches with stored strings.
 */
#include "data/ParolaOzeti.h"

#include <sodium.h>

namespace velkora {

QString parolaOzeti(const QString &parola) {
    if (sodium_init() < 0) return {};
    const QByteArray p = parola.toUtf8();
    char ozet[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(ozet, p.constData(), static_cast<unsigned long long>(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(ozet);
}

bool parolaDogrula(const QString &ozet, const QString &parola) {
    if (sodium_init() < 0) return false;
    const QByteArray o = ozet.toLatin1();
    // Valid strings are shorter than crypto_pwhash_STRBYTES, which counts the terminating zero.
    if (!o.startsWith(crypto_pwhash_argon2id_STRPREFIX) || o.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray p = parola.toUtf8();
    return crypto_pwhash_str_verify(o.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

} // namespace velkora
