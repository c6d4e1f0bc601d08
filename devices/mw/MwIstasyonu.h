#pragma once
// MW readers over a serial port: owns the port (38400, odd parity, 8 data bits,
// 1 stop bit, no flow control, DTR and RTS off) and one timer for whichever
// wait runs, and drives MwYoklayici. The host evaluates card reads. A line that
// goes away is logged once and closed; polling stops until the port opens again
// (SeriHatBekcisi), then resumes with the same readers.

#include "devices/mw/MwYoklayici.h"
#include "devices/seri/SeriHatBekcisi.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <functional>

namespace velkora::mw {

class MwIstasyonu : public QObject, private MwOrtam {
    Q_OBJECT
public:
    // `kartOkundu` evaluates a read and calls kararGonder with the verdict.
    MwIstasyonu(QString portYolu, MwBeklemeler beklemeler,
                std::function<void(const std::string &kart, int cihazno)> kartOkundu, QObject *ebeveyn = nullptr);
    ~MwIstasyonu() override;

    bool ac(QString *hata = nullptr);
    void kapat();
    bool acik() const { return port_.isOpen(); }
    // The line went away and is being tried again.
    bool kopuk() const { return bekci_.kopuk(); }
    const seri::SeriHatBekcisi &bekci() const { return bekci_; }
    // "Güncelle": both waits stopped, list rebuilt, polling restarted.
    void guncelle(const std::vector<int> &aktifCihazlar);
    void durdur();
    void kararGonder(int cihazno, int karar);

    const MwYoklayici &yoklayici() const { return yoklayici_; }
    const QString &portYolu() const { return yol_; }

signals:
    // The line went away (logged here once); the port is closed and tried again.
    void hatKoptu(const QString &mesaj);
    // The port is open again and polling resumed.
    void hatGeriGeldi(const QString &mesaj);

private:
    bool portuAc(QString *hata);
    void koptu(const QString &neden);
    void geriGeldi();
    void gonder(const std::string &cerceve) override;
    void kartOkundu(const std::string &kart, int cihazno) override;
    void zamanlayiciyiAyarla();
    std::int64_t simdi() const { return saat_.elapsed(); }

    QString yol_;
    std::function<void(const std::string &, int)> kartOkundu_;
    QSerialPort port_;
    QTimer bekleme_;
    QElapsedTimer saat_;
    MwYoklayici yoklayici_;
    std::vector<int> aktif_; // the last list "Güncelle" gave
    bool listeKuruldu_ = false;
    seri::SeriHatBekcisi bekci_;
};

} // namespace velkora::mw
