/*
 * Saves a table to a file the user picks. disaAktar builds the filter list and a suggested path,
 * asks for the place through the kayitYeri callback, lets kayitHedefi settle the format and final
 * name, and has dosyayaYaz write the file. An empty return stands for a cancelled dialog, a
 * refused overwrite or a failed write, and only the last is reported through hataGoster.
 */
#include "reports/ui/DisaAktarma.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace velkora::rapor {

namespace {

QStringList uzantilari(AktarimBicimi b) {
    if (b == AktarimBicimi::Html) return {QStringLiteral("htm"), QStringLiteral("html")};
    return {uzanti(b)};
}

} // namespace

KayitSecimi kayitYeriSor(QWidget *ebeveyn, const QString &baslik, const QString &filtreler, const QString &onerilen) {
    KayitSecimi s;
    s.dosya = QFileDialog::getSaveFileName(ebeveyn, baslik, onerilen, filtreler, &s.filtre);
    return s;
}

// Also the key by which kayitHedefi recognizes the chosen filter. Csv and TurkceCsv share one
// text, so if both are offered the later one in the list is taken.
QString filtreMetni(AktarimBicimi b) {
    switch (b) {
    case AktarimBicimi::Xlsx: return QStringLiteral("Excel Sayfası (*.xlsx)");
    case AktarimBicimi::Pdf: return QStringLiteral("PDF Belgesi (*.pdf)");
    case AktarimBicimi::Html: return QStringLiteral("Web Sayfası (*.htm *.html)");
    case AktarimBicimi::Metin: return QStringLiteral("Metin Belgesi (*.txt)");
    case AktarimBicimi::Xml: return QStringLiteral("XML Verisi (*.xml)");
    case AktarimBicimi::Csv:
    case AktarimBicimi::TurkceCsv: return QStringLiteral("CSV (*.csv)");
    case AktarimBicimi::Tsv: return QStringLiteral("Sekmeyle Ayrılmış Metin (*.tsv)");
    }
    return {};
}

KayitHedefi kayitHedefi(const KayitSecimi &secim, const QList<AktarimBicimi> &sunulan) {
    KayitHedefi h;
    h.dosya = secim.dosya;
    const QString yazilan = QFileInfo(secim.dosya).suffix().toLower();
    std::optional<AktarimBicimi> bicim;
    // The chosen filter decides first, then the typed extension, then the first format offered;
    // with none offered the name comes back unchanged.
    for (AktarimBicimi b : sunulan)
        if (filtreMetni(b) == secim.filtre) bicim = b;
    if (!bicim)
        for (AktarimBicimi b : sunulan)
            if (uzantilari(b).contains(yazilan)) bicim = b;
    if (!bicim && !sunulan.isEmpty()) bicim = sunulan.first();
    if (!bicim) return h;
    h.bicim = *bicim;
    // Appends instead of replacing, so for Xlsx "rapor.v2" keeps its ".v2" and gains the
    // extension, while "rapor.XLSX" stays as typed.
    if (!uzantilari(h.bicim).contains(yazilan)) h.dosya += QLatin1Char('.') + uzanti(h.bicim);
    return h;
}

QString disaAktar(const Tablo &t, const DisaAktarma &d) {
    QStringList filtreler;
    for (AktarimBicimi b : d.bicimler) filtreler << filtreMetni(b);
    // no suggested name: the dialog opens in the folder with an empty name
    const QString ad = d.onerilenAd.isEmpty()
                           ? QString()
                           : d.onerilenAd + QLatin1Char('.') + uzanti(d.bicimler.value(0, AktarimBicimi::Xlsx));
    const QString onerilen = d.klasor.isEmpty() ? ad
                             : ad.isEmpty()     ? QDir(d.klasor).path() + QLatin1Char('/')
                                                : QDir(d.klasor).filePath(ad);
    const KayitSecimi secim = d.kayitYeri(d.ebeveyn, d.baslik, filtreler.join(QStringLiteral(";;")), onerilen);
    if (secim.dosya.trimmed().isEmpty()) return {};
    const KayitHedefi h = kayitHedefi(secim, d.bicimler);
    // the dialog asked about the name it returned; an added extension may name another file
    if (h.dosya != secim.dosya && QFileInfo::exists(h.dosya) && d.onayla &&
        !d.onayla(QStringLiteral("\"%1\" dosyası zaten var. Üzerine yazılsın mı?").arg(QFileInfo(h.dosya).fileName())))
        return {};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Sonuc<> s = dosyayaYaz(t, h.bicim, h.dosya);
    // Restored before hataGoster, so an error message does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!s) {
        if (d.hataGoster) d.hataGoster(s.hata());
        return {};
    }
    return h.dosya;
}

} // namespace velkora::rapor
