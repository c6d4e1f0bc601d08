#pragma once
// The panel service without its window: settings, the terminal-layer version
// check, the device list with one connection channel per row, card reads
// handed to the database worker, verdicts shown on the terminals, renewing
// the connections and the closing sequence. Lives on the user-interface
// thread and never waits on the database there: every statement runs on the
// database worker (VeritabaniIscisi), which answers with signals. Only the
// start waits once for the first connection attempt.

#include "data/Ayarlar.h"
#include "devices/zk/KartOkumaKoprusu.h"
#include "devices/zk/Terminal.h"
#include "helpers/Gunluk.h"
#include "panel/TBaglantiKanal.h"
#include "data/CihazDeposu.h"
#include "panel/KararGosterici.h"
#include "panel/Okuma.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>

namespace velkora::panel {

class VeritabaniIscisi;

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

    // Start-up: settings, version check, the database worker and its first
    // connection, title, `durum` reset. With the database out of reach the
    // rest of the start waits for the reconnection.
    Baslangic baslat(const QString &sdkSurumu);

    // Once per run (first showing of the window, or the headless start):
    // create the channels.
    void kanallariBaslat();
    // Stops every channel and creates them again from the rows as they are now.
    void baglantilariYenile();
    // Releases the door of a device by hand; does nothing unless `durum` is 1
    // and the device has a terminal object.
    void kapiyiElleAc(int cihazNo, int durum);
    // Closing steps 2-5 (the question is the window's).
    void kapanisBaslat();

    // Channel report, on the user-interface thread.
    void kanalDurumuGeldi(int cihazNo, bool bagli);
    // Shows a verdict on a terminal by a short-lived worker (any thread).
    void cihazagonder(int cihazNo, int karar, const QString &kartNo, const QString &ad);

    // The grid's data, answered by cihazListesiGeldi; its edits, answered by kayitBitti.
    void cihazListesiIste();
    void cihazlariKaydet(const QList<CihazSatiri> &satirlar);

    const DavranisAyarlari &ayarlar() const { return ayarlar_; }
    const BaglantiAyarlari &baglantiAyarlari() const { return baglantiAyar_; }
    bool veritabaniBagli() const { return baslangicTamam_ && !kesinti_; }
    // What the window shows while the database is away (empty when connected).
    QString veritabaniUyarisi() const { return kesinti_ ? kesintiMesaji_ : QString(); }
    QString baslik() const { return baslik_; }
    int cihazSayisi() const { return int(liste_.size()); }
    bool kapaniyor() const { return kapaniyor_; }
    bool yenileniyor() const { return yenileniyor_; }
    std::shared_ptr<zk::Terminal> terminal(int cihazNo) const;
    // Where reads refused during an outage wait to be recorded.
    QString okumaDefteriYolu() const;
    // Longest time the database worker spent on one read (benchmark).
    qint64 enUzunOkumaUs() const;
    // Reads whose deadline passed before a verdict (refused at the terminal).
    int gecKalanOkuma() const { return gecKalan_.load(); }

signals:
    void baslikDegisti(const QString &baslik);
    // The device rows changed in the database (grid refresh).
    void cihazlarDegisti();
    void cihazListesiGeldi(const velkora::CihazListesi &liste);
    void kayitBitti(bool tamam, const QString &mesaj);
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
    struct TerminalKaydi {
        std::shared_ptr<zk::Terminal> terminal;
        std::shared_ptr<GosterimSirasi> sira;
    };
    enum ListeAmaci { KanallarIcin = 1, GridIcin = 2 };

    void baslangiciTamamla();
    void CihazlaraBaglan();
    void kanallariKur(const QList<CihazSatiri> &satirlar);
    void kanalBitti(int konum);
    void kanallariBirak();
    void kapanisiDenetle();
    void yenilemeAdimi();
    void isciyiDurdur();
    // Terminal links go under velkora.zk, the rest under velkora.panel.
    void gunluk(const QString &satir, const QLoggingCategory &kategori = lcPanel());

    // From a terminal's reader thread: stamp the read, hand it to the worker
    // and watch its deadline here.
    void okumaGeldi(int cihazNo, const QString &kart, int gecisTipi);
    void sureyiIzle(const Okuma &o);
    // The worker's verdict for a live read (on the worker's thread).
    void kararGonder(const Okuma &o, int karar, const QString &kart, const QString &ad);
    void gostericiBaslat(int cihazNo, int karar, const QString &kartNo, const QString &ad, const Okuma *o);

    QString ayarKlasoru_;
    QString arguman_;
    BaglantiAyarlari baglantiAyar_;
    DavranisAyarlari ayarlar_;
    qint64 sdkSurumu_ = 0;
    TerminalUretici uretici_;

    QThread isciIpligi_;
    std::unique_ptr<VeritabaniIscisi> isci_;
    QString baslik_;
    bool baslangicTamam_ = false;
    bool gosterildi_ = false;
    bool kanalIstegi_ = false;

    QList<Giris> liste_;
    mutable QMutex terminalKilidi_;                               // the worker shows verdicts through these too
    QHash<int, TerminalKaydi> terminaller_;                       // "Cihaz" + cihazNo
    std::vector<std::unique_ptr<zk::KartOkumaKoprusu>> kopruler_; // released after the terminals' links
    QThreadPool kararIscileri_;

    bool yenileniyor_ = false;
    bool kapaniyor_ = false;
    QTimer kapanisZamani_;
    QTimer yenilemeZamani_;

    bool kesinti_ = false;
    QString kesintiMesaji_;
    std::atomic<int> gecKalan_{0};
};

} // namespace velkora::panel
