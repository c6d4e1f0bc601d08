#pragma once
// What the gateway client and the mailer share of libcurl: one global start,
// and a flag that ends a running transfer early (the program is quitting).

#include <QString>
#include <atomic>
#include <curl/curl.h>

namespace velkora {

// curl_global_init once per process, before the first handle.
void curlHazirla();

// With a flag, the transfer of c ends as soon as the flag is set.
void iptalBagla(CURL *c, const std::atomic_bool *iptal);

// A failed transfer said in Turkish for the log and the user, with libcurl's
// own (English) text after it as detail: "bağlantı reddedildi (libcurl: …)".
QString curlHataMetni(CURLcode kod, const char *ayrinti);

} // namespace velkora
