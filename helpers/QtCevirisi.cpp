#include "helpers/QtCevirisi.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace velkora {

namespace {

// Texts Qt 6 moved to contexts the Turkish catalogue does not have yet: the
// file types of the file dialogs ("Folder" in the type column and the
// "Files of type" details). Asked after the catalogue, so a newer catalogue
// that has them wins.
class EksikCeviriler : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *baglam, const char *kaynak, const char *, int) const override {
        static const QHash<QByteArray, QString> dosyaTurleri = {
            {"Folder", QStringLiteral("Klasör")},      {"File Folder", QStringLiteral("Dosya Klasörü")},
            {"Drive", QStringLiteral("Sürücü")},       {"File", QStringLiteral("Dosya")},
            {"%1 File", QStringLiteral("%1 Dosyası")}, {"Alias", QStringLiteral("Kısayol")},
            {"Shortcut", QStringLiteral("Kısayol")},   {"Unknown", QStringLiteral("Bilinmiyor")},
        };
        if (qstrcmp(baglam, "QAbstractFileIconProvider") != 0) return {};
        return dosyaTurleri.value(QByteArray(kaynak));
    }
};

} // namespace

bool qtCevirisiniYukle() {
    auto *ceviri = new QTranslator(QCoreApplication::instance());
    if (!ceviri->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete ceviri;
        return false;
    }
    // The translator installed last is asked first.
    QCoreApplication::installTranslator(new EksikCeviriler(QCoreApplication::instance()));
    return QCoreApplication::installTranslator(ceviri);
}

} // namespace velkora
