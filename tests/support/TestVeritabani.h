#pragma once
// Each test gets its own fresh database on the private test server (started by
// scripts/test; see VELKORA_TEST_DB_* there), created from the project's schema.

#include "data/Ayarlar.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace velkora::test {

// The test server's connection settings, without a database.
BaglantiAyarlari testSunucusu();

// Creates a uniquely named database; with sema true it holds the current schema.
QString yeniVeritabani(bool sema = true);
void veritabaniSil(const QString &ad);

// Writes a Velkora.ini into `klasor` that points at `ayar`'s database; extra
// lines go below the [login] section.
void iniYaz(const QString &klasor, const BaglantiAyarlari &ayar, const QString &ekSatirlar = {});

// A fresh database for a test that is not a GoogleTest fixture (the offscreen
// window tests), with a direct connection for arranging and checking rows.
// Statements throw on error, so a broken arrangement stops the test loudly.
class GeciciVeritabani {
public:
    explicit GeciciVeritabani(const QString &baglantiAdi);
    ~GeciciVeritabani();
    GeciciVeritabani(const GeciciVeritabani &) = delete;
    GeciciVeritabani &operator=(const GeciciVeritabani &) = delete;

    QSqlQuery sql(const QString &komut, const QVariantList &degerler = {});
    // First column of the first row (an invalid QVariant when there is no row).
    QVariant deger(const QString &komut, const QVariantList &degerler = {});

    BaglantiAyarlari ayar;
    QSqlDatabase db;
};

class VeritabaniTesti : public ::testing::Test {
protected:
    // Override to false for a test that needs an empty database.
    virtual bool semaKur() const { return true; }
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the test's connection; fails the test on error.
    QSqlQuery sql(const QString &komut, const QVariantList &degerler = {});
    // First column of the first row (an invalid QVariant when there is no row).
    QVariant deger(const QString &komut, const QVariantList &degerler = {});
    // A folder with a Velkora.ini that points at this test's database; extra
    // lines go below the [login] section.
    QString iniKlasoru(const QString &ekSatirlar = {});

    BaglantiAyarlari ayar_;
    QSqlDatabase db_;

private:
    QTemporaryDir klasor_;
};

} // namespace velkora::test
