// A desk that ends mid-sale, for the test that kills it: over the settings
// folder given, opens the enrolment wizard of member 1, saves page 1 with 100
// paid (page 2 is shown), prints "<membership id> <page>" and waits for the
// signal, as a desk left on page 2 would.
#include "desk/main/MasaOturumu.h"
#include "desk/ui/money/TUyelikForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdio>

using namespace velkora::desk;

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    MasaOturumu oturum(QString::fromLocal8Bit(argv[1]));
    if (!oturum.baglan()) return 3;
    UyelikDeposu depo(oturum.baglanti());
    TUyelikForm f(depo, 1, &oturum.yarimSatislar());
    f.setMesajGoster([](const QString &m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    f.show();
    f.alanKutusu()->setCurrentIndex(1);
    f.dereceKutusu()->setCurrentIndex(1);
    f.kutu(QStringLiteral("Ödenen Miktar"))->setText(QStringLiteral("100"));
    f.KayitButon1Click();
    std::printf("%d %d\n", f.uyelikId(), f.sayfa());
    std::fflush(stdout);
    return app.exec();
}
