#pragma once
// What this code knows of the server's dialect, in one place: the MariaDB /
// MySQL error numbers the programs act on, whether tables are transactional,
// and named server locks (GET_LOCK).

#include "db/Sonuc.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlError;

namespace velkora {

// Server and client error numbers the programs tell apart.
namespace SunucuHatasi {
inline constexpr int ErisimReddedildi = 1044;
inline constexpr int GirisReddedildi = 1045;
// A Galera node outside the primary component refuses its clients' work
// ("WSREP has not yet prepared node for application use").
inline constexpr int DugumHazirDegil = 1047;
inline constexpr int VeritabaniYok = 1049;
inline constexpr int YinelenenAnahtar = 1062;
inline constexpr int KilitBeklemeAsimi = 1205;
inline constexpr int Kilitlenme = 1213;
inline constexpr int BilinmeyenMotor = 1286; // ENGINE= names an engine the server lacks
inline constexpr int SorguDurduruldu = 1317; // KILL QUERY (or a statement time-out) stopped it
inline constexpr int EklentiGirisReddi = 1698;
// Client side: the server is out of reach or the link broke.
inline constexpr int SoketYok = 2002;
inline constexpr int SunucuyaUlasilamadi = 2003;
inline constexpr int SunucuAdiBilinmiyor = 2005;
inline constexpr int SunucuGitti = 2006;
inline constexpr int SorguSirasindaKoptu = 2013;
inline constexpr int KomutSirasiBozuk = 2014;
inline constexpr int SunucuKayboldu = 2055;
} // namespace SunucuHatasi

enum class BaglantiHatasi { Yok, SunucuYok, GirisReddedildi, VeritabaniYok, Diger };

// The server's (or client's) error number of an error; 0 when it has none.
int hataNumarasi(const QSqlError &e);

// The kind of a failed connect.
BaglantiHatasi baglantiHatasiTuru(const QSqlError &e);

// True when the error means the connection is gone (server away, link broken,
// read or write time-out, a cluster node that may no longer serve): the caller
// must reconnect (to another node of a list) before the next statement.
bool baglantiKoptuMu(int hataNo);
bool baglantiKoptuMu(const QSqlError &e);

// A deadlock or a lock wait that ran out: the work may simply be tried again.
bool yenidenDenenebilir(int hataNo);

// The retry rule of units of work, on one server and on a Galera cluster.
// Error 1213 means the server rolled the whole transaction back: InnoDB chose
// it as a deadlock's victim, or on a cluster its writes lost certification
// against another node's (`GET_LOCK` and `FOR UPDATE` hold on one node only,
// so two nodes meet at certification); the error comes at any statement or at
// COMMIT. Such a unit runs again as a whole, from its first read, at most
// kIsBirimiDenemeSayisi times in all; then the user is told the database is
// busy. A lock wait that ran out (1205) is not retried this way: the unit
// already waited its time, and the server kept the transaction open.
inline constexpr int kIsBirimiDenemeSayisi = 5;
bool isBirimiTekrarlanir(int hataNo);
bool isBirimiTekrarlanir(const QSqlError &e);

bool yinelenenAnahtarMi(const QSqlError &e);

// True when every listed table exists and its engine supports transactions.
// False also when the server could not be asked; `hata` then says why.
bool tablolarIslemli(const QSqlDatabase &db, const QStringList &tablolar, QSqlError *hata = nullptr);

// A named server lock scoped to the current database, held by the connection
// until released or the connection ends (GET_LOCK). `beklemeSn` 0: do not wait;
// the wait is cut to end well before the connection's read time-out. Fails when
// the server gives no answer (a holder keeps `Hata` as its state then).
enum class KilitDurumu { Alindi, BaskasiTutuyor, Hata };
Sonuc<KilitDurumu> adliKilitAl(const QSqlDatabase &db, const QString &tamAd, int beklemeSn);
void adliKilitBirak(const QSqlDatabase &db, const QString &tamAd);
// True while this connection holds the lock (false also on a lost connection).
bool adliKilitBizde(const QSqlDatabase &db, const QString &tamAd);

// Holds a named lock for a scope. The full name is "velkora:<database>:<ad>".
class AdliKilit {
public:
    AdliKilit(const QSqlDatabase &db, const QString &ad, int beklemeSn = 5);
    ~AdliKilit();
    AdliKilit(const AdliKilit &) = delete;
    AdliKilit &operator=(const AdliKilit &) = delete;
    bool alindi() const { return alindi_; }

private:
    const QSqlDatabase &db_;
    QString tamAd_;
    bool alindi_ = false;
};

} // namespace velkora
