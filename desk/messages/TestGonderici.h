#pragma once
// The test SMS and test e-mail of the message settings window: the typed
// values checked, then sent on a worker through the gateway and mail clients
// Pulsend sends with. What the user is to read comes back in a signal.

#include "data/MesajAyarlari.h"
#include "db/Sonuc.h"
#include "desk/messages/MesajTesti.h"

#include <QObject>
#include <atomic>
#include <memory>

template <class T> class QFutureWatcher;

namespace velkora {
class HttpIstemci;
struct PostaSonucu;
} // namespace velkora

namespace velkora::desk {

// The typed values of the test e-mail (the server fields as they stand in the window).
struct TestMail {
    QString sunucu, kullanici, parola, port, alici, mesaj;
};

class TestGonderici : public QObject {
    Q_OBJECT
public:
    explicit TestGonderici(QObject *ebeveyn = nullptr);
    // A test still running is cancelled and waited for.
    ~TestGonderici() override;

    // Starts the test SMS to `adres` with the held operator and template. A
    // refusal carries the message to show; nothing was sent then.
    Sonuc<> smsGonder(const SmsAyarlari &tutulan, const QString &adres, const TestSms &t);
    // Starts the test e-mail from the held reply-to address. A refusal as above.
    Sonuc<> mailGonder(const MailAyarlari &tutulan, const TestMail &m);

    bool smsSuruyor() const;
    bool mailSuruyor() const;

signals:
    // The gateway's verdict and its reply, or why the request failed.
    void smsBitti(const QString &metin);
    // "Mail gönderildi." or the failure with the server's reason.
    void mailBitti(const QString &metin);

private:
    std::unique_ptr<HttpIstemci> http_;
    QFutureWatcher<PostaSonucu> *posta_;
    std::shared_ptr<std::atomic_bool> postaIptal_ = std::make_shared<std::atomic_bool>(false);
    int smsOperatoru_ = 0; // the operator of the SMS under way (its reply is read by it)
};

} // namespace velkora::desk
