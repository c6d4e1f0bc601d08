#pragma once
// The per-user protected store for remembered secrets (the remembered login
// password, the gateway and mail passwords). A value is sealed with
// XChaCha20-Poly1305 under a random key kept in a key file only its owner can
// read; the key file is created on first use. Protected values look like
// "VKS1:<base64>". A stored value without that mark is plain text left by an
// older installation: it is accepted as it is and sealed at the next save.

#include <QString>
#include <optional>

namespace velkora {

class GizliDepo {
public:
    // Key file: VELKORA_KEY_FILE, else $XDG_CONFIG_HOME/velkora/store.key
    // (~/.config/velkora/store.key).
    GizliDepo();
    explicit GizliDepo(QString anahtarDosyasi);

    static bool korunmus(const QString &saklanan);

    // The sealed form of a secret; nullopt when the key file cannot be used.
    std::optional<QString> koru(const QString &acik, QString *hata = nullptr) const;

    // The secret of a stored value: opened when sealed, as it is when plain.
    // nullopt when a sealed value cannot be opened (other user, damaged, wrong key).
    std::optional<QString> ac(const QString &saklanan, QString *hata = nullptr) const;

    const QString &anahtarDosyasi() const { return anahtarDosyasi_; }

private:
    bool anahtar(unsigned char *cikis, bool olustur, QString *hata) const;
    QString anahtarDosyasi_;
};

} // namespace velkora
