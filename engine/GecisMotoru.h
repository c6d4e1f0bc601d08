#pragma once
// The access engine (unit `fonksiyonlar`): decides one card read at one door
// terminal, records it and hands the verdict to the door. No user interface.
//
// Use:
//   GecisMotoru motor(db, ini.ayarlar(), Program::Panel,
//                     [&](int cihaz, int izin, const QString &kart, const QString &isim) { ... });
//   try {
//       if (auto sonuc = motor.GecisKontrol(kartMetni, cihazNo, gecisTipi)) log(*sonuc);
//       // nullopt: the repeat-read filter dropped the read (nothing written, nothing sent)
//   } catch (const VeritabaniHatasi &e) {
//       // nothing was sent to the door (it stays shut); log e.what() and go on
//   }
//
// Threading: call it on the thread that owns `db`, one read at a time (it is
// not re-entrant). Two engines on two connections (two stations, or a desk and
// a panel) may evaluate at the same time: see "Concurrency" in GecisMotoru.cpp.
//
// The engine changes two settings of its connection's session once, at the
// first read: READ COMMITTED isolation (so a read that waited for a lock sees
// what the other station committed) and a short lock-wait time-out.

#include "data/Ayarlar.h"
#include "engine/HazirKomut.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

namespace velkora {

// Message codes of passages (`mesaj`, `durummesaj`).
namespace Mesaj {
inline constexpr int GecisIzniVerildi = 1;
inline constexpr int YetkiYok = 3; // "Kapıdan Geçiş Yetkisi Yok"
inline constexpr int HakYok = 4;   // "Yeterli Geçiş Hakkı Yok"
inline constexpr int TanimsizPersonel = 5;
inline constexpr int AntiPassBack = 6;
inline constexpr int TarihHatasi = 9;
inline constexpr int YontemIzniYok = 11; // + passage type 0, 1, 2
inline constexpr int ZiyaretSaatiDisi = 15;
inline constexpr int KartZiyareteAcilmamis = 16;
inline constexpr int Diger = 30; // "Diğer": refused for a reason outside the rules
} // namespace Mesaj

// Rule source (`girisplan_tip`).
namespace KuralKaynagi {
inline constexpr int Plan = 0;
inline constexpr int OzelIzin = 1;
inline constexpr int Kontor = 2;
} // namespace KuralKaynagi

inline const QString kTanimsizPersonel = QStringLiteral("Tanımsız Personel");
inline const QString kTanimsizZiyaretci = QStringLiteral("Tanımsız Ziyaretçi");
inline const QString kZiyaretciEki = QStringLiteral("   (Ziyaretçi)");
inline const QString kOkunamayanKart = QStringLiteral("?????");

// What one evaluated read came to; also what the recording operations wrote.
struct GecisSonucu {
    enum class Tur { Personel, Ziyaretci, Tanimsiz };
    Tur tur = Tur::Personel;
    QDate tarih;
    QTime saat;
    QString kartno;          // the card text as read
    int cihaz = 0;           // device number
    int gecisTip = 2;        // passage type
    int yon = 1;             // direction of the device: 1 entry, 2 exit
    int kapi = -1;           // door group, -1 when none
    int izin = 2;            // 1 allowed, 2 refused
    int mesaj = 0;           // message code
    int kuralKaynagi = 0;    // girisplan_tip (members)
    int kuralId = -1;        // girisplan_id (members)
    int kontor = 0;          // credits to charge, as written to the passage log's `kontor`
    QString isim;            // display name sent to the device
    uint personelId = 0;     // member id (0: unknown card)
    int ziyaretId = 0;       // visit id (visitors)
    int ziyaretciId = 0;     // visitor id (visitors)
    bool gonderildi = false; // the verdict went to the receiver
};

// Time a visitor spent today, in seconds. Each passage is (time of day in
// seconds, direction: 1 entry, anything else exit) in the order read; every
// stretch without a matching opposite passage counts at most `ekSaat`.
struct ZiyaretGecisi {
    int saniye = 0;
    int yon = 1;
};
int ZiyaretciSuresi(const QList<ZiyaretGecisi> &gecisler, int simdiSaniye, int ekSaatSaniye);

// How the host wants its engine to behave. The host decides (see `icin`);
// the rules never ask which program runs them.
struct GecisPolitikasi {
    bool tekrarFiltresi = true; // drop a repeated read of a card at the same device
    bool hareketKirp = false;   // trim the movement feed after each record (the desks)
    bool kararGonder = true;    // hand every verdict to the door
    bool hareketBildir = false; // call the "feed changed" callback after a record
    bool cevrimdisiIsareti = false; // the rows written say the read was decided offline (`cevrimdisi` = 1)

    // The policy of each program: the panel filters, sends and leaves the feed;
    // a desk trims the feed, and its device family (`cihazmodel`) decides the
    // filter (ZK only) and whether verdicts go out (families 0-2).
    static GecisPolitikasi icin(Program program, const DavranisAyarlari &ayarlar);
};

class GecisMotoru {
public:
    using CihazAgonder = std::function<void(int cihazno, int izin, const QString &kartno, const QString &isim)>;
    using Saat = std::function<QDateTime()>;

    // `program`: Program::Velkora (the desk: `ayarlar.cihazmodel` decides the
    // repeat filter and whether the verdict goes out; the feed is trimmed) or
    // Program::Panel. `cihazagonder` receives every verdict that goes to a door
    // (for the desk with cihazmodel 1 or 2 the card text and name are extra).
    // `saat` gives the local date and time (default: the system clock).
    GecisMotoru(QSqlDatabase db, const DavranisAyarlari &ayarlar, Program program, CihazAgonder cihazagonder,
                Saat saat = {});
    GecisMotoru(QSqlDatabase db, const DavranisAyarlari &ayarlar, GecisPolitikasi politika, CihazAgonder cihazagonder,
                Saat saat = {});

    // Evaluates one read, records it and sends the verdict. nullopt when the
    // repeat-read filter dropped it. Throws VeritabaniHatasi on a database
    // error: then nothing was sent; with transactional tables nothing of this
    // read was kept either. Throws std::invalid_argument for a passage type
    // outside 0..127 (it cannot be stored).
    std::optional<GecisSonucu> GecisKontrol(const QString &kartno, int cihazno, int gecisTip);

    // true = pass. Refuses a second entry (or exit) in a row at the same door
    // group, judged on the member's last passage through any device of the group.
    bool AntiPassBackKontrol(uint personelId, int yon, int bayrak, int kapiGrubu);

    // The recording operations: write the rows, then send the verdict. They
    // run in the transaction GecisKontrol opened, or alone when called directly.
    GecisSonucu PersonelGecisKaydet(uint personelId, const QString &kartno, const QString &isim, int kontor, int gecisTip,
                                    int mesaj, int kuralId, int kuralKaynagi, int yon, int kapi, int cihazno, int izin,
                                    const QTime &saat, const QDate &tarih);
    GecisSonucu ZiyaretciGecisKaydet(int ziyaretId, int ziyaretciId, const QString &isim, int mesaj, int yon, int kapi,
                                     int cihazno, int izin, const QTime &saat, const QDate &tarih, const QString &kartno);
    GecisSonucu TanimsizGecisKaydet(int cihazno, const QString &isim, const QString &kartno, int mesaj);

    // Desk only: called after a record changed the movement feed (the main
    // window reloads its list).
    void setHareketDegisti(std::function<void()> f) { hareketDegisti_ = std::move(f); }
    // Called after the rows of a read are written and before they are committed
    // and the verdict is sent; for tests that widen race windows.
    void setKayitSonrasi(std::function<void()> f) { kayitSonrasi_ = std::move(f); }
    // Asked just before a read's rows are written: true when its verdict can no
    // longer reach the door in time (the host refuses it at the terminal). An
    // allowed verdict is then written as a refusal with message Diger and no
    // credits charged; a refusal stays as it is.
    void setGecKaldi(std::function<bool()> f) { gecKaldi_ = std::move(f); }

    // Server round trips made so far (prepares, executions, transaction control).
    long istekSayisi() const { return istek_; }
    // true when the tables support transactions (InnoDB); known after the first read.
    bool islemli() const { return islemli_; }

private:
    struct Cihaz {
        int yon = 1;
        int kapi = -1;
        int antipassback = 0;
        int fiyat = 0;
    };
    struct Uye;
    enum class KayitDurumu { Tamam, KontorYetmedi };

    void hazirla();
    void islemBaslat();
    void islemBitir();
    void islemGeriAl() noexcept;
    bool tekrarFiltresi(const QString &kartno, int cihazno, const QDateTime &an);
    GecisSonucu degerlendir(const QString &kartno, int cihazno, int gecisTip, const QDate &tarih, const QTime &saat,
                            int deneme);
    GecisSonucu uyeDegerlendir(const Uye &uye, const Cihaz &cihaz, int cihazno, int gecisTip, const QDate &tarih,
                               const QTime &saat, int deneme);
    GecisSonucu ziyaretciDegerlendir(const QString &kartno, const Cihaz &cihaz, int cihazno, int gecisTip,
                                     const QDate &tarih, const QTime &saat);
    void komutlariBirak();
    KayitDurumu personelYaz(const GecisSonucu &s);
    void ziyaretciYaz(const GecisSonucu &s);
    void tanimsizYaz(const GecisSonucu &s);
    void hareketKirp();
    void siraIlerlet(int tur, int kimlik);
    void gecKaldiysaReddet(GecisSonucu &s) const;
    GecisSonucu bitir(GecisSonucu s);
    // A recording operation called on its own: its own transaction, then the verdict.
    GecisSonucu tekKayit(GecisSonucu s, const std::function<void(GecisSonucu &)> &yaz);
    HazirKomut &calistir(HazirKomut &k, std::initializer_list<QVariant> degerler);

    QSqlDatabase db_;
    DavranisAyarlari ayarlar_;
    GecisPolitikasi politika_;
    CihazAgonder cihazagonder_;
    Saat saat_;
    std::function<void()> hareketDegisti_;
    std::function<void()> kayitSonrasi_;
    std::function<bool()> gecKaldi_;

    bool hazir_ = false;
    bool islemli_ = false;
    bool islemde_ = false;
    long istek_ = 0;

    // Last-read memory of the repeat-read filter.
    QString sonKart_;
    int sonCihaz_ = -1;
    QDateTime sonAn_;

    // The rule-turn table (kural_siralari) is there: counted rules move their turn.
    bool siraVar_ = false;

    HazirKomut uyeKilit_, kurallar_, pencereSay_, antiPassBack_, ziyaretci_, ziyaretGecisleri_, kontorDus_, personelEkle_,
        ziyaretciEkle_, hareketEkle_, tanimsizEkle_, hareketSay_, hareketSil_, siraIlerlet_;
};

} // namespace velkora
