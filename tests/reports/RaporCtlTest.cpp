// `velkora-ctl report` as cron runs it, against a small club whose expected
// reports are worked out by hand below.
#include "tests/support/TestVeritabani.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

using namespace velkora;
using namespace velkora::test;

namespace {

// What one finished run of the tool left behind. bitir() fills it; the -1 is a value no normal
// exit gives, so an unfilled Cikti can't pass for a success.
struct Cikti {
    int kod = -1;
    QString out, err;
};

// Starts the tool and returns at once, without waiting, so that several reports can run side by
// side. The caller owns the process until it hands it to bitir(), which reads and deletes it.
QProcess *baslat(const QString &klasor, const QStringList &args) {
    auto *p = new QProcess;
    p->start(QStringLiteral(VELKORA_CTL), QStringList{"--config", klasor, "report"} + args);
    return p;
}

// Waits up to two minutes, then takes over the process: the output is copied out before the
// delete, and the pointer must not be used afterwards. Both streams are decoded as UTF-8 because
// the reports hold Turkish letters.
Cikti bitir(QProcess *p) {
    p->waitForFinished(120000);
    Cikti c{p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError())};
    delete p;
    return c;
}

// A disk that is full after `sinir` bytes, as the report process meets it: no file may
// grow further (SIGXFSZ ignored, so each write fails with EFBIG like ENOSPC).
QProcess *dolDiskleBaslat(const QString &klasor, const QStringList &args, rlim_t sinir) {
    auto *p = new QProcess;
    // The modifier runs in the child between fork and exec, so the limit never touches the test
    // process itself. Both the ignored signal and the limit survive the exec. Pipes are not bound
    // by RLIMIT_FSIZE, so the error text on stderr still arrives.
    p->setChildProcessModifier([sinir] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are the same, so an unprivileged child can't raise its limit again.
        const rlimit r{sinir, sinir};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    p->start(QStringLiteral(VELKORA_CTL), QStringList{"--config", klasor, "report"} + args);
    return p;
}

// Lines written with "|" between cells read easier than tabs.
QString tsv(std::initializer_list<const char *> satirlar) {
    // Each line gets its own newline, the last one too, so two results can be joined with + (as
    // with kAktivite) and an empty cell is written as "||". A cell can't contain "|" itself.
    QString s;
    for (const char *satir : satirlar) s += QString::fromUtf8(satir).replace(QLatin1Char('|'), QLatin1Char('\t')) + "\n";
    return s;
}

// Fills the database with the small club and runs the tool against it as a separate process. The
// expected texts in the tests depend on these rows down to the minute, so changing one row here
// can change the results of several reports.
class RaporTesti : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        // Two door groups: Havuz 20 an hour, Salon 7.5 an hour; an entry and an exit device each.
        sql("INSERT INTO kapi_gruplari (id, kapi_adi, Ucret, kontor) VALUES (1, 'Havuz', 20, 1), (2, 'Salon', 7.5, 2)");
        // The first digit of a device number is its door group and the second its direction, 1 for
        // entry and 2 for exit: 12 is the exit of group 1.
        sql("INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) VALUES (11, 'Havuz Giriş', 1, 1), "
            "(12, 'Havuz Çıkış', 2, 1), (21, 'Salon Giriş', 1, 2), (22, 'Salon Çıkış', 2, 2)");
        // Deniz has id 4 but the lowest card number, 0999, which tells sorting by card from
        // sorting by id. Deniz and Emre have no passages at all.
        sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (1, '1001', 'Ali', 'Yılmaz'), "
            "(2, '1002', 'Ayşe', 'Kaya'), (3, '1003', 'Can', 'Demir'), (4, '0999', 'Deniz', 'Ak'), "
            "(5, '1005', 'Emre', 'Uzun')");
        // member, date, time, permission, device, direction, door group, rule source, credits
        const char *gecisler[][9] = {
            {"1", "2026-03-01", "07:00:00", "1", "11", "1", "1", "2", "1"}, // credit entry, never left
            {"1", "2026-03-02", "23:30:00", "1", "11", "1", "1", "0", "0"}, // across midnight: 105 min
            {"1", "2026-03-03", "01:15:00", "1", "12", "2", "1", "0", "0"},
            {"1", "2026-03-03", "10:00:00", "1", "11", "1", "1", "0", "0"}, // entry, entry, exit
            {"1", "2026-03-03", "10:20:00", "1", "11", "1", "1", "0", "0"},
            {"1", "2026-03-03", "11:50:45", "2", "12", "2", "1", "0", "0"}, // refused exit: 90 min, refused stay
            {"2", "2026-03-02", "08:00:00", "1", "12", "2", "1", "0", "0"}, // exit first
            {"2", "2026-03-02", "09:00:00", "1", "11", "1", "1", "0", "0"},
            {"2", "2026-03-02", "09:30:00", "1", "12", "2", "1", "0", "0"},
            {"2", "2026-03-03", "18:00:00", "1", "21", "1", "2", "2", "2"}, // 45 min on credits
            {"2", "2026-03-03", "18:45:00", "1", "22", "2", "2", "2", "0"},
            {"2", "2026-03-04", "11:10:00", "1", "11", "1", "1", "0", "0"}, // inside the early/late tolerance
            {"2", "2026-03-04", "13:30:00", "1", "11", "1", "1", "0", "0"}, // spans 14:00-15:00
            {"2", "2026-03-04", "15:30:00", "1", "12", "2", "1", "0", "0"},
            {"3", "2026-03-03", "12:00:00", "2", "21", "1", "2", "2", "0"}, // refused credit entry
            {"0", "2026-03-02", "12:00:00", "2", "11", "1", "1", "0", "0"}, // unknown card
        };
        // In these rows permission 1 is allowed and 2 refused; direction 1 is an entry and 2 an
        // exit. Member 0 has no row in personel_kartlari, so a report that joins the members drops
        // that passage.
        for (const auto &g : gecisler)
            sql("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, giris_cikis, kapi, "
                "girisplan_tip, kontor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]});
        // Day schedule 1: 10:00-11:00 with 10 minutes early and 15 late, and 14:00-15:00.
        sql("INSERT INTO gunler (id, gun_adi) VALUES (1, 'Sabah')");
        // The tolerances widen a slot on both sides: 10:00 less 10 minutes and 11:00 plus 15 give
        // 09:50 to 11:15. The slot ids 5 and 6 differ from the schedule id 1, so a mix-up of the
        // two would not produce the expected rows.
        sql("INSERT INTO gun_detay (id, gun_id, basla, bitis, BasTolerans, SonTolerans) VALUES "
            "(5, 1, '10:00:00', '11:00:00', 10, 15), (6, 1, '14:00:00', '15:00:00', 0, 0)");
        // 2026-03-02 is a Monday.
        sql("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Pazartesi, Sali, "
            "Carsamba) VALUES "
            "(1, 1, '2026-03-02', '2026-03-03', 0, 1, 1, NULL), "       // ends on the state report's date
            "(1, 1, '2026-03-01', '2026-03-10', 0, 1, NULL, NULL), "    // the same Monday slots again
            "(2, 1, '2026-03-04', '2026-03-04', 0, NULL, NULL, 1), "    // starts after the state report's date
            "(2, 2, '2026-02-01', '2026-03-02', 0, NULL, NULL, NULL), " // ended the day before
            "(2, 2, '2025-01-01', '2025-06-30', 0, NULL, NULL, NULL), "
            "(3, 2, '2026-03-03', '2026-03-04', 1, NULL, NULL, NULL), " // all day
            "(4, 2, '2026-01-01', '2026-03-03', 0, NULL, NULL, NULL), "
            "(5, 1, '2020-01-01', '2150-01-01', 0, NULL, NULL, NULL)");
        // The amounts cover paid in part, paid in full and not paid at all. 12.345 has a third
        // decimal that must not be rounded away, and the April payment lies outside the range that
        // the payment test asks for.
        sql("INSERT INTO odeme_plani (Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, Kalan) VALUES "
            "(1, 1, '2026-03-05', 100, 40, 60), (1, 1, '2026-04-10', 100, 100, 0), "
            "(2, 2, '2026-03-15', 250.5, 250.5, 0), (2, -10, '2026-03-01', 12.345, 0, 12.345)");
        klasor_ = iniKlasoru();
    }

    Cikti rapor(const QStringList &args) { return bitir(baslat(klasor_, args)); }
    // Compares the whole output, so captions, row order, number format and the final newline all
    // count. The exit code is checked apart, with stderr in the message, because a failed run
    // would otherwise show up just as missing rows.
    void beklenen(const QStringList &args, const QString &tsvMetni) {
        const Cikti c = rapor(args);
        EXPECT_EQ(c.kod, 0) << args.join(' ').toStdString() << "\n" << c.err.toStdString();
        EXPECT_EQ(c.out.toStdString(), tsvMetni.toStdString()) << args.join(' ').toStdString();
    }

    QString klasor_;
};

// The captions of report 1, kept apart because they are also its complete output when nothing
// matches.
const QString kAktivite = tsv({"Kapı|Kart No|Adı Soyadı|Süre|Ücret|Gün Sayısı|Giriş Sayısı"});

TEST_F(RaporTesti, PassageListWithItsFilters) {
    const char *baslik = "Adı Soyadı|Kart No|Kapı|Cihaz|Tarih|Saat|Gir/Çık|İzin Durumu";
    // Both ends of the range count: 03-02 and 03-03 are listed, while Ali's entry on 03-01 and
    // Ayşe's on 03-04 are not. Rows go member by member and by time within a member, so Ayşe's
    // 08:00 on 03-02 follows Ali's rows of 03-03.
    beklenen({"0", "--from", "2026-03-02", "--to", "2026-03-03", "--members", "1,2"},
             tsv({baslik, "Ali Yılmaz|1001|Havuz|Havuz Giriş|2026-03-02|23:30:00|Giriş|İzin verildi",
                  "Ali Yılmaz|1001|Havuz|Havuz Çıkış|2026-03-03|01:15:00|Çıkış|İzin verildi",
                  "Ali Yılmaz|1001|Havuz|Havuz Giriş|2026-03-03|10:00:00|Giriş|İzin verildi",
                  "Ali Yılmaz|1001|Havuz|Havuz Giriş|2026-03-03|10:20:00|Giriş|İzin verildi",
                  "Ali Yılmaz|1001|Havuz|Havuz Çıkış|2026-03-03|11:50:45|Çıkış|İzin verilmedi",
                  "Ayşe Kaya|1002|Havuz|Havuz Çıkış|2026-03-02|08:00:00|Çıkış|İzin verildi",
                  "Ayşe Kaya|1002|Havuz|Havuz Giriş|2026-03-02|09:00:00|Giriş|İzin verildi",
                  "Ayşe Kaya|1002|Havuz|Havuz Çıkış|2026-03-02|09:30:00|Çıkış|İzin verildi",
                  "Ayşe Kaya|1002|Salon|Salon Giriş|2026-03-03|18:00:00|Giriş|İzin verildi",
                  "Ayşe Kaya|1002|Salon|Salon Çıkış|2026-03-03|18:45:00|Çıkış|İzin verildi"}));
    // refused ones only; the unknown card has no member and stays out
    beklenen({"0", "--from", "2026-03-01", "--to", "2026-03-04", "--permission", "2"},
             tsv({baslik, "Ali Yılmaz|1001|Havuz|Havuz Çıkış|2026-03-03|11:50:45|Çıkış|İzin verilmedi",
                  "Can Demir|1003|Salon|Salon Giriş|2026-03-03|12:00:00|Giriş|İzin verilmedi"}));
    // Filters narrow each other: a passage must match the device, the direction and the member.
    // That leaves Ayşe's three exits through device 12 and drops Ali's.
    beklenen({"0", "--from", "2026-03-01", "--to", "2026-03-04", "--devices", "12", "--direction", "2", "--members", "2"},
             tsv({baslik, "Ayşe Kaya|1002|Havuz|Havuz Çıkış|2026-03-02|08:00:00|Çıkış|İzin verildi",
                  "Ayşe Kaya|1002|Havuz|Havuz Çıkış|2026-03-02|09:30:00|Çıkış|İzin verildi",
                  "Ayşe Kaya|1002|Havuz|Havuz Çıkış|2026-03-04|15:30:00|Çıkış|İzin verildi"}));
    // Without --permission both outcomes are listed, so Can's refused entry stands next to Ayşe's
    // allowed one.
    beklenen({"0", "--from", "2026-03-01", "--to", "2026-03-04", "--door-groups", "2", "--direction", "1"},
             tsv({baslik, "Ayşe Kaya|1002|Salon|Salon Giriş|2026-03-03|18:00:00|Giriş|İzin verildi",
                  "Can Demir|1003|Salon|Salon Giriş|2026-03-03|12:00:00|Giriş|İzin verilmedi"}));
}

TEST_F(RaporTesti, StaysPairedAcrossMidnightWithFeesAndPermissions) {
    // Ali at Havuz: open credit entry (03-01), 105 min across midnight (35.00), open entry,
    // 90 min ending in a refused exit (30.00). Ayşe: an exit-only stay and 30 min (10.00);
    // 45 min at Salon (7.5 an hour: 5.625). Can: a refused open entry.
    const QStringList aralik{"--from", "2026-03-01", "--to", "2026-03-03"};
    // Ali at Havuz: 105 + 90 = 195 minutes, that is 3.25 hours at 20 = 65.00; the 45 seconds of
    // 11:50:45 don't count. His four stays begin on 03-01, 03-02 and 03-03, hence 3 days and 4
    // entries. Open stays add no time but are counted, and so is Ayşe's exit without an entry: 2
    // entries for 0.5 hours.
    beklenen(QStringList{"1"} + aralik,
             kAktivite + tsv({"Havuz|1001|Ali Yılmaz|3.25|65.00|3|4", "Havuz|1002|Ayşe Kaya|0.5|10.00|1|2",
                              "Salon|1002|Ayşe Kaya|0.75|5.625|1|1", "Salon|1003|Can Demir|0|0.00|1|1"}));
    // Without the refused stay Ali keeps 105 minutes = 1.75 hours = 35.00. He still has 3 days,
    // because his open entry at 10:00 on 03-03 was allowed. Can's only stay was refused, so his
    // row goes away instead of showing zeros.
    beklenen(QStringList{"1"} + aralik + QStringList{"--permission", "1"},
             kAktivite + tsv({"Havuz|1001|Ali Yılmaz|1.75|35.00|3|3", "Havuz|1002|Ayşe Kaya|0.5|10.00|1|2",
                              "Salon|1002|Ayşe Kaya|0.75|5.625|1|1"}));
    // an allowed entry closed by a refused exit counts as refused
    beklenen(QStringList{"1"} + aralik + QStringList{"--permission", "2"},
             kAktivite + tsv({"Havuz|1001|Ali Yılmaz|1.5|30.00|1|1", "Salon|1003|Can Demir|0|0.00|1|1"}));
    // Report 2 gives the figures of report 1 with the member columns before the door group. The
    // filter on group 1 takes out the Salon rows.
    beklenen(QStringList{"2"} + aralik + QStringList{"--door-groups", "1"},
             tsv({"Adı Soyadı|Kart No|Kapı|Süre|Ücret|Gün Sayısı|Giriş Sayısı", "Ali Yılmaz|1001|Havuz|3.25|65.00|3|4",
                  "Ayşe Kaya|1002|Havuz|0.5|10.00|1|2"}));
}

// A slot counts as missed when the member has no stay at that door group that touches the slot's
// window. Ali's Monday stay starts at 23:30 and so touches neither of that day's slots; on Tuesday
// he misses just the one at 14:00. The plans of Deniz and Emre name no weekday and are not
// all-day, so they yield no slots.
TEST_F(RaporTesti, MissedTimeSlotsWithTolerancesAndAllDayPlans) {
    const char *baslik = "Adı Soyadı|Kart No|Tarih|Kapı|Açıklama";
    // Ali's two plans give the same Monday slots once; the 10:00 entry on Tuesday is inside
    // (09:50 - 11:15). Ayşe's 11:10 entry and 13:30-15:30 stay attend both Wednesday slots.
    // Can's all-day plan: his refused entry on 03-03 counts unless only allowed stays do.
    beklenen({"3", "--from", "2026-03-02", "--to", "2026-03-04"},
             tsv({baslik, "Ali Yılmaz|1001|2026-03-02|Havuz|(09:50 - 11:15)",
                  "Ali Yılmaz|1001|2026-03-02|Havuz|(14:00 - 15:00)", "Ali Yılmaz|1001|2026-03-03|Havuz|(14:00 - 15:00)",
                  "Can Demir|1003|2026-03-04|Salon|Tüm Gün"}));
    // With allowed stays only, Can's refused entry no longer counts as attendance, so 03-03 joins
    // 03-04 as a missed day.
    beklenen({"3", "--from", "2026-03-02", "--to", "2026-03-04", "--permission", "1", "--members", "3"},
             tsv({baslik, "Can Demir|1003|2026-03-03|Salon|Tüm Gün", "Can Demir|1003|2026-03-04|Salon|Tüm Gün"}));
    // Report 4 sums up the rows of report 3: Ali missed two slots on 03-02 and one on 03-03, which
    // makes 2 days and 3 slots.
    beklenen({"4", "--from", "2026-03-02", "--to", "2026-03-04"},
             tsv({"Adı Soyadı|Kart No|Kapı|Gelmediği Gün Sayısı|Gelmediği Seans Sayısı", "Ali Yılmaz|1001|Havuz|2|3",
                  "Can Demir|1003|Salon|1|1"}));
    // Can's plan is for Salon, so the filter on group 1 removes him and leaves Ali's counts as
    // they were.
    beklenen({"4", "--from", "2026-03-02", "--to", "2026-03-04", "--door-groups", "1"},
             tsv({"Adı Soyadı|Kart No|Kapı|Gelmediği Gün Sayısı|Gelmediği Seans Sayısı", "Ali Yılmaz|1001|Havuz|2|3"}));
}

TEST_F(RaporTesti, PaymentsAndTheirFilter) {
    const char *baslik = "Adı Soyadı|Kart No|Tarih|Ücret|Ödenen|Kalan";
    const QStringList mart{"5", "--from", "2026-03-01", "--to", "2026-03-31"};
    // Amounts show at least two decimals and keep a third one if there is one: 250.5 becomes
    // 250.50, while 12.345 stays. Ayşe's payment of 03-01 shows that the first day of the range
    // belongs to it.
    beklenen(mart, tsv({baslik, "Ali Yılmaz|1001|2026-03-05|100.00|40.00|60.00",
                        "Ayşe Kaya|1002|2026-03-01|12.345|0.00|12.345", "Ayşe Kaya|1002|2026-03-15|250.50|250.50|0.00"}));
    // Value 1 keeps the payments with something left to pay, whether a part was paid (40 of 100)
    // or nothing.
    beklenen(mart + QStringList{"--payment", "1"},
             tsv({baslik, "Ali Yılmaz|1001|2026-03-05|100.00|40.00|60.00", "Ayşe Kaya|1002|2026-03-01|12.345|0.00|12.345"}));
    // Value 2 is the opposite: nothing is left to pay.
    beklenen(mart + QStringList{"--payment", "2"}, tsv({baslik, "Ayşe Kaya|1002|2026-03-15|250.50|250.50|0.00"}));
}

TEST_F(RaporTesti, CreditsPerMemberDoorGroupAndInTotal) {
    const QStringList aralik{"--from", "2026-03-01", "--to", "2026-03-04"};
    // Only passages whose rule source is 2 are listed, whatever they cost: Ayşe's exit and Can's
    // refused entry appear with 0 credits, while Ali's ordinary passages stay out.
    beklenen(QStringList{"6"} + aralik,
             tsv({"Adı Soyadı|Kart No|Kapı|Cihaz|Tarih|Saat|Gir/Çık|İzin Durumu|Harc.Kontör",
                  "Ali Yılmaz|1001|Havuz|Havuz Giriş|2026-03-01|07:00:00|Giriş|İzin verildi|1",
                  "Ayşe Kaya|1002|Salon|Salon Giriş|2026-03-03|18:00:00|Giriş|İzin verildi|2",
                  "Ayşe Kaya|1002|Salon|Salon Çıkış|2026-03-03|18:45:00|Çıkış|İzin verildi|0",
                  "Can Demir|1003|Salon|Salon Giriş|2026-03-03|12:00:00|Giriş|İzin verilmedi|0"}));
    // The same four passages, grouped by door group and then by time, so Can at 12:00 comes before
    // Ayşe at 18:00. In report 6 the member came first.
    beklenen(QStringList{"7"} + aralik, tsv({"Kapı|Adı Soyadı|Kart No|Cihaz|Tarih|Saat|Gir/Çık|İzin Durumu|Harc.Kontör",
                                             "Havuz|Ali Yılmaz|1001|Havuz Giriş|2026-03-01|07:00:00|Giriş|İzin verildi|1",
                                             "Salon|Can Demir|1003|Salon Giriş|2026-03-03|12:00:00|Giriş|İzin verilmedi|0",
                                             "Salon|Ayşe Kaya|1002|Salon Giriş|2026-03-03|18:00:00|Giriş|İzin verildi|2",
                                             "Salon|Ayşe Kaya|1002|Salon Çıkış|2026-03-03|18:45:00|Çıkış|İzin verildi|0"}));
    // One sum per member and door group: Ayşe's 2 for the entry and 0 for the exit make 2. A sum
    // of 0 keeps its row.
    beklenen(QStringList{"8"} + aralik, tsv({"Adı Soyadı|Kart No|Kapı|Harcanan Kontör", "Ali Yılmaz|1001|Havuz|1",
                                             "Ayşe Kaya|1002|Salon|2", "Can Demir|1003|Salon|0"}));
    // Once summed there is no time left to sort by, so within Salon Ayşe is ahead of Can again,
    // unlike in report 7.
    beklenen(QStringList{"9"} + aralik + QStringList{"--door-groups", "2"},
             tsv({"Kapı|Adı Soyadı|Kart No|Harcanan Kontör", "Salon|Ayşe Kaya|1002|2", "Salon|Can Demir|1003|0"}));
    // The door group is gone here. Each member used credits at one group only, so the totals equal
    // those of report 8.
    beklenen(QStringList{"10"} + aralik,
             tsv({"Adı Soyadı|Kart No|Harcanan Kontör", "Ali Yılmaz|1001|1", "Ayşe Kaya|1002|2", "Can Demir|1003|0"}));
}

TEST_F(RaporTesti, MemberListAndDaysWithEntries) {
    // Sorted by card number, which puts Deniz first in spite of id 4. The leading zero of 0999
    // must survive, so the card number is text and not a number.
    beklenen({"12"}, tsv({"Adı Soyadı|Kart No", "Deniz Ak|0999", "Ali Yılmaz|1001", "Ayşe Kaya|1002", "Can Demir|1003",
                          "Emre Uzun|1005"}));
    // The order in which the ids are given has no influence on the order of the rows.
    beklenen({"12", "--members", "3,1"}, tsv({"Adı Soyadı|Kart No", "Ali Yılmaz|1001", "Can Demir|1003"}));
    // The last column counts different members per door group and day, not passages. Havuz on
    // 03-02 has Ali and Ayşe, so 2, and the unknown card is left out; on 03-03 Ali enters twice
    // and counts once. Can's refused entry does count, which gives Salon 2 on that day.
    beklenen({"13", "--from", "2026-03-01", "--to", "2026-03-04"},
             tsv({"Kapı|Tarih|Gün Sayısı", "Havuz|2026-03-01|1", "Havuz|2026-03-02|2", "Havuz|2026-03-03|1",
                  "Havuz|2026-03-04|1", "Salon|2026-03-03|2"}));
}

TEST_F(RaporTesti, MembershipStatesOnTheReportDate) {
    const char *baslik = "Kart No|Adı Soyadı|Üyelik Alanı|Açıklama|Bitiş Tarihi|Kalan Gün|Geçen Gün";
    // One row per member and door group, even where there is no plan. From 03-03 to 03-10 are 7
    // days left; an end on 03-02 is 1 day past; an end on the date itself is still running with 0
    // left. Ayşe's Havuz plan starts a day later, so she has no membership there yet, and of her
    // two ended Salon plans the later end is shown.
    const QStringList gun{"14", "--date", "2026-03-03", "--members", "1,2,3,4"};
    // Ali's two running plans: the later end decides.
    beklenen(gun, tsv({baslik, "1001|Ali Yılmaz|Havuz|Üyelik Devam Ediyor|2026-03-10|7|0",
                       "1001|Ali Yılmaz|Salon|Üyelik Yok||0|0", "1002|Ayşe Kaya|Havuz|Üyelik Yok||0|0",
                       "1002|Ayşe Kaya|Salon|Üyeliği Sona Ermiş|2026-03-02|0|1", "1003|Can Demir|Havuz|Üyelik Yok||0|0",
                       "1003|Can Demir|Salon|Üyelik Devam Ediyor|2026-03-04|1|0", "0999|Deniz Ak|Havuz|Üyelik Yok||0|0",
                       "0999|Deniz Ak|Salon|Üyelik Devam Ediyor|2026-03-03|0|0"}));
    // --days sets the most days a running membership may have left. With 0 just Deniz remains,
    // whose plan ends on the report date; Can with 1 and Ali with 7 drop out.
    beklenen(gun + QStringList{"--state", "2", "--days", "0"},
             tsv({baslik, "0999|Deniz Ak|Salon|Üyelik Devam Ediyor|2026-03-03|0|0"}));
    beklenen(gun + QStringList{"--state", "2"}, tsv({baslik, "1001|Ali Yılmaz|Havuz|Üyelik Devam Ediyor|2026-03-10|7|0",
                                                     "1003|Can Demir|Salon|Üyelik Devam Ediyor|2026-03-04|1|0",
                                                     "0999|Deniz Ak|Salon|Üyelik Devam Ediyor|2026-03-03|0|0"}));
    // State 3 is a membership that has ended.
    beklenen(gun + QStringList{"--state", "3"}, tsv({baslik, "1002|Ayşe Kaya|Salon|Üyeliği Sona Ermiş|2026-03-02|0|1"}));
    // State 4 is no membership. Ali is the only one of the four without a plan at Salon.
    beklenen(gun + QStringList{"--state", "4", "--areas", "2"}, tsv({baslik, "1001|Ali Yılmaz|Salon|Üyelik Yok||0|0"}));
    // more days left than a smallint holds
    const QString kalan = QString::number(QDate(2026, 3, 3).daysTo(QDate(2150, 1, 1)));
    // The end in 2150 is 45229 days away. The expected number comes from QDate, so it is worked
    // out independently of the database.
    const Cikti c = rapor({"14", "--date", "2026-03-03", "--members", "5", "--areas", "1"});
    EXPECT_EQ(c.out, tsv({baslik}) + "1005\tEmre Uzun\tHavuz\tÜyelik Devam Ediyor\t2150-01-01\t" + kalan + "\t0\n");
    // Guards the example itself: were the dates changed to give a smaller number, the check above
    // would no longer reach past the smallint limit.
    EXPECT_GT(kalan.toInt(), 32767);
}

TEST_F(RaporTesti, NobodyOrAReversedRangeGivesTheCaptionLineAlone) {
    // An empty --members means nobody, whereas leaving the option out means everybody. Taking one
    // for the other would turn an empty selection into a report on the whole club.
    beklenen({"1", "--from", "2026-03-01", "--to", "2026-03-04", "--members", ""}, kAktivite);
    beklenen({"1", "--from", "2026-03-04", "--to", "2026-03-01"}, kAktivite);
    beklenen({"12", "--members", ""}, tsv({"Adı Soyadı|Kart No"}));
    // every kind: nobody, or a reversed range, is the caption line alone
    for (const char *tur : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "13", "14"}) {
        // Kind 14 takes a single date, so it can't have a reversed range.
        const bool tek = QByteArray(tur) == "14";
        const QStringList tarih = tek ? QStringList{"--date", "2026-03-03"}
                                      : QStringList{"--from", "2026-03-01", "--to", "2026-03-04"};
        const Cikti kimse = rapor(QStringList{tur} + tarih + QStringList{"--members", ""});
        EXPECT_EQ(kimse.kod, 0) << tur;
        // One newline means one line, the captions.
        EXPECT_EQ(kimse.out.count(QLatin1Char('\n')), 1) << tur << kimse.out.toStdString();
        const Cikti hepsi = rapor(QStringList{tur} + tarih);
        // The run for all members must begin with the same captions and have rows below them. That
        // proves there was data to leave out, so the empty result comes from the empty member list
        // and not from a date without passages.
        EXPECT_TRUE(hepsi.out.startsWith(kimse.out)) << tur;
        EXPECT_GT(hepsi.out.count(QLatin1Char('\n')), 1) << tur;
        // Kind 12 lists members without regard to dates, so reversing a range would not empty it.
        if (tek || QByteArray(tur) == "12") continue;
        const Cikti ters = rapor({tur, "--from", "2026-03-04", "--to", "2026-03-01"});
        EXPECT_EQ(ters.kod, 0) << tur;
        EXPECT_EQ(ters.out, kimse.out) << tur;
    }
    // a filter the kind does not use changes nothing
    beklenen({"12", "--members", "4", "--permission", "2", "--from", "2026-01-01", "--to", "2026-01-02"},
             tsv({"Adı Soyadı|Kart No", "Deniz Ak|0999"}));
}

TEST_F(RaporTesti, BadInputExits64) {
    // Next to unknown kinds and options the list has values just outside their range, a date that
    // doesn't exist (30 February), a range without its end and a date in another notation. The
    // last entry is a valid format without --out; the same format with --out works in
    // FilesInEveryFormat.
    const QList<QStringList> hatali{
        {"11", "--from", "2026-03-01", "--to", "2026-03-02"},
        {"x"},
        {},
        {"1", "--from", "2026-02-30", "--to", "2026-03-02"},
        {"1", "--from", "2026-03-01"},
        {"1", "--from", "1.3.2026", "--to", "2026-03-02"},
        {"14"},
        {"0", "--from", "2026-03-01", "--to", "2026-03-02", "--permission", "3"},
        {"0", "--from", "2026-03-01", "--to", "2026-03-02", "--direction", "-1"},
        {"5", "--from", "2026-03-01", "--to", "2026-03-02", "--payment", "9"},
        {"14", "--date", "2026-03-01", "--state", "5"},
        {"12", "--colour", "red"},
        {"12", "--members", "1,a"},
        {"12", "--format", "doc"},
        {"12", "--format", "xlsx"},
    };
    for (const QStringList &args : hatali) {
        const Cikti c = rapor(args);
        // 64 is EX_USAGE from sysexits.h. It tells a wrong call apart from a report that failed
        // while being written, which exits with 1.
        EXPECT_EQ(c.kod, 64) << args.join(' ').toStdString();
        // Nothing may reach stdout, so that a script reading it doesn't take an error text for a
        // report.
        EXPECT_TRUE(c.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_FALSE(c.err.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST_F(RaporTesti, TwoReportsAtOnceMatchEachAloneAndLeaveNoWorkRows) {
    // A row of a member that doesn't exist, in each of the two work tables. If a report emptied a
    // table or left rows in it, the count at the end would no longer be 1.
    sql("INSERT INTO sonuctable (Personel_ID, Tip) VALUES (99, 1)");
    sql("INSERT INTO raportable (PersonelID, DurumInt) VALUES (99, 1)");
    const QVariant tablolar = deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()");
    const QStringList a{"3", "--from", "2026-03-01", "--to", "2026-03-04"};
    const QStringList b{"14", "--date", "2026-03-03"};
    // Each report alone first, as the yardstick for the parallel runs.
    const Cikti yalnizA = rapor(a), yalnizB = rapor(b);
    for (int tur = 0; tur < 3; ++tur) {
        // All three are started before the first is waited for, otherwise they would run one after
        // another and never meet. Report 3 runs twice to catch two runs of the same kind mixing
        // their rows, and 14 to catch different kinds doing so.
        QProcess *pa = baslat(klasor_, a);
        QProcess *pb = baslat(klasor_, b);
        QProcess *pa2 = baslat(klasor_, a);
        const Cikti ca = bitir(pa), cb = bitir(pb), ca2 = bitir(pa2);
        EXPECT_EQ(ca.out, yalnizA.out);
        EXPECT_EQ(ca2.out, yalnizA.out);
        EXPECT_EQ(cb.out, yalnizB.out);
    }
    EXPECT_EQ(deger("SELECT COUNT(*) FROM sonuctable").toInt(), 1);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM raportable").toInt(), 1);
    // The same number of tables as before, so no run leaves a table of its own in the schema.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()"), tablolar);
}

TEST_F(RaporTesti, FilesInEveryFormat) {
    QTemporaryDir dir;
    const QStringList args{"5", "--from", "2026-03-01", "--to", "2026-03-31"};
    const Cikti stdoutTsv = rapor(args);
    const QString tsvYolu = dir.filePath("r.tsv");
    // The steps below need this file, so a failure ends the test here.
    ASSERT_EQ(rapor(args + QStringList{"--out", tsvYolu}).kod, 0);
    QFile f(tsvYolu);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the same text as stdout, with nothing added before or after it.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), stdoutTsv.out);

    const Cikti csv = rapor(args + QStringList{"--format", "csv"});
    // CSV lines end in CRLF, and the text begins directly with the first caption.
    EXPECT_TRUE(csv.out.startsWith(QStringLiteral("Adı Soyadı,Kart No,Tarih,Ücret,Ödenen,Kalan\r\n")));
    EXPECT_TRUE(csv.out.contains(QStringLiteral("Ali Yılmaz,1001,2026-03-05,100.00,40.00,60.00\r\n")));

    // The first characters by which each format is known; xlsx is a zip archive, hence PK.
    const struct {
        const char *bicim, *basi;
    } ikili[] = {{"xlsx", "PK"}, {"pdf", "%PDF"}, {"html", "<html"}, {"xml", "<?xml"}};
    for (const auto &b : ikili) {
        const QString yol = dir.filePath(QStringLiteral("r.") + b.bicim);
        const Cikti c = rapor(args + QStringList{"--format", b.bicim, "--out", yol});
        ASSERT_EQ(c.kod, 0) << b.bicim << c.err.toStdString();
        QFile d(yol);
        ASSERT_TRUE(d.open(QIODevice::ReadOnly)) << b.bicim;
        const QByteArray icerik = d.readAll();
        EXPECT_TRUE(icerik.startsWith(b.basi)) << b.bicim;
        // A file with little more than its signature would pass the check above, so it must also
        // have some content.
        EXPECT_GT(icerik.size(), 200) << b.bicim;
    }

    // In the spreadsheet the first row under the captions (row 4) holds texts as
    // shared strings, the due date as a date serial (2026-03-05 = 46086) and the
    // amounts as plain numbers.
    QProcess py;
    // Python opens the zip archive and prints one line per cell of row 4: the column letter,
    // whether it is a shared string, and the raw value. This sees what is stored in the sheet and
    // not how a spreadsheet would display it.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, zipfile, re\n"
                             "x = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
                             "row = re.search(r'<row r=\"4\"[^>]*>(.*?)</row>', x).group(1)\n"
                             "for c in re.finditer(r'<c r=\"([A-Z]+)4\"([^>]*)>(.*?)</c>', row):\n"
                             "    print(c.group(1), 't=s' if 't=\"s\"' in c.group(2) else 'n', "
                             "re.search(r'<v>(.*?)</v>', c.group(3)).group(1))\n"),
              dir.filePath(QStringLiteral("r.xlsx"))});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QString hucreler = QString::fromUtf8(py.readAllStandardOutput());
    // section() skips the first two lines, columns A and B: their values are indexes into the
    // shared strings and depend on the order of writing. The amounts are stored as 100 and not
    // 100.00, since the decimals are a matter of display.
    EXPECT_EQ(hucreler.section(QLatin1Char('\n'), 2).toStdString(), "C n 46086\nD n 100\nE n 40\nF n 60\n")
        << hucreler.toStdString() << py.readAllStandardError().toStdString();
    EXPECT_TRUE(hucreler.startsWith(QStringLiteral("A t=s "))) << hucreler.toStdString();
}

// A PDF made under cron or sudo (no session, so no XDG_RUNTIME_DIR): nothing
// of Qt's own mixes into what the tool prints.
TEST_F(RaporTesti, PdfOturumsuzUyariYazmaz) {
    QTemporaryDir dir;
    // Built by hand and not with baslat(), because the environment has to be set before the
    // process starts.
    auto *p = new QProcess;
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // Removed as well, so that the platform plugin chosen for the test run is not passed on to the
    // tool.
    ortam.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p->setProcessEnvironment(ortam);
    const QString yol = dir.filePath(QStringLiteral("r.pdf"));
    p->start(QStringLiteral(VELKORA_CTL), QStringList{"--config", klasor_, "report", "5", "--from", "2026-03-01", "--to",
                                                      "2026-03-31", "--format", "pdf", "--out", yol});
    const Cikti c = bitir(p);
    ASSERT_EQ(c.kod, 0) << c.err.toStdString();
    // Qt's QStandardPaths prints a warning when it has to do without XDG_RUNTIME_DIR; both names
    // are looked for.
    EXPECT_FALSE(c.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << c.err.toStdString();
    EXPECT_FALSE(c.err.contains(QStringLiteral("QStandardPaths"))) << c.err.toStdString();
    EXPECT_TRUE(QFile::exists(yol));
}

TEST_F(RaporTesti, AFullDiskFailsTheReportAndLeavesTheOldFileOrNone) {
    // the disk fills halfway through the smallest format (TSV) of this report
    const QStringList args{"0", "--from", "2026-03-01", "--to", "2026-03-04"};
    // The limit is in bytes, so the text goes back to UTF-8 first: letters such as ı and ş take
    // two bytes there but count as one in a QString.
    const rlim_t sinir = rlim_t(rapor(args).out.toUtf8().size() / 2);
    // If the report came out empty or tiny, the limit would say little about a disk that fills
    // midway.
    ASSERT_GT(sinir, 100u);
    for (const char *bicim : {"tsv", "csv", "html", "txt", "xml", "pdf", "xlsx"}) {
        for (const bool eskiVar : {false, true}) {
            // A new folder for each round, so the listing below shows nothing but what this one
            // run left.
            QTemporaryDir dir;
            const QString yol = dir.filePath(QStringLiteral("rapor.") + bicim);
            if (eskiVar) {
                // The block closes the file before the tool starts, so the old text is on disk by
                // then.
                QFile e(yol);
                ASSERT_TRUE(e.open(QIODevice::WriteOnly));
                e.write("eski rapor");
            }
            const Cikti c = bitir(dolDiskleBaslat(klasor_, args + QStringList{"--format", bicim, "--out", yol}, sinir));
            // Exit 1, not 64: the call was right and the writing failed.
            EXPECT_EQ(c.kod, 1) << bicim << " " << eskiVar;
            EXPECT_TRUE(c.err.contains(QStringLiteral("yazılamadı"))) << bicim << c.err.toStdString();
            // the old report stays whole, no piece of the new one is left beside it
            const QStringList kalan = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            EXPECT_EQ(kalan, eskiVar ? QStringList{QStringLiteral("rapor.") + bicim} : QStringList()) << bicim;
            if (eskiVar) {
                QFile e(yol);
                ASSERT_TRUE(e.open(QIODevice::ReadOnly));
                // The old content is compared as well as the name, since a file cut short or half
                // overwritten would still be in the listing.
                EXPECT_EQ(e.readAll(), QByteArray("eski rapor")) << bicim;
            }
        }
    }
}

// A folder that does not exist: one clear line, no painter warnings, exit 1.
TEST_F(RaporTesti, AnUnwritablePathIsOneClearError) {
    for (const char *bicim : {"pdf", "xlsx", "tsv"}) {
        const QString yol = QStringLiteral("/yok-boyle-bir-klasor/rapor.") + bicim;
        const Cikti c = rapor({"0", "--from", "2026-03-01", "--to", "2026-03-04", "--format", bicim, "--out", yol});
        EXPECT_EQ(c.kod, 1) << bicim;
        // The message must name the path, so that a line in cron's mail is enough to find the
        // wrong setting.
        EXPECT_TRUE(c.err.contains(QStringLiteral("Dosya açılamadı: ") + yol)) << bicim << c.err.toStdString();
        EXPECT_FALSE(c.err.contains(QStringLiteral("QPainter"))) << bicim << c.err.toStdString();
        // Leaves room for one more line at most, so a run of repeated warnings fails the test.
        EXPECT_LE(c.err.count(QLatin1Char('\n')), 2) << bicim << c.err.toStdString();
    }
}

TEST_F(RaporTesti, AFullStandardOutputFailsTheReport) {
    for (const char *bicim : {"tsv", "csv", "html", "txt", "xml"}) {
        auto *p = new QProcess;
        // On Linux /dev/full opens normally and fails each write with ENOSPC. A short report may
        // sit in a buffer until the flush, so the tool sees the error only if it checks that as
        // well. stderr stays a pipe and carries the message.
        p->setStandardOutputFile(QStringLiteral("/dev/full"));
        p->start(QStringLiteral(VELKORA_CTL), QStringList{"--config", klasor_, "report", "0", "--from", "2026-03-01", "--to",
                                                          "2026-03-04", "--format", bicim});
        const Cikti c = bitir(p);
        EXPECT_EQ(c.kod, 1) << bicim;
        EXPECT_TRUE(c.err.contains(QStringLiteral("standart çıktıya yazılamadı"))) << bicim << c.err.toStdString();
    }
}

// A plain TEST without the fixture, so no database is set up for it.
TEST(CtlYardimi, EveryCommandsHelpIsPrintedWithExit0) {
    QTemporaryDir bos; // no Velkora.ini: help needs no settings and no server
    // "report 0 -h" lacks the dates that kind 0 needs and would otherwise exit with 64, so the
    // help option has to be noticed before the arguments are checked.
    const QList<QStringList> komutlar{{"report", "--help"},        {"report", "0", "-h"},       {"db", "check", "--help"},
                                      {"db", "upgrade", "--help"}, {"read", "--help"},          {"station", "--help"},
                                      {"demo", "seed", "--help"},  {"egs", "address", "--help"}};
    for (const QStringList &k : komutlar) {
        QProcess p;
        p.start(QStringLiteral(VELKORA_CTL), QStringList{"--config", bos.path()} + k);
        ASSERT_TRUE(p.waitForFinished(30000)) << k.join(' ').toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << k.join(' ').toStdString();
        // Only the first word of the command is compared: for "db check" the usage text has to
        // start with "velkora-ctl db".
        EXPECT_TRUE(out.startsWith(QStringLiteral("kullanım: velkora-ctl ") + k.first())) << out.toStdString();
        // Help that was asked for is ordinary output, so stderr stays empty.
        EXPECT_TRUE(p.readAllStandardError().isEmpty()) << k.join(' ').toStdString();
    }
    QProcess p;
    p.start(QStringLiteral(VELKORA_CTL), QStringList{"--config", bos.path(), "report", "--help"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The help of report must also name the formats, beginning with tsv and csv.
    EXPECT_TRUE(p.readAllStandardOutput().contains("--format tsv|csv"));
}

} // namespace
