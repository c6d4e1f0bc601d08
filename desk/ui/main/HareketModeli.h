#pragma once
// The movement grid: the feed rows newest first, with the captions, pictures and
// row colours of the main window. Polls add only what is new.

#include "desk/main/AkisVerileri.h"

#include <QAbstractTableModel>

namespace velkora::desk {

class HareketModeli : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Sutun { SNo, Izin, KartNo, UyeAdi, Tarih, Saat, Kapi, Cihaz, GirCik, OnaySekli, Aciklama, SutunSayisi };

    explicit HareketModeli(int enFazla, QObject *ebeveyn = nullptr);

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(satirlar_.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : SutunSayisi; }
    QVariant data(const QModelIndex &i, int rol) const override;
    QVariant headerData(int bolum, Qt::Orientation o, int rol) const override;

    // Merges one poll: new rows in place by id, trimmed rows dropped.
    void uygula(const AkisSonucu &r);
    const HareketSatiri &satir(int i) const { return satirlar_[i]; }

private:
    QList<HareketSatiri> satirlar_; // id descending
    int enFazla_;
};

} // namespace velkora::desk
