// Pulsend, the automatic message service.
//   Pulsend [--config DIR]                         window with tray icon; SIGTERM/SIGINT quit
//   Pulsend [--config DIR] --headless              no window; SIGTERM/SIGINT quit
//   Pulsend [--config DIR] --pass [--today DATE]   one pass with a scan, then exit
// Exit codes: 0 done, 1 a pass ended with a database error, 2 refused (another
// instance runs on the database), 3 no database connection, 4 the gateway or
// the SMTP server could not be reached (those messages stay queued), 64 usage.

#include "automessage/TMesajAnaForm.h"
#include "automessage/MesajServisi.h"
#include "data/AyarKlasoru.h"
#include "helpers/QtCevirisi.h"
#include "helpers/Gunluk.h"
#include "helpers/Sinyaller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>
#include <cstdio>
#include <memory>

using namespace velkora;

namespace {

int kullanim(const char *neden) {
    std::fprintf(stderr, "Pulsend: %s\nKullanım: Pulsend [--config KLASÖR] [--headless | --pass [--today YYYY-AA-GG]]\n",
                 neden);
    return 64;
}

int baslatmaKodu(const MesajServisi &s) { return s.hataMetni() == MesajServisi::kBaglantiHatasi ? 3 : 2; }

} // namespace

int main(int argc, char **argv) {
    bool pasKipi = false, gorunmez = false;
    QDate bugun;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--pass") pasKipi = true;
        else if (a == "--headless") gorunmez = true;
        else if (a == "--today" || a.startsWith("--today=")) {
            const QByteArray deger = a.startsWith("--today=") ? a.mid(8)
                                                              : (i + 1 < argc ? QByteArray(argv[++i]) : QByteArray());
            bugun = QDate::fromString(QString::fromLatin1(deger), Qt::ISODate);
            if (!bugun.isValid()) return kullanim("--today bir tarih ister (YYYY-AA-GG)");
        } else if (a == "--config") ++i;
        else if (a.startsWith("--config=")) continue;
        else if (a == "--help" || a == "-h") return kullanim("yardım"), 0;
        else return kullanim(("bilinmeyen argüman: " + a).constData());
    }
    if (bugun.isValid() && !pasKipi) return kullanim("--today yalnızca --pass ile kullanılır");

    gunlukBiciminiKur();
    std::unique_ptr<QCoreApplication> uygulama;
    if (pasKipi || gorunmez) uygulama = std::make_unique<QCoreApplication>(argc, argv);
    else uygulama = std::make_unique<QApplication>(argc, argv);
    qtCevirisiniYukle();
    QCoreApplication::setApplicationName(QStringLiteral("Pulsend"));
    const QString klasor = ayarKlasoru(QCoreApplication::arguments());

    MesajServisi servis;
    if (bugun.isValid()) servis.bugunAyarla([bugun] { return bugun; });
    // SIGTERM and SIGINT end the service as "Kapat" does (headless and window alike).
    Sinyaller sinyaller(false);
    QObject::connect(&sinyaller, &Sinyaller::kapat, &servis, [&servis] {
        qCInfo(lcPulsend) << "Kapatma sinyali alındı";
        servis.ProgramKapa();
    });

    if (pasKipi || gorunmez) {
        if (!servis.baslat(klasor)) {
            qCCritical(lcPulsend).noquote() << servis.hataMetni();
            return baslatmaKodu(servis);
        }
        QObject::connect(
            &servis, &MesajServisi::kapaniyor, uygulama.get(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        if (pasKipi) {
            QObject::connect(
                &servis, &MesajServisi::pasBitti, uygulama.get(),
                [&servis](bool tamam) {
                    QCoreApplication::exit(!tamam ? 1 : servis.bekleyenKaldi() ? 4 : 0);
                },
                Qt::QueuedConnection);
            servis.tekPas();
        } else {
            servis.hizmeteBasla();
        }
        return uygulama->exec();
    }

    auto *app = static_cast<QApplication *>(uygulama.get());
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zelvaris Pulsend"));
    app->setQuitOnLastWindowClosed(false);
    TMesajAnaForm form(servis);
    QObject::connect(&servis, &MesajServisi::kapaniyor, &form, [&form] {
        form.close();
        QCoreApplication::quit();
    });
    form.show();
    if (!servis.baslat(klasor)) {
        qCCritical(lcPulsend).noquote() << servis.hataMetni();
        QMessageBox::warning(&form, QStringLiteral("UYARI"), servis.hataMetni());
        // Another instance: nothing to wait for. No connection: the window
        // stays idle until "Kapat".
        if (baslatmaKodu(servis) != 3) return 2;
    } else {
        form.kuyruguGoster();
        servis.hizmeteBasla();
    }
    return app->exec();
}
