/*
 * Renders one e-mail as wire text and delivers it through a libcurl handle that lives for a single
 * call. epostaGonder checks the server name, settles port and TLS demand from the settings, has
 * epostaMetni build headers and body, then lets libcurl pull that text through a read callback. A
 * flag raised once the session stands lets the result tell a server out of reach from one that
 * answered and refused. No state is kept between calls here.
 */
#include "automessage/Postaci.h"

#include "automessage/CurlOrtak.h"
#include "helpers/KodSayfasi.h"

#include <QHostAddress>
#include <QLocale>
#include <QUuid>
#include <curl/curl.h>
#include <cstring>

namespace velkora {
namespace {

// The reader borrows the finished message, so the QByteArray must stay alive and unchanged until
// the transfer ends.
struct Okuyucu {
    const QByteArray *veri;
    qsizetype konum = 0;
};

// libcurl calls this repeatedly for the next piece, and a return of 0 means the end of the
// message. With 100 bytes left and room for 64, successive calls give 64, 36 and 0.
size_t oku(char *hedef, size_t boy, size_t adet, void *kaynak) {
    auto *o = static_cast<Okuyucu *>(kaynak);
    const size_t kalan = size_t(o->veri->size() - o->konum);
    const size_t n = std::min(kalan, boy * adet);
    std::memcpy(hedef, o->veri->constData() + o->konum, n);
    o->konum += qsizetype(n);
    return n;
}

// Quoted-printable over ISO-8859-9 bytes, lines of at most 76 characters.
QByteArray quotedPrintable(const QString &metin) {
    QString duz = metin;
    // CRLF has to be folded before the lone CR; the other way round, one CRLF would become two
    // line breaks.
    duz.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QByteArray bayt = kodla(duz, KodSayfasi::Iso8859_9);
    QByteArray cikis;
    int satirBoyu = 0;
    // The limit is 75 so that the "=" of a soft break still fits as the 76th character. A piece
    // goes in whole, so an escape is never split: at 73 characters, "=FC" would make 76, so the
    // line is broken first and the escape opens the next one.
    auto ekle = [&](const QByteArray &parca) {
        if (satirBoyu + parca.size() > 75) {
            cikis += "=\r\n";
            satirBoyu = 0;
        }
        cikis += parca;
        satirBoyu += int(parca.size());
    };
    for (qsizetype i = 0; i < bayt.size(); ++i) {
        // Without the unsigned cast, bytes above 127 could turn negative where char is signed, and
        // both the range test and the hex digits would be wrong.
        const auto b = static_cast<unsigned char>(bayt.at(i));
        if (b == '\n') {
            cikis += "\r\n";
            satirBoyu = 0;
            continue;
        }
        // A blank at the end of a line or of the text may be stripped on the way, so it is
        // escaped: a space there becomes "=20". The equals sign is escaped everywhere, as "=3D",
        // since it opens an escape.
        const bool sonrakiSatirSonu = i + 1 >= bayt.size() || bayt.at(i + 1) == '\n';
        if ((b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !sonrakiSatirSonu))
            ekle(QByteArray(1, char(b)));
        else ekle("=" + QByteArray::number(b, 16).toUpper().rightJustified(2, '0'));
    }
    return cikis;
}

// A header value: as it is when plain ASCII, else an encoded word.
QByteArray baslikDegeri(const QString &metin) {
    bool ascii = true;
    for (QChar c : metin)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    if (ascii) return metin.toLatin1();
    return "=?iso-8859-9?B?" + kodla(metin, KodSayfasi::Iso8859_9).toBase64() + "?=";
}

// Header values come from settings and data: no line breaks may pass.
QString tekSatir(const QString &metin) {
    // Each CR and LF becomes its own space, so "A\r\nB" turns into "A  B" and stays within one
    // header.
    QString s = metin;
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s.trimmed();
}

// Claims every byte as handled, because a smaller count would make libcurl abort the transfer;
// without a callback the text would go to standard output.
size_t yokSay(char *, size_t boy, size_t adet, void *) { return boy * adet; }

// Failures of reaching the server at all, before the SMTP session stood.
bool ulasimHatasi(CURLcode r) {
    // A time-out is not listed, as it can strike before or after the session stands; epostaGonder
    // judges it together with its session flag.
    switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED: return true;
    default: return false;
    }
}

// Called when the session stands (greeting, TLS and login done) and the
// message is about to be handed over.
int oturumHazir(void *hazir, char *, char *, int, int) {
    *static_cast<bool *>(hazir) = true;
    return CURL_PREREQFUNC_OK;
}

} // namespace

QByteArray epostaMetni(const MailAyarlari &ayar, const Eposta &e) {
    const QString kimden = tekSatir(ayar.Kimden);
    QByteArray m;
    // The C locale keeps day and month names in English, as mail dates require, whatever the
    // system language is.
    m += "Date: " + QLocale::c().toString(e.tarih, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1();
    // The offset in minutes is split into a sign and absolute parts: 10800 s gives 180 and
    // "+0300", -12600 s gives -210 and "-0330".
    const int fark = e.tarih.offsetFromUtc() / 60;
    m += QStringLiteral("%1%2%3\r\n")
             .arg(QChar(fark < 0 ? u'-' : u'+'))
             .arg(std::abs(fark) / 60, 2, 10, QLatin1Char('0'))
             .arg(std::abs(fark) % 60, 2, 10, QLatin1Char('0'))
             .toLatin1();
    // Quotes are removed because a plain name is wrapped in quotes below. An encoded word must
    // stand unquoted, or mail readers would show it undecoded.
    QString gorunen = kimden;
    gorunen.remove(u'"');
    const QByteArray ad = baslikDegeri(gorunen);
    m += "From: " + (ad.startsWith("=?") ? ad : "\"" + ad + "\"") + " <" + kimden.toLatin1() + ">\r\n";
    m += "Reply-To: " + tekSatir(ayar.YanitlamaAdresi).toLatin1() + "\r\n";
    m += "To: " + tekSatir(e.alici).toLatin1() + "\r\n";
    m += "Subject: " + baslikDegeri(tekSatir(e.konu)) + "\r\n";
    // The identifier is random for each call, so building the same Eposta twice gives two
    // different messages to the receiving side.
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@velkora.pulsend>\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=\"iso-8859-9\"\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n";
    m += "X-Priority: 3 (Normal)\r\n";
    m += "\r\n";
    m += quotedPrintable(e.govde);
    m += "\r\n";
    return m;
}

bool yerelSunucu(const QString &sunucu) {
    const QString s = sunucu.trimmed().toLower();
    if (s == QLatin1String("localhost") || s.endsWith(QLatin1String(".localhost"))) return true;
    QString adres = s;
    if (adres.startsWith(u'[') && adres.endsWith(u']')) adres = adres.mid(1, adres.size() - 2);
    const QHostAddress h(adres);
    return !h.isNull() && h.isLoopback();
}

bool tlsZorunlu(const MailAyarlari &ayar) {
    return ayar.GuvenliBaglanti && !ayar.Kullanici.isEmpty() && !yerelSunucu(ayar.Server);
}

PostaSonucu epostaGonder(const MailAyarlari &ayar, const Eposta &e, int zamanAsimiSn, const std::atomic_bool *iptal) {
    curlHazirla();
    PostaSonucu sonuc;
    const QString sunucu = ayar.Server.trimmed();
    if (sunucu.isEmpty()) {
        sonuc.hata = QStringLiteral("SMTP sunucusu ayarlanmamış");
        sonuc.ulasilamadi = true;
        return sonuc;
    }
    // The name is pasted into a URL, so characters that would change its structure, such as "/",
    // "@" or a space, are refused. Colons and brackets pass for IPv6 literals.
    for (QChar c : sunucu) {
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u':' || c == u'[' || c == u']')) {
            sonuc.hata = QStringLiteral("SMTP sunucusu adı geçersiz: %1").arg(sunucu);
            sonuc.ulasilamadi = true;
            return sonuc;
        }
    }
    // A port outside 1 to 65535 falls back to 587, so both 0 and 70000 end up there.
    const int port = ayar.Port > 0 && ayar.Port < 65536 ? ayar.Port : 587;
    // Port 465 speaks TLS from the first byte; every other port starts plain and
    // upgrades with STARTTLS.
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp"))
                               .arg(sunucu)
                               .arg(port)
                               .toUtf8();
    CURL *c = curl_easy_init();
    if (!c) {
        sonuc.hata = QStringLiteral("libcurl başlatılamadı");
        sonuc.ulasilamadi = true;
        return sonuc;
    }
    const QByteArray metin = epostaMetni(ayar, e);
    // Stays false until oturumHazir runs. A time-out while connecting therefore sets ulasilamadi,
    // while one during the handover of the message does not.
    bool oturumVar = false;
    Okuyucu okuyucu{&metin};
    const QByteArray gonderen = "<" + tekSatir(ayar.Kimden).toUtf8() + ">";
    const QByteArray alici = "<" + tekSatir(e.alici).toUtf8() + ">";
    const QByteArray kullanici = ayar.Kullanici.toUtf8();
    const QByteArray parola = ayar.Parola.toUtf8();
    curl_slist *alicilar = curl_slist_append(nullptr, alici.constData());
    char hataMetni[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL ends the attempt when TLS cannot be had; CURLUSESSL_TRY carries on in plain
    // text.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(tlsZorunlu(ayar) ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!kullanici.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, kullanici.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, parola.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, gonderen.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, alicilar);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, oku);
    // libcurl keeps bare pointers to the reader, the error buffer and the session flag, so these
    // locals must outlive curl_easy_perform.
    curl_easy_setopt(c, CURLOPT_READDATA, &okuyucu);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(metin.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, yokSay);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    // This limit covers the whole exchange, connecting included; 0 would switch it off.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(zamanAsimiSn));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, hataMetni);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, oturumHazir);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &oturumVar);
    iptalBagla(c, iptal);

    const CURLcode r = curl_easy_perform(c);
    if (r == CURLE_OK) {
        sonuc.tamam = true;
    } else {
        // libcurl's texts name the step that failed, never the credentials.
        sonuc.hata = curlHataMetni(r, hataMetni);
        // A login refused, a recipient refused or a connection lost during the
        // exchange is the server's answer, not a server out of reach.
        sonuc.ulasilamadi = !oturumVar && (ulasimHatasi(r) || r == CURLE_OPERATION_TIMEDOUT);
        if (r == CURLE_USE_SSL_FAILED)
            sonuc.hata += QStringLiteral(" (sunucu STARTTLS sunmuyor; parola şifresiz bağlantıdan gönderilmez — "
                                         "gerekirse MesajAyar.ini [MailAyar] GuvenliBaglanti=0)");
    }
    // libcurl does not copy the recipient list, so it is freed only after the transfer. The early
    // returns all come before it is allocated.
    curl_slist_free_all(alicilar);
    curl_easy_cleanup(c);
    return sonuc;
}

} // namespace velkora
