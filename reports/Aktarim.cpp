/*
 * Turns one Tablo into the bytes of a chosen format and puts them in a file. dosyayaYaz is the
 * hub: it opens a QSaveFile, has the builder for the format produce the whole content in memory,
 * then writes, flushes and commits it. PDF is the exception, as its pages are painted straight
 * into the open file. The builders only read the table and share the cell helpers, so the text
 * ones can also be called on their own. PDF and printer pages are laid out from the same HTML that
 * the HTML export writes.
 */
#include "reports/Aktarim.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QXmlStreamWriter>
#include <xlsxwriter.h>

namespace velkora::rapor {

namespace {

// Tab, line feed and carriage return each become one space, so a value cannot add a column or a
// row to the unquoted text; a CR LF pair leaves two spaces.
QString duzHucre(const QVariant &v, HucreTuru tur) {
    QString s = hucreMetni(v, tur);
    for (QChar &c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    return s;
}

// Quotes a cell only when it holds the separator, a quote or a line break, and doubles inner
// quotes: a"b becomes "a""b". The separator is a parameter because 12,5 needs quotes between
// commas but none between semicolons.
QString csvHucre(const QString &s, QChar ayrac = QLatin1Char(',')) {
    if (!s.contains(ayrac) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString kacis(const QString &s) { return s.toHtmlEscaped(); }

bool sayisal(HucreTuru t) { return t == HucreTuru::Sayi || t == HucreTuru::Ondalik || t == HucreTuru::Para; }

} // namespace

// Case is ignored, so XLSX and xlsx are the same; an unknown name gives nullopt rather than a
// default format.
std::optional<AktarimBicimi> aktarimBicimi(const QString &ad) {
    const QString a = ad.toLower();
    if (a == QLatin1String("tsv")) return AktarimBicimi::Tsv;
    if (a == QLatin1String("csv")) return AktarimBicimi::Csv;
    if (a == QLatin1String("csv-tr")) return AktarimBicimi::TurkceCsv;
    if (a == QLatin1String("xlsx")) return AktarimBicimi::Xlsx;
    if (a == QLatin1String("html") || a == QLatin1String("htm")) return AktarimBicimi::Html;
    if (a == QLatin1String("pdf")) return AktarimBicimi::Pdf;
    if (a == QLatin1String("txt")) return AktarimBicimi::Metin;
    if (a == QLatin1String("xml")) return AktarimBicimi::Xml;
    return std::nullopt;
}

// Not the inverse of aktarimBicimi: both CSV kinds give csv, so going through the extension turns
// TurkceCsv into Csv.
QString uzanti(AktarimBicimi b) {
    switch (b) {
    case AktarimBicimi::Tsv: return QStringLiteral("tsv");
    case AktarimBicimi::Csv:
    case AktarimBicimi::TurkceCsv: return QStringLiteral("csv");
    case AktarimBicimi::Xlsx: return QStringLiteral("xlsx");
    case AktarimBicimi::Html: return QStringLiteral("html");
    case AktarimBicimi::Pdf: return QStringLiteral("pdf");
    case AktarimBicimi::Metin: return QStringLiteral("txt");
    case AktarimBicimi::Xml: return QStringLiteral("xml");
    }
    return {};
}

QByteArray tsvMetni(const Tablo &t) {
    QString s;
    QStringList basliklar;
    for (const Sutun &c : t.sutunlar) basliklar << c.baslik;
    s += basliklar.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QVariantList &satir : t.satirlar) {
        QStringList hucreler;
        // The loop runs over the columns, not over the row's own length: value(i) gives an invalid
        // QVariant past the end of a short row, so each line keeps the same number of cells.
        // Columns marked gizli are written too.
        for (int i = 0; i < t.sutunlar.size(); ++i) hucreler << duzHucre(satir.value(i), t.sutunlar[i].tur);
        s += hucreler.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return s.toUtf8();
}

QByteArray csvMetni(const Tablo &t) {
    QString s;
    QStringList basliklar;
    for (const Sutun &c : t.sutunlar) basliklar << csvHucre(c.baslik);
    s += basliklar.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const QVariantList &satir : t.satirlar) {
        QStringList hucreler;
        for (int i = 0; i < t.sutunlar.size(); ++i) hucreler << csvHucre(hucreMetni(satir.value(i), t.sutunlar[i].tur));
        s += hucreler.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return s.toUtf8();
}

QByteArray turkceCsvMetni(const Tablo &t) {
    const QChar ayrac = QLatin1Char(';');
    // Only dates take the display form here. Ondalik and Para start from the plain text and swap
    // the point for a comma, so 12.5 becomes 12,5; a Sayi cell is left as it is.
    auto hucre = [](const QVariant &v, HucreTuru tur) {
        switch (tur) {
        case HucreTuru::Tarih: return hucreGorunumu(v, tur);
        case HucreTuru::Ondalik:
        case HucreTuru::Para: return hucreMetni(v, tur).replace(QLatin1Char('.'), QLatin1Char(','));
        default: return hucreMetni(v, tur);
        }
    };
    QString s;
    QStringList basliklar;
    for (const Sutun &c : t.sutunlar) basliklar << csvHucre(c.baslik, ayrac);
    s += basliklar.join(ayrac) + QStringLiteral("\r\n");
    for (const QVariantList &satir : t.satirlar) {
        QStringList hucreler;
        for (int i = 0; i < t.sutunlar.size(); ++i) hucreler << csvHucre(hucre(satir.value(i), t.sutunlar[i].tur), ayrac);
        s += hucreler.join(ayrac) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + s.toUtf8();
}

QString htmlMetni(const Tablo &t) {
    QList<int> gorunen;
    // A grouping column is left out only when its index is below the number of grouping columns.
    // With grupSutunlari {0, 1} columns 0 and 1 are dropped; with {3} column 3 stays, because 3 is
    // not below 1.
    for (int i = 0; i < t.sutunlar.size(); ++i)
        // leading grouping columns show in the group rows; kind 14 groups by a column it also lists
        if (!t.sutunlar[i].gizli && !(t.grupSutunlari.contains(i) && i < t.grupSutunlari.size())) gorunen << i;
    QString h = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title>"
                               "<style>body{font-family:sans-serif;font-size:9pt}"
                               "table{border-collapse:collapse;width:100%}"
                               "th,td{border:1px solid #999;padding:2px 4px}th{background:#ddd}"
                               "td.s{text-align:right}tr.g td{background:#eee;font-weight:bold}"
                               "tr.t td{font-weight:bold;border-top:2px solid #666}</style></head><body>")
                    .arg(kacis(t.baslik));
    h += QStringLiteral("<h3>%1</h3><table cellspacing=\"0\" cellpadding=\"2\" border=\"1\"><thead><tr>")
             .arg(kacis(t.baslik));
    for (int i : gorunen) h += QStringLiteral("<th>%1</th>").arg(kacis(t.sutunlar[i].baslik));
    h += QStringLiteral("</tr></thead><tbody>");
    // Builds one totals row for the rows from bas up to but not including son. A group footer
    // takes only totals marked grupta, the closing row takes the others as well; when no cell gets
    // text the result is empty, so no blank row appears.
    auto toplamSatiri = [&](qsizetype bas, qsizetype son, bool sonda) {
        QString r = QStringLiteral("<tr class=\"t\">");
        bool dolu = false;
        for (int i : gorunen) {
            QString hucre;
            for (const Toplam &top : t.toplamlar)
                if (top.sutun == i && (sonda || top.grupta)) hucre = toplamMetni(t, top, bas, son);
            dolu = dolu || !hucre.isEmpty();
            r += QStringLiteral("<td class=\"s\">%1</td>").arg(kacis(hucre));
        }
        return dolu ? r + QStringLiteral("</tr>") : QString();
    };
    const bool gruplu = !t.grupSutunlari.isEmpty();
    qsizetype bas = 0;
    // grupSonu must return an index beyond bas, or the loop never ends. With five rows and a group
    // change at row 2, the passes cover 0 to 2 and 2 to 5, and the closing totals then cover 0 to
    // 5. Without grouping a single pass takes the whole table.
    while (bas < t.satirlar.size()) {
        const qsizetype son = gruplu ? t.grupSonu(bas) : t.satirlar.size();
        if (gruplu) {
            // The heading is read from the group's first row. That row is indexed directly, unlike
            // value(i) below, so it must reach every grouping column.
            QStringList grup;
            for (int g : t.grupSutunlari)
                grup << t.sutunlar[g].baslik + QStringLiteral(" : ") + hucreGorunumu(t.satirlar[bas][g], t.sutunlar[g].tur);
            // The number goes in first and the text last, so a percent sign with a digit inside a
            // group value is not taken for a placeholder.
            h += QStringLiteral("<tr class=\"g\"><td colspan=\"%1\">%2</td></tr>")
                     .arg(gorunen.size())
                     .arg(kacis(grup.join(QStringLiteral("   "))));
        }
        for (qsizetype r = bas; r < son; ++r) {
            h += QStringLiteral("<tr>");
            for (int i : gorunen)
                h += QStringLiteral("<td%1>%2</td>")
                         .arg(sayisal(t.sutunlar[i].tur) ? QStringLiteral(" class=\"s\" align=\"right\"") : QString(),
                              kacis(hucreGorunumu(t.satirlar[r].value(i), t.sutunlar[i].tur)));
            h += QStringLiteral("</tr>");
        }
        if (gruplu) h += toplamSatiri(bas, son, false);
        bas = son;
    }
    h += toplamSatiri(0, t.satirlar.size(), true);
    h += QStringLiteral("</tbody></table></body></html>");
    return h;
}

// An empty caption still leaves its line feed, so the text then starts with a blank line.
QByteArray duzMetin(const Tablo &t) { return (t.baslik + QLatin1Char('\n')).toUtf8() + tsvMetni(t); }

QByteArray xmlMetni(const Tablo &t) {
    QByteArray b;
    // The writer escapes markup characters in attributes and text itself, so values go in without
    // kacis.
    QXmlStreamWriter w(&b);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("rapor"));
    w.writeAttribute(QStringLiteral("baslik"), t.baslik);
    w.writeStartElement(QStringLiteral("sutunlar"));
    for (const Sutun &c : t.sutunlar) w.writeTextElement(QStringLiteral("sutun"), c.baslik);
    w.writeEndElement();
    for (const QVariantList &satir : t.satirlar) {
        w.writeStartElement(QStringLiteral("satir"));
        for (int i = 0; i < t.sutunlar.size(); ++i) {
            w.writeStartElement(QStringLiteral("hucre"));
            w.writeAttribute(QStringLiteral("sutun"), t.sutunlar[i].baslik);
            w.writeCharacters(hucreMetni(satir.value(i), t.sutunlar[i].tur));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return b;
}

void sayfalaraBas(const Tablo &t, QPagedPaintDevice &cihaz) {
    // Inches per millimetre, so a length times kMm times dpi gives device units. At 300 dpi the
    // page is 2550 by 3300, kenar is 150 and ustAlt 75; govde then starts at 150, 225 and measures
    // 2250 by 2850, which fits it between the header ending at 225 and the footer starting at
    // 3075.
    constexpr double kMm = 1.0 / 25.4;
    cihaz.setPageLayout(QPageLayout(QPageSize(QSizeF(215.9, 279.4), QPageSize::Millimeter), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    const double dpi = cihaz.logicalDpiX();
    const double genislik = 215.9 * kMm * dpi, yukseklik = 279.4 * kMm * dpi;
    const double kenar = 12.7 * kMm * dpi, ustAlt = 6.35 * kMm * dpi;
    const QRectF govde(kenar, kenar + ustAlt, genislik - 2 * kenar, yukseklik - 2 * kenar - 2 * ustAlt);

    QTextDocument belge;
    // Layout has to use the target's resolution; with the screen's, text size and page breaks
    // would not fit a govde measured in device units.
    belge.documentLayout()->setPaintDevice(&cihaz);
    QFont yazi(QStringLiteral("DejaVu Sans"), 8);
    belge.setDefaultFont(yazi);
    belge.setHtml(htmlMetni(t));
    belge.setPageSize(govde.size());
    const int sayfaSayisi = std::max(1, belge.pageCount());

    QPainter p(&cihaz);
    p.setFont(yazi);
    for (int i = 0; i < sayfaSayisi; ++i) {
        if (i) cihaz.newPage();
        p.drawText(QRectF(kenar, ustAlt, govde.width(), kenar), Qt::AlignLeft | Qt::AlignTop, t.baslik);
        p.drawText(QRectF(kenar, yukseklik - ustAlt - kenar, govde.width(), kenar), Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("Sayfa %1 / %2").arg(i + 1).arg(sayfaSayisi));
        p.save();
        // The document is one tall strip cut into govde heights. For i = 1 at 300 dpi the origin
        // moves to 225 - 2850 = -2625, so the slice that begins at 2850 lands at 225; save and
        // restore keep the shift out of the next header.
        p.translate(govde.left(), govde.top() - i * govde.height());
        belge.drawContents(&p, QRectF(0, i * govde.height(), govde.width(), govde.height()));
        p.restore();
    }
}

namespace {

// The library writes only to a named file: a private temporary one, read back whole.
Sonuc<QByteArray> xlsxBaytlari(const Tablo &t) {
    QTemporaryFile gecici;
    if (!gecici.open())
        return Sonuc<QByteArray>::basarisiz(QStringLiteral("geçici dosya açılamadı: %1").arg(gecici.errorString()));
    const QByteArray yol = QFile::encodeName(gecici.fileName());
    lxw_workbook *kitap = workbook_new(yol.constData());
    if (!kitap) return Sonuc<QByteArray>::basarisiz(QStringLiteral("geçici dosya oluşturulamadı"));
    // The sheet and the formats belong to the workbook: workbook_close frees them, so none may be
    // used after it.
    lxw_worksheet *sayfa = workbook_add_worksheet(kitap, nullptr);
    lxw_format *kalin = workbook_add_format(kitap);
    format_set_bold(kalin);
    lxw_format *tarih = workbook_add_format(kitap);
    format_set_num_format(tarih, "dd.mm.yyyy");
    lxw_format *saat = workbook_add_format(kitap);
    format_set_num_format(saat, "hh:mm:ss");
    lxw_format *para = workbook_add_format(kitap);
    format_set_num_format(para, "#,##0.00");
    lxw_format *ondalik = workbook_add_format(kitap);
    format_set_num_format(ondalik, "0.00");

    // the caption line and a gap above the column captions, when there is a caption
    const lxw_row_t baslikSatiri = t.baslik.isEmpty() ? 0 : 2;
    if (!t.baslik.isEmpty()) worksheet_write_string(sayfa, 0, 0, t.baslik.toUtf8().constData(), kalin);
    for (int i = 0; i < t.sutunlar.size(); ++i) {
        worksheet_write_string(sayfa, baslikSatiri, lxw_col_t(i), t.sutunlar[i].baslik.toUtf8().constData(), kalin);
        worksheet_set_column(sayfa, lxw_col_t(i), lxw_col_t(i), t.sutunlar[i].tur == HucreTuru::Metin ? 24 : 12, nullptr);
    }
    // With a caption the column captions are in row 2 and data starts in row 3, counted from zero;
    // without one these are rows 0 and 1.
    lxw_row_t satirNo = baslikSatiri + 1;
    for (const QVariantList &satir : t.satirlar) {
        for (int i = 0; i < t.sutunlar.size(); ++i) {
            const QVariant v = satir.value(i);
            // Skipping leaves the cell empty; writing it would turn a missing number into 0.
            if (!v.isValid() || v.isNull()) continue;
            const lxw_col_t c = lxw_col_t(i);
            switch (t.sutunlar[i].tur) {
            case HucreTuru::Metin:
                worksheet_write_string(sayfa, satirNo, c, v.toString().toUtf8().constData(), nullptr);
                break;
            case HucreTuru::Sayi: worksheet_write_number(sayfa, satirNo, c, double(v.toLongLong()), nullptr); break;
            case HucreTuru::Ondalik: worksheet_write_number(sayfa, satirNo, c, v.toDouble(), ondalik); break;
            // binde() is divided by 1000 to get whole units: 12500 is stored as 12.5 and shown
            // with two decimals.
            case HucreTuru::Para: worksheet_write_number(sayfa, satirNo, c, v.value<Para>().binde() / 1000.0, para); break;
            case HucreTuru::Tarih: {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sayfa, satirNo, c, &dt, tarih);
                break;
            }
            case HucreTuru::Saat: {
                const QTime z = v.toTime();
                // With year 0 the library writes only the fraction of a day, so 06:00:00 is stored
                // as 0.25.
                lxw_datetime dt{0, 0, 0, z.hour(), z.minute(), double(z.second())};
                worksheet_write_datetime(sayfa, satirNo, c, &dt, saat);
                break;
            }
            }
        }
        ++satirNo;
    }
    // The library puts the file together here, so it can be read back only after this call.
    const lxw_error e = workbook_close(kitap);
    if (e != LXW_NO_ERROR) return Sonuc<QByteArray>::basarisiz(QString::fromUtf8(lxw_strerror(e)));
    QFile okunan(gecici.fileName());
    if (!okunan.open(QIODevice::ReadOnly))
        return Sonuc<QByteArray>::basarisiz(QStringLiteral("geçici dosya okunamadı: %1").arg(okunan.errorString()));
    return okunan.readAll();
}

} // namespace

Sonuc<> dosyayaYaz(const Tablo &t, AktarimBicimi b, const QString &dosya) {
    // Everything goes through a temporary file beside the target that replaces it only
    // when every byte is written: a full disk leaves the old file (or none), never half a report.
    QSaveFile f(dosya);
    if (!f.open(QIODevice::WriteOnly))
        return Sonuc<>::basarisiz(QStringLiteral("Dosya açılamadı: %1: %2").arg(dosya, f.errorString()));
    // neden is a finished string by the time cancelWriting runs, so the message keeps the error
    // that caused the failure.
    auto yazilamadi = [&](const QString &neden) {
        f.cancelWriting();
        return Sonuc<>::basarisiz(QStringLiteral("Dosya yazılamadı: %1: %2").arg(dosya, neden));
    };
    QByteArray icerik;
    switch (b) {
    case AktarimBicimi::Xlsx: {
        Sonuc<QByteArray> x = xlsxBaytlari(t);
        if (!x) {
            f.cancelWriting();
            return Sonuc<>::basarisiz(QStringLiteral("Dosya yazılamadı: %1: %2").arg(dosya, x.hata()));
        }
        icerik = std::move(*x);
        break;
    }
    case AktarimBicimi::Pdf: {
        // the pages go straight into the temporary file; the file was opened before the
        // first page, so an unwritable path is one clear error and no painter at all
        {
            // The inner block ends the writer before f.error() is looked at. icerik stays empty,
            // so the write below is skipped for PDF.
            QPdfWriter w(&f);
            w.setResolution(300);
            w.setTitle(t.baslik);
            w.setCreator(QStringLiteral("Velkora"));
            sayfalaraBas(t, w);
        }
        if (f.error() != QFileDevice::NoError) return yazilamadi(f.errorString());
        break;
    }
    case AktarimBicimi::Tsv: icerik = tsvMetni(t); break;
    case AktarimBicimi::Csv: icerik = csvMetni(t); break;
    case AktarimBicimi::TurkceCsv: icerik = turkceCsvMetni(t); break;
    case AktarimBicimi::Html: icerik = htmlMetni(t).toUtf8(); break;
    case AktarimBicimi::Metin: icerik = duzMetin(t); break;
    case AktarimBicimi::Xml: icerik = xmlMetni(t); break;
    }
    if (!icerik.isEmpty() && f.write(icerik) != icerik.size()) return yazilamadi(f.errorString());
    // the last buffered bytes: commit() closes without looking at how their write went
    if (!f.flush()) return yazilamadi(f.errorString());
    if (!f.commit()) return Sonuc<>::basarisiz(QStringLiteral("Dosya yazılamadı: %1: %2").arg(dosya, f.errorString()));
    return {};
}

} // namespace velkora::rapor
