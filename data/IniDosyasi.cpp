/*
 * Keeps an INI file as a list of text lines and looks things up by scanning them, so comments,
 * blank lines and order survive a save. yukle decodes the bytes and remembers the byte order mark
 * and line ends; kaydet puts both back. Reads go through deger and writes through yaz, and both
 * find their line with bul, so they agree on which one counts. yaz changes only the lines in
 * memory until kaydet is called.
 */
#include "data/IniDosyasi.h"

#include "helpers/KodSayfasi.h"

#include <QFile>
#include <QSaveFile>

namespace velkora {
namespace {

// Text after the closing bracket is ignored: "[ Genel ] x" gives "Genel". A line with no closing
// bracket is not a header.
bool bolumBasligi(const QString &satir, QString *ad) {
    const QString t = satir.trimmed();
    if (!t.startsWith(u'[')) return false;
    const qsizetype son = t.indexOf(u']');
    if (son < 0) return false;
    if (ad) *ad = t.mid(1, son - 1).trimmed();
    return true;
}

bool anahtarSatiri(const QString &satir, QString *anahtar, QString *deger) {
    const QString t = satir.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#')) return false;
    const qsizetype esit = t.indexOf(u'=');
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". A line without '=' or
    // with nothing before it is no key line.
    if (esit <= 0) return false;
    if (anahtar) *anahtar = t.left(esit).trimmed();
    if (deger) {
        QString d = t.mid(esit + 1).trimmed();
        // A value in matching quotes loses them, as Windows reads it.
        if (d.size() >= 2 && (d.front() == u'"' || d.front() == u'\'') && d.back() == d.front()) d = d.mid(1, d.size() - 2);
        *deger = d;
    }
    return true;
}

} // namespace

IniDosyasi IniDosyasi::yukle(const QString &yol) {
    IniDosyasi ini;
    ini.yol_ = yol;
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return ini;
    QByteArray veri = f.readAll();
    ini.mevcut_ = true;
    // The mark is cut off before decoding, or it would stand in front of the first line and hide a
    // section header there.
    if (veri.startsWith("\xEF\xBB\xBF")) {
        ini.bom_ = true;
        veri.remove(0, 3);
    }
    const QString metin = gecerliUtf8(veri) ? QString::fromUtf8(veri) : coz(veri, KodSayfasi::Windows1254);
    // One "\r\n" anywhere is enough: a file with mixed line ends is saved with "\r\n" throughout.
    if (metin.contains(QStringLiteral("\r\n"))) ini.satirSonu_ = QStringLiteral("\r\n");
    QString normal = metin;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ini.satirlar_ = normal.split(u'\n');
    // A file ending in a line end splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". kaydet ends each line itself, so keeping that piece would add a blank line at every
    // save.
    if (!ini.satirlar_.isEmpty() && ini.satirlar_.last().isEmpty()) ini.satirlar_.removeLast();
    return ini;
}

// For the lines "[A]", "x=1", "[B]", "y=2", looking for A and x gives header 0, end 2 and key 1.
// Without the section all three stay -1; without the key only anahtarSatiri does.
IniDosyasi::Konum IniDosyasi::bul(const QString &bolum, const QString &anahtar) const {
    Konum k;
    for (qsizetype i = 0; i < satirlar_.size(); ++i) {
        QString ad;
        if (bolumBasligi(satirlar_[i], &ad)) {
            if (k.bolumSatiri >= 0) { // the first section of that name is the one read
                k.bolumSonu = i;
                return k;
            }
            if (ad.compare(bolum, Qt::CaseInsensitive) == 0) k.bolumSatiri = i;
            continue;
        }
        // Once a key line is found, later duplicates in the section are passed over; the scan goes
        // on only to find the section's end.
        if (k.bolumSatiri < 0 || k.anahtarSatiri >= 0) continue;
        QString a;
        if (anahtarSatiri(satirlar_[i], &a, nullptr) && a.compare(anahtar, Qt::CaseInsensitive) == 0) k.anahtarSatiri = i;
    }
    if (k.bolumSatiri >= 0) k.bolumSonu = satirlar_.size();
    return k;
}

std::optional<QString> IniDosyasi::deger(const QString &bolum, const QString &anahtar) const {
    const Konum k = bul(bolum, anahtar);
    // Only a missing key gives nullopt. A line "x=" gives an empty string, so metin returns that
    // and not the default.
    if (k.anahtarSatiri < 0) return std::nullopt;
    QString d;
    anahtarSatiri(satirlar_[k.anahtarSatiri], nullptr, &d);
    return d;
}

QString IniDosyasi::metin(const QString &bolum, const QString &anahtar, const QString &varsayilan) const {
    return deger(bolum, anahtar).value_or(varsayilan);
}

int IniDosyasi::tamsayi(const QString &bolum, const QString &anahtar, int varsayilan) const {
    const auto d = deger(bolum, anahtar);
    if (!d) return varsayilan;
    bool tamam = false;
    const int n = d->trimmed().toInt(&tamam, 10);
    return tamam ? n : varsayilan;
}

bool IniDosyasi::mantiksal(const QString &bolum, const QString &anahtar, bool varsayilan) const {
    return tamsayi(bolum, anahtar, varsayilan ? 1 : 0) != 0;
}

Para IniDosyasi::para(const QString &bolum, const QString &anahtar, Para varsayilan) const {
    const auto d = deger(bolum, anahtar);
    if (!d) return varsayilan;
    return Para::noktalidan(QString(*d).replace(u',', u'.')).value_or(varsayilan);
}

void IniDosyasi::yaz(const QString &bolum, const QString &anahtar, const QString &deger) {
    const Konum k = bul(bolum, anahtar);
    if (k.anahtarSatiri >= 0) {
        QString eskiAnahtar;
        anahtarSatiri(satirlar_[k.anahtarSatiri], &eskiAnahtar, nullptr);
        // The key keeps its spelling from the file, whatever case the caller used.
        satirlar_[k.anahtarSatiri] = eskiAnahtar + u'=' + deger;
        return;
    }
    const QString satir = anahtar + u'=' + deger;
    if (k.bolumSatiri >= 0) {
        // With "[A]", "x=1", a blank line and "[B]", the end is 3 and steps back to 2, so the new
        // key follows "x=1" and the blank line still separates the sections.
        qsizetype yer = k.bolumSonu; // after the section's last non-empty line
        while (yer - 1 > k.bolumSatiri && satirlar_[yer - 1].trimmed().isEmpty()) --yer;
        satirlar_.insert(yer, satir);
        return;
    }
    if (!satirlar_.isEmpty() && !satirlar_.last().trimmed().isEmpty()) satirlar_ << QString();
    satirlar_ << u'[' + bolum + u']' << satir;
}

Sonuc<> IniDosyasi::kaydet() const {
    QSaveFile f(yol_);
    if (!f.open(QIODevice::WriteOnly)) return Sonuc<>::basarisiz(f.errorString());
    // The new file gets its mode before a byte of it is written; the rename
    // then puts it in place with that mode.
    if (sahibeOzel_ && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // The text is taken first because cancelWriting sets an error of its own.
        const QString neden = f.errorString();
        f.cancelWriting();
        return Sonuc<>::basarisiz(QStringLiteral("dosya izinleri 0600 yapılamadı: ") + neden);
    }
    QByteArray veri;
    if (bom_) veri = "\xEF\xBB\xBF";
    for (const QString &s : satirlar_) veri += (s + satirSonu_).toUtf8();
    f.write(veri);
    // QSaveFile writes to a temporary file and renames it here. An earlier write error makes
    // commit fail too, and the old file stays.
    if (!f.commit()) return Sonuc<>::basarisiz(f.errorString());
    return {};
}

} // namespace velkora
