/*
 * Checks texts before they are stored and returns a Turkish message for the user, or an empty
 * string when nothing is wrong. Telephone numbers first lose their separators in telefonYazimi(),
 * then telefonHatasi() applies the general check and its own digit rule.
 */
#include "helpers/MetinDenetimi.h"

namespace velkora {

namespace {
bool denetimKarakteri(QChar c, bool cokSatir) {
    if (cokSatir && (c == u'\n' || c == u'\r' || c == u'\t')) return false;
    // Cc: C0 and C1 controls, DEL; also the line and paragraph separators.
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}
} // namespace

// The first control character is reported before any excess length, with its position counted from
// 1: an escape after "AB" gives position 3, code 27. Length is in UTF-16 units, so an emoji
// outside the basic plane counts as two.
QString metinHatasi(const QString &deger, const QString &alan, int enCok, bool cokSatir) {
    for (qsizetype i = 0; i < deger.size(); ++i)
        if (denetimKarakteri(deger[i], cokSatir))
            return QStringLiteral("\"%1\" görünmeyen bir denetim karakteri içeriyor (%2. karakter, kod %3); "
                                  "bu karakteri silip yeniden yazınız.")
                .arg(alan)
                .arg(i + 1)
                .arg(deger[i].unicode());
    if (enCok > 0 && deger.size() > enCok)
        return QStringLiteral("\"%1\" en çok %2 karakter olabilir (%3 karakter yazıldı).")
            .arg(alan)
            .arg(enCok)
            .arg(deger.size());
    return {};
}

// "0(12) 34-5" becomes "012345". A tab or a letter is kept for telefonHatasi() to refuse.
QString telefonYazimi(const QString &metin) {
    QString s;
    s.reserve(metin.size());
    for (QChar c : metin) {
        if (c == u' ' || c == u'(' || c == u')' || c == u'-' || c == u'.' || c == u'/' || c == QChar::Nbsp) continue;
        s.append(c);
    }
    return s;
}

QString telefonHatasi(const QString &deger, const QString &alan, int enCok) {
    // The limit is passed as 0 so that an overlong number gets the message below, which speaks of
    // digits.
    if (const QString h = metinHatasi(deger, alan, 0); !h.isEmpty()) return h;
    for (qsizetype i = 0; i < deger.size(); ++i) {
        const QChar c = deger[i];
        // Only ASCII digits pass, and "+" only in first place, where it still counts towards
        // enCok.
        if ((c >= u'0' && c <= u'9') || (i == 0 && c == u'+')) continue;
        return QStringLiteral(
                   "\"%1\" yalnızca rakamlardan oluşabilir (boşluk, parantez ve tire atılır); \"%2\" kabul edilmez.")
            .arg(alan, QString(c));
    }
    if (enCok > 0 && deger.size() > enCok)
        return QStringLiteral("\"%1\" en çok %2 rakam olabilir (%3 rakam yazıldı).").arg(alan).arg(enCok).arg(deger.size());
    return {};
}

} // namespace velkora
