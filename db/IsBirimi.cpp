#include "db/IsBirimi.h"

#include "db/Lehce.h"
#include "db/Veritabani.h"

#include <optional>

namespace velkora {

IslemSonucu adimlarlaCalistir(const QSqlDatabase &baglanti, const QStringList &tablolar, const Hazirlik &hazirla,
                              const QString &kilitAdi) {
    QSqlDatabase db = baglanti;
    IslemSonucu sonuc;
    sonuc.islemli = tablolarIslemli(db, tablolar);
    std::optional<AdliKilit> kilit;
    if (!sonuc.islemli && !kilitAdi.isEmpty()) {
        kilit.emplace(db, kilitAdi);
        if (!kilit->alindi())
            return IslemSonucu::basarisiz(QStringLiteral("Başka bir istasyon şu an aynı işlemi yapıyor; biraz sonra "
                                                         "yeniden deneyin. Hiçbir kayıt değişmedi."));
    }
    if (sonuc.islemli && !db.transaction())
        return IslemSonucu::basarisiz(QStringLiteral("işlem başlatılamadı: ") + db.lastError().text());

    QList<Adim> adimlar;
    try {
        QString hata;
        if (!hazirla(adimlar, hata)) {
            if (sonuc.islemli) db.rollback();
            return IslemSonucu::basarisiz(hata, sonuc.islemli);
        }
    } catch (const VeritabaniHatasi &e) {
        if (sonuc.islemli) db.rollback();
        return IslemSonucu::basarisiz(e.hata().text(), sonuc.islemli);
    }

    for (qsizetype i = 0; i < adimlar.size(); ++i) {
        try {
            QSqlQuery q = calistir(db, adimlar[i].komut, adimlar[i].degerler);
            const QVariant id = q.lastInsertId();
            if (id.isValid() && id.toLongLong() > 0) sonuc.eklenenId = id;
        } catch (const VeritabaniHatasi &e) {
            QString mesaj = e.hata().text();
            if (sonuc.islemli) {
                db.rollback();
                return IslemSonucu::basarisiz(mesaj + QStringLiteral(" (hiçbir kayıt değişmedi)"), true);
            }
            // No transaction: undo what was done, newest first.
            QStringList geriHatalari;
            for (qsizetype j = adimlar[i].kismiOlabilir ? i : i - 1; j >= 0; --j) {
                if (adimlar[j].geriKomut.isEmpty()) continue;
                try {
                    calistir(db, adimlar[j].geriKomut, adimlar[j].geriDegerler);
                } catch (const VeritabaniHatasi &g) {
                    geriHatalari << g.hata().text();
                }
            }
            if (geriHatalari.isEmpty())
                mesaj += QStringLiteral(" (yapılan adımlar geri alındı, hiçbir kayıt değişmedi)");
            else
                mesaj += QStringLiteral(" (yapılan adımlar geri alınamadı: ") + geriHatalari.join(QStringLiteral("; ")) +
                         u')';
            return IslemSonucu::basarisiz(mesaj);
        }
    }
    if (sonuc.islemli && !db.commit()) {
        const QString mesaj = db.lastError().text();
        db.rollback();
        return IslemSonucu::basarisiz(QStringLiteral("işlem tamamlanamadı: ") + mesaj, true);
    }
    return sonuc;
}

Islem::Islem(const QSqlDatabase &db) : db_(db) {
    if (!db_.transaction()) throw VeritabaniHatasi(QStringLiteral("START TRANSACTION"), db_.lastError());
    acik_ = true;
}

Islem::~Islem() {
    if (acik_) db_.rollback();
}

void Islem::onayla() {
    if (!acik_) return;
    if (!db_.commit()) {
        const QSqlError e = db_.lastError();
        db_.rollback();
        acik_ = false;
        throw VeritabaniHatasi(QStringLiteral("COMMIT"), e);
    }
    acik_ = false;
}

} // namespace velkora
