#pragma once
// The test SMS and test e-mail of the message settings window, built for the
// same gateway and SMTP clients Pulsend sends with.

#include "data/MesajAyarlari.h"

#include <QString>

namespace velkora::desk {

// The typed values of the test SMS.
struct TestSms {
    QString kullanici, parola, gonderen, telefon, mesaj;
};

// The request body for the held operator and template. The message is cut to
// 160 characters before it is encoded, so an escape is never split; it is
// always form-encoded. Operator 1 gets its own field list with every value
// encoded; operator 2 the template with the number through TelefonNo (user,
// password and sender encoded when KarakterDegistir is 1, as Pulsend does).
// Any other operator: an empty body.
QString testSmsGovdesi(const SmsAyarlari &tutulan, const TestSms &t);

// The mail settings of a test e-mail: server, user, password and port as typed
// (587 when the port is not a number), sender and reply-to the held reply-to
// address, subject "Test Maili".
MailAyarlari testMailAyari(const MailAyarlari &tutulan, const QString &sunucu, const QString &kullanici,
                           const QString &parola, const QString &port);

// The port field: 587 when it is not a number in 1..65535.
int portCoz(const QString &metin);

} // namespace velkora::desk
