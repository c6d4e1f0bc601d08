#pragma once
// Tests on a real three-node Galera cluster on loopback: the one scripts/test
// starts (VELKORA_TEST_CLUSTER_PORTS lists the nodes' SQL ports). Without it
// the tests skip and say how to start one. Each test makes its own database
// through node 1; every node serves it.

#include "db/BaglantiAyarlari.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace velkora::test {

class KumeTesti : public ::testing::Test {
protected:
    static constexpr int kDugumSayisi = 3;

    void SetUp() override;
    void TearDown() override;

    // Settings for node k (1..3), with this test's database.
    BaglantiAyarlari dugum(int k) const;
    // The test's own connection to node k. Its reads wait until the node has
    // applied everything committed before them anywhere (wsrep_sync_wait).
    QSqlDatabase &db(int k) { return baglantilar_[k - 1]; }
    QSqlQuery sql(int k, const QString &komut, const QVariantList &degerler = {});
    QVariant deger(int k, const QString &komut, const QVariantList &degerler = {});
    // Waits until every node has applied what was committed anywhere so far:
    // a commit returns before the other nodes apply it, and a station that
    // starts on another node right after the arrangement must see it.
    void dugumlerEsitlensin();
    // A folder with a Velkora.ini for node k; extra lines go below [login].
    QString iniKlasoru(int k, const QString &ekSatirlar = {});

    QString veritabani_;

private:
    QList<int> portlar_;
    QSqlDatabase baglantilar_[kDugumSayisi];
    QTemporaryDir klasor_;
};

} // namespace velkora::test
