/*
 * Serves the administration windows by running each database action inside guvenli, which turns a
 * thrown VeritabaniHatasi into a failed Sonuc. The connection is looked up by name for each use
 * through db(). Device rows are handed to CihazDeposu, while door groups, door rights and special
 * permissions are handled with SQL here. Rule violations, such as a number already taken, return a
 * failed Sonuc directly and do not reach the error reporter.
 */
#include "data/KapiCihazDeposu.h"

#include "data/CihazDeposu.h"

#include "db/IsBirimi.h"
#include "db/Veritabani.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace velkora {

// `f` must return a Sonuc, because both failure paths build its return type with basarisiz. The
// reporter, when set, sees the error first: if it returns true the user gets the reconnect
// message, otherwise `ne` followed by the database's text. Exceptions of other types pass through.
template <class F> auto KapiCihazDeposu::guvenli(const QString &ne, F &&f) -> decltype(f()) {
    try {
        return f();
    } catch (const VeritabaniHatasi &e) {
        if (hataBildirici_ && hataBildirici_(e))
            return decltype(f())::basarisiz(QStringLiteral(
                "Veritabanı bağlantısı yok; program yeniden bağlanmayı deniyor. Biraz sonra tekrar deneyiniz."));
        return decltype(f())::basarisiz(QStringLiteral("%1: %2").arg(ne, QString::fromUtf8(e.what())));
    }
}

KapiCihazDeposu::KapiCihazDeposu(const QSqlDatabase &db) : baglanti_(db.connectionName()) {}

// The false stops Qt from opening a closed connection here; a statement on it then fails.
QSqlDatabase KapiCihazDeposu::db() const { return QSqlDatabase::database(baglanti_, false); }

Sonuc<std::vector<CihazSatiri>> KapiCihazDeposu::cihazlar() {
    return guvenli(QStringLiteral("Cihazlar okunamadı"),
                   [&]() -> Sonuc<std::vector<CihazSatiri>> { return CihazDeposu(db()).satirlar(); });
}

// Only suggests a number; cihazKaydet checks for itself that no other device has it.
Sonuc<int> KapiCihazDeposu::yeniZkNumarasi() {
    return guvenli(QStringLiteral("Cihaz numarası bulunamadı"),
                   [&]() -> Sonuc<int> { return CihazDeposu(db()).yeniZkNumarasi(); });
}

Sonuc<int> KapiCihazDeposu::yeniMwNumarasi() {
    return guvenli(QStringLiteral("Cihaz numarası bulunamadı"),
                   [&]() -> Sonuc<int> { return CihazDeposu(db()).yeniMwNumarasi(); });
}

Sonuc<> KapiCihazDeposu::cihazKaydet(const CihazSatiri &c) {
    return guvenli(QStringLiteral("Cihaz kaydedilemedi"), [&]() -> Sonuc<> {
        // CihazDeposu keeps a reference to the connection, so it needs a named variable that
        // outlives it. Passing db() directly is fine only where the store is used within the same
        // expression.
        const QSqlDatabase d = db();
        const CihazDeposu cihazlar(d);
        // The device's own row is left out of this check, so saving it under an unchanged number
        // passes.
        if (auto ad = cihazlar.numarayiKullanan(c))
            return Sonuc<>::basarisiz(QStringLiteral("%1 numaralı cihaz zaten var (%2).").arg(c.cihazno).arg(*ad));
        cihazlar.yaz(c);
        return {};
    });
}

// `eskiNo` is the number the device had before editing; without it, or when it equals the new one,
// no rights are moved. Changing 5 to 12 writes the device, then changes 5 to 12 in kapi_yetkileri
// and ozel_izinler.
Sonuc<> KapiCihazDeposu::mwCihazKaydet(const CihazSatiri &c, std::optional<int> eskiNo) {
    if (c.cihazno < 1 || c.cihazno > 999)
        return Sonuc<>::basarisiz(QStringLiteral("Cihaz numarası 1 ile 999 arasında olmalıdır."));
    return guvenli(QStringLiteral("Cihaz kaydedilemedi"), [&]() -> Sonuc<> {
        const QSqlDatabase d = db();
        const CihazDeposu cihazlar(d);
        Islem islem(d);
        if (auto ad = cihazlar.numarayiKullanan(c))
            return Sonuc<>::basarisiz(QStringLiteral("%1 numaralı cihaz zaten var (%2).").arg(c.cihazno).arg(*ad));
        const bool tasi = eskiNo && *eskiNo != c.cihazno;
        // Moving 5 to 200 is refused only if device 5 has special permissions. This stands before
        // the first write, so a refusal has changed nothing.
        if (tasi && c.cihazno > 127) {
            // Special permissions keep the device in a small column: they cannot follow past 127.
            QSqlQuery q = calistir(db(), QStringLiteral("select count(*) from ozel_izinler where cihaz = ?"), {*eskiNo});
            if (q.next() && q.value(0).toInt() > 0)
                return Sonuc<>::basarisiz(
                    QStringLiteral("Bu cihazın özel izinleri var; özel izinler 127'den büyük cihaz numarasına taşınamaz."));
        }
        cihazlar.yaz(c);
        if (tasi) {
            calistir(db(), QStringLiteral("update kapi_yetkileri set cihazno = ? where cihazno = ?"), {c.cihazno, *eskiNo});
            calistir(db(), QStringLiteral("update ozel_izinler set cihaz = ? where cihaz = ?"), {c.cihazno, *eskiNo});
        }
        // Reached only after the device and both rights tables are written; a refusal or an error
        // leaves before it.
        islem.onayla();
        return {};
    });
}

Sonuc<> KapiCihazDeposu::cihazSil(qint64 id) {
    return guvenli(QStringLiteral("Cihaz silinemedi"), [&]() -> Sonuc<> {
        CihazDeposu(db()).sil(id);
        return {};
    });
}

Sonuc<std::vector<KapiGrubu>> KapiCihazDeposu::kapiGruplari() {
    return guvenli(QStringLiteral("Kapı grupları okunamadı"), [&]() -> Sonuc<std::vector<KapiGrubu>> {
        QSqlQuery q = calistir(db(), QStringLiteral("select id, kapi_adi, antipassback, Ucret, kontor from kapi_gruplari "
                                                    "order by id"));
        // The braces below fill KapiGrubu by position, so the select list must follow the order of
        // its fields.
        std::vector<KapiGrubu> l;
        while (q.next())
            l.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(), Para::sqlden(q.value(3)),
                         q.value(4).toInt()});
        return l;
    });
}

Sonuc<qint64> KapiCihazDeposu::kapiGrubuKaydet(const KapiGrubu &g) {
    return guvenli(QStringLiteral("Kapı grubu kaydedilemedi"), [&]() -> Sonuc<qint64> {
        // Trimming serves only this check; the name is stored as typed.
        if (g.kapiAdi.trimmed().isEmpty()) return Sonuc<qint64>::basarisiz(QStringLiteral("Kapı adı boş olamaz."));
        // The order matches the placeholders of both statements below, and the update adds the id
        // for its where clause. Any nonzero antipassback is stored as 1.
        const QVariantList d = {g.kapiAdi, g.antipassback ? 1 : 0, g.ucret.sql(), g.kontor};
        if (g.id == 0) {
            QSqlQuery q = calistir(db(),
                                   QStringLiteral("insert into kapi_gruplari (kapi_adi, antipassback, Ucret, kontor) "
                                                  "values (?, ?, ?, ?)"),
                                   d);
            // The caller gets the new row's id here, so it can save the group again as an update.
            return q.lastInsertId().toLongLong();
        }
        QVariantList u = d;
        u << g.id;
        calistir(db(),
                 QStringLiteral("update kapi_gruplari set kapi_adi = ?, antipassback = ?, Ucret = ?, kontor = ? "
                                "where id = ?"),
                 u);
        return g.id;
    });
}

Sonuc<> KapiCihazDeposu::kapiGrubuSil(qint64 id) {
    return guvenli(QStringLiteral("Kapı grubu silinemedi"), [&]() -> Sonuc<> {
        // The count and the delete share one transaction, and a group still in use returns before
        // anything is deleted.
        Islem islem(db());
        const int n = CihazDeposu(db()).grubunCihazSayisi(id);
        if (n > 0)
            return Sonuc<>::basarisiz(
                QStringLiteral("Bu kapı grubu %1 cihazda kullanılıyor; önce cihazların kapı grubunu değiştirin.").arg(n));
        calistir(db(), QStringLiteral("delete from kapi_gruplari where id = ?"), {id});
        islem.onayla();
        return {};
    });
}

} // namespace velkora
