#pragma once
// Inside the desk's stores only (never included by a window): runs one store
// operation on the supervised connection and turns a database error into the
// user's message, telling the supervisor so it notices a lost server.

#include "db/BaglantiDenetcisi.h"
#include "db/Sonuc.h"
#include "db/Veritabani.h"
#include "helpers/Gunluk.h"

#include <QSqlQuery>

namespace velkora::desk {

inline const QString kBaglantiYok = QStringLiteral(
    "Veritabanı bağlantısı yok; program yeniden bağlanmayı deniyor. Biraz sonra tekrar deneyiniz.");

template <class F> auto depoIslemi(BaglantiDenetcisi &d, F &&f) -> decltype(f(d.db())) {
    using R = decltype(f(d.db()));
    if (!d.bagli()) return R::basarisiz(kBaglantiYok);
    try {
        return f(d.db());
    } catch (const VeritabaniHatasi &e) {
        qCWarning(lcDesk).noquote() << "Veritabanı hatası:" << e.hata().text();
        if (d.hataBildir(e)) return R::basarisiz(kBaglantiYok);
        return R::basarisiz(QStringLiteral("Veritabanı hatası: %1").arg(e.hata().text()));
    }
}

} // namespace velkora::desk
