/*
 * Defines the logging categories and a Qt message handler that writes each message as one line to
 * standard error. The handler takes the current time and leaves the layout to gunlukSatiri(),
 * which depends only on its arguments.
 */
#include "helpers/Gunluk.h"

#include <QDateTime>
#include <cstdio>

namespace velkora {

Q_LOGGING_CATEGORY(lcDb, "velkora.db")
Q_LOGGING_CATEGORY(lcEngine, "velkora.engine")
Q_LOGGING_CATEGORY(lcZk, "velkora.zk")
Q_LOGGING_CATEGORY(lcEgs, "velkora.egs")
Q_LOGGING_CATEGORY(lcMw, "velkora.mw")
Q_LOGGING_CATEGORY(lcPanel, "velkora.panel")
Q_LOGGING_CATEGORY(lcPulsend, "velkora.pulsend")
Q_LOGGING_CATEGORY(lcDesk, "velkora.desk")
Q_LOGGING_CATEGORY(lcTools, "velkora.tools")

namespace {

const char *duzeyAdi(QtMsgType tur) {
    switch (tur) {
    case QtDebugMsg: return "ayrıntı";
    case QtInfoMsg: return "bilgi";
    case QtWarningMsg: return "uyarı";
    case QtCriticalMsg: return "hata";
    case QtFatalMsg: return "ölümcül";
    }
    return "?";
}

// The line and its newline go out in a single fwrite, and the flush makes it visible at once even
// if the program ends right after.
void yaz(QtMsgType tur, const QMessageLogContext &baglam, const QString &metin) {
    const QByteArray satir = gunlukSatiri(tur, baglam.category, metin, QDateTime::currentDateTime()).toUtf8() + '\n';
    std::fwrite(satir.constData(), 1, size_t(satir.size()), stderr);
    std::fflush(stderr);
}

} // namespace

QString gunlukSatiri(QtMsgType tur, const char *kategori, const QString &metin, const QDateTime &an) {
    const QString k = (kategori && *kategori) ? QString::fromUtf8(kategori) : QStringLiteral("default");
    // The arg() overload with several strings fills all places in one pass, so a "%1" inside the
    // message text stays as it is.
    return QStringLiteral("%1 %2 %3: %4")
        .arg(an.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), QString::fromUtf8(duzeyAdi(tur)), k, metin);
}

// The handler is process-wide; messages logged before this call still take Qt's own format.
void gunlukBiciminiKur() { qInstallMessageHandler(yaz); }

} // namespace velkora
