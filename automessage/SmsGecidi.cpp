/*
 * Posts one form body to an HTTP gateway and reports the reply or, failing that, whether the
 * request may already have gone out. smsIstegiGonder does the blocking exchange; HttpIstemci runs
 * it through QtConcurrent, one request at a time, and turns the finished future into a signal. The
 * two sides share a pair of atomic flags, one asking the worker to stop early and one recording
 * that the request was about to be written.
 */
#include "automessage/SmsGecidi.h"

#include "automessage/CurlOrtak.h"
#include "helpers/KodSayfasi.h"

#include <QtConcurrent/QtConcurrentRun>
#include <curl/curl.h>

namespace velkora {
namespace {

// libcurl may deliver a reply in several pieces. The size is checked before appending, so the
// buffer can pass 1 MiB by one piece; the next call returns 0, which makes libcurl end the
// transfer with an error.
size_t biriktir(char *veri, size_t boy, size_t adet, void *hedef) {
    auto *tampon = static_cast<QByteArray *>(hedef);
    // A gateway reply is a short status text; refuse to buffer a runaway body.
    if (tampon->size() > 1024 * 1024) return 0;
    tampon->append(veri, qsizetype(boy * adet));
    return boy * adet;
}

// Called once the connection (TLS included) stands, right before the request
// is written: from here on the gateway may receive it.
int istekYazilacak(void *gitti, char *, char *, int, int) {
    static_cast<std::atomic_bool *>(gitti)->store(true);
    return CURL_PREREQFUNC_OK;
}

} // namespace

HttpYaniti smsIstegiGonder(const QString &adres, const QString &govde, int zamanAsimiSn, const std::atomic_bool *iptal,
                           std::atomic_bool *gitti) {
    curlHazirla();
    std::atomic_bool yerelGitti{false};
    // With no flag from the caller a local one stands in, so the callback and the error path need
    // no null test.
    if (!gitti) gitti = &yerelGitti;
    gitti->store(false);
    HttpYaniti yanit;
    const QString a = adres.trimmed();
    if (!a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        yanit.hata = QStringLiteral("ağ geçidi adresi http:// veya https:// ile başlamalı: %1").arg(a);
        yanit.gitmedi = true;
        return yanit;
    }
    CURL *c = curl_easy_init();
    if (!c) {
        yanit.hata = QStringLiteral("libcurl başlatılamadı");
        yanit.gitmedi = true;
        return yanit;
    }
    const QByteArray url = a.toUtf8();
    const QByteArray govdeBaytlari = kodla(govde, KodSayfasi::Windows1254);
    QByteArray alinan;
    char hataMetni[CURL_ERROR_SIZE] = {0};
    curl_slist *basliklar = nullptr;
    basliklar = curl_slist_append(basliklar, "Content-Type: application/x-www-form-urlencoded");
    basliklar = curl_slist_append(basliklar, "Cache-Control: no-cache");
    basliklar = curl_slist_append(basliklar, "Pragma: no-cache");
    // A header name without a value makes libcurl leave that header out, so the body is not held
    // back for a "100 Continue" answer.
    basliklar = curl_slist_append(basliklar, "Expect:");

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy this buffer, so govdeBaytlari must live until the transfer is over.
    // The bytes go out as given; form encoding is up to the caller.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, govdeBaytlari.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(govdeBaytlari.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, basliklar);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "UtilMind HTTPGet");
    // A redirect is not followed but returned as the reply, with its 3xx code in durumKodu.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Below the dispatcher's 10 s reply time-out, so a connection that never
    // stands is reported as such rather than ending as a silent gateway.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 8L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(zamanAsimiSn));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, biriktir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &alinan);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, hataMetni);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, istekYazilacak);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, gitti);
    iptalBagla(c, iptal);

    const CURLcode sonuc = curl_easy_perform(c);
    // CURLE_OK means that a reply arrived, not that the gateway accepted it: a status of 500 also
    // sets tamam.
    if (sonuc == CURLE_OK) {
        yanit.tamam = true;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &yanit.durumKodu);
        yanit.govde = coz(alinan, KodSayfasi::Windows1254);
    } else {
        yanit.hata = curlHataMetni(sonuc, hataMetni);
        // Name not resolved, connection refused or timed out, TLS handshake or
        // certificate refused: all end before the request is written.
        yanit.gitmedi = !gitti->load();
    }
    curl_slist_free_all(basliklar);
    curl_easy_cleanup(c);
    return yanit;
}

HttpIstemci::HttpIstemci(QObject *ust) : QObject(ust) {
    // A finished request emits one of the two signals, never both.
    connect(&izleyici_, &QFutureWatcher<HttpYaniti>::finished, this, [this] {
        const HttpYaniti y = izleyici_.result();
        if (y.tamam) emit yanitGeldi(y.govde);
        else emit hataOlustu(y.hata, y.gitmedi);
    });
}

HttpIstemci::~HttpIstemci() { iptalEt(); }

bool HttpIstemci::gonder(const QString &adres, const QString &govde) {
    if (izleyici_.isRunning()) return false;
    // The worker holds its own shared copies of the flags and touches no member of this object.
    auto iptal = iptal_;
    auto gitti = gitti_;
    // Cleared here as well as in the worker, which may start later; until then istekGitti() would
    // still answer for the previous request.
    gitti->store(false);
    izleyici_.setFuture(QtConcurrent::run(
        [adres, govde, iptal, gitti] { return smsIstegiGonder(adres, govde, 30, iptal.get(), gitti.get()); }));
    return true;
}

void HttpIstemci::iptalEt() {
    if (!izleyici_.isRunning()) return;
    // The order matters: the flag stays up until the worker has ended, then comes down, since a
    // raised flag would also stop the next request.
    iptal_->store(true);
    izleyici_.waitForFinished();
    iptal_->store(false);
}

} // namespace velkora
