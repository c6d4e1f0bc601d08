#pragma once
// The per-user protected store for remembered secrets (the remembered login
// password, the gateway and mail passwords). A value is sealed with
// XChaCha20-Poly1305 under a random key kept in a key file only its owner can
// read; the key file is created on first use. Protected values look like
// "VKS1:<base64>". A stored value without that mark is plain text left by an
// older installation: it is accepted as it is and sealed at the next save.

#include "db/Sonuc.h"

#include <QString>

namespace velkora {

class GizliDepo {
public:
    // Key file: VELKORA_KEY_FILE, else $XDG_CONFIG_HOME/velkora/store.key
    // (~/.config/velkora/store.key).
    GizliDepo();
    explicit GizliDepo(QString anahtarDosyasi);

    static bool korunmus(const QString &saklanan);

    // The sealed form of a secret; fails when the key file cannot be used.
    Sonuc<QString> koru(const QString &acik) const;

    // The secret of a stored value: opened when sealed, as it is when plain.
    // Fails when a sealed value cannot be opened (other user, damaged, wrong key).
    Sonuc<QString> ac(const QString &saklanan) const;

    const QString &anahtarDosyasi() const { return anahtarDosyasi_; }

private:
    Sonuc<> anahtar(unsigned char *cikis, bool olustur) const;
    QString anahtarDosyasi_;
};

} // namespace velkora
