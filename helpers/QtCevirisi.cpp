#include "helpers/QtCevirisi.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velkora {

bool qtCevirisiniYukle() {
    auto *ceviri = new QTranslator(QCoreApplication::instance());
    if (!ceviri->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete ceviri;
        return false;
    }
    return QCoreApplication::installTranslator(ceviri);
}

} // namespace velkora
