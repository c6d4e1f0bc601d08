#pragma once
// The panel's database worker: one thread with its own connection, kept by a
// BaglantiDenetcisi living on that thread. Every statement of the panel runs
// here (card reads through the engine, the health query, link states, device
// list reads and the grid's saves), so a hung server never holds the window or
// the terminals' links. Reads are evaluated one at a time, in the order they
// came.
//
// Outages: a read that finds the connection gone (or whose statement timed out
// or lost the link) is refused on its terminal and written to the read journal
// (OkumaDefteri); once the server is back every journaled read is recorded as
// a refused passage with its original time, unless the server shows it was
// recorded already (a statement that timed out may still have committed when
// a frozen server resumed).
//
// Offline decisions (`[ayarlar] CevrimdisiGecis=1`): while connected the
// worker keeps a snapshot of what plan-based decisions need in a file beside
// the journal (taken at every connection and every few minutes); during an
// outage a read is decided from it (a member whose plan admits them now
// passes, anything needing the database is refused), journaled with its
// verdict and written with it, marked as decided offline, once the server is
// back. Without a usable snapshot reads are refused as above.
//
// Every function below runs on the worker's thread: call it queued.

#include "data/Ayarlar.h"
#include "data/CihazDeposu.h"
#include "engine/CevrimdisiGecis.h"
#include "helpers/Gunluk.h"
#include "panel/Okuma.h"
#include "panel/OkumaDefteri.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velkora {
class BaglantiDenetcisi;
class GecisMotoru;
class VeritabaniHatasi;
} // namespace velkora

namespace velkora::panel {

class VeritabaniIscisi : public QObject {
    Q_OBJECT
public:
    // Shows a verdict of a live read on its terminal (called on this thread).
    using KararGonderici = std::function<void(const Okuma &, int karar, const QString &kart, const QString &ad)>;

    struct Baslangic {
        bool bagli = false;
        QString uyari; // what the window shows while the server is away
    };

    VeritabaniIscisi(BaglantiAyarlari baglanti, DavranisAyarlari ayarlar, QString defterYolu, KararGonderici gonder);
    ~VeritabaniIscisi() override;

    // Opens the read journal and connects. At the first connection of the run
    // every device's link state is reset; without a server it keeps trying.
    Baslangic baslat();
    void okumaIsle(const Okuma &o);
    void durumYaz(int cihazNo, bool bagli);
    // Renewing the connections: states to 0, states not yet written forgotten.
    void yenilemeBasliyor();
    void bekleyenDurumlariUnut();
    // Answers with cihazListesi (`amac` is handed back).
    void cihazListesiOku(int amac);
    void cihazlariKaydet(const QList<CihazSatiri> &satirlar);
    // Closes the connection for good; the thread's loop ends.
    void kapat();

    // Read by other threads.
    qint64 enUzunOkumaUs() const { return enUzunOkumaUs_.load(); }
    int bekleyenOkuma() const { return bekleyenOkuma_.load(); }

    // Health query period and reconnect back-off (tests shorten them; set before baslat).
    static constexpr int kYoklamaMs = 5000;
    static constexpr int kIlkBeklemeMs = 500;
    static constexpr int kEnUzunBeklemeMs = 8000;
    static constexpr int kGoruntuAraligiMs = 5 * 60 * 1000;

    // The offline snapshot's file, beside the read journal.
    static QString goruntuYolu(const QString &defterYolu);

signals:
    // The first connection of the run is up (a start without a server completes).
    void ilkBaglanti();
    void veritabaniDurumu(bool bagli, const QString &mesaj);
    void cihazlarDegisti();
    void cihazListesi(int amac, bool tamam, const velkora::CihazListesi &liste);
    void kayitBitti(bool tamam, const QString &mesaj);
    void gunlukSatiri(const QString &satir);

private:
    // Card reads and their verdicts go under velkora.engine, the rest under velkora.panel.
    void gunluk(const QString &satir, bool uyari = false, const QLoggingCategory &kategori = lcPanel());
    void kuruldu();
    void koptu(const QString &neden);
    void motorlariKur();
    // A failed statement: true when it meant the connection is gone.
    bool hataBildir(const VeritabaniHatasi &e, const QString &nerede);
    // `ilkKarsilasan`: the read that met the lost connection (the engine's
    // repeat filter has seen it already).
    // `oturum`: the server session the read was under way on (empty: none).
    void kesintideReddet(const Okuma &o, bool ilkKarsilasan, const QString &oturum = {});
    // True once a lost session of ours is gone from the server, so it can
    // commit nothing more; while it is still there it is ended (KILL).
    bool oturumBitti(const QString &oturum);
    bool kesintideTekrar(const Okuma &o);
    bool bekleyenDurumlariYaz();
    void durumlariYaz();
    void tekrarAdimi();
    bool zatenKayitli(const DefterKaydi &k);
    // Decides a read from the snapshot and journals it; false when it cannot
    // (setting off, no usable snapshot, too late, journal refused).
    bool cevrimdisiDegerlendir(const Okuma &o, const QString &oturum);
    void goruntuAl();
    void cevrimdisiKaydet(const DefterKaydi &k);
    void kararGeldi(int karar, const QString &kart, const QString &ad);

    BaglantiAyarlari baglantiAyar_;
    DavranisAyarlari ayarlar_;
    OkumaDefteri defter_;
    KararGonderici gonder_;
    bool defterAcik_ = false;

    std::unique_ptr<BaglantiDenetcisi> denetci_;
    std::unique_ptr<GecisMotoru> motor_;       // live reads
    std::unique_ptr<GecisMotoru> tekrarMotor_; // journaled reads, always refused, never shown
    std::unique_ptr<GecisMotoru> cevrimdisiMotor_; // reads decided offline: rows marked as such
    const QString goruntuYolu_;
    std::optional<CevrimdisiGoruntu> goruntu_;
    CevrimdisiGecmis gecmis_;     // admissions of this outage not yet recorded (anti-passback)
    bool isaretKolonu_ = false;   // the passage tables have the offline mark
    bool goruntuUyarisi_ = false; // "no usable snapshot" said once per outage
    QTimer goruntuZamani_{this};
    const Okuma *simdiki_ = nullptr;
    const DefterKaydi *tekrarKaydi_ = nullptr;
    QString oturum_;               // the current session: "<server id>@<client host:port>"
    QSet<QString> bitenOturumlar_; // lost sessions seen gone
    int oturumBeklemesi_ = 0;

    bool baslangicTamam_ = false;
    bool kesinti_ = false;
    bool kapandi_ = false;
    QString sonUyari_;
    std::map<int, bool> bekleyenDurumlar_; // link states to write when the server is back
    // Last read seen while the server was away (repeat-read rule).
    QString sonKesintiKarti_;
    int sonKesintiCihazi_ = -1;
    QDateTime sonKesintiAni_{QDate(1899, 12, 30), QTime(0, 0), Qt::UTC};
    QTimer tekrarZamani_{this};
    QTimer durumZamani_{this}; // link states are written together, after the reads already waiting
    std::atomic<qint64> enUzunOkumaUs_{0};
    std::atomic<int> bekleyenOkuma_{0};
};

} // namespace velkora::panel
