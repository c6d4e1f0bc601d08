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

#include "db/Sonuc.h"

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

// Runs the steps `hazirla` gives over `tablolar` as one unit of work.
IslemSonucu adimlarlaCalistir(const QSqlDatabase &db, const QStringList &tablolar, const Hazirlik &hazirla,
                              const QString &kilitAdi = {});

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

} // namespace velkora
