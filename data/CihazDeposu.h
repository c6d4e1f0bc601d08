#pragma once
// The one owner of `cihazlar`: every program's statements on the device table
// live here (the desk's device windows through KapiCihazDeposu, the desk's and
// the headless device station, the panel). Callers hand in their connection;
// errors throw VeritabaniHatasi, so each caller's connection supervisor decides
// whether the server is gone. Only kaydet answers with a Sonuc (a unit of work).

#include "data/CihazSatiri.h"
#include "db/Sonuc.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class QSqlDatabase;

namespace velkora {

// The device rows in the order of `cihazno`, with the door groups' names.
struct CihazListesi {
    QList<CihazSatiri> satirlar;
    QHash<int, QString> kapiAdlari;
};

class CihazDeposu {
public:
    explicit CihazDeposu(const QSqlDatabase &db);

    // Every device row in the order of `cihazno`, with its door group's name.
    std::vector<CihazSatiri> satirlar() const;
    // The rows and every door group's name (the panel's grid).
    CihazListesi oku() const;
    // The device's direction (1 entry, 2 exit); 0 when there is no such device.
    int gecisYonu(int cihazno) const;
    // The numbers of the active devices, in order (the MW poll list).
    std::vector<int> aktifNumaralar() const;
    // ZK: the lowest number no device has. MW: one above the highest.
    int yeniZkNumarasi() const;
    int yeniMwNumarasi() const;
    // The name of another device (not `c.id`) that has `c.cihazno`.
    std::optional<QString> numarayiKullanan(const CihazSatiri &c) const;
    // Inserts (id 0) or updates one device row (every column the windows edit).
    void yaz(const CihazSatiri &c) const;
    void sil(qint64 id) const;
    // How many devices belong to the door group.
    int grubunCihazSayisi(qint64 kapiGrubu) const;

    // Every device's link state to "not yet known" (0).
    void durumlariSifirla() const;
    // Link states by device number (1 connected, 2 not connected); one
    // statement per state value, however many devices.
    void durumlariYaz(const std::map<int, int> &durumlar) const;
    // The desk supervisor's state and attempt count of one device; `pasifYap`
    // also switches it off (the operator said No).
    void durumYaz(int cihazno, int durum, int denemesayisi, bool pasifYap) const;

    // The panel grid's edited rows (the editable columns) as one unit of work:
    // all of them or, with a message, none.
    Sonuc<> kaydet(const QList<CihazSatiri> &satirlar) const;
    // EGS addressing: the rows are replaced by the readers found (number,
    // address, name) in one transaction; a failure leaves the old rows.
    void adreslenenlerleDegistir(const std::vector<CihazSatiri> &bulunan) const;

private:
    const QSqlDatabase &db_;
};

} // namespace velkora

Q_DECLARE_METATYPE(velkora::CihazListesi)
