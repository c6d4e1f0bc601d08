#pragma once
// One row of the outgoing queue (mesaj_tampon) as the dispatcher reads it, and
// what is written back once the row was handled.

#include <QDate>
#include <QString>

class QSqlDatabase;

namespace velkora {

struct KuyrukSatiri {
    int id = 0;
    QString Mesaj;
    QString Telefonlar;
    int Tip = 0;
    int MesajID = 0;
    int TabloID = 0;
    QString MailAdres;
    int GonderimSekli = 0;
};

// The after-handling of a handled row, as one unit of work: an immediate row
// (Tip 0) gets the send status; a planned row (Tip 1 to 7) stamps its plan
// with the day, sets the reminder flag of its own instalment for Tip 2, 3 and
// 4 only, and leaves the queue. Every statement may run again without harm,
// so a failed unit can simply be repeated. Throws VeritabaniHatasi after
// rolling back.
void sonIslemYaz(const QSqlDatabase &db, const KuyrukSatiri &s, int durum, const QDate &bugun);

} // namespace velkora
