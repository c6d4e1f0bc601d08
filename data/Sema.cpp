/*
 * Splits the embedded schema script into statements and answers questions about its tables by
 * matching the statement text. The script string and both table lists are built once, on first
 * use, and returned by reference. semaKomutlari() splits the script again on every call, and so
 * does tabloTanimi().
 */
#include "data/Sema.h"

#include "db/SqlBetik.h"

#include <QRegularExpression>

namespace velkora {

extern const char *const kSemaMetni; // generated from schema.sql

const QString &semaBetigi() {
    static const QString betik = QString::fromUtf8(kSemaMetni);
    return betik;
}

QStringList semaKomutlari() { return betigiBol(semaBetigi()); }

QString tabloTanimi(const QString &tablo) {
    // Requires a bracket after the name, so a "CREATE TABLE ... LIKE ..." statement does not
    // match: for such a table the result is empty and the caller has to ask for its source table.
    static const QRegularExpression ad(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+`?(\w+)`?\s*\()"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Section comments of the script stay in front of the statement after it.
    static const QRegularExpression onYorum(QStringLiteral(R"(^(\s*--[^\n]*(\n|$))+)"));
    for (QString komut : semaKomutlari()) {
        komut.remove(onYorum);
        const auto m = ad.match(komut);
        if (m.hasMatch() && m.captured(1).compare(tablo, Qt::CaseInsensitive) == 0) return komut;
    }
    return {};
}

const QList<SemaTablosu> &semaTablolari() {
    static const QList<SemaTablosu> tablolar = [] {
        static const QRegularExpression tablo(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+`?(\w+)`?\s*(?:\(|LIKE\s+`?(\w+)`?))"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression onYorum(QStringLiteral(R"(^(\s*--[^\n]*(\n|$))+)"));
        QList<SemaTablosu> liste;
        for (QString komut : semaKomutlari()) {
            komut.remove(onYorum);
            const auto m = tablo.match(komut);
            if (!m.hasMatch()) continue;
            // Group 2 is empty for a bracketed definition; the table is then its own source.
            liste.append({m.captured(1), m.captured(2).isEmpty() ? m.captured(1) : m.captured(2)});
        }
        return liste;
    }();
    return tablolar;
}

// The upgrade cuts "silinen_" off these names to find the live table, so an entry has to keep that
// prefix.
const QStringList &arsivTablolari() {
    static const QStringList tablolar = {
        QStringLiteral("silinen_uyelik_kayitlari"),      QStringLiteral("silinen_personel_plan"),
        QStringLiteral("silinen_personel_kontor"),       QStringLiteral("silinen_personel_kartlari"),
        QStringLiteral("silinen_personel_ilgialanlari"), QStringLiteral("silinen_personel_mesaj"),
        QStringLiteral("silinen_odeme_plani"),           QStringLiteral("silinen_odemeler"),
        QStringLiteral("silinen_ozel_izinler"),          QStringLiteral("silinen_personel_giriscikis")};
    return tablolar;
}

} // namespace velkora
