#pragma once
// The checks every store makes on a text before writing it to a column: it
// must fit (a server in its default mode cuts a longer text without a word,
// or refuses it with its own English message) and it must hold no control
// characters (a NUL or an escape is shown as a blank, so two card numbers
// could look the same and a search would miss them).

#include <QString>

namespace velkora {

// Why `deger` cannot be stored in the column of field `alan` that holds
// `enCok` characters (0: no limit): empty when it can. `cokSatir` lets line
// breaks and tabs through (multi-line notes and addresses).
QString metinHatasi(const QString &deger, const QString &alan, int enCok, bool cokSatir = false);

// A telephone number as it is stored: its digits (a leading "+" kept), with
// the spaces, brackets, dashes, dots and slashes people type between them
// dropped. Anything else stays, so the check can refuse it.
QString telefonYazimi(const QString &metin);
// `metinHatasi` for a telephone number (already through `telefonYazimi`),
// which also refuses letters and other signs.
QString telefonHatasi(const QString &deger, const QString &alan, int enCok);

} // namespace velkora
