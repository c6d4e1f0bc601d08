#pragma once
// The device grid's presentation: the rows of `cihazlar` in the order of
// `cihazno` as the device store gives them, the door group shown by its name
// and the link state with a small picture. Edits stay here until saved
// (navigator: save, cancel, refresh); reading and saving are the store's.

#include "data/CihazDeposu.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

namespace velkora::panel {

class CihazModeli : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Sutun {
        Aktif,
        CzNo,
        CihazAdi,
        BaglantiTipi,
        MkNo,
        Port,
        Baudrate,
        IpAdres,
        IpPort,
        GirCik,
        KapiGrubu,
        Durum,
        SutunSayisi
    };

    explicit CihazModeli(QObject *ebeveyn = nullptr);

    // Takes the rows as read; unsaved edits are dropped.
    void yukle(const CihazListesi &liste);
    // The edited rows, for the store's save.
    QList<CihazSatiri> degisenler() const;
    // The store saved these rows: they count as read (edits made since stay).
    void kaydedildi(const QList<CihazSatiri> &yazilanlar);
    void iptal();
    bool duzenleniyor() const;
    // A channel's report while the rows cannot be re-read (or are being edited).
    void durumYaz(int cihazNo, int durum);

    int cihazNo(int satir) const;
    int durum(int satir) const;

    // Captions and lookup texts of the grid.
    static QString baslik(int sutun);
    static QString baglantiTipiMetni(int kod);
    static QString portMetni(int kod);
    static QString baudMetni(int kod);
    static QString yonMetni(int kod);
    static QString durumMetni(int kod);
    static bool duzenlenebilir(int sutun);

    int rowCount(const QModelIndex &ebeveyn = {}) const override;
    int columnCount(const QModelIndex &ebeveyn = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    bool setData(const QModelIndex &i, const QVariant &deger, int rol) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    QVariant headerData(int bolum, Qt::Orientation yon, int rol) const override;

private:
    struct Satir {
        CihazSatiri kayit; // as read (id and cihazadres included, not shown)
        CihazSatiri duzen; // with the edits
        bool degisti = false;
    };
    static QVariant alan(const CihazSatiri &s, int sutun);
    static void alanYaz(CihazSatiri &s, int sutun, const QVariant &deger);
    QVector<Satir> satirlar_;
    QHash<int, QString> kapiAdlari_;
};

} // namespace velkora::panel
