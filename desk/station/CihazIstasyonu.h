#pragma once
// The device station inside the desk (the logged-in user has `programyetkisi`).
// For an EGS bus or MW readers (`cihazmodel` 1 or 2) it owns the serial port of
// `comport` and drives the family's link the way the headless station does.
// For ZK: every ZK terminal of `cihazlar` connected through the terminal layer, card
// reads evaluated by the access engine on this thread one at a time, verdicts
// shown on the terminal by a worker, and the 250 ms supervisor that reconnects
// lost terminals and asks the operator after repeated failures. Connects and
// probes run on workers; their results come back to this thread.

#include "data/Ayarlar.h"
#include "data/CihazSatiri.h"
#include "devices/zk/KartOkuma.h"
#include "db/Sonuc.h"
#include "helpers/Gunluk.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace velkora {
class BaglantiDenetcisi;
class GecisMotoru;
namespace zk {
class Terminal;
class KartOkumaKoprusu;
} // namespace zk
namespace egs {
class EgsIstasyonu;
struct EgsCihaz;
} // namespace egs
namespace mw {
class MwIstasyonu;
} // namespace mw
} // namespace velkora

namespace velkora::desk {

inline const QString kBaglantiProblemi = QStringLiteral("Bağlantı Problemi");

// The supervisor's question after more than `limit` failed attempts.
QString baglantiSorusu(int cihazNo, int limit);
// The connecting window's text.
QString baglaniyorMetni(const QString &cihazadi);
// `beklemesuresi` as the supervisor uses it: values below 2 read as 60.
int denetimAraligi(int beklemesuresi);
// Whether the tick `sayac` runs a supervision pass.
bool denetimZamani(int sayac, int aralik);

using zk::baudHizi;

// The EGS bus's readers as device rows and back (number, address, name), so
// the desk's and the headless station read and write them through CihazDeposu.
std::vector<egs::EgsCihaz> egsCihazlari(const std::vector<CihazSatiri> &satirlar);
std::vector<CihazSatiri> cihazSatirlari(const std::vector<egs::EgsCihaz> &bulunan);

class CihazIstasyonu : public QObject {
    Q_OBJECT
public:
    using TerminalUretici = std::function<std::shared_ptr<zk::Terminal>()>;
    // Asks the operator; true = keep trying.
    using Soru = std::function<bool(const QString &metin)>;

    CihazIstasyonu(BaglantiDenetcisi &baglanti, const DavranisAyarlari &ayarlar, QObject *ebeveyn = nullptr);
    ~CihazIstasyonu() override;

    void setTerminalUretici(TerminalUretici u) { uretici_ = std::move(u); }
    void setSoru(Soru s) { soru_ = std::move(s); }
    // New credit price or extra hours: the engine uses them from the next read.
    void setAyarlar(const DavranisAyarlari &ayarlar);

    // Station start: `hareketler` emptied, every terminal created and the active
    // ones connected (`cihazlarabaglan`); the supervisor starts when all have answered.
    // EGS: the start sequence (never automatic addressing). MW: the port opened and
    // polling started.
    Sonuc<> baslat();

    // The serial port's device path (tests; by default `comport` as the ZK serial link maps it).
    void setSeriPort(QString yol) { seriPort_ = std::move(yol); }
    egs::EgsIstasyonu *egs() const { return egs_.get(); }
    mw::MwIstasyonu *mw() const { return mw_.get(); }
    // MW "Güncelle": both waits stopped, the poll list rebuilt from the active rows.
    Sonuc<> mwGuncelle();
    // EGS "Otomatik Adresle": the rows are replaced only when readers were found.
    Sonuc<> egsAdresle();
    void egsAdreslemeyiKes();

    // One supervisor tick (the timer calls it every 250 ms).
    void denetimAdimi();
    int sayac() const { return sayac_; }
    void setSayac(int n) { sayac_ = n; } // tests
    int aralik() const { return aralik_; }
    bool denetimde() const { return denetimde_; }

    // "Bağlan" in the device window: connects one device now (its terminal is made
    // when it has none) and writes `durum`; the answer comes as durumDegisti.
    Sonuc<> cihazaBaglan(int cihazNo);
    // A ZK device saved new in the device window: its terminal is made (not connected),
    // so the supervisor connects it when it is active.
    void terminalHazirla(int cihazNo);
    // A ZK device deleted in the device window: its terminal is disconnected and
    // dropped, so a door whose row is gone opens for nobody through this station.
    void terminalBirak(int cihazNo);

    // A card read handed over from a terminal (or the test trigger).
    void kartOkundu(const QString &kartMetni, int cihazNo, int gecisTipi);
    // Test trigger: the card box and the device box (not a number: device 1), as a card read.
    void testTetik(const QString &kartKutusu, const QString &cihazKutusu);
    // The engine's verdict on the terminal (by a worker).
    void cihazagonder(int cihazNo, int karar, const QString &kartNo, const QString &ad);
    // Program closing: every terminal disconnected.
    void baglantilarikes();

    std::shared_ptr<zk::Terminal> terminal(int cihazNo) const { return terminaller_.value(cihazNo); }
    // Waits for the verdict workers (tests, closing).
    void kararlariBekle() { kararIscileri_.waitForDone(); }

signals:
    void durumDegisti(int cihazNo, int durum);
    // A read was recorded (the feed reads what is new).
    void hareketDegisti();
    void baglaniyor(const QString &metin);
    void baglantiBitti();
    void baslangicBitti();
    void denetimBitti();
    void gunlukSatiri(const QString &satir);
    // The engine's verdict for a read, as it goes to the device.
    void kararVerildi(int cihazNo, int karar, const QString &kartNo, const QString &ad);
    // The serial port could not be opened (the station keeps trying).
    void portHatasi(const QString &mesaj);
    // EGS addressing ended with `bulunan` readers (0: the rows were left as they were).
    void adreslemeBitti(int bulunan);

private:
    using Satir = CihazSatiri;

    QList<Satir> satirlariOku(bool *tamam);
    void motorKur();
    void durumYaz(const Satir &s, bool pasifYap = false);
    // A link attempt ended: the row's state written and the outcome logged.
    void baglantiSonucu(const Satir &satir, bool ok);
    void arkaPlanda(std::function<bool()> is, std::function<void(bool)> sonra);
    static bool baglanIs(zk::Terminal &t, const Satir &s);
    void denetimSatiri();
    void denemeYap(int indeks, std::function<void(bool)> sonra);
    void soruSor(int indeks);
    // A line of the station's log, also shown in the main window's status bar:
    // terminal links go under velkora.zk, card reads under velkora.engine.
    void gunluk(const QString &satir, const QLoggingCategory &kategori = lcDesk(), bool uyari = false);
    std::shared_ptr<zk::Terminal> terminalKur(int cihazNo);
    Sonuc<> seriBaslat();
    bool seriHazir() const;
    void seriPortHatasi(const QString &m);

    BaglantiDenetcisi &baglanti_;
    DavranisAyarlari ayarlar_;
    int aralik_;
    TerminalUretici uretici_;
    Soru soru_;
    std::unique_ptr<GecisMotoru> motor_;
    QHash<int, std::shared_ptr<zk::Terminal>> terminaller_;
    std::vector<std::unique_ptr<zk::KartOkumaKoprusu>> kopruler_;
    QThreadPool isciler_;       // connects and probes
    QThreadPool kararIscileri_; // verdict displays
    QTimer denetimSaati_;
    int sayac_ = 0;
    int bekleyenBaglanti_ = 0;
    bool denetimde_ = false;
    bool ilkDenetim_ = false;
    bool soruAcik_ = false;
    QList<Satir> denetimSatirlari_;
    int denetimIndeksi_ = 0;
    bool kapandi_ = false;
    QString seriPort_;
    std::unique_ptr<egs::EgsIstasyonu> egs_;
    std::unique_ptr<mw::MwIstasyonu> mw_;
    QTimer portDenemesi_;
    bool portHatasiBildirildi_ = false;
};

} // namespace velkora::desk
