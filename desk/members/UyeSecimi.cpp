/*
 * Holds the loaded members in one fixed list and expresses each view as positions in it. `yukle`
 * must come first; it fills `uyeler_` and the matching search keys, then resets the views.
 * Criteria fill `kriterGorunen_` and copy it to `gorunen_`; search and "Seç" change only
 * `gorunen_`, so clearing the search can return to the criteria. `sonuc` turns the rows finally
 * shown into ids.
 */
#include "desk/members/UyeSecimi.h"

#include "helpers/Yardimcilar.h"

#include <QLocale>
#include <QSet>

namespace velkora::desk {

namespace {
// Accepts only the digits 0 to 9. An empty text is no number and so compares as text.
bool rakamlar(const QString &s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Card numbers made of digits compare as numbers (15 lies below 1000, and
// "01500" equals 1500), of any length; anything else compares as text.
int kartKarsilastir(const QString &a, const QString &b) {
    if (rakamlar(a) && rakamlar(b)) {
        qsizetype i = 0, j = 0;
        while (i + 1 < a.size() && a[i] == u'0') ++i;
        while (j + 1 < b.size() && b[j] == u'0') ++j;
        // The loops above leave the last digit, so "000" becomes "0". Without leading zeros the
        // longer number is the larger, and equal lengths can be compared digit by digit as text;
        // nothing is converted, so no length overflows.
        const qsizetype la = a.size() - i, lb = b.size() - j;
        if (la != lb) return la < lb ? -1 : 1;
        return QStringView(a).mid(i).compare(QStringView(b).mid(j));
    }
    return QString::compare(a, b);
}

QString kucukHarf(const QString &s) { return turkceKucuk(s); }
} // namespace

Sonuc<> UyeSecimi::yukle() {
    auto u = depo_.uyeler();
    if (!u) return Sonuc<>::basarisiz(u.hata());
    auto g = depo_.gruplar();
    if (!g) return Sonuc<>::basarisiz(g.hata());
    auto i = depo_.ilgiAlanlari();
    if (!i) return Sonuc<>::basarisiz(i.hata());
    // Stored only after all three reads succeeded, so a failed reload leaves the earlier lists and
    // view whole.
    uyeler_ = std::move(*u);
    gruplar_ = std::move(*g);
    ilgiAlanlari_ = std::move(*i);
    aramaAnahtari_.clear();
    aramaAnahtari_.reserve(uyeler_.size());
    // Entry i belongs to `uyeler_[i]`; `ara` depends on both lists having the same order and
    // length.
    for (const SecimUyesi &s : uyeler_) aramaAnahtari_.append({kucukHarf(s.kartno), kucukHarf(s.adi), kucukHarf(s.soyadi)});
    // The old positions refer to the previous list and could lie outside the new one.
    filtreyiTemizle();
    return {};
}

QList<int> UyeSecimi::gorunenIdler() const {
    QList<int> l;
    l.reserve(gorunen_.size());
    for (int i : gorunen_) l.append(uyeler_[i].id);
    return l;
}

bool UyeSecimi::uyar(const SecimUyesi &u, const SecimKriterleri &k, bool ilgiUyesi) {
    // Both ends are included: "10" to "20" takes "020" but not "21". Numeric ends given the wrong
    // way round match no numeric card.
    if (!k.kartindan.isEmpty() && !k.kartina.isEmpty() &&
        (kartKarsilastir(u.kartno, k.kartindan) < 0 || kartKarsilastir(u.kartno, k.kartina) > 0))
        return false;
    if (k.cinsiyet != 0 && u.Cinsiyet != k.cinsiyet) return false;
    if (!k.gruplar.isEmpty() && !k.gruplar.contains(u.grup_kod)) return false;
    if (!k.ilgiAlanlari.isEmpty() && !ilgiUyesi) return false;
    return true;
}

Sonuc<> UyeSecimi::kriterUygula(const SecimKriterleri &k) {
    QSet<int> ilgi;
    if (!k.ilgiAlanlari.isEmpty()) {
        // Asked before anything is stored, so a failed query leaves the current criteria and view
        // in place.
        const auto l = depo_.ilgiAlaniUyeleri(k.ilgiAlanlari);
        if (!l) return Sonuc<>::basarisiz(l.hata());
        ilgi = QSet<int>(l->cbegin(), l->cend());
    }
    kriterler_ = k;
    kriterGorunen_.clear();
    for (int i = 0; i < uyeler_.size(); ++i)
        if (uyar(uyeler_[i], k, ilgi.contains(uyeler_[i].id))) kriterGorunen_.append(i);
    gorunen_ = kriterGorunen_;
    filtre_ = Filtre::Kriter;
    return {};
}

void UyeSecimi::ara(const QString &metin) {
    if (metin.isEmpty()) {
        // Back to what the criteria boxes show, never silently to everyone.
        gorunen_ = kriterGorunen_;
        filtre_ = Filtre::Kriter;
        return;
    }
    const QString m = kucukHarf(metin);
    gorunen_.clear();
    // Searches every member, not just the rows shown, and leaves `kriterGorunen_` alone for the
    // way back.
    for (int i = 0; i < uyeler_.size(); ++i) {
        const auto &a = aramaAnahtari_[i];
        if (a[0].startsWith(m) || a[1].startsWith(m) || a[2].startsWith(m)) gorunen_.append(i);
    }
    filtre_ = Filtre::Arama;
}

void UyeSecimi::seciliBirak(const QList<int> &idler) {
    const QSet<int> secili(idler.cbegin(), idler.cend());
    QList<int> kalan;
    // Walking the rows shown keeps their order and ignores ids that are not visible; an empty list
    // leaves nobody.
    for (int i : gorunen_)
        if (secili.contains(uyeler_[i].id)) kalan.append(i);
    gorunen_ = kalan;
    filtre_ = Filtre::Secili;
}

void UyeSecimi::filtreyiTemizle() {
    kriterler_ = {};
    kriterGorunen_.clear();
    kriterGorunen_.reserve(uyeler_.size());
    for (int i = 0; i < uyeler_.size(); ++i) kriterGorunen_.append(i);
    gorunen_ = kriterGorunen_;
    filtre_ = Filtre::Yok;
}

QList<int> UyeSecimi::sonuc(const QList<int> &seciliIdler) {
    // A single selected row is no choice. With 7, 12 and 15 shown, selecting 12 returns all three,
    // while selecting 15 and 7 returns 7, 15 and narrows the view to them.
    if (seciliIdler.size() > 1) seciliBirak(seciliIdler);
    return gorunenIdler();
}

QString UyeSecimi::listeMetni(const QList<int> &idler) {
    // Joining an empty list would give "()" instead.
    if (idler.isEmpty()) return QStringLiteral("(\"\")");
    QStringList l;
    for (int id : idler) l << QStringLiteral("\"%1\"").arg(id);
    return u'(' + l.join(u',') + u')';
}

std::pair<QString, QString> UyeSecimi::aralikKisayolu(const QString &kartindan, const QString &kartina,
                                                      const QString &kartno) {
    // Cut before comparing: the boxes hold the shortened number, so a 25-character one would never
    // match them and a second double click could not empty the range.
    const QString k = kartno.left(20);
    if (kartindan == k && kartina == k) return {QString(), QString()};
    return {k, k};
}

} // namespace velkora::desk
