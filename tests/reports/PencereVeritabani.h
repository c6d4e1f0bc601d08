#pragma once
// A fresh database with the schema on the test server (scripts/test starts it),
// for the window tests; dropped again by the destructor.

#include "db/BaglantiAyarlari.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace velkora::test {

class PencereVeritabani {
public:
    PencereVeritabani();
    ~PencereVeritabani();
    bool hazir() const { return db_.isOpen(); }
    const BaglantiAyarlari &ayar() const { return ayar_; }
    // Runs a statement; false (and a warning) when it failed.
    bool sql(const QString &komut);
    QVariant deger(const QString &komut);

private:
    BaglantiAyarlari ayar_;
    QSqlDatabase sunucu_, db_;
};

} // namespace velkora::test
