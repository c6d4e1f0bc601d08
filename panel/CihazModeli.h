#pragma once
// The device grid's data: every row and column of `cihazlar` in the order of
// `cihazno`, the door group shown by its name and the link state with a small
// picture. Edits stay here until saved (navigator: save, cancel, refresh).

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVector>

namespace velkora::panel {

class CihazModeli : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Sutun { Aktif, CzNo, CihazAdi, BaglantiTipi, MkNo, Port, Baudrate, IpAdres, IpPort, GirCik, KapiGrubu, Durum,
                 SutunSayisi };

    explicit CihazModeli(QObject *ebeveyn = nullptr);

    // Re-reads the rows; throws VeritabaniHatasi. Unsaved edits are dropped.
    void yukle(const QSqlDatabase &db);
    // Writes the edited rows (one update per row, values bound); throws
    // VeritabaniHatasi and keeps the edits then.
    void kaydet(const QSqlDatabase &db);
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
    static QString alanAdi(int sutun);
    static bool duzenlenebilir(int sutun);

    int rowCount(const QModelIndex &ebeveyn = {}) const override;
    int columnCount(const QModelIndex &ebeveyn = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    bool setData(const QModelIndex &i, const QVariant &deger, int rol) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    QVariant headerData(int bolum, Qt::Orientation yon, int rol) const override;

private:
    struct Satir {
        QSqlRecord kayit;  // as read (id and cihazadres included, not shown)
        QSqlRecord duzen;  // with the edits
        bool degisti = false;
    };
    QVector<Satir> satirlar_;
    QHash<int, QString> kapiAdlari_;
};

} // namespace velkora::panel
