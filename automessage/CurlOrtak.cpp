#include "automessage/CurlOrtak.h"

namespace velkora {
namespace {

int iptalDenetle(void *iptal, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic_bool *>(iptal)->load() ? 1 : 0;
}

} // namespace

void curlHazirla() {
    static const bool hazir = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)hazir;
}

void iptalBagla(CURL *c, const std::atomic_bool *iptal) {
    if (!iptal) return;
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, iptalDenetle);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool *>(iptal));
}

} // namespace velkora
