/*
 * Reads the device rows and door group names, and writes link states and edited rows back. Link
 * states are updated by device number, edits by row id. kaydet hands adimlarlaCalistir one step
 * per row, each with the command that restores the old values where the row exists.
 */
#include "panel/CihazDeposu.h"

#include "db/IsBirimi.h"
#include "db/Veritabani.h"

#include <QSqlRecord>

namespace velkora::panel {
namespace {

// The column order is shared with duzenlenenler and with the select in kaydet, with the id last.
// Change all three together, or values land in the wrong columns.
const QString kGuncelle = QStringLiteral(
    "update cihazlar set aktif = ?, cihazno = ?, cihazadi = ?, baglantitipi = ?, makineno = ?, portno = ?, "
    "baudrate = ?, ipadres = ?, ipport = ? where id = ?");

QVariantList duzenlenenler(const CihazSatiri &s) {
    return {s.aktif, s.cihazno, s.cihazadi, s.baglantitipi, s.makineno, s.portno, s.baudrate, s.ipadres, s.ipport,
            s.id};
}

} // namespace

// Only a reference is kept, so the connection must outlive the store.
CihazDeposu::CihazDeposu(const QSqlDatabase &db) : db_(db) {}

CihazListesi CihazDeposu::oku() const {
    CihazListesi l;
    for (CihazSatiri &s : cihazSatirlariniOku(db_)) l.satirlar.append(std::move(s));
    QSqlQuery k = calistir(db_, QStringLiteral("select id, kapi_adi from kapi_gruplari"));
    while (k.next()) l.kapiAdlari.insert(k.value(0).toInt(), k.value(1).toString());
    return l;
}

void CihazDeposu::durumlariSifirla() const { calistir(db_, QStringLiteral("update cihazlar set durum = 0")); }

void CihazDeposu::durumlariYaz(const std::map<int, int> &durumlar) const {
    std::map<int, QVariantList> gruplar; // state -> device numbers
    for (const auto &[no, durum] : durumlar) gruplar[durum].append(no);
    // States {1: 1, 2: 2, 3: 1} give two statements: state 1 for devices 1 and 3, state 2 for
    // device 2.
    for (auto &[durum, nolar] : gruplar) {
        QStringList yer;
        for (qsizetype i = 0; i < nolar.size(); ++i) yer << QStringLiteral("?");
        // Added only after the placeholders are counted, because the state belongs to the first
        // "?" and not to the list.
        nolar.prepend(durum);
        calistir(db_, QStringLiteral("update cihazlar set durum = ? where cihazno in (%1)").arg(yer.join(u',')), nolar);
    }
}

Sonuc<> CihazDeposu::kaydet(const QList<CihazSatiri> &satirlar) const {
    if (satirlar.isEmpty()) return {};
    const IslemSonucu s = adimlarlaCalistir(db_, {QStringLiteral("cihazlar")}, [&](QList<Adim> &adimlar, QString &) {
        for (const CihazSatiri &yeni : satirlar) {
            // Without transactions a failure puts the rows already written back as they were.
            QSqlQuery q = calistir(db_, QStringLiteral("select aktif, cihazno, cihazadi, baglantitipi, makineno, "
                                                       "portno, baudrate, ipadres, ipport from cihazlar where id = ?"),
                                   {yeni.id});
            Adim a{kGuncelle, duzenlenenler(yeni), {}, {}};
            // A row that is not found gets no undo command, as there are no old values to put
            // back.
            if (q.next()) {
                QVariantList eski;
                for (int i = 0; i < 9; ++i) eski.append(q.value(i));
                eski.append(yeni.id);
                a.geriKomut = kGuncelle;
                a.geriDegerler = eski;
            }
            adimlar.append(a);
        }
        return true;
    });
    if (!s) return Sonuc<>::basarisiz(s.hata());
    return {};
}

} // namespace velkora::panel
