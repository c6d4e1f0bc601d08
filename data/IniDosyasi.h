#pragma once
// A Windows-style INI file: sections in brackets, key=value lines. Section and
// key names are compared without regard to letter case. Writing a key keeps
// every other line as it was. Files are UTF-8; a file that is not valid UTF-8
// is read as Windows-1254 (files of older installations).

#include "helpers/Para.h"
#include "db/Sonuc.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velkora {

class IniDosyasi {
public:
    IniDosyasi() = default;
    // A missing or unreadable file gives an empty one (every key at its default).
    static IniDosyasi yukle(const QString &yol);

    const QString &yol() const { return yol_; }
    bool mevcut() const { return mevcut_; }

    std::optional<QString> deger(const QString &bolum, const QString &anahtar) const;
    QString metin(const QString &bolum, const QString &anahtar, const QString &varsayilan = {}) const;
    // Not a whole number (after trimming) → the default.
    int tamsayi(const QString &bolum, const QString &anahtar, int varsayilan) const;
    // Any number other than 0 is true; not a number → the default.
    bool mantiksal(const QString &bolum, const QString &anahtar, bool varsayilan) const;
    // An amount as the programs write it: "2.5" and "2,5" both read as 2,50;
    // anything else → the default.
    Para para(const QString &bolum, const QString &anahtar, Para varsayilan) const;

    void yaz(const QString &bolum, const QString &anahtar, const QString &deger);
    // A file that holds a password is written readable and writable by its
    // owner only (0600), whatever mode it had: set for Velkora.ini and MesajAyar.ini.
    void sahibeOzelKaydet(bool evet) { sahibeOzel_ = evet; }
    // Writes the file back (UTF-8, its own line ends), atomically.
    Sonuc<> kaydet() const;

private:
    struct Konum {
        qsizetype bolumSatiri = -1; // line of the section header
        qsizetype bolumSonu = -1;   // one past the section's last line
        qsizetype anahtarSatiri = -1;
    };
    Konum bul(const QString &bolum, const QString &anahtar) const;

    QString yol_;
    QStringList satirlar_;
    QString satirSonu_ = QStringLiteral("\n");
    bool bom_ = false;
    bool mevcut_ = false;
    bool sahibeOzel_ = false;
};

} // namespace velkora
