#include "automessage/PlanTarayici.h"

#include "automessage/MesajFonksiyonlari.h"
#include "data/VeriKurallari.h"
#include "db/IstemciTutamagi.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"
#include "helpers/Yardimcilar.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>
#include <tuple>
#include <vector>

#include <mysql.h>

namespace velkora {
namespace {

// The instalment lookups give one integer per member and reminder kind: the
// instalment's due day (TO_DAYS) in the high 32 bits and its id in the low
// ones, so MIN() picks the first instalment by due date, then id, in one
// grouped pass over odeme_plani. A zero date counts as day 0 (it sorts first,
// as the date itself would).
constexpr qint64 kGunCarpani = 4294967296LL;
// TO_DAYS() of a date plus this is its Julian day.
constexpr qint64 kJulyenFarki = 1721060;

QDate gunSayisindanTarih(qint64 gun) { return gun <= 0 ? QDate() : QDate::fromJulianDay(gun + kJulyenFarki); }

// Everything of one due plan the scan needs, as the plan query reads it.
struct Aday {
    int id = 0;
    int personel = 0;
    int tip = 0;
    QString saat;
    int gonderimSekli = 0;
    bool uyariVer = false;
    QString mesajAdi;
    int ozelGun = 0;
    QString adi, soyadi;
    QString telefon; // the chosen phone
    QString mail;
    int taksit = 0;   // odeme_plani.id (kinds 0 to 4)
    QDate vade;       // its due date
    int uyelik = 0;   // personel_plan.id (kind 6)
    QDate bitis;      // its end date
    QString kapi;     // its door group's name
    int tipTuru = -1; // mesaj_tipleri.Tip of a special day (kind 5)
    QDate ozelTarih;  // the member's date a member-date special day names
};

struct MesajTipi {
    int tip = 0;
    QString kalip;
    int sutun = -1; // for Tip 1: index into the checked date columns, -1 when not usable
    QString alan;   // Ozluk_Alani as stored (trimmed)
};

// One value of a row to insert: a number or a text (UTF-8).
struct Deger {
    int sayi = 0;
    QByteArray metin;
    bool metinMi = false;
    Deger(int s) : sayi(s) {}
    Deger(const QString &m) : metin(m.toUtf8()), metinMi(true) {}
};

// Multi-row INSERT of bound values through the connection's client handle:
// tens of thousands of rows would spend most of their time in Qt's per-value
// binding otherwise. Full batches share one prepared statement; the handle is
// the session (and the transaction) of the QSqlDatabase.
class TopluEkleme {
public:
    TopluEkleme(const QSqlDatabase &db, QString bas, QString satirYeri, int sutun)
        : bas_(std::move(bas)), satirYeri_(std::move(satirYeri)), sutun_(sutun) {
        baglanti_ = istemciTutamagi(db);
    }
    ~TopluEkleme() {
        if (tam_) mysql_stmt_close(tam_);
    }
    TopluEkleme(const TopluEkleme &) = delete;
    TopluEkleme &operator=(const TopluEkleme &) = delete;

    void ekle(const std::vector<Deger> &degerler) {
        const qsizetype satirSayisi = qsizetype(degerler.size()) / sutun_;
        for (qsizetype ilk = 0; ilk < satirSayisi; ilk += kParti) {
            const int n = int(std::min<qsizetype>(kParti, satirSayisi - ilk));
            if (n == kParti) {
                if (!tam_) tam_ = hazirla(n);
                calistir(tam_, degerler, ilk * sutun_, n);
            } else {
                MYSQL_STMT *kalan = hazirla(n);
                try {
                    calistir(kalan, degerler, ilk * sutun_, n);
                } catch (...) {
                    mysql_stmt_close(kalan);
                    throw;
                }
                mysql_stmt_close(kalan);
            }
        }
    }

private:
    static constexpr int kParti = 200; // larger statements cost the server more per row

    QString metin(int n) const { return bas_ + QStringList(n, satirYeri_).join(u','); }

    [[noreturn]] void hata(MYSQL_STMT *st, const char *ne, int n) const {
        const QSqlError e(QString::fromLatin1(ne),
                          st          ? QString::fromUtf8(mysql_stmt_error(st))
                          : baglanti_ ? QString::fromUtf8(mysql_error(baglanti_))
                                      : QStringLiteral("the database connection is not open"),
                          QSqlError::StatementError, st ? QString::number(mysql_stmt_errno(st)) : QString());
        throw VeritabaniHatasi(metin(std::min(n, 1)), e);
    }

    MYSQL_STMT *hazirla(int n) const {
        if (!baglanti_) hata(nullptr, "no connection", n);
        MYSQL_STMT *st = mysql_stmt_init(baglanti_);
        if (!st) hata(nullptr, "mysql_stmt_init", n);
        const QByteArray m = metin(n).toUtf8();
        if (mysql_stmt_prepare(st, m.constData(), m.size())) {
            const QSqlError e(QStringLiteral("prepare"), QString::fromUtf8(mysql_stmt_error(st)), QSqlError::StatementError,
                              QString::number(mysql_stmt_errno(st)));
            mysql_stmt_close(st);
            throw VeritabaniHatasi(metin(1), e);
        }
        return st;
    }

    void calistir(MYSQL_STMT *st, const std::vector<Deger> &degerler, qsizetype ilk, int n) const {
        const size_t adet = size_t(n) * size_t(sutun_);
        std::vector<MYSQL_BIND> baglar(adet, MYSQL_BIND{});
        std::vector<unsigned long> boylar(adet, 0);
        for (size_t i = 0; i < adet; ++i) {
            const Deger &d = degerler[size_t(ilk) + i];
            MYSQL_BIND &b = baglar[i];
            if (d.metinMi) {
                boylar[i] = static_cast<unsigned long>(d.metin.size());
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = const_cast<char *>(d.metin.constData());
                b.buffer_length = boylar[i];
                b.length = &boylar[i];
            } else {
                b.buffer_type = MYSQL_TYPE_LONG;
                b.buffer = const_cast<int *>(&d.sayi);
            }
        }
        if (mysql_stmt_bind_param(st, baglar.data())) hata(st, "bind", n);
        if (mysql_stmt_execute(st)) hata(st, "execute", n);
    }

    QString bas_, satirYeri_;
    int sutun_;
    MYSQL *baglanti_ = nullptr;
    MYSQL_STMT *tam_ = nullptr;
};

} // namespace
} // namespace velkora

// Tens of thousands of candidates: the lists grow and sort by moving bytes.
Q_DECLARE_TYPEINFO(velkora::Aday, Q_RELOCATABLE_TYPE);

namespace velkora {

// The rows a scan writes, in the order the steps make them.
struct PlanTarayici::Yazilacak {
    std::vector<Deger> kuyruk; // 8 values a row
    int kuyrukSayisi = 0;
    std::vector<Deger> uyari; // 2 values a row
    int uyariSayisi = 0;
};

PlanTarayici::PlanTarayici(QSqlDatabase db, QStringList ozelAlanlar)
    : db_(std::move(db)), ozelAlanlar_(std::move(ozelAlanlar)) {}

QStringList PlanTarayici::sutunlariDogrula() {
    QSqlQuery q = calistir(db_,
                           QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.columns "
                                          "WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = ?"),
                           {QStringLiteral("personel_kartlari")});
    QHash<QString, QString> tarihSutunlari; // lower-case name → real name
    while (q.next()) {
        const QString tur = q.value(1).toString().toLower();
        if (tur == QLatin1String("date") || tur == QLatin1String("datetime") || tur == QLatin1String("timestamp"))
            tarihSutunlari.insert(q.value(0).toString().toLower(), q.value(0).toString());
    }
    QStringList notlar;
    sutunlar_.clear();
    for (const QString &ad : ozelAlanlar_) {
        const auto it = tarihSutunlari.constFind(ad.trimmed().toLower());
        if (it == tarihSutunlari.constEnd()) {
            notlar.append(QStringLiteral("OzelAlanlar: \"%1\" personel_kartlari tablosunda bir tarih sütunu değil, "
                                         "kullanılmayacak")
                              .arg(ad));
            continue;
        }
        if (!sutunlar_.contains(*it, Qt::CaseInsensitive)) sutunlar_.append(*it);
    }
    dogrulandi_ = true;
    return notlar;
}

TaramaSonucu PlanTarayici::PlanlaraBak(const QDate &bugun) {
    if (!dogrulandi_) sutunlariDogrula();
    TaramaSonucu sonuc;

    // All reads come first and all writes follow in one transaction, so a scan
    // that fails anywhere leaves the queue and the warnings as they were. (On
    // tables without transactions a failure while writing may still leave part
    // of it; the old rows go first there, so a row is never queued twice.)
    const bool islemli = tablolarIslemli(db_, {QStringLiteral("mesaj_tampon"), QStringLiteral("uyari_tampon")});
    if (islemli && !db_.transaction()) throw VeritabaniHatasi(QStringLiteral("START TRANSACTION"), db_.lastError());
    try {
        const Yazilacak y = oku(bugun, sonuc);
        QElapsedTimer sure;
        sure.start();
        calistir(db_, QStringLiteral("DELETE FROM mesaj_tampon WHERE Tip > 0"));
        TopluEkleme(db_,
                    QStringLiteral("INSERT INTO mesaj_tampon (Mesaj, Telefonlar, HataKodu, Durum, Tip, MesajID, Saat, "
                                   "TabloID, MailAdres, GonderimSekli) VALUES "),
                    QStringLiteral("(?, ?, 0, 0, ?, ?, ?, ?, ?, ?)"), 8)
            .ekle(y.kuyruk);
        TopluEkleme(db_, QStringLiteral("INSERT INTO uyari_tampon (PersonelID, Mesaj, Secim) VALUES "),
                    QStringLiteral("(?, ?, 0)"), 2)
            .ekle(y.uyari);
        if (islemli && !db_.commit()) throw VeritabaniHatasi(QStringLiteral("COMMIT"), db_.lastError());
        sonuc.yazmaMs = double(sure.nsecsElapsed()) / 1e6;
        sonuc.kuyrukSatiri = y.kuyrukSayisi;
        sonuc.uyari = y.uyariSayisi;
    } catch (...) {
        if (islemli) db_.rollback();
        throw;
    }
    return sonuc;
}

// Reads the message types and, in one pass over personel_mesaj, every plan
// due today with what it needs (member, instalment, membership plan, member
// date); then decides per plan as the steps below say.
PlanTarayici::Yazilacak PlanTarayici::oku(const QDate &bugun, TaramaSonucu &sonuc) {
    QElapsedTimer sure;
    sure.start();
    QHash<int, MesajTipi> tipler;
    int uyelikSonuTipi = -1; // the first type whose Sabit is 6
    // Special-day types that can match today: fixed-date types of today and
    // member-date types. The plan query takes them as lists of ids, so a
    // special-day plan is judged from its own row, without a join per plan.
    QStringList sabitYerleri, kisiYerleri;
    QVariantList sabitIdleri, kisiIdleri;
    {
        QSqlQuery q = calistir(db_, QStringLiteral("SELECT id, Tip, MesajKalip, Ozluk_Alani, Sabit, Tarih "
                                                   "FROM mesaj_tipleri ORDER BY id"));
        while (q.next()) {
            MesajTipi t;
            t.tip = q.value(1).toInt();
            t.kalip = q.value(2).toString();
            t.alan = q.value(3).toString().trimmed();
            for (int i = 0; i < sutunlar_.size(); ++i)
                if (sutunlar_.at(i).compare(t.alan, Qt::CaseInsensitive) == 0) t.sutun = i;
            const int id = q.value(0).toInt();
            tipler.insert(id, t);
            if (uyelikSonuTipi < 0 && q.value(4).toInt() == 6) uyelikSonuTipi = id;
            if (q.value(1).isNull()) continue; // a type of no kind matches no day
            if (t.tip == 0 && q.value(5).toDate() == bugun) {
                sabitYerleri << QStringLiteral("?");
                sabitIdleri << id;
            } else if (t.tip == 1) {
                kisiYerleri << QStringLiteral("?");
                kisiIdleri << id;
            }
        }
    }
    const auto icinde = [](const QStringList &yerler) {
        return yerler.isEmpty() ? QStringLiteral("0") : QStringLiteral("pm.OzelGun_ID IN (%1)").arg(yerler.join(u','));
    };

    // A member-date special day reads the column its type names: CASE over the
    // checked column names (never the stored text itself) by type id.
    QString ozelTarih = QStringLiteral("NULL");
    QVariantList ozelDegerler;
    QStringList gecersizTipler;
    QVariantList gecersizDegerler;
    {
        QString durumlar;
        for (auto it = tipler.cbegin(); it != tipler.cend(); ++it) {
            if (it->tip != 1) continue;
            if (it->sutun < 0) {
                gecersizTipler << QStringLiteral("?");
                gecersizDegerler << it.key();
                continue;
            }
            durumlar += QStringLiteral(" WHEN ? THEN pk.") + tanimlayiciTirnakla(sutunlar_.at(it->sutun));
            ozelDegerler << it.key();
        }
        if (!durumlar.isEmpty()) ozelTarih = QStringLiteral("CASE pm.OzelGun_ID") + durumlar + QStringLiteral(" END");
    }
    QString ozelKosul = QStringLiteral("0");
    QVariantList ozelKosulDegerleri;
    if (!ozelDegerler.isEmpty()) {
        ozelKosul = QStringLiteral("(MONTH(%1) = ? AND DAYOFMONTH(%1) = ?)").arg(ozelTarih);
        ozelKosulDegerleri << ozelDegerler << bugun.month() << ozelDegerler << bugun.day();
    }
    if (!gecersizTipler.isEmpty()) {
        // Plans whose type names no usable column come back to be noted.
        ozelKosul += QStringLiteral(" OR pm.OzelGun_ID IN (%1)").arg(gecersizTipler.join(u','));
        ozelKosulDegerleri << gecersizDegerler;
    }

    const int haftaGunu = (bugun.dayOfWeek() % 7 + 1 + 5) % 7; // Monday 0 .. Sunday 6
    // STRAIGHT_JOIN keeps one pass over the plans, with the member read last
    // and only for plans that passed every other test.
    const QString komut =
        QStringLiteral(
            "SELECT STRAIGHT_JOIN pm.id, pm.Personel_ID, pm.Tip, pm.Saat, pm.GonderimSekli, pm.UyariVer, pm.MesajAdi, "
            "pm.OzelGun_ID, pk.adi, pk.soyadi, pk.CepTel, pk.CepTel2, pk.MailAdres, "
            "CASE pm.Tip WHEN 0 THEN ik.once WHEN 1 THEN ik.gunu WHEN 2 THEN ik.sonra ELSE ik.gecmis END, "
            "pp.id, pp.Tarihine, kg.kapi_adi, %1 "
            "FROM personel_mesaj pm "
            "LEFT JOIN (SELECT Personel_Id, "
            " MIN(CASE WHEN MesajOnce = 0 AND Tarih > ? THEN TO_DAYS(Tarih) * 4294967296 + id END) AS once, "
            " MIN(CASE WHEN MesajGun = 0 AND Tarih = ? THEN TO_DAYS(Tarih) * 4294967296 + id END) AS gunu, "
            " MIN(CASE WHEN MesajSonra = 0 THEN COALESCE(TO_DAYS(Tarih), 0) * 4294967296 + id END) AS sonra, "
            " MIN(CASE WHEN Tarih < ? THEN COALESCE(TO_DAYS(Tarih), 0) * 4294967296 + id END) AS gecmis "
            " FROM odeme_plani WHERE Kalan > 0 AND Tarih IS NOT NULL GROUP BY Personel_Id) ik "
            " ON pm.Tip IN (0, 1, 2, 3, 4) AND ik.Personel_Id = pm.Personel_ID "
            "LEFT JOIN personel_plan pp "
            " ON pm.Tip = 6 AND pp.Personel_ID = pm.Personel_ID AND pp.Tarihine = DATE_ADD(?, INTERVAL pm.Gun DAY) "
            "LEFT JOIN kapi_gruplari kg ON kg.id = pp.KapiNo "
            "JOIN personel_kartlari pk ON pk.id = pm.Personel_ID "
            "WHERE pm.Tarih < ? AND ("
            " (pm.Tip = 0 AND ik.once >> 32 <= TO_DAYS(?) + pm.Gun)"
            " OR (pm.Tip = 1 AND ik.gunu IS NOT NULL)"
            " OR (pm.Tip = 2 AND ik.sonra >> 32 <= TO_DAYS(?) - pm.Gun)"
            " OR (pm.Tip = 3 AND pm.Gun = ? AND ik.gecmis IS NOT NULL)"
            " OR (pm.Tip = 4 AND pm.Gun = ? AND ik.gecmis IS NOT NULL)"
            " OR (pm.Tip = 6 AND pp.id IS NOT NULL)"
            " OR (pm.Tip = 5 AND (%2 OR %3))) "
            "AND (pm.Tip <> 5 OR %2 OR %4)")
            .arg(ozelTarih, icinde(sabitYerleri), icinde(kisiYerleri), ozelKosul);
    QVariantList degerler = ozelDegerler; // the select list's CASE
    degerler << bugun << bugun << bugun << bugun << bugun << bugun << bugun << haftaGunu << bugun.day();
    degerler << sabitIdleri << kisiIdleri << sabitIdleri << ozelKosulDegerleri;

    // Each list is one step of the scan, in the order the steps run.
    enum Adim { SabitGun, KisiTarihi, Odeme, Haftalik, Aylik, UyelikSonu, AdimSayisi };
    QList<Aday> adimlar[AdimSayisi];
    {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (!q.prepare(komut)) throw VeritabaniHatasi(komut, q.lastError());
        for (int i = 0; i < degerler.size(); ++i) q.bindValue(i, degerler.at(i));
        if (!q.exec()) throw VeritabaniHatasi(komut, q.lastError());
        QHash<int, QString> saatler; // plans mostly share a few times of day
        while (q.next()) {
            Aday a;
            a.id = q.value(0).toInt();
            a.personel = q.value(1).toInt();
            a.tip = q.value(2).toInt();
            const QTime saat = q.value(3).toTime();
            const int saniye = saat.isValid() ? saat.msecsSinceStartOfDay() / 1000 : 0;
            auto s = saatler.constFind(saniye);
            if (s == saatler.cend()) s = saatler.insert(saniye, SaatYazi(saat));
            a.saat = *s;
            a.gonderimSekli = q.value(4).toInt();
            a.uyariVer = q.value(5).toInt() == 1;
            a.adi = q.value(8).toString();
            a.soyadi = q.value(9).toString();
            a.telefon = TelefonSec(q.value(10).toString(), q.value(11).toString());
            a.mail = q.value(12).toString();
            // Only the columns of the plan's own kind are read.
            int adim = -1;
            switch (a.tip) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4: {
                const qint64 k = q.value(13).toLongLong();
                a.taksit = int(k % kGunCarpani);
                a.vade = gunSayisindanTarih(k / kGunCarpani);
                adim = a.tip <= 2 ? Odeme : a.tip == 3 ? Haftalik : Aylik;
                break;
            }
            case 5:
                a.mesajAdi = q.value(6).toString();
                a.ozelGun = q.value(7).toInt();
                a.tipTuru = tipler.value(a.ozelGun).tip;
                a.ozelTarih = q.value(17).toDate();
                adim = a.tipTuru == 0 ? SabitGun : KisiTarihi;
                break;
            case 6:
                a.uyelik = q.value(14).toInt();
                a.bitis = q.value(15).toDate();
                a.kapi = q.value(16).toString();
                adim = UyelikSonu;
                break;
            }
            if (adim >= 0) adimlar[adim].append(std::move(a));
        }
    }
    sonuc.okumaMs = double(sure.nsecsElapsed()) / 1e6;
    sure.restart();
    // The rows mostly come in plan order already; sorting is then not needed.
    const auto oncemi = [](const Aday &a, const Aday &b) { return a.id < b.id || (a.id == b.id && a.uyelik < b.uyelik); };
    for (QList<Aday> &l : adimlar)
        if (!std::is_sorted(l.cbegin(), l.cend(), oncemi)) std::sort(l.begin(), l.end(), oncemi);
    // A member with several membership plans ending that day: the first one.
    QList<Aday> &bitenler = adimlar[UyelikSonu];
    bitenler.erase(std::unique(bitenler.begin(), bitenler.end(), [](const Aday &a, const Aday &b) { return a.id == b.id; }),
                   bitenler.end());

    Yazilacak y;
    qsizetype adaySayisi = 0;
    for (const QList<Aday> &l : adimlar) adaySayisi += l.size();
    y.kuyruk.reserve(size_t(adaySayisi) * 8);
    const auto kuyruk = [&](const Aday &p, const QString &metin, int kuyrukTipi, int tabloId, int gonderimSekli) {
        // mesaj_tampon.MailAdres holds 40 characters; a cut address would reach
        // somebody else, so a longer one is left out (no e-mail for this row).
        QString mail = p.mail;
        if (mail.size() > 40) {
            sonuc.notlar.append(
                QStringLiteral("plan %1: e-posta adresi 40 karakterden uzun, e-posta gönderilmeyecek").arg(p.id));
            mail.clear();
        }
        y.kuyruk.emplace_back(metin);
        y.kuyruk.emplace_back(p.telefon);
        y.kuyruk.emplace_back(kuyrukTipi);
        y.kuyruk.emplace_back(p.id);
        y.kuyruk.emplace_back(p.saat);
        y.kuyruk.emplace_back(tabloId);
        y.kuyruk.emplace_back(mail);
        y.kuyruk.emplace_back(gonderimSekli);
        ++y.kuyrukSayisi;
    };
    const auto uyari = [&](const Aday &p, const QString &metin) {
        y.uyari.emplace_back(p.personel);
        y.uyari.emplace_back(metin.left(50)); // the column holds 50 characters
        ++y.uyariSayisi;
    };
    const auto tip = [&](int id) -> const MesajTipi * {
        const auto it = tipler.constFind(id);
        return it == tipler.cend() ? nullptr : &*it;
    };

    // Special days with a fixed date: only members with a usable phone.
    for (const Aday &p : adimlar[SabitGun]) {
        const MesajTipi *t = tip(p.ozelGun);
        if (!t || !TelefonKullanilir(p.telefon)) continue;
        kuyruk(p, KalipDoldur(p.adi, p.soyadi, 0, t->kalip).metin, 1, 0, p.gonderimSekli);
    }

    // Special days taken from a member date column.
    for (const Aday &p : adimlar[KisiTarihi]) {
        const MesajTipi *t = tip(p.ozelGun);
        if (!t) continue;
        if (t->sutun < 0) {
            sonuc.notlar.append(QStringLiteral("plan %1: mesaj tipinin özlük alanı \"%2\" OzelAlanlar listesinde "
                                               "bir tarih sütunu değil, plan atlandı")
                                    .arg(p.id)
                                    .arg(t->alan));
            continue;
        }
        // An empty member date (NULL or zero date) matches no day.
        if (!GunAyAyni(p.ozelTarih, bugun)) continue;
        const QString metin = KalipDoldur(p.adi, p.soyadi, 0, t->kalip).metin;
        if (TelefonKullanilir(p.telefon)) kuyruk(p, metin, 1, 0, p.gonderimSekli);
        else if (p.gonderimSekli > 0) kuyruk(p, metin, 1, 0, 1);
        if (p.uyariVer) uyari(p, p.mesajAdi);
    }

    // Payment reminders before, on and after the due day, each with the first
    // matching instalment of its member.
    for (const Aday &p : adimlar[Odeme]) {
        const MesajTipi *t = tip(p.tip + 1);
        if (!t) continue;
        const int gunSayisi = p.tip == 0 ? int(bugun.daysTo(p.vade)) : p.tip == 1 ? 0 : int(p.vade.daysTo(bugun));
        if (TelefonKullanilir(p.telefon) || p.gonderimSekli >= 1)
            kuyruk(p, KalipDoldur(p.adi, p.soyadi, gunSayisi, t->kalip).metin, p.tip + 2, p.taksit, p.gonderimSekli);
        if (p.uyariVer) {
            if (p.tip == 0) uyari(p, QStringLiteral("Ödeme gününe %1 gün var").arg(gunSayisi));
            else if (p.tip == 1) uyari(p, QStringLiteral("Ödeme günü"));
            else uyari(p, QStringLiteral("Ödeme günü %1 gün geçmiş").arg(gunSayisi));
        }
    }

    // Weekly and monthly reminders while a payment is overdue, counted from the
    // oldest unpaid instalment.
    for (const auto &[adim, mesajTipi, kuyrukTipi] : {std::tuple{Haftalik, 3, 5}, std::tuple{Aylik, 4, 6}}) {
        const MesajTipi *t = tip(mesajTipi);
        if (!t) continue;
        for (const Aday &p : adimlar[adim]) {
            const int gunSayisi = int(p.vade.daysTo(bugun));
            if (TelefonKullanilir(p.telefon) || p.gonderimSekli >= 1)
                kuyruk(p, KalipDoldur(p.adi, p.soyadi, gunSayisi, t->kalip).metin, kuyrukTipi, p.taksit, p.gonderimSekli);
            if (p.uyariVer) uyari(p, QStringLiteral("Ödeme günü %1 gün geçmiş").arg(gunSayisi));
        }
    }

    // Membership end, with the door group's name.
    if (const MesajTipi *t = tip(uyelikSonuTipi)) {
        for (const Aday &p : adimlar[UyelikSonu]) {
            const int gunSayisi = int(bugun.daysTo(p.bitis));
            if (TelefonKullanilir(p.telefon) || p.gonderimSekli >= 1) {
                const QString metin = u'(' + p.kapi + QStringLiteral(") ") +
                                      KalipDoldur(p.adi, p.soyadi, gunSayisi, t->kalip).metin;
                kuyruk(p, metin, 7, p.uyelik, p.gonderimSekli);
            }
            if (p.uyariVer) {
                if (gunSayisi >= 1) uyari(p, QStringLiteral("[%1] Üyelik bitimine %2 gün var").arg(p.kapi).arg(gunSayisi));
                else if (gunSayisi < 0)
                    uyari(p, QStringLiteral("[%1] Üyeliği %2 gün önce bitti").arg(p.kapi).arg(-gunSayisi));
                else uyari(p, QStringLiteral("[%1] Üyeliği bugün sona eriyor").arg(p.kapi));
            }
        }
    }
    sonuc.kararMs = double(sure.nsecsElapsed()) / 1e6;
    return y;
}

} // namespace velkora
