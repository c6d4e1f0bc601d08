#pragma once
// Devices, door groups and member groups as the administration windows edit
// them: plain structs in, Sonuc out. The device rows go through CihazDeposu
// (the one owner of `cihazlar`); door groups and door rights are written here.

#include "data/CihazSatiri.h"
#include "db/Sonuc.h"
#include "helpers/Para.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QSqlDatabase;

namespace velkora {

class VeritabaniHatasi;

struct KapiGrubu {
    qint64 id = 0;
    QString kapiAdi;
    int antipassback = 0;
    Para ucret;
    int kontor = 1; // entry credits charged (may be negative)
};

class KapiCihazDeposu {
public:
    // A window may hold the store without seeing QtSql: only the connection's name is kept.
    explicit KapiCihazDeposu(const QSqlDatabase &db);

    // Told of every database error (the desk's connection supervisor); true means
    // the connection is gone and the user is told to try again shortly.
    using HataBildirici = std::function<bool(const VeritabaniHatasi &)>;
    void setHataBildirici(HataBildirici h) { hataBildirici_ = std::move(h); }

    Sonuc<std::vector<CihazSatiri>> cihazlar();
    // ZK: the lowest number no device has. MW: one above the highest.
    Sonuc<int> yeniZkNumarasi();
    Sonuc<int> yeniMwNumarasi();
    // Inserts (id 0) or updates one device row.
    Sonuc<> cihazKaydet(const CihazSatiri &c);
    // The MW dialog's "Tamam": the number must be 1..999 and no other device's;
    // when it changed, the device is saved first, then its door rights and
    // special permissions move to the new number, all in one unit of work.
    Sonuc<> mwCihazKaydet(const CihazSatiri &c, std::optional<int> eskiNo);
    Sonuc<> cihazSil(qint64 id);

    Sonuc<std::vector<KapiGrubu>> kapiGruplari();
    Sonuc<qint64> kapiGrubuKaydet(const KapiGrubu &g);
    // Refused while a device still points at the group.
    Sonuc<> kapiGrubuSil(qint64 id);

private:
    QSqlDatabase db() const;
    template <class F> auto guvenli(const QString &ne, F &&f) -> decltype(f());
    QString baglanti_;
    HataBildirici hataBildirici_;
};

} // namespace velkora
