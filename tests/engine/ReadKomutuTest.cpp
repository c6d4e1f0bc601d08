// Scenarios run through the real `velkora-ctl read` against fixtures written
// straight into the tables; each checks the verdicts and the rows written.
#include "tests/support/TestVeritabani.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

using namespace velkora::test;

namespace {

// Door groups: 1 price 2, 2 anti-passback price 1, 3 price 0, 4 price -2.
// Devices: 10/11 entry/exit of group 1, 20/21/22 group 2 (22 a second entry),
// 30 group 3, 40 group 4, 50 without group. Day schedule 1 ("Sabah") has
// window 7 (09:00-12:00, -15/+10 minutes, no count) and window 8 (14:00-16:00,
// two passages a day for all members). 2024-03-06 is a Wednesday.
const char *const kTemel[] = {
    "INSERT INTO kapi_gruplari (id, kapi_adi, antipassback, kontor) VALUES "
    "(1, 'Salon', 0, 2), (2, 'Havuz', 1, 1), (3, 'Sauna', 0, 0), (4, 'Bonus', 0, -2)",
    "INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu) VALUES (10, 'S1', 1, 1), (11, 'S2', 2, 1), "
    "(20, 'H1', 1, 2), (21, 'H2', 2, 2), (22, 'H3', 1, 2), (30, 'Sa', 1, 3), (40, 'B', 1, 4), (50, 'G', 1, 0)",
    "INSERT INTO gunler (id, gun_adi) VALUES (1, 'Sabah')",
    "INSERT INTO gun_detay (id, gun_id, basla, bitis, BasTolerans, SonTolerans, adet) VALUES "
    "(7, 1, '09:00:00', '12:00:00', -15, 10, 0), (8, 1, '14:00:00', '16:00:00', 0, 0, 2)",
};

// One table row holds a whole scenario: rows to insert, settings, command line, reads and expected
// results. The test body runs the same steps for every row, so new behaviour is covered by adding
// a row, not code.
struct Senaryo {
    // Becomes the last part of the test name through the generator at INSTANTIATE_TEST_SUITE_P.
    // GoogleTest takes only ASCII letters, digits and underscores there and refuses duplicates, so
    // Turkish letters and spaces must stay out of it.
    const char *ad;
    // Run in order, so a member must be inserted before an UPDATE changes its credits. A statement
    // may also alter the common rows, as OzelIzinAdetDuser does when it raises the price of group
    // 3 from 0 to 1.
    std::vector<const char *> kurulum; // statements after the common fixture
    // Joined by \n when there are several, and empty where the defaults are wanted. With
    // pespesegecisaraligi=0 reads one second apart at one device are both evaluated; with
    // izinsizlerikaydet=1 refused reads also get a row in personel_giriscikis, which otherwise
    // holds admitted ones only.
    const char *ini;                   // extra [ayarlar] lines
    // Goes between "read" and "--script". Leaving it empty runs the panel. The choice changes
    // results: with --program desk a limit of 4 and a count of 2 leave 3 of 5 feed rows, while the
    // panel keeps all 3 rows although its limit is 2.
    std::vector<const char *> argumanlar;
    // One read per line: date, time, card, device, type. The times matter, because of the repeat
    // filter: in TekrarFiltresiPanel the read 3 seconds after an accepted one is dropped, and one
    // 5 seconds after is evaluated. The read at 10:00:10 passes although a filtered one came at
    // 10:00:08, so a filtered read does not start the interval again.
    const char *betik;                                             // the --script input
    // Same order and number as the lines of betik. On an admitted read s1 comes with the
    // ozel_izinler id, s0 with the gun_detay id or -1 when no window was involved, and s2, the
    // credit rule, with 0. A negative c is a negative price: c-2 is reported while the balance
    // stays as it was.
    std::vector<const char *> beklenen;                            // per read: "filtered" or "v1 m1 s0 r-1 c0 Name"
    // Run once, after the last read, so they see the end state. The value is compared as text:
    // "1,3" stands for two balances in id order, which is why the lists carry ORDER BY. May be
    // empty when the verdicts say enough.
    std::vector<std::pair<const char *, const char *>> kontroller; // SQL → value (GROUP_CONCAT for lists)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Senaryo. Without it a failing test would print the raw bytes of the struct instead of the
// scenario's name.
void PrintTo(const Senaryo &s, std::ostream *os) { *os << s.ad; }

// The member starts with 0 credits, so at a door with a positive price only a plan or a special
// permission lets the card in. Scenarios that need a paying member raise the balance with an
// UPDATE or insert their own row.
const char *const kUye1 =
    "INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'Ali', 'Veli', 0)";

// Expected values follow from the numbers in kTemel. PencereToleranslari: window 7 opens at 09:00
// less 15 minutes, so 08:44:59 is refused and 08:45:00 admitted; it ends at 12:00 plus 10, so
// 12:09:59 passes and 12:10:00 does not. KontorFiyat2: a balance of 1 is short of price 2 at entry
// 10, exit 11 is free, and a balance of 5 drops to 3. PencereAdediTumUyelerIcin: members 1 and 2
// use both passages of window 8, so member 3 gets message 4, while member 4 pays 2 of 3 credits.
const Senaryo kSenaryolar[] = {
    {"TekrarFiltresiPanel",
     {kUye1, "UPDATE personel_kartlari SET kontor = 10"},
     "",
     {},
     "2024-03-06 10:00:00 1001 10 2\n2024-03-06 10:00:03 1001 10 2\n2024-03-06 10:00:04 1001 11 2\n"
     "2024-03-06 10:00:05 1001 10 2\n2024-03-06 10:00:08 1001 10 2\n2024-03-06 10:00:10 1001 10 2\n",
     {"v1 m1 s2 r0 c2 Ali Veli", "filtered", "v1 m1 s2 r0 c0 Ali Veli", "v1 m1 s2 r0 c2 Ali Veli", "filtered",
      "v1 m1 s2 r0 c2 Ali Veli"},
     {{"SELECT COUNT(*) FROM hareketler", "4"}, {"SELECT kontor FROM personel_kartlari", "4"}}},
    {"TekrarFiltresiMasaCihazmodel1",
     {kUye1, "UPDATE personel_kartlari SET kontor = 10"},
     "",
     {"--program", "desk", "--cihazmodel", "1"},
     "2024-03-06 10:00:00 1001 10 1\n2024-03-06 10:00:01 1001 10 1\n",
     {"v1 m1 s2 r0 c2 Ali Veli", "v1 m1 s2 r0 c2 Ali Veli"},
     {{"SELECT COUNT(*) FROM personel_giriscikis", "2"}}},
    {"TekrarFiltresiMasaCihazmodel0",
     {kUye1, "UPDATE personel_kartlari SET kontor = 10"},
     "",
     {"--program", "desk"},
     "2024-03-06 10:00:00 1001 10 1\n2024-03-06 10:00:01 1001 10 1\n",
     {"v1 m1 s2 r0 c2 Ali Veli", "filtered"},
     {{"SELECT COUNT(*) FROM personel_giriscikis", "1"}}},
    {"UyelikTarihleri",
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor, giristarihi, cikistarihi) VALUES "
      "(1, '1001', 'Biten', 'Bugün', 9, '2020-01-01', '2024-03-06'), (2, '1002', 'Başlar', 'Yarın', 9, "
      "'2024-03-07', NULL), (3, '1003', 'Sonsuz', 'Üye', 9, '2020-01-01', NULL), "
      "(4, '1004', 'Sıfır', 'Tarih', 9, '2020-01-01', '0000-00-00')"},
     "",
     {},
     "2024-03-06 10:00:00 1001 30 2\n2024-03-07 10:00:00 1001 30 2\n2024-03-06 10:00:00 1002 30 2\n"
     "2031-01-01 10:00:00 1003 30 2\n2031-01-01 10:00:00 1004 30 2\n",
     {"v1 m1 s2 r0 c0 Biten Bugün", "v2 m9 s0 r-1 c0 Biten Bugün", "v2 m9 s0 r-1 c0 Başlar Yarın",
      "v1 m1 s2 r0 c0 Sonsuz Üye", "v1 m1 s2 r0 c0 Sıfır Tarih"},
     {{"SELECT COUNT(*) FROM personel_giriscikis", "3"}, {"SELECT COUNT(*) FROM hareketler", "5"}}},
    {"TumGunlerAntiPassBack",
     {kUye1, "INSERT INTO personel_plan (id, Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler) VALUES "
             "(5, 1, 2, '2024-01-01', '2024-12-31', 1)"},
     "",
     {},
     // Anti-passback works on the door group: device 22 is another entry of group 2.
     "2024-03-06 03:00:00 1001 20 2\n2024-03-06 03:10:00 1001 22 2\n2024-03-06 04:00:00 1001 21 2\n"
     "2024-03-06 04:00:10 1001 21 2\n2024-03-06 23:59:59 1001 22 2\n",
     {"v1 m1 s0 r-1 c0 Ali Veli", "v2 m6 s0 r-1 c0 Ali Veli", "v1 m1 s0 r-1 c0 Ali Veli", "v2 m6 s0 r-1 c0 Ali Veli",
      "v1 m1 s0 r-1 c0 Ali Veli"},
     {{"SELECT GROUP_CONCAT(giris_cikis ORDER BY id) FROM personel_giriscikis", "1,2,1"}}},
    {"PencereToleranslari",
     {kUye1, "INSERT INTO personel_plan (id, Personel_ID, KapiNo, Tarihinden, Tarihine, Carsamba) VALUES "
             "(5, 1, 1, '2024-01-01', '2024-12-31', 1)"},
     "pespesegecisaraligi=0",
     {},
     "2024-03-06 08:44:59 1001 10 2\n2024-03-06 08:45:00 1001 10 2\n2024-03-06 12:09:59 1001 10 2\n"
     "2024-03-06 12:10:00 1001 10 2\n2024-03-07 10:00:00 1001 10 2\n",
     {"v2 m3 s0 r-1 c0 Ali Veli", "v1 m1 s0 r7 c0 Ali Veli", "v1 m1 s0 r7 c0 Ali Veli", "v2 m3 s0 r-1 c0 Ali Veli",
      "v2 m3 s0 r-1 c0 Ali Veli"},
     {{"SELECT GROUP_CONCAT(girisplan_id ORDER BY id) FROM personel_giriscikis", "7,7"}}},
    {"KontorFiyat2",
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'Bir', 'Kontör', 1), "
      "(2, '1002', 'Beş', 'Kontör', 5)"},
     "izinsizlerikaydet=1",
     {},
     "2024-03-06 20:00:00 1001 10 2\n2024-03-06 20:00:00 1001 11 2\n2024-03-06 20:00:00 1002 10 2\n",
     {"v2 m3 s0 r-1 c0 Bir Kontör", "v1 m1 s2 r0 c0 Bir Kontör", "v1 m1 s2 r0 c2 Beş Kontör"},
     {{"SELECT GROUP_CONCAT(kontor ORDER BY id) FROM personel_kartlari", "1,3"},
      {"SELECT GROUP_CONCAT(CONCAT(giris_izin, '/', kontor) ORDER BY id) FROM personel_giriscikis", "2/0,1/0,1/2"}}},
    {"KontorFiyat0VeNegatif",
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'Sıfır', 'Kontör', 0), "
      "(2, '1002', 'Eksi', 'Kontör', -1)"},
     "",
     {},
     "2024-03-06 20:00:00 1001 30 2\n2024-03-06 20:00:00 1002 30 2\n2024-03-06 20:00:00 1001 40 2\n",
     // Price 0 admits members with 0 credits or more; a negative price admits without charging.
     {"v1 m1 s2 r0 c0 Sıfır Kontör", "v2 m3 s0 r-1 c0 Eksi Kontör", "v1 m1 s2 r0 c-2 Sıfır Kontör"},
     {{"SELECT GROUP_CONCAT(kontor ORDER BY id) FROM personel_kartlari", "0,-1"},
      {"SELECT GROUP_CONCAT(kontor ORDER BY id) FROM personel_giriscikis", "0,-2"}}},
    {"GrupsuzVeTanimsizCihaz",
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'Ali', 'Veli', 1), "
      "(2, '1002', 'Boş', 'Kontör', 0)"},
     "",
     {},
     "2024-03-06 20:00:00 1001 50 2\n2024-03-06 20:00:10 1001 50 2\n2024-03-06 20:00:00 1002 999 2\n",
     {"v1 m1 s2 r0 c1 Ali Veli", "v2 m3 s0 r-1 c0 Ali Veli", "v1 m1 s2 r0 c0 Boş Kontör"},
     {{"SELECT GROUP_CONCAT(kontor ORDER BY id) FROM personel_kartlari", "0,0"},
      {"SELECT GROUP_CONCAT(CONCAT(cihaz, '/', kapi, '/', giris_cikis) ORDER BY id) FROM personel_giriscikis",
       "50/-1/1,999/-1/1"}}},
    {"PencereAdediTumUyelerIcin",
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'A', 'A', 0), "
      "(2, '1002', 'B', 'B', 0), (3, '1003', 'C', 'C', 0), (4, '1004', 'D', 'D', 3)",
      "INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, Carsamba) VALUES "
      "(1, 1, '2024-01-01', '2024-12-31', 1), (2, 1, '2024-01-01', '2024-12-31', 1), "
      "(3, 1, '2024-01-01', '2024-12-31', 1), (4, 1, '2024-01-01', '2024-12-31', 1)"},
     "",
     {},
     // An exit through the window counts too; the next day starts again.
     "2024-03-06 14:00:00 1001 10 2\n2024-03-06 14:01:00 1002 11 2\n2024-03-06 14:02:00 1003 10 2\n"
     "2024-03-06 14:03:00 1003 11 2\n2024-03-06 14:04:00 1004 10 2\n2024-03-13 14:00:00 1003 10 2\n",
     {"v1 m1 s0 r8 c0 A A", "v1 m1 s0 r8 c0 B B", "v2 m4 s0 r8 c0 C C", "v1 m1 s2 r0 c0 C C", "v1 m1 s2 r0 c2 D D",
      "v1 m1 s0 r8 c0 C C"},
     {{"SELECT kontor FROM personel_kartlari WHERE id = 4", "1"}}},
    {"OzelIzinAdetYasaklar",
     {kUye1, "INSERT INTO ozel_izinler (id, personel_id, tarih, basla_saat, bitis_saat, cihaz, adet) VALUES "
             "(3, 1, '2024-03-06', '10:00:00', '11:00:00', 20, 3)"},
     "izinsizlerikaydet=1\npespesegecisaraligi=0",
     {},
     // Anti-passback of group 2 applies to permission passages too; exits at 21
     // (no permission there) go by the credit rule; the span is inclusive.
     "2024-03-06 10:00:00 1001 20 2\n2024-03-06 10:05:00 1001 20 2\n2024-03-06 10:10:00 1001 21 2\n"
     "2024-03-06 10:20:00 1001 20 2\n2024-03-06 10:30:00 1001 21 2\n2024-03-06 10:40:00 1001 20 2\n"
     "2024-03-06 10:50:00 1001 21 2\n2024-03-06 11:00:00 1001 20 2\n2024-03-06 11:00:01 1001 20 2\n",
     {"v1 m1 s1 r3 c0 Ali Veli", "v2 m6 s1 r3 c0 Ali Veli", "v1 m1 s2 r0 c0 Ali Veli", "v1 m1 s1 r3 c0 Ali Veli",
      "v1 m1 s2 r0 c0 Ali Veli", "v1 m1 s1 r3 c0 Ali Veli", "v1 m1 s2 r0 c0 Ali Veli", "v2 m4 s1 r3 c0 Ali Veli",
      "v2 m3 s0 r-1 c0 Ali Veli"},
     {{"SELECT COUNT(*) FROM personel_giriscikis WHERE girisplan_tip = 1 AND giris_izin = 1", "3"},
      {"SELECT COUNT(*) FROM personel_giriscikis", "9"}}},
    {"OzelIzinAdetDuser",
     {kUye1, "INSERT INTO ozel_izinler (id, personel_id, tarih, cihaz, adet) VALUES (3, 1, '2024-03-06', 30, 1)",
      "INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, Carsamba) VALUES "
      "(1, 3, '2024-01-01', '2024-12-31', 1)",
      "UPDATE kapi_gruplari SET kontor = 1 WHERE id = 3"},
     "OzelIzinYasaklasin=0",
     {},
     // Used up: the plan decides (window 7), then credits with the permission's id on the refusal.
     "2024-03-06 10:00:00 1001 30 2\n2024-03-06 10:10:00 1001 30 2\n2024-03-06 13:00:00 1001 30 2\n",
     {"v1 m1 s1 r3 c0 Ali Veli", "v1 m1 s0 r7 c0 Ali Veli", "v2 m4 s0 r3 c0 Ali Veli"},
     {}},
    // Passage rows of other members that carry the same permission id (a
    // reused id, a hand-entered row, an archived member restored) are not the
    // member's uses: member 1 passes as often as the permission grants. Member
    // 2's own permission at the same device gives member 1 nothing.
    {"OzelIzinBaskalarininKullanimiSayilmaz",
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'Ali', 'Veli', 0), "
      "(2, '1002', 'Ayşe', 'Kaya', 0), (3, '1003', 'Can', 'Er', 0)",
      "INSERT INTO ozel_izinler (id, personel_id, tarih, cihaz, adet) VALUES (3, 1, '2024-03-06', 30, 2), "
      "(4, 2, '2024-03-06', 10, 1)",
      "INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, kapi, giris_cikis, girisplan_tip, "
      "girisplan_id) VALUES (2, '2024-03-05', '09:00:00', 1, 30, 3, 1, 1, 3), (2, '2024-03-05', '10:00:00', 1, 30, 3, "
      "1, 1, 3), (3, '2024-03-06', '08:00:00', 1, 30, 3, 1, 1, 3)",
      "UPDATE kapi_gruplari SET kontor = 5 WHERE id = 3"},
     "pespesegecisaraligi=0",
     {},
     "2024-03-06 10:00:00 1001 30 2\n2024-03-06 10:01:00 1001 30 2\n2024-03-06 10:02:00 1001 30 2\n"
     "2024-03-06 10:03:00 1001 10 2\n2024-03-06 10:04:00 1002 10 2\n",
     {"v1 m1 s1 r3 c0 Ali Veli", "v1 m1 s1 r3 c0 Ali Veli", "v2 m4 s1 r3 c0 Ali Veli", "v2 m3 s0 r-1 c0 Ali Veli",
      "v1 m1 s1 r4 c0 Ayşe Kaya"},
     {{"SELECT COUNT(*) FROM personel_giriscikis WHERE personel_id = 1 AND girisplan_id = 3 AND giris_izin = 1", "2"}}},
    // The member's own uses still count, whatever other members did.
    {"OzelIzinKendiKullanimiSayilir",
     {kUye1, "INSERT INTO personel_kartlari (id, kartno, adi, soyadi) VALUES (2, '1002', 'Ayşe', 'Kaya')",
      "INSERT INTO ozel_izinler (id, personel_id, tarih, cihaz, adet) VALUES (3, 1, '2024-03-06', 30, 2)",
      "INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, kapi, giris_cikis, girisplan_tip, "
      "girisplan_id) VALUES (1, '2024-03-01', '09:00:00', 1, 30, 3, 1, 1, 3), (1, '2024-03-01', '09:30:00', 2, 30, 3, "
      "1, 1, 3), (2, '2024-03-05', '09:00:00', 1, 30, 3, 1, 1, 3)"},
     "OzelIzinYasaklasin=1",
     {},
     // One allowed use on an earlier day, one refused (not counted): one more pass.
     "2024-03-06 10:00:00 1001 30 2\n2024-03-06 10:10:00 1001 30 2\n",
     {"v1 m1 s1 r3 c0 Ali Veli", "v2 m4 s1 r3 c0 Ali Veli"},
     {}},
    {"OzelIzinYontemi",
     {kUye1, "INSERT INTO ozel_izinler (id, personel_id, tarih, cihaz, kartyetki, sifreyetki, parmakiziyetki) VALUES "
             "(3, 1, '2024-03-06', 10, 0, 0, 1)"},
     "",
     {},
     "2024-03-06 10:00:00 1001 10 2\n2024-03-06 10:01:00 1001 10 0\n2024-03-06 10:02:00 1001 10 1\n"
     "2024-03-06 10:03:00 1001 10 4\n",
     // A method with no flag of its own (4) is refused with 3, never with 11 + 4 = 15.
     {"v2 m13 s1 r3 c0 Ali Veli", "v2 m11 s1 r3 c0 Ali Veli", "v1 m1 s1 r3 c0 Ali Veli", "v2 m3 s1 r3 c0 Ali Veli"},
     {{"SELECT GROUP_CONCAT(gecis_tip ORDER BY id) FROM hareketler", "2,0,1,4"}}},
    {"OzelIzinYontemiDuser",
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'Ali', 'Veli', 4)",
      "INSERT INTO ozel_izinler (id, personel_id, tarih, cihaz, kartyetki) VALUES (3, 1, '2024-03-06', 10, 0)"},
     "OzelIzinYasaklasin=0",
     {},
     "2024-03-06 10:00:00 1001 10 2\n",
     {"v1 m1 s2 r0 c2 Ali Veli"},
     {{"SELECT kontor FROM personel_kartlari", "2"}}},
    {"Ziyaretci",
     {"INSERT INTO ziyaretci_bilgileri (id, adisoyadi) VALUES (1, 'Zeynep Ziyaretçi'), (2, 'Kapalı Ziyaret')",
      "INSERT INTO ziyaretci_kartlari (id, ziyaretci_id, kartno, tarih_basla, cikis_durum) VALUES "
      "(41, 1, '9001', '2024-03-06 08:00:00', 0), (42, 2, '9002', '2024-03-06 08:00:00', 1), "
      "(43, 1, '9004', '2024-03-06 08:00:00', 0)",
      "INSERT INTO kartlar (id, kartno, durum, ziyaretno) VALUES (1, '9001', 1, 41), (2, '9002', 1, 42), "
      "(3, '9003', 0, 0), (4, '9004', 1, 43)",
      // Visit 43 has an allowance only at area 9, which has no device.
      "INSERT INTO gunluk_ziyaretler (ziyaret_id, Alan_ID, sure) VALUES (41, 1, '02:00:00'), (43, 9, '05:00:00')",
      "INSERT INTO ziyaretci_giriscikis (ziyaret_id, ziyaretci_id, kartno, tarih, saat, giris_izin, cihaz, kapi, "
      "giris_cikis) VALUES (41, 1, '9001', '2024-03-06', '09:00:00', 1, 10, 1, 1), "
      "(41, 1, '9001', '2024-03-06', '10:30:00', 1, 11, 1, 2), (41, 1, '9001', '2024-03-06', '11:00:00', 1, 10, 1, 1)"},
     "EkSaat=01:00:00",
     {},
     "2024-03-06 11:20:00 9001 10 1\n2024-03-06 11:40:00 9001 10 2\n2024-03-06 11:41:00 9001 11 2\n"
     "2024-03-06 11:42:00 9002 10 2\n2024-03-06 11:43:00 9003 10 2\n2024-03-06 11:44:00 9004 10 2\n",
     {"v1 m1 s0 r-1 c0 Zeynep Ziyaretçi   (Ziyaretçi)", "v2 m4 s0 r-1 c0 Zeynep Ziyaretçi   (Ziyaretçi)",
      "v1 m1 s0 r-1 c0 Zeynep Ziyaretçi   (Ziyaretçi)", "v2 m15 s0 r-1 c0    (Ziyaretçi)",
      "v2 m16 s0 r-1 c0 Tanımsız Ziyaretçi   (Ziyaretçi)", "v2 m3 s0 r-1 c0 Zeynep Ziyaretçi   (Ziyaretçi)"},
     {{"SELECT COUNT(*) FROM ziyaretci_giriscikis", "5"},
      {"SELECT GROUP_CONCAT(CONCAT(ziyaret_id, '/', ziyaretci_id, '/', saat, '/', giris_cikis, '/', kapi) ORDER BY id) "
       "FROM ziyaretci_giriscikis WHERE id > 3",
       "41/1/11:20:00/1/1,41/1/11:41:00/2/1"},
      {"SELECT GROUP_CONCAT(CONCAT(isim, '/', gecis_tip, '/', durummesaj) ORDER BY id SEPARATOR '|') FROM hareketler",
       "Zeynep Ziyaretçi/2/1|Zeynep Ziyaretçi/2/4|Zeynep Ziyaretçi/2/1|/2/15|Tanımsız Ziyaretçi/2/16|Zeynep "
       "Ziyaretçi/2/3"}}},
    {"ZiyaretciYalnizCikisla",
     {"INSERT INTO ziyaretci_bilgileri (id, adisoyadi) VALUES (1, 'Zeki')",
      "INSERT INTO ziyaretci_kartlari (id, ziyaretci_id, kartno, tarih_basla, cikis_durum) VALUES "
      "(41, 1, '9001', '2024-03-06 08:00:00', 0)",
      "INSERT INTO kartlar (id, kartno, ziyaretno) VALUES (1, '9001', 41)",
      "INSERT INTO gunluk_ziyaretler (ziyaret_id, Alan_ID, sure) VALUES (41, 1, '01:30:00')",
      "INSERT INTO ziyaretci_giriscikis (ziyaret_id, ziyaretci_id, tarih, saat, giris_izin, kapi, giris_cikis) "
      "VALUES (41, 1, '2024-03-06', '10:00:00', 1, 1, 2)"},
     "",
     {},
     // A lone exit counts one EkSaat (1 h); 1 h + 20 min inside = 1:20 < 1:30, then 1:30 is reached.
     "2024-03-06 10:10:00 9001 10 2\n2024-03-06 10:40:00 9001 10 2\n",
     {"v1 m1 s0 r-1 c0 Zeki   (Ziyaretçi)", "v2 m4 s0 r-1 c0 Zeki   (Ziyaretçi)"},
     {}},
    {"IzinsizlerKaydedilmez",
     {kUye1},
     "",
     {},
     "2024-03-06 20:00:00 1001 10 2\n2024-03-06 20:00:00 5555 10 2\n2024-03-06 20:00:00 ????? 10 2\n",
     {"v2 m3 s0 r-1 c0 Ali Veli", "v2 m5 s0 r-1 c0 Tanımsız Personel", "v2 m5 s0 r-1 c0 Tanımsız Personel"},
     {{"SELECT COUNT(*) FROM personel_giriscikis", "0"},
      {"SELECT GROUP_CONCAT(CONCAT_WS('/', kartno, isim, kapi_id, gecisdurum, durummesaj, giris_cikis, gecis_tip) "
       "ORDER BY id SEPARATOR '|') FROM hareketler",
       "1001/Ali Veli/1/2/3/1/2|5555/Tanımsız Personel/1/2/5/1/2|?????"
       "/Tanımsız Personel/2/5"}}},
    {"IzinsizlerKaydedilir",
     {kUye1},
     "izinsizlerikaydet=1",
     {},
     "2024-03-06 20:00:00 1001 10 2\n2024-03-06 20:00:00 5555 10 2\n2024-03-06 20:00:00 ????? 10 2\n",
     {"v2 m3 s0 r-1 c0 Ali Veli", "v2 m5 s0 r-1 c0 Tanımsız Personel", "v2 m5 s0 r-1 c0 Tanımsız Personel"},
     {{"SELECT GROUP_CONCAT(CONCAT(personel_id, '/', mesaj, '/', girisplan_id) ORDER BY id) FROM personel_giriscikis",
       "1/3/-1,0/5/-1"},
      {"SELECT COUNT(*) FROM hareketler", "3"}}},
    {"HareketKirpmaMasada",
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'O''Brien', 'Tırnak', 0)"},
     "HareketSilLimit=4\nHareketSilSayi=2",
     {"--program", "desk", "--cihazmodel", "5"},
     "2024-03-06 20:00:00 1001 30 2\n2024-03-06 20:00:01 1001 30 2\n2024-03-06 20:00:02 1001 30 2\n"
     "2024-03-06 20:00:03 1001 30 2\n2024-03-06 20:00:04 1001 30 2\n",
     {"v1 m1 s2 r0 c0 O'Brien Tırnak", "v1 m1 s2 r0 c0 O'Brien Tırnak", "v1 m1 s2 r0 c0 O'Brien Tırnak",
      "v1 m1 s2 r0 c0 O'Brien Tırnak", "v1 m1 s2 r0 c0 O'Brien Tırnak"},
     // The fifth row takes the feed over 4: the two oldest go.
     {{"SELECT GROUP_CONCAT(saat ORDER BY id) FROM hareketler", "20:00:02,20:00:03,20:00:04"},
      {"SELECT DISTINCT isim FROM hareketler", "O'Brien Tırnak"}}},
    {"HareketKirpmaPanelde",
     {"INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'Ali', 'Veli', 0)"},
     "HareketSilLimit=2\nHareketSilSayi=2",
     {},
     "2024-03-06 20:00:00 1001 30 2\n2024-03-06 20:00:10 1001 30 2\n2024-03-06 20:00:20 1001 30 2\n",
     {"v1 m1 s2 r0 c0 Ali Veli", "v1 m1 s2 r0 c0 Ali Veli", "v1 m1 s2 r0 c0 Ali Veli"},
     {{"SELECT COUNT(*) FROM hareketler", "3"}}},
};

// Serves both kinds of test below. The TEST_P body gets a Senaryo through GetParam(); the TEST_F
// bodies share only the helpers and must not call GetParam(), which aborts outside a parameterized
// test. The helpers are protected because each test body is a member of a derived class.
class ReadKomutu : public VeritabaniTesti, public ::testing::WithParamInterface<Senaryo> {
protected:
    // What one finished run left behind. The exit codes expected in this suite are 0 when all
    // reads were handled, whatever the verdicts, 1 after a database error and 64 for input that
    // cannot be used.
    struct Cikti {
        int kod = -1;
        // Standard output without its empty lines, so the size is the number of reads reported.
        QList<QByteArray> satirlar;
        // Standard error, used as the failure text when the exit code is not the expected one.
        QString hata;
    };

    // Starts a new process for each call, so nothing held in memory, such as the last read of a
    // card, passes from one run to the next; only the tables do. The checks inside are EXPECT and
    // not ASSERT, because ASSERT returns without a value and does not compile in a function that
    // returns Cikti.
    Cikti calistir(const QStringList &argumanlar, const QByteArray &girdi, const QString &ini) {
        QProcess p;
        // --config stands before the subcommand and its arguments. VELKORA_CTL has to be defined
        // by the build as a string literal, since QStringLiteral takes nothing else.
        p.start(QStringLiteral(VELKORA_CTL), QStringList{QStringLiteral("--config"), iniKlasoru(ini)} + argumanlar);
        EXPECT_TRUE(p.waitForStarted());
        p.write(girdi);
        // Sends end of file once the pending input is written. A program reading a script from
        // standard input to its end would otherwise wait for more until the timeout below. With
        // empty input the channel closes straight away.
        p.closeWriteChannel();
        // The limit is in milliseconds, one minute. QProcess collects both output channels while
        // it waits, so a long output does not block the child and can be read afterwards.
        EXPECT_TRUE(p.waitForFinished(60000));
        Cikti c;
        c.kod = p.exitCode();
        // QProcess keeps the two channels apart by default, so error messages cannot end up
        // between the JSON lines.
        c.satirlar = p.readAllStandardOutput().split('\n');
        // Output ending in a newline splits into one part too many: two records give three parts,
        // the last one empty. Dropping empty parts makes the count equal the number of records.
        c.satirlar.removeAll(QByteArray());
        c.hata = QString::fromUtf8(p.readAllStandardError());
        return c;
    }

    // Shortens one JSON line to the form used in beklenen, so a failing scenario prints readable
    // lists. A line that is not JSON, or an object without these keys, gives zeros and an empty
    // name; "v0" matches no expectation in the table, so such a line fails the comparison.
    static std::string ozet(const QByteArray &json) {
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        // A filtered read is compared by this word alone; other fields in the object are not
        // looked at.
        if (o.value("filtered").toBool()) return "filtered";
        // Each arg() call fills the lowest-numbered marker left, so the order of the calls must
        // follow the order of the text. The name goes in last, and therefore a percent sign with a
        // digit in it would not be taken for a marker.
        return QStringLiteral("v%1 m%2 s%3 r%4 c%5 %6")
            .arg(o.value("verdict").toInt())
            .arg(o.value("message").toInt())
            .arg(o.value("rule_source").toInt())
            .arg(o.value("rule_row").toInt())
            .arg(o.value("charged").toInt())
            .arg(o.value("name").toString())
            .toStdString();
    }
};

// Fills the tables, runs one process over the whole script, then compares first what it printed
// and then what it stored. Several checks count all rows of a table, so the tables must be empty
// when a scenario begins.
TEST_P(ReadKomutu, Senaryo) {
    const Senaryo &s = GetParam();
    // The common rows come first, because scenario statements refer to their ids and may update
    // them.
    for (const char *k : kTemel) sql(QString::fromUtf8(k));
    for (const char *k : s.kurulum) sql(QString::fromUtf8(k));
    QStringList argumanlar{QStringLiteral("read")};
    for (const char *a : s.argumanlar) argumanlar << QString::fromUtf8(a);
    // The dash makes the program read the script from standard input, which calistir fills with
    // betik.
    argumanlar << QStringLiteral("--script") << QStringLiteral("-");
    // The section header is put in front here, so ini holds bare key=value lines; an empty ini
    // leaves the section without keys and the program on its defaults.
    const Cikti c = calistir(argumanlar, s.betik, QStringLiteral("[ayarlar]\n") + QString::fromUtf8(s.ini));
    // Stops the scenario here, since verdicts and rows of a failed run would only add misleading
    // failures. Refused and filtered reads do not change the code: scenarios with both expect 0.
    ASSERT_EQ(c.kod, 0) << c.hata.toStdString();
    std::vector<std::string> gercek;
    for (const QByteArray &satir : c.satirlar) gercek.push_back(ozet(satir));
    // Whole lists are compared, so a missing or extra output line fails too. The expected pointers
    // are turned into std::string first, which makes this a comparison of text.
    EXPECT_EQ(gercek, std::vector<std::string>(s.beklenen.begin(), s.beklenen.end()));
    // The process has ended by now, so these queries see only what it really stored. The query is
    // printed on failure because one scenario can have several.
    for (const auto &[komut, beklenen] : s.kontroller)
        EXPECT_EQ(deger(QString::fromUtf8(komut)).toString().toStdString(), beklenen) << komut;
}

// The prefix and the name function give test names such as Motor/ReadKomutu.Senaryo/Ziyaretci,
// which can be used in a test filter; without the function the scenarios would be numbered by
// position and change name when a row is inserted.
INSTANTIATE_TEST_SUITE_P(Motor, ReadKomutu, ::testing::ValuesIn(kSenaryolar),
                         [](const ::testing::TestParamInfo<Senaryo> &i) { return std::string(i.param.ad); });

// The single-read form, the JSON fields and the defaults (type 2, panel).
TEST_F(ReadKomutu, TekOkumaJsonAlanlari) {
    for (const char *k : kTemel) sql(QString::fromUtf8(k));
    sql(QString::fromUtf8(kUye1));
    // No type, program or settings are given, so the defaults apply. Device 30 has price 0 and the
    // member 0 credits, which the credit rule admits: source 2, row 0, nothing charged.
    const Cikti c = calistir({"read", "1001", "30", "--at", "2024-03-06 10:00:00"}, {}, {});
    ASSERT_EQ(c.kod, 0) << c.hata.toStdString();
    // Must hold before satirlar[0] is used, since indexing an empty list is not allowed.
    ASSERT_EQ(c.satirlar.size(), 1);
    const QJsonObject o = QJsonDocument::fromJson(c.satirlar[0]).object();
    EXPECT_EQ(o.value("at").toString(), "2024-03-06 10:00:00");
    EXPECT_EQ(o.value("card").toString(), "1001");
    EXPECT_EQ(o.value("device").toInt(), 30);
    // The default of true makes a missing "filtered" key fail here; a plain toBool() would turn it
    // into false and pass.
    EXPECT_FALSE(o.value("filtered").toBool(true));
    EXPECT_EQ(o.value("verdict").toInt(), 1);
    EXPECT_EQ(o.value("name").toString(), "Ali Veli");
    EXPECT_EQ(o.value("message").toInt(), 1);
    EXPECT_EQ(o.value("rule_source").toInt(), 2);
    EXPECT_EQ(o.value("rule_row").toInt(), 0);
    EXPECT_EQ(o.value("charged").toInt(), 0);
    // Shows that the time given with --at is stored, not the clock time, and that a read without a
    // type is stored as type 2.
    EXPECT_EQ(deger("SELECT CONCAT(tarih, ' ', saat, '/', gecis_tip) FROM personel_giriscikis").toString(),
              "2024-03-06 10:00:00/2");
}

// An unknown card also leaves a row in hareketler, as the scenarios with card 5555 show. No member
// is inserted here, yet one evaluated read would be enough to make the final count differ from 0.
TEST_F(ReadKomutu, HataliGirdiHicbirSeyYazmaz) {
    for (const char *k : kTemel) sql(QString::fromUtf8(k));
    struct Durum {
        QStringList argumanlar;
        QByteArray girdi;
    };
    const Durum durumlar[] = {
        {{"read"}, {}},
        {{"read", "1001"}, {}},
        {{"read", "1001", "x"}, {}},
        {{"read", "1001", "10", "300"}, {}},
        {{"read", "1001", "10", "--at", "2024-13-01 10:00:00"}, {}},
        {{"read", "--program", "kiosk", "1001", "10"}, {}},
        {{"read", "--script", "-"}, "2024-03-06 10:00:00 1001 10 2\n2024-03-06 10:00 1001 10 2\n"},
        {{"read", "--script", "-"}, "2024-03-06 10:00:00 1001\n"},
    };
    for (const Durum &d : durumlar) {
        const Cikti c = calistir(d.argumanlar, d.girdi, {});
        // 64 keeps unusable input apart from the 1 that a database error gives in the next test.
        EXPECT_EQ(c.kod, 64) << d.argumanlar.join(' ').toStdString();
        EXPECT_FALSE(c.hata.isEmpty());
    }
    // Asked once after all runs, so a row written by any of them is caught.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM hareketler").toInt(), 0);
}

// A database error ends that read without a verdict; the next read is evaluated.
TEST_F(ReadKomutu, VeritabaniHatasindaKapiKapaliKalir) {
    for (const char *k : kTemel) sql(QString::fromUtf8(k));
    // The balance is 5 so that there is a charge to take back: device 10 costs 2, and a read that
    // was only half undone would leave 3.
    sql("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, kontor) VALUES (1, '1001', 'Ali', 'Veli', 5)");
    // The feed insert of card 1001 fails, after its charge and log row were written.
    sql("CREATE TRIGGER ariza BEFORE INSERT ON hareketler FOR EACH ROW IF NEW.kartno = '1001' THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ariza'; END IF");
    // Both reads go to one process, which shows that the error does not end the run. The trigger
    // looks only at card 1001, so the feed row of the second card goes in.
    const Cikti c = calistir({"read", "--script", "-"}, "2024-03-06 10:00:00 1001 10 2\n2024-03-06 10:00:00 ????? 10 2\n",
                             {});
    // One failed read is enough for exit code 1, even though the read after it succeeded.
    EXPECT_EQ(c.kod, 1);
    // The failed read still gets its own line, so output lines keep matching input lines.
    ASSERT_EQ(c.satirlar.size(), 2);
    const QJsonObject hata = QJsonDocument::fromJson(c.satirlar[0]).object();
    EXPECT_TRUE(hata.contains("error"));
    // Without a verdict key a caller cannot take the failed read for an admission.
    EXPECT_FALSE(hata.contains("verdict"));
    // Nothing of the failed read stays: no charge, no log row.
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari").toInt(), 5);
    // The second read adds no row here either, because refused reads are logged in this table only
    // with izinsizlerikaydet=1.
    EXPECT_EQ(deger("SELECT COUNT(*) FROM personel_giriscikis").toInt(), 0);
    const QJsonObject sonraki = QJsonDocument::fromJson(c.satirlar[1]).object();
    // Refused with message 5, the same result an unreadable card gets in IzinsizlerKaydedilmez, so
    // the earlier failure left no trace in the evaluation.
    EXPECT_EQ(sonraki.value("verdict").toInt(), 2);
    EXPECT_EQ(sonraki.value("message").toInt(), 5);
}

} // namespace
