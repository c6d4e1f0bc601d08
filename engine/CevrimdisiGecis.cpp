/*
 * Copies what a plan decision needs out of the database, stores the copy as a JSON file, and
 * judges card reads from it without a connection. cevrimdisiGoruntuAl fills the snapshot,
 * goruntuYaz writes its json() to disk, and goruntuOku brings it back through jsondan.
 * cevrimdisiKarar then works on that snapshot and the outage's admissions, and changes neither. It
 * does not look at the snapshot's age, so the caller asks kullanilabilir first, and the caller
 * also records each admission in CevrimdisiGecmis for anti-passback to work.
 */
#include "engine/CevrimdisiGecis.h"

#include "db/Veritabani.h"
#include "engine/HazirKomut.h"
#include "helpers/Yardimcilar.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkora {
namespace {

// Rows are stored as arrays and read back by position, so a change in their order or meaning needs
// a new number here; jsondan then refuses files of the old layout instead of misreading them.
constexpr int kBicimSurumu = 1;
const QString kTarihBicimi = QStringLiteral("yyyy-MM-dd");

// An invalid date becomes an empty text, which tarihten turns back into an invalid date. An
// open-ended membership thus survives the file.
QString tarihMetni(const QDate &d) { return d.isValid() ? d.toString(kTarihBicimi) : QString(); }
QDate tarihten(const QJsonValue &v) { return QDate::fromString(v.toString(), kTarihBicimi); }

// Reads errno, so it must run before another system call can overwrite it.
QString sistemHatasi() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The member's permission for this device today, open now: GecisMotoru would judge it first.
bool ozelIzinVar(const CevrimdisiGoruntu &g, uint personelId, int cihazno, const QDate &tarih, int saniye) {
    // Both ends count: a permission that ends at 43200 (12:00:00) still holds in that second,
    // unlike a plan window, which is closed at its end.
    return std::any_of(g.ozelIzinler.cbegin(), g.ozelIzinler.cend(), [&](const CevrimdisiGoruntu::OzelIzin &o) {
        return o.personelId == personelId && o.cihaz == cihazno && o.tarih == tarih && o.basla <= saniye &&
               saniye <= o.bitis;
    });
}

} // namespace

// With azamiSaat 24 an age of 86400 seconds is still accepted and 86401 is not. A negative age
// means the clock now stands before the moment of the snapshot, so the true age is unknown and the
// answer is false.
bool CevrimdisiGoruntu::kullanilabilir(const QDateTime &simdi, int azamiSaat) const {
    if (!alindi.isValid()) return false;
    const qint64 yas = alindi.secsTo(simdi);
    return yas >= 0 && yas <= qint64(azamiSaat) * 3600;
}

// Element positions in each row must match the indexes jsondan reads. Plans are nested in their
// member, so they need no member id of their own.
QByteArray CevrimdisiGoruntu::json() const {
    QJsonArray u;
    for (const Uye &x : uyeler) {
        QJsonArray planlar;
        for (const Plan &p : x.planlar) {
            QJsonArray gun;
            for (int g : p.gunler) gun.append(g);
            planlar.append(QJsonArray{p.kapi, tarihMetni(p.baslangic), tarihMetni(p.bitis), p.tumGunler, gun});
        }
        // The id goes in as qint64 because QJsonValue has no constructor for uint; the wider type
        // holds the whole range.
        u.append(QJsonArray{qint64(x.id), x.kartno, x.isim, tarihMetni(x.giris), tarihMetni(x.cikis), planlar});
    }
    QJsonArray c;
    // The hash has no fixed order, so equal snapshots may give different bytes; each row carries
    // its device number as the key.
    for (auto i = cihazlar.cbegin(); i != cihazlar.cend(); ++i)
        c.append(QJsonArray{i.key(), i->yon, i->kapi, i->antipassback});
    QJsonArray w;
    for (const Pencere &p : pencereler) w.append(QJsonArray{p.id, p.gunId, p.basla, p.bitis, p.adet});
    QJsonArray o;
    for (const OzelIzin &z : ozelIzinler)
        o.append(QJsonArray{qint64(z.personelId), z.cihaz, tarihMetni(z.tarih), z.basla, z.bitis});
    QJsonArray k;
    for (const QString &kart : ziyaretciKartlari) k.append(kart);
    const QJsonObject kok{{QStringLiteral("bicim"), kBicimSurumu},
                          {QStringLiteral("alindi"), alindi.toUTC().toString(Qt::ISODateWithMs)},
                          {QStringLiteral("uyeler"), u},
                          {QStringLiteral("cihazlar"), c},
                          {QStringLiteral("pencereler"), w},
                          {QStringLiteral("ozelIzinler"), o},
                          {QStringLiteral("ziyaretciKartlari"), k}};
    return QJsonDocument(kok).toJson(QJsonDocument::Compact);
}

// Fails on unreadable JSON, another format number or an unreadable time. Damage inside a row does
// not fail the whole: a missing element reads as an undefined value and falls to the default given
// at its place.
Sonuc<CevrimdisiGoruntu> CevrimdisiGoruntu::jsondan(const QByteArray &veri) {
    QJsonParseError hata{};
    const QJsonDocument d = QJsonDocument::fromJson(veri, &hata);
    if (hata.error != QJsonParseError::NoError || !d.isObject())
        return Sonuc<CevrimdisiGoruntu>::basarisiz(
            QStringLiteral("çevrimdışı görüntü okunamadı: %1").arg(hata.errorString()));
    const QJsonObject kok = d.object();
    // A missing number reads as 0, which is refused as well.
    if (kok.value(QStringLiteral("bicim")).toInt() != kBicimSurumu)
        return Sonuc<CevrimdisiGoruntu>::basarisiz(QStringLiteral("çevrimdışı görüntünün biçimi tanınmıyor"));
    CevrimdisiGoruntu g;
    g.alindi = QDateTime::fromString(kok.value(QStringLiteral("alindi")).toString(), Qt::ISODateWithMs);
    if (!g.alindi.isValid())
        return Sonuc<CevrimdisiGoruntu>::basarisiz(QStringLiteral("çevrimdışı görüntünün alındığı an okunamadı"));
    for (const QJsonValue &v : kok.value(QStringLiteral("uyeler")).toArray()) {
        const QJsonArray a = v.toArray();
        Uye x{uint(a.at(0).toInteger()), a.at(1).toString(), a.at(2).toString(), tarihten(a.at(3)), tarihten(a.at(4)), {}};
        for (const QJsonValue &pv : a.at(5).toArray()) {
            const QJsonArray p = pv.toArray();
            Plan plan{p.at(0).toInt(-1), tarihten(p.at(1)), tarihten(p.at(2)), p.at(3).toBool(), {}};
            const QJsonArray gun = p.at(4).toArray();
            // A short list gives 0 for the missing days, which means no schedule on that day.
            for (int i = 0; i < 7; ++i) plan.gunler[size_t(i)] = gun.at(i).toInt();
            x.planlar.append(plan);
        }
        // A member without an id or a card is left out, since cards are the lookup key and id 0
        // marks a row that could not be read.
        if (x.id != 0 && !x.kartno.isEmpty()) g.uyeler.insert(x.kartno, x);
    }
    for (const QJsonValue &v : kok.value(QStringLiteral("cihazlar")).toArray()) {
        const QJsonArray a = v.toArray();
        // The fallbacks repeat the defaults of Cihaz: direction 1, no door group, no
        // anti-passback.
        g.cihazlar.insert(a.at(0).toInt(), Cihaz{a.at(1).toInt(1), a.at(2).toInt(-1), a.at(3).toBool()});
    }
    for (const QJsonValue &v : kok.value(QStringLiteral("pencereler")).toArray()) {
        const QJsonArray a = v.toArray();
        g.pencereler.append(Pencere{a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt(), a.at(4).toInt()});
    }
    for (const QJsonValue &v : kok.value(QStringLiteral("ozelIzinler")).toArray()) {
        const QJsonArray a = v.toArray();
        g.ozelIzinler.append(
            OzelIzin{uint(a.at(0).toInteger()), a.at(1).toInt(), tarihten(a.at(2)), a.at(3).toInt(), a.at(4).toInt()});
    }
    for (const QJsonValue &v : kok.value(QStringLiteral("ziyaretciKartlari")).toArray())
        g.ziyaretciKartlari.insert(v.toString());
    return g;
}

// Selects by date range and not just for today, because the copy has to serve until it is
// azamiSaat hours old. The caller's session must not be inside a transaction, as this function
// opens and ends its own.
CevrimdisiGoruntu cevrimdisiGoruntuAl(const QSqlDatabase &db, const QDateTime &simdi, int azamiSaat) {
    const QDate bugun = simdi.date();
    // Taken on 1 March at 20:00 with azamiSaat 12, the copy may be used until 2 March 08:00, so
    // sonGun is 2 March and plans starting that day are included.
    const QDate sonGun = simdi.addSecs(qint64(azamiSaat) * 3600).date();
    CevrimdisiGoruntu g;
    g.alindi = simdi.toUTC();
    // One read view for all the tables, whatever isolation the session keeps.
    calistir(db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    // The isolation level set just before applies to the next transaction only, so nothing may
    // come between the two statements. The consistent snapshot takes effect under REPEATABLE READ.
    calistir(db, QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
    try {
        // Plans name their member by id while uyeler is keyed by card; this map joins the two and
        // also drops plans of members not selected.
        QHash<uint, QString> kartlar; // member id -> card
        QSqlQuery u = calistir(db,
                               QStringLiteral(
                                   "SELECT id, kartno, adi, soyadi, giristarihi, cikistarihi FROM personel_kartlari "
                                   "WHERE kartno <> '' AND giristarihi <= ? AND (cikistarihi IS NULL "
                                   "OR cikistarihi < '1900-01-09' OR cikistarihi >= ?)"),
                               {TarihYazi(sonGun), TarihYazi(bugun)});
        while (u.next()) {
            CevrimdisiGoruntu::Uye x;
            x.id = u.value(0).toUInt();
            x.kartno = u.value(1).toString();
            x.isim = (u.value(2).toString() + QLatin1Char(' ') + u.value(3).toString()).left(40);
            // A zero start date reads as the first day of the calendar, as in the engine.
            x.giris = u.value(4).toDate().isValid() ? u.value(4).toDate() : QDate(1899, 12, 30);
            const QDate cikis = u.value(5).toDate();
            // Earlier dates stand for no end, the same limit as in the query. cikis then stays
            // invalid, which cevrimdisiKarar reads as open-ended.
            if (cikis.isValid() && cikis >= QDate(1900, 1, 9)) x.cikis = cikis;
            kartlar.insert(x.id, x.kartno);
            g.uyeler.insert(x.kartno, x);
        }
        u.finish();

        // Takes plans whose validity overlaps bugun to sonGun. The order by id is kept in planlar.
        QSqlQuery p = calistir(db,
                               QStringLiteral(
                                   "SELECT Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Pazartesi, Sali, "
                                   "Carsamba, Persembe, Cuma, Cumartesi, Pazar FROM personel_plan "
                                   "WHERE Tarihine >= ? AND Tarihinden <= ? ORDER BY id"),
                               {TarihYazi(bugun), TarihYazi(sonGun)});
        while (p.next()) {
            const auto kart = kartlar.constFind(p.value(0).toUInt());
            if (kart == kartlar.cend() || p.value(1).isNull()) continue;
            CevrimdisiGoruntu::Plan plan;
            plan.kapi = p.value(1).toInt();
            plan.baslangic = p.value(2).toDate();
            plan.bitis = p.value(3).toDate();
            plan.tumGunler = tamsayi(p.value(4)) == 1;
            // Columns 5 to 11 are Monday to Sunday and land in indexes 0 to 6, the order
            // cevrimdisiKarar expects.
            for (int i = 0; i < 7; ++i) plan.gunler[size_t(i)] = tamsayi(p.value(5 + i));
            g.uyeler[*kart].planlar.append(plan);
        }
        p.finish();

        // Tolerances are minutes added to both ends. A window of 09:00 to 18:00 with tolerances
        // -10 and 10 becomes 31800 to 65400, that is 08:50 to 18:10. The order by id matters,
        // because the first open window of a schedule is the one chosen.
        QSqlQuery w = calistir(db,
                               QStringLiteral("SELECT id, gun_id, TIME_TO_SEC(basla) + COALESCE(BasTolerans, 0) * 60, "
                                              "TIME_TO_SEC(bitis) + COALESCE(SonTolerans, 0) * 60, adet FROM gun_detay "
                                              "WHERE gun_id >= 1 AND basla IS NOT NULL AND bitis IS NOT NULL ORDER BY id"));
        while (w.next())
            g.pencereler.append(
                {tamsayi(w.value(0)), tamsayi(w.value(1)), tamsayi(w.value(2)), tamsayi(w.value(3)), tamsayi(w.value(4))});
        w.finish();

        QSqlQuery c = calistir(db, QStringLiteral("SELECT c.cihazno, COALESCE(c.giris_cikis, 1), COALESCE(c.kapi_grubu, 0), "
                                                  "g.antipassback FROM cihazlar c LEFT JOIN kapi_gruplari g ON g.id = "
                                                  "c.kapi_grubu"));
        while (c.next()) {
            const int grup = tamsayi(c.value(2));
            CevrimdisiGoruntu::Cihaz cihaz;
            cihaz.yon = tamsayi(c.value(1), 1);
            // Without a group the device keeps kapi -1 and no anti-passback; the joined column is
            // NULL in that case.
            if (grup >= 1) {
                cihaz.kapi = grup;
                cihaz.antipassback = tamsayi(c.value(3)) != 0;
            }
            g.cihazlar.insert(tamsayi(c.value(0)), cihaz);
        }
        c.finish();

        QSqlQuery o = calistir(db,
                               QStringLiteral(
                                   "SELECT personel_id, cihaz, tarih, TIME_TO_SEC(basla_saat), TIME_TO_SEC(bitis_saat) "
                                   "FROM ozel_izinler WHERE tarih >= ? AND tarih <= ? AND cihaz IS NOT NULL "
                                   "AND basla_saat IS NOT NULL AND bitis_saat IS NOT NULL"),
                               {TarihYazi(bugun), TarihYazi(sonGun)});
        while (o.next())
            g.ozelIzinler.append(
                {o.value(0).toUInt(), tamsayi(o.value(1)), o.value(2).toDate(), tamsayi(o.value(3)), tamsayi(o.value(4))});
        o.finish();

        // These cards serve only to label a refused read as a visitor's; they never admit.
        QSqlQuery k = calistir(db, QStringLiteral("SELECT DISTINCT kartno FROM kartlar WHERE kartno <> ''"));
        while (k.next()) g.ziyaretciKartlari.insert(k.value(0).toString());
        k.finish();
        calistir(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // Run directly on the query, so a failing rollback returns false and the first error is
        // the one rethrown.
        QSqlQuery geriAl(db);
        geriAl.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return g;
}

// Writes a neighbouring file, flushes it, then renames it over the target. Until the rename
// succeeds the old snapshot stays in place, and a failure removes the new file.
Sonuc<> goruntuYaz(const CevrimdisiGoruntu &g, const QString &yol) {
    const QByteArray veri = g.json();
    const QByteArray hedef = QFile::encodeName(yol);
    // Same directory as the target, because rename cannot replace a file across file systems.
    const QByteArray gecici = hedef + ".yeni";
    const int fd = ::open(gecici.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Sonuc<>::basarisiz(QStringLiteral("çevrimdışı görüntü yazılamadı: %1: %2").arg(yol, sistemHatasi()));
    // An older file made with a wider mode keeps it through O_TRUNC.
    bool tamam = ::fchmod(fd, 0600) == 0;
    const char *p = veri.constData();
    qsizetype kalan = veri.size();
    while (tamam && kalan > 0) {
        const ssize_t n = ::write(fd, p, size_t(kalan));
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) tamam = false;
        else {
            // write may take fewer bytes than asked; the loop goes on from where it stopped.
            p += n;
            kalan -= n;
        }
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file.
    tamam = tamam && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    const QString hata = tamam ? QString() : sistemHatasi();
    ::close(fd);
    if (!tamam || ::rename(gecici.constData(), hedef.constData()) != 0) {
        const QString neden = tamam ? sistemHatasi() : hata;
        ::unlink(gecici.constData());
        return Sonuc<>::basarisiz(QStringLiteral("çevrimdışı görüntü yazılamadı: %1: %2").arg(yol, neden));
    }
    // Flushing the directory makes the rename itself last through a power cut. The new file is
    // already in place here, so a failure is not reported.
    const int klasor = ::open(QFile::encodeName(QFileInfo(yol).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (klasor >= 0) {
        ::fsync(klasor);
        ::close(klasor);
    }
    return {};
}

Sonuc<CevrimdisiGoruntu> goruntuOku(const QString &yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return Sonuc<CevrimdisiGoruntu>::basarisiz(
            QStringLiteral("çevrimdışı görüntü açılamadı: %1: %2").arg(yol, f.errorString()));
    return CevrimdisiGoruntu::jsondan(f.readAll());
}

// Starts from a refusal and lets the first rule that applies decide: membership, its dates, a
// special permission, the plans, then a member's exit. The order matters, since each return ends
// the judgement.
GecisSonucu cevrimdisiKarar(const CevrimdisiGoruntu &g, const CevrimdisiGecmis &gecmis, const QString &kartno, int cihazno,
                            int gecisTip, const QDateTime &an) {
    GecisSonucu s;
    s.tarih = an.date();
    // Milliseconds are dropped so the stored time and the window checks use the same whole second.
    s.saat = QTime(an.time().hour(), an.time().minute(), an.time().second());
    s.kartno = kartno;
    s.cihaz = cihazno;
    s.gecisTip = gecisTip;
    s.izin = 2;
    s.kuralKaynagi = KuralKaynagi::Plan;
    s.kuralId = -1;
    // An unknown device: entry, no door group (so no plan admits).
    const CevrimdisiGoruntu::Cihaz cihaz = g.cihazlar.value(cihazno);
    s.yon = cihaz.yon;
    s.kapi = cihaz.kapi;

    const auto uye = g.uyeler.constFind(kartno);
    if (kartno == kOkunamayanKart || uye == g.uyeler.cend()) {
        // Not a current member. A visit is the database's to judge; any other
        // card (an expired member's too) is refused as unknown.
        if (g.ziyaretciKartlari.contains(kartno)) {
            s.tur = GecisSonucu::Tur::Ziyaretci;
            s.mesaj = Mesaj::Diger;
        } else {
            s.tur = GecisSonucu::Tur::Personel;
            s.isim = kTanimsizPersonel;
            s.mesaj = Mesaj::TanimsizPersonel;
        }
        return s;
    }
    s.tur = GecisSonucu::Tur::Personel;
    s.personelId = uye->id;
    s.kartno = uye->kartno.left(20);
    s.isim = uye->isim;
    const QDate &tarih = s.tarih;
    // Both end days belong to the membership: with cikis on 20 March a read on the 20th passes
    // this check and one on the 21st is refused.
    if (tarih < uye->giris || (uye->cikis.isValid() && tarih > uye->cikis)) {
        s.mesaj = Mesaj::TarihHatasi;
        return s;
    }
    // Seconds since midnight, the unit of the windows and permissions: 08:30:15 gives 30615.
    const int saniye = s.saat.msecsSinceStartOfDay() / 1000;
    // A special permission comes before the plans and may need its count.
    if (ozelIzinVar(g, uye->id, cihazno, tarih, saniye)) {
        s.mesaj = Mesaj::Diger;
        return s;
    }
    // Last step of a plan admission. Where anti-passback is on, a member whose last recorded
    // direction at this door group equals the device's is refused, so a second entry needs an exit
    // recorded between. With no admission recorded sonYon gives 0.
    auto gecis = [&](int kuralId) {
        if (cihaz.antipassback && gecmis.sonYon(uye->id, cihaz.kapi) == cihaz.yon) {
            s.mesaj = Mesaj::AntiPassBack;
            return s;
        }
        s.izin = 1;
        s.mesaj = Mesaj::GecisIzniVerildi;
        s.kuralId = kuralId;
        return s;
    };

    // The plans valid today at this door group; of each, the first window of
    // today's day schedule open now (as the engine picks them).
    QList<const CevrimdisiGoruntu::Pencere *> pencereler;
    bool tumGunler = false;
    const int gun = tarih.dayOfWeek();
    for (const CevrimdisiGoruntu::Plan &p : uye->planlar) {
        if (p.kapi != cihaz.kapi || !p.baslangic.isValid() || !p.bitis.isValid() || p.baslangic > tarih || p.bitis < tarih)
            continue;
        tumGunler = tumGunler || p.tumGunler;
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Friday (5) reads gunler[4].
        const int gunId = p.gunler[size_t(gun - 1)];
        if (gunId < 1) continue;
        // The search stops at the first open window of the schedule, even if it has a daily count
        // and a later one has none.
        for (const CevrimdisiGoruntu::Pencere &w : g.pencereler) {
            // With 28800 to 64800, a read at 08:00:00 is inside and one at 18:00:00 is not.
            if (w.gunId != gunId || w.basla > saniye || saniye >= w.bitis) continue;
            // Two plans may share a schedule, so a window is kept once. The pointers lead into g,
            // which must outlive this list.
            if (!pencereler.contains(&w)) pencereler.append(&w);
            break;
        }
    }
    // An all-days plan admits at any hour, so it goes before the windows; no window applies and
    // the rule id is -1.
    if (tumGunler) return gecis(-1);
    // A window with a daily count shares it with every station: only the
    // database can tell whether a use is left.
    for (const CevrimdisiGoruntu::Pencere *w : pencereler)
        if (w->adet == 0) return gecis(w->id);
    // Leaving costs no credit: the engine lets a current member out.
    if (cihaz.yon == 2) {
        // Reached when no plan or uncounted window has decided, so the source changes from Plan to
        // Kontor and the rule id is 0.
        s.izin = 1;
        s.mesaj = Mesaj::GecisIzniVerildi;
        s.kuralKaynagi = KuralKaynagi::Kontor;
        s.kuralId = 0;
        return s;
    }
    s.mesaj = Mesaj::Diger; // credits or a counted window: the database's to judge
    return s;
}

} // namespace velkora
