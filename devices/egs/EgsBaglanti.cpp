/*
 * Runs the reader bus as a state machine: adim() advances sayac_, whose value picks the next
 * action of the start sequence or the addressing run. Received bytes become frames in alici_, and
 * adresleme_ decides whether those count as announcements or card reads. Addressing collects
 * addresses in bulunan_, replaces the device rows, then sends the moves in plan_ one at a time.
 */
#include "devices/egs/EgsBaglanti.h"

#include <algorithm>

namespace velkora::egs {

// Only sets the counter; adim() does the work. Step 1485 idles, 1486 resets the port and 1487
// sends the start frame.
void EgsBaglanti::baslat() {
    if (adreslemeCalisiyor_) return;
    sayac_ = kBaslatmaSayaci;
    calisiyor_ = true;
    mesgul_ = true;
}

void EgsBaglanti::adresle() {
    if (adreslemeCalisiyor_) return;
    bulunan_.clear();
    yeniCihazlar_.clear();
    plan_.clear();
    planSirasi_ = 0;
    adresleme_ = false;
    adreslemeCalisiyor_ = true;
    mesgul_ = true;
    sayac_ = 0;
    calisiyor_ = true;
}

void EgsBaglanti::adreslemeyiKes() {
    // Once the rows are replaced the renumbering must finish, or rows and readers disagree.
    if (!adreslemeCalisiyor_ || !yeniCihazlar_.empty()) return;
    adreslemeBasarisiz();
}

void EgsBaglanti::adreslemeBasarisiz() {
    adreslemeCalisiyor_ = false;
    adresleme_ = false;
    bulunan_.clear();
    ortam_.adreslemeBitti({});
    // The bus may be left in discovery: start it again with the rows as they are.
    sayac_ = kBaslatmaSayaci;
    calisiyor_ = true;
    mesgul_ = true;
}

void EgsBaglanti::bitir(int okuyucu) {
    ortam_.gonder(busBaslatCercevesi(std::uint8_t(std::clamp(okuyucu, 0, 255))));
    calisiyor_ = false;
    mesgul_ = false;
    ortam_.busBasladi(okuyucu);
}

void EgsBaglanti::adim() {
    if (!calisiyor_ || !ortam_.veritabaniHazir()) return;
    // The counter moves before the action runs, so a value the action assigns is used by the next
    // step.
    const int s = sayac_++;
    if (adreslemeCalisiyor_) {
        adreslemeAdimi(s + 1);
        return;
    }
    if (s == kBaslatmaSayaci + 1) {
        if (!ortam_.portuSifirla()) {
            ortam_.portAcilamadi();
            // Counting from 1466, the 21st step is 1486, which resets the port again: 21 x 250 ms.
            sayac_ = kYenidenDenemeSayaci;
        } else {
            alici_.temizle();
        }
    } else if (s == kBaslatmaSayaci + 2) {
        bitir(int(ortam_.cihazlar().size()));
    }
}

void EgsBaglanti::adreslemeAdimi(int n) {
    if (n == 1 || n == 3) {
        if (!ortam_.portuSifirla()) {
            ortam_.portAcilamadi();
            adreslemeBasarisiz();
            return;
        }
        alici_.temizle();
    } else if (n == 2) {
        ortam_.gonder(adreslemeBaslatCercevesi());
        adresleme_ = true;
    } else if (n == 4) {
        ortam_.gonder(kesifIstegiCercevesi());
    } else if (n <= kKesifSonAdimi) {
        // waiting for announcements
    } else if (n == kKesifSonAdimi + 1) {
        kesifBitti();
    } else if (n == kKesifSonAdimi + 2) {
        if (!ortam_.portuSifirla()) ortam_.portAcilamadi();
        else alici_.temizle();
    } else {
        // Even k sends a move, odd k resets the port after it. With two moves sonAdim is 5: k 0
        // and 2 send, 1 and 3 reset, 4 idles, 5 finishes.
        const int k = n - (kKesifSonAdimi + 3); // 0 at step 1006
        const int sonAdim = 2 * int(plan_.size()) + 1;
        if (k < sonAdim) {
            if (k % 2 == 1) {
                if (!ortam_.portuSifirla()) ortam_.portAcilamadi();
                else alici_.temizle();
            } else if (planSirasi_ < plan_.size()) {
                const Tasima t = plan_[planSirasi_++];
                ortam_.gonder(yenidenAdresCercevesi(t.eski, t.yeni));
            }
        } else {
            // The run is marked over before the callbacks, so a baslat() made from them is not
            // ignored.
            adreslemeCalisiyor_ = false;
            const auto bulunan = yeniCihazlar_;
            yeniCihazlar_.clear();
            bitir(int(bulunan.size()));
            ortam_.adreslemeBitti(bulunan);
        }
    }
}

// Readers are numbered in order of first announcement: with bulunan_ {7, 3}, the reader at 7
// becomes 1 and the one at 3 becomes 2.
void EgsBaglanti::kesifBitti() {
    adresleme_ = false;
    if (bulunan_.empty()) {
        adreslemeBasarisiz();
        return;
    }
    std::vector<EgsCihaz> yeni;
    for (std::size_t i = 0; i < bulunan_.size(); ++i) {
        const int no = int(i) + 1;
        yeni.push_back({no, no, "Cihaz" + std::to_string(no)});
    }
    if (!ortam_.cihazlariDegistir(yeni)) {
        adreslemeBasarisiz();
        return;
    }
    // Set only once the rows are replaced; from here adreslemeyiKes() no longer stops the run.
    yeniCihazlar_ = std::move(yeni);
    plan_ = tasimaPlani(bulunan_);
    planSirasi_ = 0;
}

// Moves name a reader by its address, so simdiki must hold no duplicates; alindi() filters them.
// For {2, 1} both targets are held, giving 2 to 254, 1 to 2, 254 to 1.
std::vector<EgsBaglanti::Tasima> EgsBaglanti::tasimaPlani(const std::vector<int> &simdiki) {
    std::vector<int> adres = simdiki; // reader i is at adres[i], must reach i + 1
    std::vector<Tasima> plan;
    auto tutulan = [&](int a, std::size_t haric) {
        for (std::size_t j = 0; j < adres.size(); ++j)
            if (j != haric && adres[j] == a) return true;
        return false;
    };
    for (;;) {
        bool bekleyen = false, ilerledi = false;
        for (std::size_t i = 0; i < adres.size(); ++i) {
            const int hedef = int(i) + 1;
            if (adres[i] == hedef) continue;
            bekleyen = true;
            if (tutulan(hedef, i)) continue;
            plan.push_back({std::uint8_t(adres[i]), std::uint8_t(hedef)});
            adres[i] = hedef;
            ilerledi = true;
        }
        if (!bekleyen) break;
        if (ilerledi) continue;
        // Every pending target is held by another pending reader: a cycle. Park
        // one of them at an address nobody holds (such an address is no pending
        // target, else that move would have been possible).
        for (std::size_t i = 0; i < adres.size(); ++i) {
            if (adres[i] == int(i) + 1) continue;
            // With at most 250 readers, the search down from 254 meets a free address before 0.
            int bos = 254;
            while (bos > 0 && tutulan(bos, adres.size())) --bos;
            plan.push_back({std::uint8_t(adres[i]), std::uint8_t(bos)});
            adres[i] = bos;
            break;
        }
    }
    return plan;
}

void EgsBaglanti::alindi(const std::uint8_t *veri, std::size_t boy, std::int64_t simdiMs) {
    const auto cerceveler = alici_.ekle(veri, boy, simdiMs);
    // The receiver gets the bytes before this check, so it stays in step even when frames are
    // discarded.
    if (cerceveler.empty() || !ortam_.veritabaniHazir()) return;
    for (const Cerceve &c : cerceveler) {
        // Announcements also satisfy kartMi(), so the mode must be tested first.
        if (adresleme_) {
            if (duyuruMu(c)) {
                const int a = c[0];
                if (std::find(bulunan_.begin(), bulunan_.end(), a) == bulunan_.end() &&
                    int(bulunan_.size()) < kEnFazlaOkuyucu)
                    bulunan_.push_back(a);
            } else if (kesifSonuMu(c)) {
                adresleme_ = false;
                // Skips the remaining wait: the next adim() runs step 1004, kesifBitti().
                sayac_ = kKesifSonAdimi;
            }
        } else if (kartMi(c)) {
            int cihazno = 0;
            for (const EgsCihaz &d : ortam_.cihazlar())
                if (d.cihazadres == c[0]) {
                    cihazno = d.cihazno;
                    break;
                }
            ortam_.kartOkundu(kartMetni(c), cihazno);
        }
    }
}

void EgsBaglanti::dsrDegisti(bool acik) {
    // mesgul_ starts true and is cleared only in bitir(), so a DSR rise before or during a
    // sequence changes nothing.
    if (acik && !mesgul_) baslat();
}

void EgsBaglanti::kararGonder(int cihazno, int karar) {
    // Device 0 is a reader no row knows: its verdict goes to no row's address.
    if (cihazno <= 0) return;
    for (const EgsCihaz &d : ortam_.cihazlar()) {
        if (d.cihazno != cihazno) continue;
        if (d.cihazadres < 0 || d.cihazadres > 255) return;
        ortam_.gonder(kararCercevesi(std::uint8_t(d.cihazadres), std::uint8_t(karar & 0xFF)));
        return;
    }
}

} // namespace velkora::egs
