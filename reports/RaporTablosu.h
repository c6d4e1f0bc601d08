#pragma once
// A report's result as plain values: the columns, the rows (grouping columns
// first, repeated on every row), and the totals the footers show. Every
// export and the report window read this; nothing here knows the database.

#include "helpers/Para.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

namespace velkora::rapor {

enum class HucreTuru {
    Metin,   // QString
    Sayi,    // qlonglong, a whole count
    Ondalik, // double (hours)
    Para,    // velkora::Para: amounts stay exact
    Tarih,   // QDate
    Saat,    // QTime
};

struct Sutun {
    QString baslik;
    HucreTuru tur = HucreTuru::Metin;
    bool gizli = false; // kept in exports, hidden in the grid (kind 9's door group)
};

// A footer cell. `bicim` holds "%1" for the value; without it the footer is a label.
struct Toplam {
    enum Tur { Etiket, Sayim, Topla };
    Toplam(int sutun_ = 0, Tur tur_ = Etiket, QString bicim_ = {}, bool grupta_ = true)
        : sutun(sutun_), tur(tur_), bicim(std::move(bicim_)), grupta(grupta_) {}
    int sutun = 0;
    Tur tur = Etiket;
    QString bicim;
    bool grupta = true; // also in each group's footer, not only at the end
};

struct Tablo {
    QString baslik;        // the caption line above the grid
    QList<Sutun> sutunlar; // grouping columns first
    // The columns the grid groups by (leading ones, except kind 14 which groups
    // by a column it also shows). Rows of one group are adjacent.
    QList<int> grupSutunlari;
    QList<QVariantList> satirlar;
    QList<Toplam> toplamlar;

    // Rows [bas, son) that share the grouping values of row `bas`.
    qsizetype grupSonu(qsizetype bas) const {
        qsizetype son = bas + 1;
        while (son < satirlar.size() && ayniGrup(bas, son)) ++son;
        return son;
    }
    bool ayniGrup(qsizetype a, qsizetype b) const {
        for (int i : grupSutunlari)
            if (satirlar[a][i] != satirlar[b][i]) return false;
        return true;
    }
};

// A footer's value over rows [bas, son): a count or a sum (thousandths stay
// thousandths, hours stay hours).
QVariant toplamDegeri(const Tablo &t, const Toplam &top, qsizetype bas, qsizetype son);

// A cell as the exports write it: dates YYYY-MM-DD, times HH:MM:SS, hours as
// a decimal number with ".", amounts with at least two decimals, counts whole,
// an empty value empty.
QString hucreMetni(const QVariant &deger, HucreTuru tur);
// A cell as the window shows it: dates day.month.year, amounts with
// thousands separators and two decimals.
QString hucreGorunumu(const QVariant &deger, HucreTuru tur);
// A footer as the grid shows it.
QString toplamMetni(const Tablo &t, const Toplam &top, qsizetype bas, qsizetype son);

} // namespace velkora::rapor
