#include "data/SemaDenetimi.h"

#include "data/Sema.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace velkora {
namespace {

const QString kGeciciTablo = QStringLiteral("velkora_sema_denetimi");

struct Kolon {
    QString ad;
    QString tip;
    bool bosOlabilir = true;
    bool varsayilanVar = false; // false: the default is NULL (or none)
    QString varsayilan;
    QString ek; // auto_increment, on update ...

    QString tanim() const {
        QString t = tip;
        if (!bosOlabilir) t += QStringLiteral(" NOT NULL");
        if (varsayilanVar)
            t += QStringLiteral(" DEFAULT '") + varsayilan + u'\'';
        else if (bosOlabilir)
            t += QStringLiteral(" DEFAULT NULL");
        if (!ek.isEmpty()) t += u' ' + ek;
        return t;
    }
    bool ayniTanim(const Kolon &o) const {
        return tip.compare(o.tip, Qt::CaseInsensitive) == 0 && bosOlabilir == o.bosOlabilir &&
               varsayilanVar == o.varsayilanVar && varsayilan == o.varsayilan &&
               ek.compare(o.ek, Qt::CaseInsensitive) == 0;
    }
};

// The columns as the server lists them (SHOW COLUMNS also lists temporary tables,
// which information_schema does not).
QList<Kolon> kolonlar(const QSqlDatabase &db, const QString &tablo) {
    QSqlQuery q = calistir(db, QStringLiteral("SHOW COLUMNS FROM ") + tanimlayiciTirnakla(tablo));
    QList<Kolon> liste;
    while (q.next()) {
        Kolon k;
        k.ad = q.value(0).toString();
        k.tip = q.value(1).toString();
        k.bosOlabilir = q.value(2).toString().compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0;
        k.varsayilanVar = !q.value(4).isNull();
        k.varsayilan = q.value(4).toString();
        k.ek = q.value(5).toString();
        liste.append(k);
    }
    return liste;
}

// The server's own reading of a table definition of the schema.
QList<Kolon> beklenenKolonlar(const QSqlDatabase &db, const QString &tablo) {
    static const QRegularExpression bas(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+`?\w+`?)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString tanim = tabloTanimi(tablo);
    if (tanim.isEmpty())
        throw VeritabaniHatasi(tablo, QSqlError(QStringLiteral("şemada '%1' tablosunun tanımı yok").arg(tablo), {},
                                                QSqlError::UnknownError));
    tanim.replace(bas, QStringLiteral("CREATE TEMPORARY TABLE ") + kGeciciTablo);
    calistir(db, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + kGeciciTablo);
    calistir(db, tanim);
    QList<Kolon> liste = kolonlar(db, kGeciciTablo);
    calistir(db, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + kGeciciTablo);
    return liste;
}

QString adListesi(const QList<Kolon> &k) {
    QStringList adlar;
    for (const Kolon &x : k) adlar << x.ad;
    return adlar.join(QStringLiteral(", "));
}

void tabloyuKarsilastir(const QString &tablo, const QList<Kolon> &beklenen, const QList<Kolon> &bulunan,
                        QList<SemaFarki> &farklar) {
    auto bul = [](const QList<Kolon> &liste, const QString &ad) -> const Kolon * {
        for (const Kolon &k : liste)
            if (k.ad.compare(ad, Qt::CaseInsensitive) == 0) return &k;
        return nullptr;
    };
    bool kumeAyni = bulunan.size() == beklenen.size();
    for (const Kolon &b : beklenen) {
        const Kolon *g = bul(bulunan, b.ad);
        if (!g) {
            farklar.append({SemaFarki::Tur::KolonYok, tablo, b.ad, b.tanim(), {}});
            kumeAyni = false;
        } else if (!g->ayniTanim(b)) {
            farklar.append({SemaFarki::Tur::KolonTanimi, tablo, b.ad, b.tanim(), g->tanim()});
        }
    }
    for (const Kolon &g : bulunan) {
        if (bul(beklenen, g.ad)) continue;
        farklar.append({SemaFarki::Tur::FazlaKolon, tablo, g.ad, {}, g.tanim()});
        kumeAyni = false;
    }
    if (!kumeAyni) return;
    for (qsizetype i = 0; i < beklenen.size(); ++i) {
        if (beklenen[i].ad.compare(bulunan[i].ad, Qt::CaseInsensitive) != 0) {
            farklar.append({SemaFarki::Tur::KolonSirasi, tablo, {}, adListesi(beklenen), adListesi(bulunan)});
            return;
        }
    }
}

QString eslesenAd(const QStringList &adlar, const QString &tablo) {
    if (adlar.contains(tablo)) return tablo;
    for (const QString &a : adlar)
        if (a.compare(tablo, Qt::CaseInsensitive) == 0) return a;
    return {};
}

QStringList tabloAdlari(const QSqlDatabase &db) {
    QSqlQuery q = calistir(db, QStringLiteral("SELECT table_name FROM information_schema.tables "
                                              "WHERE table_schema = DATABASE()"));
    QStringList adlar;
    while (q.next()) adlar << q.value(0).toString();
    return adlar;
}

} // namespace

QString SemaFarki::metin() const {
    switch (tur) {
    case Tur::TabloYok:
        return QStringLiteral("'%1' tablosu yok").arg(tablo);
    case Tur::TabloAdiHarfi:
        return QStringLiteral("'%1' tablosu '%2' adıyla var: programlar küçük harfli adı kullanır")
            .arg(tablo, bulunan);
    case Tur::KolonYok:
        return QStringLiteral("%1.%2 kolonu yok (beklenen: %3)").arg(tablo, kolon, beklenen);
    case Tur::FazlaKolon:
        return QStringLiteral("%1.%2 kolonu şemada yok (%3)").arg(tablo, kolon, bulunan);
    case Tur::KolonTanimi:
        return QStringLiteral("%1.%2 kolonu farklı: %3 (beklenen: %4)").arg(tablo, kolon, bulunan, beklenen);
    case Tur::KolonSirasi:
        return QStringLiteral("%1 tablosunun kolon sırası farklı: %2 (beklenen: %3)").arg(tablo, bulunan, beklenen);
    }
    return {};
}

QStringList SemaDenetimi::satirlar() const {
    QStringList s;
    if (!yapildi) s << QStringLiteral("şema karşılaştırılamadı: ") + hata;
    for (const SemaFarki &f : farklar) s << f.metin();
    return s;
}

SemaDenetimi semaDenetle(const QSqlDatabase &db) {
    SemaDenetimi sonuc;
    try {
        const QStringList adlar = tabloAdlari(db);
        QHash<QString, QList<Kolon>> beklenenler; // by definition source: an archive reads its live table's
        for (const SemaTablosu &t : semaTablolari()) {
            const QString gercek = eslesenAd(adlar, t.ad);
            if (gercek.isEmpty()) {
                sonuc.farklar.append({SemaFarki::Tur::TabloYok, t.ad, {}, {}, {}});
                continue;
            }
            if (gercek != t.ad) sonuc.farklar.append({SemaFarki::Tur::TabloAdiHarfi, t.ad, {}, t.ad, gercek});
            if (!beklenenler.contains(t.tanimKaynagi))
                beklenenler.insert(t.tanimKaynagi, beklenenKolonlar(db, t.tanimKaynagi));
            tabloyuKarsilastir(t.ad, beklenenler.value(t.tanimKaynagi), kolonlar(db, gercek), sonuc.farklar);
        }
        sonuc.yapildi = true;
    } catch (const VeritabaniHatasi &e) {
        QSqlQuery temizle(db);
        temizle.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + kGeciciTablo);
        sonuc.hata = e.hata().text();
    }
    return sonuc;
}

QString gercekTabloAdi(const QSqlDatabase &db, const QString &tablo) {
    // LOWER on both sides: with lower_case_table_names=0 a plain comparison on
    // information_schema is answered from the file names, case-sensitively.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() "
                             "AND LOWER(table_name) = LOWER(?) ORDER BY BINARY table_name = BINARY ? DESC, "
                             "BINARY table_name = BINARY LOWER(?) DESC, table_name LIMIT 1"));
    q.addBindValue(tablo);
    q.addBindValue(tablo);
    q.addBindValue(tablo);
    if (!q.exec() || !q.next()) return {};
    return q.value(0).toString();
}

} // namespace velkora
