#include "devices/seri/SeriHatBekcisi.h"

#include <algorithm>

namespace velkora::seri {

SeriHatBekcisi::SeriHatBekcisi(QSerialPort &port, std::function<bool()> yenidenAc, QObject *ebeveyn)
    : QObject(ebeveyn), port_(port), yenidenAc_(std::move(yenidenAc)) {
    zaman_.setSingleShot(true);
    connect(&zaman_, &QTimer::timeout, this, &SeriHatBekcisi::dene);
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (kopuk_ || !hatKaybi(e) || !port_.isOpen()) return;
        kopuk_ = true; // the repeats until the queued close are the same loss
        // Qt's text here is whatever the system said last (often an unrelated ioctl): the kind says more.
        const QString neden = e == QSerialPort::ReadError    ? QStringLiteral("okunamıyor")
                              : e == QSerialPort::WriteError ? QStringLiteral("yazılamıyor")
                                                             : QStringLiteral("aygıt kullanılamıyor");
        // Closing inside the port's own notifier would pull its buffers from under it.
        QMetaObject::invokeMethod(
            this, [this, neden] { kayboldu(neden); }, Qt::QueuedConnection);
    });
}

bool SeriHatBekcisi::hatKaybi(QSerialPort::SerialPortError e) {
    return e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError;
}

int SeriHatBekcisi::sonrakiBekleme(int ms) { return std::min(std::max(ms, kIlkBeklemeMs) * 2, kEnUzunBeklemeMs); }

QString SeriHatBekcisi::kopmaMetni(const QString &hat, const QString &yol, const QString &neden) {
    return QStringLiteral("%1 koptu (%2: %3; aygıt çıkarılmış ya da hat kapanmış olabilir). Port kapatıldı; %4 sn "
                          "sonra, sonra en çok %5 sn arayla yeniden açılmaya çalışılacak.")
        .arg(hat, yol, neden)
        .arg(kIlkBeklemeMs / 1000)
        .arg(kEnUzunBeklemeMs / 1000);
}

void SeriHatBekcisi::birak() {
    zaman_.stop();
    kopuk_ = false;
    deneme_ = 0;
    beklemeMs_ = kIlkBeklemeMs;
}

void SeriHatBekcisi::kayboldu(const QString &neden) {
    if (!kopuk_) return; // the owner closed or reopened the port meanwhile
    if (port_.isOpen()) port_.close();
    port_.clearError();
    deneme_ = 0;
    beklemeMs_ = kIlkBeklemeMs;
    emit koptu(neden);
    if (kopuk_) zaman_.start(beklemeMs_);
}

void SeriHatBekcisi::dene() {
    if (!kopuk_) return;
    ++deneme_;
    if (yenidenAc_ && yenidenAc_()) {
        kopuk_ = false;
        beklemeMs_ = kIlkBeklemeMs;
        emit geriGeldi();
        return;
    }
    if (port_.isOpen()) port_.close();
    port_.clearError();
    beklemeMs_ = sonrakiBekleme(beklemeMs_);
    zaman_.start(beklemeMs_);
}

} // namespace velkora::seri
