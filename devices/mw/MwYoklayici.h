#pragma once
// The MW poll loop: one poll outstanding at a time, the two waits and the miss
// counters, as a state machine without a clock or a port of its own. The owner
// calls zamanGecti(now) at sonrakiZaman() and hands over received text; tests
// drive it with their own clock.

#include "devices/mw/MwCerceve.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velkora::mw {

struct MwBeklemeler {
    int cevapMs = 700;       // answer wait, reader in normal state (mwbekle1)
    int kisaCevapMs = 100;   // answer wait, reader that stopped answering (mwbekle2)
    int kararSonrasiMs = 20; // wait after a verdict (mwbekle2)
    // The settings as read: a missing key gives its default (the two waits that
    // use mwbekle2 have different defaults).
    static MwBeklemeler ayarlardan(std::optional<int> mwbekle1, std::optional<int> mwbekle2);
};

struct MwGiris {
    int kacirma = 0; // miss counter
    int cihazno = 0;
    std::string metin;
};

class MwOrtam {
public:
    virtual ~MwOrtam() = default;
    virtual void gonder(const std::string &cerceve) = 0;
    // A card answer from device `cihazno`; the host evaluates it and calls
    // kararGonder (normally from inside this call).
    virtual void kartOkundu(const std::string &kart, int cihazno) = 0;
};

class MwYoklayici {
public:
    MwYoklayici(MwOrtam &ortam, MwBeklemeler beklemeler) : ortam_(ortam), bekleme_(beklemeler) {}

    // "Güncelle": stops both waits, rebuilds the list from the active device
    // numbers (ascending) and polls the first reader. Numbers outside 1..999 are
    // left out: no answer could ever match them.
    void listeKur(const std::vector<int> &aktifCihazlar, std::int64_t simdiMs);
    void durdur();

    void alindi(const char *veri, std::size_t boy, std::int64_t simdiMs);
    void alindi(std::string_view s, std::int64_t simdiMs) { alindi(s.data(), s.size(), simdiMs); }
    // The engine's verdict for device `cihazno` (1 allowed, otherwise refused).
    void kararGonder(int cihazno, int karar, std::int64_t simdiMs);
    // Handles an expired wait (does nothing before its time).
    void zamanGecti(std::int64_t simdiMs);

    std::optional<std::int64_t> sonrakiZaman() const;
    enum class Bekleme { Yok, Cevap, Karar };
    Bekleme bekleme() const { return durum_; }
    const std::vector<MwGiris> &liste() const { return liste_; }
    std::size_t konum() const { return konum_; }
    const Alici &alici() const { return alici_; }
    void setBeklemeler(MwBeklemeler b) { bekleme_ = b; }

private:
    void yokla(std::int64_t simdiMs);
    void ilerle(std::int64_t simdiMs);

    MwOrtam &ortam_;
    MwBeklemeler bekleme_;
    Alici alici_;
    std::vector<MwGiris> liste_;
    std::size_t konum_ = 0;
    Bekleme durum_ = Bekleme::Yok;
    std::int64_t sure_ = 0;
    std::string sonKart_;
    bool kararBekleniyor_ = false;
    int kararCihazi_ = 0;
};

} // namespace velkora::mw
