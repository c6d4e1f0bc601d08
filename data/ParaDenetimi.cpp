/*
 * Checks the money tables against a list of rules and reports the rows that break them as lines of
 * text; it runs SELECT statements only and corrects nothing. Each rule joins a query that returns
 * the offending rows, a function that words one row, and a short summary for the rows beyond the
 * limit. paraDenetle builds the list, appends the rules from uyesizParaKurallari and runs them in
 * order on one connection. `yapildi` is set only when every query has run, so an empty list of
 * violations means little without it.
 */
#include "data/ParaDenetimi.h"

#include "db/Veritabani.h"
#include "helpers/Para.h"

#include <QSqlQuery>
#include <functional>

namespace velkora {

namespace {

struct Kural {
    // `satir` reads the columns by position, so a change to the SELECT list must be matched in the
    // function beside it.
    QString sorgu; // the rows that break the rule
    std::function<QString(const QSqlQuery &)> satir;
    const char *ozet;
};

// For amounts of money; credit counts are printed as the database returns them.
QString para(const QVariant &v) { return Para::sqlden(v).metin(); }

// Money rows must belong to a member: live rows to a live member, archived
// rows to an archived (or restored) one. A live row whose member is only in
// the archive was written after the member was deleted.
QList<Kural> uyesizParaKurallari() {
    struct Tablo {
        const char *ad, *kolon, *tur;
    };
    // Each entry gives two rules, one for the live table and one for its `silinen_` twin, so a
    // table added here needs an archive table with the same member column. The names go into the
    // SQL text itself, not through bound values, so they must stay constants.
    static const Tablo tablolar[] = {{"uyelik_kayitlari", "Personel_Id", "Üyelik"},
                                     {"odeme_plani", "Personel_Id", "Taksit"},
                                     {"odemeler", "Personel_Id", "Ödeme"},
                                     {"personel_kontor", "personel_id", "Kontör satışı"}};
    QList<Kural> l;
    for (const Tablo &t : tablolar) {
        const QString tur = QString::fromUtf8(t.tur);
        // The third column only chooses the wording: payment 15 of member 8 reads as deleted when
        // 8 is in the archive, and as unknown when it is in neither table. `tur` is captured by
        // value because the function runs after this loop has ended.
        l << Kural{QStringLiteral("SELECT x.id, x.%2, EXISTS (SELECT 1 FROM silinen_personel_kartlari a WHERE a.id = x.%2) "
                                  "FROM %1 x WHERE NOT EXISTS (SELECT 1 FROM personel_kartlari k WHERE k.id = x.%2) "
                                  "ORDER BY x.id")
                       .arg(QLatin1StringView(t.ad), QLatin1StringView(t.kolon)),
                   [tur](const QSqlQuery &q) {
                       return QStringLiteral("%1 %2: üyesi (%3) %4")
                           .arg(tur, q.value(0).toString(), q.value(1).toString(),
                                q.value(2).toBool() ? QStringLiteral("silinmiş; yalnız arşivde var")
                                                    : QStringLiteral("ne üyelerde ne arşivde var"));
                   },
                   "üyesi olmayan para kaydı"};
        // Filling in both names here leaves no %1 in the query, so paraDenetle does not insert its
        // payment total into it.
        l << Kural{QStringLiteral("SELECT x.id, x.%2 FROM silinen_%1 x WHERE NOT EXISTS (SELECT 1 FROM "
                                  "silinen_personel_kartlari a WHERE a.id = x.%2) AND NOT EXISTS (SELECT 1 FROM "
                                  "personel_kartlari k WHERE k.id = x.%2) ORDER BY x.id")
                       .arg(QLatin1StringView(t.ad), QLatin1StringView(t.kolon)),
                   [tur](const QSqlQuery &q) {
                       return QStringLiteral("Arşivdeki %1 %2: üyesi (%3) ne arşivde ne üyelerde var")
                           .arg(tur.toLower(), q.value(0).toString(), q.value(1).toString());
                   },
                   "arşivde üyesi olmayan para kaydı"};
    }
    return l;
}

} // namespace

ParaDenetimSonucu paraDenetle(const QSqlDatabase &db, int enFazla) {
    ParaDenetimSonucu s;
    // Refers to `u.id`, so it fits only queries that call uyelik_kayitlari `u`. A payment tied to
    // the membership both directly and through an instalment is one row under the OR and is summed
    // once. COALESCE gives 0 without payments; a NULL sum would make the comparison NULL and hide
    // the row.
    const QString odemeToplami = QStringLiteral(
        "(SELECT COALESCE(SUM(o.Ucret), 0) FROM odemeler o WHERE o.Uyelik_Kayit_ID = u.id OR o.Odeme_Plan_ID IN "
        "(SELECT p.id FROM odeme_plani p WHERE p.Uyelik_Kayit_ID = u.id))");
    QList<Kural> kurallar = {
        {"SELECT u.id, u.Personel_Id, u.Odenen, %1 FROM uyelik_kayitlari u WHERE u.Odenen <> %1 ORDER BY u.id",
         [](const QSqlQuery &q) {
             // A stored Odenen of 300 against payments of 100 and 150 is reported as 300 and 250.
             // The total appears twice in the query, once to be shown and once to be compared.
             return QStringLiteral("Üyelik %1 (üye %2): Ödenen %3, ödemelerinin toplamı %4")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "üyeliğin ödeneni ödemelerinin toplamı değil"},
        {"SELECT u.id, u.Personel_Id, u.Kalan, u.Ucret - u.iskonto - u.Odenen FROM uyelik_kayitlari u "
         "WHERE u.Kalan <> u.Ucret - u.iskonto - u.Odenen ORDER BY u.id",
         [](const QSqlQuery &q) {
             // Ucret 1000, iskonto 100 and Odenen 400 leave 500; a stored Kalan of 450 is reported
             // beside that 500.
             return QStringLiteral("Üyelik %1 (üye %2): Kalan %3, Ücret − İskonto − Ödenen %4")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "üyeliğin kalanı tutmuyor"},
        {"SELECT u.id, u.Personel_Id, u.Odenen, u.Kalan FROM uyelik_kayitlari u WHERE u.Odenen < 0 OR u.Kalan < 0 "
         "OR u.iskonto < 0 ORDER BY u.id",
         [](const QSqlQuery &q) {
             // A negative iskonto alone also brings a row here, although the line prints just
             // Odenen and Kalan.
             return QStringLiteral("Üyelik %1 (üye %2): eksi bakiye (Ödenen %3, Kalan %4)")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "üyelikte eksi bakiye"},
        {"SELECT p.id, p.Personel_Id, p.Kalan, p.Ucret - p.Odenen FROM odeme_plani p WHERE p.Kalan <> p.Ucret - p.Odenen "
         "ORDER BY p.id",
         [](const QSqlQuery &q) {
             // An instalment has no discount of its own in this sum: Ucret 200 with Odenen 50 must
             // leave 150.
             return QStringLiteral("Taksit %1 (üye %2): Kalan %3, Ücret − Ödenen %4")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "taksitin kalanı tutmuyor"},
        {"SELECT p.id, p.Personel_Id, p.Odenen, p.Kalan FROM odeme_plani p WHERE p.Odenen < 0 OR p.Kalan < 0 "
         "ORDER BY p.id",
         [](const QSqlQuery &q) {
             // Needed beside the remainder rule: Ucret 100, Odenen 120 and Kalan -20 add up there,
             // and only this test shows the overpayment.
             return QStringLiteral("Taksit %1 (üye %2): eksi bakiye (Ödenen %3, Kalan %4)")
                 .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)));
         },
         "taksitte eksi bakiye"},
        {"SELECT p.id, p.Personel_Id, p.Odenen, (SELECT COALESCE(SUM(o.Ucret), 0) FROM odemeler o "
         "WHERE o.Odeme_Plan_ID = p.id) t FROM odeme_plani p WHERE (p.Uyelik_Kayit_ID > 0 OR p.Uyelik_Kayit_ID = -10) "
         "HAVING p.Odenen <> t ORDER BY p.id",
         [](const QSqlQuery &q) {
             // The sum is compared in HAVING because WHERE cannot use the alias `t`; without
             // grouping it filters row by row. Instalments whose Uyelik_Kayit_ID is neither
             // positive nor -10 are left out of this comparison.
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
             // Credits sold minus credits taken at the door must equal the stored balance: 20 sold
             // and 5 taken give 15, so a stored 12 is reported. A negative balance is reported
             // even when it matches.
             return QStringLiteral("Üye %1: kontör bakiyesi %2, satışlar eksi kapıda düşülenler %3")
                 .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
         },
         "kontör bakiyesi satışlarla tutmuyor"},
    };
    // What the instalments still expect (Ucret − Odenen, as a payment counts
    // it), so one broken instalment remainder is not reported twice.
    kurallar << Kural{QStringLiteral("SELECT u.id, u.Personel_Id, u.Kalan, COALESCE((SELECT SUM(p.Ucret - p.Odenen) FROM "
                                     "odeme_plani p WHERE p.Uyelik_Kayit_ID = u.id), 0) t FROM uyelik_kayitlari u "
                                     "HAVING u.Kalan > t ORDER BY u.id"),
                      [](const QSqlQuery &q) {
                          // Kalan 500 with 300 still open on the instalments leaves 200 uncovered,
                          // the last figure in the line. Without instalments `t` is 0, so the
                          // whole remainder is uncovered. Instalments that expect more than Kalan
                          // do not break this rule.
                          return QStringLiteral("Üyelik %1 (üye %2): Kalan %3, taksitlerinin kalanı yalnız %4 (taksitle "
                                                "karşılanmayan %5 tahsil edilemez)")
                              .arg(q.value(0).toString(), q.value(1).toString(), para(q.value(2)), para(q.value(3)),
                                   (Para::sqlden(q.value(2)) - Para::sqlden(q.value(3))).metin());
                      },
                      "üyeliğin kalanını taksitleri karşılamıyor"};
    kurallar << uyesizParaKurallari();
    // The try encloses the whole loop: the first query that fails ends the audit, and the
    // violations found until then stay in the result beside the error.
    try {
        for (const Kural &k : kurallar) {
            QString sorgu = k.sorgu;
            // Queries without the marker skip this step, since QString::arg warns when there is
            // nothing to replace.
            if (sorgu.contains(QStringLiteral("%1"))) sorgu = sorgu.arg(odemeToplami);
            QSqlQuery q = calistir(db, sorgu);
            int sayi = 0;
            while (q.next()) {
                // The limit holds for each rule, not for the whole report. Rows past it are still
                // counted: with enFazla 10 and 13 rows, ten lines are followed by one that says 3
                // more.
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
