#pragma once
// The panel's store of devices and door groups (`cihazlar`, `kapi_gruplari`):
// plain rows out, link states and the grid's edits in. The window and its grid
// model get these rows and never see SQL; the store runs on the panel's
// database worker, on that worker's connection.

#include "data/CihazSatiri.h"
#include "db/Sonuc.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <map>

class QSqlDatabase;

namespace velkora::panel {

// One row of `cihazlar`: the shape every program reads (data/CihazSatiri.h).
using velkora::CihazSatiri;

// The device rows in the order of `cihazno`, with the door groups' names.
struct CihazListesi {
    QList<CihazSatiri> satirlar;
    QHash<int, QString> kapiAdlari;
};

class CihazDeposu {
public:
    explicit CihazDeposu(const QSqlDatabase &db);

    // Reads throw VeritabaniHatasi (the caller's connection supervisor decides
    // whether the server is gone).
    CihazListesi oku() const;
    // Every device's link state to "not yet known" (0).
    void durumlariSifirla() const;
    // Link states by device number (1 connected, 2 not connected); one
    // statement per state value, however many devices.
    void durumlariYaz(const std::map<int, int> &durumlar) const;

    // The grid's edited rows (the editable columns) as one unit of work: all
    // of them or, with a message, none.
    Sonuc<> kaydet(const QList<CihazSatiri> &satirlar) const;

private:
    const QSqlDatabase &db_;
};

} // namespace velkora::panel

Q_DECLARE_METATYPE(velkora::panel::CihazListesi)
