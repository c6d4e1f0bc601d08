// velkora-ctl: the operator's command-line tool.
#include "data/AyarKlasoru.h"
#include "tools/velkora-ctl/Komut.h"

#include <QCoreApplication>
#include <cstdio>

using namespace velkora;
using namespace velkora::ctl;

namespace {

void kullanimYaz(QTextStream &s) {
    s << "Kullanım: velkora-ctl [--config KLASÖR] KOMUT ...\n\nKomutlar:\n";
    for (const Komut &k : komutlar()) s << "  " << k.kullanim << "\n";
    s << "\nAyar klasörü: --config, yoksa VELKORA_CONFIG_DIR, yoksa programın klasörü (Velkora.ini).\n";
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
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
    Baglam baglam{klasor, args.mid(secilen->sozcukler.size()), out, err};
    const int sonuc = secilen->isle(baglam);
    out.flush();
    err.flush();
    return sonuc;
}
