/*
 * Reads the feed, the photographs and the warnings by polling, and remembers between polls what
 * was already handed out. For the feed that memory is the highest id seen (sonId_) plus the
 * delivered ids a little below it (yakinlar_), so each poll rereads a short stretch and passes on
 * only the rows missing from the set. Warnings are remembered by id until uyariUnut drops them.
 * Photographs keep no state here: the caller says which members it already holds.
 */
#include "desk/main/AkisOkuyucu.h"

#include "desk/DepoOrtak.h"

#include <QElapsedTimer>
#include <algorithm>

namespace velkora::desk {

// A code without an entry, such as 7 or 8, gives an empty text.
QString mesajMetni(int kod) {
    switch (kod) {
    case 1: return QStringLiteral("Geçiş İzni Verildi");
    case 2: return QStringLiteral("İzin verilmedi");
    case 3: return QStringLiteral("Kapıdan Geçiş Yetkisi Yok");
    case 4: return QStringLiteral("Yeterli Geçiş Hakkı Yok");
    case 5: return QStringLiteral("Tanımsız Personel");
    case 6: return QStringLiteral("Anti Pass Back ");
    case 9: return QStringLiteral("Tarih hatası");
    case 10: return QStringLiteral("Tanımsız Cihaz");
    case 11: return QStringLiteral("Şifreyle Geçiş izni yok");
    case 12: return QStringLiteral("Parmak İziyle  Geçiş İzni Yok");
    case 13: return QStringLiteral("Kartla Geçiş İzni Yok");
    case 14: return QStringLiteral("Bu Saatte Geçiş İzni Yok");
    case 15: return QStringLiteral("Ziyaret Saatleri Dışında Giriş");
    case 16: return QStringLiteral("Kart Ziyarete Açılmamış");
    case 30: return QStringLiteral("Diğer");
    default: return QString();
    }
}

// Card 123 of Ali Kaya gives "[123]-Ali Kaya". The three texts go into one arg() call, so a "%1"
// inside a name is not replaced in turn.
QString uyariBasligi(const UyariSatiri &u) { return QStringLiteral("[%1]-%2 %3").arg(u.kartNo, u.adi, u.soyadi); }

// Only the feed's memory is cleared; the delivered warnings in uyarilar_ stay remembered.
void AkisOkuyucu::sifirla() {
    sonId_ = 0;
    yakinlar_.clear();
}

AkisSonucu AkisOkuyucu::hareketleriOku(int silLimit, int silSayi) {
    QElapsedTimer sure;
    sure.start();
    const int limit = std::max(1, silLimit);
    const int sil = std::max(1, silSayi);
    AkisSonucu r;
    Sonuc<> s = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        QSqlQuery say =
            calistir(db, QStringLiteral("SELECT COUNT(*), MIN(id), MAX(id), @@auto_increment_increment FROM hareketler"));
        say.next();
        const qint64 adet = say.value(0).toLongLong();
        // On an empty table MIN and MAX are NULL, which toUInt turns into 0.
        quint32 enKucuk = say.value(1).toUInt();
        const quint32 enBuyuk = say.value(2).toUInt();
        // On a cluster each node hands out every n-th id (n = the step), so the
        // look-back covers as many rows as on one server only when it is n times
        // as many ids.
        geriBakis_ = kGeriBakis * std::clamp(say.value(3).toUInt(), 1u, 1024u);
        say.finish();
        // With a limit of 1000 and silSayi 200, a table of 1001 rows is cut to 801, so the next
        // trim waits until another 200 rows have come in. The lowest id is asked for again because
        // the one read above has just been deleted.
        if (adet > limit) {
            QSqlQuery d = calistir(db, QStringLiteral("DELETE FROM hareketler ORDER BY id LIMIT ?"), {sil});
            r.silinen = d.numRowsAffected();
            QSqlQuery m = calistir(db, QStringLiteral("SELECT MIN(id) FROM hareketler"));
            enKucuk = m.next() ? m.value(0).toUInt() : 0;
        }
        r.enKucukId = enKucuk;
        // Emptied (or emptied and filled again): start over.
        if (sonId_ > 0 && (adet == 0 || enBuyuk < sonId_)) {
            // Example: 500 was the highest id seen and the table now ends at 3. Resetting sonId_
            // to 0 here, before the lower bound is worked out, makes this same poll read the
            // refilled table from its beginning.
            r.bastan = true;
            sifirla();
        }
        // The ids are unsigned, so the comparison keeps a small sonId_ from wrapping round. With a
        // look-back of 64, sonId_ 1000 gives 936 and ids from 937 on are read again; sonId_ 50
        // gives 0.
        const quint32 alt = sonId_ > geriBakis_ ? sonId_ - geriBakis_ : 0;
        // Newest first, so that when the LIMIT cuts the result it is the oldest rows that are left
        // out. The look-back is added to the limit to make room for the rows that are read again
        // and then skipped. LEFT JOIN keeps a passage whose door or device has no row of its own.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT h.id, h.gecisdurum, h.kartno, h.isim, h.tarih, h.saat, h.kapi_id, "
                                              "k.kapi_adi, h.cihaz, c.cihazadi, h.giris_cikis, h.gecis_tip, h.durummesaj "
                                              "FROM hareketler h LEFT JOIN kapi_gruplari k ON k.id = h.kapi_id "
                                              "LEFT JOIN cihazlar c ON c.cihazno = h.cihaz "
                                              "WHERE h.id > ? ORDER BY h.id DESC LIMIT ?"),
                               {alt, limit + int(geriBakis_)});
        quint32 yeniSon = sonId_;
        while (q.next()) {
            const quint32 id = q.value(0).toUInt();
            // With sonId_ at 1000, a reread row 990 found in the set is skipped, while row 985,
            // committed late, is not in the set and is still delivered.
            if (id <= sonId_ && yakinlar_.contains(id)) continue;
            HareketSatiri h;
            h.id = id;
            h.gecisdurum = q.value(1).toInt();
            h.kartno = q.value(2).toString();
            h.isim = q.value(3).toString();
            h.tarih = q.value(4).toDate();
            // Cut to "HH:mm:ss" because a fraction of a second after it would make the parse fail;
            // a text that does not parse leaves an invalid QTime.
            h.saat = QTime::fromString(q.value(5).toString().left(8), QStringLiteral("HH:mm:ss"));
            h.kapi_id = q.value(6).toInt();
            h.kapiAdi = q.value(7).toString();
            h.cihaz = q.value(8).toInt();
            h.cihazAdi = q.value(9).toString();
            h.giris_cikis = q.value(10).toInt();
            h.gecis_tip = q.value(11).toInt();
            h.durummesaj = q.value(12).toInt();
            r.yeniler.append(h);
            yakinlar_.insert(id);
            yeniSon = std::max(yeniSon, id);
        }
        sonId_ = yeniSon;
        const quint32 yeniAlt = sonId_ > geriBakis_ ? sonId_ - geriBakis_ : 0;
        // Drops the ids at or below the next poll's lower bound. They will not be read again, so
        // the set stays limited to the look-back range instead of growing with the feed.
        for (auto it = yakinlar_.begin(); it != yakinlar_.end();) it = *it <= yeniAlt ? yakinlar_.erase(it) : std::next(it);
        return {};
    });
    if (!s) r.hata = s.hata();
    r.sureUs = sure.nsecsElapsed() / 1000;
    return r;
}

// Works in two steps: the five slots first, then one query for each photograph still needed, so
// large images are not fetched again on every refresh.
ResimSonucu AkisOkuyucu::resimleriOku(const QSet<quint32> &bilinenler) {
    ResimSonucu r;
    const Sonuc<> s = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // Passages of cards that belong to no member (unknown, visitor) are not shown.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT h.kartno, h.isim, p.id FROM hareketler AS h "
                                                  "INNER JOIN personel_kartlari AS p ON p.kartno = h.kartno "
                                                  "ORDER BY h.id DESC LIMIT 5"));
        while (q.next()) r.slotlar.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toUInt()});
        q.finish();
        for (const ResimSlotu &s : std::as_const(r.slotlar)) {
            // The second test covers a member who passed more than once among the five: the
            // photograph is read once.
            if (bilinenler.contains(s.personelId) || r.resimIdleri.contains(s.personelId)) continue;
            QSqlQuery p = calistir(db, QStringLiteral("SELECT Resim FROM personel_kartlari WHERE id = ?"), {s.personelId});
            // Id and bytes are appended as a pair, since the receiver matches the two lists by
            // index. A member without a photograph gets an empty entry, which the caller can keep
            // as known and so not ask for again.
            r.resimIdleri.append(s.personelId);
            r.resimler.append(p.next() ? p.value(0).toByteArray() : QByteArray());
        }
        return {};
    });
    if (!s) {
        r = {}; // half a read is not shown
        r.hata = s.hata();
    }
    return r;
}

Sonuc<QList<UyariSatiri>> AkisOkuyucu::uyarilariOku() {
    QList<UyariSatiri> l;
    const Sonuc<> s = depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // A warning whose member is gone is not shown (and stays in the table).
        QSqlQuery q = calistir(db, QStringLiteral("SELECT p.kartno, p.adi, p.soyadi, u.id, u.PersonelID, u.Mesaj, "
                                                  "u.Secim, u.Durum FROM uyari_tampon AS u "
                                                  "INNER JOIN personel_kartlari AS p ON p.id = u.PersonelID ORDER BY u.id"));
        while (q.next()) {
            const quint32 id = q.value(3).toUInt();
            // Already delivered; the row is passed over on each poll until uyariUnut forgets its
            // id.
            if (uyarilar_.contains(id)) continue;
            UyariSatiri u;
            u.kartNo = q.value(0).toString();
            u.adi = q.value(1).toString();
            u.soyadi = q.value(2).toString();
            u.id = id;
            u.personelId = q.value(4).toUInt();
            u.mesaj = q.value(5).toString();
            u.secim = q.value(6).toInt();
            u.durum = q.value(7).toInt();
            l.append(u);
        }
        return {};
    });
    if (!s) return Sonuc<QList<UyariSatiri>>::basarisiz(s.hata());
    // Marked delivered only once the whole read is in hand: a failed read loses none.
    for (const UyariSatiri &u : std::as_const(l)) uyarilar_.insert(u.id);
    return l;
}

} // namespace velkora::desk
