/*
 * Each write is a single statement run through depoIslemi on the shared connection.
 */
#include "desk/main/AkisDeposu.h"

#include "desk/DepoOrtak.h"

namespace velkora::desk {

Sonuc<> AkisDeposu::hareketleriTemizle() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // TRUNCATE also restarts the auto-increment ids; AkisOkuyucu notices the lower highest id
        // and starts over.
        calistir(db, QStringLiteral("TRUNCATE hareketler"));
        return {};
    });
}

Sonuc<> AkisDeposu::uyariSil(quint32 id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("DELETE FROM uyari_tampon WHERE id = ?"), {id});
        return {};
    });
}

} // namespace velkora::desk
