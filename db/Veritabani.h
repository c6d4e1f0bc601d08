#pragma once
// Connections to the MariaDB/MySQL server through Qt's QMYSQL driver, and the
// one way to run a statement. Qt connections belong to the thread that opened
// them: open one per thread.

#include "db/BaglantiAyarlari.h"
#include "db/Lehce.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace velkora {

struct BaglantiSonucu {
    QSqlDatabase db;
    BaglantiHatasi hata = BaglantiHatasi::Yok;
    QString mesaj;
    bool tamam() const { return hata == BaglantiHatasi::Yok; }
};

// Opens a new connection under a unique name: utf8mb4, and the read and write
// time-outs of the settings. With veritabaniSec false the connection opens
// without selecting a database (for creating one).
BaglantiSonucu baglan(const BaglantiAyarlari &ayar, const QString &amac, bool veritabaniSec = true);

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
