#pragma once
// An exact amount of money in thousandths (the three decimals the database
// keeps). Sums, differences and splits stay exact; only the display rounds, to
// two decimals. Crosses the SQL boundary as text with "." as decimal separator,
// so a DECIMAL column takes it without a detour through binary floating point.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace velkora {

class Para {
public:
    constexpr Para() = default;
    static constexpr Para binde(qint64 b) { return Para(b); }
    static constexpr Para tam(qint64 lira) { return Para(lira * 1000); }

    constexpr qint64 binde() const { return binde_; }
    constexpr bool sifir() const { return binde_ == 0; }

    // What a user types: "1.234,56", "1234,56", "1234.56", "1.500" (a single
    // group of three digits after a dot is a thousands group), "-3". At most
    // three decimals and twelve integer digits (DECIMAL(15,3)); nullopt otherwise.
    static std::optional<Para> coz(const QString &metin);
    // What a program wrote: "2.5", "-0.001", "1250.750". The dot is always the
    // decimal point, never a thousands group; decimals past the third are
    // rounded half away from zero. nullopt for anything else.
    static std::optional<Para> noktalidan(const QString &metin);
    // A value read from a money column: the server's decimal text, or a number
    // from a float column (rounded to the nearest thousandth).
    static Para sqlden(const QVariant &v);

    // "1.234.567,89": thousands groups and two decimals, rounded half away from zero.
    QString metin() const;
    // The amount exactly as kept: two decimals, or three when the third is
    // not 0 ("1.234.567,891", "2,556", "25,50"). For a value a user sees and
    // reads back (a setting, a stored amount), where rounding would show
    // something else than what is used.
    QString tamMetin() const;
    // "1234567.890": for SQL values and files.
    QString sqlMetni() const;
    // "2.5", "1250.75", "1": the SQL text without trailing zeros, as settings files keep it.
    QString sadeMetin() const;
    QVariant sql() const { return sqlMetni(); }

    constexpr Para operator+(Para o) const { return Para(binde_ + o.binde_); }
    constexpr Para operator-(Para o) const { return Para(binde_ - o.binde_); }
    constexpr Para operator-() const { return Para(-binde_); }
    Para &operator+=(Para o) {
        binde_ += o.binde_;
        return *this;
    }
    Para &operator-=(Para o) {
        binde_ -= o.binde_;
        return *this;
    }
    constexpr auto operator<=>(const Para &) const = default;

    // The largest amount a money column holds.
    static constexpr Para enBuyuk() { return Para(999'999'999'999'999LL); }

private:
    constexpr explicit Para(qint64 b) : binde_(b) {}
    qint64 binde_ = 0;
};

// Splits `toplam` into `parca` equal parts of whole thousandths, the remainder
// on the last part, so the parts always add up to the whole (100 in 3:
// 33.333, 33.333, 33.334). Empty for parca < 1.
QList<Para> paraBol(Para toplam, int parca);

} // namespace velkora
