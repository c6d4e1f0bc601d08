/*
 * Simulates a terminal in memory: it takes decoded packets and returns the packets to send back,
 * doing no input or output itself. The owner of a link calls oturumBaslat for a key, passes
 * incoming packets to isle under that key and ends with oturumBitti. A client must send CONNECT,
 * and AUTH if a password is set, before other commands have an effect. kartOkut produces the
 * events to push to registered sessions, and durum reports what was received as JSON. The public
 * operations share one state under kilit_.
 */
#include "devices/zk/SimTerminal.h"

#include "helpers/KodSayfasi.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace velkora::zk {

namespace {
Baytlar metinVerisi(const QByteArray &metin) {
    Baytlar b(metin.begin(), metin.end());
    // Text replies end with a zero byte, which clients use to find the end.
    b.push_back(0);
    return b;
}
} // namespace

// The first id is drawn from 1 to 29999, so session ids usually differ from one run to the next.
SimTerminal::SimTerminal(SimAyarlari ayar)
    : ayar_(std::move(ayar)), sonOturumId_(static_cast<std::uint16_t>(QRandomGenerator::global()->bounded(1, 30000))) {}

int SimTerminal::oturumBaslat(Tasima tasima) {
    std::lock_guard k(kilit_);
    Oturum o;
    o.tasima = tasima;
    oturumlar_[++sonAnahtar_] = o;
    // The key names the link inside the simulator. It is separate from the session id, which
    // CONNECT assigns.
    return sonAnahtar_;
}

void SimTerminal::oturumBitti(int anahtar) {
    std::lock_guard k(kilit_);
    oturumlar_.erase(anahtar);
}

Baytlar SimTerminal::yanit(std::uint16_t kmt, const Oturum &o, std::uint16_t no, const Baytlar &veri) const {
    return paketYap(kmt, o.id, no, veri);
}

void SimTerminal::kaydet(QJsonObject istek) {
    // The two arrays grow together: entry i of istekZamanlari_ is the time in milliseconds of
    // entry i in istekler_. isle calls this with kilit_ held.
    istekler_.append(istek);
    istekZamanlari_.append(QDateTime::currentMSecsSinceEpoch());
}

SimTerminal::Yanit SimTerminal::isle(int anahtar, const Paket &p) {
    std::lock_guard k(kilit_);
    Yanit y;
    auto it = oturumlar_.find(anahtar);
    if (dusuk_ || it == oturumlar_.end()) return y; // a dropped link answers nothing
    Oturum &o = it->second;
    const std::uint16_t no = p.yanitNo;
    auto cevap = [&](std::uint16_t kmt, const Baytlar &veri = {}) { y.paketler.push_back(yanit(kmt, o, no, veri)); };

    // Acknowledgements from the client (of pushed events) get no answer.
    if (p.komut >= komut::ACK_OK && p.komut <= komut::ACK_UNAUTH) return y;

    if (p.komut == komut::CONNECT) {
        // A repeated CONNECT on the same link starts over with a new id, so the client has to
        // authenticate and register for events again.
        sonOturumId_ = static_cast<std::uint16_t>(sonOturumId_ + 1);
        // 0 is skipped when the 16-bit id wraps after 65535.
        if (sonOturumId_ == 0) sonOturumId_ = 1;
        o.id = sonOturumId_;
        o.bagli = true;
        // A password of 0 means none is set, and the session is usable without AUTH.
        o.dogrulandi = ayar_.parola == 0;
        o.maske = 0;
        cevap(o.dogrulandi ? komut::ACK_OK : komut::ACK_UNAUTH);
        return y;
    }
    if (p.komut == komut::AUTH) {
        // The key is checked against this session's id, so AUTH before CONNECT fails. A wrong key
        // also withdraws an earlier authentication.
        o.dogrulandi = o.bagli && anahtarDogru(p.veri, ayar_.parola, o.id);
        cevap(o.dogrulandi ? komut::ACK_OK : komut::ACK_UNAUTH);
        return y;
    }
    // The commands below run only for an authenticated session; a rejected one changes nothing and
    // is not recorded.
    if (!o.bagli || !o.dogrulandi) {
        cevap(komut::ACK_UNAUTH);
        return y;
    }

    switch (p.komut) {
    case komut::EXIT:
        ++kapanislar_;
        kaydet({{"op", "closing"}});
        cevap(komut::ACK_OK);
        y.kapat = true;
        break;
    case komut::REG_EVENT: {
        // Accepts a 32-bit or a 16-bit mask. Without a payload the mask becomes 0, and kartOkut
        // then skips this session.
        o.maske = p.veri.size() >= 4 ? oku32(p.veri.data()) : (p.veri.size() >= 2 ? oku16(p.veri.data()) : 0);
        kayitlar_.append(static_cast<qint64>(o.maske));
        kaydet({{"op", "register"}, {"mask", static_cast<qint64>(o.maske)}});
        cevap(komut::ACK_OK);
        break;
    }
    case komut::UNLOCK: {
        // A payload shorter than four bytes is recorded as duration 0.
        const qint64 sure = p.veri.size() >= 4 ? oku32(p.veri.data()) : 0;
        kapilar_.append(QJsonObject{{"duration", sure}});
        kaydet({{"op", "door"}, {"duration", sure}});
        cevap(komut::ACK_OK);
        break;
    }
    case komut::TESTVOICE: {
        const qint64 indeks = p.veri.size() >= 4 ? oku32(p.veri.data()) : (p.veri.size() >= 2 ? oku16(p.veri.data()) : 0);
        sesler_.append(indeks);
        kaydet({{"op", "voice"}, {"index", indeks}});
        cevap(komut::ACK_OK);
        break;
    }
    case komut::CLEAR_LCD:
        for (QString &s : satirlar_) s.clear();
        saat_ = false;
        kaydet({{"op", "clear"}});
        cevap(komut::ACK_OK);
        break;
    case komut::WRITE_LCD: {
        const auto satir = lcdSatiriCoz(p.veri);
        // The display has rows 0 to 3. Row 4 or an undecodable payload gets ACK_ERROR and is not
        // recorded.
        if (!satir || satir->satir < 0 || satir->satir > 3) {
            cevap(komut::ACK_ERROR);
            break;
        }
        const QString metin = coz(QByteArray::fromStdString(satir->metin));
        satirlar_[satir->satir] = metin;
        // Writing a line or clearing the display turns the clock off; ENABLE_CLOCK brings it back
        // without touching the lines.
        saat_ = false;
        kaydet({{"op", "line"}, {"row", satir->satir}, {"column", satir->sutun}, {"text", metin}});
        cevap(komut::ACK_OK);
        break;
    }
    case komut::ENABLE_CLOCK: {
        // An empty payload switches the clock on, as does any first byte other than 0.
        saat_ = p.veri.empty() || p.veri[0] != 0;
        kaydet({{"op", "clock"}, {"on", saat_ ? 1 : 0}});
        cevap(komut::ACK_OK);
        break;
    }
    case komut::GET_VERSION: cevap(komut::ACK_OK, metinVerisi(ayar_.surum.toLatin1())); break;
    case komut::OPTIONS_RRQ: {
        std::string ad(p.veri.begin(), p.veri.end());
        // The name ends at its zero byte; with the zero included the lookup would fail.
        ad = ad.substr(0, ad.find('\0'));
        // The reply has the form name=value. Machine 7, for example, answers
        // ~SerialNumber=VSIM000007.
        const std::map<std::string, QString> secenekler = {
            {"~SerialNumber", QStringLiteral("VSIM%1").arg(ayar_.makineNo, 6, 10, QChar(u'0'))},
            {"~DeviceName", ayar_.ad},
            {"~Platform", QStringLiteral("ZMM220_TFT")},
            {"~OEMVendor", QStringLiteral("Velkora")},
            {"~ProductTime", QStringLiteral("2024-01-01 00:00:00")},
            {"MAC", QStringLiteral("00:17:61:00:00:%1").arg(ayar_.makineNo & 0xFF, 2, 16, QChar(u'0'))},
            {"~OS", QStringLiteral("1")},
            {"~ZKFPVersion", QStringLiteral("10")},
            {"ZKFaceVersion", QStringLiteral("0")},
            {"~IsTFT", ayar_.yaziAlmaz ? QStringLiteral("1") : QStringLiteral("0")},
            {"WorkCode", QStringLiteral("0")},
            {"~PIN2Width", QStringLiteral("9")},
            {"FaceFunOn", QStringLiteral("0")},
            {"~SSR", QStringLiteral("1")},
            {"DeviceID", QString::number(ayar_.makineNo)},
        };
        const auto s = secenekler.find(ad);
        // An unknown option is an error reply, not an empty value.
        if (s == secenekler.end()) cevap(komut::ACK_ERROR);
        else cevap(komut::ACK_OK, metinVerisi(QByteArray::fromStdString(ad) + '=' + s->second.toLatin1()));
        break;
    }
    case komut::GET_FREE_SIZES: {
        // 92 bytes reach exactly to the end of the last counter durumOfseti knows, at offset 88.
        // Counters not written below stay 0.
        Baytlar b(92, 0);
        auto yaz = [&b](int ofset, std::uint32_t v) {
            // Lowest byte first: 10000 is 0x2710 and is stored as 10 27 00 00.
            for (int i = 0; i < 4; ++i) b[std::size_t(ofset + i)] = std::uint8_t(v >> (8 * i));
        };
        yaz(32, static_cast<std::uint32_t>(okumaSayisi_)); // attendance records
        yaz(48, 1);                                        // administrators
        yaz(56, 10000);
        yaz(60, 3000);
        yaz(64, 100000);
        yaz(68, 10000);
        yaz(72, 3000);
        // Capacity minus stored reads, so after 5 reads it is 99995.
        yaz(76, static_cast<std::uint32_t>(100000 - okumaSayisi_));
        cevap(komut::ACK_OK, b);
        break;
    }
    case komut::GET_TIME: {
        const QDateTime t = QDateTime::currentDateTime();
        Baytlar b;
        ekle32(b, zamanKodla({t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                              t.time().second()}));
        cevap(komut::ACK_OK, b);
        break;
    }
    case komut::STATE_RRQ: // state 0 (waiting) travels in the session field
        y.paketler.push_back(paketYap(komut::ACK_OK, 0, no));
        break;
    case komut::DOORSTATE_RRQ: cevap(komut::ACK_OK, Baytlar{0}); break;
    // These commands are acknowledged only; they change no state and do not appear in the request
    // log.
    case komut::SET_TIME:
    case komut::ENABLEDEVICE:
    case komut::DISABLEDEVICE:
    case komut::REFRESHDATA:
    case komut::REFRESHOPTION:
    case komut::OPTIONS_WRQ:
    case komut::CANCELCAPTURE:
    case komut::STARTVERIFY: cevap(komut::ACK_OK); break;
    default: cevap(komut::ACK_UNKNOWN); break;
    }
    return y;
}

std::vector<SimTerminal::Itme> SimTerminal::kartOkut(const QString &kayitNo, int dogrulama) {
    std::lock_guard k(kilit_);
    std::vector<Itme> itmeler;
    // Counted even while the link is dropped, so GET_FREE_SIZES later includes reads that were not
    // pushed to anyone.
    ++okumaSayisi_;
    if (dusuk_) return itmeler;
    const QDateTime t = QDateTime::currentDateTime();
    KayitOlayi olay;
    olay.kayitNo = kayitNo.toLatin1().toStdString();
    olay.dogrulama = dogrulama;
    olay.zaman = {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second()};
    for (const auto &[anahtar, o] : oturumlar_) {
        // Only sessions that are authenticated and have the EF_ATTLOG bit in their mask receive
        // the event.
        if (!o.dogrulandi || !(o.maske & EF_ATTLOG)) continue;
        Baytlar veri;
        // UDP sessions get the kayitOlayiYap10 form when it can be built for this record;
        // otherwise they get the same form as TCP.
        if (o.tasima == Tasima::Udp) veri = kayitOlayiYap10(olay).value_or(kayitOlayiYap32(olay));
        else veri = kayitOlayiYap32(olay);
        // The session field carries the event kind and the reply number is 0, which is how
        // paketGeldi and olayGeldi recognise a pushed card read.
        itmeler.push_back({anahtar, paketYap(komut::REG_EVENT, EF_ATTLOG, 0, veri)});
    }
    return itmeler;
}

void SimTerminal::dusur(bool dusuk) {
    std::lock_guard k(kilit_);
    // Sessions are kept while dropped. Once the flag is cleared they answer again with the same id
    // and mask.
    dusuk_ = dusuk;
}

bool SimTerminal::dusuk() const {
    std::lock_guard k(kilit_);
    return dusuk_;
}

void SimTerminal::sifirla() {
    // Clears what was recorded and the display, but keeps the sessions with their masks, the read
    // count and the dropped flag.
    std::lock_guard k(kilit_);
    istekler_ = {};
    istekZamanlari_ = {};
    kayitlar_ = {};
    sesler_ = {};
    kapilar_ = {};
    for (QString &s : satirlar_) s.clear();
    saat_ = false;
    kapanislar_ = 0;
}

QJsonObject SimTerminal::durum() const {
    std::lock_guard k(kilit_);
    // Counts only authenticated sessions; links that are open but not logged in are left out.
    int bagli = 0;
    for (const auto &[anahtar, o] : oturumlar_)
        if (o.bagli && o.dogrulandi) ++bagli;
    return QJsonObject{
        {"machine", ayar_.makineNo},
        {"dropped", dusuk_},
        {"sessions", bagli},
        {"registrations", kayitlar_},
        {"display", QJsonArray{satirlar_[0], satirlar_[1], satirlar_[2], satirlar_[3]}},
        {"clock", saat_},
        {"voices", sesler_},
        {"doors", kapilar_},
        {"closing", kapanislar_},
        {"requests", istekler_},
        {"requestTimes", istekZamanlari_},
    };
}

} // namespace velkora::zk
