#pragma once
// Writing a report grid to files: TSV and CSV for scripts, a real .xlsx
// spreadsheet (numbers as numbers, dates as dates), an HTML page, plain text,
// XML, and PDF or a printer page by page. One place for every grid export
// (reports, the SQL console, visitor reports); no database here.

#include "db/Sonuc.h"
#include "reports/RaporTablosu.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QPagedPaintDevice;

namespace velkora::rapor {

// Csv is RFC 4180 for scripts; TurkceCsv is what a spreadsheet set to Turkish
// opens by double click (see turkceCsvMetni).
enum class AktarimBicimi { Tsv, Csv, Xlsx, Html, Pdf, Metin, Xml, TurkceCsv };

// "tsv", "csv", "csv-tr", "xlsx", "html", "pdf", "txt", "xml".
std::optional<AktarimBicimi> aktarimBicimi(const QString &ad);
QString uzanti(AktarimBicimi b);

// Column captions, then one line per row (grouping columns in front, no totals).
// UTF-8, tab between cells, line feed at each line end, no quoting: a tab or
// line break inside a value becomes a space.
QByteArray tsvMetni(const Tablo &t);
// The same as RFC 4180 CSV (comma, quoted where needed, CRLF).
QByteArray csvMetni(const Tablo &t);
// For a spreadsheet in Turkish: a UTF-8 byte-order mark, ";" between cells, CRLF,
// quoted where needed; dates day.month.year, decimals with "," and no thousands
// separator (amounts keep their thousandths).
QByteArray turkceCsvMetni(const Tablo &t);
// The caption, then the grid as the window shows it: groups with their
// footers, the totals at the end.
QString htmlMetni(const Tablo &t);
QByteArray duzMetin(const Tablo &t);
QByteArray xmlMetni(const Tablo &t);

// Pages of the grid on a printer or PDF writer: US letter, right and bottom
// margins 12.7 mm, the title in a header and the page number in a footer
// 6.35 mm from the edges. Needs a QGuiApplication.
void sayfalaraBas(const Tablo &t, QPagedPaintDevice &cihaz);

// Writes `t` to `dosya` in format `b` (PDF needs a QGuiApplication). The file is
// replaced only when it is written whole; on any failure the old file stays as it
// was (or none is left) and the message says why. A spreadsheet of a grid without
// a caption line starts with the column captions in its first row.
Sonuc<> dosyayaYaz(const Tablo &t, AktarimBicimi b, const QString &dosya);

} // namespace velkora::rapor
