#include "devices/egs/EgsIstasyonu.h"

#include "helpers/Gunluk.h"

namespace velkora::egs {

EgsIstasyonu::EgsIstasyonu(QString portYolu, EgsIsleyiciler is, QObject *ebeveyn)
    : QObject(ebeveyn), yol_(std::move(portYolu)), is_(std::move(is)) {
    saat_.start();
    adim_.setInterval(EgsBaglanti::kAdimMs);
    connect(&adim_, &QTimer::timeout, this, [this] {
        baglanti_.adim();
        zamanlayiciyiAyarla();
    });
    dsr_.setInterval(250);
    connect(&dsr_, &QTimer::timeout, this, &EgsIstasyonu::dsrDenetle);
    connect(&port_, &QSerialPort::readyRead, this, &EgsIstasyonu::oku);
    port_.setPortName(yol_);
    connect(&bekci_, &seri::SeriHatBekcisi::koptu, this, &EgsIstasyonu::koptu);
    connect(&bekci_, &seri::SeriHatBekcisi::geriGeldi, this, &EgsIstasyonu::geriGeldi);
}

EgsIstasyonu::~EgsIstasyonu() { kapat(); }

void EgsIstasyonu::zamanlayiciyiAyarla() {
    if (bekci_.kopuk()) adim_.stop(); // the steps wait for the line
    else if (baglanti_.calisiyor() && !adim_.isActive()) adim_.start();
    else if (!baglanti_.calisiyor()) adim_.stop();
}

void EgsIstasyonu::baslat() {
    baglanti_.baslat();
    zamanlayiciyiAyarla();
}

void EgsIstasyonu::adresle() {
    baglanti_.adresle();
    zamanlayiciyiAyarla();
}

void EgsIstasyonu::adreslemeyiKes() {
    baglanti_.adreslemeyiKes();
    zamanlayiciyiAyarla();
}

void EgsIstasyonu::kapat() {
    adim_.stop();
    dsr_.stop();
    bekci_.birak();
    portuKapat();
}

void EgsIstasyonu::portuKapat() {
    if (!port_.isOpen()) return;
    // DTR off on a line that is already gone fails; that is no new loss.
    const QSignalBlocker sessiz(port_);
    port_.setDataTerminalReady(false);
    port_.close();
    port_.clearError();
}

bool EgsIstasyonu::veritabaniHazir() { return !is_.veritabaniHazir || is_.veritabaniHazir(); }

bool EgsIstasyonu::portuSifirla() {
    if (!portuAc(true)) return false;
    if (bekci_.kopuk()) { // a step reopened it first: the line is back all the same
        bekci_.birak();
        geriGeldi();
    }
    return true;
}

bool EgsIstasyonu::portuAc(bool gunlukle) {
    portuKapat();
    port_.clearError();
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        if (gunlukle) qCWarning(lcEgs).noquote() << "EGS portu açılamadı:" << yol_ << port_.errorString();
        return false;
    }
    port_.clear();
    baglanti_.aliciyiTemizle();
    // Modem lines may not exist (a pseudo-terminal): their failures are no port errors.
    port_.setRequestToSend(false);
    port_.setDataTerminalReady(true);
    port_.clearError();
    dsrAcik_ = port_.pinoutSignals().testFlag(QSerialPort::DataSetReadySignal);
    port_.clearError();
    if (!dsr_.isActive()) dsr_.start();
    return true;
}

void EgsIstasyonu::koptu(const QString &neden) {
    adim_.stop();
    dsr_.stop();
    const QString m = seri::SeriHatBekcisi::kopmaMetni(QStringLiteral("EGS hattı"), yol_, neden);
    qCWarning(lcEgs).noquote() << m;
    if (is_.hatKoptu) is_.hatKoptu(m);
    // Discovery cannot go on without the line, and before the rows change nothing is lost.
    // Renumbering (rows already replaced) only pauses and finishes once the line is back.
    baglanti_.adreslemeyiKes();
}

void EgsIstasyonu::geriGeldi() {
    const QString m = QStringLiteral("EGS hattı yeniden açıldı (%1): hat yeniden başlatılıyor.").arg(yol_);
    qCInfo(lcEgs).noquote() << m;
    // The readers may have lost power with the adapter: the start sequence runs again
    // (during renumbering the steps simply go on).
    baglanti_.baslat();
    zamanlayiciyiAyarla();
    if (is_.hatGeriGeldi) is_.hatGeriGeldi(m);
}

void EgsIstasyonu::gonder(const Cerceve &c) {
    if (!port_.isOpen()) {
        qCWarning(lcEgs).noquote() << "EGS portu kapalı, gönderilemedi:" << QString::fromStdString(cerceveMetni(c));
        return;
    }
    port_.write(reinterpret_cast<const char *>(c.data()), qint64(c.size()));
    qCDebug(lcEgs).noquote() << "gönderildi" << QString::fromStdString(cerceveMetni(c));
}

std::vector<EgsCihaz> EgsIstasyonu::cihazlar() { return is_.cihazlar ? is_.cihazlar() : std::vector<EgsCihaz>{}; }

bool EgsIstasyonu::cihazlariDegistir(const std::vector<EgsCihaz> &yeni) {
    return is_.cihazlariDegistir && is_.cihazlariDegistir(yeni);
}

void EgsIstasyonu::kartOkundu(const std::string &kart, int cihazno) {
    if (is_.kartOkundu) is_.kartOkundu(kart, cihazno);
}

void EgsIstasyonu::portAcilamadi() {
    const QString m = QStringLiteral("Comport ile bağlantı kurulamadı (%1): %2").arg(yol_, port_.errorString());
    if (is_.portHatasi) is_.portHatasi(m);
}

void EgsIstasyonu::adreslemeBitti(const std::vector<EgsCihaz> &bulunan) {
    if (is_.adreslemeBitti) is_.adreslemeBitti(bulunan);
}

void EgsIstasyonu::busBasladi(int okuyucu) {
    qCInfo(lcEgs) << "EGS hattı başlatıldı," << okuyucu << "okuyucu";
    if (is_.busBasladi) is_.busBasladi(okuyucu);
}

void EgsIstasyonu::oku() {
    const QByteArray b = port_.readAll();
    baglanti_.alindi(reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size()), saat_.elapsed());
    zamanlayiciyiAyarla();
}

void EgsIstasyonu::dsrDenetle() {
    if (!port_.isOpen()) return;
    const auto s = port_.pinoutSignals();
    if (port_.error() != QSerialPort::NoError) {
        port_.clearError(); // no modem lines here: the DSR restart never fires
        return;
    }
    const bool acik = s.testFlag(QSerialPort::DataSetReadySignal);
    if (acik && !dsrAcik_) {
        qCInfo(lcEgs) << "DSR açıldı: EGS hattı yeniden başlatılıyor";
        baglanti_.dsrDegisti(true);
        zamanlayiciyiAyarla();
    }
    dsrAcik_ = acik;
}

} // namespace velkora::egs
