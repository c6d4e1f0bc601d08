/*
 * Splits an SQL script into statements at the semicolons outside quotes and comments, and quotes
 * identifiers. One pass over the text collects the current piece and remembers the open quote.
 * Comments are copied along with their statement, but a piece made up only of "--" or "#" lines is
 * dropped.
 */
#include "db/SqlBetik.h"

namespace velkora {

QStringList betigiBol(const QString &betik) {
    QStringList komutlar;
    QString simdiki;
    QChar tirnak; // the quote we are inside of, or null
    const qsizetype n = betik.size();
    auto bitir = [&] {
        const QString t = simdiki.trimmed();
        // A piece that holds only comments is no statement.
        QString yorumsuz;
        for (const QString &satir : t.split(u'\n')) {
            const QString s = satir.trimmed();
            if (!s.startsWith(QStringLiteral("--")) && !s.startsWith(u'#')) yorumsuz += s;
        }
        if (!yorumsuz.isEmpty()) komutlar << t;
        simdiki.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = betik.at(i);
        if (!tirnak.isNull()) {
            simdiki += c;
            // A backslash takes the next character with it, so 'a\'b' does not end early. Inside
            // backticks it is an ordinary character.
            if (c == u'\\' && tirnak != u'`' && i + 1 < n) {
                simdiki += betik.at(++i);
            } else if (c == tirnak) {
                if (i + 1 < n && betik.at(i + 1) == tirnak) simdiki += betik.at(++i); // doubled quote
                else tirnak = QChar();
            }
            continue;
        }
        // "--" opens a comment only before white space or the end of the text, so 5--3 stays
        // arithmetic.
        if (c == u'\'' || c == u'"' || c == u'`') {
            tirnak = c;
            simdiki += c;
        } else if (c == u'-' && i + 1 < n && betik.at(i + 1) == u'-' && (i + 2 >= n || betik.at(i + 2).isSpace())) {
            while (i < n && betik.at(i) != u'\n') simdiki += betik.at(i++);
            // The line break is kept, or the next line would become part of the comment.
            if (i < n) simdiki += u'\n';
        } else if (c == u'#') {
            while (i < n && betik.at(i) != u'\n') simdiki += betik.at(i++);
            if (i < n) simdiki += u'\n';
        } else if (c == u'/' && i + 1 < n && betik.at(i + 1) == u'*') {
            const qsizetype son = betik.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype bitis = son < 0 ? n : son + 2;
            simdiki += betik.mid(i, bitis - i);
            i = bitis - 1;
        } else if (c == u';') {
            bitir();
        } else {
            simdiki += c;
        }
    }
    // Keeps a last statement that has no semicolon; an empty rest is dropped.
    bitir();
    return komutlar;
}

// Doubling keeps a backtick inside the name from ending it: a`b becomes `a``b`.
QString tanimlayiciTirnakla(const QString &ad) {
    QString t = ad;
    t.replace(u'`', QStringLiteral("``"));
    return u'`' + t + u'`';
}

} // namespace velkora
