// velkora-ctl: the operator's command-line tool.
#include "data/AyarKlasoru.h"
#include "helpers/Gunluk.h"
#include "tools/velkora-ctl/Komut.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <cstdio>

using namespace velkora;
using namespace velkora::ctl;

namespace {

void kullanimYaz(QTextStream &s) {
    s << "Kullanım: velkora-ctl [--config KLASÖR] KOMUT ...\n\nKomutlar:\n";
    for (const Komut &k : komutlar()) s << "  " << k.kullanim << "\n";
    s << "\nAyar klasörü: --config, yoksa VELKORA_CONFIG_DIR, yoksa programın klasörü (Velkora.ini).\n";
}

// A command whose output did not reach its reader (a full disk, a closed pipe) failed.
int ciktiyiBitir(QTextStream &out, QTextStream &err, int sonuc) {
    out.flush();
    const bool yazildi = out.status() == QTextStream::Ok && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!yazildi) err << "velkora-ctl: standart çıktıya yazılamadı\n";
    err.flush();
    return yazildi || sonuc != kTamam ? sonuc : kHata;
}

} // namespace

// PDF pages need fonts, that is a GUI application; the tool never shows a window.
bool pdfIstendi(int argc, char **argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--format") == 0 && qstrcmp(argv[i + 1], "pdf") == 0) return true;
    return false;
}

int main(int argc, char **argv) {
    // The station commands are headless services: their log lines look like the panel's.
    gunlukBiciminiKur();
    // Declared first so it goes after the application: the runtime folder Qt's
    // platform asks for when the session gives none (as under cron, sudo or a
    // service), so no warning of Qt's mixes into the tool's output.
    std::unique_ptr<QTemporaryDir> calismaKlasoru;
    std::unique_ptr<QCoreApplication> uygulama;
    if (pdfIstendi(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            calismaKlasoru = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velkora-ctl-XXXXXX"));
            if (calismaKlasoru->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(calismaKlasoru->path()));
        }
        uygulama = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        uygulama = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *uygulama;
    QTextStream out(stdout), err(stderr);
    const QStringList hepsi = app.arguments().mid(1);
    const QString klasor = ayarKlasoru(hepsi);
    const QStringList args = ayarKlasoruHaric(hepsi);

    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h" || args.first() == "help") {
        kullanimYaz(args.isEmpty() ? err : out);
        return args.isEmpty() ? kKullanim : kTamam;
    }
    // The longest matching command words win ("db install" before "db").
    const Komut *secilen = nullptr;
    for (const Komut &k : komutlar()) {
        if (k.sozcukler.size() > args.size()) continue;
        if (args.mid(0, k.sozcukler.size()) != k.sozcukler) continue;
        if (!secilen || k.sozcukler.size() > secilen->sozcukler.size()) secilen = &k;
    }
    if (!secilen) {
        err << "velkora-ctl: bilinmeyen komut: " << args.join(' ') << "\n\n";
        kullanimYaz(err);
        return kKullanim;
    }
    const QStringList komutArgumanlari = args.mid(secilen->sozcukler.size());
    if (komutArgumanlari.contains(QLatin1String("--help")) || komutArgumanlari.contains(QLatin1String("-h"))) {
        if (secilen->ayrinti) out << secilen->ayrinti;
        else out << "kullanım: velkora-ctl " << secilen->kullanim << "\n";
        return ciktiyiBitir(out, err, kTamam);
    }
    Baglam baglam{klasor, komutArgumanlari, out, err};
    return ciktiyiBitir(out, err, secilen->isle(baglam));
}
