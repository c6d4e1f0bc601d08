/*
 * Keeps message types and member plans in the database and queues immediate messages for sending.
 * Plans pass through planHazirla and bulk texts through topluGonderimHazirla before being bound to
 * SQL, so both can be worked out without a connection. Simple reads and saves run calistir
 * directly inside depoIslemi; bulk actions and tipSil give adimlarlaCalistir a callback that fills
 * a list of steps, and counts come back through captured locals. A scope of nullopt covers the
 * whole member table in one statement, while a list of ids goes through parcalar, so an empty list
 * touches no member.
 */
#include "desk/messages/MesajDeposu.h"

#include "automessage/MesajFonksiyonlari.h"
#include "db/IsBirimi.h"
#include "desk/DepoOrtak.h"
#include "helpers/Yardimcilar.h"

#include <algorithm>

namespace velkora::desk {

namespace {

// Ids go to the server as parameters, this many to a statement.
constexpr int kIdParcasi = 1000;
// Queue rows written by one statement.
constexpr int kSatirParcasi = 200;

// Builds the placeholder list for an IN clause: 3 gives "?,?,?". Zero would give an empty string
// and the invalid "IN ()", which the callers avoid because parcalar never returns an empty chunk.
QString soruIsaretleri(qsizetype n) {
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// The member ids in chunks the server takes as parameters, in id order.
QList<QList<int>> parcalar(QList<int> idler) {
    // Sorting must come first, since std::unique only drops neighbouring duplicates. Without the
    // removal, an id given twice could land in two chunks and be counted, or given a plan, twice.
    std::sort(idler.begin(), idler.end());
    idler.erase(std::unique(idler.begin(), idler.end()), idler.end());
    QList<QList<int>> l;
    // mid stops at the end of the list, so 2500 distinct ids give chunks of 1000, 1000 and 500,
    // and an empty list gives no chunk at all.
    for (qsizetype i = 0; i < idler.size(); i += kIdParcasi) l.append(idler.mid(i, kIdParcasi));
    return l;
}

// Keeps the order of the ids and yields one value per placeholder, so it must be paired with
// soruIsaretleri for the same chunk.
QVariantList degerler(const QList<int> &idler) {
    QVariantList d;
    d.reserve(idler.size());
    for (int id : idler) d.append(id);
    return d;
}

QString tarihYazi(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Reads by position, so the indexes here and the column order in kTipSecimi have to change
// together. A NULL Tarih comes back as an invalid QDate.
MesajTipi tipOku(const QSqlQuery &q) {
    MesajTipi t;
    t.id = q.value(0).toInt();
    t.MesajAdi = q.value(1).toString();
    t.Tip = q.value(2).toInt();
    t.Tarih = q.value(3).toDate();
    t.Ozluk_Alani = q.value(4).toString();
    t.MesajKalip = q.value(5).toString();
    t.Sabit = q.value(6).toInt();
    return t;
}
// The trailing space matters: callers append their WHERE or ORDER BY directly.
const QString kTipSecimi = QStringLiteral(
    "SELECT id, MesajAdi, Tip, Tarih, Ozluk_Alani, MesajKalip, Sabit FROM mesaj_tipleri ");

// Tied by position to the column order of kPlanSecimi, in the same way as tipOku and kTipSecimi.
MesajPlani planOku(const QSqlQuery &q) {
    MesajPlani p;
    p.id = q.value(0).toInt();
    p.Personel_ID = q.value(1).toInt();
    p.MesajAdi = q.value(2).toString();
    p.Tip = q.value(3).toInt();
    p.Tarih = q.value(4).toDate();
    // Only the first eight characters are parsed, so a value with fractions such as "09:30:00.000"
    // still reads as 09:30. An empty or unreadable time becomes 10:00, the same default a new
    // MesajPlani has.
    p.Saat = QTime::fromString(q.value(5).toString().left(8), QStringLiteral("HH:mm:ss"));
    if (!p.Saat.isValid()) p.Saat = QTime(10, 0);
    p.Gun = q.value(6).toInt();
    p.OzelGun_ID = q.value(7).toInt();
    p.GonderimSekli = q.value(8).toInt();
    p.UyariVer = q.value(9).toInt();
    return p;
}
const QString kPlanSecimi = QStringLiteral(
    "SELECT id, Personel_ID, MesajAdi, Tip, Tarih, Saat, Gun, OzelGun_ID, GonderimSekli, UyariVer FROM personel_mesaj ");

// The width of a text column as this database has it (older installations
// may differ); yedek when it cannot be read.
int sutunBoyu(const QSqlDatabase &db, const QString &tablo, const QString &sutun, int yedek) {
    QSqlQuery q = calistir(db,
                           QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                                          "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                           {tablo, sutun});
    // No row means the table or column was not found in the current schema; NULL is what
    // information_schema reports for a column that is not a character or binary type.
    if (!q.next() || q.value(0).isNull()) return yedek;
    const qlonglong n = q.value(0).toLongLong();
    // The cap of 1048576 keeps the cast to int in range: a LONGTEXT column reports 4294967295,
    // which an int cannot hold.
    return n > 0 ? int(std::min<qlonglong>(n, 1 << 20)) : yedek;
}

} // namespace

// Gives an empty string for an unknown kind. Only the special-day name comes from outside, so only
// that one is cut to the column size here.
QString varsayilanPlanAdi(int tip, bool topluPlan, const QString &ozelGunAdi) {
    switch (tip) {
    case OdemeOncesi: return QStringLiteral("Ödeme öncesi uyarı");
    case OdemeGunu: return QStringLiteral("Ödeme günü uyarı");
    case OdemeSonrasi: return QStringLiteral("Ödeme sonrası uyarı");
    case HaftalikGecikme: return QStringLiteral("Haftalık Ödeme Uyarısı");
    case AylikGecikme: return QStringLiteral("Aylık Ödeme Uyarısı");
    case UyelikSonu: return QStringLiteral("Ödeme öncesi uyarı");
    case OzelGun: return topluPlan ? QStringLiteral("Üyelik sonu uyarısı") : ozelGunAdi.left(kPlanAdiBoyu);
    default: return {};
    }
}

// Works on its own copy of the plan and either rejects a value or normalises it. What the user
// must choose (kind, day, special day, time, a short enough name) is refused with a message, while
// fields that have no meaning for the kind are reset, so that stored rows of one kind look alike
// and topluPlanSil can match them.
Sonuc<MesajPlani> planHazirla(MesajPlani p, bool topluPlan, const QString &ozelGunAdi) {
    using R = Sonuc<MesajPlani>;
    // Relies on the PlanTuru values running without gaps from OdemeOncesi (0) to UyelikSonu (6).
    if (p.Tip < OdemeOncesi || p.Tip > UyelikSonu) return R::basarisiz(QStringLiteral("Bir mesaj türü seçiniz."));
    switch (p.Tip) {
    case OdemeGunu:
    // These two kinds do not use a day count, so whatever the caller left in Gun is cleared
    // instead of being refused.
    case OzelGun: p.Gun = 0; break;
    case HaftalikGecikme:
        if (p.Gun < 0 || p.Gun > 6) return R::basarisiz(QStringLiteral("Haftanın bir gününü seçiniz."));
        break;
    case AylikGecikme:
        if (p.Gun < 1 || p.Gun > 31)
            return R::basarisiz(QStringLiteral("Ayın günü 1 ile 31 arasında olmalıdır (girilen: %1).").arg(p.Gun));
        break;
    // Covers OdemeOncesi, OdemeSonrasi and UyelikSonu, where Gun is a number of days. 127 passes
    // and 128 is refused, because the column is a tinyint.
    default:
        if (p.Gun < 0 || p.Gun > kKucukSayiEnFazla)
            return R::basarisiz(
                QStringLiteral("Gün sayısı 0 ile %1 arasında olmalıdır (girilen: %2).").arg(kKucukSayiEnFazla).arg(p.Gun));
    }
    if (p.Tip == OzelGun) {
        // Ids up to 5 are not offered as special days; ozelGunler uses the same boundary with "id
        // > 5", and the two must stay in step.
        if (p.OzelGun_ID <= 5) return R::basarisiz(QStringLiteral("Bir özel gün seçiniz."));
        // A type can exist in mesaj_tipleri with an id the plan's tinyint column cannot hold, so
        // the choice is refused here, before any write.
        if (p.OzelGun_ID > kKucukSayiEnFazla)
            return R::basarisiz(QStringLiteral("Bu özel gün (mesaj tipi %1) plana yazılamıyor: mesaj planları en çok "
                                               "%2 numaralı mesaj tipine kadar özel gün tutabilir.")
                                    .arg(p.OzelGun_ID)
                                    .arg(kKucukSayiEnFazla));
    } else {
        p.OzelGun_ID = 0;
    }
    // An unknown sending method falls back to 0 (SMS) without an error, and any UyariVer other
    // than 1 becomes 0.
    if (p.GonderimSekli < 0 || p.GonderimSekli > 2) p.GonderimSekli = 0;
    p.UyariVer = p.UyariVer == 1 ? 1 : 0;
    if (!p.Saat.isValid()) return R::basarisiz(QStringLiteral("Gönderim saatini giriniz."));
    const QString ad = p.MesajAdi.trimmed();
    // A name of only spaces counts as blank and takes the default for the kind. The default is cut
    // to the column size, whereas a typed name that is too long is refused, so the user's own
    // words are not shortened unnoticed.
    if (ad.isEmpty()) {
        p.MesajAdi = varsayilanPlanAdi(p.Tip, topluPlan, ozelGunAdi).left(kPlanAdiBoyu);
    } else if (p.MesajAdi.size() > kPlanAdiBoyu) {
        return R::basarisiz(QStringLiteral("Açıklama en çok %1 karakter olabilir (%2 karakter girildi).")
                                .arg(kPlanAdiBoyu)
                                .arg(p.MesajAdi.size()));
    }
    return p;
}

// Turns members into queue rows without touching the database. A personal text gives one row per
// reached member; a shared text collects phone numbers in numaralar until a row is full, and adds
// a separate row for each e-mail.
TopluGonderim topluGonderimHazirla(const QString &metin, int gonderimSekli, const QList<UyeIletisim> &uyeler,
                                   int telefonSutunu, int enFazlaNumara, int mailSutunu) {
    TopluGonderim g;
    // Filling the template with empty names serves only to learn whether it has name placeholders;
    // the filled text is discarded.
    g.kisisel = SablonDoldur(QString(), QString(), metin).yerTutucuVar;
    const bool sms = gonderimSekli == 0 || gonderimSekli == 2;
    const bool mail = gonderimSekli == 1 || gonderimSekli == 2;
    // Shared text is the same for everyone, so it is cut to 160 characters once. Personal text is
    // cut later, after the names are in, because they change its length.
    const QString ortak = metin.left(kSmsBoyu);
    // A limit of zero or less would make every number look like one too many; at least one number
    // per row is always allowed.
    enFazlaNumara = std::max(1, enFazlaNumara);

    QStringList numaralar;
    qsizetype uzunluk = 0;
    // Writes the collected numbers as one SMS row and starts again. The empty check prevents a row
    // without numbers, for example in an e-mail-only sending, where the final call finds nothing
    // collected.
    auto bosalt = [&] {
        if (!numaralar.isEmpty()) g.satirlar.append({ortak, numaralar.join(u';'), QString(), 0});
        numaralar.clear();
        uzunluk = 0;
    };
    for (const UyeIletisim &u : uyeler) {
        QString tel = TelefonNo(u.CepTel).trimmed();
        // The second phone is used only when the first one leaves fewer than five characters, as
        // an empty field does.
        if (tel.size() < 5) tel = TelefonNo(u.CepTel2).trimmed();
        // A number longer than the column counts as unusable. This also guarantees that any
        // accepted number fits in a row by itself, which the splitting below depends on.
        const bool telVar = TelefonKullanilir(tel) && tel.size() <= telefonSutunu;
        const QString adres = u.MailAdres.trimmed();
        const bool adresVar = MailGecerli(adres) && adres.size() <= mailSutunu;
        const bool smsGider = sms && telVar;
        const bool mailGider = mail && adresVar;
        // The two lists are filled independently of delivery. With method 2, a member with a phone
        // but no address is listed in adressiz and still gets the SMS; a member with neither is in
        // both lists and is not counted in ulasilan.
        if (sms && !telVar) g.telefonsuz.append(u);
        if (mail && !adresVar) g.adressiz.append(u);
        if (!smsGider && !mailGider) continue;
        // Counts members, not rows: someone who gets a shared SMS and an e-mail adds one.
        ++g.ulasilan;
        if (g.kisisel) {
            const QString kendi = SablonDoldur(u.adi, u.soyadi, metin).metin.left(kSmsBoyu);
            // The row's method reflects what can really be delivered, not what was asked: with
            // method 2 and no usable address the row is stored as 0, with no usable phone as 1,
            // and as 2 only when both exist.
            g.satirlar.append({kendi, telVar ? tel : QString(), mailGider ? adres : QString(),
                               smsGider && mailGider ? 2 : (smsGider ? 0 : 1)});
            continue;
        }
        if (smsGider) {
            // The separator ";" counts towards the width except before the first number. With a
            // width of 255 and 11-character numbers, 21 numbers take 11 + 20 * 12 = 251
            // characters; the 22nd would make 263, so the row is written first.
            const qsizetype ek = (numaralar.isEmpty() ? 0 : 1) + tel.size();
            if (numaralar.size() >= enFazlaNumara || uzunluk + ek > telefonSutunu) bosalt();
            // The length is worked out again instead of adding ek, because bosalt may have just
            // emptied the list, and then this number has no separator before it.
            uzunluk += (numaralar.isEmpty() ? 0 : 1) + tel.size();
            numaralar.append(tel);
        }
        // A shared row has no single recipient: the e-mail goes one row per member.
        if (mailGider) g.satirlar.append({ortak, telVar ? tel : QString(), adres, 1});
    }
    // The last, partly filled row is still in numaralar when the loop ends; without this call its
    // members would get no SMS.
    bosalt();
    return g;
}

// ---- message types ----

Sonuc<QStringList> MesajDeposu::uyeTarihSutunlari() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QStringList> {
        // DATABASE() limits the search to the current schema, so a table of the same name in
        // another database on the server adds no columns.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                                  "DATABASE() AND TABLE_NAME = 'personel_kartlari' AND DATA_TYPE IN "
                                                  "('date', 'datetime', 'timestamp') ORDER BY ORDINAL_POSITION"));
        QStringList l;
        while (q.next()) l.append(q.value(0).toString());
        return l;
    });
}

Sonuc<QList<MesajTipi>> MesajDeposu::tipler() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<MesajTipi>> {
        QSqlQuery q = calistir(db, kTipSecimi + QStringLiteral("ORDER BY id"));
        QList<MesajTipi> l;
        while (q.next()) l.append(tipOku(q));
        return l;
    });
}

Sonuc<QList<MesajTipi>> MesajDeposu::ozelGunler() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<MesajTipi>> {
        // The id breaks ties between types of the same name, which keeps the list order stable.
        QSqlQuery q = calistir(db, kTipSecimi + QStringLiteral("WHERE id > 5 ORDER BY MesajAdi, id"));
        QList<MesajTipi> l;
        while (q.next()) l.append(tipOku(q));
        return l;
    });
}

Sonuc<QList<MesajTipi>> MesajDeposu::sablonlar() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<MesajTipi>> {
        QSqlQuery q = calistir(db, kTipSecimi + QStringLiteral("WHERE Tip = 0 ORDER BY id"));
        QList<MesajTipi> l;
        while (q.next()) l.append(tipOku(q));
        return l;
    });
}

// Checks everything before opening the database work, then inserts when id is 0 and updates
// otherwise. Returns the id of the row in both cases, so the caller can select a new type straight
// away.
Sonuc<int> MesajDeposu::tipKaydet(const MesajTipi &t) {
    using R = Sonuc<int>;
    const QString ad = t.MesajAdi.trimmed();
    if (ad.isEmpty()) return R::basarisiz(QStringLiteral("Mesaj adı boş olamaz."));
    if (ad.size() > kTipAdiBoyu)
        return R::basarisiz(QStringLiteral("Mesaj adı en çok %1 karakter olabilir.").arg(kTipAdiBoyu));
    if (t.Tip < 0 || t.Tip > 2) return R::basarisiz(QStringLiteral("Gönderi tarihinin tipini seçiniz."));
    // What is required depends on Tip: 0 needs a valid date, 1 needs a member column, and 2 needs
    // neither.
    if (t.Tip == 0 && !t.Tarih.isValid()) return R::basarisiz(QStringLiteral("Sabit tarihli mesaj için tarihi giriniz."));
    if (t.Tip == 1 && t.Ozluk_Alani.trimmed().isEmpty())
        return R::basarisiz(QStringLiteral("Kişiye göre değişen tarih için özlük alan adını seçiniz."));
    if (t.Ozluk_Alani.size() > 40) return R::basarisiz(QStringLiteral("Özlük alan adı en çok 40 karakter olabilir."));
    if (t.MesajKalip.size() > kKalipBoyu)
        return R::basarisiz(QStringLiteral("Mesaj kalıbı en çok %1 karakter olabilir (%2 karakter yazıldı).")
                                .arg(kKalipBoyu)
                                .arg(t.MesajKalip.size()));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> R {
        // For kinds other than 0 a null string is bound, so the column receives NULL. Changing a
        // fixed-date type to another kind therefore also clears its old date.
        const QVariant tarih = t.Tip == 0 ? QVariant(tarihYazi(t.Tarih)) : QVariant(QMetaType(QMetaType::QString));
        const QVariantList d{ad, t.Tip, tarih, t.Tip == 1 ? t.Ozluk_Alani.trimmed() : t.Ozluk_Alani, t.MesajKalip};
        if (t.id == 0) {
            // New types always get Sabit 0, which is what lets tipSil remove them later.
            QSqlQuery q = calistir(db,
                                   QStringLiteral(
                                       "INSERT INTO mesaj_tipleri (MesajAdi, Tip, Tarih, Ozluk_Alani, MesajKalip, "
                                       "Sabit) VALUES (?, ?, ?, ?, ?, 0)"),
                                   d);
            return q.lastInsertId().toInt();
        }
        QVariantList u = d;
        u.append(t.id);
        // Sabit is left out on purpose: editing the text of a built-in type must not remove the
        // mark that protects it from deletion.
        QSqlQuery q = calistir(db,
                               QStringLiteral("UPDATE mesaj_tipleri SET MesajAdi = ?, Tip = ?, Tarih = ?, Ozluk_Alani = ?, "
                                              "MesajKalip = ? WHERE id = ?"),
                               u);
        Q_UNUSED(q);
        return t.id;
    });
}

Sonuc<> MesajDeposu::tipSil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        const IslemSonucu s =
            adimlarlaCalistir(db, {QStringLiteral("mesaj_tipleri")}, [&](QList<Adim> &adimlar, QString &hata) {
                // The row is read inside the step callback, so the decision rests on its current
                // state and not on what a dialog loaded earlier. Returning false with hata set
                // refuses the deletion and supplies the message.
                QSqlQuery q = calistir(db, QStringLiteral("SELECT Sabit, MesajAdi FROM mesaj_tipleri WHERE id = ?"), {id});
                if (!q.next()) {
                    hata = QStringLiteral("Mesaj tipi bulunamadı; başka bir istasyondan silinmiş olabilir.");
                    return false;
                }
                if (q.value(0).toInt() > 0) {
                    hata = QStringLiteral("\"%1\" programın kendi mesaj tiplerinden biridir ve silinemez; ödeme ve üyelik "
                                          "mesajları bu tipe bağlıdır.")
                               .arg(q.value(1).toString());
                    return false;
                }
                // The Sabit condition repeats the check above within the statement itself, so a
                // row marked built-in after the read is still not deleted.
                adimlar.append(
                    {QStringLiteral("DELETE FROM mesaj_tipleri WHERE id = ? AND Sabit = 0"), {id}, {}, {}, false});
                return true;
            });
        if (!s) return Sonuc<>::basarisiz(s.hata());
        return {};
    });
}

// ---- plans ----

Sonuc<QList<MesajPlani>> MesajDeposu::planlar(int uyeId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<MesajPlani>> {
        QSqlQuery q = calistir(db, kPlanSecimi + QStringLiteral("WHERE Personel_ID = ? ORDER BY id"), {uyeId});
        QList<MesajPlani> l;
        while (q.next()) l.append(planOku(q));
        return l;
    });
}

Sonuc<MesajPlani> MesajDeposu::plan(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<MesajPlani> {
        QSqlQuery q = calistir(db, kPlanSecimi + QStringLiteral("WHERE id = ?"), {id});
        // A missing plan is a failure here, while planlar answers a member without plans with an
        // empty list.
        if (!q.next()) return Sonuc<MesajPlani>::basarisiz(QStringLiteral("Mesaj planı bulunamadı."));
        return planOku(q);
    });
}

// Normalises the plan with planHazirla, confirms that the member still exists and then inserts or
// updates. Returns the plan's id in both cases.
Sonuc<int> MesajDeposu::planKaydet(const MesajPlani &girilen, const QString &ozelGunAdi) {
    const Sonuc<MesajPlani> h = planHazirla(girilen, false, ozelGunAdi);
    if (!h) return Sonuc<int>::basarisiz(h.hata());
    const MesajPlani &p = *h;
    if (p.Personel_ID <= 0) return Sonuc<int>::basarisiz(QStringLiteral("Önce bir üye seçiniz."));
    // A plan saved on 10 March is stored with 9 March. The date in the given plan is ignored, so
    // editing an existing plan resets it too.
    const QString dun = tarihYazi(QDate::currentDate().addDays(-1));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // The member may have been deleted at another station while the dialog was open; without
        // this check the plan could be saved for a member who no longer exists.
        QSqlQuery u = calistir(db, QStringLiteral("SELECT 1 FROM personel_kartlari WHERE id = ?"), {p.Personel_ID});
        if (!u.next()) return Sonuc<int>::basarisiz(QStringLiteral("Üye bulunamadı; silinmiş olabilir."));
        // The order follows the column lists of both statements below, so one list serves the
        // insert and, with the id appended for WHERE, the update.
        const QVariantList d{
            p.Personel_ID, p.MesajAdi,   p.Tip,           dun,       p.Saat.toString(QStringLiteral("HH:mm:ss")),
            p.Gun,         p.OzelGun_ID, p.GonderimSekli, p.UyariVer};
        if (p.id == 0) {
            QSqlQuery q = calistir(db,
                                   QStringLiteral(
                                       "INSERT INTO personel_mesaj (Personel_ID, MesajAdi, Tip, Tarih, Saat, Gun, "
                                       "OzelGun_ID, GonderimSekli, UyariVer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   d);
            return q.lastInsertId().toInt();
        }
        QVariantList v = d;
        v.append(p.id);
        calistir(db,
                 QStringLiteral("UPDATE personel_mesaj SET Personel_ID = ?, MesajAdi = ?, Tip = ?, Tarih = ?, Saat = ?, "
                                "Gun = ?, OzelGun_ID = ?, GonderimSekli = ?, UyariVer = ? WHERE id = ?"),
                 v);
        return p.id;
    });
}

Sonuc<> MesajDeposu::planSil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // The number of deleted rows is not looked at, so removing a plan that is already gone
        // also counts as success.
        calistir(db, QStringLiteral("DELETE FROM personel_mesaj WHERE id = ?"), {id});
        return {};
    });
}

// ---- bulk ----

Sonuc<int> MesajDeposu::uyeSayisi(const UyeKapsami &kapsam) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        if (!kapsam) {
            QSqlQuery q = calistir(db, QStringLiteral("SELECT COUNT(*) FROM personel_kartlari"));
            return q.next() ? q.value(0).toInt() : 0;
        }
        int n = 0;
        // The chunks share no id, so their counts can simply be added. Ids that are no longer in
        // the table are not counted, and an empty list gives 0.
        for (const QList<int> &p : parcalar(*kapsam)) {
            QSqlQuery q = calistir(
                db, QStringLiteral("SELECT COUNT(*) FROM personel_kartlari WHERE id IN (%1)").arg(soruIsaretleri(p.size())),
                degerler(p));
            if (q.next()) n += q.value(0).toInt();
        }
        return n;
    });
}

Sonuc<int> MesajDeposu::topluPlanAta(const MesajPlani &girilen, const UyeKapsami &kapsam) {
    // No special-day name is passed: with topluPlan true, varsayilanPlanAdi does not use it.
    const Sonuc<MesajPlani> h = planHazirla(girilen, true);
    if (!h) return Sonuc<int>::basarisiz(h.hata());
    const MesajPlani &p = *h;
    const QString dun = tarihYazi(QDate::currentDate().addDays(-1));
    // These eight values fill the placeholders of the SELECT list in ekle. They must come before
    // any member ids, whose placeholders follow in the WHERE clause.
    const QVariantList sabit{p.MesajAdi,   p.Tip,           dun,       p.Saat.toString(QStringLiteral("HH:mm:ss")), p.Gun,
                             p.OzelGun_ID, p.GonderimSekli, p.UyariVer};
    // Selecting from the member table creates one plan per existing member, so ids that have been
    // deleted meanwhile drop out without an error.
    const QString ekle = QStringLiteral("INSERT INTO personel_mesaj (Personel_ID, MesajAdi, Tip, Tarih, Saat, Gun, "
                                        "OzelGun_ID, GonderimSekli, UyariVer) SELECT id, ?, ?, ?, ?, ?, ?, ?, ? "
                                        "FROM personel_kartlari");
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        int eklenen = 0;
        const IslemSonucu s = adimlarlaCalistir(
            db, {QStringLiteral("personel_mesaj"), QStringLiteral("personel_kartlari")},
            [&](QList<Adim> &adimlar, QString &) {
                // Has to be read before the inserts: the undo statement recognises the new rows by
                // an id above this value. An empty table gives 0.
                QSqlQuery m = calistir(db, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM personel_mesaj"));
                const qlonglong enBuyuk = m.next() ? m.value(0).toLongLong() : 0;
                // Without transactions the undo removes exactly the rows this action added.
                const QString geri = QStringLiteral("DELETE FROM personel_mesaj WHERE id > ? AND Tarih = ? AND Tip = ? "
                                                    "AND MesajAdi = ?");
                const QVariantList geriD{enBuyuk, dun, p.Tip, p.MesajAdi};
                if (!kapsam) {
                    QSqlQuery q = calistir(db, QStringLiteral("SELECT COUNT(*) FROM personel_kartlari"));
                    eklenen = q.next() ? q.value(0).toInt() : 0;
                    adimlar.append({ekle + QStringLiteral(" ORDER BY id"), sabit, geri, geriD, true});
                    return true;
                }
                for (const QList<int> &parca : parcalar(*kapsam)) {
                    const QString kosul = QStringLiteral(" WHERE id IN (%1)").arg(soruIsaretleri(parca.size()));
                    // Counts with the same condition the insert uses, so eklenen reflects existing
                    // members and not the number of ids passed in.
                    QSqlQuery q = calistir(db, QStringLiteral("SELECT COUNT(*) FROM personel_kartlari") + kosul,
                                           degerler(parca));
                    eklenen += q.next() ? q.value(0).toInt() : 0;
                    // 1500 distinct ids give two steps, binding 8 + 1000 and 8 + 500 values. Both
                    // carry the same undo, which covers the rows of the whole action and can be
                    // repeated without harm.
                    adimlar.append(
                        {ekle + kosul + QStringLiteral(" ORDER BY id"), sabit + degerler(parca), geri, geriD, true});
                }
                return true;
            },
            QStringLiteral("velkora_toplu_mesaj_plani"));
        if (!s) return Sonuc<int>::basarisiz(s.hata());
        return eklenen;
    });
}

Sonuc<int> MesajDeposu::topluPlanSil(int tip, int gun, int ozelGunId, const UyeKapsami &kapsam) {
    if (tip < 0) return 0; // no kind chosen: nothing matches
    QString kosul;
    QVariantList d;
    // Special-day plans are told apart by their type id, and gun is ignored. Other kinds match on
    // the exact Gun; as planHazirla stores OdemeGunu with 0, those plans are found only when gun
    // is 0.
    if (tip == OzelGun) {
        kosul = QStringLiteral("Tip = 5 AND OzelGun_ID = ?");
        d = {ozelGunId};
    } else {
        kosul = QStringLiteral("Tip = ? AND Gun = ?");
        d = {tip, gun};
    }
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        int silinen = 0;
        const IslemSonucu s = adimlarlaCalistir(
            db, {QStringLiteral("personel_mesaj")},
            [&](QList<Adim> &adimlar, QString &) {
                // Pairs each condition with its values, so the count and the delete below cannot
                // drift apart. An empty list of members leaves this empty and no step is added.
                QList<QPair<QString, QVariantList>> parcaKosullari;
                if (!kapsam) {
                    parcaKosullari.append({kosul, d});
                } else {
                    for (const QList<int> &parca : parcalar(*kapsam))
                        parcaKosullari.append(
                            {kosul + QStringLiteral(" AND Personel_ID IN (%1)").arg(soruIsaretleri(parca.size())),
                             d + degerler(parca)});
                }
                for (const auto &[k, v] : parcaKosullari) {
                    // Counted before the steps are carried out, since the rows can no longer be
                    // counted once they are deleted.
                    QSqlQuery q = calistir(db, QStringLiteral("SELECT COUNT(*) FROM personel_mesaj WHERE ") + k, v);
                    silinen += q.next() ? q.value(0).toInt() : 0;
                    adimlar.append({QStringLiteral("DELETE FROM personel_mesaj WHERE ") + k, v, {}, {}, true});
                }
                return true;
            },
            QStringLiteral("velkora_toplu_mesaj_plani"));
        if (!s) return Sonuc<int>::basarisiz(s.hata());
        return silinen;
    });
}

Sonuc<TopluGonderim> MesajDeposu::topluMesajGonder(const QString &metin, int gonderimSekli, const UyeKapsami &kapsam) {
    using R = Sonuc<TopluGonderim>;
    if (metin.trimmed().isEmpty()) return R::basarisiz(QStringLiteral("Mesaj içeriği boş olamaz."));
    if (gonderimSekli < 0 || gonderimSekli > 2) return R::basarisiz(QStringLiteral("Mesaj gönderim metodunu seçiniz."));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> R {
        const QString secim = QStringLiteral("SELECT id, adi, soyadi, CepTel, CepTel2, MailAdres FROM personel_kartlari");
        QList<UyeIletisim> uyeler;
        // Appends to the same list for every chunk; the column order in secim must match the field
        // order of UyeIletisim. As the chunks are in id order, the members are too.
        auto oku = [&](QSqlQuery &q) {
            while (q.next())
                uyeler.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString(), q.value(5).toString()});
        };
        if (!kapsam) {
            QSqlQuery q = calistir(db, secim + QStringLiteral(" ORDER BY id"));
            oku(q);
        } else {
            for (const QList<int> &parca : parcalar(*kapsam)) {
                QSqlQuery q = calistir(db,
                                       secim +
                                           QStringLiteral(" WHERE id IN (%1) ORDER BY id").arg(soruIsaretleri(parca.size())),
                                       degerler(parca));
                oku(q);
            }
        }
        // The widths come from the live table, so rows are split to fit this installation. The
        // fallbacks 255 and 40 equal the defaults of topluGonderimHazirla.
        TopluGonderim g = topluGonderimHazirla(
            metin, gonderimSekli, uyeler, sutunBoyu(db, QStringLiteral("mesaj_tampon"), QStringLiteral("Telefonlar"), 255),
            kEnFazlaNumara, sutunBoyu(db, QStringLiteral("mesaj_tampon"), QStringLiteral("MailAdres"), 40));
        // Nobody could be reached, so nothing is written. The result is still a success and
        // carries the lists of members without a phone or address, which the caller can show.
        if (g.satirlar.isEmpty()) return g;
        const IslemSonucu s = adimlarlaCalistir(
            db, {QStringLiteral("mesaj_tampon")},
            [&](QList<Adim> &adimlar, QString &) {
                QSqlQuery m = calistir(db, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM mesaj_tampon"));
                const qlonglong enBuyuk = m.next() ? m.value(0).toLongLong() : 0;
                // 450 rows become three statements of 200, 200 and 50 rows.
                for (qsizetype i = 0; i < g.satirlar.size(); i += kSatirParcasi) {
                    const qsizetype n = std::min<qsizetype>(kSatirParcasi, g.satirlar.size() - i);
                    QStringList yerler;
                    QVariantList v;
                    for (qsizetype j = i; j < i + n; ++j) {
                        const KuyrukKaydi &k = g.satirlar[j];
                        // Four values are bound per row, so a full statement has 800. The three
                        // zeros are HataKodu, Durum and Tip, and the undo below relies on that
                        // Tip.
                        yerler << QStringLiteral("(?, ?, 0, 0, 0, ?, ?)");
                        v << k.Mesaj << k.Telefonlar << k.MailAdres << k.GonderimSekli;
                    }
                    adimlar.append({QStringLiteral("INSERT INTO mesaj_tampon (Mesaj, Telefonlar, HataKodu, Durum, Tip, "
                                                   "MailAdres, GonderimSekli) VALUES ") +
                                        yerler.join(u','),
                                    v,
                                    QStringLiteral("DELETE FROM mesaj_tampon WHERE id > ? AND Tip = 0"),
                                    {enBuyuk},
                                    true});
                }
                return true;
            },
            QStringLiteral("velkora_toplu_mesaj"));
        if (!s) return R::basarisiz(s.hata());
        return g;
    });
}

} // namespace velkora::desk
