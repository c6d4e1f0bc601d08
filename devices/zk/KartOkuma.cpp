/*
 * Converts card-read events into the data the engine takes, and verdicts into terminal output. A
 * read goes through cihazNoAdindan and kartMetni into a KartOkumaBilgisi. A verdict goes through
 * kararGosterimi, which works out texts, voice and door without touching a terminal, and then to
 * kararGoster, which locks the terminal and plays the result through kararYaz.
 */
#include "devices/zk/KartOkuma.h"

#include "devices/zk/Terminal.h"
#include "helpers/Yardimcilar.h"

#include <QThread>
#include <limits>

namespace velkora::zk {

QString terminalAdi(const QString &onek, int cihazNo) { return onek + QString::number(cihazNo); }

qint64 surumNumarasi(const QString &surum) {
    qint64 deger = 0;
    for (int i = 0; i < 4; ++i) {
        bool tamam = false;
        const qint64 alan = ParcaAl(surum, QStringLiteral("."), i).toLongLong(&tamam);
        deger = deger * 256 + (tamam ? alan : 0);
    }
    return deger;
}

// With the prefix "Cihaz", the name "Cihaz12" gives 12.
std::optional<int> cihazNoAdindan(const QString &ad, const QString &onek) {
    if (!ad.startsWith(onek)) return std::nullopt;
    const QString parca = ad.mid(onek.size(), 4);
    bool tamam = false;
    const int n = parca.toInt(&tamam);
    if (!tamam) return std::nullopt;
    return n;
}

QString kartMetni(long long kayitNo) {
    if (kayitNo < 0) return QString::fromLatin1(kBilinmeyenKart);
    return SayiFormatla(5, 0, 1, true, static_cast<double>(kayitNo));
}

long long kayitNoSayisi(const QString &metin) {
    // Plain decimal with an optional sign; anything else (spaces, letters, an
    // empty text, a value beyond 32 bits) is not an enrol number.
    if (metin.isEmpty()) return -1;
    int i = (metin[0] == u'-' || metin[0] == u'+') ? 1 : 0;
    if (i == metin.size()) return -1;
    long long n = 0;
    for (; i < metin.size(); ++i) {
        const char16_t c = metin[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
        // The bound is one above the largest int so that 2147483648 survives until the sign is
        // applied: with a minus it is valid, without one it is refused below. Stopping here also
        // keeps n from overflowing on long digit strings.
        if (n > std::numeric_limits<int>::max() + 1LL) return -1;
    }
    if (metin[0] == u'-') n = -n;
    if (n > std::numeric_limits<int>::max()) return -1;
    return n;
}

QString kartMetni(const QString &kayitNoMetni) { return kartMetni(kayitNoSayisi(kayitNoMetni)); }

std::optional<KartOkumaBilgisi> kartOkumaBilgisi(const QString &nesneAdi, const QString &onek, const KartOkumaOlayi &olay) {
    const auto no = cihazNoAdindan(nesneAdi, onek);
    if (!no) return std::nullopt;
    return KartOkumaBilgisi{kartMetni(olay.EnrollNumber), *no, olay.VerifyMethod};
}

std::optional<KartOkumaBilgisi> kartOkumaBilgisi(const QString &nesneAdi, const QString &onek, long long kayitNo,
                                                 const KartOkumaOlayi &olay) {
    const auto no = cihazNoAdindan(nesneAdi, onek);
    if (!no) return std::nullopt;
    return KartOkumaBilgisi{kartMetni(kayitNo), *no, olay.VerifyMethod};
}

QStringList ekranSatirlari(int karar, const QString &kartNo, const QString &ad, Mod mod) {
    const QString kart = mod == Mod::Panel ? kartNo.left(10) : kartNo;
    QString isim = mod == Mod::Panel ? ad.left(20) : ad;
    // A name of 8 characters gets (16 - 8) / 2 = 4 leading spaces.
    if (isim.size() < 15) isim = QString((16 - isim.size()) / 2, u' ') + isim;
    return {karar == 1 ? QStringLiteral("  İzin verildi  ") : QStringLiteral(" İzin verilmedi  "), QString(5, u' ') + kart,
            isim, QString()};
}

KararGosterimi kararGosterimi(Mod mod, int karar, const QString &kartNo, const QString &ad, int tetiksuresi, int izinlisesi,
                              int izinsizsesi) {
    KararGosterimi g;
    g.izinli = karar == 1;
    g.kapiAc = g.izinli;
    g.kapiSuresi = tetiksuresi;
    // The voice indexes are kept as one byte.
    g.ses = static_cast<unsigned char>(g.izinli ? izinlisesi : izinsizsesi);
    g.erkenTemizle = !g.izinli && mod == Mod::Panel;
    g.satirlar = ekranSatirlari(karar, kartNo, ad, mod);
    g.saatGecikmesiMs = mod == Mod::Panel ? 1000 : 0;
    return g;
}

bool kararYaz(Terminal &t, const KararGosterimi &g) {
    if (g.kapiAc) t.kapiAc(1, g.kapiSuresi);
    t.sesCal(g.ses);
    if (g.erkenTemizle) t.ekraniTemizle();
    if (t.yaziAlmaz(1)) return false;
    t.ekraniTemizle();
    // value() yields an empty string for a missing line, so all four rows are written in any case.
    for (int satir = 0; satir < 4; ++satir) t.satirYaz(satir, 0, g.satirlar.value(satir));
    return true;
}

void kararGoster(Terminal &t, const KararGosterimi &g, const std::function<void(int)> &bekle) {
    // The lock stays held through the pause too, so whoever else needs it waits that long.
    auto kilit = t.kilitle();
    // No text was drawn, so there is nothing to pause for and no clock to bring back.
    if (!kararYaz(t, g)) return;
    if (g.saatGecikmesiMs > 0) {
        if (bekle) bekle(g.saatGecikmesiMs);
        else QThread::msleep(static_cast<unsigned long>(g.saatGecikmesiMs));
    }
    t.saatGoster(1);
}

int baudHizi(int kod) {
    switch (kod) {
    case 1: return 9600;
    case 2: return 19200;
    case 3: return 38400;
    case 4: return 57600;
    case 5: return 115200;
    default: return 0;
    }
}

} // namespace velkora::zk
