/*
 * Polls the listed readers in turn, with at most one wait running, and turns answers and expired
 * waits into the next step. Building the list sends the first poll; an answer without a card or a
 * timeout moves on to the next reader. A card goes to the host, and the verdict frame starts a
 * short wait whose expiry resumes the round.
 */
#include "devices/mw/MwYoklayici.h"

namespace velkora::mw {

MwBeklemeler MwBeklemeler::ayarlardan(std::optional<int> b1, std::optional<int> b2) {
    MwBeklemeler b;
    if (b1) b.cevapMs = *b1;
    if (b2) b.kisaCevapMs = b.kararSonrasiMs = *b2;
    return b;
}

void MwYoklayici::durdur() {
    durum_ = Bekleme::Yok;
    kararBekleniyor_ = false;
}

void MwYoklayici::listeKur(const std::vector<int> &aktif, std::int64_t simdi) {
    durdur();
    liste_.clear();
    for (int no : aktif)
        if (mwNumarasiGecerli(no)) liste_.push_back({0, no, cihazMetni(no)});
    konum_ = 0;
    if (!liste_.empty()) yokla(simdi);
}

void MwYoklayici::yokla(std::int64_t simdi) {
    if (liste_.empty()) return;
    if (konum_ >= liste_.size()) konum_ = 0;
    // Leftovers of an earlier answer must not join up with the answer to this poll.
    alici_.temizle();
    const MwGiris &g = liste_[konum_];
    ortam_.gonder(yoklamaCercevesi(g.metin));
    durum_ = Bekleme::Cevap;
    sure_ = simdi + (g.kacirma <= 5 ? bekleme_.cevapMs : bekleme_.kisaCevapMs);
}

void MwYoklayici::ilerle(std::int64_t simdi) {
    durum_ = Bekleme::Yok;
    if (liste_.empty()) return;
    // Wraps at the end of the list; a lone reader is simply polled again.
    konum_ = (konum_ + 1) % liste_.size();
    yokla(simdi);
}

std::optional<std::int64_t> MwYoklayici::sonrakiZaman() const {
    if (durum_ == Bekleme::Yok) return std::nullopt;
    return sure_;
}

void MwYoklayici::zamanGecti(std::int64_t simdi) {
    if (durum_ == Bekleme::Yok || simdi < sure_) return;
    // Only an unanswered poll changes the counter; the end of a verdict wait does not.
    if (durum_ == Bekleme::Cevap && konum_ < liste_.size()) {
        int &m = liste_[konum_].kacirma;
        if (m <= 5) {
            // Misses count 1, 2, then jump to 50, which selects the short wait. Each further
            // timeout counts down, and the 41st reaches 9 and resets to 0, so the reader gets the
            // full wait again.
            if (++m >= 3) m = 50;
        } else if (--m < 10) {
            m = 0;
        }
    }
    ilerle(simdi);
}

void MwYoklayici::alindi(const char *veri, std::size_t boy, std::int64_t simdi) {
    if (liste_.empty()) return;
    for (const MwCevap &c : alici_.ekle(veri, boy)) {
        // Only the polled reader's answer counts, and only while it is awaited.
        if (durum_ != Bekleme::Cevap || konum_ >= liste_.size() || c.cihazMetni != liste_[konum_].metin) continue;
        if (!c.kartVar()) {
            ilerle(simdi);
            continue;
        }
        MwGiris &g = liste_[konum_];
        durum_ = Bekleme::Yok;
        g.kacirma = 0;
        sonKart_ = c.kartVerisi;
        kararBekleniyor_ = true;
        // Kept as a copy because the host may rebuild the list during the call below, which would
        // leave g dangling.
        kararCihazi_ = g.cihazno;
        ortam_.kartOkundu(kartMetni(c.kartVerisi), g.cihazno);
        // No verdict came back (the read could not be evaluated): refuse, so the
        // reader is answered and polling goes on.
        if (kararBekleniyor_) kararGonder(kararCihazi_, 2, simdi);
    }
}

void MwYoklayici::kararGonder(int cihazno, int karar, std::int64_t simdi) {
    for (const MwGiris &g : liste_) {
        if (g.cihazno != cihazno) continue;
        // Cleared so that alindi does not add its own refusal after a verdict given inside
        // kartOkundu.
        kararBekleniyor_ = false;
        durum_ = Bekleme::Karar;
        sure_ = simdi + bekleme_.kararSonrasiMs;
        ortam_.gonder(kararCercevesi(g.metin, sonKart_, karar == 1));
        return;
    }
}

} // namespace velkora::mw
