#pragma once
// The member-id indexes the member windows read by. Older databases were made
// without some of them; the connection step adds what is missing, every start,
// and leaves a table that has one alone (any index whose first column is the
// member column counts).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace velkora {

struct UyeIndeksi {
    QString tablo;
    QString kolon;
    QStringList kolonlar; // the index, member column first
};
// The live tables and their archive copies.
const QList<UyeIndeksi> &uyeIndeksleri();

struct IndeksSonucu {
    QStringList eklenenler; // "odemeler(Personel_Id)"
    QStringList hatalar;
};
// Adds the missing indexes; a table that is not there is skipped.
IndeksSonucu uyeIndeksleriniEkle(const QSqlDatabase &db);

} // namespace velkora
