#pragma once
// The terminal object that speaks the ZK wire protocol (see Terminal.h for the
// contract). One reader thread per open link reads the socket or serial port,
// matches replies to the waiting request by reply number and hands card reads to
// the callbacks.

#include "devices/zk/Paket.h"
#include "devices/zk/Terminal.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>

namespace velkora::zk {

class ProtokolTerminali final : public Terminal {
public:
    ProtokolTerminali();
    ~ProtokolTerminali() override;
    ProtokolTerminali(const ProtokolTerminali &) = delete;
    ProtokolTerminali &operator=(const ProtokolTerminali &) = delete;

    void iletisimParolasiAyarla(std::uint32_t parola) override;
    void kodSayfasiAyarla(KodSayfasi sayfa) override;
    void zamanAsimlariAyarla(const ZamanAsimlari &z) override;

    bool agBaglan(const QString &adres, int port) override;
    bool seriBaglan(int portNo, int makineNo, int baudRate) override;
    void baglantiyiKes() override;
    bool bagli() const override;

    bool olaylariKaydet(int makineNo, std::uint32_t maske) override;
    bool baglantiYokla(int makineNo) override;
    bool durumSorgula(int makineNo, int oge, int &deger) override;
    bool kapiAc(int makineNo, int sure) override;
    bool sesCal(int indeks) override;
    bool yaziAlmaz(int makineNo) override;
    bool ekraniTemizle() override;
    bool satirYaz(int satir, int sutun, const QString &metin) override;
    bool saatGoster(int acik) override;
    bool kapanisBildir(int makineNo) override;

    void OnAttTransactionEx(std::function<void(const KartOkumaOlayi &)> f) override;
    void OnAttTransaction(std::function<void(long long, const KartOkumaOlayi &)> f) override;

    std::unique_lock<std::recursive_timed_mutex> kilitle() override;
    TerminalSayaclari sayaclar() const override;

    // Which transport the last successful connect used: "tcp", "udp", "serial" or "".
    QString tasimaTuru() const;

private:
    enum class Tasima { Yok, Tcp, Udp, Seri };

    enum class Acilis { Acildi, Reddedildi, Basarisiz };
    Acilis tasimaAc(Tasima tur, const QString &adres, int port);
    bool seriAc(const QString &aygit, int baudRate);
    void tasimaKapat();
    bool oturumAc();
    std::optional<Paket> istek(std::uint16_t komut, const Baytlar &veri = {});
    bool onayliIstek(std::uint16_t komut, const Baytlar &veri = {});
    void gonder(const Baytlar &paket);
    void paketGeldi(const Paket &p);
    void olayGeldi(const Paket &p);
    bool okuyucuda() const;
    void soketOkuyucu();
    void seriOkuyucu(QString aygit, int baudRate, int yazmaMs);

    mutable std::recursive_timed_mutex kilit_;

    // Settings.
    std::uint32_t parola_ = 0;
    KodSayfasi kodSayfasi_ = KodSayfasi::Windows1254;
    ZamanAsimlari zaman_;

    // Link.
    Tasima tasima_ = Tasima::Yok;
    int fd_ = -1;
    std::uint8_t makineNo_ = 0;
    std::optional<std::uint32_t> kayitMaskesi_;  // last event registration asked of this object
    std::optional<std::uint32_t> oturumMaskesi_; // what the current session has registered
    std::atomic<std::uint16_t> oturum_{0};       // also read by the reader (event acknowledgements)
    std::uint16_t yanitNo_ = 0;
    std::atomic<bool> oturumAcik_{false};
    std::atomic<bool> kopuk_{true};
    std::atomic<bool> dur_{false};
    std::thread okuyucu_;
    std::atomic<std::thread::id> okuyucuId_{};

    std::mutex gonderKilidi_;
    // Serial writes are made by the reader thread, which owns the port.
    std::mutex yazmaKuyrugu_;
    std::deque<Baytlar> yazilacak_;
    std::mutex seriAcilis_;
    std::condition_variable seriAcildi_;
    std::optional<bool> seriSonuc_;

    // Reply hand-over from the reader to the waiting request.
    std::mutex bekleme_;
    std::condition_variable yanitGeldi_;
    std::optional<std::uint16_t> beklenenNo_;
    std::optional<Paket> yanit_;

    mutable std::mutex olayKilidi_;
    std::function<void(const KartOkumaOlayi &)> yeniOlay_;
    std::function<void(long long, const KartOkumaOlayi &)> eskiOlay_;

    mutable std::mutex sayacKilidi_;
    TerminalSayaclari sayac_;
};

} // namespace velkora::zk
