/*
 * Reads and writes the reference lists through depoIslemi, which hands each operation a database
 * and carries its Sonuc back. One class serves two tables: tabloOf turns the kind of list into
 * table and column names that are put into the SQL text, while values are bound as parameters.
 * Saves check the text first, then look for conflicts in the database, then insert for id 0 or
 * update. Deletes count the rows that still refer to the entry and refuse with that count, except
 * for an interest code, which a shared rule deletes.
 */
#include "desk/members/KodListeleri.h"

#include "helpers/MetinDenetimi.h"

#include "data/VeriKurallari.h"
#include "db/IsBirimi.h"
#include "desk/DepoOrtak.h"

#include <QRegularExpression>

namespace velkora::desk {

namespace {

// These names go straight into SQL text, so they must come from the constants in tabloOf and not
// from input. adUzunlugu is the longest name that kaydet lets through.
struct KodTablosu {
    QString tablo, kodKolonu, adKolonu;
    int adUzunlugu;
};

// Any kind other than Gruplar falls through to the interest-area table, so a new KodTuru value
// needs a branch of its own here.
KodTablosu tabloOf(KodTuru t) {
    if (t == KodTuru::Gruplar) return {QStringLiteral("gruplar"), QStringLiteral("kod"), QStringLiteral("grup_adi"), 50};
    return {QStringLiteral("kodlar_ilgialanlari"), QStringLiteral("Kod"), QStringLiteral("aciklama"), 100};
}

// Gives the first column of the first row, and 0 when there is no row or the value is NULL. It is
// meant for COUNT queries, where 0 lets the caller go on.
qlonglong say(const QSqlDatabase &db, const QString &komut, const QVariantList &d) {
    QSqlQuery q = calistir(db, komut, d);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Trims before checking, so blanks alone count as empty, and returns the trimmed text. Callers
// must store that result and not the text they passed in. With bosOlabilir an empty text goes on
// to metinHatasi like any other.
Sonuc<QString> metinDenetle(const QString &metin, const QString &alan, int uzunluk, bool bosOlabilir) {
    const QString m = metin.trimmed();
    if (!bosOlabilir && m.isEmpty()) return Sonuc<QString>::basarisiz(QStringLiteral("%1 boş olamaz.").arg(alan));
    if (const QString h = metinHatasi(m, alan, uzunluk); !h.isEmpty()) return Sonuc<QString>::basarisiz(h);
    return m;
}

// Shared by ucretCoz and dereceKaydet, so a fee that can be typed can also be saved. Para::binde
// counts thousandths.
constexpr Para kEnBuyukUcret = Para::binde(999999999); // float(9,3): 999 999,999

} // namespace

QString KodListesiDeposu::baslik() const {
    return tur_ == KodTuru::Gruplar ? QStringLiteral("Grup Tanımları") : QStringLiteral("İlgi Alanları Kodları");
}

Sonuc<QList<KodSatiri>> KodListesiDeposu::satirlar() {
    const KodTablosu t = tabloOf(tur_);
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<KodSatiri>> {
        // The code column stands in for both places of %1, as a field and as the sort key. The id
        // after it keeps rows with the same code in a fixed order.
        QSqlQuery q =
            calistir(db, QStringLiteral("SELECT id, %1, %2 FROM %3 ORDER BY %1, id").arg(t.kodKolonu, t.adKolonu, t.tablo));
        QList<KodSatiri> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
        return l;
    });
}

// The number is only an offer and reserves nothing. Two stations may be offered the same one, so
// kaydet checks the code again.
Sonuc<int> KodListesiDeposu::yeniKod() {
    const KodTablosu t = tabloOf(tur_);
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // COALESCE turns the NULL of an empty table into 0, so the first code is 1. With codes 1,
        // 2 and 7 the answer is 8; gaps are not filled.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(t.kodKolonu, t.tablo));
        return q.next() ? q.value(0).toInt() : 1;
    });
}

// Name and code are checked before the database is asked. After that the order is duplicate code,
// then insert for a new row, or for an old one its existence and the interest-code rule before the
// update.
Sonuc<int> KodListesiDeposu::kaydet(const KodSatiri &s) {
    const KodTablosu t = tabloOf(tur_);
    const auto ad = metinDenetle(s.ad, tur_ == KodTuru::Gruplar ? QStringLiteral("Grup adı") : QStringLiteral("Açıklama"),
                                 t.adUzunlugu, false);
    if (!ad) return Sonuc<int>::basarisiz(ad.hata());
    if (s.kod <= 0) return Sonuc<int>::basarisiz(QStringLiteral("Kod sıfırdan büyük bir tam sayı olmalıdır."));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // Leaving out the row's own id lets it be saved again with its code unchanged. A new row
        // passes id 0, so it is compared with the stored rows.
        QSqlQuery ayni = calistir(
            db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND id <> ? LIMIT 1").arg(t.adKolonu, t.tablo, t.kodKolonu),
            {s.kod, s.id});
        if (ayni.next())
            return Sonuc<int>::basarisiz(QStringLiteral("%1 kodu \"%2\" için kullanılıyor. Başka bir kod giriniz.")
                                             .arg(s.kod)
                                             .arg(ayni.value(0).toString()));
        if (s.id == 0) {
            QSqlQuery q =
                calistir(db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(t.tablo, t.kodKolonu, t.adKolonu),
                         {s.kod, *ad});
            return q.lastInsertId().toInt();
        }
        // The old code is read from the table and not taken from the caller, who may hold an
        // outdated one. The read also shows a deleted row, which the UPDATE would pass over
        // without an error.
        QSqlQuery eski = calistir(db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(t.kodKolonu, t.tablo), {s.id});
        if (!eski.next())
            return Sonuc<int>::basarisiz(QStringLiteral("Kayıt bulunamadı (başka bir istasyon silmiş olabilir)."));
        const int eskiKod = eski.value(0).toInt();
        // Members hold an interest area by its code: a new code would leave them
        // pointing at nothing.
        if (tur_ == KodTuru::IlgiAlanlari && eskiKod != s.kod) {
            // Members are counted under the old code, since that is what their rows hold. DISTINCT
            // keeps a member with the code on two rows from being counted twice in the message.
            const qlonglong n = say(db,
                                    QStringLiteral("SELECT COUNT(DISTINCT personel_id) FROM personel_ilgialanlari "
                                                   "WHERE AlanID = ?"),
                                    {eskiKod});
            if (n > 0)
                return Sonuc<int>::basarisiz(
                    QStringLiteral("%1 kodu %2 üyenin ilgi alanlarında kayıtlı; kodu değiştirilemez. Yalnızca açıklamasını "
                                   "değiştirebilirsiniz.")
                        .arg(eskiKod)
                        .arg(n));
        }
        calistir(db, QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE id = ?").arg(t.tablo, t.kodKolonu, t.adKolonu),
                 {s.kod, *ad, s.id});
        return s.id;
    });
}

Sonuc<> KodListesiDeposu::sil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        if (tur_ == KodTuru::IlgiAlanlari) {
            // Takes the row's id, not its code. Only the error text is carried over from
            // IslemSonucu to Sonuc.
            const IslemSonucu s = ilgiAlaniKoduSil(db, id);
            if (!s) return Sonuc<>::basarisiz(s.hata());
            return {};
        }
        // Members hold their group by the group's id; the group's door rights go with it.
        const IslemSonucu s = adimlarlaCalistir(
            db, {QStringLiteral("gruplar"), QStringLiteral("kapi_yetkileri"), QStringLiteral("personel_kartlari")},
            [&](QList<Adim> &adimlar, QString &hata) {
                // The callback either fills the steps or sets hata and returns false, in which
                // case no step has been added. personel_kartlari is named in the table list though
                // no step changes it, because this count reads it.
                const qlonglong uye = say(db, QStringLiteral("SELECT COUNT(*) FROM personel_kartlari WHERE grup_kod = ?"),
                                          {id});
                if (uye > 0) {
                    hata = QStringLiteral("Bu grupta %1 üye var; grup silinmedi. Önce bu üyelerin grubunu değiştiriniz.")
                               .arg(uye);
                    return false;
                }
                // Door rights go before the group, so no right is left pointing at a group that is
                // already gone.
                adimlar.append({QStringLiteral("DELETE FROM kapi_yetkileri WHERE grup_id = ?"), {id}, {}, {}, false});
                adimlar.append({QStringLiteral("DELETE FROM gruplar WHERE id = ?"), {id}, {}, {}, false});
                return true;
            });
        if (!s) return Sonuc<>::basarisiz(s.hata());
        return {};
    });
}

// A blank text is a valid fee of zero. Otherwise the checks run from the number of decimals to
// readability and sign, and last to the upper limit, each with its own message.
Sonuc<Para> ucretCoz(const QString &metin, const QString &alan) {
    const QString m = metin.trimmed();
    if (m.isEmpty()) return Para();
    // Looks for a separator followed by four or more digits at the end: "1250,5000" is refused,
    // "1.250,50" passes. It runs before Para::coz so that the user is told about the decimals and
    // not just that the amount is invalid.
    static const QRegularExpression uzunKesir(QStringLiteral(R"([.,]\d{4,}$)"));
    if (uzunKesir.match(m).hasMatch())
        return Sonuc<Para>::basarisiz(QStringLiteral("\"%1\" en çok üç ondalık basamak alır.").arg(alan));
    const std::optional<Para> p = Para::coz(m);
    if (!p || *p < Para())
        return Sonuc<Para>::basarisiz(
            QStringLiteral("\"%1\" için \"%2\" geçerli bir tutar değil. Tutarı 1.250,50 biçiminde giriniz.")
                .arg(alan, metin));
    if (*p > kEnBuyukUcret) return Sonuc<Para>::basarisiz(QStringLiteral("\"%1\" en çok 999.999,999 olabilir.").arg(alan));
    return *p;
}

Sonuc<QList<UyelikAlani>> UyelikAlanDeposu::alanlar() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<UyelikAlani>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, UyelikAdi, aciklama FROM uyelik_alanlari ORDER BY id"));
        QList<UyelikAlani> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
        return l;
    });
}

// The name is required, up to 50 characters; the description may be empty, up to 100. Both are
// stored trimmed.
Sonuc<int> UyelikAlanDeposu::alanKaydet(const UyelikAlani &a) {
    const auto ad = metinDenetle(a.UyelikAdi, QStringLiteral("Üyelik alan adı"), 50, false);
    if (!ad) return Sonuc<int>::basarisiz(ad.hata());
    const auto aciklama = metinDenetle(a.Aciklama, QStringLiteral("Açıklama"), 100, true);
    if (!aciklama) return Sonuc<int>::basarisiz(aciklama.hata());
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        if (a.id == 0) {
            QSqlQuery q = calistir(db, QStringLiteral("INSERT INTO uyelik_alanlari (UyelikAdi, aciklama) VALUES (?, ?)"),
                                   {*ad, *aciklama});
            return q.lastInsertId().toInt();
        }
        calistir(db, QStringLiteral("UPDATE uyelik_alanlari SET UyelikAdi = ?, aciklama = ? WHERE id = ?"),
                 {*ad, *aciklama, a.id});
        return a.id;
    });
}

Sonuc<> UyelikAlanDeposu::alanSil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // Sales are checked before levels. Otherwise the user would be told to delete the levels
        // first and then still be refused because of the sales.
        const qlonglong satis = say(db, QStringLiteral("SELECT COUNT(*) FROM uyelik_kayitlari WHERE Uyelik_Id = ?"), {id});
        if (satis > 0)
            return Sonuc<>::basarisiz(QStringLiteral("Bu alanda %1 üyelik kaydı var; alan silinmedi.").arg(satis));
        const qlonglong derece = say(db, QStringLiteral("SELECT COUNT(*) FROM uyelik_dereceleri WHERE Alan_Id = ?"), {id});
        if (derece > 0)
            return Sonuc<>::basarisiz(
                QStringLiteral("Bu alanın %1 derecesi var; alan silinmedi. Önce derecelerini siliniz.").arg(derece));
        calistir(db, QStringLiteral("DELETE FROM uyelik_alanlari WHERE id = ?"), {id});
        return {};
    });
}

Sonuc<QList<UyelikDerecesi>> UyelikAlanDeposu::dereceler(int alanId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<UyelikDerecesi>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, Alan_Id, DereceAdi, ucret, aciklama "
                                              "FROM uyelik_dereceleri WHERE Alan_Id = ? ORDER BY id"),
                               {alanId});
        QList<UyelikDerecesi> l;
        // The values must follow the order of the fields in UyelikDerecesi, as the row is filled
        // by position.
        while (q.next())
            l.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), Para::sqlden(q.value(3)),
                      q.value(4).toString()});
        return l;
    });
}

Sonuc<int> UyelikAlanDeposu::dereceKaydet(const UyelikDerecesi &d) {
    if (d.Alan_Id <= 0) return Sonuc<int>::basarisiz(QStringLiteral("Önce bir üyelik alanı seçiniz."));
    const auto ad = metinDenetle(d.DereceAdi, QStringLiteral("Derece adı"), 50, false);
    if (!ad) return Sonuc<int>::basarisiz(ad.hata());
    const auto aciklama = metinDenetle(d.Aciklama, QStringLiteral("Açıklama"), 100, true);
    if (!aciklama) return Sonuc<int>::basarisiz(aciklama.hata());
    // The range is checked here too, because the fee arrives as a Para and need not have come
    // through ucretCoz.
    if (d.ucret < Para() || d.ucret > kEnBuyukUcret)
        return Sonuc<int>::basarisiz(QStringLiteral("Ücret 0 ile 999.999,999 arasında olmalıdır."));
    // Exact thousandths as text; the server rounds nothing away.
    const QVariant ucret = d.ucret.sql();
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // The area may have been deleted at another station since it was chosen. Without this look
        // a level could be saved under an area that does not exist.
        if (say(db, QStringLiteral("SELECT COUNT(*) FROM uyelik_alanlari WHERE id = ?"), {d.Alan_Id}) == 0)
            return Sonuc<int>::basarisiz(QStringLiteral("Üyelik alanı bulunamadı (başka bir istasyon silmiş olabilir)."));
        if (d.id == 0) {
            QSqlQuery q = calistir(db,
                                   QStringLiteral("INSERT INTO uyelik_dereceleri (Alan_Id, DereceAdi, ucret, aciklama) "
                                                  "VALUES (?, ?, ?, ?)"),
                                   {d.Alan_Id, *ad, ucret, *aciklama});
            return q.lastInsertId().toInt();
        }
        // Alan_Id is not among the assignments, so an existing level stays in its area whatever
        // d.Alan_Id holds.
        calistir(db, QStringLiteral("UPDATE uyelik_dereceleri SET DereceAdi = ?, ucret = ?, aciklama = ? WHERE id = ?"),
                 {*ad, ucret, *aciklama, d.id});
        return d.id;
    });
}

Sonuc<> UyelikAlanDeposu::dereceSil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // Counts by level, not by area, so an unsold level can go while other levels of the same
        // area have sales.
        const qlonglong satis = say(db, QStringLiteral("SELECT COUNT(*) FROM uyelik_kayitlari WHERE Derece_Id = ?"), {id});
        if (satis > 0)
            return Sonuc<>::basarisiz(QStringLiteral("Bu derecede %1 üyelik kaydı var; derece silinmedi.").arg(satis));
        calistir(db, QStringLiteral("DELETE FROM uyelik_dereceleri WHERE id = ?"), {id});
        return {};
    });
}

} // namespace velkora::desk
