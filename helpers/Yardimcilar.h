#pragma once
// Text, date, number and template helpers shared by every program.
// They keep no state and never touch the database.

#include <QDate>
#include <QString>
#include <QTime>

namespace velkora {

// "2024-03-05": year with at least four digits, month and day with two.
QString TarihYazi(const QDate &tarih);

// "09:05:07" from a time of day; the fraction-of-a-day form truncates, never rounds.
QString SaatYazi(const QTime &saat);
QString SaatYazi(double gunKesri);

// Hours x 60 + minutes; seconds are dropped.
int DakikaSayisi(const QTime &saat);

// Up to 15 significant digits, "." as decimal separator, no trailing zeros.
QString NoktaliSayi(double sayi);

// Width w, d decimals, pad kind k (1 left, 2 right, other: none), zero pad z.
// Padding to w or keeping the last w characters happens only for k = 1 or 2.
QString SayiFormatla(int w, int d, int k, bool z, double x);

// Hexadecimal text (at most its last ten characters) as decimal text, padded on
// the left with the first character of p up to w, or cut to its last w characters.
QString HexOnluk(const QString &h, const QString &p, int w);

// Parts of a list separated by s; an empty last part does not count.
QString ParcaAl(const QString &metin, const QString &s, int i);
int ParcaSayisi(const QString &metin, const QString &s);

// Form encoding byte by byte over the Windows-1254 form of the text.
QString UrlKodla(const QString &metin);

// Lower case the Turkish way: "I" → "ı", "İ" → "i", then the usual folding
// (searches ignore letter case as a Turkish reader expects).
QString turkceKucuk(const QString &s);

struct SablonSonucu {
    QString metin;
    bool yerTutucuVar = false;
};
// Replaces "[ADI]" and "[SOYADI]" (exactly, upper case) from left to right.
SablonSonucu SablonDoldur(const QString &adi, const QString &soyadi, const QString &kalip);

// Digits only; more than eight digits not starting with 0 get a leading 0.
QString TelefonNo(const QString &metin);

} // namespace velkora
