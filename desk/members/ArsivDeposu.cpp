/*
 * Lists the archived members and passes restoring and final deletion on to the data rules
 * uyeGeriAl and arsivdenKaliciSil. Database work goes through depoIslemi on the shared connection,
 * and a refusal by a rule comes back as its message.
 */
#include "desk/members/ArsivDeposu.h"

#include "data/VeriKurallari.h"
#include "desk/DepoOrtak.h"

namespace velkora::desk {

Sonuc<QList<ArsivUyesi>> ArsivDeposu::uyeler() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<ArsivUyesi>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, kartno, adi, soyadi, grup_kod, TCKimlikNo, MailAdres, CepTel "
                                                  "FROM silinen_personel_kartlari ORDER BY kartno, id"));
        QList<ArsivUyesi> l;
        // Columns are read by position, so the SELECT list and the field order of ArsivUyesi must
        // change together. Column 4, grup_kod, stays a QVariant so that NULL remains distinct from
        // 0.
        while (q.next())
            l.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4),
                      q.value(5).toString(), q.value(6).toString(), q.value(7).toString()});
        return l;
    });
}

Sonuc<> ArsivDeposu::geriAl(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        const IslemSonucu s = uyeGeriAl(db, id);
        // The rule's own text is handed on unchanged, so the user sees why the restore was
        // refused.
        if (!s) return Sonuc<>::basarisiz(s.hata());
        return {};
    });
}

Sonuc<> ArsivDeposu::kaliciSil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        const IslemSonucu s = arsivdenKaliciSil(db, id);
        if (!s) return Sonuc<>::basarisiz(s.hata());
        return {};
    });
}

QString kaliciSilmeSorusu() {
    return QStringLiteral("Bu üyenin bilgilerini tamamen silmek üzeresiniz...") + u'\n' +
           QStringLiteral("Bu işlem sonucu seçili üyeye ait tüm kayıtlar geri alınamayacak şekilde silinecektir.  ") +
           QStringLiteral("\n\n") + QStringLiteral("Üye kaydını silmek istediğinize emin misiniz?");
}

} // namespace velkora::desk
