#pragma once
// E-mail over SMTP with libcurl: LOGIN authentication, a plain-text MIME message
// in ISO-8859-9. STARTTLS is used whenever the server offers it; the password
// goes over a plain connection only to a loopback server or when the settings
// say so explicitly (MailAyar GuvenliBaglanti=0). The password is never logged.

#include "data/MesajAyarlari.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>

namespace velkora {

struct Eposta {
    QString alici;
    QString konu;
    QString govde;
    QDateTime tarih = QDateTime::currentDateTime();
};

struct PostaSonucu {
    bool tamam = false;
    QString hata;
    // The server could not be reached: no server set, or the name, the
    // connection or TLS failed before any SMTP session stood. Nothing was
    // handed over, so the message can be tried again later.
    bool ulasilamadi = false;
};

// The whole message (headers and body) as it goes over the wire.
QByteArray epostaMetni(const MailAyarlari &ayar, const Eposta &e);

// True when the server name is this machine (plain SMTP may carry the password).
bool yerelSunucu(const QString &sunucu);

// TLS must be in place before the password is sent (a user is set, the
// server is not on loopback and GuvenliBaglanti is not 0).
bool tlsZorunlu(const MailAyarlari &ayar);

// Connects, authenticates, sends and disconnects. Blocks; a set iptal flag
// ends the exchange early.
PostaSonucu epostaGonder(const MailAyarlari &ayar, const Eposta &e, int zamanAsimiSn = 60,
                         const std::atomic_bool *iptal = nullptr);

} // namespace velkora
