#include "engine/GecisMotoru.h"

#include "db/IsBirimi.h"
#include "db/Veritabani.h"
#include "helpers/Yardimcilar.h"

#include <QSqlDriver>
#include <algorithm>
#include <QSqlError>
#include <stdexcept>

// Concurrency. With transactional tables (InnoDB) every read runs in one
// transaction under READ COMMITTED:
//  - the member row is read FOR UPDATE first, so two stations reading the same
//    card take turns; the second one reads the balance, the special-permission
//    uses and the anti-passback history only after the first has committed;
//  - a window with a count is locked (its gun_detay row, FOR UPDATE) before its
//    uses are counted, because that count is shared by all members;
//  - locks are always taken in that order (member, then window), so two reads
//    cannot deadlock each other; a deadlock with another client rolls the read
//    back and decides it again, a lock held longer than 5 s ends it with an error.
// On a Galera cluster those locks hold on one node only: what must be exclusive
// across nodes writes a shared row in the same transaction (the member's
// balance by a conditional update; an admission by a counted window or a
// special permission's count moves the rule's turn in kural_siralari), so two
// nodes racing meet at certification, and the loser (error 1213, at a
// statement or at COMMIT) is rolled back and decided again with fresh counts.
// Everything a read writes (log row, charge, feed row, feed trim) is committed
// together, and only then is the verdict sent; a failure rolls it all back.
// On MyISAM tables there are no transactions: the charge is a conditional
// decrement made before the log row is written, and a read whose decrement
// finds the balance already spent is decided again with fresh values.

namespace velkora {
namespace {

// Thrown inside an evaluation when it must be decided again with fresh values.
struct YenidenKarar {};

// A read decided again (a conflict rolled it back, or on MyISAM its charge
// found the balance spent) runs at most this many times in all.
constexpr int kEnCokDeneme = kIsBirimiDenemeSayisi;

// Rows of kural_siralari: the kind of rule, then the rule's own id.
namespace KuralSirasi {
constexpr int Pencere = 1;  // gun_detay.id of a window with a daily count
constexpr int OzelIzin = 2; // ozel_izinler.id of a permission with a count
} // namespace KuralSirasi

// A text value that is never NULL: an empty name is stored as ''.
QVariant metin(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// An empty or zero date reads as day 0 of the calendar the settings count from.
QDate tarihOku(const QVariant &v) {
    const QDate d = v.toDate();
    return d.isValid() ? d : QDate(1899, 12, 30);
}

// The fields every outcome carries.
GecisSonucu sonuc(GecisSonucu::Tur tur, const QDate &tarih, const QTime &saat, const QString &kartno, int cihaz, int yon,
                  int kapi, const QString &isim = {}) {
    GecisSonucu s;
    s.tur = tur;
    s.tarih = tarih;
    s.saat = saat;
    s.kartno = kartno;
    s.cihaz = cihaz;
    s.yon = yon;
    s.kapi = kapi;
    s.isim = isim;
    return s;
}

// An open window of an entry plan, with its daily count once read.
struct Pencere {
    int id = 0;
    int adet = 0;
    int kullanim = 0;
};

// A passage INSERT that also marks its row as decided offline.
QString isaretli(const QString &komut, bool cevrimdisi) {
    if (!cevrimdisi) return komut;
    QString k = komut;
    k.replace(QStringLiteral(") VALUES ("), QStringLiteral(", cevrimdisi) VALUES ("));
    k.chop(1);
    return k + QStringLiteral(", 1)");
}

} // namespace

int ZiyaretciSuresi(const QList<ZiyaretGecisi> &gecisler, int simdi, int ekSaat) {
    if (gecisler.isEmpty()) return 0;
    int toplam = 0;
    bool iceride = gecisler.first().yon == 1;
    int son = gecisler.first().saniye;
    if (!iceride) toplam = ekSaat;
    for (qsizetype i = 1; i < gecisler.size(); ++i) {
        const int t = gecisler[i].saniye;
        if (gecisler[i].yon == 1) {
            if (iceride) toplam += (t < son + ekSaat) ? t - son : ekSaat;
            iceride = true;
        } else {
            if (iceride) toplam += t - son;
            else toplam += (t - son > ekSaat) ? ekSaat : t - son;
            iceride = false;
        }
        son = t;
    }
    if (iceride) toplam += (son + ekSaat > simdi) ? simdi - son : ekSaat;
    return toplam;
}

struct GecisMotoru::Uye {
    uint id = 0;
    QString kartno;
    QString isim;
    QDate giris;
    QDate cikis; // invalid when empty
    int kontor = 0;
};

GecisPolitikasi GecisPolitikasi::icin(Program program, const DavranisAyarlari &ayarlar) {
    GecisPolitikasi p;
    switch (program) {
    case Program::Panel: break;
    case Program::Velkora:
        p.tekrarFiltresi = ayarlar.cihazmodel == 0;
        p.hareketKirp = true;
        p.kararGonder = ayarlar.cihazmodel >= 0 && ayarlar.cihazmodel <= 2;
        p.hareketBildir = true;
        break;
    default: throw std::invalid_argument("GecisMotoru: the engine runs in Velkora or Velkora_Panel only");
    }
    return p;
}

GecisMotoru::GecisMotoru(QSqlDatabase db, const DavranisAyarlari &ayarlar, Program program, CihazAgonder cihazagonder,
                         Saat saat)
    : GecisMotoru(std::move(db), ayarlar, GecisPolitikasi::icin(program, ayarlar), std::move(cihazagonder),
                  std::move(saat)) {}

GecisMotoru::GecisMotoru(QSqlDatabase db, const DavranisAyarlari &ayarlar, GecisPolitikasi politika,
                         CihazAgonder cihazagonder, Saat saat)
    : db_(std::move(db)), ayarlar_(ayarlar), politika_(politika), cihazagonder_(std::move(cihazagonder)),
      saat_(saat ? std::move(saat) : Saat([] { return QDateTime::currentDateTime(); })),
      sonAn_(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC),
      // Member row (locked) with its device and door group read alongside; the
      // device rows are read by subqueries, which a locking read does not lock.
      uyeKilit_(QStringLiteral(
          "SELECT p.id, p.kartno, p.adi, p.soyadi, p.giristarihi, p.cikistarihi, p.kontor, "
          "(SELECT COALESCE(c.giris_cikis, 1) FROM cihazlar c WHERE c.cihazno = ?), "
          "(SELECT COALESCE(c.kapi_grubu, 0) FROM cihazlar c WHERE c.cihazno = ?), "
          "(SELECT g.antipassback FROM cihazlar c JOIN kapi_gruplari g ON g.id = c.kapi_grubu WHERE c.cihazno = ?), "
          "(SELECT g.kontor FROM cihazlar c JOIN kapi_gruplari g ON g.id = c.kapi_grubu WHERE c.cihazno = ?) "
          "FROM (SELECT 1 AS bir) x LEFT JOIN personel_kartlari p ON p.kartno = ? FOR UPDATE")),
      // Special permission (first by id) with the member's own uses of it, and
      // every entry plan of the member for the door group valid today (one row
      // per plan, by id) with the first window of today's day schedule open
      // now. The uses are counted from PlanIndex alone.
      kurallar_(QStringLiteral(
          "SELECT o.id, o.sifreyetki, o.parmakiziyetki, o.kartyetki, o.adet, "
          "(SELECT COUNT(*) FROM personel_giriscikis u WHERE u.girisplan_tip = 1 AND u.girisplan_id = o.id "
          "AND u.giris_izin = 1 AND u.personel_id = o.personel_id), "
          "pl.TumGunler, w.id, w.adet "
          "FROM (SELECT 1 AS bir) x "
          "LEFT JOIN ozel_izinler o ON o.id = (SELECT o2.id FROM ozel_izinler o2 WHERE o2.personel_id = ? "
          "AND o2.cihaz = ? AND o2.tarih = ? AND o2.basla_saat <= ? AND o2.bitis_saat >= ? ORDER BY o2.id LIMIT 1) "
          "LEFT JOIN personel_plan pl ON pl.Personel_ID = ? AND pl.KapiNo = ? AND pl.Tarihinden <= ? "
          "AND pl.Tarihine >= ? "
          "LEFT JOIN gun_detay w ON w.id = (SELECT w2.id FROM gun_detay w2 WHERE w2.gun_id >= 1 AND w2.gun_id = "
          "ELT(?, pl.Pazartesi, pl.Sali, pl.Carsamba, pl.Persembe, pl.Cuma, pl.Cumartesi, pl.Pazar) "
          "AND TIME_TO_SEC(w2.basla) + COALESCE(w2.BasTolerans, 0) * 60 <= ? "
          "AND ? < TIME_TO_SEC(w2.bitis) + COALESCE(w2.SonTolerans, 0) * 60 ORDER BY w2.id LIMIT 1) "
          "ORDER BY pl.id")),
      // The window row is locked before its shared count is read.
      pencereSay_(QStringLiteral(
          "SELECT w.adet, (SELECT COUNT(*) FROM personel_giriscikis u WHERE u.girisplan_tip = 0 "
          "AND u.girisplan_id = w.id AND u.giris_izin = 1 AND u.tarih = ?) FROM gun_detay w WHERE w.id = ? FOR UPDATE")),
      // The newest passage per device of the group (one index dive each), then the newest of those.
      antiPassBack_(QStringLiteral(
          "SELECT pg.giris_cikis FROM (SELECT (SELECT p2.id FROM personel_giriscikis p2 WHERE p2.personel_id = ? "
          "AND p2.cihaz = c.cihazno ORDER BY p2.tarih DESC, p2.saat DESC, p2.id DESC LIMIT 1) AS son "
          "FROM cihazlar c WHERE c.kapi_grubu = ?) s JOIN personel_giriscikis pg ON pg.id = s.son "
          "ORDER BY pg.tarih DESC, pg.saat DESC, pg.id DESC LIMIT 1")),
      ziyaretci_(
          QStringLiteral("SELECT k.ziyaretno, z.id, b.id, z.ziyaretci_id, b.adisoyadi, "
                         "(SELECT TIME_TO_SEC(gz.sure) FROM gunluk_ziyaretler gz WHERE gz.ziyaret_id = k.ziyaretno "
                         "AND gz.sure > '00:00:00' AND EXISTS (SELECT 1 FROM cihazlar c WHERE c.kapi_grubu = gz.Alan_ID) "
                         "ORDER BY gz.id LIMIT 1) "
                         "FROM kartlar k LEFT JOIN ziyaretci_kartlari z ON z.id = k.ziyaretno AND z.cikis_durum = 0 "
                         "AND z.tarih_basla <= ? LEFT JOIN ziyaretci_bilgileri b ON b.id = z.ziyaretci_id "
                         "WHERE k.kartno = ? ORDER BY k.id LIMIT 1")),
      ziyaretGecisleri_(QStringLiteral(
          "SELECT TIME_TO_SEC(saat), giris_cikis FROM ziyaretci_giriscikis WHERE ziyaret_id = ? AND tarih = ? "
          "AND kapi = ? AND giris_izin = 1 ORDER BY saat, giris_cikis, id")),
      kontorDus_(QStringLiteral("UPDATE personel_kartlari SET kontor = kontor - ? WHERE id = ? AND kontor >= ?")),
      personelEkle_(isaretli(
          QStringLiteral(
              "INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, kapi, giris_cikis, "
              "girisplan_tip, girisplan_id, ellegiris, mesaj, gecis_tip, kontor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
          politika.cevrimdisiIsareti)),
      ziyaretciEkle_(isaretli(
          QStringLiteral(
              "INSERT INTO ziyaretci_giriscikis (ziyaret_id, ziyaretci_id, kartno, tarih, saat, ellegiris, giris_izin, "
              "cihaz, kapi, mesaj, giris_cikis) VALUES (?, ?, ?, ?, ?, '0', ?, ?, ?, ?, ?)"),
          politika.cevrimdisiIsareti)),
      hareketEkle_(isaretli(
          QStringLiteral(
              "INSERT INTO hareketler (kartno, isim, tarih, saat, kapi_id, cihaz, gecisdurum, durummesaj, giris_cikis, "
              "gecis_tip) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          politika.cevrimdisiIsareti)),
      tanimsizEkle_(isaretli(
          QStringLiteral(
              "INSERT INTO hareketler (kartno, isim, tarih, saat, cihaz, gecisdurum, durummesaj) VALUES (?, ?, ?, ?, ?, 2, ?)"),
          politika.cevrimdisiIsareti)),
      hareketSay_(QStringLiteral("SELECT COUNT(*) FROM hareketler")),
      hareketSil_(QStringLiteral("DELETE FROM hareketler ORDER BY id LIMIT ?")),
      siraIlerlet_(QStringLiteral(
          "INSERT INTO kural_siralari (tur, kimlik, sira) VALUES (?, ?, 1) ON DUPLICATE KEY UPDATE sira = sira + 1")) {}

HazirKomut &GecisMotoru::calistir(HazirKomut &k, std::initializer_list<QVariant> degerler) {
    return k.calistir(db_, degerler, &istek_);
}

void GecisMotoru::hazirla() {
    if (hazir_) return;
    ++istek_;
    QSqlError hata;
    const bool tablolar = tablolarIslemli(db_,
                                          {QStringLiteral("personel_kartlari"), QStringLiteral("personel_giriscikis"),
                                           QStringLiteral("gun_detay"), QStringLiteral("hareketler"),
                                           QStringLiteral("ziyaretci_giriscikis")},
                                          &hata);
    // A lost server must reach the host as an error, not pass for MyISAM.
    if (hata.isValid()) throw VeritabaniHatasi(QStringLiteral("tablolarIslemli"), hata);
    islemli_ = tablolar && db_.driver()->hasFeature(QSqlDriver::Transactions);
    if (islemli_) {
        // A database no desk has started on since the table came keeps to the
        // row locks, which serialise the stations of one server.
        ++istek_;
        siraVar_ = tablolarIslemli(db_, {QStringLiteral("kural_siralari")}, &hata);
        if (hata.isValid()) throw VeritabaniHatasi(QStringLiteral("tablolarIslemli"), hata);
        velkora::calistir(db_, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        // A station must not hang on a lock held by a stuck client: give up, roll back, report.
        velkora::calistir(db_, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 5"));
        istek_ += 2;
    }
    hazir_ = true;
}

void GecisMotoru::islemBaslat() {
    if (!islemli_ || islemde_) return;
    ++istek_;
    if (!db_.transaction()) throw VeritabaniHatasi(QStringLiteral("START TRANSACTION"), db_.lastError());
    islemde_ = true;
}

void GecisMotoru::islemBitir() {
    if (!islemde_) return;
    ++istek_;
    islemde_ = false;
    try {
        ++istek_;
        islemHalaAcik(db_);
    } catch (const VeritabaniHatasi &) {
        db_.rollback();
        throw;
    }
    if (!db_.commit()) {
        const QSqlError hata = db_.lastError();
        db_.rollback();
        throw VeritabaniHatasi(QStringLiteral("COMMIT"), hata);
    }
}

void GecisMotoru::islemGeriAl() noexcept {
    if (!islemde_) return;
    islemde_ = false;
    ++istek_;
    db_.rollback();
}

void GecisMotoru::komutlariBirak() {
    // The host may reopen the connection after an error: prepare everything again next time.
    for (HazirKomut *k :
         {&uyeKilit_, &kurallar_, &pencereSay_, &antiPassBack_, &ziyaretci_, &ziyaretGecisleri_, &kontorDus_, &personelEkle_,
          &ziyaretciEkle_, &hareketEkle_, &tanimsizEkle_, &hareketSay_, &hareketSil_, &siraIlerlet_})
        k->birak();
    hazir_ = false;
}

bool GecisMotoru::tekrarFiltresi(const QString &kartno, int cihazno, const QDateTime &an) {
    if (politika_.tekrarFiltresi && kartno == sonKart_ && cihazno == sonCihaz_ &&
        an.addSecs(-ayarlar_.pespesegecisaraligi) < sonAn_)
        return true;
    sonKart_ = kartno.left(20);
    sonCihaz_ = cihazno;
    sonAn_ = an;
    return false;
}

std::optional<GecisSonucu> GecisMotoru::GecisKontrol(const QString &kartno, int cihazno, int gecisTip) {
    if (gecisTip < 0 || gecisTip > 127) throw std::invalid_argument("GecisKontrol: passage type outside 0..127");
    const QDateTime simdi = saat_();
    const QDate tarih = simdi.date();
    const QTime saat(simdi.time().hour(), simdi.time().minute(), simdi.time().second());
    // Compared as plain calendar moments: a clock change must not open the filter.
    if (tekrarFiltresi(kartno, cihazno, QDateTime(tarih, saat, Qt::UTC))) return std::nullopt;

    if (kartno == kOkunamayanKart) return TanimsizGecisKaydet(cihazno, kTanimsizPersonel, kartno, Mesaj::TanimsizPersonel);

    for (int deneme = 0;; ++deneme) {
        try {
            hazirla();
            islemBaslat();
            GecisSonucu s = degerlendir(kartno, cihazno, gecisTip, tarih, saat, deneme);
            if (kayitSonrasi_) kayitSonrasi_();
            islemBitir();
            return bitir(std::move(s));
        } catch (const YenidenKarar &) {
            islemGeriAl();
        } catch (const VeritabaniHatasi &e) {
            // A deadlock victim or, on a cluster, a read whose writes lost
            // certification (also at COMMIT): rolled back, decided again.
            islemGeriAl();
            if (!isBirimiTekrarlanir(e.hata())) {
                komutlariBirak();
                throw;
            }
            if (deneme + 1 >= kEnCokDeneme) {
                komutlariBirak();
                throw MesgulHatasi(e);
            }
            cakismadanSonraBekle(deneme + 1);
        } catch (...) {
            islemGeriAl(); // never leave a transaction open for the next read
            throw;
        }
    }
}

GecisSonucu GecisMotoru::degerlendir(const QString &kartno, int cihazno, int gecisTip, const QDate &tarih, const QTime &saat,
                                     int deneme) {
    HazirKomut &q = calistir(uyeKilit_, {cihazno, cihazno, cihazno, cihazno, kartno});
    if (!q.next())
        throw VeritabaniHatasi(uyeKilit_.metin(), QSqlError(QStringLiteral("no row"), {}, QSqlError::UnknownError));

    Cihaz cihaz; // unknown device: entry, no group, no anti-passback, price 0
    if (!q.value(8).isNull()) {
        cihaz.yon = tamsayi(q.value(7), 1);
        const int grup = q.value(8).toInt();
        if (grup >= 1) {
            cihaz.kapi = grup;
            cihaz.antipassback = tamsayi(q.value(9));
            cihaz.fiyat = tamsayi(q.value(10));
        } else {
            cihaz.fiyat = 1;
        }
    }
    if (q.value(0).isNull()) {
        q.finish();
        return ziyaretciDegerlendir(kartno, cihaz, cihazno, gecisTip, tarih, saat);
    }
    Uye uye;
    uye.id = q.value(0).toUInt();
    uye.kartno = q.value(1).toString().left(20);
    uye.isim = (q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString()).left(40);
    uye.giris = tarihOku(q.value(4));
    uye.cikis = q.value(5).toDate();
    uye.kontor = tamsayi(q.value(6));
    q.finish();
    return uyeDegerlendir(uye, cihaz, cihazno, gecisTip, tarih, saat, deneme);
}

GecisSonucu GecisMotoru::uyeDegerlendir(const Uye &uye, const Cihaz &cihaz, int cihazno, int gecisTip, const QDate &tarih,
                                        const QTime &saat, int deneme) {
    GecisSonucu s = sonuc(GecisSonucu::Tur::Personel, tarih, saat, uye.kartno, cihazno, cihaz.yon, cihaz.kapi, uye.isim);
    s.gecisTip = gecisTip;
    s.personelId = uye.id;

    auto karar = [&](int izin, int mesaj, int kuralId, int kaynak, int kontor = 0) {
        s.izin = izin;
        s.mesaj = mesaj;
        s.kuralId = kuralId;
        s.kuralKaynagi = kaynak;
        s.kontor = kontor;
        gecKaldiysaReddet(s);
        if (personelYaz(s) == KayitDurumu::KontorYetmedi) {
            // Another station spent the credits between our read and our charge.
            if (deneme + 1 < kEnCokDeneme) throw YenidenKarar{};
            s.izin = 2;
            s.mesaj = Mesaj::HakYok;
            s.kuralKaynagi = KuralKaynagi::Plan;
            s.kuralId = -1;
            s.kontor = 0;
            personelYaz(s);
        }
        return s;
    };
    auto antiPassBack = [&] { return AntiPassBackKontrol(uye.id, cihaz.yon, cihaz.antipassback, cihaz.kapi); };

    // M1: membership dates; an end date before 1900-01-09 counts as none.
    const bool bitisVar = uye.cikis.isValid() && uye.cikis >= QDate(1900, 1, 9);
    if (tarih < uye.giris || (bitisVar && tarih > uye.cikis)) return karar(2, Mesaj::TarihHatasi, -1, KuralKaynagi::Plan);

    const QString tarihYazi = TarihYazi(tarih);
    const QString saatYazi = SaatYazi(saat);
    const int gun = tarih.dayOfWeek();
    const int simdiSn = saat.msecsSinceStartOfDay() / 1000;
    // The member's entry plans for the group come one row each. A member may
    // hold several (two memberships, or a plan added on the card next to one
    // from the wizard); any plan that admits lets the member pass, whatever the
    // order of the rows.
    HazirKomut &k = calistir(kurallar_, {uye.id, cihazno, tarihYazi, saatYazi, saatYazi, uye.id, cihaz.kapi, tarihYazi,
                                         tarihYazi, gun, simdiSn, simdiSn});
    if (!k.next())
        throw VeritabaniHatasi(kurallar_.metin(), QSqlError(QStringLiteral("no row"), {}, QSqlError::UnknownError));
    const bool izinVar = !k.value(0).isNull();
    const int izinId = tamsayi(k.value(0));
    const int yetki = gecisTip == 0   ? tamsayi(k.value(1))
                      : gecisTip == 1 ? tamsayi(k.value(2))
                      : gecisTip == 2 ? tamsayi(k.value(3))
                                      : 0; // other methods: no permission flag applies
    const int izinAdet = tamsayi(k.value(4));
    const int izinKullanim = tamsayi(k.value(5));
    bool tumGunler = false;
    QList<Pencere> pencereler; // the open window of each plan, in plan order
    do {
        tumGunler = tumGunler || tamsayi(k.value(6)) == 1;
        if (k.value(7).isNull()) continue;
        const Pencere w{tamsayi(k.value(7)), tamsayi(k.value(8))};
        if (!std::any_of(pencereler.cbegin(), pencereler.cend(), [&](const Pencere &x) { return x.id == w.id; }))
            pencereler.append(w);
    } while (k.next());
    k.finish();

    // M2: special permission.
    bool dusus = false;
    if (izinVar) {
        if (yetki == 1) {
            if (izinAdet == 0 || izinKullanim < izinAdet) {
                if (antiPassBack()) {
                    if (izinAdet != 0) siraIlerlet(KuralSirasi::OzelIzin, izinId);
                    return karar(1, Mesaj::GecisIzniVerildi, izinId, KuralKaynagi::OzelIzin);
                }
                return karar(2, Mesaj::AntiPassBack, izinId, KuralKaynagi::OzelIzin);
            }
            if (ayarlar_.OzelIzinYasaklasin == 1) return karar(2, Mesaj::HakYok, izinId, KuralKaynagi::OzelIzin);
            dusus = true;
        } else {
            if (ayarlar_.OzelIzinYasaklasin == 1) {
                // 11 + type names the method; a method without a flag of its own gets 3.
                const int mesaj = gecisTip <= 2 ? Mesaj::YontemIzniYok + gecisTip : Mesaj::YetkiYok;
                return karar(2, mesaj, izinId, KuralKaynagi::OzelIzin);
            }
            dusus = true;
        }
    }

    // M3: entry plan at any time of day.
    if (tumGunler) {
        if (antiPassBack()) return karar(1, Mesaj::GecisIzniVerildi, -1, KuralKaynagi::Plan);
        return karar(2, Mesaj::AntiPassBack, -1, KuralKaynagi::Plan);
    }

    // M5: credits (also what a used-up window falls back to).
    auto kontorKurali = [&](int doluPencere) {
        if (uye.kontor < cihaz.fiyat) {
            if (cihaz.yon == 2) return karar(1, Mesaj::GecisIzniVerildi, 0, KuralKaynagi::Kontor);
            if (doluPencere > 0) return karar(2, Mesaj::HakYok, doluPencere, KuralKaynagi::Plan);
            if (dusus) return karar(2, Mesaj::HakYok, izinId, KuralKaynagi::Plan);
            return karar(2, Mesaj::YetkiYok, -1, KuralKaynagi::Plan);
        }
        return karar(1, Mesaj::GecisIzniVerildi, 0, KuralKaynagi::Kontor, cihaz.yon == 1 ? cihaz.fiyat : 0);
    };

    // M4: no open window → credits.
    if (pencereler.isEmpty()) return kontorKurali(0);

    // M6: the shared daily counts. The windows with a count are locked in the
    // order of their ids (the same for every member, so two reads cannot lock
    // them crosswise), then the plans are tried in their own order.
    QList<Pencere> sayilan;
    for (const Pencere &w : pencereler)
        if (w.adet != 0) sayilan.append(w);
    std::sort(sayilan.begin(), sayilan.end(), [](const Pencere &x, const Pencere &y) { return x.id < y.id; });
    for (const Pencere &w : sayilan) {
        HazirKomut &p = calistir(pencereSay_, {tarihYazi, w.id});
        const bool satirVar = p.next();
        const int adet = satirVar ? tamsayi(p.value(0)) : 0;
        const int kullanim = satirVar ? tamsayi(p.value(1)) : 0;
        p.finish();
        for (Pencere &x : pencereler)
            if (x.id == w.id) {
                x.adet = adet;
                x.kullanim = kullanim;
            }
    }
    for (const Pencere &w : pencereler) {
        if (w.adet == 0) {
            if (antiPassBack()) return karar(1, Mesaj::GecisIzniVerildi, w.id, KuralKaynagi::Plan);
            return karar(2, Mesaj::AntiPassBack, -1, KuralKaynagi::Plan);
        }
        if (w.kullanim < w.adet) {
            if (antiPassBack()) {
                siraIlerlet(KuralSirasi::Pencere, w.id);
                return karar(1, Mesaj::GecisIzniVerildi, w.id, KuralKaynagi::Plan);
            }
            return karar(2, Mesaj::AntiPassBack, w.id, KuralKaynagi::Plan);
        }
    }
    // Every open window has reached its count: the first plan's window is named.
    return kontorKurali(pencereler.first().id);
}

bool GecisMotoru::AntiPassBackKontrol(uint personelId, int yon, int bayrak, int kapiGrubu) {
    if (bayrak == 0) return true;
    HazirKomut &q = calistir(antiPassBack_, {personelId, kapiGrubu});
    const int sonYon = q.next() ? tamsayi(q.value(0)) : 0;
    q.finish();
    return sonYon != yon;
}

GecisSonucu GecisMotoru::ziyaretciDegerlendir(const QString &kartno, const Cihaz &cihaz, int cihazno, int gecisTip,
                                              const QDate &tarih, const QTime &saat) {
    const QString tarihYazi = TarihYazi(tarih);
    HazirKomut &q = calistir(ziyaretci_, {tarihYazi + QLatin1Char(' ') + SaatYazi(saat), kartno});
    GecisSonucu s = sonuc(GecisSonucu::Tur::Ziyaretci, tarih, saat, kartno, cihazno, cihaz.yon, cihaz.kapi);
    if (!q.next()) {
        // Unknown card: recorded as a member passage under member id 0.
        q.finish();
        s.tur = GecisSonucu::Tur::Personel; // unknown card
        s.isim = kTanimsizPersonel;
        s.izin = 2;
        s.mesaj = Mesaj::TanimsizPersonel;
        s.kuralId = -1;
        s.kuralKaynagi = KuralKaynagi::Plan;
        s.gecisTip = gecisTip;
        personelYaz(s);
        return s;
    }
    const int ziyaretNo = tamsayi(q.value(0));
    const bool acik = !q.value(1).isNull() && !q.value(2).isNull();
    const int ziyaretciId = tamsayi(q.value(3));
    const QString ad = q.value(4).toString().left(30);
    const bool sureVar = !q.value(5).isNull();
    const int sure = tamsayi(q.value(5));
    q.finish();

    auto karar = [&](int ziyaretId, int zId, const QString &isim, int izin, int mesaj) {
        s.ziyaretId = ziyaretId;
        s.ziyaretciId = zId;
        s.isim = isim;
        s.izin = izin;
        s.mesaj = mesaj;
        gecKaldiysaReddet(s);
        ziyaretciYaz(s);
        return s;
    };

    // V1: the visit must be open now.
    if (!acik) {
        if (ziyaretNo != 0) return karar(ziyaretNo, 0, QString(), 2, Mesaj::ZiyaretSaatiDisi);
        return karar(0, 0, kTanimsizZiyaretci, 2, Mesaj::KartZiyareteAcilmamis);
    }
    // V2: a daily allowance at an area that has a door.
    if (!sureVar) return karar(ziyaretNo, ziyaretciId, ad, 2, Mesaj::YetkiYok);
    // V3: leaving is always allowed.
    if (cihaz.yon == 2) return karar(ziyaretNo, ziyaretciId, ad, 1, Mesaj::GecisIzniVerildi);
    // V4: time spent today at this door group.
    HazirKomut &g = calistir(ziyaretGecisleri_, {ziyaretNo, tarihYazi, cihaz.kapi});
    QList<ZiyaretGecisi> gecisler;
    while (g.next()) gecisler.append({tamsayi(g.value(0)), tamsayi(g.value(1))});
    g.finish();
    if (gecisler.isEmpty()) return karar(ziyaretNo, ziyaretciId, ad, 1, Mesaj::GecisIzniVerildi);
    const int ekSaat = ayarlar_.EkSaat.isValid() ? ayarlar_.EkSaat.msecsSinceStartOfDay() / 1000 : 0;
    const int harcanan = ZiyaretciSuresi(gecisler, saat.msecsSinceStartOfDay() / 1000, ekSaat);
    if (harcanan >= sure) return karar(ziyaretNo, ziyaretciId, ad, 2, Mesaj::HakYok);
    return karar(ziyaretNo, ziyaretciId, ad, 1, Mesaj::GecisIzniVerildi);
}

GecisMotoru::KayitDurumu GecisMotoru::personelYaz(const GecisSonucu &s) {
    if (s.izin == 1 || ayarlar_.izinsizlerikaydet) {
        // The charge comes first and only if the balance still covers it, so a
        // lost race is noticed before anything is written.
        if (s.kontor > 0) {
            HazirKomut &d = calistir(kontorDus_, {s.kontor, s.personelId, s.kontor});
            const int etkilenen = d.numRowsAffected();
            d.finish();
            if (etkilenen < 1) return KayitDurumu::KontorYetmedi;
        }
        calistir(personelEkle_, {s.personelId, TarihYazi(s.tarih), SaatYazi(s.saat), s.izin, s.cihaz, s.kapi, s.yon,
                                 s.kuralKaynagi, s.kuralId, s.mesaj, s.gecisTip, s.kontor})
            .finish();
    }
    calistir(hareketEkle_, {metin(s.kartno.left(20)), metin(s.isim), TarihYazi(s.tarih), SaatYazi(s.saat), s.kapi, s.cihaz,
                            s.izin, s.mesaj, s.yon, s.gecisTip})
        .finish();
    hareketKirp();
    return KayitDurumu::Tamam;
}

void GecisMotoru::ziyaretciYaz(const GecisSonucu &s) {
    if (s.izin == 1 || ayarlar_.izinsizlerikaydet) {
        calistir(ziyaretciEkle_, {s.ziyaretId, s.ziyaretciId, metin(s.kartno.left(20)), TarihYazi(s.tarih), SaatYazi(s.saat),
                                  s.izin, s.cihaz, s.kapi, s.mesaj, s.yon})
            .finish();
    }
    // A visitor's feed row always says "card", whatever the terminal's method.
    calistir(hareketEkle_, {metin(s.kartno.left(20)), metin(s.isim), TarihYazi(s.tarih), SaatYazi(s.saat), s.kapi, s.cihaz,
                            s.izin, s.mesaj, s.yon, 2})
        .finish();
    hareketKirp();
}

void GecisMotoru::tanimsizYaz(const GecisSonucu &s) {
    calistir(tanimsizEkle_,
             {metin(s.kartno.left(20)), metin(s.isim), TarihYazi(s.tarih), SaatYazi(s.saat), s.cihaz, s.mesaj})
        .finish();
    hareketKirp();
}

void GecisMotoru::hareketKirp() {
    if (!politika_.hareketKirp) return;
    HazirKomut &q = calistir(hareketSay_, {});
    const int sayi = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    if (sayi > ayarlar_.HareketSilLimit && ayarlar_.HareketSilSayi > 0)
        calistir(hareketSil_, {ayarlar_.HareketSilSayi}).finish();
}

void GecisMotoru::siraIlerlet(int tur, int kimlik) {
    if (siraVar_) calistir(siraIlerlet_, {tur, kimlik}).finish();
}

void GecisMotoru::gecKaldiysaReddet(GecisSonucu &s) const {
    if (s.izin != 1 || !gecKaldi_ || !gecKaldi_()) return;
    s.izin = 2;
    s.mesaj = Mesaj::Diger;
    s.kontor = 0;
}

GecisSonucu GecisMotoru::bitir(GecisSonucu s) {
    if (s.tur == GecisSonucu::Tur::Ziyaretci) s.isim += kZiyaretciEki;
    if (politika_.kararGonder && cihazagonder_) {
        cihazagonder_(s.cihaz, s.izin, s.kartno, s.isim);
        s.gonderildi = true;
    }
    if (politika_.hareketBildir && hareketDegisti_) hareketDegisti_();
    return s;
}

GecisSonucu GecisMotoru::tekKayit(GecisSonucu s, const std::function<void(GecisSonucu &)> &yaz) {
    try {
        hazirla();
        islemBaslat();
        yaz(s);
        islemBitir();
    } catch (...) {
        islemGeriAl();
        komutlariBirak();
        throw;
    }
    return bitir(std::move(s));
}

GecisSonucu GecisMotoru::PersonelGecisKaydet(uint personelId, const QString &kartno, const QString &isim, int kontor,
                                             int gecisTip, int mesaj, int kuralId, int kuralKaynagi, int yon, int kapi,
                                             int cihazno, int izin, const QTime &saat, const QDate &tarih) {
    GecisSonucu s = sonuc(GecisSonucu::Tur::Personel, tarih, saat, kartno, cihazno, yon, kapi, isim);
    s.personelId = personelId;
    s.kontor = kontor;
    s.gecisTip = gecisTip;
    s.mesaj = mesaj;
    s.kuralId = kuralId;
    s.kuralKaynagi = kuralKaynagi;
    s.izin = izin;
    return tekKayit(std::move(s), [this](GecisSonucu &k) {
        if (personelYaz(k) == KayitDurumu::KontorYetmedi) {
            // The balance no longer covers the charge: record a refusal instead.
            k.izin = 2;
            k.mesaj = Mesaj::HakYok;
            k.kontor = 0;
            personelYaz(k);
        }
    });
}

GecisSonucu GecisMotoru::ZiyaretciGecisKaydet(int ziyaretId, int ziyaretciId, const QString &isim, int mesaj, int yon,
                                              int kapi, int cihazno, int izin, const QTime &saat, const QDate &tarih,
                                              const QString &kartno) {
    GecisSonucu s = sonuc(GecisSonucu::Tur::Ziyaretci, tarih, saat, kartno, cihazno, yon, kapi, isim);
    s.ziyaretId = ziyaretId;
    s.ziyaretciId = ziyaretciId;
    s.mesaj = mesaj;
    s.izin = izin;
    return tekKayit(std::move(s), [this](GecisSonucu &k) { ziyaretciYaz(k); });
}

GecisSonucu GecisMotoru::TanimsizGecisKaydet(int cihazno, const QString &isim, const QString &kartno, int mesaj) {
    const QDateTime simdi = saat_();
    GecisSonucu s = sonuc(GecisSonucu::Tur::Tanimsiz, simdi.date(),
                          QTime(simdi.time().hour(), simdi.time().minute(), simdi.time().second()), kartno, cihazno, 1, -1,
                          isim);
    s.izin = 2;
    s.mesaj = mesaj;
    return tekKayit(std::move(s), [this](GecisSonucu &k) { tanimsizYaz(k); });
}

} // namespace velkora
