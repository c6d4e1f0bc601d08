/*
 * Speaks the terminal's wire protocol as a client over TCP, UDP or a serial line. A connect opens
 * a transport, starts one reader thread and negotiates a session; from then on each operation
 * builds a packet, sends it through istek and blocks until the reader hands back the reply with
 * the same number. Packets pushed by the terminal take the other path, from the reader through
 * paketGeldi and olayGeldi to the registered callbacks, which therefore run on the reader thread.
 * kilit_ serialises requests and link changes, while small separate mutexes guard what the reader
 * shares. A silent terminal marks the link lost, and only a new connect clears that.
 */
#include "devices/zk/ProtokolTerminali.h"

#include <QSerialPort>
#include <QThread>
#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velkora::zk {

namespace {
using namespace std::chrono_literals;

// How long a request waits for the lock before it gives up (a verdict display on
// a live terminal holds it for about a second; on a dead one for one reply wait).
constexpr auto kKilitBekleme = 10s;
constexpr int kOkumaDilimiMs = 50; // reader wake-up to notice a stop request

// Offsets in the GET_FREE_SIZES reply of the counters the SDK's status items name.
int durumOfseti(int oge) {
    switch (oge) {
    case 1: return 48;  // administrators
    case 2: return 16;  // users
    case 3: return 24;  // fingerprints
    case 4: return 52;  // passwords
    case 5: return 40;  // operation records
    case 6: return 32;  // attendance records
    case 7: return 56;  // fingerprint capacity
    case 8: return 60;  // user capacity
    case 9: return 64;  // attendance capacity
    case 10: return 68; // fingerprints left
    case 11: return 72; // users left
    case 12: return 76; // attendance records left
    case 21: return 80; // faces
    case 22: return 88; // face capacity
    // -1 makes durumSorgula treat the query as a plain check that the terminal answers.
    default: return -1;
    }
}

Baytlar u32(std::uint32_t v) {
    Baytlar b;
    ekle32(b, v);
    return b;
}
} // namespace

QString Terminal::surum() { return QStringLiteral("6.1.0.0"); }

std::unique_ptr<Terminal> terminalOlustur() { return std::make_unique<ProtokolTerminali>(); }

QString seriAygitAdi(int portNo) {
    // The environment can redirect a port number to another device: for port 3 a non-empty
    // VELKORA_COM3 wins, otherwise the result is /dev/ttyS2, because the device names count from
    // 0.
    const QByteArray ortam = qgetenv(("VELKORA_COM" + QByteArray::number(portNo)).constData());
    if (!ortam.isEmpty()) return QString::fromLocal8Bit(ortam);
    return QStringLiteral("/dev/ttyS%1").arg(portNo - 1);
}

ProtokolTerminali::ProtokolTerminali() = default;

ProtokolTerminali::~ProtokolTerminali() {
    std::lock_guard k(kilit_);
    // Joins the reader thread, so the object must not be destroyed from inside an event callback.
    tasimaKapat();
}

void ProtokolTerminali::iletisimParolasiAyarla(std::uint32_t parola) {
    std::lock_guard k(kilit_);
    // Read only while a session is being opened, so a change takes effect at the next connect.
    parola_ = parola;
}

void ProtokolTerminali::kodSayfasiAyarla(KodSayfasi sayfa) {
    std::lock_guard k(kilit_);
    kodSayfasi_ = sayfa;
}

void ProtokolTerminali::zamanAsimlariAyarla(const ZamanAsimlari &z) {
    std::lock_guard k(kilit_);
    // The reply wait applies from the next request. The connect wait and the socket's send timeout
    // are picked up only when a transport is opened.
    zaman_ = z;
}

std::unique_lock<std::recursive_timed_mutex> ProtokolTerminali::kilitle() {
    // The mutex is recursive, so the holder can group several calls of this object while requests
    // from other threads wait, each for at most kKilitBekleme.
    return std::unique_lock<std::recursive_timed_mutex>(kilit_);
}

TerminalSayaclari ProtokolTerminali::sayaclar() const {
    // A mutex of its own lets the counters be read while a request holds kilit_ and waits for its
    // reply.
    std::lock_guard k(sayacKilidi_);
    return sayac_;
}

QString ProtokolTerminali::tasimaTuru() const {
    std::lock_guard k(kilit_);
    // tasima_ keeps its value after the link is lost, until tasimaKapat runs, so the link state is
    // tested first.
    if (!bagli()) return {};
    switch (tasima_) {
    case Tasima::Tcp: return QStringLiteral("tcp");
    case Tasima::Udp: return QStringLiteral("udp");
    case Tasima::Seri: return QStringLiteral("serial");
    case Tasima::Yok: break;
    }
    return {};
}

// Both flags are needed: a timeout or a failed send sets kopuk_ but leaves oturumAcik_ set. They
// are atomics, so no lock is taken here.
bool ProtokolTerminali::bagli() const { return oturumAcik_ && !kopuk_; }

// ---- link ---------------------------------------------------------------

bool ProtokolTerminali::okuyucuda() const { return std::this_thread::get_id() == okuyucuId_.load(); }

bool ProtokolTerminali::agBaglan(const QString &adres, int port) {
    if (okuyucuda()) return false; // from an event callback: the reader cannot replace itself
    std::lock_guard k(kilit_);
    // The old link is closed before the port is checked, so a call with a bad port still ends the
    // current connection.
    tasimaKapat();
    if (port <= 0 || port > 65535) return false;
    // TCP first. Only a terminal that refuses TCP is tried over UDP: one that does
    // not answer at all would not answer UDP either, and the caller waits less.
    const Acilis tcp = tasimaAc(Tasima::Tcp, adres, port);
    if (tcp == Acilis::Acildi) {
        // Once TCP has connected, a failed handshake is final; UDP is not tried after a wrong
        // password, for example.
        if (oturumAc()) return true;
        tasimaKapat();
        return false;
    }
    // A failed tasimaAc has set no descriptor and started no thread, so nothing needs closing
    // here.
    if (tcp != Acilis::Reddedildi) return false;
    if (tasimaAc(Tasima::Udp, adres, port) == Acilis::Acildi && oturumAc()) return true;
    tasimaKapat();
    return false;
}

bool ProtokolTerminali::seriBaglan(int portNo, int makineNo, int baudRate) {
    if (okuyucuda()) return false;
    std::lock_guard k(kilit_);
    tasimaKapat();
    if (makineNo < 0 || makineNo > 255) return false;
    // Set before the reader starts, because the reader compares each incoming frame with it and
    // gonder puts it into each outgoing one.
    makineNo_ = static_cast<std::uint8_t>(makineNo);
    if (seriAc(seriAygitAdi(portNo), baudRate) && oturumAc()) return true;
    tasimaKapat();
    return false;
}

void ProtokolTerminali::baglantiyiKes() {
    if (okuyucuda()) { // from an event callback: the reader ends after it returns
        // tasimaKapat would make the reader join itself. The flags end its loop instead; the
        // thread is joined and the descriptor closed by the next connect, disconnect or
        // destruction.
        kopuk_ = true;
        dur_ = true;
        return;
    }
    std::lock_guard k(kilit_);
    tasimaKapat();
}

ProtokolTerminali::Acilis ProtokolTerminali::tasimaAc(Tasima tur, const QString &adres, int port) {
    addrinfo ipucu{};
    // The name may resolve to IPv4 and IPv6 addresses. They are tried in the order given until one
    // connects, each with its own full connect wait.
    ipucu.ai_family = AF_UNSPEC;
    ipucu.ai_socktype = tur == Tasima::Tcp ? SOCK_STREAM : SOCK_DGRAM;
    addrinfo *sonuc = nullptr;
    const QByteArray portMetni = QByteArray::number(port);
    if (getaddrinfo(adres.toUtf8().constData(), portMetni.constData(), &ipucu, &sonuc) != 0 || !sonuc)
        return Acilis::Basarisiz;

    int fd = -1;
    bool reddedildi = false;
    for (addrinfo *a = sonuc; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int bayrak = fcntl(fd, F_GETFL, 0);
        // Non-blocking only for the connect, so that poll can bound it by baglanmaMs instead of
        // the system's much longer limit. A UDP connect just fixes the peer, so its success does
        // not show that a terminal is there.
        fcntl(fd, F_SETFL, bayrak | O_NONBLOCK);
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r < 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            r = ::poll(&p, 1, zaman_.baglanmaMs) == 1 ? 0 : -1;
            int hata = 0;
            socklen_t boy = sizeof hata;
            // poll reports only that the attempt has ended; SO_ERROR tells whether it succeeded.
            if (r == 0 && (getsockopt(fd, SOL_SOCKET, SO_ERROR, &hata, &boy) != 0 || hata != 0)) {
                r = -1;
                // A refusal is remembered across addresses: if the first refuses and the second
                // times out, the result is still Reddedildi and agBaglan goes on to UDP.
                reddedildi = reddedildi || hata == ECONNREFUSED;
            }
        } else if (r < 0 && errno == ECONNREFUSED) {
            reddedildi = true;
        }
        if (r != 0) {
            ::close(fd);
            fd = -1;
            continue;
        }
        // Back to blocking mode, since the send loop in gonder relies on waiting for buffer space.
        fcntl(fd, F_SETFL, bayrak & ~O_NONBLOCK);
        // A send never blocks longer than a reply wait.
        timeval tv{zaman_.yanitMs / 1000, (zaman_.yanitMs % 1000) * 1000};
        // With yanitMs at 2500 the timeout is 2 s plus 500000 microseconds.
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }
    freeaddrinfo(sonuc);
    if (fd < 0) return reddedildi ? Acilis::Reddedildi : Acilis::Basarisiz;

    // The reader uses the descriptor, the transport and the flags from its first step, so they are
    // set before the thread starts.
    fd_ = fd;
    tasima_ = tur;
    dur_ = false;
    kopuk_ = false;
    okuyucu_ = std::thread([this] { soketOkuyucu(); });
    okuyucuId_ = okuyucu_.get_id();
    return Acilis::Acildi;
}

bool ProtokolTerminali::seriAc(const QString &aygit, int baudRate) {
    {
        std::lock_guard k(seriAcilis_);
        // Clears the result of an earlier open, which would otherwise end the wait below at once.
        seriSonuc_.reset();
    }
    tasima_ = Tasima::Seri;
    dur_ = false;
    kopuk_ = false;
    okuyucu_ = std::thread([this, aygit, baudRate] { seriOkuyucu(aygit, baudRate, zaman_.yanitMs); });
    okuyucuId_ = okuyucu_.get_id();
    std::unique_lock k(seriAcilis_);
    // Opening a local port is quick; the bound only guards against a hung driver.
    seriAcildi_.wait_for(k, std::chrono::milliseconds(zaman_.baglanmaMs), [this] { return seriSonuc_.has_value(); });
    // No result within the wait counts as failure. The reader may still be running then;
    // seriBaglan calls tasimaKapat, which joins it.
    return seriSonuc_.value_or(false);
}

// Ends the link and may be called when none is open. The callers hold kilit_ and are not on the
// reader thread.
void ProtokolTerminali::tasimaKapat() {
    oturumAcik_ = false;
    kopuk_ = true;
    dur_ = true;
    // Wakes a reader blocked in poll or recv. The descriptor is closed only after the join,
    // because its number could be reused while the reader still polls it.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    if (okuyucu_.joinable()) okuyucu_.join();
    okuyucuId_ = std::thread::id{};
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    tasima_ = Tasima::Yok;
    std::lock_guard k(yazmaKuyrugu_);
    // Frames still queued belong to the old session and must not go out on the next serial link.
    yazilacak_.clear();
}

bool ProtokolTerminali::oturumAc() {
    // istek raises the number before use, so CONNECT goes out with session 0 and reply number 1.
    oturum_ = 0;
    yanitNo_ = 0;
    auto yanit = istek(komut::CONNECT);
    if (!yanit) return false;
    // The terminal assigns the session id in its first reply. It must be stored before the key is
    // computed, since the key depends on both password and id.
    oturum_ = yanit->oturum;
    if (yanit->komut == komut::ACK_UNAUTH) {
        const auto anahtar = iletisimAnahtari(parola_, oturum_);
        yanit = istek(komut::AUTH, Baytlar(anahtar.begin(), anahtar.end()));
        if (!yanit) return false;
    }
    // Checks the CONNECT reply when no password was asked for, and the AUTH reply otherwise.
    if (yanit->komut != komut::ACK_OK) return false;
    // Must come before the registration below, because onayliIstek refuses to send while bagli()
    // is false.
    oturumAcik_ = true;
    // The new session has no registration yet. A leftover mask would make olaylariKaydet skip a
    // request that is needed.
    oturumMaskesi_.reset();
    // The registration belongs to the object, as with the vendor's SDK: a new
    // session (after a lost link) gets it again, so reads keep coming after a
    // reconnect that the host does not follow with a registration of its own.
    if (kayitMaskesi_ && onayliIstek(komut::REG_EVENT, u32(*kayitMaskesi_))) oturumMaskesi_ = kayitMaskesi_;
    // A refused registration does not fail the connect. oturumMaskesi_ then stays empty, so the
    // next olaylariKaydet call sends the mask again.
    return true;
}

// ---- requests -------------------------------------------------------------

void ProtokolTerminali::gonder(const Baytlar &paket) {
    if (tasima_ == Tasima::Seri) {
        // The frame is only queued here, so a write error does not show in this call; the request
        // notices it by the missing reply or the lost link.
        std::lock_guard k(yazmaKuyrugu_);
        yazilacak_.push_back(seriCercevesi(paket, makineNo_));
        return;
    }
    // TCP is a byte stream and needs framing to mark where a packet ends; a UDP datagram carries
    // the bare packet.
    const Baytlar cerceve = tasima_ == Tasima::Tcp ? tcpCercevesi(paket) : paket;
    std::lock_guard k(gonderKilidi_); // the reader's event acknowledgements share the socket
    std::size_t yazilan = 0;
    while (yazilan < cerceve.size()) {
        // A send may take only part of the frame, so the loop goes on from there. MSG_NOSIGNAL
        // turns a closed peer into an error return instead of a SIGPIPE that could end the
        // process.
        const ssize_t n = ::send(fd_, cerceve.data() + yazilan, cerceve.size() - yazilan, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            // This includes the send timeout. Part of a frame may already be out, so the stream
            // cannot be continued.
            kopuk_ = true;
            return;
        }
        yazilan += static_cast<std::size_t>(n);
    }
}

std::optional<Paket> ProtokolTerminali::istek(std::uint16_t kmt, const Baytlar &veri) {
    std::unique_lock kilit(kilit_, std::defer_lock);
    // A thread that already holds kilit_, as during a connect or after kilitle(), passes at once.
    if (!kilit.try_lock_for(kKilitBekleme)) return std::nullopt;
    // Only the transport is checked, not oturumAcik_, because oturumAc sends CONNECT and AUTH
    // through here before the session counts as open.
    if (kopuk_ || (fd_ < 0 && tasima_ != Tasima::Seri)) return std::nullopt;
    // The reader is the thread that delivers replies, so waiting here on it could end only by
    // timeout.
    if (okuyucuda()) return std::nullopt; // called from an event callback

    yanitNo_ = static_cast<std::uint16_t>(yanitNo_ + 1);
    // After 65535 the number wraps to 0 and is moved on to 1.
    if (yanitNo_ == 0) yanitNo_ = 1; // 0 marks pushed events
    const std::uint16_t no = yanitNo_;
    {
        std::lock_guard k(bekleme_);
        // Set before sending, since the reply can arrive before this thread starts to wait.
        beklenenNo_ = no;
        yanit_.reset();
    }
    gonder(paketYap(kmt, oturum_, no, veri));

    std::unique_lock k(bekleme_);
    yanitGeldi_.wait_for(k, std::chrono::milliseconds(zaman_.yanitMs),
                         [this] { return yanit_.has_value() || kopuk_.load(); });
    // From here on a late reply no longer matches and is counted as eslesmeyenYanit instead of
    // being taken for the answer to a later request.
    beklenenNo_.reset();
    std::optional<Paket> sonuc = std::move(yanit_);
    yanit_.reset();
    if (!sonuc) kopuk_ = true; // silent terminal: the link is lost until the next connect
    return sonuc;
}

bool ProtokolTerminali::onayliIstek(std::uint16_t kmt, const Baytlar &veri) {
    if (!bagli()) return false;
    const auto yanit = istek(kmt, veri);
    return yanit && yanit->komut == komut::ACK_OK;
}

bool ProtokolTerminali::olaylariKaydet(int, std::uint32_t maske) {
    std::unique_lock k(kilit_, std::defer_lock);
    if (okuyucuda() || !k.try_lock_for(kKilitBekleme)) return false;
    // Remembered even without a link: the call then returns false, but oturumAc registers the mask
    // at the next connect.
    kayitMaskesi_ = maske;
    if (bagli() && oturumMaskesi_ == maske) return true; // this session already has it
    const bool tamam = onayliIstek(komut::REG_EVENT, u32(maske));
    if (tamam) oturumMaskesi_ = maske;
    return tamam;
}

// Any reply counts, even an error code, since only the link is being tested.
bool ProtokolTerminali::baglantiYokla(int) { return bagli() && istek(komut::GET_TIME).has_value(); }

bool ProtokolTerminali::durumSorgula(int, int oge, int &deger) {
    deger = 0;
    if (!bagli()) return false;
    const auto yanit = istek(komut::GET_FREE_SIZES);
    if (!yanit) return false;
    const int ofset = durumOfseti(oge);
    if (ofset < 0) {
        deger = 1; // the terminal answered: the link is up
        return true;
    }
    // The counter takes four bytes: item 6 at offset 32 needs a reply of at least 36 bytes. With a
    // shorter one deger stays 0 and the call fails.
    if (yanit->komut != komut::ACK_OK || yanit->veri.size() < std::size_t(ofset) + 4) return false;
    deger = static_cast<int>(oku32(yanit->veri.data() + ofset));
    return true;
}

bool ProtokolTerminali::kapiAc(int, int sure) {
    // Negative values become 0; cast directly, -1 would be sent as 4294967295.
    return onayliIstek(komut::UNLOCK, u32(static_cast<std::uint32_t>(qMax(0, sure))));
}

bool ProtokolTerminali::sesCal(int indeks) {
    return onayliIstek(komut::TESTVOICE, u32(static_cast<std::uint32_t>(qMax(0, indeks))));
}

bool ProtokolTerminali::yaziAlmaz(int) {
    // A terminal that knows the option answers "~IsTFT=1" when it has a graphic
    // screen without line text; others answer an error: they take line text.
    if (!bagli()) return false;
    const std::string ad = "~IsTFT";
    Baytlar veri(ad.begin(), ad.end());
    // The option name goes out with a closing zero byte.
    veri.push_back(0);
    const auto yanit = istek(komut::OPTIONS_RRQ, veri);
    if (!yanit || yanit->komut != komut::ACK_OK) return false;
    std::string metin(yanit->veri.begin(), yanit->veri.end());
    // Drops the closing zero and whatever follows it, which would defeat the exact comparison
    // below.
    metin = metin.substr(0, metin.find('\0'));
    return metin == "~IsTFT=1";
}

bool ProtokolTerminali::ekraniTemizle() { return onayliIstek(komut::CLEAR_LCD); }

bool ProtokolTerminali::satirYaz(int satir, int sutun, const QString &metin) {
    KodSayfasi sayfa;
    {
        std::lock_guard k(kilit_);
        // Copied under the lock because kodSayfasiAyarla may run on another thread; the encoding
        // itself needs no lock.
        sayfa = kodSayfasi_;
    }
    const QByteArray b = kodla(metin, sayfa);
    return onayliIstek(komut::WRITE_LCD, lcdSatiriYap(satir, sutun, std::string_view(b.constData(), b.size())));
}

bool ProtokolTerminali::saatGoster(int acik) {
    return onayliIstek(komut::ENABLE_CLOCK, Baytlar{static_cast<std::uint8_t>(acik ? 1 : 0)});
}

bool ProtokolTerminali::kapanisBildir(int) {
    if (okuyucuda()) return false;
    // Held across both steps, so no other thread's request slips in between EXIT and the close.
    // The transport is closed whatever the terminal answered.
    std::lock_guard k(kilit_);
    const bool tamam = onayliIstek(komut::EXIT);
    tasimaKapat();
    return tamam;
}

// ---- events ---------------------------------------------------------------

void ProtokolTerminali::OnAttTransactionEx(std::function<void(const KartOkumaOlayi &)> f) {
    std::lock_guard k(olayKilidi_);
    // olayGeldi works on copies, so the previous handler may still be running on the reader thread
    // when this returns.
    yeniOlay_ = std::move(f);
}

void ProtokolTerminali::OnAttTransaction(std::function<void(long long, const KartOkumaOlayi &)> f) {
    std::lock_guard k(olayKilidi_);
    eskiOlay_ = std::move(f);
}

void ProtokolTerminali::paketGeldi(const Paket &p) {
    // Terminals push events with reply number 0; requests never use it.
    if (p.komut == komut::REG_EVENT && p.yanitNo == 0) {
        olayGeldi(p);
        return;
    }
    {
        std::lock_guard k(bekleme_);
        // A second reply with the same number is not stored over the first; it falls through to
        // the unmatched counter.
        if (beklenenNo_ && *beklenenNo_ == p.yanitNo && !yanit_) {
            yanit_ = p;
            yanitGeldi_.notify_all();
            return;
        }
    }
    std::lock_guard k(sayacKilidi_);
    ++sayac_.eslesmeyenYanit;
}

void ProtokolTerminali::olayGeldi(const Paket &p) {
    // Sent before the event is examined, so unused kinds and undecodable records are acknowledged
    // too.
    gonder(paketYap(komut::ACK_OK, oturum_, 0)); // acknowledged as terminals expect; not all clients do
    // In a pushed packet the session field carries the event kind, not a session id.
    if (!(p.oturum & EF_ATTLOG)) return;         // other event kinds are not used
    const auto kayit = kayitOlayiCoz(p.veri);
    if (!kayit) {
        std::lock_guard k(sayacKilidi_);
        ++sayac_.bozukOlay;
        return;
    }
    KartOkumaOlayi o;
    o.EnrollNumber = QString::fromLatin1(kayit->kayitNo.data(), static_cast<qsizetype>(kayit->kayitNo.size()));
    o.AttState = kayit->durum;
    o.VerifyMethod = kayit->dogrulama;
    o.Year = kayit->zaman.yil;
    o.Month = kayit->zaman.ay;
    o.Day = kayit->zaman.gun;
    o.Hour = kayit->zaman.saat;
    o.Minute = kayit->zaman.dakika;
    o.Second = kayit->zaman.saniye;
    {
        std::lock_guard k(sayacKilidi_);
        ++sayac_.olay;
    }
    std::function<void(const KartOkumaOlayi &)> yeni;
    std::function<void(long long, const KartOkumaOlayi &)> eski;
    {
        std::lock_guard k(olayKilidi_);
        // Copied so that the handlers run without olayKilidi_; a handler that registers another
        // one would otherwise block on its own lock.
        yeni = yeniOlay_;
        eski = eskiOlay_;
    }
    if (yeni) yeni(o);
    // One read can go to both handlers. The older one needs the number as an integer, so a record
    // without sayiNo reaches only the newer one.
    if (eski && kayit->sayiNo) eski(*kayit->sayiNo, o);
}

void ProtokolTerminali::soketOkuyucu() {
    // Used only for TCP, where one recv can hold part of a frame or several; a datagram is decoded
    // as one whole packet.
    AkisCozucu cozucu(AkisCozucu::Tur::Tcp);
    std::uint8_t tampon[65536 + 16];
    const bool tcp = tasima_ == Tasima::Tcp;
    while (!dur_) {
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, kOkumaDilimiMs);
        if (r == 0) continue;
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const ssize_t n = ::recv(fd_, tampon, sizeof tampon, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // On TCP, 0 bytes means the terminal closed the connection.
        if (n <= 0) {
            if (!tcp && n < 0 && errno == ECONNREFUSED) break; // nothing listens on that UDP port
            if (!tcp && n == 0) continue;                      // an empty datagram
            break;
        }
        if (tcp) {
            cozucu.besle(tampon, static_cast<std::size_t>(n));
            while (auto c = cozucu.siradaki()) paketGeldi(c->paket);
            std::lock_guard k(sayacKilidi_);
            sayac_.bozukCerceve = cozucu.bozukSayisi();
        } else if (auto paket = paketCoz(tampon, static_cast<std::size_t>(n))) {
            paketGeldi(*paket);
        } else {
            std::lock_guard k(sayacKilidi_);
            ++sayac_.bozukCerceve;
        }
    }
    kopuk_ = true;
    // A waiting request tests kopuk_ under this mutex. Taking it between setting the flag and
    // notifying ensures the wake-up does not fall between that test and the wait.
    std::lock_guard k(bekleme_);
    yanitGeldi_.notify_all();
}

void ProtokolTerminali::seriOkuyucu(QString aygit, int baudRate, int yazmaMs) {
    // The port object lives and dies on this thread (Qt objects keep to the
    // thread that made them); requests reach it through the write queue.
    QSerialPort port;
    port.setPortName(aygit);
    bool acik = port.open(QIODevice::ReadWrite);
    if (acik) {
        // A rate of 0 or less keeps the port's default.
        if (baudRate > 0) acik = port.setBaudRate(baudRate);
        acik = acik && port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity) &&
               port.setStopBits(QSerialPort::OneStop) && port.setFlowControl(QSerialPort::NoFlowControl);
    }
    {
        std::lock_guard k(seriAcilis_);
        // Releases seriAc, which waits for this result on the connecting thread.
        seriSonuc_ = acik;
    }
    seriAcildi_.notify_all();
    if (!acik) {
        kopuk_ = true;
        return;
    }

    AkisCozucu cozucu(AkisCozucu::Tur::Seri);
    while (!dur_) {
        std::deque<Baytlar> gidecek;
        {
            std::lock_guard k(yazmaKuyrugu_);
            // Takes the whole queue at once, so gonder is not held up while the port is being
            // written.
            gidecek.swap(yazilacak_);
        }
        for (const Baytlar &c : gidecek) {
            port.write(reinterpret_cast<const char *>(c.data()), static_cast<qint64>(c.size()));
            port.waitForBytesWritten(yazmaMs);
        }
        // The wait also decides how soon a newly queued frame is noticed: about 10 ms when idle, 1
        // ms after a write.
        if (!port.waitForReadyRead(gidecek.empty() ? 10 : 1)) {
            // A timeout just means nothing arrived. It is cleared so that the next round does not
            // see an old error; other errors end the link.
            if (port.error() != QSerialPort::NoError && port.error() != QSerialPort::TimeoutError) break;
            port.clearError();
            continue;
        }
        const QByteArray gelen = port.readAll();
        cozucu.besle(reinterpret_cast<const std::uint8_t *>(gelen.constData()), static_cast<std::size_t>(gelen.size()));
        while (auto c = cozucu.siradaki()) {
            if (c->makineNo == makineNo_) paketGeldi(c->paket); // other terminals on the same bus are not ours
        }
        std::lock_guard k(sayacKilidi_);
        sayac_.bozukCerceve = cozucu.bozukSayisi();
    }
    port.close();
    kopuk_ = true;
    // Taken before notifying for the same reason as in soketOkuyucu.
    std::lock_guard k(bekleme_);
    yanitGeldi_.notify_all();
}

} // namespace velkora::zk
