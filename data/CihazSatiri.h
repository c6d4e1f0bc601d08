#pragma once
// One row of `cihazlar`, the same shape for every program that reads it: the
// desk's device windows and its device station, the panel and the headless
// station. CihazDeposu reads and writes it, so a column added to the table is
// read once.

#include <QString>

namespace velkora {

struct CihazSatiri {
    qint64 id = 0; // 0: a new row
    int cihazno = 0;
    QString cihazadi;
    int aktif = 1;
    int girisCikis = 1; // 1 entry, 2 exit
    int kapiGrubu = 0;
    QString kapiAdi;    // read only: the door group's name
    int cihazadres = 0; // EGS bus address
    int baglantitipi = 1, makineno = 1, portno = 1, baudrate = 5, ipport = 4370, durum = 0;
    QString ipadres;
    int denemesayisi = 0; // the desk supervisor's failed attempts

    bool operator==(const CihazSatiri &) const = default;
};

} // namespace velkora
