// Velkora: the front desk. One copy per user and settings folder; the splash
// while the windows are built; connection, login, then the main window (and,
// for a user with the device-station right, the door terminals).

#include "data/AyarKlasoru.h"
#include "desk/main/MasaOturumu.h"
#include "desk/ui/Mesajlar.h"
#include "desk/ui/Resimler.h"
#include "desk/ui/main/Tanaform.h"
#include "desk/ui/main/TfrmLogin.h"
#include "desk/ui/main/TfrmSplash.h"
#include "desk/money/UyelikDeposu.h"
#include "desk/money/YarimSatislar.h"
#include "helpers/QtCevirisi.h"
#include "helpers/Gunluk.h"
#include "helpers/SurumBilgisi.h"
#include "helpers/TekOrnek.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>

using namespace velkora;
using namespace velkora::desk;

int main(int argc, char **argv) {
    gunlukBiciminiKur();
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProgramBasligi);
    QApplication::setApplicationDisplayName(kProgramBasligi);
    QApplication::setWindowIcon(programSimgesi());
    qtCevirisiniYukle();

    const QString klasor = ayarKlasoru(app.arguments());
    QStringList kalan = ayarKlasoruHaric(app.arguments());
    kalan.removeFirst();
    if (!kalan.isEmpty()) {
        std::fprintf(stderr, "Kullanım: Velkora [--config KLASÖR]\n");
        return 64;
    }

    TekOrnek tek(tekOrnekAdi(kProgramBasligi, klasor));
    if (tek.digeriniOneGetir()) {
        qCInfo(lcDesk).noquote() << "Velkora bu ayar klasörü için zaten çalışıyor; penceresi öne getirildi.";
        return 0;
    }
    QString hata;
    if (!tek.dinle(&hata)) qCWarning(lcDesk).noquote() << "Tek örnek soketi açılamadı:" << hata;

    const QString program = QApplication::applicationFilePath();
    const QString surum = DosyaSurumBilgisi(program, QStringLiteral("FileVersion"));
    const QString surumMetni = DosyaSurumBilgisi(program, QStringLiteral("FileDescription")) + u' ' + surum;

    auto *splash = new TfrmSplash(surumMetni);
    splash->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();

    MasaOturumu oturum(klasor);
    if (const Sonuc<> k = oturum.belgelerKlasoruKur(); !k) qCWarning(lcDesk).noquote() << k.hata();
    Tanaform ana(oturum, surumMetni, baslikMetni(surum));
    QObject::connect(&tek, &TekOrnek::gosterIstendi, &ana, [&ana] {
        ana.showMaximized();
        ana.raise();
        ana.activateWindow();
    });
    delete splash;
    QApplication::restoreOverrideCursor();

    ana.setWindowTitle(kProgramBasligi);
    // Filling the screen also where no window manager maximises it.
    if (const QScreen *ekran = QGuiApplication::primaryScreen()) ana.setGeometry(ekran->availableGeometry());
    ana.showMaximized();
    QApplication::processEvents();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Sonuc<> baglanti = oturum.baglan();
    QApplication::restoreOverrideCursor();
    if (!baglanti) {
        ana.setEnabled(false);
        mesajGoster(&ana, QMessageBox::Warning, kBaglantiHatasiBaslik, baglanti.hata());
        return 1;
    }

    TfrmLogin giris(&ana);
    const GirisBilgisi b = oturum.girisBilgisi();
    giris.doldur(b.kullaniciadi, b.parola, b.hatirla);
    if (giris.exec() != QDialog::Accepted) return 0;
    const Sonuc<KullaniciGirisi> s = oturum.girisYap(giris.kullanici(), giris.parola(), giris.hatirla());
    if (!s) {
        // There is no second attempt.
        mesajGoster(&ana, QMessageBox::Warning, QString(), s.hata());
        return 1;
    }
    // A sale left half-made when the desk last ended mid-wizard is closed now.
    {
        UyelikDeposu depo(oturum.baglanti());
        const QStringList yarim = yarimSatislariKapat(oturum.yarimSatislar(), depo);
        if (!yarim.isEmpty())
            mesajGoster(&ana, QMessageBox::Information, QStringLiteral("BİLGİ"),
                        QStringLiteral("Program son kez bir üyelik satışının ortasında kapandı:\n\n") + yarim.join(u'\n'));
    }
    ana.oturumuBaslat();
    // The device station keeps running in the notification area when its window is closed.
    app.setQuitOnLastWindowClosed(!oturum.cihazIstasyonu());
    return app.exec();
}
