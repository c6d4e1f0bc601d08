#pragma once
// Units of work: what one user action changes is written completely or not at
// all.
//
// - On transactional tables (InnoDB) a unit is one transaction, rolled back
//   unless it reaches its commit (`Islem` for a few statements of a store,
//   `adimlarlaCalistir` for a change made of listed steps).
// - On tables without transactions (MyISAM, older installations)
//   `adimlarlaCalistir` runs the steps in order and, when one fails, runs the
//   undo statements of the steps already done, newest first; with a lock name
//   it also holds a named server lock so two stations cannot interleave.

#include "db/Lehce.h"
#include "db/Sonuc.h"
#include "db/Veritabani.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace velkora {

// The result of a unit of work: success or the user's message, plus the id a
// server-assigned insert gave and whether it ran as one transaction.
class [[nodiscard]] IslemSonucu : public Sonuc<> {
public:
    IslemSonucu() = default;
    IslemSonucu(Sonuc<> s, bool islemli_ = false) : Sonuc<>(std::move(s)), islemli(islemli_) {}
    static IslemSonucu basarisiz(QString mesaj, bool islemli_ = false) {
        return IslemSonucu(Sonuc<>::basarisiz(std::move(mesaj)), islemli_);
    }

    QVariant eklenenId;
    bool islemli = false;
};

// One statement of a multi-statement change, with the statement that undoes
// it when the tables give no transaction.
struct Adim {
    QString komut;
    QVariantList degerler;
    QString geriKomut; // empty: nothing to undo
    QVariantList geriDegerler;
    // The statement touches many rows: without a transaction a failure may leave
    // part of it done, so its own undo runs too (such undos are written to be
    // safe whether the statement ran or not).
    bool kismiOlabilir = false;
};

// Reads and checks (inside the transaction when there is one) and gives the
// steps; false with a message refuses the change before anything is written.
using Hazirlik = std::function<bool(QList<Adim> &, QString &)>;

// Runs the steps `hazirla` gives over `tablolar` as one unit of work. On
// transactional tables a conflict that rolled it back runs it again, `hazirla`
// included (cakismadaTekrarla); the last one gives kMesgulMesaji.
IslemSonucu adimlarlaCalistir(const QSqlDatabase &db, const QStringList &tablolar, const Hazirlik &hazirla,
                              const QString &kilitAdi = {});

// What the user is told when a unit of work lost its conflict with another
// station every time it ran (see isBirimiTekrarlanir).
inline const QString kMesgulMesaji = QStringLiteral(
    "Veritabanı şu an meşgul: başka bir istasyon aynı kayıtları değiştiriyor. Biraz sonra yeniden deneyin; "
    "hiçbir kayıt değişmedi.");

// The last of kIsBirimiDenemeSayisi tries of a unit of work conflicted too:
// nothing of it was kept. Its error number stays the server's (1213).
class MesgulHatasi : public VeritabaniHatasi {
public:
    explicit MesgulHatasi(const VeritabaniHatasi &son);
};

// Asked just before a COMMIT. On a Galera node another node's commit may abort
// this transaction while the client is between statements, and the server may
// then take the following COMMIT as an empty one and answer "done" for work it
// rolled back. An abort shows here as the conflict it is (throws
// VeritabaniHatasi with error 1213, also when no transaction is open any more),
// so the unit runs again. Servers without the variable (MySQL) are not asked.
void islemHalaAcik(const QSqlDatabase &db);

// A short pause of random length before try `deneme` + 1 of a unit that lost a
// conflict (at most a few tens of milliseconds, longer after each try): two
// stations that conflicted once would otherwise run again in step and meet again.
void cakismadanSonraBekle(int deneme);

// Runs `birim`, one whole unit of work with its transaction (begun, read,
// written and committed inside), and runs it again from the start while it
// ends in a conflict that kept nothing of it (isBirimiTekrarlanir), at most
// kIsBirimiDenemeSayisi times in all; then throws MesgulHatasi. Other errors
// go to the caller at once. `birim` must leave no transaction open when it
// throws (Islem sees to that).
template <class F> auto cakismadaTekrarla(F &&birim) -> decltype(birim()) {
    for (int deneme = 1;; ++deneme) {
        try {
            return birim();
        } catch (const VeritabaniHatasi &e) {
            if (!isBirimiTekrarlanir(e.hata())) throw;
            if (deneme >= kIsBirimiDenemeSayisi) throw MesgulHatasi(e);
        }
        cakismadanSonraBekle(deneme);
    }
}

// A transaction for a scope: rolled back unless `onayla` committed it.
// Statements run through `calistir` and throw VeritabaniHatasi as usual.
//
//   Islem islem(db);
//   calistir(db, "UPDATE ...", {...});
//   calistir(db, "INSERT ...", {...});
//   islem.onayla();
class Islem {
public:
    explicit Islem(const QSqlDatabase &db);
    ~Islem();
    Islem(const Islem &) = delete;
    Islem &operator=(const Islem &) = delete;
    // Commits; throws VeritabaniHatasi when the server refuses.
    void onayla();

private:
    QSqlDatabase db_;
    bool acik_ = false;
};

// A unit of work that says by its result (a Sonuc) whether to keep it: `f`
// runs in a transaction, committed when the result is a success and rolled
// back otherwise; a conflict runs it again (cakismadaTekrarla), and when the
// last try conflicts too the result is a refusal with kMesgulMesaji.
template <class F> auto sonucluIslem(const QSqlDatabase &db, F &&f) -> decltype(f()) {
    using R = decltype(f());
    try {
        return cakismadaTekrarla([&]() -> R {
            Islem islem(db);
            R r = f();
            if (r) islem.onayla();
            return r;
        });
    } catch (const MesgulHatasi &) {
        return R::basarisiz(kMesgulMesaji);
    }
}

} // namespace velkora
