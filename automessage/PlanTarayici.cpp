#include "automessage/PlanTarayici.h"

#include "automessage/MesajFonksiyonlari.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"
#include "helpers/Yardimcilar.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace velkora {
namespace {

// A prepared statement that keeps its text for the error report.
class Hazir {
public:
    Hazir(const QSqlDatabase &db, QString komut) : q_(db), komut_(std::move(komut)) {
        q_.setForwardOnly(true);
        if (!q_.prepare(komut_)) throw VeritabaniHatasi(komut_, q_.lastError());
    }
    QSqlQuery &calistir(const QVariantList &degerler) {
        for (int i = 0; i < degerler.size(); ++i) q_.bindValue(i, degerler.at(i));
        if (!q_.exec()) throw VeritabaniHatasi(komut_, q_.lastError());
        return q_;
    }

private:
    QSqlQuery q_;
    QString komut_;
};

// The columns of a plan row with its member and template, in this order.
const QString kPlanSutunlari = QStringLiteral(
    "pm.id, pm.Personel_ID, pm.Tip, pm.Gun, pm.Saat, pm.GonderimSekli, pm.UyariVer, pm.MesajAdi, "
    "mt.MesajKalip, pk.adi, pk.soyadi, pk.CepTel, pk.CepTel2, pk.MailAdres");

struct Plan {
    int id = 0;
    int personel = 0;
    int tip = 0;
    int gun = 0;
    QString saat;
    int gonderimSekli = 0;
    bool uyariVer = false;
    QString mesajAdi;
    QString kalip;
    QString adi, soyadi;
    QString telefon; // the chosen phone
    QString mail;
};

Plan planOku(const QSqlQuery &q) {
    Plan p;
    p.id = q.value(0).toInt();
    p.personel = q.value(1).toInt();
    p.tip = q.value(2).toInt();
    p.gun = q.value(3).toInt();
    p.saat = SaatYazi(q.value(4).toTime());
    p.gonderimSekli = q.value(5).toInt();
    p.uyariVer = q.value(6).toInt() == 1;
    p.mesajAdi = q.value(7).toString();
    p.kalip = q.value(8).toString();
    p.adi = q.value(9).toString();
    p.soyadi = q.value(10).toString();
    p.telefon = TelefonSec(q.value(11).toString(), q.value(12).toString());
    p.mail = q.value(13).toString();
    return p;
}

// Collects the rows a scan writes and stores them with multi-row inserts, in
// the order they were made (one round trip per 200 rows, not per row).
class Tarama {
public:
    Tarama(const QSqlDatabase &db, const QDate &bugun, TaramaSonucu &sonuc)
        : db_(db), bugunMetni_(TarihMetni(bugun)), sonuc_(sonuc) {}

    void kuyruk(const Plan &p, const QString &metin, int kuyrukTipi, int tabloId, int gonderimSekli) {
        // mesaj_tampon.MailAdres holds 40 characters; a cut address would reach
        // somebody else, so a longer one is left out (no e-mail for this row).
        QString mail = p.mail;
        if (mail.size() > 40) {
            sonuc_.notlar.append(QStringLiteral("plan %1: e-posta adresi 40 karakterden uzun, e-posta gönderilmeyecek")
                                     .arg(p.id));
            mail.clear();
        }
        kuyrukDegerleri_ += QVariantList{metin, p.telefon, kuyrukTipi, p.id, p.saat, tabloId, mail, gonderimSekli};
        if (++kuyrukBekleyen_ == kParti) yaz();
        ++sonuc_.kuyrukSatiri;
    }

    void uyari(const Plan &p, const QString &metin) {
        uyariDegerleri_ += QVariantList{p.personel, metin.left(50)}; // the column holds 50 characters
        if (++uyariBekleyen_ == kParti) yaz();
        ++sonuc_.uyari;
    }

    // Stores what is collected; called at the end of every step.
    void yaz() {
        if (kuyrukBekleyen_ > 0) {
            calistir(db_, QStringLiteral("INSERT INTO mesaj_tampon (Mesaj, Telefonlar, HataKodu, Durum, Tip, MesajID, "
                                         "Saat, TabloID, MailAdres, GonderimSekli) VALUES ") +
                              QStringList(kuyrukBekleyen_, QStringLiteral("(?, ?, 0, 0, ?, ?, ?, ?, ?, ?)")).join(u','),
                     kuyrukDegerleri_);
            kuyrukDegerleri_.clear();
            kuyrukBekleyen_ = 0;
        }
        if (uyariBekleyen_ > 0) {
            calistir(db_, QStringLiteral("INSERT INTO uyari_tampon (PersonelID, Mesaj, Secim) VALUES ") +
                              QStringList(uyariBekleyen_, QStringLiteral("(?, ?, 0)")).join(u','),
                     uyariDegerleri_);
            uyariDegerleri_.clear();
            uyariBekleyen_ = 0;
        }
    }

    static constexpr int kParti = 200;
    const QSqlDatabase &db_;
    const QString bugunMetni_;
    TaramaSonucu &sonuc_;
    QVariantList kuyrukDegerleri_, uyariDegerleri_;
    int kuyrukBekleyen_ = 0, uyariBekleyen_ = 0;
};

// Reads plan rows that carry extra columns after the plan's own; a plan joined
// with several rows comes once, with its first row (the statement orders them).
template <typename F>
void herPlanIcinIlkSatir(QSqlQuery &q, F islem) {
    int oncekiPlan = -1;
    while (q.next()) {
        const int id = q.value(0).toInt();
        if (id == oncekiPlan) continue;
        oncekiPlan = id;
        islem(planOku(q), q);
    }
}

} // namespace

PlanTarayici::PlanTarayici(QSqlDatabase db, QStringList ozelAlanlar)
    : db_(std::move(db)), ozelAlanlar_(std::move(ozelAlanlar)) {}

QStringList PlanTarayici::sutunlariDogrula() {
    QSqlQuery q = calistir(db_, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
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
    Tarama t(db_, bugun, sonuc);
    const QString &gun = t.bugunMetni_;

    // 1. Planned rows still waiting are rebuilt below; immediate rows stay.
    calistir(db_, QStringLiteral("DELETE FROM mesaj_tampon WHERE Tip > 0"));

    // 2. Special days with a fixed date: only members with a usable phone.
    {
        Hazir sec(db_, QStringLiteral("SELECT %1 FROM personel_mesaj pm "
                                      "JOIN mesaj_tipleri mt ON mt.id = pm.OzelGun_ID "
                                      "JOIN personel_kartlari pk ON pk.id = pm.Personel_ID "
                                      "WHERE pm.Tip = 5 AND pm.Tarih < ? AND mt.Tip = 0 AND mt.Tarih = ? "
                                      "ORDER BY pm.id")
                               .arg(kPlanSutunlari));
        QSqlQuery &q = sec.calistir({gun, gun});
        QList<Plan> planlar;
        while (q.next()) planlar.append(planOku(q));
        for (const Plan &p : planlar) {
            if (!TelefonKullanilir(p.telefon)) continue;
            t.kuyruk(p, KalipDoldur(p.adi, p.soyadi, 0, p.kalip).metin, 1, 0, p.gonderimSekli);
        }
        t.yaz();
    }

    // 3. Special days taken from a member date column.
    {
        QString ekSutunlar;
        for (const QString &s : sutunlar_) ekSutunlar += QStringLiteral(", pk.") + tanimlayiciTirnakla(s);
        Hazir sec(db_, QStringLiteral("SELECT %1, mt.Ozluk_Alani%2 FROM personel_mesaj pm "
                                      "JOIN mesaj_tipleri mt ON mt.id = pm.OzelGun_ID "
                                      "JOIN personel_kartlari pk ON pk.id = pm.Personel_ID "
                                      "WHERE pm.Tip = 5 AND pm.Tarih < ? AND mt.Tip = 1 ORDER BY pm.id")
                               .arg(kPlanSutunlari, ekSutunlar));
        QSqlQuery &q = sec.calistir({gun});
        const int ilkTarih = 15;
        struct Aday {
            Plan p;
            QString alan;
            QList<QDate> tarihler;
        };
        QList<Aday> adaylar;
        while (q.next()) {
            Aday a{planOku(q), q.value(14).toString().trimmed(), {}};
            for (int i = 0; i < sutunlar_.size(); ++i) a.tarihler.append(q.value(ilkTarih + i).toDate());
            adaylar.append(a);
        }
        for (const Aday &a : adaylar) {
            int sira = -1;
            for (int i = 0; i < sutunlar_.size(); ++i)
                if (sutunlar_.at(i).compare(a.alan, Qt::CaseInsensitive) == 0) sira = i;
            if (sira < 0) {
                sonuc.notlar.append(QStringLiteral("plan %1: mesaj tipinin özlük alanı \"%2\" OzelAlanlar listesinde "
                                                   "bir tarih sütunu değil, plan atlandı")
                                        .arg(a.p.id)
                                        .arg(a.alan));
                continue;
            }
            // An empty member date (NULL or zero date) matches no day.
            if (!GunAyAyni(a.tarihler.at(sira), bugun)) continue;
            const Plan &p = a.p;
            const QString metin = KalipDoldur(p.adi, p.soyadi, 0, p.kalip).metin;
            if (TelefonKullanilir(p.telefon))
                t.kuyruk(p, metin, 1, 0, p.gonderimSekli);
            else if (p.gonderimSekli > 0)
                t.kuyruk(p, metin, 1, 0, 1);
            if (p.uyariVer) t.uyari(p, p.mesajAdi);
        }
        t.yaz();
    }

    // 4. Payment reminders before, on and after the due day: each plan with the
    // first matching instalment of its member.
    {
        Hazir sec(db_, QStringLiteral(
                           "SELECT %1, op.id, op.Tarih FROM personel_mesaj pm "
                           "JOIN personel_kartlari pk ON pk.id = pm.Personel_ID "
                           "JOIN mesaj_tipleri mt ON mt.id = pm.Tip + 1 "
                           "JOIN odeme_plani op ON op.Personel_Id = pm.Personel_ID AND op.Kalan > 0 AND ("
                           " (pm.Tip = 0 AND op.MesajOnce = 0 AND op.Tarih > ? AND op.Tarih <= DATE_ADD(?, INTERVAL pm.Gun DAY))"
                           " OR (pm.Tip = 1 AND op.MesajGun = 0 AND op.Tarih = ?)"
                           " OR (pm.Tip = 2 AND op.MesajSonra = 0 AND op.Tarih <= DATE_SUB(?, INTERVAL pm.Gun DAY))) "
                           "WHERE pm.Tip IN (0, 1, 2) AND pm.Tarih < ? ORDER BY pm.id, op.Tarih, op.id")
                           .arg(kPlanSutunlari));
        QSqlQuery &q = sec.calistir({bugun, bugun, bugun, bugun, gun});
        herPlanIcinIlkSatir(q, [&](const Plan &p, const QSqlQuery &r) {
            const int taksit = r.value(14).toInt();
            const QDate vade = r.value(15).toDate();
            const int gunSayisi = p.tip == 0 ? int(bugun.daysTo(vade)) : p.tip == 1 ? 0 : int(vade.daysTo(bugun));
            if (TelefonKullanilir(p.telefon) || p.gonderimSekli >= 1)
                t.kuyruk(p, KalipDoldur(p.adi, p.soyadi, gunSayisi, p.kalip).metin, p.tip + 2, taksit, p.gonderimSekli);
            if (p.uyariVer) {
                if (p.tip == 0) t.uyari(p, QStringLiteral("Ödeme gününe %1 gün var").arg(gunSayisi));
                else if (p.tip == 1) t.uyari(p, QStringLiteral("Ödeme günü"));
                else t.uyari(p, QStringLiteral("Ödeme günü %1 gün geçmiş").arg(gunSayisi));
            }
        });
        t.yaz();
    }

    // 5 and 6. Weekly and monthly reminders while a payment is overdue, counted
    // from the oldest unpaid instalment.
    {
        const int haftaGunu = (bugun.dayOfWeek() % 7 + 1 + 5) % 7; // Monday 0 .. Sunday 6
        struct Tur {
            int planTipi;
            int gun;
            int mesajTipi;
            int kuyrukTipi;
        };
        for (const Tur &tur : {Tur{3, haftaGunu, 3, 5}, Tur{4, bugun.day(), 4, 6}}) {
            Hazir sec(db_, QStringLiteral("SELECT %1, op.id, op.Tarih FROM personel_mesaj pm "
                                          "JOIN personel_kartlari pk ON pk.id = pm.Personel_ID "
                                          "JOIN mesaj_tipleri mt ON mt.id = ? "
                                          "JOIN odeme_plani op ON op.Personel_Id = pm.Personel_ID AND op.Kalan > 0 "
                                          "AND op.Tarih < ? "
                                          "WHERE pm.Tip = ? AND pm.Tarih < ? AND pm.Gun = ? "
                                          "ORDER BY pm.id, op.Tarih, op.id")
                                   .arg(kPlanSutunlari));
            QSqlQuery &q = sec.calistir({tur.mesajTipi, bugun, tur.planTipi, gun, tur.gun});
            herPlanIcinIlkSatir(q, [&](const Plan &p, const QSqlQuery &r) {
                const int taksit = r.value(14).toInt();
                const int gunSayisi = int(r.value(15).toDate().daysTo(bugun));
                if (TelefonKullanilir(p.telefon) || p.gonderimSekli >= 1)
                    t.kuyruk(p, KalipDoldur(p.adi, p.soyadi, gunSayisi, p.kalip).metin, tur.kuyrukTipi, taksit,
                             p.gonderimSekli);
                if (p.uyariVer) t.uyari(p, QStringLiteral("Ödeme günü %1 gün geçmiş").arg(gunSayisi));
            });
            t.yaz();
        }
    }

    // 7. Membership end, with the door group's name.
    {
        Hazir sec(db_, QStringLiteral("SELECT %1, pp.id, pp.Tarihine, kg.kapi_adi FROM personel_mesaj pm "
                                      "JOIN personel_kartlari pk ON pk.id = pm.Personel_ID "
                                      "JOIN mesaj_tipleri mt ON mt.Sabit = pm.Tip "
                                      "JOIN personel_plan pp ON pp.Personel_ID = pm.Personel_ID "
                                      "AND pp.Tarihine = DATE_ADD(?, INTERVAL pm.Gun DAY) "
                                      "LEFT JOIN kapi_gruplari kg ON kg.id = pp.KapiNo "
                                      "WHERE pm.Tip = 6 AND pm.Tarih < ? ORDER BY pm.id, pp.id")
                               .arg(kPlanSutunlari));
        QSqlQuery &q = sec.calistir({bugun, gun});
        herPlanIcinIlkSatir(q, [&](const Plan &p, const QSqlQuery &r) {
            const int planId = r.value(14).toInt();
            const int gunSayisi = int(bugun.daysTo(r.value(15).toDate()));
            const QString kapi = r.value(16).toString();
            if (TelefonKullanilir(p.telefon) || p.gonderimSekli >= 1) {
                const QString metin = u'(' + kapi + QStringLiteral(") ") +
                                      KalipDoldur(p.adi, p.soyadi, gunSayisi, p.kalip).metin;
                t.kuyruk(p, metin, 7, planId, p.gonderimSekli);
            }
            if (p.uyariVer) {
                if (gunSayisi >= 1) t.uyari(p, QStringLiteral("[%1] Üyelik bitimine %2 gün var").arg(kapi).arg(gunSayisi));
                else if (gunSayisi < 0)
                    t.uyari(p, QStringLiteral("[%1] Üyeliği %2 gün önce bitti").arg(kapi).arg(-gunSayisi));
                else t.uyari(p, QStringLiteral("[%1] Üyeliği bugün sona eriyor").arg(kapi));
            }
        });
        t.yaz();
    }
    return sonuc;
}

} // namespace velkora
