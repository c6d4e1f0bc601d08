#pragma once
// The ZK terminal layer: the requests and card-read events the hosts need of a
// door terminal (what they used of the vendor's Windows SDK), one object per
// device.
//
// Threads. Every request may be made from any thread. Requests to one object
// never overlap: each takes the object's lock, and a caller that needs several
// requests in a row without interleaving (a verdict display) holds `kilitle()`
// around them; the lock is recursive. Nothing blocks for long on a dead terminal:
//   - network connect: TCP connect up to `baglanmaMs` (3 s), then the session
//     open up to `yanitMs` (2 s); a terminal that refuses TCP is tried over UDP
//     (session open up to 2 s). At most 5 s in all;
//   - serial connect: opening the port, then the session open up to `yanitMs`;
//   - every other request: one reply wait of at most `yanitMs` (2 s). A request
//     that gets no reply marks the link lost; later requests then fail at once
//     (false / 0) until the next successful connect;
//   - waiting for the lock: at most the running request's own bound (a verdict
//     display holds it for up to ten requests plus its one-second pause).
// So a panel channel that probes a dead terminal returns within about 2 s, and
// a verdict worker on a lost link returns at once.
//
// Events. Card reads arrive on the object's own reader thread (the one that reads
// the socket or serial port) and are handed to the callbacks set below, in order
// of arrival. A callback must return quickly and must not make requests to the
// same terminal (they would wait for a reply that only this thread can read; such
// a request fails at once with false): hand the read over to the host's own thread
// (KartOkumaKoprusu's queued signal, a queue) and evaluate it there.
//
// Registration. The event registration belongs to the object: after a reconnect
// the object registers again by itself with the last mask it was given, so a host
// that reconnects without registering (the desk's supervisor) keeps its reads. A
// host that registers after each connect costs no extra request.

#include "helpers/KodSayfasi.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace velkora::zk {

// Card-read event parameters, in the order the SDK events carry them.
struct KartOkumaOlayi {
    QString EnrollNumber; // the enrol number as text (the new event)
    int IsInValid = 0;
    int AttState = 0;
    int VerifyMethod = 0; // 0 password, 1 fingerprint, 2 card
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    int WorkCode = 0;
};

struct ZamanAsimlari {
    int baglanmaMs = 3000; // TCP connect
    int yanitMs = 2000;    // one request's reply
};

// Counters of what the reader dropped (tests and diagnostics).
struct TerminalSayaclari {
    std::uint64_t bozukCerceve = 0;    // bytes or frames that were not a packet
    std::uint64_t bozukOlay = 0;       // event packets with an unreadable record
    std::uint64_t eslesmeyenYanit = 0; // replies nobody waited for
    std::uint64_t olay = 0;            // card reads delivered
};

class Terminal {
public:
    virtual ~Terminal() = default;

    // The layer's own version text (at least 6.0.3.3, so the new event is used).
    static QString surum();
    // Version query (out parameter as the hosts use it).
    static bool surumSorgula(QString &surum) {
        surum = Terminal::surum();
        return true;
    }

    // Settings of the link, applied at the next connect.
    virtual void iletisimParolasiAyarla(std::uint32_t parola) = 0; // comm key; 0 = none
    virtual void kodSayfasiAyarla(KodSayfasi sayfa) = 0;           // display text code page
    virtual void zamanAsimlariAyarla(const ZamanAsimlari &z) = 0;

    // Network connect: address text, port. True = connected.
    virtual bool agBaglan(const QString &adres, int port) = 0;
    // Serial connect: port number (1 = COM1 ...), machine number, baud rate
    // (0 leaves the line's speed as it is). True = connected.
    virtual bool seriBaglan(int portNo, int makineNo, int baudRate) = 0;
    // Ends the link (no message to the terminal); safe to call at any time.
    virtual void baglantiyiKes() = 0;
    virtual bool bagli() const = 0;

    // Event registration: machine number, event mask (65535 desk, 32767 panel).
    // Remembered for later reconnects (see Registration above).
    virtual bool olaylariKaydet(int makineNo, std::uint32_t maske) = 0;
    // Link probe (desk): false = link lost.
    virtual bool baglantiYokla(int makineNo) = 0;
    // Status query (panel): item 13 (network) or 14 (serial) gives 1 while the
    // terminal answers; documented counter items (1-12, 21, 22) give the counter.
    // 0 and false = link lost.
    virtual bool durumSorgula(int makineNo, int oge, int &deger) = 0;
    // Door release for `sure` (the `tetiksuresi` value, passed on unchanged).
    virtual bool kapiAc(int makineNo, int sure) = 0;
    virtual bool sesCal(int indeks) = 0;
    // Text-display check: true = the terminal takes no line text.
    virtual bool yaziAlmaz(int makineNo) = 0;
    virtual bool ekraniTemizle() = 0;
    virtual bool satirYaz(int satir, int sutun, const QString &metin) = 0;
    virtual bool saatGoster(int acik) = 0;
    // Closing request (panel channel stopping): ends the session politely.
    virtual bool kapanisBildir(int makineNo) = 0;

    // OnAttTransactionEx: every card read, enrol number as text.
    virtual void OnAttTransactionEx(std::function<void(const KartOkumaOlayi &)> f) = 0;
    // OnAttTransaction: only reads the terminal reported with an integer enrol
    // number (the old event), delivered after the new one.
    virtual void OnAttTransaction(std::function<void(long long EnrollNumber, const KartOkumaOlayi &)> f) = 0;

    virtual std::unique_lock<std::recursive_timed_mutex> kilitle() = 0;
    virtual TerminalSayaclari sayaclar() const = 0;
};

// A terminal object that speaks the terminals' own protocol: TCP (UDP when TCP is
// refused) on the network, our framing on serial lines (see README, "ZK terminals").
std::unique_ptr<Terminal> terminalOlustur();

// The device behind serial port number n: $VELKORA_COM<n> when set, else /dev/ttyS<n-1>.
QString seriAygitAdi(int portNo);

} // namespace velkora::zk
