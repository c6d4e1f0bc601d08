/*
 * Runs the selection's queries and copies their rows into plain lists, so callers hold no open
 * query. Each query runs inside `depoIslemi` on the shared connection and hands its outcome back
 * as a `Sonuc`. Nothing is cached here: `UyeSecimi` loads the members and criteria lists together,
 * and asks for interest members whenever criteria with interest codes are applied.
 */
#include "desk/members/UyeSecimDeposu.h"

#include "desk/DepoOrtak.h"

namespace velkora::desk {

Sonuc<QList<SecimUyesi>> UyeSecimDeposu::uyeler() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<SecimUyesi>> {
        // This order becomes the display order of the selection; `id` settles equal card numbers.
        // The fields below are filled by position, so the column order must match `SecimUyesi`.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, kartno, adi, soyadi, grup_kod, Cinsiyet FROM personel_kartlari "
                                              "ORDER BY kartno, id"));
        QList<SecimUyesi> l;
        while (q.next())
            l.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toInt(), q.value(5).toInt()});
        return l;
    });
}

Sonuc<QList<SecimSecenegi>> UyeSecimDeposu::gruplar() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<SecimSecenegi>> {
        // Sorted by `kod`, but the value handed out is `id`, which is what `grup_kod` is compared
        // with.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, grup_adi FROM gruplar ORDER BY kod, id"));
        QList<SecimSecenegi> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString()});
        return l;
    });
}

Sonuc<QList<SecimSecenegi>> UyeSecimDeposu::ilgiAlanlari() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<SecimSecenegi>> {
        // Here the value is `Kod`, not `id`, because these codes are later matched against
        // `AlanID`.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT Kod, aciklama FROM kodlar_ilgialanlari ORDER BY Kod, id"));
        QList<SecimSecenegi> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString()});
        return l;
    });
}

Sonuc<QList<int>> UyeSecimDeposu::ilgiAlaniUyeleri(const QList<int> &kodlar) {
    // Without codes the text would end in "IN ()", so the answer is nobody and no query runs.
    if (kodlar.isEmpty()) return QList<int>{};
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<int>> {
        // One placeholder per code: the codes are values, never part of the text.
        QStringList yer;
        QVariantList degerler;
        for (int k : kodlar) {
            yer << QStringLiteral("?");
            degerler << k;
        }
        // Codes 4 and 9 give "IN (?,?)" with both bound in that order; DISTINCT lists a member who
        // has both only once.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT DISTINCT Personel_ID FROM personel_ilgialanlari WHERE AlanID IN (%1)")
                                   .arg(yer.join(u',')),
                               degerler);
        QList<int> l;
        while (q.next()) l.append(q.value(0).toInt());
        return l;
    });
}

} // namespace velkora::desk
