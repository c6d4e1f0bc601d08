#pragma once
// The plan scan: turns every message plan due today into a row of the outgoing
// queue (mesaj_tampon, types 1 to 7) and, where the plan asks for it, a warning
// (uyari_tampon). Every value is a bound parameter; the only names that reach
// statement text are member date columns checked against the table itself.

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace velkora {

struct TaramaSonucu {
    int kuyrukSatiri = 0;
    int uyari = 0;
    QStringList notlar; // plans left out and why (for the log)
    // Where the time went, in ms: the reads, the decisions per plan, the writes.
    double okumaMs = 0, kararMs = 0, yazmaMs = 0;
};

class PlanTarayici {
public:
    PlanTarayici(QSqlDatabase db, QStringList ozelAlanlar);

    // Keeps of the OzelAlanlar names those that are date columns of
    // personel_kartlari (any letter case); returns a note for each dropped name.
    // Throws VeritabaniHatasi.
    QStringList sutunlariDogrula();
    const QStringList &gecerliSutunlar() const { return sutunlar_; }

    // One scan for the given day: a few set-based reads, then the planned
    // queue rows and the warnings written in bulk in one transaction. Throws
    // VeritabaniHatasi; the queue and the warnings then stay as they were.
    TaramaSonucu PlanlaraBak(const QDate &bugun);

private:
    struct Yazilacak;
    Yazilacak oku(const QDate &bugun, TaramaSonucu &sonuc);

    QSqlDatabase db_;
    QStringList ozelAlanlar_;
    QStringList sutunlar_; // real column names, in OzelAlanlar order
    bool dogrulandi_ = false;
};

} // namespace velkora
