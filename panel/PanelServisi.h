#pragma once
// The panel service without its window: settings, the terminal-layer version
// check, the database connection (and its outages), the device list with one
// connection channel per row, card reads through the engine, verdict workers,
// renewing the connections and the closing sequence. Lives on the
// user-interface thread; every database statement runs there.

#include "data/Ayarlar.h"
#include "devices/zk/KartOkumaKoprusu.h"
#include "devices/zk/Terminal.h"
#include "panel/BaglantiKanal.h"

#include <QElapsedTimer>
#include <atomic>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

namespace velkora {
class GecisMotoru;
class Tdatalar;
class VeritabaniHatasi;
}

namespace velkora::panel {

using TerminalUretici = std::function<std::shared_ptr<zk::Terminal>()>;

class PanelServisi : public QObject {
    Q_OBJECT
public:
    enum class Baslangic { Tamam, SurumDusuk, VeritabaniYok };

    // `arguman`: the optional first command-line argument (window title only).
    PanelServisi(QString ayarKlasoru, QString arguman, QObject *ebeveyn = nullptr);
    ~PanelServisi() override;

    // Terminal objects come from here (tests and the benchmark may count them).
    void setTerminalUretici(TerminalUretici u) { uretici_ = std::move(u); }

    // Start-up: settings, version check, database, title, `durum` reset. With the
    // database out of reach the rest of the start waits for the reconnection.
    Baslangic baslat(const QString &sdkSurumu);

    // First showing of the window (or the headless start): create the channels.
    void FormShow();
    // "Bağlantıları Güncelle".
    void GuncelButonClick();
    // "Kapıyı Aç" for the selected row; does nothing unless `durum` is 1 and the
    // device has a terminal object.
    void KapiAcButonClick(int cihazNo, int durum);
    // Closing steps 2-5 (the question is the window's).
    void kapanisBaslat();

    // Channel report, on the user-interface thread.
    void UpdateState(int cihazNo, bool bagli);
    // The engine's verdict: shown on the terminal by a short-lived worker.
    void cihazagonder(int cihazNo, int karar, const QString &kartNo, const QString &ad);
    // A card read handed over from a terminal's reader thread.
    void kartOkundu(int cihazNo, const QString &kartMetni, int gecisTipi);

    const DavranisAyarlari &ayarlar() const { return ayarlar_; }
    const BaglantiAyarlari &baglantiAyarlari() const { return baglantiAyar_; }
    Tdatalar *datalar() const { return datalar_.get(); }
    bool veritabaniBagli() const { return !kesinti_ && datalar_ != nullptr; }
    // What the window shows while the database is away (empty when connected).
    QString veritabaniUyarisi() const { return kesinti_ ? kesintiMesaji_ : QString(); }
    QString baslik() const { return baslik_; }
    int cihazSayisi() const { return int(liste_.size()); }
    bool kapaniyor() const { return kapaniyor_; }
    bool yenileniyor() const { return yenileniyor_; }
    std::shared_ptr<zk::Terminal> terminal(int cihazNo) const;
    // Longest time the user-interface thread spent in one read (benchmark).
    qint64 enUzunOkumaUs() const { return enUzunOkumaUs_; }

signals:
    void baslikDegisti(const QString &baslik);
    // The device rows changed in the database (grid refresh).
    void cihazlarDegisti();
    // One row's state, also while the database is away (the grid patches its cell).
    void durumDegisti(int cihazNo, int durum);
    void kapanisBasladi(int toplam);
    void kapanisIlerledi(int biten);
    void kapandi();
    void veritabaniDurumu(bool bagli, const QString &mesaj);
    void gunlukSatiri(const QString &satir);

private:
    struct Giris {
        int cihazNo = 0;
        TBaglantiKanal *kanal = nullptr;
        bool bitti = true;
    };

    bool veritabaniAc();
    void baslangiciTamamla();
    void CihazlaraBaglan();
    void kanalBitti(int konum);
    void kanallariBirak();
    void Timer1Timer();
    void yenilemeAdimi();
    void gunluk(const QString &satir);

    // A statement failed: log it, and when the connection is gone start reconnecting.
    void veritabaniHatasi(const VeritabaniHatasi &e, const QString &nerede);
    void kesintiBaslat(const QString &neden);
    void yenidenBaglanmayiDene();
    void yoklamaBitti();
    void saglikYoklamasi();

    QString ayarKlasoru_;
    QString arguman_;
    BaglantiAyarlari baglantiAyar_;
    DavranisAyarlari ayarlar_;
    qint64 sdkSurumu_ = 0;
    TerminalUretici uretici_;

    std::unique_ptr<Tdatalar> datalar_;
    std::unique_ptr<GecisMotoru> motor_; // the panel's copy of the access engine
    QString baslik_;
    bool baslangicTamam_ = false;
    bool gosterildi_ = false;

    QList<Giris> liste_;
    QHash<int, std::shared_ptr<zk::Terminal>> terminaller_; // "Cihaz" + cihazNo
    QHash<int, std::shared_ptr<std::atomic<quint64>>> gosterimSayaclari_; // verdicts shown per terminal
    std::vector<std::unique_ptr<zk::KartOkumaKoprusu>> kopruler_; // released after the terminals' links
    QThreadPool kararIscileri_;

    bool yenileniyor_ = false;
    bool kapaniyor_ = false;
    QTimer Timer1_;
    QTimer yenilemeZamani_;

    // Outage handling.
    bool kesinti_ = false;
    QString kesintiMesaji_;
    int beklemeMs_ = 0;
    QTimer yenidenBaglanZamani_;
    QTimer saglikZamani_;
    QFutureWatcher<bool> yoklama_;
    std::map<int, bool> bekleyenDurumlar_; // link states to write when the database is back
    qint64 enUzunOkumaUs_ = 0;
};

} // namespace velkora::panel
