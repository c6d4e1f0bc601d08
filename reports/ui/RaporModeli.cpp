/*
 * Presents a table as a tree without building a node per row. tabloyuAyarla() takes in the table,
 * works out the visible columns and the group starts, and the view's later calls are answered from
 * those. An index's internalId tells the levels apart: 0 for a top-level row, otherwise the parent
 * group's row plus one. Footer texts are worked out on first request and cached until the next
 * tabloyuAyarla(), which is why the table must change only through that call.
 */
#include "reports/ui/RaporModeli.h"

#include <QFont>

namespace velkora::rapor {

namespace {

QList<int> gorunenSutunlar(const Tablo &t) {
    QList<int> g;
    // A grouping column is dropped only when its index is below the number of grouping columns.
    // With groups {0, 3}, column 0 goes and column 3 stays visible.
    for (int i = 0; i < t.sutunlar.size(); ++i)
        if (!t.sutunlar[i].gizli && !(t.grupSutunlari.contains(i) && i < t.grupSutunlari.size())) g << i;
    return g;
}

bool sayisal(HucreTuru t) { return t == HucreTuru::Sayi || t == HucreTuru::Ondalik || t == HucreTuru::Para; }

// internalId of a top-level row; a group's rows carry their group number + 1
constexpr quintptr kUst = 0;

} // namespace

RaporModeli::RaporModeli(QObject *ebeveyn) : QAbstractItemModel(ebeveyn) {}

void RaporModeli::tabloyuAyarla(const Tablo &t) {
    beginResetModel();
    t_ = t;
    gorunen_ = gorunenSutunlar(t_);
    grupBaslari_.clear();
    grupBaslari_.shrink_to_fit();
    toplamOnbellegi_.clear();
    if (gruplu()) {
        // Each step jumps to the end of the current group, and the closing entry makes a group's
        // size the difference of two neighbours: groups of 3 and 4 rows give {0, 3, 7}. An empty
        // grouped table gives {0}, so grupSayisi() is 0.
        for (qsizetype bas = 0; bas < t_.satirlar.size(); bas = t_.grupSonu(bas)) grupBaslari_.push_back(bas);
        grupBaslari_.push_back(t_.satirlar.size());
    }
    // toplamVar() tests against gorunen_, so the visible columns must already be set here.
    grupToplami_ = gruplu() && toplamVar(false);
    sonToplam_ = !t_.satirlar.isEmpty() && toplamVar(true);
    endResetModel();
}

bool RaporModeli::toplamVar(bool sonda) const {
    for (const Toplam &top : t_.toplamlar)
        if (gorunen_.contains(top.sutun) && (sonda || top.grupta) && (top.tur != Toplam::Etiket || !top.bicim.isEmpty()))
            return true;
    return false;
}

QString RaporModeli::toplamHucresi(qsizetype bas, qsizetype son, bool sonda, int sutun) const {
    const qsizetype anahtar = sonda ? -1 : bas;
    auto i = toplamOnbellegi_.constFind(anahtar);
    if (i == toplamOnbellegi_.cend()) {
        QStringList hucreler;
        for (int c : gorunen_) {
            QString metin;
            // When several totals fit the same column, the last one in the list supplies the text.
            for (const Toplam &top : t_.toplamlar)
                if (top.sutun == c && (sonda || top.grupta)) metin = toplamMetni(t_, top, bas, son);
            hucreler << metin;
        }
        i = toplamOnbellegi_.insert(anahtar, hucreler);
    }
    return i->value(sutun);
}

QModelIndex RaporModeli::index(int satir, int sutun, const QModelIndex &ebeveyn) const {
    if (!hasIndex(satir, sutun, ebeveyn)) return {};
    if (!ebeveyn.isValid()) return createIndex(satir, sutun, kUst);
    // Row 2 inside the group at top-level row 4 gets id 5, and parent() turns that 5 back into row
    // 4.
    return createIndex(satir, sutun, quintptr(ebeveyn.row()) + 1);
}

QModelIndex RaporModeli::parent(const QModelIndex &i) const {
    if (!i.isValid() || i.internalId() == kUst) return {};
    return createIndex(int(i.internalId() - 1), 0, kUst);
}

int RaporModeli::rowCount(const QModelIndex &ebeveyn) const {
    if (!ebeveyn.isValid()) return int((gruplu() ? grupSayisi() : t_.satirlar.size()) + (sonToplam_ ? 1 : 0));
    if (ebeveyn.column() != 0 || ebeveyn.internalId() != kUst || !gruplu() || ebeveyn.row() >= grupSayisi()) return 0;
    const qsizetype g = ebeveyn.row();
    // With starts {0, 3, 7} and footers on, group 1 reports 7 - 3 + 1 = 5 rows.
    return int(grupBaslari_[g + 1] - grupBaslari_[g] + (grupToplami_ ? 1 : 0));
}

int RaporModeli::columnCount(const QModelIndex &) const { return int(gorunen_.size()); }

QVariant RaporModeli::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || i.column() >= gorunen_.size()) return {};
    enum { Hucre, Grup, Toplm } tur = Hucre;
    qsizetype satir = -1, bas = 0, son = 0;
    if (i.internalId() == kUst) {
        const qsizetype ust = gruplu() ? grupSayisi() : t_.satirlar.size();
        // Past the last group or plain row comes the grand total, which spans the whole table,
        // hence bas stays 0.
        if (i.row() >= ust) {
            tur = Toplm;
            son = t_.satirlar.size();
        } else if (gruplu()) {
            tur = Grup;
            satir = grupBaslari_[i.row()];
        } else {
            satir = i.row();
        }
    } else {
        const qsizetype g = qsizetype(i.internalId() - 1);
        bas = grupBaslari_[g];
        son = grupBaslari_[g + 1];
        // A child row beyond the group's own rows is its footer: for start 3 and end 7, child 3 is
        // table row 6 and child 4 the footer.
        if (bas + i.row() < son) satir = bas + i.row();
        else tur = Toplm;
    }
    const bool sonda = tur == Toplm && i.internalId() == kUst;
    const int c = gorunen_[i.column()];
    switch (rol) {
    case kGrupSatiri: return tur == Grup;
    case Qt::DisplayRole:
        if (tur == Toplm) return toplamHucresi(bas, son, sonda, i.column());
        if (tur == Grup) {
            // The caption sits in column 0 alone, since RaporIzgarasi paints that one cell across
            // the row.
            if (i.column() != 0) return {};
            QStringList grup;
            for (int g : t_.grupSutunlari)
                grup << t_.sutunlar[g].baslik + QStringLiteral(" : ") +
                            hucreGorunumu(t_.satirlar[satir][g], t_.sutunlar[g].tur);
            return grup.join(QStringLiteral("   "));
        }
        return hucreGorunumu(t_.satirlar[satir].value(c), t_.sutunlar[c].tur);
    case Qt::TextAlignmentRole:
        if (tur == Toplm || (tur == Hucre && sayisal(t_.sutunlar[c].tur))) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
        if (tur != Hucre) {
            QFont kalin;
            kalin.setBold(true);
            return kalin;
        }
        return {};
    default: return {};
    }
}

QVariant RaporModeli::headerData(int bolum, Qt::Orientation yon, int rol) const {
    if (yon != Qt::Horizontal || rol != Qt::DisplayRole || bolum < 0 || bolum >= gorunen_.size()) return {};
    return t_.sutunlar[gorunen_[bolum]].baslik;
}

Qt::ItemFlags RaporModeli::flags(const QModelIndex &i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    // only a group's row has rows under it: the view then never looks under the others
    // (opening a grid of a million rows would otherwise note each of them as opened)
    const bool grupSatiri = i.internalId() == kUst && gruplu() && i.row() < grupSayisi();
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (grupSatiri ? Qt::NoItemFlags : Qt::ItemNeverHasChildren);
}

bool RaporModeli::hasChildren(const QModelIndex &ebeveyn) const {
    if (!ebeveyn.isValid()) return rowCount() > 0;
    return ebeveyn.internalId() == kUst && gruplu() && ebeveyn.row() < grupSayisi();
}

} // namespace velkora::rapor
