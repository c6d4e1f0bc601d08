#pragma once
// The SMS gateway request: an HTTP/1.0 POST of a form-encoded body, run with
// libcurl. `smsIstegiGonder` blocks; `HttpIstemci` runs it on a worker thread
// and reports the reply on the thread that owns the object.

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

namespace velkora {

struct HttpYaniti {
    bool tamam = false; // an HTTP reply arrived (any status)
    long durumKodu = 0;
    QString govde; // reply body, read as Windows-1254 text
    QString hata;  // connection or protocol error
    // The request certainly did not leave: the address was unusable, or the
    // name, the connection or the TLS handshake failed before anything was
    // sent. A failure after that point may have reached the gateway.
    bool gitmedi = false;
};

// POSTs the body (sent as its Windows-1254 bytes) to the address. http:// and
// https:// only; an explicit port in the address is used, 80/443 otherwise.
// A set iptal flag ends a running transfer early (the program is quitting).
// gitti, when given, is set the moment the connection stands and the request
// is about to be written (from then on the gateway may get it).
HttpYaniti smsIstegiGonder(const QString &adres, const QString &govde, int zamanAsimiSn = 30,
                           const std::atomic_bool *iptal = nullptr, std::atomic_bool *gitti = nullptr);

class HttpIstemci : public QObject {
    Q_OBJECT
public:
    explicit HttpIstemci(QObject *ust = nullptr);
    ~HttpIstemci() override;

    // Starts a request unless one is still running (then returns false and the
    // caller's reply time-out ends the wait).
    bool gonder(const QString &adres, const QString &govde);
    bool mesgul() const { return izleyici_.isRunning(); }
    // Ends a running request early and waits for its worker (about a second at
    // most); a later gonder() starts a new request.
    void iptalEt();
    // Whether the last request got as far as being written to the gateway.
    bool istekGitti() const { return gitti_->load(); }

signals:
    void yanitGeldi(const QString &govde); // HTTPGet1DoneString
    // gitmedi: the request certainly did not leave (see HttpYaniti).
    void hataOlustu(const QString &hata, bool gitmedi);

private:
    QFutureWatcher<HttpYaniti> izleyici_;
    std::shared_ptr<std::atomic_bool> iptal_ = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<std::atomic_bool> gitti_ = std::make_shared<std::atomic_bool>(false);
};

} // namespace velkora
