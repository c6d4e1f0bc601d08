#pragma once
// The terminal side of the protocol, for the simulator: sessions, the comm key,
// the control commands, and a record of everything the terminal was asked to do.
// Transport-free: the caller feeds decoded packets of a session and sends back
// the packets returned (framed for its transport). Thread-safe.

#include "devices/zk/Paket.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <map>
#include <mutex>
#include <vector>

namespace velkora::zk {

struct SimAyarlari {
    int makineNo = 1;
    std::uint32_t parola = 0; // comm key password; 0 = none
    bool yaziAlmaz = false;   // "takes no line text"
    QString surum = QStringLiteral("Ver 6.60 Apr 28 2015");
    QString ad = QStringLiteral("Velkora zk-sim");
};

class SimTerminal {
public:
    enum class Tasima { Tcp, Udp, Seri };

    struct Yanit {
        std::vector<Baytlar> paketler;
        bool kapat = false; // EXIT answered: close the session after sending
    };
    struct Itme {
        int oturumAnahtari;
        Baytlar paket;
    };

    explicit SimTerminal(SimAyarlari ayar = {});

    const SimAyarlari &ayarlar() const { return ayar_; }

    // A new client link (TCP connection, UDP peer, serial line) and its end.
    int oturumBaslat(Tasima tasima);
    void oturumBitti(int anahtar);

    // One packet from the client of that link; replies in order.
    Yanit isle(int anahtar, const Paket &istek);

    // A card read: the event packets for every link that registered for
    // attendance events (none while the link is dropped).
    std::vector<Itme> kartOkut(const QString &kayitNo, int dogrulama);

    void dusur(bool dusuk);
    bool dusuk() const;
    void sifirla();            // forget the recorded requests
    QJsonObject durum() const; // the record as the control port shows it

private:
    struct Oturum {
        Tasima tasima = Tasima::Tcp;
        std::uint16_t id = 0;
        bool bagli = false;      // CONNECT seen
        bool dogrulandi = false; // comm key accepted (or none needed)
        std::uint32_t maske = 0;
    };

    void kaydet(QJsonObject istek);
    Baytlar yanit(std::uint16_t kmt, const Oturum &o, std::uint16_t no, const Baytlar &veri = {}) const;

    SimAyarlari ayar_;
    mutable std::mutex kilit_;
    std::map<int, Oturum> oturumlar_;
    int sonAnahtar_ = 0;
    std::uint16_t sonOturumId_;
    bool dusuk_ = false;
    int okumaSayisi_ = 0;

    // Record.
    QJsonArray istekler_;
    QJsonArray istekZamanlari_; // milliseconds since the epoch, one per request
    QJsonArray kayitlar_;       // REG_EVENT masks
    QJsonArray sesler_;
    QJsonArray kapilar_;
    QString satirlar_[4];
    bool saat_ = false;
    int kapanislar_ = 0;
};

} // namespace velkora::zk
