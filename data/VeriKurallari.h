#pragma once
// The data module's rules as operations the desk windows call: moving a member
// to the deleted-member archive and back, payment reversal, instalment
// remainder, credit sales, the direction of a hand-entered passage, and
// interest-area code deletion.
//
// Operations that change several rows run in one transaction when every table
// involved supports transactions (InnoDB). On tables that do not (MyISAM, older
// installations) they run in a fixed order and, when a statement fails, the
// steps already done are undone by compensating statements, so a failure never
// leaves a half-done change behind.

#include "db/IsBirimi.h"
#include "helpers/Para.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace velkora {

// --- Deleted-member archive ---

// The ten live tables whose rows of a member move to and from the archive, in
// the order of the archive move (member row first), and the column that holds
// the member id in each.
struct UyeTablosu {
    QString canli;
    QString arsiv;
    QString uyeKolonu;
};
const QList<UyeTablosu> &arsivlemeSirasi();
// The same ten tables in the order the restore processes them.
const QList<UyeTablosu> &geriAlmaSirasi();

// The named server lock the archive moves hold on tables without transactions;
// money written for a member on such tables holds it too.
extern const QString kUyeArsivKilidi;

// The kind of kural_siralari row that is a member's money turn (the engine's
// counted windows and special permissions are kinds 1 and 2).
inline constexpr int kUyeParaSirasi = 3;

// Moves the member's money turn on, inside the caller's transaction. A unit
// that decides on a member's money (or moves the member away) locks the member
// row, but a row lock holds on one node of a cluster only: units that would
// otherwise write no row in common (two instalment plans for one remainder, a
// payment and the member's deletion) write this one, so two nodes running them
// at once meet at certification and the later one runs again on fresh rows.
// Nothing happens on a database no desk has started on since the table came.
void uyeParaSirasiniIlerlet(const QSqlDatabase &db, int personelId);

// Member deletion: copies the member row and every row of the member into the
// archive and removes them from the live tables, the member row last. Refused
// before anything changes when the member does not exist, when the archive
// already holds a row of this member (or a row with the same id). A card number
// already in the archive is allowed (cards are reused). Only rows whose copy is in the archive are
// removed, so a passage recorded meanwhile stays in the live table.
IslemSonucu uyeArsivle(const QSqlDatabase &db, int uyeId);

// Restore: the reverse move. Refused before anything changes when the member is
// not in the archive or when a live row would collide (same id, or a live
// member with the same card number: the message names that member).
IslemSonucu uyeGeriAl(const QSqlDatabase &db, int uyeId);

// Deletion for good of an archived member: the nine archive tables, then the
// archived member row. Live tables are not touched.
IslemSonucu arsivdenKaliciSil(const QSqlDatabase &db, int uyeId);

// --- Payments and instalments ---

// The reversal a payment's deletion makes on its instalment: one relative
// update of `odeme_plani` row p. A payment of no instalment (p = −5) changes
// nothing.
IslemSonucu odemeIadesi(const QSqlDatabase &db, Para tutar, int odemePlanId);

// Deletes a payment and gives its amount back to its instalment, together;
// when the instalment (or the payment) belongs to a membership, that
// membership's Odenen and Kalan follow in the same unit. Refused when the
// instalment has less paid than the payment gives back.
IslemSonucu odemeSil(const QSqlDatabase &db, int odemeId);

// The one statement that brings a membership's totals in line with its rows:
// Odenen = the sum of its payments (those carrying its id and those paying one
// of its instalments, wherever they were made), Kalan = Ucret − iskonto − Odenen.
// One bound value: the membership id. Safe to run again at any time.
extern const QString kUyelikToplamKomutu;
// An instalment's paid amount from its payments: one bound value used twice,
// the instalment id.
extern const QString kTaksitOdenenKomutu;
// The membership an instalment belongs to (0 for none: a member-card row, a
// credit sale).
int taksitUyeligi(const QSqlDatabase &db, int odemePlanId);

// The remainder an instalment is stored with: Ucret − Odenen whenever the
// given remainder differs from it (exact comparison).
Para taksitKalani(Para ucret, Para odenen, Para kalan);

struct TaksitSatiri {
    int id = 0; // 0 = new row
    int personelId = 0;
    int uyelikKayitId = 0;
    QDate tarih;
    Para ucret, odenen, kalan;
    int mesajOnce = 0, mesajGun = 0, mesajSonra = 0;
    QString aciklama;
};
// Posts an instalment row (insert when id is 0, else update), its remainder
// corrected first. The new id comes back in eklenenId.
IslemSonucu taksitKaydet(const QSqlDatabase &db, TaksitSatiri &satir);

// --- Credit sales (`personel_kontor`) and the member's balance ---

IslemSonucu kontorEkle(const QSqlDatabase &db, int personelId, const QDate &tarih, int miktar);
// Changes all columns of the sale; the balance moves by the difference (or,
// when the sale moves to another member, leaves one member and reaches the other).
IslemSonucu kontorDegistir(const QSqlDatabase &db, int kontorId, int personelId, const QDate &tarih, int miktar);
// A sale's credits the member's balance no longer holds (spent at the doors):
// miktar − kontor, between 0 and miktar.
int kullanilanKontor(int miktar, qlonglong bakiye);
// Deletes a sale. The balance never goes below zero: when some of the sale's
// credits were used (`kullanilanKontor`), only the unused ones go (the sale is
// kept with the used count) and only when `kullanilanOnayi` is that count —
// the user was told it; any other count refuses the change. A sale none of
// whose credits were used is deleted whole.
IslemSonucu kontorSil(const QSqlDatabase &db, int kontorId, int kullanilanOnayi = 0);

// --- Other rules ---

// Direction of a hand-entered passage: `giris_cikis` of the device with that
// number; 0 when there is no such device.
int elleGecisYonu(const QSqlDatabase &db, int cihazno);

// Before an interest-area code row is deleted: removes that code (its `Kod`)
// from every member.
IslemSonucu ilgiAlaniBaglantilariniSil(const QSqlDatabase &db, int kod);
// Deletes the code row and its member links together.
IslemSonucu ilgiAlaniKoduSil(const QSqlDatabase &db, int kodSatirId);

} // namespace velkora
