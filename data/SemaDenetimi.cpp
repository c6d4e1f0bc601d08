/*
 * Compares the connected database with the schema script and sorts the differences into obstacles
 * and notes. semaDenetle() walks the script's tables, finds the real name of each, obtains the
 * expected columns through a temporary table and hands both column lists to tabloyuKarsilastir().
 * That asks kolonKullanilabilir(), and through it tipDegerleriSigar(), whether a differing column
 * still works. A database error ends the walk with yapildi false, keeping the differences found so
 * far. The whole run needs one connection, because a temporary table exists only on the connection
 * that made it.
 */
#include "data/SemaDenetimi.h"

#include "data/Sema.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace velkora {
namespace {

const QString kGeciciTablo = QStringLiteral("velkora_sema_denetimi");

using Kolon = SemaKolonu;

// A type as the server spells it, taken apart.
struct Tip {
    QString ad;         // lower case: int, varchar, decimal, text, ...
    QList<int> olculer; // the numbers in brackets
    bool isaretsiz = false;
};

// "decimal(15,3) unsigned" becomes ad "decimal", olculer {15, 3}, isaretsiz true. Synonyms are
// folded into one name so that later comparisons need only one spelling.
Tip tipCoz(const QString &metin) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\w+)\s*(?:\(([^)]*)\))?(.*)$)"));
    Tip t;
    const auto m = re.match(metin.toLower());
    if (!m.hasMatch()) return {metin.toLower().trimmed(), {}, false};
    t.ad = m.captured(1);
    for (const QString &o : m.captured(2).split(u',', Qt::SkipEmptyParts)) t.olculer << o.trimmed().toInt();
    t.isaretsiz = m.captured(3).contains(QStringLiteral("unsigned"));
    if (t.ad == QStringLiteral("integer")) t.ad = QStringLiteral("int");
    if (t.ad == QStringLiteral("numeric")) t.ad = QStringLiteral("decimal");
    if (t.ad == QStringLiteral("real")) t.ad = QStringLiteral("double");
    return t;
}

// yoksa stands in for a number the server did not print, such as the fraction digits of a plain
// "datetime".
int olcu(const Tip &t, int i, int yoksa) { return i < t.olculer.size() ? t.olculer[i] : yoksa; }

// Integers: the bytes of each, and the range they hold.
int tamsayiBaytlari(const QString &ad) {
    static const QHash<QString, int> b = {{QStringLiteral("tinyint"), 1},
                                          {QStringLiteral("smallint"), 2},
                                          {QStringLiteral("mediumint"), 3},
                                          {QStringLiteral("int"), 4},
                                          {QStringLiteral("bigint"), 8}};
    // 0 tells callers that the type is not an integer. The display width, as in int(11), has no
    // effect on the range.
    return b.value(ad, 0);
}
// Call only for integer types: with 0 bytes the signed branch would shift by -1. 128 bits are
// needed because bigint unsigned shifts by 64. A tinyint gives -128..127, unsigned 0..255.
std::pair<__int128, __int128> aralik(const Tip &t) {
    const int bit = 8 * tamsayiBaytlari(t.ad);
    if (t.isaretsiz) return {0, (__int128(1) << bit) - 1};
    return {-(__int128(1) << (bit - 1)), (__int128(1) << (bit - 1)) - 1};
}

// Character columns: how many characters each holds (text types by their byte
// limit at four bytes a character, the widest utf8mb4 takes).
qint64 karakterSigasi(const Tip &t) {
    if (t.ad == QStringLiteral("char")) return olcu(t, 0, 1);
    if (t.ad == QStringLiteral("varchar")) return olcu(t, 0, 0);
    // Rounded down: text counts as 65535 / 4 = 16383 characters, so a varchar(16383) fits it and a
    // varchar(16384) does not.
    static const QHash<QString, qint64> metin = {{QStringLiteral("tinytext"), 255 / 4},
                                                 {QStringLiteral("text"), 65535 / 4},
                                                 {QStringLiteral("mediumtext"), 16777215 / 4},
                                                 {QStringLiteral("longtext"), 4294967295LL / 4}};
    // -1 marks a type that is not a character type. It is below any real capacity, so a
    // varchar(40) does not fit an int or a blob.
    return metin.value(t.ad, -1);
}
qint64 baytSigasi(const Tip &t) {
    if (t.ad == QStringLiteral("binary")) return olcu(t, 0, 1);
    if (t.ad == QStringLiteral("varbinary")) return olcu(t, 0, 0);
    static const QHash<QString, qint64> blob = {{QStringLiteral("tinyblob"), 255},
                                                {QStringLiteral("blob"), 65535},
                                                {QStringLiteral("mediumblob"), 16777215},
                                                {QStringLiteral("longblob"), 4294967295LL}};
    return blob.value(t.ad, -1);
}

bool otomatikArtan(const Kolon &k) { return k.ek.contains(QStringLiteral("auto_increment"), Qt::CaseInsensitive); }

// The tables copied whole-row between a live table and its archive: their
// columns must match one for one and in order.
bool butunSatirKopyalanir(const QString &tablo) {
    // True for both ends of a pair: the archive, whose source is another table, and the live table
    // that an archive takes its definition from.
    for (const SemaTablosu &t : semaTablolari())
        if (t.ad != t.tanimKaynagi && (t.ad == tablo || t.tanimKaynagi == tablo)) return true;
    return false;
}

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
        // NULL here means either DEFAULT NULL or no default at all; bosOlabilir tells the two
        // apart. Field 3, the key, is skipped because indexes are not compared.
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
    // Works only for tables with a bracketed definition of their own; for a LIKE archive this is
    // empty and the function throws. That is why semaDenetle() passes tanimKaynagi.
    QString tanim = tabloTanimi(tablo);
    if (tanim.isEmpty())
        throw VeritabaniHatasi(tablo, QSqlError(QStringLiteral("şemada '%1' tablosunun tanımı yok").arg(tablo), {},
                                                QSqlError::UnknownError));
    // Only the head of the statement changes. Under its own name the temporary table would hide
    // the real one on this connection until dropped.
    tanim.replace(bas, QStringLiteral("CREATE TEMPORARY TABLE ") + kGeciciTablo);
    // An earlier run on this connection may have left the table, which would make the create fail.
    // TEMPORARY keeps the drop away from a permanent table of the same name.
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

// Goes through the expected columns first, then the found ones for extras, and compares the order
// last. Column names match without regard to letter case, as the server treats them.
void tabloyuKarsilastir(const QString &tablo, const QList<Kolon> &beklenen, const QList<Kolon> &bulunan,
                        QList<SemaFarki> &farklar) {
    auto bul = [](const QList<Kolon> &liste, const QString &ad) -> const Kolon * {
        for (const Kolon &k : liste)
            if (k.ad.compare(ad, Qt::CaseInsensitive) == 0) return &k;
        return nullptr;
    };
    // Equal counts prove little: one missing and one extra column cancel out. Both loops below
    // therefore clear the flag too.
    bool kumeAyni = bulunan.size() == beklenen.size();
    for (const Kolon &b : beklenen) {
        const Kolon *g = bul(bulunan, b.ad);
        if (!g) {
            // engel keeps its default of true, so a missing column is an obstacle.
            farklar.append({SemaFarki::Tur::KolonYok, tablo, b.ad, b.tanim(), {}});
            kumeAyni = false;
        } else if (!g->ayniTanim(b)) {
            // With all else equal, int(11) expected and bigint(20) found is a note, since the
            // wider range holds the values; the reverse is an obstacle.
            farklar.append({SemaFarki::Tur::KolonTanimi, tablo, b.ad, b.tanim(), g->tanim(), !kolonKullanilabilir(b, *g)});
        }
    }
    const bool butunSatir = butunSatirKopyalanir(tablo);
    for (const Kolon &g : bulunan) {
        if (bul(beklenen, g.ad)) continue;
        // An extra column is in the way of a whole-row copy, and of inserts
        // when it has no default.
        const bool atlanamaz = !g.bosOlabilir && !g.varsayilanVar && !otomatikArtan(g);
        farklar.append({SemaFarki::Tur::FazlaKolon, tablo, g.ad, {}, g.tanim(), butunSatir || atlanamaz});
        kumeAyni = false;
    }
    // With a column missing or extra, the later ones shift and would be reported as misplaced. The
    // equal sizes also keep bulunan[i] in range below.
    if (!kumeAyni) return;
    for (qsizetype i = 0; i < beklenen.size(); ++i) {
        if (beklenen[i].ad.compare(bulunan[i].ad, Qt::CaseInsensitive) != 0) {
            // Statements name their columns; only the archive copies go by place.
            farklar.append({SemaFarki::Tur::KolonSirasi, tablo, {}, adListesi(beklenen), adListesi(bulunan), butunSatir});
            // The entry already holds both complete lists, so the first mismatch is enough.
            return;
        }
    }
}

// The exact spelling is tried first, because a server with case-sensitive names can hold two
// tables that differ only in case. An empty result means the table is missing.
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

// Builds text for the report lines. A nullable varchar(40) without a default gives "varchar(40)
// DEFAULT NULL"; a NOT NULL column without one gets no DEFAULT part.
QString SemaKolonu::tanim() const {
    QString t = tip;
    if (!bosOlabilir) t += QStringLiteral(" NOT NULL");
    if (varsayilanVar) t += QStringLiteral(" DEFAULT '") + varsayilan + u'\'';
    else if (bosOlabilir) t += QStringLiteral(" DEFAULT NULL");
    if (!ek.isEmpty()) t += u' ' + ek;
    return t;
}

// Defaults are compared with their letter case, since 'A' and 'a' are different values; the type
// and the extra text are keywords and ignore it.
bool SemaKolonu::ayniTanim(const SemaKolonu &o) const {
    return tip.compare(o.tip, Qt::CaseInsensitive) == 0 && bosOlabilir == o.bosOlabilir &&
           varsayilanVar == o.varsayilanVar && varsayilan == o.varsayilan && ek.compare(o.ek, Qt::CaseInsensitive) == 0;
}

// The expected type picks the branch, and the found type must then be of the same or an accepted
// wider kind. The order of the pair matters: swapping the arguments asks a different question.
bool tipDegerleriSigar(const QString &beklenenMetin, const QString &bulunanMetin) {
    const Tip b = tipCoz(beklenenMetin), g = tipCoz(bulunanMetin);
    if (tamsayiBaytlari(b.ad) > 0) {
        if (tamsayiBaytlari(g.ad) == 0) return false;
        const auto [bAlt, bUst] = aralik(b);
        const auto [gAlt, gUst] = aralik(g);
        // Both ends count: an int does not fit an int unsigned, which starts at 0, but an int
        // unsigned fits a bigint.
        return gAlt <= bAlt && gUst >= bUst;
    }
    if (b.ad == QStringLiteral("decimal")) {
        if (g.ad != QStringLiteral("decimal")) return false;
        const int bOndalik = olcu(b, 1, 0), gOndalik = olcu(g, 1, 0);
        // Digits before and after the point are checked apart. decimal(15,3) has 12 + 3, so
        // decimal(15,4) with 11 + 4 is too narrow and decimal(16,4) fits. An unsigned column is
        // accepted only where the schema is unsigned too.
        return gOndalik >= bOndalik && olcu(g, 0, 10) - gOndalik >= olcu(b, 0, 10) - bOndalik &&
               (g.isaretsiz <= b.isaretsiz);
    }
    if (b.ad == QStringLiteral("float")) return g.ad == QStringLiteral("float") || g.ad == QStringLiteral("double");
    if (b.ad == QStringLiteral("double")) return g.ad == QStringLiteral("double");
    if (karakterSigasi(b) >= 0) return karakterSigasi(g) >= karakterSigasi(b);
    if (baytSigasi(b) >= 0) return baytSigasi(g) >= baytSigasi(b);
    // Dates and times: a wider kind holds the narrower one; a timestamp does
    // not hold dates before 1970.
    if (b.ad == QStringLiteral("date")) return g.ad == QStringLiteral("date") || g.ad == QStringLiteral("datetime");
    if (b.ad == QStringLiteral("datetime") || b.ad == QStringLiteral("time"))
        return g.ad == b.ad && olcu(g, 0, 0) >= olcu(b, 0, 0);
    if (b.ad == QStringLiteral("timestamp"))
        return (g.ad == QStringLiteral("timestamp") || g.ad == QStringLiteral("datetime")) && olcu(g, 0, 0) >= olcu(b, 0, 0);
    // Kinds not handled above, such as enum, fit only when the whole type text is equal.
    return beklenenMetin.compare(bulunanMetin, Qt::CaseInsensitive) == 0;
}

bool kolonKullanilabilir(const SemaKolonu &beklenen, const SemaKolonu &bulunan) {
    if (!tipDegerleriSigar(beklenen.tip, bulunan.tip)) return false;
    // Inserts that leave the number to the server would no longer get one.
    if (otomatikArtan(beklenen) && !otomatikArtan(bulunan)) return false;
    // A row the programs insert without naming this column needs a default.
    const bool beklenenAtlanabilir = beklenen.bosOlabilir || beklenen.varsayilanVar || otomatikArtan(beklenen);
    const bool bulunanAtlanabilir = bulunan.bosOlabilir || bulunan.varsayilanVar || otomatikArtan(bulunan);
    // Fails only when the schema lets inserts omit the column and the found one does not: NOT NULL
    // DEFAULT '0' expected, NOT NULL without a default found. If the schema itself requires a
    // value, this test passes.
    return !beklenenAtlanabilir || bulunanAtlanabilir;
}

QString SemaFarki::metin() const {
    // What bulunan holds depends on the kind: a table name, a column definition or a list of
    // columns. The values go into a single arg() call, so a "%1" inside a column default is
    // printed as it stands.
    switch (tur) {
    case Tur::TabloYok: return QStringLiteral("'%1' tablosu yok").arg(tablo);
    case Tur::TabloAdiHarfi:
        return QStringLiteral("'%1' tablosu '%2' adıyla var: programlar küçük harfli adı kullanır").arg(tablo, bulunan);
    case Tur::KolonYok: return QStringLiteral("%1.%2 kolonu yok (beklenen: %3)").arg(tablo, kolon, beklenen);
    case Tur::FazlaKolon: return QStringLiteral("%1.%2 kolonu şemada yok (%3)").arg(tablo, kolon, bulunan);
    case Tur::KolonTanimi:
        return QStringLiteral("%1.%2 kolonu farklı: %3 (beklenen: %4)").arg(tablo, kolon, bulunan, beklenen);
    case Tur::KolonSirasi:
        return QStringLiteral("%1 tablosunun kolon sırası farklı: %2 (beklenen: %3)").arg(tablo, bulunan, beklenen);
    }
    return {};
}

QStringList SemaDenetimi::satirlar() const {
    QStringList s;
    // After a failure this line comes first, followed by the differences found before the error.
    if (!yapildi) s << QStringLiteral("şema karşılaştırılamadı: ") + hata;
    for (const SemaFarki &f : farklar) s << f.metin();
    return s;
}

bool SemaDenetimi::kullanilabilir() const {
    // Without yapildi, a run that failed before finding anything would pass with its empty list.
    return yapildi && std::none_of(farklar.begin(), farklar.end(), [](const SemaFarki &f) { return f.engel; });
}

// Leaves the failure itself out: an empty list means no obstacles only when yapildi is true. The
// same holds for notlar().
QStringList SemaDenetimi::engeller() const {
    QStringList s;
    for (const SemaFarki &f : farklar)
        if (f.engel) s << f.metin();
    return s;
}

QStringList SemaDenetimi::notlar() const {
    QStringList s;
    for (const SemaFarki &f : farklar)
        if (!f.engel) s << f.metin();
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
                // Recorded as an obstacle by the default of engel; the columns of a missing table
                // are not listed one by one.
                sonuc.farklar.append({SemaFarki::Tur::TabloYok, t.ad, {}, {}, {}});
                continue;
            }
            // Also an obstacle, but the columns are still compared, so one run shows everything
            // that differs.
            if (gercek != t.ad) sonuc.farklar.append({SemaFarki::Tur::TabloAdiHarfi, t.ad, {}, t.ad, gercek});
            if (!beklenenler.contains(t.tanimKaynagi))
                beklenenler.insert(t.tanimKaynagi, beklenenKolonlar(db, t.tanimKaynagi));
            // Reads through the real name, which a case-sensitive server requires, while the
            // report uses the schema's name.
            tabloyuKarsilastir(t.ad, beklenenler.value(t.tanimKaynagi), kolonlar(db, gercek), sonuc.farklar);
        }
        // Set last, so an exception at any table leaves it false.
        sonuc.yapildi = true;
    } catch (const VeritabaniHatasi &e) {
        // beklenenKolonlar() may have thrown between its create and its drop. exec() reports
        // failure by its return value, so a failing cleanup cannot throw out of this handler or
        // replace the first error.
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
    // Among several matches the exact spelling comes first, then the all-lower-case name, then
    // alphabetical order. Asked for "Mesaj_Tipleri" with MESAJ_TIPLERI and mesaj_tipleri present,
    // it returns the second. The name is bound three times, once for each placeholder.
    q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() "
                             "AND LOWER(table_name) = LOWER(?) ORDER BY BINARY table_name = BINARY ? DESC, "
                             "BINARY table_name = BINARY LOWER(?) DESC, table_name LIMIT 1"));
    q.addBindValue(tablo);
    q.addBindValue(tablo);
    q.addBindValue(tablo);
    // A failed query also gives an empty name, so callers cannot tell it from a missing table.
    if (!q.exec() || !q.next()) return {};
    return q.value(0).toString();
}

} // namespace velkora
