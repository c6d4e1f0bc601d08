#pragma once
// Connections to the MariaDB/MySQL server through Qt's QMYSQL driver.
// Qt connections belong to the thread that opened them: open one per thread.

#include "data/Ayarlar.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace velkora {

enum class BaglantiHatasi { Yok, SunucuYok, GirisReddedildi, VeritabaniYok, Diger };

struct BaglantiSonucu {
    QSqlDatabase db;
    BaglantiHatasi hata = BaglantiHatasi::Yok;
    QString mesaj;
    bool tamam() const { return hata == BaglantiHatasi::Yok; }
};

// Opens a new connection under a unique name. With veritabaniSec false the
// connection opens without selecting a database (for creating one).
BaglantiSonucu baglan(const BaglantiAyarlari &ayar, const QString &amac, bool veritabaniSec = true);

// Closes the connection and removes it from Qt's registry.
void baglantiyiKapat(QSqlDatabase &db);

// A database error carried to the caller (the statement text has no values in it).
class VeritabaniHatasi : public std::runtime_error {
public:
    VeritabaniHatasi(const QString &komut, const QSqlError &hata);
    const QString &komut() const { return komut_; }
    const QSqlError &hata() const { return hata_; }

private:
    QString komut_;
    QSqlError hata_;
};

// Prepares and runs one statement with bound values; throws VeritabaniHatasi.
QSqlQuery calistir(const QSqlDatabase &db, const QString &komut, const QVariantList &degerler = {});

// Runs every statement of a ";"-separated script; throws at the first failure.
void betikCalistir(const QSqlDatabase &db, const QString &betik);

} // namespace velkora
