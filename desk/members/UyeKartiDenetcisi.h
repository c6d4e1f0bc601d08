#pragma once
// The member card's state and rules without widgets: which member is shown
// (or a new one being entered), what the user typed read into column values,
// which columns changed, saving only those, and the question before leaving
// an edited member. The window `Tpersonelform` shows it, hands it what its
// boxes hold and forwards the buttons; the hooks of the other windows get
// `uyeId()`, so a payment is always booked to the member shown.

#include "desk/members/UyeDeposu.h"

#include <QByteArray>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace velkora::desk {

// What the boxes of the card hold, by column: the text of a line or text box,
// or the chosen code of a choice box (null when nothing is chosen).
using UyeGirdileri = QVariantMap;

// A date typed into a dd.mm.yyyy box of the card (the mask fills blanks with
// "_"): nullopt for bad input, an invalid date for none.
std::optional<QDate> kartTarihiOku(const QString &metin);

// The answer to "Kaydedilsin mi?" before an edited member is left.
enum class BirakmaCevabi { Kaydet, Kaydetme, Vazgec };

// What leaving the member shown came to.
enum class Birakma {
    Serbest,    // nothing was changed (a new member with nothing typed is dropped)
    Kaydedildi, // the changes were saved; the saved member is shown
    Atildi,     // the changes were dropped; the member as read is shown again (or none)
    Kaldi,      // the user stays with the edits
};

// Sonuc::tur of a refused save: the box the user is sent back to.
inline constexpr int kKartNoHatasi = 1;
inline constexpr int kBaslangicHatasi = 2;

class UyeKartiDenetcisi {
public:
    explicit UyeKartiDenetcisi(UyeDeposu &depo) : depo_(depo) {}

    // A column's typed value as a save writes it: a date as dd.mm.yyyy (blank:
    // none), an amount or a rate as every money box reads it (blank: 0, held
    // as Para), a whole number (blank: none), a text as typed. A choice box's
    // code is taken as it is. Bad input fails naming the field.
    static Sonuc<QVariant> alanOku(const UyeAlani &a, const QVariant &girdi);
    // A stored value as its line box shows it (an amount exactly as kept, a
    // rate without trailing zeros, a date as dd.mm.yyyy).
    static QString alanMetni(const UyeAlani &a, const QVariant &deger);
    // Whether a read value and a stored one are the same (amounts and rates to
    // the thousandth the column keeps; a null number is 0).
    static bool ayniDeger(const UyeAlani &a, const QVariant &eski, const QVariant &yeni);

    int uyeId() const { return uyeId_; }
    bool yeni() const { return yeni_; }
    // No member shown and none being entered.
    bool bos() const { return uyeId_ == 0 && !yeni_; }
    const Uye &yuklenen() const { return yuklenen_; }

    // Reads a member and shows it (photo too); a failed read changes nothing.
    Sonuc<> sec(int id);
    // Shows a member as read.
    void goster(const Uye &u);
    // Shows no member.
    void temizle();
    // Begins a new member (nothing of the one shown is kept).
    void yeniBaslat();
    // "Vazgeç" on a member as read: the photo as stored, the boxes from `yuklenen()`.
    void degisiklikleriAt();
    // The credit balance the doors and the dialogs change, read anew while
    // the user's edits stay.
    void bakiyeyiAl(const QVariant &kontor) { yuklenen_.alanlar.insert(QStringLiteral("kontor"), kontor); }

    // The photo shown and whether the user changed it (an empty array: cleared).
    const QByteArray &resim() const { return resim_; }
    bool resimDegisti() const { return resimDegisti_.has_value(); }
    // False with no member shown.
    bool resimKoy(const QByteArray &jpeg);
    // False when there is nothing to clear.
    bool resmiSil();

    // The columns whose typed value differs from the stored one (every column
    // of a new member); fails on the first box that cannot be read.
    Sonuc<QVariantMap> degisenler(const UyeGirdileri &g) const;
    // Something typed differs, cannot be read, or the photo changed; a new
    // member counts once something other than the start date was typed.
    bool degistiMi(const UyeGirdileri &g) const;

    // "Kaydet": the card number and the start date must be given (tur names
    // the box), then only the changed columns are written (a new member's
    // blank columns keep their defaults) and the member is read back. The id
    // saved, or 0 when there was nothing to save.
    Sonuc<int> kaydet(const UyeGirdileri &g);

    // Before the member shown is left (another member, a new one, closing):
    // nothing changed lets go at once; otherwise `sor` decides.
    Sonuc<Birakma> birak(const UyeGirdileri &g, const std::function<BirakmaCevabi()> &sor);

private:
    void resmiOku();

    UyeDeposu &depo_;
    int uyeId_ = 0;     // the member shown (0: none, or a new one)
    bool yeni_ = false; // a new member is being entered
    Uye yuklenen_;
    QByteArray resim_;
    std::optional<QByteArray> resimDegisti_;
};

} // namespace velkora::desk
