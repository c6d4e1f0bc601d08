#include "reports/RaporTablosu.h"

#include "helpers/Yardimcilar.h"

#include <QLocale>

namespace velkora::rapor {

namespace {

QString bindeMetni(qlonglong binde, bool binlikAyrac) {
    const bool eksi = binde < 0;
    const qulonglong mutlak = eksi ? qulonglong(-binde) : qulonglong(binde);
    const qulonglong tam = mutlak / 1000;
    const qulonglong kesir = mutlak % 1000;
    QString tamMetin = QString::number(tam);
    QString kesirMetin = QStringLiteral("%1").arg(kesir, 3, 10, QLatin1Char('0'));
    if (binlikAyrac) {
        // shown with two decimals, rounded half up like the grid did
        const qulonglong yuvarlak = (mutlak + 5) / 10;
        tamMetin = QString::number(yuvarlak / 100);
        for (qsizetype i = tamMetin.size() - 3; i > 0; i -= 3) tamMetin.insert(i, QLatin1Char('.'));
        return (eksi ? QStringLiteral("-") : QString()) + tamMetin + QLatin1Char(',') +
               QStringLiteral("%1").arg(yuvarlak % 100, 2, 10, QLatin1Char('0'));
    }
    if (kesirMetin.endsWith(QLatin1Char('0'))) kesirMetin.chop(1);
    return (eksi ? QStringLiteral("-") : QString()) + tamMetin + QLatin1Char('.') + kesirMetin;
}

} // namespace

QString hucreMetni(const QVariant &d, HucreTuru tur) {
    if (!d.isValid() || d.isNull()) return {};
    switch (tur) {
    case HucreTuru::Metin: return d.toString();
    case HucreTuru::Sayi: return QString::number(d.toLongLong());
    case HucreTuru::Ondalik: return NoktaliSayi(d.toDouble());
    case HucreTuru::Para: return bindeMetni(d.toLongLong(), false);
    case HucreTuru::Tarih: return d.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case HucreTuru::Saat: return d.toTime().toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

QString hucreGorunumu(const QVariant &d, HucreTuru tur) {
    if (!d.isValid() || d.isNull()) return {};
    switch (tur) {
    case HucreTuru::Ondalik: return QString::number(d.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    case HucreTuru::Para: return bindeMetni(d.toLongLong(), true);
    case HucreTuru::Tarih: return d.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    default: return hucreMetni(d, tur);
    }
}

QVariant toplamDegeri(const Tablo &t, const Toplam &top, qsizetype bas, qsizetype son) {
    if (top.tur == Toplam::Sayim) return qlonglong(son - bas);
    if (top.tur != Toplam::Topla) return {};
    const HucreTuru tur = t.sutunlar[top.sutun].tur;
    if (tur == HucreTuru::Ondalik) {
        double s = 0;
        for (qsizetype i = bas; i < son; ++i) s += t.satirlar[i][top.sutun].toDouble();
        return s;
    }
    qlonglong s = 0;
    for (qsizetype i = bas; i < son; ++i) s += t.satirlar[i][top.sutun].toLongLong();
    return s;
}

QString toplamMetni(const Tablo &t, const Toplam &top, qsizetype bas, qsizetype son) {
    if (top.tur == Toplam::Etiket) return top.bicim;
    const QVariant v = toplamDegeri(t, top, bas, son);
    const HucreTuru tur = top.tur == Toplam::Sayim ? HucreTuru::Sayi : t.sutunlar[top.sutun].tur;
    const QString deger = hucreGorunumu(v, tur);
    return top.bicim.isEmpty() ? deger : QString(top.bicim).arg(deger);
}

} // namespace velkora::rapor
