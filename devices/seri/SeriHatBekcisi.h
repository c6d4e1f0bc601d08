#pragma once
// Watches a serial port for the line going away (a USB adapter pulled, a
// pseudo-terminal hung up). Qt then reports the same failed read or write over
// and over without closing anything, so a station would spin on it. On the
// first such error the port is closed once (from the event loop, never inside
// Qt's own notifier) and koptu is emitted; the open is tried again after 1 s,
// then 2, 4, ... at most 30 s apart, until geriGeldi.

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <functional>

namespace velkora::seri {

class SeriHatBekcisi : public QObject {
    Q_OBJECT
public:
    static constexpr int kIlkBeklemeMs = 1000;
    static constexpr int kEnUzunBeklemeMs = 30000;

    // `yenidenAc` opens the port again without logging; false: still gone.
    SeriHatBekcisi(QSerialPort &port, std::function<bool()> yenidenAc, QObject *ebeveyn = nullptr);

    bool kopuk() const { return kopuk_; }
    // Opens tried since the loss (tests read it).
    int denemeSayisi() const { return deneme_; }
    int beklemeMs() const { return beklemeMs_; }
    // The owner closes for good, or opened the port itself: no more attempts.
    void birak();

    // Errors that mean the line is gone, not a bad byte or a missing modem line.
    static bool hatKaybi(QSerialPort::SerialPortError e);
    // The wait after a failed attempt that waited `ms`.
    static int sonrakiBekleme(int ms);
    // The log line of a loss, `hat` naming the line ("MW hattı").
    static QString kopmaMetni(const QString &hat, const QString &yol, const QString &neden);

signals:
    // Once per loss; the port is already closed.
    void koptu(const QString &neden);
    // The port is open again.
    void geriGeldi();

private:
    void kayboldu(const QString &neden);
    void dene();

    QSerialPort &port_;
    std::function<bool()> yenidenAc_;
    QTimer zaman_;
    bool kopuk_ = false;
    int deneme_ = 0;
    int beklemeMs_ = kIlkBeklemeMs;
};

} // namespace velkora::seri
