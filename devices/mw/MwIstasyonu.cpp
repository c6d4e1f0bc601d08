#include "devices/mw/MwIstasyonu.h"

#include "helpers/Gunluk.h"

namespace velkora::mw {

MwIstasyonu::MwIstasyonu(QString portYolu, MwBeklemeler beklemeler, std::function<void(const std::string &, int)> kartOkundu,
                         QObject *ebeveyn)
    : QObject(ebeveyn), yol_(std::move(portYolu)), kartOkundu_(std::move(kartOkundu)), yoklayici_(*this, beklemeler),
      bekci_(port_, [this] { return portuAc(nullptr); }) {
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
    connect(&bekci_, &seri::SeriHatBekcisi::koptu, this, &MwIstasyonu::koptu);
    connect(&bekci_, &seri::SeriHatBekcisi::geriGeldi, this, &MwIstasyonu::geriGeldi);
}

MwIstasyonu::~MwIstasyonu() { kapat(); }

bool MwIstasyonu::ac(QString *hata) {
    if (port_.isOpen()) return true;
    QString m;
    if (!portuAc(&m)) {
        qCWarning(lcMw).noquote() << m;
        if (hata) *hata = m;
        return false;
    }
    if (bekci_.kopuk()) { // the host opened it first: the line is back all the same
        bekci_.birak();
        geriGeldi();
    }
    return true;
}

bool MwIstasyonu::portuAc(QString *hata) {
    port_.clearError();
    port_.setBaudRate(QSerialPort::Baud38400);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::OddParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        if (hata) *hata = QStringLiteral("Comm Port açılamadı (%1): %2").arg(yol_, port_.errorString());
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
    bekci_.birak();
    if (port_.isOpen()) port_.close();
}

void MwIstasyonu::koptu(const QString &neden) {
    // Polling stops: every poll would fail, and the waits would only spin the loop.
    durdur();
    const QString m = seri::SeriHatBekcisi::kopmaMetni(QStringLiteral("MW hattı"), yol_, neden);
    qCWarning(lcMw).noquote() << m;
    emit hatKoptu(m);
}

void MwIstasyonu::geriGeldi() {
    const QString m = QStringLiteral("MW hattı yeniden açıldı (%1): yoklama sürüyor.").arg(yol_);
    qCInfo(lcMw).noquote() << m;
    if (listeKuruldu_) guncelle(aktif_);
    emit hatGeriGeldi(m);
}

void MwIstasyonu::durdur() {
    bekleme_.stop();
    yoklayici_.durdur();
}

void MwIstasyonu::guncelle(const std::vector<int> &aktif) {
    bekleme_.stop();
    aktif_ = aktif;
    listeKuruldu_ = true;
    if (bekci_.kopuk()) { // kept for when the line is back
        yoklayici_.durdur();
        return;
    }
    yoklayici_.listeKur(aktif, simdi());
    zamanlayiciyiAyarla();
}

void MwIstasyonu::kararGonder(int cihazno, int karar) {
    if (bekci_.kopuk()) return; // the reader cannot hear it; polling starts over when the line is back
    yoklayici_.kararGonder(cihazno, karar, simdi());
    zamanlayiciyiAyarla();
}

void MwIstasyonu::gonder(const std::string &c) {
    if (!port_.isOpen()) return; // polling goes on without a port: the waits still run
    port_.write(c.data(), qint64(c.size()));
}

void MwIstasyonu::kartOkundu(const std::string &kart, int cihazno) {
    if (kartOkundu_) kartOkundu_(kart, cihazno);
}

void MwIstasyonu::zamanlayiciyiAyarla() {
    const auto z = yoklayici_.sonrakiZaman();
    if (!z || bekci_.kopuk()) {
        bekleme_.stop();
        return;
    }
    bekleme_.start(int(std::max<std::int64_t>(0, *z - simdi())));
}

} // namespace velkora::mw
