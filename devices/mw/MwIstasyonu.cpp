#include "devices/mw/MwIstasyonu.h"

#include "helpers/Gunluk.h"

namespace velkora::mw {

MwIstasyonu::MwIstasyonu(QString portYolu, MwBeklemeler beklemeler,
                         std::function<void(const std::string &, int)> kartOkundu, QObject *ebeveyn)
    : QObject(ebeveyn), yol_(std::move(portYolu)), kartOkundu_(std::move(kartOkundu)),
      yoklayici_(*this, beklemeler) {
    saat_.start();
    bekleme_.setSingleShot(true);
    bekleme_.setTimerType(Qt::PreciseTimer);
    connect(&bekleme_, &QTimer::timeout, this, [this] {
        yoklayici_.zamanGecti(simdi());
        zamanlayiciyiAyarla();
    });
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        const QByteArray b = port_.readAll();
        yoklayici_.alindi(b.constData(), std::size_t(b.size()), simdi());
        zamanlayiciyiAyarla();
    });
    port_.setPortName(yol_);
}

MwIstasyonu::~MwIstasyonu() { kapat(); }

bool MwIstasyonu::ac(QString *hata) {
    if (port_.isOpen()) return true;
    port_.clearError();
    port_.setBaudRate(QSerialPort::Baud38400);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::OddParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        const QString m = QStringLiteral("Comm Port açılamadı (%1): %2").arg(yol_, port_.errorString());
        qCWarning(lcMw).noquote() << m;
        if (hata) *hata = m;
        return false;
    }
    port_.clear();
    // Modem lines may not exist (a pseudo-terminal): their failures are no port errors.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clearError();
    return true;
}

void MwIstasyonu::kapat() {
    durdur();
    if (port_.isOpen()) port_.close();
}

void MwIstasyonu::durdur() {
    bekleme_.stop();
    yoklayici_.durdur();
}

void MwIstasyonu::guncelle(const std::vector<int> &aktif) {
    bekleme_.stop();
    yoklayici_.listeKur(aktif, simdi());
    zamanlayiciyiAyarla();
}

void MwIstasyonu::kararGonder(int cihazno, int karar) {
    yoklayici_.kararGonder(cihazno, karar, simdi());
    zamanlayiciyiAyarla();
}

void MwIstasyonu::gonder(const std::string &c) {
    if (!port_.isOpen()) return;   // polling goes on without a port: the waits still run
    port_.write(c.data(), qint64(c.size()));
}

void MwIstasyonu::kartOkundu(const std::string &kart, int cihazno) {
    if (kartOkundu_) kartOkundu_(kart, cihazno);
}

void MwIstasyonu::zamanlayiciyiAyarla() {
    const auto z = yoklayici_.sonrakiZaman();
    if (!z) {
        bekleme_.stop();
        return;
    }
    bekleme_.start(int(std::max<std::int64_t>(0, *z - simdi())));
}

} // namespace velkora::mw
