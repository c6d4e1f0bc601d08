#pragma once
// The EGS bus link: the start sequence, automatic addressing and card reads
// with their verdicts, as a state machine without a clock or a port of its own.
// The owner calls adim() every kAdimMs while calisiyor() holds, hands it the
// received bytes with the time they came and the DSR line's changes; the
// machine acts through EgsOrtam (port, device rows, engine). Tests drive it
// step by step without sleeping.

#include "devices/egs/EgsCerceve.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velkora::egs {

struct EgsCihaz {
    int cihazno = 0;
    int cihazadres = 0;
    std::string cihazadi;
    bool operator==(const EgsCihaz &) const = default;
};

class EgsOrtam {
public:
    virtual ~EgsOrtam() = default;
    virtual bool veritabaniHazir() = 0;
    // DTR off, close, open again (receive buffer cleared), DTR on. false when the
    // port cannot be opened.
    virtual bool portuSifirla() = 0;
    virtual void gonder(const Cerceve &c) = 0;
    // The device rows in order of cihazno.
    virtual std::vector<EgsCihaz> cihazlar() = 0;
    // Replaces every device row in one unit of work; false leaves them as they were.
    virtual bool cihazlariDegistir(const std::vector<EgsCihaz> &yeni) = 0;
    // A card read from device `cihazno` (0: no row has the reader's address).
    virtual void kartOkundu(const std::string &kart, int cihazno) = 0;
    // The port could not be opened (the start sequence tries again).
    virtual void portAcilamadi() = 0;
    // Addressing ended: the readers found (empty: nothing was changed).
    virtual void adreslemeBitti(const std::vector<EgsCihaz> &bulunan) { (void)bulunan; }
    // The bus was started with `okuyucu` readers.
    virtual void busBasladi(int okuyucu) { (void)okuyucu; }
};

class EgsBaglanti {
public:
    static constexpr int kAdimMs = 250;
    // Discovery waits until this step (about 250 s) when no end frame comes.
    static constexpr int kKesifSonAdimi = 1003;
    static constexpr int kBaslatmaSayaci = 1485;
    // After a failed port reset in the start sequence, try again in about 5 s.
    static constexpr int kYenidenDenemeSayaci = 1466;
    // Addresses 1..N must fit a byte and leave room for parking moves.
    static constexpr int kEnFazlaOkuyucu = 250;

    explicit EgsBaglanti(EgsOrtam &ortam) : ortam_(ortam) {}

    // Device-station start and DSR rise: port reset then bus start (~750 ms).
    void baslat();
    // Discovery and renumbering 1..N; rows replaced only when readers were found.
    void adresle();
    // Ends an addressing run that has not yet replaced the rows (nothing changes).
    void adreslemeyiKes();

    void adim();
    void alindi(const std::uint8_t *veri, std::size_t boy, std::int64_t simdiMs);
    void alindi(const Baytlar &b, std::int64_t simdiMs) { alindi(b.data(), b.size(), simdiMs); }
    void dsrDegisti(bool acik);
    // The engine's verdict for a read of `cihazno` (1 allowed, otherwise refused).
    void kararGonder(int cihazno, int karar);

    bool calisiyor() const { return calisiyor_; }
    bool mesgul() const { return mesgul_; }
    bool adreslemede() const { return adresleme_; }
    // The rows were replaced and the readers are being renumbered: this must
    // finish, or rows and readers disagree.
    bool numaralamada() const { return adreslemeCalisiyor_ && !yeniCihazlar_.empty(); }
    int sayac() const { return sayac_; }
    const std::vector<int> &bulunanAdresler() const { return bulunan_; }
    const Alici &alici() const { return alici_; }
    void aliciyiTemizle() { alici_.temizle(); }

    // Moves that give readers at `simdiki` the addresses 1..N without two readers
    // ever sharing an address: a move whose target is held is made only after the
    // holder has moved, and a cycle is broken through an unused address.
    struct Tasima {
        std::uint8_t eski, yeni;
        bool operator==(const Tasima &) const = default;
    };
    static std::vector<Tasima> tasimaPlani(const std::vector<int> &simdiki);

private:
    void adreslemeAdimi(int n);
    void kesifBitti();
    void bitir(int okuyucu);
    void adreslemeBasarisiz();

    EgsOrtam &ortam_;
    Alici alici_;
    int sayac_ = 0;
    bool calisiyor_ = false;
    bool mesgul_ = true;
    bool adresleme_ = false; // incoming frames are announcements
    bool adreslemeCalisiyor_ = false;
    std::vector<int> bulunan_;
    std::vector<EgsCihaz> yeniCihazlar_;
    std::vector<Tasima> plan_;
    std::size_t planSirasi_ = 0;
};

} // namespace velkora::egs
