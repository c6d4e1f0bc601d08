/*
 * Formats dates, times and numbers, splits lists, encodes form text and fills templates. The two
 * SaatYazi forms both reduce their input to whole seconds and share saatMetni, and ParcaAl and
 * ParcaSayisi share parcalar, so an index below the count always finds its part. Odd input mostly
 * yields a plain or empty text instead of an error.
 */
#include "helpers/Yardimcilar.h"

#include "helpers/KodSayfasi.h"

#include <QStringList>
#include <cmath>
#include <cstdint>

namespace velkora {

QString TarihYazi(const QDate &tarih) {
    return QStringLiteral("%1-%2-%3")
        .arg(tarih.year(), 4, 10, QLatin1Char('0'))
        .arg(tarih.month(), 2, 10, QLatin1Char('0'))
        .arg(tarih.day(), 2, 10, QLatin1Char('0'));
}

namespace {
// Keeps only the last two digits, and n must not be negative.
QString ikiHane(int n) {
    // Tens digit then units digit, as the clock texts are built.
    return QString(QChar(u'0' + (n / 10) % 10)) + QChar(u'0' + n % 10);
}
QString saatMetni(long long saniye) {
    const long long h = saniye / 3600, m = (saniye / 60) % 60, s = saniye % 60;
    return ikiHane(int(h)) + u':' + ikiHane(int(m)) + u':' + ikiHane(int(s));
}
} // namespace

QString SaatYazi(const QTime &saat) {
    // An invalid time shows as "00:00:00".
    if (!saat.isValid()) return saatMetni(0);
    return saatMetni(saat.msecsSinceStartOfDay() / 1000);
}

QString SaatYazi(double gunKesri) {
    // Whole milliseconds first (a day fraction is never exact in binary), then
    // the seconds are truncated: 09:05:07.9 stays 09:05:07.
    const double kesir = gunKesri - std::floor(gunKesri);
    // floor keeps the fraction at or above zero for negative input too: -0.25 becomes 0.75, which
    // is 18:00:00.
    long long ms = std::llround(kesir * 86400000.0);
    // A fraction just below 1 can round up to a full day, which would print "24:00:00".
    if (ms >= 86400000) ms = 86399999;
    return saatMetni(ms / 1000);
}

int DakikaSayisi(const QTime &saat) { return saat.hour() * 60 + saat.minute(); }

QString NoktaliSayi(double sayi) { return QString::number(sayi, 'g', 15); }

QString SayiFormatla(int w, int d, int k, bool z, double x) {
    const double n = std::trunc(x);
    QString metin = QString::number(static_cast<long long>(n));
    if (d > 0) {
        metin += u'.';
        double f = std::fabs(x - n);
        for (int i = 0; i < d; ++i) {
            f *= 10;
            // f is never reduced, so fmod picks out the newest digit: 0.75 gives 7, then 75 gives
            // 5. Decimals are cut, not rounded.
            metin += QChar(u'0' + static_cast<int>(std::fmod(std::trunc(f), 10.0)));
        }
    }
    if (k != 1 && k != 2) return metin;
    if (metin.size() < w) {
        // Zeros are used only on the left; on the right they would change the number. With w = 6,
        // "3.75" becomes "003.75".
        const QString dolgu(w - metin.size(), (k == 1 && z) ? u'0' : u' ');
        return k == 1 ? dolgu + metin : metin + dolgu;
    }
    if (w >= 0 && metin.size() > w) return metin.right(w);
    return metin;
}

QString HexOnluk(const QString &h, const QString &p, int w) {
    // Ten hexadecimal digits are 40 bits, so the sum below cannot overflow.
    const QString hex = h.size() > 10 ? h.right(10) : h;
    uint64_t deger = 0, agirlik = 1;
    for (int i = hex.size() - 1; i >= 0; --i) {
        const char16_t c = hex.at(i).unicode();
        int rakam = -1;
        if (c >= u'0' && c <= u'9') rakam = c - u'0';
        else if (c >= u'A' && c <= u'F') rakam = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f') rakam = c - u'a' + 10;
        // Adds up from the last digit: "1F" is 15 + 16 = 31, and "1-2" is 2 + 256 = 258.
        if (rakam >= 0) deger += uint64_t(rakam) * agirlik;
        agirlik *= 16; // any other character still takes a position
    }
    QString metin = QString::number(deger);
    if (!p.isEmpty() && metin.size() < w) metin.prepend(QString(w - metin.size(), p.at(0)));
    if (w >= 0 && metin.size() > w) metin = metin.right(w);
    return metin;
}

namespace {
// Line breaks separate parts as well as s does. "a;b;" with ";" gives "a" and "b".
QStringList parcalar(const QString &metin, const QString &s) {
    QString satirlar = metin;
    if (!s.isEmpty()) satirlar.replace(s, QStringLiteral("\n"));
    // Must come before the lone "\r" is replaced, or each "\r\n" would count as two breaks.
    satirlar.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    satirlar.replace(u'\r', u'\n');
    // split would return one empty part for an empty text; the count has to be 0.
    if (satirlar.isEmpty()) return {};
    QStringList liste = satirlar.split(u'\n');
    if (satirlar.endsWith(u'\n')) liste.removeLast();
    return liste;
}
} // namespace

QString ParcaAl(const QString &metin, const QString &s, int i) {
    const QStringList liste = parcalar(metin, s);
    return (i >= 0 && i < liste.size()) ? liste.at(i) : QString();
}

int ParcaSayisi(const QString &metin, const QString &s) { return int(parcalar(metin, s).size()); }

QString UrlKodla(const QString &metin) {
    static const char *const kOnaltilik = "0123456789ABCDEF";
    QString sonuc;
    for (char ch : kodla(metin, KodSayfasi::Windows1254)) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == ' ') sonuc += u'+';
        else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '*' || b == '-' || b == '.' || b == '_' ||
                 b == '@')
            sonuc += QChar(b);
        else {
            // The byte's high half comes first: "ş" is 0xFE in Windows-1254 and becomes "%FE".
            sonuc += u'%';
            sonuc += QChar(kOnaltilik[b >> 4]);
            sonuc += QChar(kOnaltilik[b & 0xF]);
        }
    }
    return sonuc;
}

// Scans the template and never the result, so a name that itself contains "[SOYADI]" is inserted
// as it is. A "[" that opens neither placeholder is copied like any other character.
SablonSonucu SablonDoldur(const QString &adi, const QString &soyadi, const QString &kalip) {
    static const QString kAdi = QStringLiteral("[ADI]"), kSoyadi = QStringLiteral("[SOYADI]");
    SablonSonucu sonuc;
    qsizetype i = 0;
    while (i < kalip.size()) {
        if (kalip.at(i) == u'[') {
            if (QStringView(kalip).mid(i).startsWith(kAdi)) {
                sonuc.metin += adi;
                sonuc.yerTutucuVar = true;
                i += kAdi.size();
                continue;
            }
            if (QStringView(kalip).mid(i).startsWith(kSoyadi)) {
                sonuc.metin += soyadi;
                sonuc.yerTutucuVar = true;
                i += kSoyadi.size();
                continue;
            }
        }
        sonuc.metin += kalip.at(i++);
    }
    return sonuc;
}

QString TelefonNo(const QString &metin) {
    QString rakamlar;
    for (QChar c : metin)
        if (c >= u'0' && c <= u'9') rakamlar += c;
    // "(555) 123 45 67" becomes "05551234567"; eight digits or fewer stay without the zero.
    if (rakamlar.size() > 8 && rakamlar.at(0) != u'0') rakamlar.prepend(u'0');
    return rakamlar;
}

QString turkceKucuk(const QString &s) {
    QString r = s;
    for (QChar &c : r) {
        // Has to happen before toLower, which would turn "I" into "i" and "İ" into "i" with a
        // separate combining dot.
        if (c == u'I') c = QChar(0x0131);
        else if (c == QChar(0x0130)) c = u'i';
    }
    return r.toLower();
}

} // namespace velkora
