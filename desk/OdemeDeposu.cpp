/*
 * Lists a member's unpaid instalments and records a payment spread over them. OdemeYap checks the
 * input, reads the open instalments and has odemeDagit split the amount, all before paraIslemi
 * starts. Inside it the shares are applied to odeme_plani, entered in odemeler and carried into
 * the membership totals.
 */
#include "desk/OdemeDeposu.h"

#include "data/VeriKurallari.h"
#include "desk/ParaIslemi.h"

namespace velkora::desk {

// What is due is computed from Ucret and Odenen, so a stale Kalan column cannot hide or invent a
// debt. The oldest instalment comes first.
Sonuc<QList<AcikTaksit>> OdemeDeposu::acikTaksitler(int personelId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<AcikTaksit>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, Tarih, Ucret, Odenen, Ucret - Odenen, Aciklama, Uyelik_Kayit_ID "
                                              "FROM odeme_plani WHERE Personel_Id = ? AND Ucret - Odenen > 0 "
                                              "ORDER BY Tarih, id"),
                               {personelId});
        QList<AcikTaksit> l;
        while (q.next()) {
            AcikTaksit t;
            t.id = q.value(0).toInt();
            t.tarih = q.value(1).toDate();
            t.ucret = Para::sqlden(q.value(2));
            t.odenen = Para::sqlden(q.value(3));
            t.kalan = Para::sqlden(q.value(4));
            t.aciklama = q.value(5).toString();
            t.uyelikKayitId = q.value(6).toInt();
            l.append(t);
        }
        return l;
    });
}

Sonuc<QList<Dagitim>> OdemeDeposu::OdemeYap(int personelId, Para tutar, const QDate &tarih, const TaksitSecici &sec) {
    using R = Sonuc<QList<Dagitim>>;
    if (tutar <= Para()) return R::basarisiz(QStringLiteral("Ödeme Miktarı sıfırdan büyük olmalıdır."));
    if (tutar > Para::enBuyuk()) return R::basarisiz(QStringLiteral("Ödeme Miktarı çok büyük."));
    if (!tarih.isValid()) return R::basarisiz(QStringLiteral("Ödeme Tarihi geçerli değil."));
    auto acik = acikTaksitler(personelId);
    if (!acik) return R::basarisiz(acik.hata());
    // The choice is made before uyeKilitle is called, so a slow answer does not hold up other work
    // on the member. An empty result means the payment was called off.
    const auto dagitim = odemeDagit(tutar, *acik, sec);
    if (!dagitim) return R::basarisiz(kOdemeIptal);

    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> R {
        uyeKilitle(db, personelId);
        // Every remainder of the member in line with Ucret − Odenen first.
        calistir(db, QStringLiteral("UPDATE odeme_plani SET Kalan = Ucret - Odenen WHERE Personel_Id = ? "
                                    "AND Kalan <> Ucret - Odenen"),
                 {personelId});
        QList<int> uyelikler;
        for (const Dagitim &d : *dagitim) {
            // A share without an instalment id only gets its odemeler row. For an instalment of
            // 500 with 200 paid, a share of 300 leaves Kalan 0; had another station taken 100
            // meanwhile, Kalan would be 200, the condition would fail and the payment would be
            // refused.
            if (d.odemePlanId > 0) {
                // Relative and conditional: what is still due now, not what
                // was read before the choice dialog.
                kosulluGuncelle(db,
                                QStringLiteral("UPDATE odeme_plani SET Odenen = Odenen + ?, Kalan = Kalan - ? "
                                               "WHERE id = ? AND Personel_Id = ? AND Kalan >= ?"),
                                {d.tutar.sql(), d.tutar.sql(), d.odemePlanId, personelId, d.tutar.sql()},
                                QStringLiteral("Seçilen taksit bu arada değişti (başka bir istasyon ödeme almış ya da "
                                               "silmiş olabilir). Ödeme kaydedilmedi; yeniden deneyiniz."));
                const int u = taksitUyeligi(db, d.odemePlanId);
                // Several instalments can belong to one membership, whose total needs computing
                // only once.
                if (u > 0 && !uyelikler.contains(u)) uyelikler << u;
            }
            calistir(db,
                     QStringLiteral("INSERT INTO odemeler (Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, Ucret) "
                                    "VALUES (?, -5, ?, ?, ?)"),
                     {personelId, d.odemePlanId, tarih, d.tutar.sql()});
        }
        // Runs after the loop so that the totals see every share.
        for (int u : uyelikler) calistir(db, kUyelikToplamKomutu, {u});
        return *dagitim;
    });
}

} // namespace velkora::desk
