/*
 * Lists a member's open instalments and books payments against them. odemeKaydet works in two
 * phases: it reads the instalments and settles the allocation in memory, asking the user where
 * needed, then applies that allocation inside paraIslemi. Since no lock is held between the
 * phases, the second one checks the first one's assumptions again in its own SQL and refuses the
 * whole payment when they no longer hold.
 */
#include "desk/money/OdemeDeposu.h"

#include "data/VeriKurallari.h"
#include "desk/money/ParaIslemi.h"

namespace velkora::desk {

// The remainder is computed from Ucret and Odenen instead of read from Kalan, so an outdated Kalan
// neither hides nor invents a debt. Ordering by date and then id gives a fixed sequence, which
// ayniTaksitler needs because it compares position by position.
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

Sonuc<std::optional<OdemeUyesi>> OdemeDeposu::uye(int personelId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<std::optional<OdemeUyesi>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT kartno, adi, soyadi FROM personel_kartlari WHERE id = ?"),
                               {personelId});
        // A missing member is a successful result holding an empty optional, which keeps it
        // distinct from a database failure.
        if (!q.next()) return std::optional<OdemeUyesi>();
        return std::optional<OdemeUyesi>(OdemeUyesi{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    });
}

namespace {
// Only id and remainder count as a change, along with the number and order of rows; an edited
// description does not.
bool ayniTaksitler(const QList<AcikTaksit> &a, const QList<AcikTaksit> &b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].kalan != b[i].kalan) return false;
    return true;
}
Para dagitilmayan(const QList<Dagitim> &l) {
    Para p;
    for (const Dagitim &d : l)
        if (d.odemePlanId < 0) p += d.tutar;
    return p;
}
} // namespace

// Fails without writing anything when the amount or date is invalid, the selection is cancelled or
// the user declines the leftover. After that, any refusal inside the unit rejects all of its
// allocations together.
Sonuc<QList<Dagitim>> OdemeDeposu::odemeKaydet(int personelId, Para tutar, const QDate &tarih, const TaksitSecici &sec,
                                               const std::optional<QList<AcikTaksit>> &gorulen,
                                               const std::function<bool(Para)> &fazlaSor) {
    using R = Sonuc<QList<Dagitim>>;
    if (tutar <= Para()) return R::basarisiz(QStringLiteral("Ödeme Miktarı sıfırdan büyük olmalıdır."));
    if (tutar > Para::enBuyuk()) return R::basarisiz(QStringLiteral("Ödeme Miktarı çok büyük."));
    if (!tarih.isValid()) return R::basarisiz(QStringLiteral("Ödeme Tarihi geçerli değil."));
    auto acik = acikTaksitler(personelId);
    if (!acik) return R::basarisiz(acik.hata());
    const auto dagitim = odemeDagit(tutar, *acik, sec);
    if (!dagitim) return R::basarisiz(kOdemeIptal);
    // The leftover question arises only if the caller supplied the list the user saw and it
    // differs from the fresh one. In that case a missing fazlaSor counts as a refusal.
    const Para fazla = dagitilmayan(*dagitim);
    // Asked outside the unit of work: nothing is locked or written while the user decides.
    if (fazla > Para() && gorulen && !ayniTaksitler(*gorulen, *acik) && (!fazlaSor || !fazlaSor(fazla)))
        return R::basarisiz(kFazlaReddi);

    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> R {
        uyeKilitle(db, personelId);
        // Every remainder of the member in line with Ucret − Odenen first.
        calistir(db,
                 QStringLiteral("UPDATE odeme_plani SET Kalan = Ucret - Odenen WHERE Personel_Id = ? "
                                "AND Kalan <> Ucret - Odenen"),
                 {personelId});
        // Declared inside the unit so that a repeated run starts with an empty list.
        QList<int> uyelikler;
        for (const Dagitim &d : *dagitim) {
            if (d.odemePlanId > 0) {
                // Relative and conditional: what is still due now, not what
                // was read before the choice dialog.
                kosulluGuncelle(db,
                                QStringLiteral("UPDATE odeme_plani SET Odenen = Odenen + ?, Kalan = Kalan - ? "
                                               "WHERE id = ? AND Personel_Id = ? AND Kalan >= ?"),
                                {d.tutar.sql(), d.tutar.sql(), d.odemePlanId, personelId, d.tutar.sql()},
                                QStringLiteral("Seçilen taksit bu arada değişti (başka bir istasyon ödeme almış ya da "
                                               "silmiş olabilir). Ödeme kaydedilmedi; yeniden deneyiniz."));
                // Each membership is collected once even if several of its instalments were paid;
                // ids of zero or below are not memberships and have no totals to update.
                const int u = taksitUyeligi(db, d.odemePlanId);
                if (u > 0 && !uyelikler.contains(u)) uyelikler << u;
            }
            // Written for every allocation, the leftover included, whose plan id is then the
            // negative marker instead of an instalment.
            calistir(db,
                     QStringLiteral("INSERT INTO odemeler (Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, Ucret) "
                                    "VALUES (?, -5, ?, ?, ?)"),
                     {personelId, d.odemePlanId, tarih, d.tutar.sql()});
        }
        // A leftover exists only if odemeDagit paid off every instalment it was given. Anything
        // still open after the updates above therefore appeared or grew since that list was read.
        if (fazla > Para()) {
            // Money goes unallocated only while nothing is left to pay: an
            // instalment opened meanwhile refuses the unit.
            QSqlQuery a = calistir(db,
                                   QStringLiteral("SELECT COUNT(*) FROM odeme_plani WHERE Personel_Id = ? "
                                                  "AND Ucret - Odenen > 0"),
                                   {personelId});
            if (a.next() && a.value(0).toInt() > 0)
                throw ParaReddi{QStringLiteral("Üyenin taksitleri bu arada değişti. Ödeme kaydedilmedi; yeniden "
                                               "deneyiniz.")};
        }
        // Runs after the loop, when all instalments of this payment have their new amounts.
        for (int u : uyelikler) calistir(db, kUyelikToplamKomutu, {u});
        return *dagitim;
    });
}

} // namespace velkora::desk
