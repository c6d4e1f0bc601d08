#pragma once
// The member selection ("Personel Seçimi") without its widgets: the members
// and the criteria lists read once, the view the dialog's grid shows (criteria,
// search, or the rows kept with "Seç"), and the choice handed to the caller as
// a list of member ids that the caller binds as values.
//
// An empty choice is nobody; a criterion that matches nobody leaves nobody;
// the group criterion compares the member's `grup_kod` with the group's id,
// the value the member card stores there.

#include "desk/members/UyeSecimDeposu.h"

#include <QList>
#include <QString>
#include <array>
#include <utility>

namespace velkora::desk {

struct SecimKriterleri {
    // The range counts only when both ends are given; card numbers of digits
    // compare as numbers, others as text.
    QString kartindan, kartina;
    QList<int> gruplar;      // group ids; empty: "Farketmez"
    QList<int> ilgiAlanlari; // interest codes; empty: "Farketmez"
    int cinsiyet = 0;        // 0 "Farketmez", 1 "Kadın", 2 "Erkek"
};

class UyeSecimi {
public:
    enum class Filtre { Yok, Kriter, Arama, Secili };

    explicit UyeSecimi(UyeSecimDeposu &depo) : depo_(depo) {}

    // Reads the members and both criteria lists; the view shows everyone.
    Sonuc<> yukle();
    const QList<SecimUyesi> &uyeler() const { return uyeler_; }
    const QList<SecimSecenegi> &gruplar() const { return gruplar_; }
    const QList<SecimSecenegi> &ilgiAlanlari() const { return ilgiAlanlari_; }

    // Positions in uyeler() of the rows shown, in display order.
    const QList<int> &gorunen() const { return gorunen_; }
    QList<int> gorunenIdler() const;
    Filtre filtre() const { return filtre_; }
    const SecimKriterleri &kriterler() const { return kriterler_; }

    // Any change of the criteria: the view is rebuilt from them alone.
    Sonuc<> kriterUygula(const SecimKriterleri &k);
    // Search: prefix of card number, name or surname, letter case ignored the
    // Turkish way. It looks through every member; an empty text goes back to
    // the criteria.
    void ara(const QString &metin);
    // "Seç": only these members remain shown.
    void seciliBirak(const QList<int> &idler);
    // "Filtreyi temizle": no criteria, everyone shown.
    void filtreyiTemizle();

    // "Tamam": with more than one selected row those rows, else every row shown;
    // in display order. Empty means nobody.
    QList<int> sonuc(const QList<int> &seciliIdler);

    // The display form: ("7","12"); ("") for nobody.
    static QString listeMetni(const QList<int> &idler);
    // Double click on a member: both range boxes get its card number (at most 20
    // characters), or are emptied when both already hold it. New (kartindan, kartina).
    static std::pair<QString, QString> aralikKisayolu(const QString &kartindan, const QString &kartina,
                                                      const QString &kartno);
    // Whether one member meets the criteria; `ilgiUyesi` tells whether the
    // member has one of the chosen interest areas (ignored without them).
    static bool uyar(const SecimUyesi &u, const SecimKriterleri &k, bool ilgiUyesi);

private:
    UyeSecimDeposu &depo_;
    QList<SecimUyesi> uyeler_;
    QList<std::array<QString, 3>> aramaAnahtari_; // kartno, adi, soyadi in Turkish lower case
    QList<SecimSecenegi> gruplar_, ilgiAlanlari_;
    QList<int> gorunen_;
    QList<int> kriterGorunen_;
    SecimKriterleri kriterler_;
    Filtre filtre_ = Filtre::Yok;
};

} // namespace velkora::desk
