/*
 * Turns cell values and footer totals into text. hucreMetni writes the plain form for files and
 * hucreGorunumu the form for the screen, which falls back to the plain one for kinds that look
 * alike in both. toplamDegeri works out a footer over a half-open range of rows, and toplamMetni
 * passes that value through hucreGorunumu.
 */
#include "reports/RaporTablosu.h"

#include "helpers/Yardimcilar.h"

#include <QLocale>

namespace velkora::rapor {

namespace {

// "1234.50", "1234.567": the files' form, two decimals or three when the third is not 0.
QString dosyaMetni(velkora::Para p) {
    // Relies on sqlMetni ending in three decimals: "1234.500" becomes "1234.50". Only one zero
    // goes, so "1234.000" keeps two decimals.
    QString s = p.sqlMetni();
    if (s.endsWith(QLatin1Char('0'))) s.chop(1);
    return s;
}

} // namespace

QString hucreMetni(const QVariant &d, HucreTuru tur) {
    if (!d.isValid() || d.isNull()) return {};
    switch (tur) {
    case HucreTuru::Metin: return d.toString();
    case HucreTuru::Sayi: return QString::number(d.toLongLong());
    case HucreTuru::Ondalik: return NoktaliSayi(d.toDouble());
    case HucreTuru::Para: return dosyaMetni(d.value<velkora::Para>());
    case HucreTuru::Tarih: return d.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case HucreTuru::Saat: return d.toTime().toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

QString hucreGorunumu(const QVariant &d, HucreTuru tur) {
    if (!d.isValid() || d.isNull()) return {};
    switch (tur) {
    case HucreTuru::Ondalik: return QString::number(d.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    case HucreTuru::Para: return d.value<velkora::Para>().metin();
    case HucreTuru::Tarih: return d.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    default: return hucreMetni(d, tur);
    }
}

QVariant toplamDegeri(const Tablo &t, const Toplam &top, qsizetype bas, qsizetype son) {
    // The row `son` is excluded: bas 3 and son 7 count 4 rows.
    if (top.tur == Toplam::Sayim) return qlonglong(son - bas);
    if (top.tur != Toplam::Topla) return {};
    const HucreTuru tur = t.sutunlar[top.sutun].tur;
    if (tur == HucreTuru::Ondalik) {
        double s = 0;
        // An empty cell converts to 0 and leaves the sum unchanged.
        for (qsizetype i = bas; i < son; ++i) s += t.satirlar[i][top.sutun].toDouble();
        return s;
    }
    if (tur == HucreTuru::Para) {
        velkora::Para s;
        for (qsizetype i = bas; i < son; ++i) s += t.satirlar[i][top.sutun].value<velkora::Para>();
        return QVariant::fromValue(s);
    }
    qlonglong s = 0;
    for (qsizetype i = bas; i < son; ++i) s += t.satirlar[i][top.sutun].toLongLong();
    return s;
}

QString toplamMetni(const Tablo &t, const Toplam &top, qsizetype bas, qsizetype son) {
    if (top.tur == Toplam::Etiket) return top.bicim;
    const QVariant v = toplamDegeri(t, top, bas, son);
    // A count is whole whatever its column holds, so 12 rows of a Para column show as 12.
    const HucreTuru tur = top.tur == Toplam::Sayim ? HucreTuru::Sayi : t.sutunlar[top.sutun].tur;
    const QString deger = hucreGorunumu(v, tur);
    return top.bicim.isEmpty() ? deger : QString(top.bicim).arg(deger);
}

} // namespace velkora::rapor
