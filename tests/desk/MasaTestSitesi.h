#pragma once
// A desk site for the offscreen window tests: a fresh database, a settings
// folder whose Velkora.ini points at it, and a desk session over that folder.

#include "data/GizliDepo.h"
#include "data/ParolaOzeti.h"
#include "desk/main/MasaOturumu.h"
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace velkora::test {

struct MasaTestSitesi : GeciciVeritabani {
    QTemporaryDir klasor;
    QTemporaryDir anahtar;
    std::unique_ptr<desk::MasaOturumu> oturum;

    // `ekIni`: extra lines below the [login] section ("[ayarlar]\nKontorUcreti=2").
    explicit MasaTestSitesi(const QString &baglantiAdi, const QString &ekIni = {}) : GeciciVeritabani(baglantiAdi) {
        iniYaz(klasor.path(), ayar, ekIni);
        oturum = std::make_unique<desk::MasaOturumu>(klasor.path());
        oturum->setGizliDepo(GizliDepo(anahtar.filePath(QStringLiteral("k"))));
    }
    ~MasaTestSitesi() { oturum.reset(); }

    // Connects and logs in as a new user with these right columns ("perkart = 1, ...").
    bool giris(const QString &haklar) {
        if (!oturum->baglan()) return false;
        sql(QStringLiteral("insert into users (kullanici, sifre) values ('test', ?)"), {parolaOzeti(QStringLiteral("p"))});
        if (!haklar.isEmpty()) sql(QStringLiteral("update users set %1 where kullanici = 'test'").arg(haklar));
        return bool(oturum->girisYap(QStringLiteral("test"), QStringLiteral("p"), false));
    }
    QString ini() const {
        QFile f(QDir(klasor.path()).filePath(QStringLiteral("Velkora.ini")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
};

} // namespace velkora::test
