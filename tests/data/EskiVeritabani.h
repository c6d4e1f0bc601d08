#pragma once
// A test database built from the SQL fixtures under tests/data/fixtures
// instead of the current schema: databases of older releases.

#include "data/Sema.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

#include <QFile>
#include <QStringList>

namespace velkora::test {

class EskiVeritabaniTesti : public VeritabaniTesti {
protected:
    bool semaKur() const override { return false; }

    // Runs the fixture files in order on the test's empty database.
    void yukle(const QStringList &dosyalar) {
        for (const QString &ad : dosyalar) {
            QFile f(QStringLiteral(VELKORA_FIXTURE_DIR "/") + ad);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ad.toStdString();
            try {
                betikCalistir(db_, QString::fromUtf8(f.readAll()));
            } catch (const VeritabaniHatasi &e) {
                FAIL() << ad.toStdString() << ": " << e.what();
            }
        }
    }

    // The schema of this release, as a new installation has it.
    void guncelSemayiKur() {
        try {
            betikCalistir(db_, semaBetigi());
        } catch (const VeritabaniHatasi &e) {
            FAIL() << e.what();
        }
    }

    // Column names of a table in order, lower-cased.
    QStringList kolonlar(const QString &tablo) {
        QStringList adlar;
        QSqlQuery q = sql(QStringLiteral("SELECT LOWER(column_name) FROM information_schema.columns "
                                         "WHERE table_schema = DATABASE() AND table_name = ? ORDER BY ordinal_position"),
                          {tablo});
        while (q.next()) adlar << q.value(0).toString();
        return adlar;
    }

    QString motor(const QString &tablo) {
        return deger(QStringLiteral("SELECT engine FROM information_schema.tables WHERE table_schema = DATABASE() "
                                    "AND table_name = ?"),
                     {tablo})
            .toString();
    }
};

} // namespace velkora::test
