/*
 * Starts libcurl once for the process, ties a transfer to an atomic stop flag, and words a
 * CURLcode in Turkish. curlHazirla has to run before the first handle is made, and iptalBagla
 * before the transfer of that handle is performed. From then on libcurl polls the flag through
 * iptalDenetle. A transfer stopped that way ends with CURLE_ABORTED_BY_CALLBACK, which
 * curlHataMetni reports as the program closing.
 */
#include "automessage/CurlOrtak.h"

namespace velkora {
namespace {

// libcurl ends the transfer when this returns non-zero. It runs on the thread performing the
// transfer while another may set the flag, hence the atomic load; the byte counters are not used.
int iptalDenetle(void *iptal, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic_bool *>(iptal)->load() ? 1 : 0;
}

} // namespace

void curlHazirla() {
    // The initialiser of a function-local static runs once, even when several threads arrive
    // together, so later calls cost nothing.
    static const bool hazir = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)hazir;
}

void iptalBagla(CURL *c, const std::atomic_bool *iptal) {
    if (!iptal) return;
    // Progress reporting is off by default in libcurl; without this 0 the callback below would not
    // be called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, iptalDenetle);
    // The const is dropped only to fit libcurl's void pointer, and iptalDenetle restores it.
    // libcurl keeps the bare pointer, so the flag must outlive the transfer.
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool *>(iptal));
}

QString curlHataMetni(CURLcode kod, const char *ayrinti) {
    QString metin;
    switch (kod) {
    case CURLE_UNSUPPORTED_PROTOCOL: metin = QStringLiteral("adresin protokolü desteklenmiyor"); break;
    case CURLE_URL_MALFORMAT: metin = QStringLiteral("adres geçersiz"); break;
    case CURLE_COULDNT_RESOLVE_PROXY: metin = QStringLiteral("vekil sunucunun adı çözülemedi"); break;
    case CURLE_COULDNT_RESOLVE_HOST: metin = QStringLiteral("sunucu adı çözülemedi (DNS)"); break;
    case CURLE_COULDNT_CONNECT:
        metin = QStringLiteral("sunucuya bağlanılamadı (bağlantı reddedildi ya da erişilemiyor)");
        break;
    case CURLE_WEIRD_SERVER_REPLY: metin = QStringLiteral("sunucunun yanıtı anlaşılamadı"); break;
    case CURLE_REMOTE_ACCESS_DENIED: metin = QStringLiteral("sunucu erişimi reddetti"); break;
    case CURLE_HTTP_RETURNED_ERROR: metin = QStringLiteral("sunucu hata kodu döndürdü"); break;
    // libcurl also gives this code when a write callback takes fewer bytes than offered, hence
    // "too large" in the text.
    case CURLE_WRITE_ERROR: metin = QStringLiteral("yanıt alınamadı (çok büyük ya da yazılamadı)"); break;
    case CURLE_UPLOAD_FAILED: metin = QStringLiteral("gönderilen veri sunucu tarafından kabul edilmedi"); break;
    case CURLE_READ_ERROR: metin = QStringLiteral("gönderilecek veri okunamadı"); break;
    case CURLE_OUT_OF_MEMORY: metin = QStringLiteral("bellek yetmedi"); break;
    case CURLE_OPERATION_TIMEDOUT: metin = QStringLiteral("zaman aşımı: sunucu zamanında yanıt vermedi"); break;
    case CURLE_SSL_CONNECT_ERROR: metin = QStringLiteral("TLS (SSL) bağlantısı kurulamadı"); break;
    case CURLE_ABORTED_BY_CALLBACK: metin = QStringLiteral("program kapanırken yarıda bırakıldı"); break;
    case CURLE_GOT_NOTHING: metin = QStringLiteral("sunucu hiçbir şey yanıtlamadan bağlantıyı kapattı"); break;
    case CURLE_SEND_ERROR: metin = QStringLiteral("veri gönderilirken bağlantı koptu"); break;
    case CURLE_RECV_ERROR: metin = QStringLiteral("yanıt alınırken bağlantı koptu"); break;
    case CURLE_PEER_FAILED_VERIFICATION: metin = QStringLiteral("sunucunun sertifikası doğrulanamadı"); break;
    case CURLE_SSL_CACERT_BADFILE: metin = QStringLiteral("sertifika deposu okunamadı"); break;
    case CURLE_USE_SSL_FAILED: metin = QStringLiteral("sunucu şifreli bağlantı (STARTTLS) sunmuyor"); break;
    case CURLE_LOGIN_DENIED: metin = QStringLiteral("kullanıcı adı ya da parola kabul edilmedi"); break;
    case CURLE_SEND_FAIL_REWIND: metin = QStringLiteral("veri yeniden gönderilemedi"); break;
    default: metin = QStringLiteral("bağlantı hatası (kod %1)").arg(int(kod)); break;
    }
    // The null test comes before the first character is read. A null or empty detail falls back to
    // libcurl's general text for the code.
    const QString detay = QString::fromUtf8(ayrinti && ayrinti[0] ? ayrinti : curl_easy_strerror(kod));
    if (!detay.isEmpty()) metin += QStringLiteral(" (libcurl: %1)").arg(detay);
    return metin;
}

} // namespace velkora
