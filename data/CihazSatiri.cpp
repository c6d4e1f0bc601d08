/*
 * Loads the device table with one joined query and copies each result row into a CihazSatiri by
 * column position.
 */
#include "data/CihazSatiri.h"

#include "db/Veritabani.h"

#include <QSqlQuery>
#include <QVariant>

namespace velkora {

std::vector<CihazSatiri> cihazSatirlariniOku(const QSqlDatabase &db) {
    // The values below are fetched by index, so this select list and the numbers 0 to 15 must
    // change together. The left join keeps a device whose door group does not exist; its kapiAdi
    // is then empty. A NULL number reads as 0, so a NULL aktif gives 0, not the struct's default
    // 1.
    QSqlQuery q = calistir(db, QStringLiteral(
        "select c.id, c.cihazno, c.cihazadi, c.aktif, c.giris_cikis, c.kapi_grubu, g.kapi_adi, c.cihazadres, "
        "c.baglantitipi, c.makineno, c.portno, c.baudrate, c.ipport, c.durum, c.ipadres, c.denemesayisi "
        "from cihazlar c left join kapi_gruplari g on g.id = c.kapi_grubu order by c.cihazno"));
    std::vector<CihazSatiri> l;
    while (q.next()) {
        CihazSatiri c;
        c.id = q.value(0).toLongLong();
        c.cihazno = q.value(1).toInt();
        c.cihazadi = q.value(2).toString();
        c.aktif = q.value(3).toInt();
        c.girisCikis = q.value(4).toInt();
        c.kapiGrubu = q.value(5).toInt();
        c.kapiAdi = q.value(6).toString();
        c.cihazadres = q.value(7).toInt();
        c.baglantitipi = q.value(8).toInt();
        c.makineno = q.value(9).toInt();
        c.portno = q.value(10).toInt();
        c.baudrate = q.value(11).toInt();
        c.ipport = q.value(12).toInt();
        c.durum = q.value(13).toInt();
        c.ipadres = q.value(14).toString();
        c.denemesayisi = q.value(15).toInt();
        l.push_back(std::move(c));
    }
    return l;
}

} // namespace velkora
