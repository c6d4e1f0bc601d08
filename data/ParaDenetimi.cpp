#include "data/ParaDenetimi.h"

#include "db/Veritabani.h"
#include "helpers/Para.h"

#include <QSqlQuery>
#include <functional>

namespace velkora {

namespace {

struct Kural {
    const char *sorgu; // the rows that break the rule
    std::function<QString(const QSqlQuery &)> satir;
    const char *ozet;
};

QString para(const QVariant &v) { return Para::sqlden(v).metin(); }

} // namespace

ParaDenetimSonucu paraDenetle(const QSqlDatabase &db, int enFazla) {
    ParaDenetimSonucu s;
    const QString odemeToplami = QStringLiteral(
        "(SELECT COALESCE(SUM(o.Ucret), 0) FROM odemeler o WHERE o.Uyelik_Kayit_ID = u.id OR o.Odeme_Plan_ID IN "
        "(SELECT p.id FROM odeme_plani p WHERE p.Uyelik_Kayit_ID = u.id))");
    const QList<Kural> kurallar = {
        {"SELECT u.id, u.Personel_Id, u.Odenen, %1 FROM uyelik_kayitlari u WHERE u.Odenen <> %1 ORDER BY u.id",
         [](const QSqlQuery &q) {
             return QStringLiteral("Üyelik %1 (üye %2): Ödenen %3, ödemelerinin toplamı %4")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "üyeliğin ödeneni ödemelerinin toplamı değil"},
        {"SELECT u.id, u.Personel_Id, u.Kalan, u.Ucret - u.iskonto - u.Odenen FROM uyelik_kayitlari u "
         "WHERE u.Kalan <> u.Ucret - u.iskonto - u.Odenen ORDER BY u.id",
         [](const QSqlQuery &q) {
             return QStringLiteral("Üyelik %1 (üye %2): Kalan %3, Ücret − İskonto − Ödenen %4")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "üyeliğin kalanı tutmuyor"},
        {"SELECT u.id, u.Personel_Id, u.Odenen, u.Kalan FROM uyelik_kayitlari u WHERE u.Odenen < 0 OR u.Kalan < 0 "
         "OR u.iskonto < 0 ORDER BY u.id",
         [](const QSqlQuery &q) {
             return QStringLiteral("Üyelik %1 (üye %2): eksi bakiye (Ödenen %3, Kalan %4)")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "üyelikte eksi bakiye"},
        {"SELECT p.id, p.Personel_Id, p.Kalan, p.Ucret - p.Odenen FROM odeme_plani p WHERE p.Kalan <> p.Ucret - p.Odenen "
         "ORDER BY p.id",
         [](const QSqlQuery &q) {
             return QStringLiteral("Taksit %1 (üye %2): Kalan %3, Ücret − Ödenen %4")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "taksitin kalanı tutmuyor"},
        {"SELECT p.id, p.Personel_Id, p.Odenen, p.Kalan FROM odeme_plani p WHERE p.Odenen < 0 OR p.Kalan < 0 "
         "ORDER BY p.id",
         [](const QSqlQuery &q) {
             return QStringLiteral("Taksit %1 (üye %2): eksi bakiye (Ödenen %3, Kalan %4)")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "taksitte eksi bakiye"},
        {"SELECT p.id, p.Personel_Id, p.Odenen, (SELECT COALESCE(SUM(o.Ucret), 0) FROM odemeler o "
         "WHERE o.Odeme_Plan_ID = p.id) t FROM odeme_plani p WHERE (p.Uyelik_Kayit_ID > 0 OR p.Uyelik_Kayit_ID = -10) "
         "HAVING p.Odenen <> t ORDER BY p.id",
         [](const QSqlQuery &q) {
             return QStringLiteral("Taksit %1 (üye %2): Ödenen %3, ödemelerinin toplamı %4")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "taksitin ödeneni ödemelerinin toplamı değil"},
        {"SELECT o.id, o.Personel_Id, o.Ucret FROM odemeler o WHERE o.Ucret <= 0 ORDER BY o.id",
         [](const QSqlQuery &q) {
             return QStringLiteral("Ödeme %1 (üye %2): tutar %3")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)));
         },
         "sıfır ya da eksi ödeme"},
        {"SELECT k.id, k.kontor, (SELECT COALESCE(SUM(s.miktar), 0) FROM personel_kontor s WHERE s.personel_id = k.id) "
         "- (SELECT COALESCE(SUM(g.kontor), 0) FROM personel_giriscikis g WHERE g.personel_id = k.id) b "
         "FROM personel_kartlari k HAVING k.kontor <> b OR k.kontor < 0 ORDER BY k.id",
         [](const QSqlQuery &q) {
             return QStringLiteral("Üye %1: kontör bakiyesi %2, satışlar eksi kapıda düşülenler %3")
                 .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
         },
         "kontör bakiyesi satışlarla tutmuyor"},
    };
    try {
        for (const Kural &k : kurallar) {
            QString sorgu = QString::fromUtf8(k.sorgu);
            if (sorgu.contains(QStringLiteral("%1"))) sorgu = sorgu.arg(odemeToplami);
            QSqlQuery q = calistir(db, sorgu);
            int sayi = 0;
            while (q.next()) {
                if (sayi < enFazla) s.ihlaller << k.satir(q);
                ++sayi;
            }
            if (sayi > enFazla)
                s.ihlaller << QStringLiteral("… ve %1 satır daha (%2)").arg(sayi - enFazla).arg(QString::fromUtf8(k.ozet));
        }
        s.yapildi = true;
    } catch (const VeritabaniHatasi &e) {
        s.hata = e.hata().text();
    }
    return s;
}

} // namespace velkora
