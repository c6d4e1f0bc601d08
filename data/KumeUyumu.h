#pragma once
// What a database needs to live on a MariaDB Galera cluster, and what the
// server says of the cluster. Galera replicates InnoDB tables only, and rows
// of a table without a primary key are applied on the other nodes slowly and
// may be applied twice; so every table must be InnoDB with a primary key.

#include "db/Sonuc.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace velkora {

// A table of the connection's database that breaks the cluster's rule.
struct UyumsuzTablo {
    QString tablo;
    QString motor;          // as the server names it ("MyISAM")
    bool islemli = true;    // the engine supports transactions (and is replicated)
    bool anahtarVar = true; // the table has a primary key
    // One line for the operator, in the programs' language.
    QString metin() const;
};

// Every table of the database that is not transactional or has no primary
// key. Throws VeritabaniHatasi when the server cannot be asked.
QList<UyumsuzTablo> kumeyeUyumsuzTablolar(const QSqlDatabase &db);

struct AnahtarSonucu {
    QStringList eklenenler; // "odemeler(id)", "kartlar: InnoDB"
    QStringList hatalar;
};
// Gives each table of the schema that lacks one the primary key the schema
// defines (a table whose rows repeat the key keeps its state; the error says
// so). On a cluster node it also moves non-transactional tables to InnoDB:
// there they are not replicated at all. A single server's tables keep their
// engine.
AnahtarSonucu kumeAnahtarlariniEkle(const QSqlDatabase &db);

// The server's view of the cluster (SHOW GLOBAL STATUS LIKE 'wsrep_%').
struct KumeDurumu {
    bool kume = false;     // the server is a Galera node (wsrep on)
    int boyut = 0;         // nodes in this node's component
    QString dugumDurumu;   // wsrep_local_state_comment: Synced, Donor/Desynced, Joining ...
    bool birincil = false; // this node is in the primary component (it may write)
    bool hazir = false;    // wsrep_ready: it accepts statements
    QString dugumAdi;      // wsrep_node_name
    QString adres;         // wsrep_incoming_addresses: the SQL addresses of the nodes
};
// Throws VeritabaniHatasi when the server cannot be asked.
KumeDurumu kumeDurumu(const QSqlDatabase &db);

// Makes the session's reads causal when the server is a Galera node
// (wsrep_sync_wait = 1): a node applies the other nodes' commits a little after
// they return, and a unit that reads, then refuses or decides by what it read
// ("already paid", "the card is in use", "not found") must see what another
// desk committed a moment ago, or what this desk committed on the node it used
// before a fail-over. Write races need no such wait (certification stops them).
// Inside a transaction only its start waits, so a unit of work pays one cluster
// round trip. True when it was turned on; a single server is left as it is.
// Fails when the server cannot be asked.
Sonuc<bool> nedenselOkumalariAc(const QSqlDatabase &db);

} // namespace velkora
