/*
 * Reads a member's discount and credit balance and books credit sales. The two reads are plain
 * lookups that fail when the member does not exist. A sale is validated before the database is
 * touched, then written through paraIslemi, whose body uses only the sale and the remainder worked
 * out beforehand, so it can be run again from the top.
 */
#include "desk/money/KontorDeposu.h"

#include "desk/money/ParaIslemi.h"

#include <cmath>

namespace velkora::desk {

namespace {
const QString kKontorSatisi = QStringLiteral("Kontör Satışı");
}

Sonuc<int> KontorDeposu::uyeIskontosu(int personelId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT iskonto FROM personel_kartlari WHERE id = ?"), {personelId});
        if (!q.next()) return Sonuc<int>::basarisiz(QStringLiteral("Üye bulunamadı."));
        // Cuts toward zero, so 12.75 becomes 12; a NULL discount reads as 0.
        return int(std::trunc(q.value(0).toDouble()));
    });
}

Sonuc<qint64> KontorDeposu::bakiye(int personelId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<qint64> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT kontor FROM personel_kartlari WHERE id = ?"), {personelId});
        if (!q.next()) return Sonuc<qint64>::basarisiz(QStringLiteral("Üye bulunamadı."));
        return q.value(0).toLongLong();
    });
}

Sonuc<> KontorDeposu::sat(const KontorSatisi &s) {
    if (auto d = kontorSatisiDenetle(s.miktar, s.birim, s.iskonto, s.ucret, s.odenen); !d) return d;
    if (!s.tarih.isValid()) return Sonuc<>::basarisiz(QStringLiteral("Tarih geçerli değil."));
    // Cannot be negative, because the check above refuses a paid amount over the price. A due date
    // is required only when something remains.
    const Para kalan = s.ucret - s.odenen;
    if (kalan > Para() && !s.odemeTarihi.isValid()) return Sonuc<>::basarisiz(QStringLiteral("Ödeme Tarihi geçerli değil."));
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        uyeKilitle(db, s.personelId);
        calistir(db, QStringLiteral("INSERT INTO personel_kontor (personel_id, tarih, miktar) VALUES (?, ?, ?)"),
                 {s.personelId, s.tarih, qlonglong(s.miktar)});
        // Adding to the stored value keeps credits changed at another desk meanwhile. If no row
        // changes, the refusal undoes the credit row inserted above as well.
        kosulluGuncelle(db, QStringLiteral("UPDATE personel_kartlari SET kontor = kontor + ? WHERE id = ?"),
                        {qlonglong(s.miktar), s.personelId}, QStringLiteral("Üye bulunamadı; satış kaydedilmedi."));
        const QString taksit = QStringLiteral("INSERT INTO odeme_plani (Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, "
                                              "Kalan, Aciklama) VALUES (?, -10, ?, ?, ?, ?, ?)");
        // With a price of 100 and 40 paid, this writes an instalment of 40 with nothing remaining
        // and a payment of 40 pointing to it by lastInsertId; the block below then adds an open
        // instalment of 60. A fully paid sale skips the second, an unpaid one the first.
        if (s.odenen > Para()) {
            QSqlQuery q = calistir(db, taksit,
                                   {s.personelId, s.tarih, s.odenen.sql(), s.odenen.sql(), Para().sql(), kKontorSatisi});
            calistir(db,
                     QStringLiteral("INSERT INTO odemeler (Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, Ucret) "
                                    "VALUES (?, -10, ?, ?, ?)"),
                     {s.personelId, q.lastInsertId(), s.tarih, s.odenen.sql()});
        }
        if (kalan > Para())
            calistir(db, taksit, {s.personelId, s.odemeTarihi, kalan.sql(), Para().sql(), kalan.sql(), kKontorSatisi});
        return {};
    });
}

} // namespace velkora::desk
