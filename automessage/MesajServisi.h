#pragma once
// The working loop of the message service (the logic of TMesajAnaForm): start
// (settings, connection, single-instance lock), the pass timer, the every-third
// pass scan, one SMS request at a time with its reply timer and 10 s time-out,
// e-mail, and the after-handling of each queue row. Everything runs on the
// thread that owns the object; HTTP and SMTP exchanges run on worker threads
// and report back here, so a window stays responsive during a pass.
//
// A message that never left is not counted as sent: when the gateway or the
// SMTP server cannot be reached (name, connection or TLS failed before the
// request went out) the row stays as it was, that channel rests (5 s doubling
// up to 5 min) and its rows wait for the next attempt; a warning is logged
// once per outage. A request that went out and got no answer still counts as
// sent after the 10 s time-out, so no SMS is sent twice.

#include "automessage/KuyrukSatiri.h"
#include "automessage/Postaci.h"
#include "automessage/SmsGecidi.h"
#include "data/Ayarlar.h"
#include "data/MesajAyarlari.h"
#include "db/Lehce.h"
#include "db/Sonuc.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace velkora {

class BaglantiDenetcisi;
class PlanTarayici;

// One row of the queue grid.
struct KuyrukGorunumu {
    int id = 0;
    QString Mesaj;
    QString Telefonlar;
    QString HataKodu;
    int Durum = 0;
};

class MesajServisi : public QObject {
    Q_OBJECT
public:
    static const QString kBaglantiHatasi;

    explicit MesajServisi(QObject *ust = nullptr);
    ~MesajServisi() override;

    // FormCreate: deletes Log.ini, reads Velkora.ini and MesajAyar.ini, connects,
    // takes the single-instance lock. False with hataMetni() set when the
    // service cannot run (no connection, another instance, lock error).
    bool baslat(const QString &klasor);
    const QString &hataMetni() const { return hata_; }

    // Starts the pass timer (FormCreate step 8).
    void hizmeteBasla();
    // Runs exactly one pass with a scan now; pasBitti() tells how it ended.
    void tekPas();

    // ProgramKapa: stops both timers, sets the quit flag; a waiting pass ends
    // without further writes. Emits kapaniyor().
    void ProgramKapa();
    bool cikisIstendi() const { return cikis_; }

    // "Today" for the scan and the plan stamps (tests and --today fix it).
    void bugunAyarla(std::function<QDate()> saat) { bugun_ = std::move(saat); }
    // The reply time-out in ticks of the 100 ms reply timer (100 = about 10 s).
    void yanitZamanAsimiAyarla(int tik) { yanitSiniri_ = tik; }
    // The pass timer's interval (200 ms; tests shorten it to count passes).
    void pasAraligiAyarla(int ms) { pasZamanlayici_.setInterval(ms); }
    // How long an unreachable channel rests: ilkMs after the first failure,
    // doubling up to enFazlaMs (5 s and 5 min; tests shorten them).
    void dinlenmeAyarla(int ilkMs, int enFazlaMs) {
        dinlenmeIlk_ = ilkMs;
        dinlenmeEnFazla_ = enFazlaMs;
    }
    // The current rest of the SMS and the e-mail channel in ms (0: reachable).
    int smsDinlenmesi() const { return sms_.dinlenme; }
    int postaDinlenmesi() const { return posta_.dinlenme; }
    // True when the last pass left rows waiting for an unreachable channel.
    bool bekleyenKaldi() const { return bekleyenKaldi_; }

    // The rows the window shows (the queue rows not yet sent); an empty list
    // without a connection.
    Sonuc<QList<KuyrukGorunumu>> kuyrukGorunumu() const;
    const MesajAyarlari &ayarlar() const { return ayar_; }
    bool pasSuruyor() const { return pasSuruyor_; }

    // The rows the window shows and a pass reads: Durum not 1, in id order.
    static const QString kKuyrukSorgusu;

signals:
    void kuyrukDegisti();
    void pasBitti(bool basarili);
    void taramaYapildi(int kuyrukSatiri, int uyari);
    void hataOlustu(const QString &metin); // a database error ended a pass
    // The gateway or the SMTP server cannot be reached (once per outage) or
    // can be reached again (an empty text).
    void kanalDurumu(const QString &metin);
    void kapaniyor();

private:
    // One sending channel (the SMS gateway or the SMTP server) and its outage.
    struct Kanal {
        explicit Kanal(QString a) : ad(std::move(a)) {}
        QString ad;             // for the log: "SMS ağ geçidine", "SMTP sunucusuna"
        bool kesinti = false;   // unreachable since the last warning
        bool buPas = false;     // found unreachable in the current pass
        int dinlenme = 0;       // current rest in ms, 0 when reachable
        QDeadlineTimer sonraki; // no attempt before this while resting
        bool dinleniyor() const { return buPas || (dinlenme > 0 && !sonraki.hasExpired()); }
    };

    void pasZamani();
    void yanitZamani();
    void smsYanitiGeldi(const QString &govde);
    void httpHatasi(const QString &hata, bool gitmedi);

    void pas();
    void siradaki();
    // False when the row holds no phone number to send to (nothing was sent).
    bool smsGonder(const KuyrukSatiri &s);
    void smsGitmedi(const QString &neden);
    void smsBitti();
    bool epostaBaslat();
    void epostaBitti(const PostaSonucu &sonuc);
    void ulasilamadi(Kanal &k, const QString &neden);
    void ulasildi(Kanal &k);
    bool sonIslem(const KuyrukSatiri &s);
    bool bekleyenSonIslemler();
    void pasiBitir(bool basarili);
    bool baglantiDenetle();
    void hata(const QString &metin);

    QString hata_;
    QString klasor_;
    BaglantiAyarlari baglanti_;
    QString kilitAdi_;
    // The service's connection; it holds the single-instance lock.
    std::unique_ptr<BaglantiDenetcisi> denetci_;
    KilitDurumu kilitDurumu_ = KilitDurumu::Hata;
    bool yenidenBaglanma_ = false;
    QString kilitHatasi_;
    const QSqlDatabase &vt() const;
    MesajAyarlari ayar_;
    QString numaraAyraci_; // joins several numbers of a row in a request
    // Rows whose numbers were found wanting, warned once while the program runs.
    QSet<int> numarasiUyarilan_;
    std::unique_ptr<PlanTarayici> tarayici_;
    HttpIstemci http_;
    QFutureWatcher<PostaSonucu> postaIzleyici_;
    std::shared_ptr<std::atomic_bool> postaIptal_ = std::make_shared<std::atomic_bool>(false);
    std::function<QDate()> bugun_ = [] { return QDate::currentDate(); };

    QTimer pasZamanlayici_;   // pass timer, 200 ms
    QTimer yanitZamanlayici_; // reply timer, 100 ms
    int tik_ = 0;
    int pasSayaci_ = 0;
    int yanitTik_ = 0;
    int yanitSiniri_ = 100;
    bool yanitGeldi_ = false;
    bool yanitBekleniyor_ = false; // a request of the current row is out
    bool cikis_ = false;
    int sonDurum_ = 0;
    bool pasSuruyor_ = false;
    bool tekPas_ = false;

    Kanal sms_{QStringLiteral("SMS ağ geçidine")};
    Kanal posta_{QStringLiteral("SMTP sunucusuna")};
    int dinlenmeIlk_ = 5000;
    int dinlenmeEnFazla_ = 300000;
    bool bekleyenKaldi_ = false;

    // Rows whose message went but whose after-handling could not be written:
    // written first at the next pass, never sent again.
    struct YazilacakSonIslem {
        KuyrukSatiri satir;
        int durum = 0;
        QDate gun;
    };
    QList<YazilacakSonIslem> yazilacaklar_;

    QList<KuyrukSatiri> satirlar_;
    qsizetype sira_ = 0;
};

} // namespace velkora
