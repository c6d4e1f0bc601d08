/*
 * Runs units of work and decides what a failure means for them. adimlarlaCalistir finds out
 * whether the tables are transactional, takes the named lock if they are not, and passes each run
 * through the retry loop. A conflict leaves a run as an exception, which the loop catches; other
 * database errors become the message of the result. Islem offers the same commit or rollback for a
 * scope, and both paths call islemHalaAcik before COMMIT so that lost work is not reported as
 * done.
 */
#include "db/IsBirimi.h"

#include "db/Lehce.h"
#include "db/Veritabani.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <optional>

namespace velkora {

namespace {

// One run of a unit of work. On transactional tables a failure that the retry
// rule covers is thrown (the transaction already rolled back); every other
// failure is the result's message.
IslemSonucu birKezCalistir(QSqlDatabase &db, bool islemli, const Hazirlik &hazirla) {
    IslemSonucu sonuc;
    sonuc.islemli = islemli;
    // The rollback comes before the throw because the retry loop begins a new transaction on this
    // same connection. For an error that is not retried this returns with the transaction rolled
    // back, and the caller builds the message. Without a transaction it does nothing.
    auto tekrarlanirsaAt = [&](const VeritabaniHatasi &e) {
        if (islemli) {
            db.rollback();
            if (isBirimiTekrarlanir(e.hata())) throw e;
        }
    };
    if (islemli && !db.transaction())
        return IslemSonucu::basarisiz(QStringLiteral("işlem başlatılamadı: ") + db.lastError().text());

    // The list is local to the run, so a retry starts empty and holds only steps built from fresh
    // reads.
    QList<Adim> adimlar;
    try {
        QString hata;
        if (!hazirla(adimlar, hata)) {
            if (islemli) db.rollback();
            return IslemSonucu::basarisiz(hata, islemli);
        }
    } catch (const VeritabaniHatasi &e) {
        tekrarlanirsaAt(e);
        return IslemSonucu::basarisiz(e.hata().text(), islemli);
    }

    for (qsizetype i = 0; i < adimlar.size(); ++i) {
        try {
            QSqlQuery q = calistir(db, adimlar[i].komut, adimlar[i].degerler);
            const QVariant id = q.lastInsertId();
            // The last positive id wins: steps that give 7, 0 and 9 leave 9.
            if (id.isValid() && id.toLongLong() > 0) sonuc.eklenenId = id;
        } catch (const VeritabaniHatasi &e) {
            QString mesaj = e.hata().text();
            if (islemli) {
                tekrarlanirsaAt(e);
                return IslemSonucu::basarisiz(mesaj + QStringLiteral(" (hiçbir kayıt değişmedi)"), true);
            }
            // No transaction: undo what was done, newest first.
            QStringList geriHatalari;
            // If step 2 fails, the undo runs for steps 1 and 0, or from step 2 itself when it may
            // be partly done. A failure at step 0 without that flag starts at -1 and undoes
            // nothing.
            for (qsizetype j = adimlar[i].kismiOlabilir ? i : i - 1; j >= 0; --j) {
                if (adimlar[j].geriKomut.isEmpty()) continue;
                try {
                    calistir(db, adimlar[j].geriKomut, adimlar[j].geriDegerler);
                } catch (const VeritabaniHatasi &g) {
                    // A failed undo does not stop the older ones; its text is collected for the
                    // message.
                    geriHatalari << g.hata().text();
                }
            }
            if (geriHatalari.isEmpty()) mesaj += QStringLiteral(" (yapılan adımlar geri alındı, hiçbir kayıt değişmedi)");
            else
                mesaj += QStringLiteral(" (yapılan adımlar geri alınamadı: ") + geriHatalari.join(QStringLiteral("; ")) +
                         u')';
            return IslemSonucu::basarisiz(mesaj);
        }
    }
    try {
        if (islemli) islemHalaAcik(db);
    } catch (const VeritabaniHatasi &e) {
        tekrarlanirsaAt(e);
        return IslemSonucu::basarisiz(QStringLiteral("işlem tamamlanamadı: ") + e.hata().text(), true);
    }
    if (islemli && !db.commit()) {
        // COMMIT can report a conflict too, so its error goes through the same retry rule. It is
        // read here, before the rollback can replace it.
        const VeritabaniHatasi e(QStringLiteral("COMMIT"), db.lastError());
        tekrarlanirsaAt(e);
        return IslemSonucu::basarisiz(QStringLiteral("işlem tamamlanamadı: ") + e.hata().text(), true);
    }
    return sonuc;
}

} // namespace

IslemSonucu adimlarlaCalistir(const QSqlDatabase &baglanti, const QStringList &tablolar, const Hazirlik &hazirla,
                              const QString &kilitAdi) {
    // Copies of a QSqlDatabase share one connection; this one is needed because starting a
    // transaction is not a const call.
    QSqlDatabase db = baglanti;
    const bool islemli = tablolarIslemli(db, tablolar);
    std::optional<AdliKilit> kilit;
    // The lock is taken outside the retry loop and held until this function returns, so it covers
    // the preparation, the steps and any undo. On transactional tables the lock name is not used.
    if (!islemli && !kilitAdi.isEmpty()) {
        kilit.emplace(db, kilitAdi);
        if (!kilit->alindi())
            return IslemSonucu::basarisiz(QStringLiteral("Başka bir istasyon şu an aynı işlemi yapıyor; biraz sonra "
                                                         "yeniden deneyin. Hiçbir kayıt değişmedi."));
    }
    try {
        return cakismadaTekrarla([&] { return birKezCalistir(db, islemli, hazirla); });
    } catch (const MesgulHatasi &) {
        return IslemSonucu::basarisiz(kMesgulMesaji, true);
    }
}

void islemHalaAcik(const QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT @@in_transaction"))) {
        // A conflict or a lost connection must stop the commit. Any other error, such as an
        // unknown variable, leaves the decision to COMMIT.
        if (isBirimiTekrarlanir(q.lastError()) || baglantiKoptuMu(q.lastError()))
            throw VeritabaniHatasi(QStringLiteral("COMMIT"), q.lastError());
        return;
    }
    // Only a clear 0 counts as a lost transaction; NULL or no row passes. The error is built with
    // number 1213 so that isBirimiTekrarlanir accepts it.
    if (q.next() && !q.value(0).isNull() && q.value(0).toInt() == 0)
        throw VeritabaniHatasi(QStringLiteral("COMMIT"),
                               QSqlError(QStringLiteral("Deadlock found when trying to get lock; the transaction was "
                                                        "rolled back before its commit"),
                                         {}, QSqlError::TransactionError,
                                         QString::number(SunucuHatasi::Kilitlenme)));
}

void cakismadanSonraBekle(int deneme) {
    const int ust = 5 << std::clamp(deneme, 1, 4); // 10, 20, 40, 80 ms
    // The upper bound is exclusive: try 3 has a bound of 40 and sleeps 10 to 39 ms.
    QThread::msleep(QRandomGenerator::global()->bounded(ust / 4, ust));
}

MesgulHatasi::MesgulHatasi(const VeritabaniHatasi &son)
    // The busy message first (text() puts the server's part in front), then the last conflict.
    : VeritabaniHatasi(son.komut(),
                       QSqlError(son.hata().text(), kMesgulMesaji, son.hata().type(), son.hata().nativeErrorCode())) {}

Islem::Islem(const QSqlDatabase &db) : db_(db) {
    if (!db_.transaction()) throw VeritabaniHatasi(QStringLiteral("START TRANSACTION"), db_.lastError());
    acik_ = true;
}

// Also cleans up when a statement or the check in onayla throws, since acik_ is still set then.
Islem::~Islem() {
    if (acik_) db_.rollback();
}

// A second call does nothing, because acik_ is cleared once the commit has succeeded or failed.
void Islem::onayla() {
    if (!acik_) return;
    islemHalaAcik(db_);
    if (!db_.commit()) {
        // Saved first, since a failing rollback would overwrite the connection's last error.
        const QSqlError e = db_.lastError();
        db_.rollback();
        acik_ = false;
        throw VeritabaniHatasi(QStringLiteral("COMMIT"), e);
    }
    acik_ = false;
}

} // namespace velkora
