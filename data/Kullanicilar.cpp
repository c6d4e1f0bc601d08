/*
 * Adds the first row of `users` when the table is empty and turns a list of group ids into text;
 * the two functions share no state.
 */
#include "data/Kullanicilar.h"

#include "data/ParolaOzeti.h"
#include "db/Veritabani.h"

#include <QStringList>

namespace velkora {

Sonuc<IlkKullaniciSonucu> ilkKullaniciEkle(const QSqlDatabase &db, const QString &kullanici, const QString &parola) {
    try {
        QSqlQuery sayi = calistir(db, QStringLiteral("SELECT COUNT(*) FROM users"));
        // This early count spares the password hash when a user exists; the INSERT tests again,
        // because another desk may add one in between.
        if (sayi.next() && sayi.value(0).toLongLong() > 0) return IlkKullaniciSonucu::ZatenVar;
        const QString ozet = parolaOzeti(parola);
        if (ozet.isEmpty()) return Sonuc<IlkKullaniciSonucu>::basarisiz(QStringLiteral("parola özeti hesaplanamadı"));
        // Full rights: the only user of a new installation must be able to
        // create the others.
        QSqlQuery ekle = calistir(db,
                                  QStringLiteral("INSERT INTO users (kullanici, sifre, yetki, programyetkisi) "
                                                 "SELECT ?, ?, 1, 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM users)"),
                                  {kullanici, ozet});
        // No affected row means the NOT EXISTS test found a user added since the count.
        return ekle.numRowsAffected() > 0 ? IlkKullaniciSonucu::Eklendi : IlkKullaniciSonucu::ZatenVar;
    } catch (const VeritabaniHatasi &e) {
        return Sonuc<IlkKullaniciSonucu>::basarisiz(QString::fromStdString(e.what()));
    }
}

QString grupyetkiMetni(const QList<int> &grupIdleri) {
    if (grupIdleri.isEmpty()) return QStringLiteral("Tümü");
    QStringList parcalar;
    // Ids 3 and 12 give "3","12", in the order of the list and with duplicates kept.
    for (int id : grupIdleri) parcalar << QStringLiteral("\"%1\"").arg(id);
    return parcalar.join(u',');
}

} // namespace velkora
