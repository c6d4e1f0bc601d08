/*
 * Stores named days (gunler) and the time windows belonging to them (gun_detay), and turns typed
 * text into times and whole numbers. The methods that write check duzenleyebilir_ first and refuse
 * without touching the database; the two reading methods are open to all. In both save methods an
 * id of 0 means a new row, and the row's id is returned. A day must be saved before its windows,
 * because a window needs the day's id.
 */
#include "desk/members/GunDeposu.h"

#include "db/IsBirimi.h"
#include "desk/DepoOrtak.h"
#include "desk/main/Yetkiler.h"

#include <QRegularExpression>

namespace velkora::desk {

namespace {
QString saatYazi(const QTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }
// Only the first eight characters count, so "08:30:00.000" reads as 08:30:00. NULL or text that is
// no time of day, such as "24:00:00", becomes 00:00, so a loaded window always has valid times.
QTime saatOkuDb(const QVariant &v) {
    const QTime t = QTime::fromString(v.toString().left(8), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t : QTime(0, 0);
}
} // namespace

// Accepts one or two hour digits, two minute digits and optional seconds: "8:30" gives 08:30:00,
// while "8:5" does not match.
Sonuc<QTime> saatCoz(const QString &metin, const QString &alan) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(metin.trimmed());
    if (m.hasMatch()) {
        const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
        // The pattern checks only the shape; "24:00" or "12:75" matches it and is refused here by
        // QTime.
        if (t.isValid()) return t;
    }
    return Sonuc<QTime>::basarisiz(
        QStringLiteral("\"%1\" için \"%2\" geçerli bir saat değil. Saati SS:DD biçiminde (00:00 ile 23:59 arası) giriniz.")
            .arg(alan, metin));
}

Sonuc<int> tamSayiCoz(const QString &metin, const QString &alan) {
    // The flag is needed because toInt also returns 0 on failure. " 12 " gives 12 and "-3" is
    // accepted; an empty text, "12.5" or a number too large for int is refused.
    bool tamam = false;
    const int n = metin.trimmed().toInt(&tamam);
    if (tamam) return n;
    return Sonuc<int>::basarisiz(QStringLiteral("\"%1\" için \"%2\" geçerli bir tam sayı değil.").arg(alan, metin));
}

Sonuc<QList<Gun>> GunDeposu::gunler() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Gun>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, gun_adi FROM gunler ORDER BY id"));
        QList<Gun> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString()});
        return l;
    });
}

Sonuc<int> GunDeposu::gunKaydet(const Gun &g) {
    if (!duzenleyebilir_) return Sonuc<int>::basarisiz(kYetkisizMesaj);
    // The trimmed name is what gets checked and stored, so a name of blanks counts as empty and
    // outer spaces do not use up the 50 characters.
    const QString ad = g.gun_adi.trimmed();
    if (ad.isEmpty()) return Sonuc<int>::basarisiz(QStringLiteral("Gün adı boş olamaz."));
    if (ad.size() > 50) return Sonuc<int>::basarisiz(QStringLiteral("Gün adı en çok 50 karakter olabilir."));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        if (g.id == 0) {
            QSqlQuery q = calistir(db, QStringLiteral("INSERT INTO gunler (gun_adi) VALUES (?)"), {ad});
            return q.lastInsertId().toInt();
        }
        calistir(db, QStringLiteral("UPDATE gunler SET gun_adi = ? WHERE id = ?"), {ad, g.id});
        return g.id;
    });
}

Sonuc<> GunDeposu::gunSil(int id) {
    if (!duzenleyebilir_) return Sonuc<>::basarisiz(kYetkisizMesaj);
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        const IslemSonucu s = adimlarlaCalistir(
            db, {QStringLiteral("gunler"), QStringLiteral("gun_detay")}, [&](QList<Adim> &adimlar, QString &) {
                // The windows go before their day, so no gun_detay row is left pointing at a
                // deleted day between the steps.
                adimlar.append({QStringLiteral("DELETE FROM gun_detay WHERE gun_id = ?"), {id}, {}, {}, true});
                adimlar.append({QStringLiteral("DELETE FROM gunler WHERE id = ?"), {id}, {}, {}, false});
                return true;
            });
        if (!s) return Sonuc<>::basarisiz(s.hata());
        return {};
    });
}

Sonuc<QList<GunPenceresi>> GunDeposu::pencereler(int gunId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<GunPenceresi>> {
        // Windows with the same start are ordered by id, which keeps their order stable between
        // reads.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, gun_id, basla, bitis, max, BasTolerans, SonTolerans, adet "
                                              "FROM gun_detay WHERE gun_id = ? ORDER BY basla, id"),
                               {gunId});
        QList<GunPenceresi> l;
        while (q.next()) {
            GunPenceresi p;
            p.id = q.value(0).toInt();
            p.gun_id = q.value(1).toInt();
            p.basla = saatOkuDb(q.value(2));
            p.bitis = saatOkuDb(q.value(3));
            p.max = saatOkuDb(q.value(4));
            p.BasTolerans = q.value(5).toInt();
            p.SonTolerans = q.value(6).toInt();
            p.adet = q.value(7).toInt();
            l.append(p);
        }
        return l;
    });
}

Sonuc<int> GunDeposu::pencereKaydet(const GunPenceresi &p) {
    if (!duzenleyebilir_) return Sonuc<int>::basarisiz(kYetkisizMesaj);
    if (p.gun_id == 0) return Sonuc<int>::basarisiz(QStringLiteral("Önce bir gün seçiniz."));
    // A default-constructed QTime is invalid, so a time never filled in is stopped here.
    if (!p.basla.isValid() || !p.bitis.isValid() || !p.max.isValid())
        return Sonuc<int>::basarisiz(QStringLiteral("Saatleri SS:DD biçiminde (00:00 ile 23:59 arası) giriniz."));
    // An end of 00:00 is exempt so that a window can run to midnight: 22:00 to 00:00 passes, 22:00
    // to 06:00 is refused. Equal start and end also pass.
    if (p.bitis < p.basla && p.bitis != QTime(0, 0))
        return Sonuc<int>::basarisiz(
            QStringLiteral("Bitiş saati (%1) başlangıç saatinden (%2) önce olamaz.")
                .arg(p.bitis.toString(QStringLiteral("HH:mm")), p.basla.toString(QStringLiteral("HH:mm"))));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // These six values are shared by both statements and must keep the column order of each.
        // INSERT puts gun_id in front of them; UPDATE adds the row id at the end for its WHERE.
        const QVariantList d{saatYazi(p.basla), saatYazi(p.bitis), saatYazi(p.max), p.BasTolerans, p.SonTolerans, p.adet};
        if (p.id == 0) {
            QVariantList e{p.gun_id};
            e += d;
            QSqlQuery q = calistir(db,
                                   QStringLiteral("INSERT INTO gun_detay (gun_id, basla, bitis, max, BasTolerans, "
                                                  "SonTolerans, adet) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   e);
            return q.lastInsertId().toInt();
        }
        QVariantList u = d;
        u += p.id;
        // gun_id is not among the updated columns, so an existing window stays with its day
        // whatever p.gun_id says.
        calistir(db,
                 QStringLiteral("UPDATE gun_detay SET basla = ?, bitis = ?, max = ?, BasTolerans = ?, SonTolerans = ?, "
                                "adet = ? WHERE id = ?"),
                 u);
        return p.id;
    });
}

Sonuc<> GunDeposu::pencereSil(int id) {
    // Deleting needs the same right as saving; the day itself stays, even when its last window
    // goes.
    if (!duzenleyebilir_) return Sonuc<>::basarisiz(kYetkisizMesaj);
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("DELETE FROM gun_detay WHERE id = ?"), {id});
        return {};
    });
}

} // namespace velkora::desk
