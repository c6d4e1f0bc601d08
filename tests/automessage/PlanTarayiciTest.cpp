/*
 * Runs PlanTarayici against a test database and checks which queue rows and warnings the scan of a
 * given day produces. The tests write members, plans and debts, call PlanlaraBak, and read
 * mesaj_tampon and uyari_tampon back. A scan removes the planned rows and builds them again, but
 * leaves immediate messages alone and adds its warnings to those already there. The queue uses its
 * own Tip numbers: plan kinds 0 to 4 become 2 to 6, special days (5) become 1 and membership ends
 * (6) become 7. Checks by position, such as k[0], depend on the fixed order of the scan's steps.
 */
#include "automessage/PlanTarayici.h"
#include "db/Veritabani.h"
#include "tests/automessage/MesajTesti.h"

#include <tuple>

using namespace velkora;
using namespace velkora::test;

namespace {

class PlanTarayiciTesti : public MesajTesti {
protected:
    // Builds a new scanner on every call, so nothing is carried over between scans except what is
    // in the database. ozelAlanlar lists the member columns that a message type may name as its
    // date.
    TaramaSonucu tara(const QStringList &ozelAlanlar = {QStringLiteral("Dogum_Tarihi")}) {
        PlanTarayici t(db_, ozelAlanlar);
        return t.PlanlaraBak(bugun_);
    }

    // The queue and the warnings with their ids, to tell "as it was" apart
    // from "rebuilt the same".
    QStringList tumSatirlar() {
        QStringList liste;
        QSqlQuery q = sql(QStringLiteral("SELECT id, Tip, MesajID, TabloID, Mesaj, Durum FROM mesaj_tampon ORDER BY id"));
        while (q.next())
            liste << QStringLiteral("k%1:%2:%3:%4:%5:%6")
                         .arg(q.value(0).toInt())
                         .arg(q.value(1).toInt())
                         .arg(q.value(2).toInt())
                         .arg(q.value(3).toInt())
                         .arg(q.value(4).toString())
                         .arg(q.value(5).toInt());
        // The warnings follow the queue rows in the same list, with "u" and "k" as prefixes, so
        // one comparison covers both tables.
        q = sql(QStringLiteral("SELECT id, PersonelID, Mesaj FROM uyari_tampon ORDER BY id"));
        while (q.next())
            liste << QStringLiteral("u%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toString());
        return liste;
    }

    // Plans of every kind for one member, due on bugun_ and on the next day.
    void herTurdenPlan() {
        const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
        // These six plans need no message type of their own. On bugun_ all six are due, including
        // the weekly one for Monday and the monthly one for the 11th, which gives six rows.
        plan(u, 0, 5, 0, 1);
        plan(u, 1, 0, 0, 1);
        plan(u, 2, 3, 0, 1);
        plan(u, 3, 0, 0, 1);
        plan(u, 4, 11, 0, 1);
        plan(u, 6, 3, 0, 1);
        // The dates are chosen so that the next day still finds work: the instalment due tomorrow
        // becomes the one due today, and the one three days ahead moves to two days.
        taksit(u, bugun_.addDays(3));
        taksit(u, bugun_.addDays(1));
        taksit(u, bugun_);
        taksit(u, bugun_.addDays(-9));
        uyelikPlani(u, kapiGrubu(QStringLiteral("Havuz")), bugun_.addDays(3));
        // Ends four days after bugun_, so the plan with Gun 3 picks Havuz today and Salon in the
        // next day's scan.
        uyelikPlani(u, kapiGrubu(QStringLiteral("Salon")), bugun_.addDays(4));
    }
};

TEST_F(PlanTarayiciTesti, RebuildsPlannedRowsAndKeepsImmediateOnes) {
    anlikMesaj(QStringLiteral("anlık"), QStringLiteral("05321112233"));
    // Tip 3 and Tip 7 are planned rows left by an earlier scan. With no plans in the database
    // nothing replaces them, so only the immediate message may remain.
    sql(QStringLiteral("INSERT INTO mesaj_tampon (Mesaj, Tip) VALUES ('eski', 3), ('eski', 7)"));
    tara();
    const auto k = kuyruk();
    ASSERT_EQ(k.size(), 1);
    EXPECT_EQ(k[0].Tip, 0);
}

TEST_F(PlanTarayiciTesti, FixedDateSpecialDayReachesOnlyMembersWithAPhone) {
    // Tip 0 makes this a type with its own fixed date, the same for all members, in contrast to
    // Tip 1, which takes the date from a member column.
    const int tip = mesajTipi(QStringLiteral("Bayram"), 0, QStringLiteral("Mutlu bayramlar [ADI] [SOYADI]"), {}, bugun_);
    const int baskaGun = mesajTipi(QStringLiteral("Yılbaşı"), 0, QStringLiteral("x"), {}, QDate(2024, 1, 1));
    const int ali = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("0532 111 22 33"), {},
                        QStringLiteral("ali@example.com"));
    const int veli = uye(QStringLiteral("Veli"), QStringLiteral("Can"), QString(), {}, QStringLiteral("veli@example.com"));
    // GonderimSekli is 0 for SMS, 1 for e-mail and 2 for both; this member has a phone and an
    // address, so the 2 reaches the queue unchanged.
    const int p1 = plan(ali, 5, 0, 2, 1, tip);
    plan(veli, 5, 0, 1, 1, tip);        // e-mail plan, no phone: nothing
    plan(ali, 5, 0, 0, 0, baskaGun);    // other day
    plan(ali, 5, 0, 0, 0, tip, bugun_); // already sent today
    // Adding plans queues nothing by itself; only the scan writes rows.
    const auto k = kuyruk();
    EXPECT_TRUE(k.isEmpty());
    tara();
    const auto s = kuyruk();
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].Mesaj, QStringLiteral("Mutlu bayramlar Ali Kaya"));
    // The card holds the number with spaces; the queue gets it cleaned to digits.
    EXPECT_EQ(s[0].Telefonlar, QStringLiteral("05321112233"));
    EXPECT_EQ(s[0].Tip, 1);
    EXPECT_EQ(s[0].MesajID, p1);
    EXPECT_EQ(s[0].Saat, QStringLiteral("10:00:00"));
    EXPECT_EQ(s[0].GonderimSekli, 2);
    EXPECT_EQ(s[0].MailAdres, QStringLiteral("ali@example.com"));
    EXPECT_TRUE(uyarilar().isEmpty()); // this step writes no warning
}

TEST_F(PlanTarayiciTesti, MemberDateColumnMatchesDayAndMonth) {
    // The column is written in lower case here and as Dogum_Tarihi in the scanner's list, so the
    // match must ignore case.
    const int tip = mesajTipi(QStringLiteral("Doğum günü"), 1, QStringLiteral("İyi ki doğdun [ADI]"),
                              QStringLiteral("dogum_tarihi"));
    const int ayse = uye(QStringLiteral("Ayşe"), QStringLiteral("Ak"), QStringLiteral("05321112233"), {}, {},
                         QDate(1990, 3, 11));
    const int mailci = uye(QStringLiteral("Can"), QStringLiteral("Er"), QString(), {}, QStringLiteral("can@example.com"),
                           QDate(1985, 3, 11));
    const int telsiz = uye(QStringLiteral("Ece"), QStringLiteral("Su"), QString(), {}, {}, QDate(1980, 3, 11));
    const int baska = uye(QStringLiteral("Efe"), QStringLiteral("Ok"), QStringLiteral("05321112234"), {}, {},
                          QDate(1990, 3, 12));
    // Has a phone but no birth date; a null date must match no day, not even as a default date.
    const int bos = uye(QStringLiteral("Boş"), QStringLiteral("Tarih"), QStringLiteral("05321112235"));
    plan(ayse, 5, 0, 0, 1, tip, {}, QStringLiteral("Doğum günü"));
    // Asks for SMS and e-mail, but this member has no phone, so the row is expected to be reduced
    // to e-mail.
    plan(mailci, 5, 0, 2, 0, tip);
    // With neither phone nor address no message is possible, yet the desk still gets its warning.
    // The warning text is the name of the plan.
    plan(telsiz, 5, 0, 0, 1, tip, {}, QStringLiteral("Ece doğum günü"));
    plan(baska, 5, 0, 0, 1, tip);
    plan(bos, 5, 0, 0, 1, tip);
    tara();
    const auto k = kuyruk();
    ASSERT_EQ(k.size(), 2);
    EXPECT_EQ(k[0].Mesaj, QStringLiteral("İyi ki doğdun Ayşe"));
    EXPECT_EQ(k[0].GonderimSekli, 0);
    EXPECT_EQ(k[1].Mesaj, QStringLiteral("İyi ki doğdun Can"));
    EXPECT_EQ(k[1].GonderimSekli, 1); // no phone: e-mail only
    EXPECT_EQ(k[1].Telefonlar, QString());
    // Warnings whether or not a message was queued; none for other days or an empty date.
    EXPECT_EQ(uyarilar(),
              (QStringList{QStringLiteral("%1:Doğum günü").arg(ayse), QStringLiteral("%1:Ece doğum günü").arg(telsiz)}));
}

// A special-day plan is judged by its own type alone: a type of no kind, a
// type that is gone, or a plan of another kind that still carries a type id
// queue nothing; the fixed-date step runs before the member-date step.
TEST_F(PlanTarayiciTesti, SpecialDayPlanFollowsOnlyItsOwnType) {
    const int dogum = mesajTipi(QStringLiteral("Doğum günü"), 1, QStringLiteral("Doğum [ADI]"),
                                QStringLiteral("Dogum_Tarihi"));
    const int bayram = mesajTipi(QStringLiteral("Bayram"), 0, QStringLiteral("Bayram [ADI]"), {}, bugun_);
    // Written directly because mesajTipi takes an int for Tip and cannot store NULL.
    sql(QStringLiteral("INSERT INTO mesaj_tipleri (MesajAdi, Tip, MesajKalip, Tarih) VALUES ('Türsüz', NULL, 'x', ?)"),
        {bugun_});
    const int tursuz = deger(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"), {}, {},
                      QDate(1990, 3, 11));
    const int p1 = plan(u, 5, 0, 0, 1, dogum, {}, QStringLiteral("Doğum"));
    const int p2 = plan(u, 5, 0, 0, 1, bayram);
    plan(u, 5, 0, 0, 1, tursuz);
    plan(u, 5, 0, 0, 1, 99);                               // no such type
    // Gun counts from Monday as 0 while dayOfWeek starts at 1, so today would be dayOfWeek() - 1.
    // Adding 2 instead gives (1 + 2) % 7 = 3, a Thursday, three days ahead and therefore never
    // today.
    plan(u, 3, (bugun_.dayOfWeek() + 2) % 7, 0, 1, dogum); // weekly, not today, with a stray type id
    tara();
    const auto k = kuyruk();
    ASSERT_EQ(k.size(), 2);
    // The birthday plan was added first, yet the holiday row comes first: the order of the steps
    // decides, not the plan ids.
    EXPECT_EQ(k[0].Mesaj, QStringLiteral("Bayram Ali"));
    EXPECT_EQ(k[0].MesajID, p2);
    EXPECT_EQ(k[1].Mesaj, QStringLiteral("Doğum Ali"));
    EXPECT_EQ(k[1].MesajID, p1);
    // The holiday plan asks for a warning too, but only the member-date step writes one.
    EXPECT_EQ(uyarilar(), QStringList{QStringLiteral("%1:Doğum").arg(u)});
}

TEST_F(PlanTarayiciTesti, LeapDayBirthdayOnlyInLeapYears) {
    const int tip = mesajTipi(QStringLiteral("Doğum günü"), 1, QStringLiteral("Kutlarız"), QStringLiteral("Dogum_Tarihi"));
    const int u = uye(QStringLiteral("Şubat"), QStringLiteral("Yirmidokuz"), QStringLiteral("05321112233"), {}, {},
                      QDate(2000, 2, 29));
    // The last send must lie before all the days scanned below; the helper's default, 2024-03-10,
    // would come after them.
    plan(u, 5, 0, 0, 0, tip, QDate(2020, 1, 1));
    // The two days next to where the 29th would be; neither may stand in for it in a year without
    // one.
    for (const QDate &gun : {QDate(2023, 2, 28), QDate(2023, 3, 1)}) {
        PlanTarayici(db_, {QStringLiteral("Dogum_Tarihi")}).PlanlaraBak(gun);
        EXPECT_TRUE(kuyruk().isEmpty()) << gun.toString(Qt::ISODate).toStdString();
    }
    PlanTarayici(db_, {QStringLiteral("Dogum_Tarihi")}).PlanlaraBak(QDate(2024, 2, 29));
    EXPECT_EQ(kuyruk().size(), 1);
}

TEST_F(PlanTarayiciTesti, MemberDateColumnMustBeAListedDateColumn) {
    // A column name from a message type is only used when it is one of the
    // OzelAlanlar columns and a real date column; nothing else reaches SQL.
    const int hile = mesajTipi(QStringLiteral("Hile"), 1, QStringLiteral("x"),
                               QStringLiteral("Dogum_Tarihi`,(SELECT 1);DROP TABLE x#"));
    // cikistarihi is a column of the member table, but it is not in the list given to the scanner.
    const int listeDisi = mesajTipi(QStringLiteral("Liste dışı"), 1, QStringLiteral("y"), QStringLiteral("cikistarihi"));
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"), {}, {},
                      QDate(1990, 3, 11));
    // Set to today so that the date itself would match; only the missing list entry keeps this
    // plan from being queued.
    sql(QStringLiteral("UPDATE personel_kartlari SET cikistarihi = ? WHERE id = ?"), {bugun_, u});
    plan(u, 5, 0, 0, 1, hile);
    plan(u, 5, 0, 0, 1, listeDisi);

    // Only the first name is both a column and a date. adi exists but holds text, and the third is
    // no column, which makes the two notes expected below.
    PlanTarayici t(db_, {QStringLiteral("Dogum_Tarihi"), QStringLiteral("adi"), QStringLiteral("Yok`; DROP TABLE x")});
    const QStringList notlar = t.sutunlariDogrula();
    EXPECT_EQ(t.gecerliSutunlar(), QStringList{QStringLiteral("Dogum_Tarihi")});
    EXPECT_EQ(notlar.size(), 2);
    const TaramaSonucu s = t.PlanlaraBak(bugun_);
    EXPECT_TRUE(kuyruk().isEmpty());
    EXPECT_TRUE(uyarilar().isEmpty());
    EXPECT_EQ(s.notlar.size(), 2);
    EXPECT_TRUE(deger(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE TABLE_SCHEMA = DATABASE() "
                                     "AND TABLE_NAME = 'uyari_tampon'"))
                    .toInt() == 1);
}

TEST_F(PlanTarayiciTesti, PaymentRemindersBeforeOnAndAfterTheDueDay) {
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    // Gun 5 is a window, not an exact distance: any open instalment due within the next five days
    // can trigger it.
    const int once = plan(u, 0, 5, 0, 1);
    const int gunu = plan(u, 1, 0, 0, 1);
    const int sonra = plan(u, 2, 3, 0, 1);
    const int t3 = taksit(u, bugun_.addDays(3));
    taksit(u, bugun_.addDays(4), 100, 1); // already reminded
    taksit(u, bugun_.addDays(2), 0);      // paid
    const int t0 = taksit(u, bugun_);
    // Five days late against a Gun of 3. For reminders after the due day Gun is the least number
    // of days that must have passed.
    const int tGecmis = taksit(u, bugun_.addDays(-5));
    taksit(u, bugun_.addDays(-2)); // only 2 days over: not yet
    tara();
    const auto k = kuyruk();
    ASSERT_EQ(k.size(), 3);
    // The text shows the 3 days that really remain, not the plan's Gun of 5.
    EXPECT_EQ(k[0].Mesaj, QStringLiteral("Sayın Ali Kaya, taksit ödemenize 3 gün kalmıştır."));
    EXPECT_EQ(k[0].Tip, 2);
    EXPECT_EQ(k[0].MesajID, once);
    EXPECT_EQ(k[0].TabloID, t3);
    EXPECT_EQ(k[1].Tip, 3);
    EXPECT_EQ(k[1].MesajID, gunu);
    EXPECT_EQ(k[1].TabloID, t0);
    // Its TabloID is the instalment five days late, the only one old enough; the sending side can
    // tell from it which debt the message was about.
    EXPECT_EQ(k[2].Tip, 4);
    EXPECT_EQ(k[2].MesajID, sonra);
    EXPECT_EQ(k[2].TabloID, tGecmis);
    EXPECT_EQ(uyarilar(),
              (QStringList{QStringLiteral("%1:Ödeme gününe 3 gün var").arg(u), QStringLiteral("%1:Ödeme günü").arg(u),
                           QStringLiteral("%1:Ödeme günü 5 gün geçmiş").arg(u)}));
}

TEST_F(PlanTarayiciTesti, NoPhoneAndSmsOnlyGivesTheWarningButNoRow) {
    // Three digits are too few for a phone, so this member counts as having none.
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("123"));
    const int m = uye(QStringLiteral("Can"), QStringLiteral("Er"), QString(), {}, QStringLiteral("can@example.com"));
    plan(u, 1, 0, 0, 1);
    // Sends by e-mail and asks for no warning, the reverse of the plan above: a row without a
    // warning, where the other gives a warning without a row.
    plan(m, 1, 0, 1, 0);
    taksit(u, bugun_);
    taksit(m, bugun_);
    tara();
    const auto k = kuyruk();
    ASSERT_EQ(k.size(), 1);
    EXPECT_EQ(k[0].GonderimSekli, 1);
    EXPECT_EQ(k[0].MailAdres, QStringLiteral("can@example.com"));
    // One warning, from the member who could not be reached; the queued e-mail adds none.
    EXPECT_EQ(uyarilar(), QStringList{QStringLiteral("%1:Ödeme günü").arg(u)});
    tara(); // the plan is not stamped: the warning comes again
    EXPECT_EQ(uyarilar().size(), 2);
}

TEST_F(PlanTarayiciTesti, WeeklyAndMonthlyRemindersCountFromTheOldestOverdueInstalment) {
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    const int haftalik = plan(u, 3, 0, 0, 1); // Mondays
    plan(u, 3, 1, 0, 1);                      // Tuesdays: not today
    const int aylik = plan(u, 4, 11, 0, 0);   // the 11th
    plan(u, 4, 12, 0, 0);
    const int eski = taksit(u, bugun_.addDays(-40));
    taksit(u, bugun_.addDays(-10));
    // Older than the others, but with nothing left to pay, so it must not be taken as the oldest
    // debt.
    taksit(u, bugun_.addDays(-60), 0); // paid
    const int bosUye = uye(QStringLiteral("Borçsuz"), QStringLiteral("Üye"), QStringLiteral("05321112299"));
    // The plan is due today, but without an overdue instalment there is nothing to remind of,
    // neither as a row nor as a warning.
    plan(bosUye, 3, 0, 0, 1);
    tara();
    const auto k = kuyruk();
    ASSERT_EQ(k.size(), 2);
    EXPECT_EQ(k[0].Tip, 5);
    EXPECT_EQ(k[0].MesajID, haftalik);
    // Weekly and monthly rows both point at the instalment 40 days late, not at the newer one 10
    // days late.
    EXPECT_EQ(k[0].TabloID, eski);
    EXPECT_EQ(k[1].Tip, 6);
    EXPECT_EQ(k[1].MesajID, aylik);
    EXPECT_EQ(k[1].TabloID, eski);
    // Only the weekly plan has UyariVer set, so the monthly reminder for the same debt adds no
    // second warning.
    EXPECT_EQ(uyarilar(), QStringList{QStringLiteral("%1:Ödeme günü 40 gün geçmiş").arg(u)});
}

TEST_F(PlanTarayiciTesti, WeekdayIndexRunsMondayToSunday) {
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    // One plan per weekday index, named after it, so the name found in the queue tells which index
    // the scan chose. All were last sent before the days tested.
    for (int g = 0; g < 7; ++g) plan(u, 3, g, 0, 0, 0, QDate(2024, 1, 1), QStringLiteral("gun%1").arg(g));
    // Overdue on every day of the loop, so the weekday alone decides.
    taksit(u, QDate(2024, 1, 5));
    for (int i = 0; i < 7; ++i) {
        const QDate gun = QDate(2024, 3, 11).addDays(i); // Monday .. Sunday
        // Each scan clears the planned rows of the day before, so the join below finds just one
        // plan. The column list can be empty because no special-day plan is involved.
        PlanTarayici(db_, {}).PlanlaraBak(gun);
        const QVariant ad = deger(QStringLiteral("SELECT pm.MesajAdi FROM mesaj_tampon mt JOIN personel_mesaj pm ON "
                                                 "pm.id = mt.MesajID"));
        EXPECT_EQ(ad.toString(), QStringLiteral("gun%1").arg(i));
    }
}

TEST_F(PlanTarayiciTesti, MembershipEndNamesTheDoorGroup) {
    const int havuz = kapiGrubu(QStringLiteral("Havuz"));
    const int a = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    const int b = uye(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("05321112234"));
    const int c = uye(QStringLiteral("Ece"), QStringLiteral("Su"), QStringLiteral("05321112235"));
    const int d = uye(QStringLiteral("Efe"), QStringLiteral("Ok"), QStringLiteral("05321112236"));
    // Unlike the payment window, Gun must equal the days to the end exactly: the same plan for the
    // fourth member finds an end four days ahead and gives nothing.
    const int pa = plan(a, 6, 3, 0, 1);
    plan(b, 6, 0, 0, 1);
    // A negative Gun means days after the end, so -2 looks for memberships that ended two days
    // ago.
    plan(c, 6, -2, 0, 1);
    plan(d, 6, 3, 0, 1);
    const int ppa = uyelikPlani(a, havuz, bugun_.addDays(3));
    uyelikPlani(b, havuz, bugun_);
    uyelikPlani(c, 999, bugun_.addDays(-2));  // door group gone: empty name
    uyelikPlani(d, havuz, bugun_.addDays(4)); // not the day
    tara();
    const auto k = kuyruk();
    ASSERT_EQ(k.size(), 3);
    EXPECT_EQ(k[0].Mesaj, QStringLiteral("(Havuz) Üyeliğinizin bitmesine 3 gün kalmıştır."));
    EXPECT_EQ(k[0].Tip, 7);
    EXPECT_EQ(k[0].MesajID, pa);
    EXPECT_EQ(k[0].TabloID, ppa);
    // The queued text puts the number in as it stands, minus sign included, while the warnings
    // have separate wordings for before, on and after the last day.
    EXPECT_EQ(k[2].Mesaj, QStringLiteral("() Üyeliğinizin bitmesine -2 gün kalmıştır."));
    EXPECT_EQ(uyarilar(), (QStringList{QStringLiteral("%1:[Havuz] Üyelik bitimine 3 gün var").arg(a),
                                       QStringLiteral("%1:[Havuz] Üyeliği bugün sona eriyor").arg(b),
                                       QStringLiteral("%1:[] Üyeliği 2 gün önce bitti").arg(c)}));
}

TEST_F(PlanTarayiciTesti, LongTextsDoNotBreakTheScan) {
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"), {},
                      QStringLiteral("cok.uzun.bir.adres.ki.kuyruga.sigmaz@ornek-alan-adi.com.tr"));
    plan(u, 1, 0, 2, 1, 0, {}, QString(30, u'A'));
    // The type with id 2 serves the reminder on the due day, so the long template is used by the
    // plan above.
    sql(QStringLiteral("UPDATE mesaj_tipleri SET MesajKalip = ? WHERE id = 2"), {QString(400, u'x')});
    taksit(u, bugun_);
    const TaramaSonucu s = tara();
    const auto k = kuyruk();
    ASSERT_EQ(k.size(), 1);
    EXPECT_EQ(k[0].MailAdres, QString()); // would not fit: left out rather than cut
    // The message text is kept whole, and the row is still queued because the member can be
    // reached by phone.
    EXPECT_EQ(k[0].Mesaj.size(), 400);
    EXPECT_EQ(s.notlar.size(), 1);
}

TEST_F(PlanTarayiciTesti, FirstMatchingInstalmentOfEachKind) {
    // One instalment case: ne names it in failure output, and gunSayisi is the number of days
    // expected in the text. It is not looked at when beklenen is -1.
    struct Durum {
        const char *ne;
        int tip, gun;
        QList<std::tuple<int, int, int>> taksitler; // due in days from today, Kalan, the kind's flag
        int beklenen;                               // index into taksitler, -1 for no row
        int gunSayisi;
    };
    // In the first row the debts are due in 4, 2 and 3 days; all lie inside the window of 5, so
    // the earliest, index 1, wins with 2 days. In "after: the oldest unreminded" the one 10 days
    // late is already marked, so index 1 follows with 7.
    const Durum durumlar[] = {
        {"before: the earliest in the window", 0, 5, {{4, 100, 0}, {2, 100, 0}, {3, 100, 0}}, 1, 2},
        {"before: reminded and paid ones skipped", 0, 5, {{1, 100, 1}, {2, 0, 0}, {5, 100, 0}}, 2, 5},
        {"before: past the window", 0, 5, {{6, 100, 0}}, -1, 0},
        {"before: due today is not before", 0, 5, {{0, 100, 0}}, -1, 0},
        {"day: the first of two due today", 1, 0, {{0, 100, 0}, {0, 100, 0}}, 0, 0},
        {"day: reminded one skipped", 1, 0, {{0, 100, 1}, {0, 100, 0}}, 1, 0},
        {"after: the oldest unreminded", 2, 3, {{-10, 100, 1}, {-7, 100, 0}, {-4, 100, 0}}, 1, 7},
        {"after: the oldest is too recent", 2, 3, {{-2, 100, 0}, {-1, 100, 0}}, -1, 0},
        {"after: exactly Gun days", 2, 3, {{-3, 100, 0}}, 0, 3},
        {"weekly: the oldest overdue, reminders ignored", 3, 0, {{-5, 100, 1}, {-30, 100, 1}, {-2, 100, 0}}, 1, 30},
        {"weekly: today is not overdue", 3, 0, {{0, 100, 0}}, -1, 0},
        {"monthly: paid ones skipped", 4, 11, {{-30, 0, 0}, {-8, 100, 0}}, 1, 8},
    };
    // Indexed by plan kind. Weekly and monthly plans have no mark of their own, so MesajSonra is
    // set for them to prove that they ignore it.
    const char *bayrak[] = {"MesajOnce", "MesajGun", "MesajSonra", "MesajSonra", "MesajSonra"};
    // Reduces the payment texts to the day count, so comparing Mesaj checks the number alone.
    sql(QStringLiteral("UPDATE mesaj_tipleri SET MesajKalip = 'gün=[GÜN]' WHERE id BETWEEN 1 AND 4"));
    for (const Durum &d : durumlar) {
        // Plans and instalments are cleared between cases; the queue needs no clearing, as the
        // scan drops its old planned rows. Members from earlier cases stay but have no plans left.
        sql(QStringLiteral("DELETE FROM personel_mesaj"));
        sql(QStringLiteral("DELETE FROM odeme_plani"));
        const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
        const int diger = uye(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("05321112244"));
        taksit(diger, bugun_.addDays(-40)); // another member's debt never counts
        const int p = plan(u, d.tip, d.gun);
        QList<int> idler;
        for (const auto &[gun, kalan, isaret] : d.taksitler) {
            // Ids are collected in the order of the case's list, so beklenen serves as an index
            // into both.
            idler << taksit(u, bugun_.addDays(gun), kalan);
            if (isaret)
                sql(QStringLiteral("UPDATE odeme_plani SET %1 = 1 WHERE id = ?").arg(QLatin1String(bayrak[d.tip])),
                    {idler.last()});
        }
        tara();
        const auto k = kuyruk();
        if (d.beklenen < 0) {
            EXPECT_TRUE(k.isEmpty()) << d.ne;
            // Must skip the checks below: there is no row to read, and -1 is no index into idler.
            continue;
        }
        ASSERT_EQ(k.size(), 1) << d.ne;
        EXPECT_EQ(k[0].MesajID, p) << d.ne;
        EXPECT_EQ(k[0].TabloID, idler[d.beklenen]) << d.ne;
        EXPECT_EQ(k[0].Mesaj, QStringLiteral("gün=%1").arg(d.gunSayisi)) << d.ne;
    }
}

TEST_F(PlanTarayiciTesti, MembershipEndTakesTheFirstMembershipPlanAndTheFirstEndType) {
    // Created before Salon and so given the lower group id, while the Salon membership is added
    // first. Finding Salon in the result shows that the order of the membership plans decides.
    const int havuz = kapiGrubu(QStringLiteral("Havuz"));
    const int salon = kapiGrubu(QStringLiteral("Salon"));
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    plan(u, 6, 2, 0, 1);
    const int ilk = uyelikPlani(u, salon, bugun_.addDays(2));
    uyelikPlani(u, havuz, bugun_.addDays(2));
    // A second type marked as the membership end: the first one serves.
    sql(QStringLiteral("INSERT INTO mesaj_tipleri (MesajAdi, Tip, MesajKalip, Sabit) VALUES ('Kopya', 2, 'kopya', 6)"));
    tara();
    const auto k = kuyruk();
    ASSERT_EQ(k.size(), 1);
    EXPECT_EQ(k[0].TabloID, ilk);
    // The built-in text is used, not "kopya", and only one of the two memberships ending that day
    // is reported.
    EXPECT_EQ(k[0].Mesaj, QStringLiteral("(Salon) Üyeliğinizin bitmesine 2 gün kalmıştır."));
    EXPECT_EQ(uyarilar(), QStringList{QStringLiteral("%1:[Salon] Üyelik bitimine 2 gün var").arg(u)});
}

TEST_F(PlanTarayiciTesti, FailedScanLeavesQueueAndWarningsAsTheyWere) {
    herTurdenPlan();
    anlikMesaj(QStringLiteral("anlık"), QStringLiteral("05321112299"));
    tara();
    const QStringList once = tumSatirlar();
    // Guards against an empty comparison: the immediate message and the planned rows must be
    // there, or an unchanged list would prove nothing.
    ASSERT_GT(kuyruk().size(), 4);

    // Failing while writing: the warnings are refused after the queue rows went in.
    sql(QStringLiteral("CREATE TRIGGER uyari_engeli BEFORE INSERT ON uyari_tampon FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'uyari yazilamadi'"));
    // The same scanner is used for both failures and for the final run, so an exception must leave
    // it and the connection ready for another scan.
    PlanTarayici t(db_, {QStringLiteral("Dogum_Tarihi")});
    EXPECT_THROW(t.PlanlaraBak(bugun_.addDays(1)), VeritabaniHatasi);
    // Ids are part of the comparison, so the old rows must have come back through a rollback;
    // deleting and rebuilding them would give new ids.
    EXPECT_EQ(tumSatirlar(), once);
    sql(QStringLiteral("DROP TRIGGER uyari_engeli"));

    // Failing while reading.
    sql(QStringLiteral("RENAME TABLE personel_plan TO personel_plan_gizli"));
    // Without personel_plan the membership step cannot read its data, and the scan has to stop
    // instead of queueing the other kinds alone.
    EXPECT_THROW(t.PlanlaraBak(bugun_.addDays(1)), VeritabaniHatasi);
    EXPECT_EQ(tumSatirlar(), once);
    sql(QStringLiteral("RENAME TABLE personel_plan_gizli TO personel_plan"));

    // And once nothing is in the way, the scan goes through.
    t.PlanlaraBak(bugun_.addDays(1));
    // This scan is for the following day, when other instalments and memberships match and the
    // planned rows are new.
    EXPECT_NE(tumSatirlar(), once);
}

TEST_F(PlanTarayiciTesti, WithoutTransactionsAFailedWriteNeverQueuesAPlanTwice) {
    // Tables of an older MyISAM database: a write failure cannot be rolled back,
    // but the old planned rows go first, so no plan is ever queued twice.
    sql(QStringLiteral("ALTER TABLE mesaj_tampon ENGINE = MyISAM"));
    // Both tables the scan writes to are converted, so neither the deletion nor the inserts can be
    // undone.
    sql(QStringLiteral("ALTER TABLE uyari_tampon ENGINE = MyISAM"));
    herTurdenPlan();
    tara();
    // No immediate message is added here, so the count is one row for each of the six plans.
    const int satir = int(kuyruk().size());
    ASSERT_GT(satir, 4);
    sql(QStringLiteral("CREATE TRIGGER uyari_engeli BEFORE INSERT ON uyari_tampon FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'uyari yazilamadi'"));
    EXPECT_THROW(tara(), VeritabaniHatasi);
    // The trigger refuses the first warning, but the count is already full again: the old rows
    // were deleted and all new ones inserted before any warning was written.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon")).toInt(), satir);
    // Counts pairs of kind and plan; as many pairs as rows means that no plan is in the queue
    // twice. Inserting before deleting would break this, since the failure would leave both sets
    // behind.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(DISTINCT Tip, MesajID) FROM mesaj_tampon")).toInt(), satir);
}

} // namespace
