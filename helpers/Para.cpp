/*
 * Turns money text into a count of thousandths and back. Both parsers cut the text into sign,
 * integer digits and fraction digits with regular expressions and hand these to parcalardan, which
 * builds the number. The formatters work on the absolute value and put the sign back in front. A
 * parser answers nullopt for text it cannot read, while sqlden falls back to a double and so
 * returns an amount either way.
 */
#include "helpers/Para.h"

#include <QList>
#include <QRegularExpression>

namespace velkora {

namespace {
constexpr int kTamBasamak = 12; // DECIMAL(15,3)

// Leading zeros are dropped before the length check, so they do not use up the twelve digits. That
// limit keeps lira * 1000 + binde far inside qint64.
std::optional<qint64> parcalardan(bool eksi, const QString &tam, const QString &kesir) {
    if (tam.isEmpty() && kesir.isEmpty()) return std::nullopt;
    QString t = tam;
    while (t.size() > 1 && t.startsWith(u'0')) t.remove(0, 1);
    if (t.size() > kTamBasamak || kesir.size() > 3) return std::nullopt;
    bool tamam = true;
    const qint64 lira = t.isEmpty() ? 0 : t.toLongLong(&tamam);
    if (!tamam) return std::nullopt;
    qint64 binde = 0;
    if (!kesir.isEmpty()) {
        // Padding goes on the right because the digits are decimals: "5" becomes 500 thousandths,
        // "05" becomes 50.
        binde = kesir.leftJustified(3, u'0').toLongLong(&tamam);
        if (!tamam) return std::nullopt;
    }
    const qint64 sonuc = lira * 1000 + binde;
    return eksi ? -sonuc : sonuc;
}
} // namespace

std::optional<Para> Para::coz(const QString &metin) {
    QString s = metin.trimmed();
    s.remove(u' ');
    s.remove(QChar(0x00A0));
    if (s.isEmpty()) return std::nullopt;
    bool eksi = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        eksi = s.startsWith(u'-');
        s.remove(0, 1);
    }
    static const QRegularExpression virgullu(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d*),(\\d*)$"));
    static const QRegularExpression gruplu(QStringLiteral("^\\d{1,3}(?:\\.\\d{3})+$"));
    static const QRegularExpression noktali(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
    std::optional<qint64> b;
    // The order decides the meaning. "1.500" fits both gruplu and noktali; asking gruplu first
    // makes it 1500 whole units, while "1.50" fails there and becomes one and a half.
    if (auto m = virgullu.match(s); m.hasMatch()) {
        b = parcalardan(eksi, m.captured(1).remove(u'.'), m.captured(2));
    } else if (gruplu.match(s).hasMatch()) {
        b = parcalardan(eksi, QString(s).remove(u'.'), {});
    } else if (auto n = noktali.match(s); n.hasMatch()) {
        b = parcalardan(eksi, n.captured(1), n.captured(2));
    }
    if (!b) return std::nullopt;
    return Para(*b);
}

std::optional<Para> Para::noktalidan(const QString &metin) {
    static const QRegularExpression bicim(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = bicim.match(metin.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString kesir = m.captured(3);
    // Cut to three digits because parcalardan refuses more.
    std::optional<qint64> b = parcalardan(m.captured(1) == u"-", m.captured(2), kesir.left(3));
    if (!b) return std::nullopt;
    // Half away from zero on the fourth decimal; the rest cannot change it.
    if (kesir.size() > 3 && kesir.at(3) >= u'5') *b += m.captured(1) == u"-" ? -1 : 1;
    // Checked after rounding, which can carry "999999999999.9995" one step over the limit.
    if (*b > enBuyuk().binde_ || *b < -enBuyuk().binde_) return std::nullopt;
    return Para(*b);
}

Para Para::sqlden(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return Para();
    // The server's decimal text has a dot for the decimals ("1.500" is one and
    // a half), so it is not read as something a user typed.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        if (auto p = noktalidan(v.toString().replace(u',', u'.'))) return *p;
    }
    return Para(qRound64(v.toDouble() * 1000.0));
}

namespace {
QString gruplu(qint64 tam) {
    QString t = QString::number(tam);
    // Working from the right keeps the remaining positions valid: 1234567 gets a dot at 4, then at
    // 1. The number must not be negative, or "-123" would become "-.123".
    for (qsizetype i = t.size() - 3; i > 0; i -= 3) t.insert(i, u'.');
    return t;
}
} // namespace

QString Para::metin() const {
    const bool eksi = binde_ < 0;
    const qint64 mutlak = eksi ? -binde_ : binde_;
    const qint64 kurus = (mutlak + 5) / 10;
    // The sign depends on the rounded amount, so -4 thousandths shows as "0,00", not "-0,00".
    return QStringLiteral("%1%2,%3")
        .arg(eksi && kurus != 0 ? QStringLiteral("-") : QString(), gruplu(kurus / 100))
        .arg(kurus % 100, 2, 10, QLatin1Char('0'));
}

QString Para::tamMetin() const {
    if (binde_ % 10 == 0) return metin();
    const bool eksi = binde_ < 0;
    const qint64 mutlak = eksi ? -binde_ : binde_;
    return QStringLiteral("%1%2,%3")
        .arg(eksi ? QStringLiteral("-") : QString(), gruplu(mutlak / 1000))
        .arg(mutlak % 1000, 3, 10, QLatin1Char('0'));
}

QString Para::sqlMetni() const {
    const bool eksi = binde_ < 0;
    const qint64 mutlak = eksi ? -binde_ : binde_;
    return QStringLiteral("%1%2.%3")
        .arg(eksi ? QStringLiteral("-") : QString())
        .arg(mutlak / 1000)
        .arg(mutlak % 1000, 3, 10, QLatin1Char('0'));
}

QString Para::sadeMetin() const {
    // sqlMetni puts a dot before the decimals, so the loop stops there at the latest and "10.000"
    // ends as "10", not "1".
    QString s = sqlMetni();
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s;
}

QList<Para> paraBol(Para toplam, int parca) {
    QList<Para> l;
    if (parca < 1) return l;
    const qint64 pay = toplam.binde() / parca; // toward zero: the rest keeps the sign of the whole
    for (int i = 0; i < parca - 1; ++i) l.append(Para::binde(pay));
    l.append(Para::binde(toplam.binde() - pay * (parca - 1)));
    return l;
}

} // namespace velkora
