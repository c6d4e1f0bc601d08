#pragma once
// Keeps one database connection of one thread alive: connects with the
// [login] settings, notices when the server is lost (a statement's error, a
// time-out, or an optional health query), reconnects with back-off and tells
// its listeners. Every program's connection goes through one of these.
//
//   BaglantiDenetcisi d(ini.baglanti(), "panel");
//   d.setHazirlayici([](const QSqlDatabase &db) { return kilitAl(db); }); // optional
//   connect(&d, &BaglantiDenetcisi::koptu, ...);
//   connect(&d, &BaglantiDenetcisi::kuruldu, ...);
//   d.ac();
//   try { calistir(d.db(), ...); } catch (const VeritabaniHatasi &e) { d.hataBildir(e); }
//
// With a list of nodes in [login] server it connects to the first that
// answers and, when that connection is lost, tries the next one first (then
// the others in turn), with the same back-off. The node in use is logged at
// every connect and move, and told through dugumDegisti.
//
// It lives on the thread that uses the connection. Timer-driven reconnects
// first try the server from a pool thread, so a dead server never holds the
// owning thread for the connect time-out; only a server that answered is then
// connected to on the owning thread.

#include "db/BaglantiAyarlari.h"
#include "db/Sonuc.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <functional>

class QSqlError;

namespace velkora {

class VeritabaniHatasi;

class BaglantiDenetcisi : public QObject {
    Q_OBJECT
public:
    // Run on every fresh connection before it counts as up (session settings, a
    // named lock). A failure closes it again; with `kalici` the supervisor
    // stops trying (another instance holds the lock, for example).
    struct HazirlikHatasi {
        QString mesaj;
        bool kalici = false;
    };
    using Hazirlayici = std::function<std::optional<HazirlikHatasi>(const QSqlDatabase &)>;

    BaglantiDenetcisi(BaglantiAyarlari ayar, QString amac, QObject *ebeveyn = nullptr);
    ~BaglantiDenetcisi() override;

    void setHazirlayici(Hazirlayici h) { hazirlayici_ = std::move(h); }
    // Back-off between reconnects: the first wait, doubled up to the longest.
    void setBekleme(int ilkMs, int enUzunMs);
    // A health query every `ms` while connected (0: none, the default).
    void setYoklamaAraligi(int ms);
    // Off: no timer-driven reconnects; the owner calls yenidenBaglan itself.
    void setOtomatikYeniden(bool acik) { otomatik_ = acik; }

    // Connects now, on this thread. On failure the connection counts as lost
    // (koptu is emitted) and reconnects are scheduled.
    Sonuc<> ac();
    // Closes and connects again now, on this thread.
    Sonuc<> yenidenBaglan();
    // Closes for good (no more reconnects).
    void kapat();

    bool bagli() const { return bagli_; }
    const QSqlDatabase &db() const { return db_; }
    const BaglantiAyarlari &ayarlar() const { return ayar_; }
    // Why the connection is down (empty while connected).
    const QString &sonHata() const { return sonHata_; }
    // Current wait before the next reconnect.
    int beklemeMs() const { return beklemeMs_; }
    // Connections made so far (the first one and every reconnect).
    int kurulumSayisi() const { return kurulumSayisi_; }
    // The node in use ("host:port"); empty while the connection is down.
    QString dugum() const { return bagli_ ? dugum_ : QString(); }
    // More than one node is listed: a lost connection moves to another.
    bool cokDugumlu() const { return dugumSayisi_ > 1; }

    // A statement failed: when the error means the connection is gone, it is
    // closed, listeners are told and reconnects start. True in that case.
    bool hataBildir(const VeritabaniHatasi &e);
    bool hataBildir(const QSqlError &e);
    // Runs the health query now; false when the connection is (found) down.
    bool yokla();

signals:
    // The connection was lost or could not be made.
    void koptu(const QString &neden);
    // A connection is up again (also the first one after a failed start).
    void kuruldu();
    // The node in use changed: a connection was made ("host:port") or lost (empty).
    void dugumDegisti(const QString &dugum);
    // Reconnects stopped for good (a permanent preparation failure).
    void vazgecildi(const QString &neden);
    // The open connection is about to be closed (lost, replaced or shut):
    // release prepared statements made on it now.
    void kapanacak();

private:
    Sonuc<> baglanVeHazirla(int ilkDugum);
    void baglantiyiBirak();
    void kurulduSay(bool tekrar);
    void kopukSay(const QString &neden);
    void sonrakiDenemeyiKur();
    void denemeZamani();
    void denemeBitti();

    BaglantiAyarlari ayar_;
    QString amac_;
    Hazirlayici hazirlayici_;
    QSqlDatabase db_;
    bool bagli_ = false;
    bool kapandi_ = false;
    bool otomatik_ = true;
    bool vazgecildi_ = false;
    QString sonHata_;
    int ilkBeklemeMs_ = 500;
    int enUzunBeklemeMs_ = 8000;
    int beklemeMs_ = 500;
    int kurulumSayisi_ = 0;
    int dugumSayisi_ = 1;
    int dugumSirasi_ = 0;  // place in the list of the node connected to (last)
    int sonrakiDugum_ = 0; // where the next connect starts
    QString dugum_;        // "host:port" of that node
    QString ayarHatasi_;   // what is wrong with the server list
    QTimer denemeZamani_;
    QTimer yoklamaZamani_;
    QFutureWatcher<int> sinama_; // the place of the node that answered, or -1
};

} // namespace velkora
