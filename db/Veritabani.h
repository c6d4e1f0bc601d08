#pragma once
// Connections to the MariaDB/MySQL server through Qt's QMYSQL driver, and the
// one way to run a statement. Qt connections belong to the thread that opened
// them: open one per thread.

#include "db/BaglantiAyarlari.h"
#include "db/DugumListesi.h"
#include "db/Lehce.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace velkora {

struct BaglantiSonucu {
    QSqlDatabase db;
    BaglantiHatasi hata = BaglantiHatasi::Yok;
    QString mesaj;
    Dugum dugum;          // the node connected to
    int dugumSirasi = -1; // its place in the server list
    bool tamam() const { return hata == BaglantiHatasi::Yok; }
};

// Opens a new connection under a unique name: utf8mb4, and the read and write
// time-outs of the settings. With veritabaniSec false the connection opens
// without selecting a database (for creating one). The nodes of the server
// list are tried in turn from `ilkDugum` on (wrapping round); the first that
// answers and may serve is used. A Galera node outside the primary component
// counts as not answering.
BaglantiSonucu baglan(const BaglantiAyarlari &ayar, const QString &amac, bool veritabaniSec = true, int ilkDugum = 0);

// Why the node behind the connection may not serve (a Galera node that is not
// ready: outside the primary component), or nothing when it may; a server
// without a Galera provider always may. Throws VeritabaniHatasi when it gives no answer.
std::optional<QString> dugumHazirDegil(const QSqlDatabase &db);

// Closes the connection and removes it from Qt's registry.
void baglantiyiKapat(QSqlDatabase &db);

// A database error carried to the caller (the statement text has no values in it).
class VeritabaniHatasi : public std::runtime_error {
public:
    VeritabaniHatasi(const QString &komut, const QSqlError &hata);
    const QString &komut() const { return komut_; }
    const QSqlError &hata() const { return hata_; }
    // The connection is gone: reconnect before the next statement.
    bool baglantiKoptu() const { return baglantiKoptuMu(hata_); }

private:
    QString komut_;
    QSqlError hata_;
};

// Prepares and runs one statement with bound values; throws VeritabaniHatasi.
QSqlQuery calistir(const QSqlDatabase &db, const QString &komut, const QVariantList &degerler = {});

// Runs every statement of a ";"-separated script; throws at the first failure.
void betikCalistir(const QSqlDatabase &db, const QString &betik);

} // namespace velkora
