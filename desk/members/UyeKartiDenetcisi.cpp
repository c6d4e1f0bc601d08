/*
 * Turns what the card's boxes hold into typed column values, compares them with the member as last
 * read, and saves only the differences. `alanOku` feeds `degisenler`, whose map of changed columns
 * answers both `degistiMi` and `kaydet`; `birak` asks the first and, if the user agrees, runs the
 * second. A member is shown when `uyeId_` is set, a new one is being entered when `yeni_` is, and
 * with neither the card is empty and takes no photo or save. A photo edit waits in `resimDegisti_`
 * until it is saved or dropped.
 */
#include "desk/members/UyeKartiDenetcisi.h"

namespace velkora::desk {

namespace {

// Shared by reading and showing, so a date put in a box by `alanMetni` reads back as the same
// date.
const QString kTarihBicimi = QStringLiteral("dd.MM.yyyy");

// A rate: the digits it keeps, without trailing zeros ("12,5", "100").
QString oranMetni(Para p) {
    // Relies on the text having a decimal comma: "12,500" becomes "12,5" and "100,000" becomes
    // "100", but zeros of a bare "100" would be cut too.
    QString t = p.tamMetin();
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u',')) t.chop(1);
    return t;
}

} // namespace

std::optional<QDate> kartTarihiOku(const QString &metin) {
    QString t = metin;
    t.remove(u'_');
    // An untouched mask "__.__.____" is ".." by now and counts as blank. The dots are removed from
    // a copy because the parse below still needs them; "31.02.2024" gets that far and ends as
    // nullopt.
    if (QString(t).remove(u'.').trimmed().isEmpty()) return QDate();
    const QDate d = QDate::fromString(t.trimmed(), kTarihBicimi);
    if (!d.isValid()) return std::nullopt;
    return d;
}

Sonuc<QVariant> UyeKartiDenetcisi::alanOku(const UyeAlani &a, const QVariant &girdi) {
    const bool metin = girdi.typeId() == QMetaType::QString;
    switch (a.tur) {
    case AlanTuru::Metin: return QVariant(girdi.toString());
    case AlanTuru::Tarih: {
        // A value that is already a date skips the text parser; an invalid one becomes null, like
        // a blank box.
        if (!metin) return girdi.toDate().isValid() ? QVariant(girdi.toDate()) : QVariant();
        const std::optional<QDate> t = kartTarihiOku(girdi.toString());
        if (!t) return Sonuc<QVariant>::basarisiz(QStringLiteral("\"%1\" geçerli bir tarih değil.").arg(a.baslik));
        return t->isValid() ? QVariant(*t) : QVariant();
    }
    case AlanTuru::Ondalik: {
        // Read as every money box reads, so "12.5" and "1.250" mean the same in every window.
        const QString s = girdi.toString();
        // A blank amount is a zero `Para`, not null, which is why `degistiMi` tests amounts with
        // `sifir()`.
        if (s.trimmed().isEmpty()) return QVariant::fromValue(Para());
        const std::optional<Para> p = Para::coz(s);
        if (!p) return Sonuc<QVariant>::basarisiz(QStringLiteral("\"%1\" geçerli bir sayı değil.").arg(a.baslik));
        return QVariant::fromValue(*p);
    }
    case AlanTuru::Tamsayi:
        if (!metin) return girdi; // a choice box's code, or null
        return girdi.toString().trimmed().isEmpty() ? QVariant() : QVariant(girdi.toString().toInt());
    }
    return girdi;
}

QString UyeKartiDenetcisi::alanMetni(const UyeAlani &a, const QVariant &deger) {
    // Tested before the type, so a null amount shows as an empty box and not as zero.
    if (deger.isNull()) return {};
    switch (a.tur) {
    case AlanTuru::Tarih: return deger.toDate().isValid() ? deger.toDate().toString(kTarihBicimi) : QString();
    case AlanTuru::Ondalik: {
        const Para p = ondalikDegeri(deger).value_or(Para());
        // An income is shown exactly as kept (not rounded to two decimals).
        return a.kolon == QLatin1String("AylikGelir") ? p.tamMetin() : oranMetni(p);
    }
    default: return deger.toString();
    }
}

bool UyeKartiDenetcisi::ayniDeger(const UyeAlani &a, const QVariant &eski, const QVariant &yeni) {
    switch (a.tur) {
    // A null text and an empty one both give "", so an untouched blank box is no change.
    case AlanTuru::Metin: return eski.toString() == yeni.toString();
    case AlanTuru::Tarih: return eski.toDate() == yeni.toDate();
    // Null and 0 are different here. `toInt()` gives 0 for null, so nullness has to be compared
    // first.
    case AlanTuru::Tamsayi: return eski.isNull() == yeni.isNull() && (eski.isNull() || eski.toInt() == yeni.toInt());
    case AlanTuru::Ondalik: return ondalikDegeri(eski) == ondalikDegeri(yeni);
    }
    return false;
}

Sonuc<> UyeKartiDenetcisi::sec(int id) {
    Sonuc<Uye> u = depo_.oku(id);
    if (!u) return Sonuc<>::basarisiz(u.hata(), u.tur());
    goster(*u);
    return {};
}

void UyeKartiDenetcisi::goster(const Uye &u) {
    yeni_ = false;
    uyeId_ = u.id();
    yuklenen_ = u;
    // Needs `uyeId_` already set, since the photo is read by it; this also drops a pending photo
    // edit of the member shown before.
    resmiOku();
}

void UyeKartiDenetcisi::temizle() {
    uyeId_ = 0;
    yeni_ = false;
    yuklenen_ = {};
    resim_.clear();
    resimDegisti_.reset();
}

void UyeKartiDenetcisi::yeniBaslat() {
    temizle();
    // Must follow `temizle()`, which sets the flag to false.
    yeni_ = true;
}

void UyeKartiDenetcisi::degisiklikleriAt() {
    // A new member has no stored photo to go back to.
    if (yeni_ || uyeId_ == 0) return;
    resmiOku();
}

void UyeKartiDenetcisi::resmiOku() {
    resimDegisti_.reset();
    Sonuc<QByteArray> r = depo_.resim(uyeId_);
    // A photo that cannot be read shows as none, but `resimDegisti_` stays unset, so this does not
    // count as an edit.
    resim_ = r ? *r : QByteArray();
}

bool UyeKartiDenetcisi::resimKoy(const QByteArray &jpeg) {
    if (bos()) return false;
    resim_ = jpeg;
    // Kept apart from `resim_`: one is what is shown, the other what the next save hands to the
    // store.
    resimDegisti_ = jpeg;
    return true;
}

bool UyeKartiDenetcisi::resmiSil() {
    if (bos()) return false;
    if (resim_.isEmpty() && !resimDegisti_) return false;
    resim_.clear();
    // Not the same as `reset()`: unset means the photo is unchanged, an empty array means it was
    // cleared.
    resimDegisti_ = QByteArray();
    return true;
}

Sonuc<QVariantMap> UyeKartiDenetcisi::degisenler(const UyeGirdileri &g) const {
    QVariantMap d;
    for (auto it = g.begin(); it != g.end(); ++it) {
        const UyeAlani *a = uyeAlani(it.key());
        // Keys that are no known column are passed over, so the caller may hand in extra ones.
        if (!a) continue;
        Sonuc<QVariant> v = alanOku(*a, it.value());
        if (!v) return Sonuc<QVariantMap>::basarisiz(v.hata());
        // A column missing from `g` is never compared and so never written.
        if (yeni_ || !ayniDeger(*a, yuklenen_.alanlar.value(a->kolon), *v)) d.insert(a->kolon, *v);
    }
    return d;
}

bool UyeKartiDenetcisi::degistiMi(const UyeGirdileri &g) const {
    if (resimDegisti_) return true;
    if (bos()) return false;
    const Sonuc<QVariantMap> d = degisenler(g);
    // Unreadable input counts as an edit; otherwise `birak` would let the member go and the typing
    // would be lost without a question.
    if (!d) return true;
    if (!yeni_) return !d->isEmpty();
    for (auto it = d->begin(); it != d->end(); ++it) {
        if (it.key() == QLatin1String("giristarihi")) continue;
        const QVariant &v = it.value();
        // Blank amounts arrive as zero, so a typed 0 cannot be told from nothing. A chosen code 0
        // does count, because its text "0" is not empty.
        if (v.metaType() == QMetaType::fromType<Para>()) {
            if (!v.value<Para>().sifir()) return true;
        } else if (!v.isNull() && !v.toString().isEmpty()) {
            return true;
        }
    }
    return false;
}

Sonuc<int> UyeKartiDenetcisi::kaydet(const UyeGirdileri &g) {
    if (bos()) return 0;
    if (g.value(QStringLiteral("kartno")).toString().trimmed().isEmpty())
        return Sonuc<int>::basarisiz(kKartNoBos, kKartNoHatasi);
    // Refuses only a blank date. Bad input gives nullopt, passes here and is refused by
    // `degisenler`, whose message names the box.
    if (const std::optional<QDate> b = kartTarihiOku(g.value(QStringLiteral("giristarihi")).toString()); b && !b->isValid())
        return Sonuc<int>::basarisiz(kBaslangicBos, kBaslangicHatasi);
    Sonuc<QVariantMap> d = degisenler(g);
    if (!d) return Sonuc<int>::basarisiz(d.hata());
    int id = uyeId_;
    if (yeni_) {
        // Blank boxes of a new member keep the column defaults.
        for (auto it = d->begin(); it != d->end();) {
            // A blank text is an empty QString inside the QVariant, which `isNull()` does not
            // report, hence the second test. `erase` returns the next entry, so only the other
            // branch steps on.
            if (it.value().isNull() || (it.value().typeId() == QMetaType::QString && it.value().toString().isEmpty()))
                it = d->erase(it);
            else ++it;
        }
        Sonuc<int> r = depo_.ekle(*d, resimDegisti_);
        if (!r) return r;
        id = *r;
    } else {
        if (d->isEmpty() && !resimDegisti_) return id;
        // A failed write returns before any state changes, so the edits and the pending photo
        // remain for another try.
        if (Sonuc<> r = depo_.kaydet(id, *d, resimDegisti_); !r) return Sonuc<int>::basarisiz(r.hata(), r.tur());
    }
    // Set before the member is read back: if that read fails, the card still stands on the saved
    // member, and a second save updates it instead of inserting it again.
    yeni_ = false;
    uyeId_ = id;
    resimDegisti_.reset();
    // What the server holds now is what the card shows (other columns may
    // have been changed at another station meanwhile).
    if (Sonuc<Uye> u = depo_.oku(id)) goster(*u);
    return id;
}

Sonuc<Birakma> UyeKartiDenetcisi::birak(const UyeGirdileri &g, const std::function<BirakmaCevabi()> &sor) {
    if (!degistiMi(g)) {
        // Drops the empty entry, so the card no longer counts as entering a new member.
        if (yeni_) temizle();
        return Birakma::Serbest;
    }
    switch (sor()) {
    case BirakmaCevabi::Kaydet: {
        Sonuc<int> r = kaydet(g);
        // A refused save comes back as a failure with its `tur`, so the caller can stay and go to
        // the box concerned.
        if (!r) return Sonuc<Birakma>::basarisiz(r.hata(), r.tur());
        return Birakma::Kaydedildi;
    }
    case BirakmaCevabi::Kaydetme:
        // For an existing member this restores only the photo; the caller refills the boxes from
        // `yuklenen()`.
        if (yeni_) temizle();
        else degisiklikleriAt();
        return Birakma::Atildi;
    case BirakmaCevabi::Vazgec: break;
    }
    return Birakma::Kaldi;
}

} // namespace velkora::desk
