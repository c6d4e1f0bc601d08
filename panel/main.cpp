// Velkora_Panel: the unattended door panel. With --headless it runs without a
// window (logs on standard error; SIGTERM/SIGINT close it in order, SIGHUP
// renews the connections).

#include "data/AyarKlasoru.h"
#include "devices/zk/Terminal.h"
#include "helpers/QtCevirisi.h"
#include "helpers/Gunluk.h"
#include "helpers/Sinyaller.h"
#include "panel/PanelServisi.h"
#include "panel/SurumDenetimi.h"
#include "panel/TekOrnek.h"
#include "panel/Tpanelform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>
#include <memory>

using namespace velkora;
using namespace velkora::panel;

int main(int argc, char **argv) {
    gunlukBiciminiKur();
    bool headless = false;
    // Raw argv is scanned because the answer decides which application class is built, and
    // app->arguments() is available only after that.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--headless") == 0) headless = true;

    std::unique_ptr<QCoreApplication> app;
    if (headless) app = std::make_unique<QCoreApplication>(argc, argv);
    else app = std::make_unique<QApplication>(argc, argv);
    qtCevirisiniYukle();
    QCoreApplication::setApplicationName(QString::fromUtf8(kProgramBasligi));

    const QString klasor = ayarKlasoru(app->arguments());
    QStringList kalan = ayarKlasoruHaric(app->arguments());
    kalan.removeFirst();
    kalan.removeAll(QStringLiteral("--headless"));
    for (const QString &a : std::as_const(kalan)) {
        // Any other leftover option with two leading dashes ends the run here, before the
        // single-instance check, the service or a window exists.
        if (a.startsWith(QStringLiteral("--"))) {
            std::fprintf(stderr, "Kullanım: Velkora_Panel [--headless] [--config KLASÖR] [başlık]\n");
            return 64;
        }
    }
    // The first remaining argument only goes into the window title.
    const QString arguman = kalan.isEmpty() ? QString() : kalan.first();

    TekOrnek tek(tekOrnekAdi(klasor));
    // Asked before listening and before the service is built, so a second start for the same
    // folder exits with 0 and never creates a PanelServisi of its own.
    if (tek.digeriniOneGetir()) {
        qCInfo(lcPanel).noquote() << "Velkora Panel bu ayar klasörü için zaten çalışıyor; penceresi öne getirildi.";
        return 0;
    }
    QString hata;
    // Failing to listen is only logged; the panel still starts.
    if (!tek.dinle(&hata)) qCWarning(lcPanel).noquote() << "Tek örnek soketi açılamadı:" << hata;

    PanelServisi servis(klasor, arguman);
    QString surum;
    zk::Terminal::surumSorgula(surum);
    // A version judged too low ends the program with 1 before the event loop starts. The message
    // box is kept to the windowed mode, since QMessageBox needs a QApplication.
    if (servis.baslat(surum) == PanelServisi::Baslangic::SurumDusuk) {
        if (!headless) QMessageBox::warning(nullptr, QString(), surumDusukMesaji());
        return 1;
    }

    Sinyaller sinyaller;
    // A stop request from the system closes in order, without the question.
    QObject::connect(&sinyaller, &Sinyaller::kapat, &servis, &PanelServisi::kapanisBaslat);
    QObject::connect(&sinyaller, &Sinyaller::yenile, &servis, &PanelServisi::baglantilariYenile);
    // Queued, so quit() runs from the event loop after the code that emitted kapandi has returned.
    QObject::connect(&servis, &PanelServisi::kapandi, app.get(), &QCoreApplication::quit, Qt::QueuedConnection);

    // Declared after servis, so the window is destroyed before the service it was built on.
    std::unique_ptr<Tpanelform> pencere;
    if (headless) {
        servis.kanallariBaslat();
    } else {
        // Closing the window must not end the process by itself; the orderly end comes through
        // kapandi.
        static_cast<QApplication *>(app.get())->setQuitOnLastWindowClosed(false);
        pencere = std::make_unique<Tpanelform>(servis);
        QObject::connect(&tek, &TekOrnek::gosterIstendi, pencere.get(), &Tpanelform::GosterClick);
        pencere->show();
    }
    return app->exec();
}
