#pragma once
// Decisions at the door while no database answers (`[ayarlar] CevrimdisiGecis=1`).
//
// While connected, a host takes a snapshot of what a plan-based decision
// needs (cevrimdisiGoruntuAl) and keeps it in a file only its owner can read
// (goruntuYaz, goruntuOku). Offline, cevrimdisiKarar admits a member whose
// membership is current and whose entry plan admits them at the device's door
// group now, exactly as GecisMotoru's plan rules would, anti-passback judged
// on this outage's admissions (CevrimdisiGecmis). Whatever needs a count, a
// balance, a special permission or a visit (all kept by the database, shared
// by every station) is refused. No user interface, no connection of its own.

#include "data/Ayarlar.h"
#include "db/Sonuc.h"
#include "engine/GecisMotoru.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <map>
#include <utility>

namespace velkora {

struct CevrimdisiGoruntu {
    struct Plan {
        int kapi = -1; // door group
        QDate baslangic, bitis;
        bool tumGunler = false;
        std::array<int, 7> gunler{}; // day schedule (gun_detay.gun_id) Monday..Sunday, 0 none
    };
    struct Uye {
        uint id = 0;
        QString kartno;
        QString isim;
        QDate giris;
        QDate cikis;         // invalid: no end
        QList<Plan> planlar; // in plan id order
    };
    // A time window of a day schedule, its tolerances added: open for basla <= t < bitis (seconds of the day).
    struct Pencere {
        int id = 0;
        int gunId = 0;
        int basla = 0;
        int bitis = 0;
        int adet = 0; // a daily count: the database alone can keep it
    };
    struct Cihaz {
        int yon = 1;
        int kapi = -1;
        bool antipassback = false;
    };
    struct OzelIzin {
        uint personelId = 0;
        int cihaz = 0;
        QDate tarih;
        int basla = 0;
        int bitis = 0;
    };

    QDateTime alindi;           // when it was read, in UTC
    QHash<QString, Uye> uyeler; // by card
    QHash<int, Cihaz> cihazlar; // by device number
    QList<Pencere> pencereler;  // by id
    QList<OzelIzin> ozelIzinler;
    QSet<QString> ziyaretciKartlari;

    // Taken no more than `azamiSaat` hours before `simdi` (nor in its future).
    bool kullanilabilir(const QDateTime &simdi, int azamiSaat) const;

    QByteArray json() const;
    static Sonuc<CevrimdisiGoruntu> jsondan(const QByteArray &veri);
};

// Reads the snapshot in one consistent read: members whose membership is current
// now or starts within `azamiSaat` hours, their plans, the day schedules'
// windows, the devices, the special permissions of those days and the visitor
// cards. Throws VeritabaniHatasi.
CevrimdisiGoruntu cevrimdisiGoruntuAl(const QSqlDatabase &db, const QDateTime &simdi, int azamiSaat);

// Written whole or not at all (a new file renamed over the old), mode 0600.
Sonuc<> goruntuYaz(const CevrimdisiGoruntu &g, const QString &yol);
Sonuc<CevrimdisiGoruntu> goruntuOku(const QString &yol);

// The admissions of this outage, for anti-passback: the last direction of each
// member at each door group.
class CevrimdisiGecmis {
public:
    void ekle(uint personelId, int kapi, int yon) { sonYon_[{personelId, kapi}] = yon; }
    int sonYon(uint personelId, int kapi) const {
        const auto i = sonYon_.find({personelId, kapi});
        return i == sonYon_.end() ? 0 : i->second;
    }
    void temizle() { sonYon_.clear(); }

private:
    std::map<std::pair<uint, int>, int> sonYon_;
};

// The verdict on one read at `an` (local time), filled as GecisMotoru fills
// its own: izin 1 only for an admission by an entry plan (or a member's exit,
// which needs no credit either). Refusals that only the database could lift
// carry Mesaj::Diger.
GecisSonucu cevrimdisiKarar(const CevrimdisiGoruntu &g, const CevrimdisiGecmis &gecmis, const QString &kartno, int cihazno,
                            int gecisTip, const QDateTime &an);

} // namespace velkora
