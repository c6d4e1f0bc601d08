#include "engine/HazirKomut.h"

#include "data/Veritabani.h"

#include <QSqlError>

namespace velkora {

QSqlQuery &HazirKomut::calistir(const QSqlDatabase &db, std::initializer_list<QVariant> degerler, long *istekSayaci) {
    if (!sorgu_) {
        auto q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        if (istekSayaci) ++*istekSayaci; // COM_STMT_PREPARE
        if (!q->prepare(metin_)) throw VeritabaniHatasi(metin_, q->lastError());
        sorgu_ = std::move(q);
    }
    QSqlQuery &q = *sorgu_;
    q.finish();
    int i = 0;
    for (const QVariant &d : degerler) q.bindValue(i++, d);
    // The driver resets the server-side statement before each execution: two round trips.
    if (istekSayaci) *istekSayaci += 2;
    if (!q.exec()) {
        const QSqlError hata = q.lastError();
        sorgu_.reset();
        throw VeritabaniHatasi(metin_, hata);
    }
    return q;
}

} // namespace velkora
