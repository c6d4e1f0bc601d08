#pragma once
// The EGS bus over a serial port: owns the port (9600 8N1, no flow control),
// the 250 ms step timer and the DSR watch, and drives EgsBaglanti. The host
// supplies the device rows and the engine through plain functions, so the same
// class serves the desk's window and the headless station. A line that goes
// away is logged once and closed, the steps pause, and when the port opens
// again (SeriHatBekcisi) the start sequence runs.

#include "devices/egs/EgsBaglanti.h"
#include "devices/seri/SeriHatBekcisi.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <functional>

namespace velkora::egs {

struct EgsIsleyiciler {
    std::function<bool()> veritabaniHazir;
    std::function<std::vector<EgsCihaz>()> cihazlar;
    std::function<bool(const std::vector<EgsCihaz> &)> cihazlariDegistir;
    std::function<void(const std::string &kart, int cihazno)> kartOkundu;
    std::function<void(const QString &mesaj)> portHatasi;
    std::function<void(const std::vector<EgsCihaz> &bulunan)> adreslemeBitti;
    std::function<void(int okuyucu)> busBasladi;
    // The line went away (logged once) / is open again; the station goes on by itself.
    std::function<void(const QString &mesaj)> hatKoptu;
    std::function<void(const QString &mesaj)> hatGeriGeldi;
};

class EgsIstasyonu : public QObject, private EgsOrtam {
    Q_OBJECT
public:
    EgsIstasyonu(QString portYolu, EgsIsleyiciler isleyiciler, QObject *ebeveyn = nullptr);
    ~EgsIstasyonu() override;

    void baslat();  // the start sequence
    void adresle(); // automatic addressing
    void adreslemeyiKes();
    void kararGonder(int cihazno, int karar) { baglanti_.kararGonder(cihazno, karar); }
    void kapat();

    const EgsBaglanti &baglanti() const { return baglanti_; }
    const QString &portYolu() const { return yol_; }
    bool acik() const { return port_.isOpen(); }
    bool kopuk() const { return bekci_.kopuk(); }
    const seri::SeriHatBekcisi &bekci() const { return bekci_; }

private:
    bool veritabaniHazir() override;
    bool portuSifirla() override;
    void gonder(const Cerceve &c) override;
    std::vector<EgsCihaz> cihazlar() override;
    bool cihazlariDegistir(const std::vector<EgsCihaz> &yeni) override;
    void kartOkundu(const std::string &kart, int cihazno) override;
    void portAcilamadi() override;
    void adreslemeBitti(const std::vector<EgsCihaz> &bulunan) override;
    void busBasladi(int okuyucu) override;

    bool portuAc(bool gunlukle);
    void portuKapat();
    void koptu(const QString &neden);
    void geriGeldi();
    void zamanlayiciyiAyarla();
    void oku();
    void dsrDenetle();

    QString yol_;
    EgsIsleyiciler is_;
    QSerialPort port_;
    QTimer adim_;
    QTimer dsr_;
    QElapsedTimer saat_;
    bool dsrAcik_ = false;
    EgsBaglanti baglanti_{*this};
    seri::SeriHatBekcisi bekci_{port_, [this] { return portuAc(false); }};
};

} // namespace velkora::egs
