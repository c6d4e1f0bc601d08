#pragma once
// One connection channel per device row: a worker thread that connects its
// terminal, probes it, reconnects it and reports link changes to the
// user-interface thread. All terminal requests of the channel happen here, never
// on the user-interface thread.

#include "devices/zk/KartOkuma.h"
#include "devices/zk/Terminal.h"

#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>

namespace velkora::panel {

using zk::baudHizi;

class TBaglantiKanal : public QThread {
    Q_OBJECT
public:
    static constexpr int kDilimMs = 500;

    // Network row (`baglantitipi` = 1).
    TBaglantiKanal(std::shared_ptr<zk::Terminal> terminal, int cihazNo, int konum, int ipport, const QString &ipadres,
                   bool aktif, qint64 sdkSurumu, QObject *ebeveyn = nullptr);
    // Serial row (any other `baglantitipi`).
    TBaglantiKanal(std::shared_ptr<zk::Terminal> terminal, int cihazNo, int konum, int baudrateKodu, int portno,
                   int makineno, bool aktif, qint64 sdkSurumu, QObject *ebeveyn = nullptr);
    ~TBaglantiKanal() override;

    // The pause between passes is (2 x factor - 1) slices of 500 ms. Set before start().
    void setAralikCarpani(int carpan) { aralikCarpani_ = carpan; }

    // Set by the panel; honoured within one slice. The channel then sends its
    // closing request when connected and reports `bitti`.
    void durdur() { durdur_.store(true); }
    bool durduruluyor() const { return durdur_.load(); }

    int cihazNo() const { return cihazNo_; }
    int konum() const { return konum_; }
    bool agBaglantisi() const { return baglantiTuru_ == 0; }
    int makineNo() const { return makineNo_; }
    const std::shared_ptr<zk::Terminal> &terminal() const { return terminal_; }

signals:
    // Link state first known or changed (queued to the user-interface thread).
    void durumBildir(int cihazNo, bool bagli);
    // The channel stopped on its stop flag (after its closing request).
    void bitti(int konum);

protected:
    void run() override;

private:
    bool baglan();

    std::shared_ptr<zk::Terminal> terminal_;
    const int cihazNo_;
    int aralikCarpani_ = 10;
    const int konum_;
    std::atomic<bool> durdur_{false};
    QString adres_;
    int port_ = 0;
    std::uint8_t seriPort_ = 0;
    int baud_ = 0;
    int makineNo_ = 0;
    int baglantiTuru_ = 0; // 0 network, 1 serial
    const bool aktif_;
    bool bagli_ = false;
    const qint64 sdkSurumu_;
};

} // namespace velkora::panel
