#pragma once
// The report grid's model: group rows with their rows and footers under them,
// the totals at the end, as the report and the exports compute them.

#include "reports/RaporTablosu.h"

#include <QAbstractItemModel>
#include <QHash>
#include <vector>

namespace velkora::rapor {

// The grid as a model over the result itself: a cell's text is made when the view
// asks for it, so a result of millions of rows is shown at once and costs no more
// memory than the result (a group start per group, the footers of groups seen).
// Grouped: one top-level row per group holding its rows and its footer; then the totals.
class RaporModeli : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit RaporModeli(QObject *ebeveyn = nullptr);
    // true on a group's own row (its caption runs across the grid)
    static constexpr int kGrupSatiri = Qt::UserRole + 1;

    void tabloyuAyarla(const Tablo &t);
    void temizle() { tabloyuAyarla(Tablo{}); }
    const Tablo &tablo() const { return t_; }
    bool gruplu() const { return !t_.grupSutunlari.isEmpty(); }
    qsizetype grupSayisi() const { return gruplu() ? qsizetype(grupBaslari_.size()) - 1 : 0; }

    QModelIndex index(int satir, int sutun, const QModelIndex &ebeveyn = {}) const override;
    QModelIndex parent(const QModelIndex &i) const override;
    int rowCount(const QModelIndex &ebeveyn = {}) const override;
    int columnCount(const QModelIndex &ebeveyn = {}) const override;
    QVariant data(const QModelIndex &i, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int bolum, Qt::Orientation yon, int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    bool hasChildren(const QModelIndex &ebeveyn = {}) const override;

private:
    QString toplamHucresi(qsizetype bas, qsizetype son, bool sonda, int sutun) const;
    bool toplamVar(bool sonda) const;

    Tablo t_;
    QList<int> gorunen_;
    std::vector<qsizetype> grupBaslari_; // grouped: each group's first row, then the row count
    bool grupToplami_ = false, sonToplam_ = false;
    mutable QHash<qsizetype, QStringList> toplamOnbellegi_; // footer texts by group (-1: the totals)
};

} // namespace velkora::rapor
