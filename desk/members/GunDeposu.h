#pragma once
// Day schedules ("Günlük Geçiş Saatleri"): the schedules (`gunler`) and the time
// windows of each (`gun_detay`). Every change is written at once; writes need
// the right `gunluk_plan_yetkisi`.

#include "db/Sonuc.h"

#include <QList>
#include <QString>
#include <QTime>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

struct Gun {
    int id = 0; // 0: new
    QString gun_adi;
};

struct GunPenceresi {
    int id = 0; // 0: new
    int gun_id = 0;
    QTime basla = QTime(0, 0);
    QTime bitis = QTime(0, 0);
    QTime max = QTime(0, 0); // "Max Saat"
    int BasTolerans = 0;     // "Erken Gelme": minutes added to the start (negative: earlier)
    int SonTolerans = 0;     // "Geç Çıkma": minutes added to the end
    int adet = 0;
    bool operator==(const GunPenceresi &) const = default;
};

// "hh:mm" or "hh:mm:ss" (also "h:mm"); a message naming the field otherwise.
Sonuc<QTime> saatCoz(const QString &metin, const QString &alan);
// An optionally negative whole number.
Sonuc<int> tamSayiCoz(const QString &metin, const QString &alan);

class GunDeposu {
public:
    GunDeposu(BaglantiDenetcisi &baglanti, bool duzenleyebilir) : baglanti_(baglanti), duzenleyebilir_(duzenleyebilir) {}

    bool duzenleyebilir() const { return duzenleyebilir_; }

    Sonuc<QList<Gun>> gunler();
    Sonuc<int> gunKaydet(const Gun &g);
    // The schedule and its windows, as one unit.
    Sonuc<> gunSil(int id);

    Sonuc<QList<GunPenceresi>> pencereler(int gunId);
    // Refuses a window whose end lies before its start. An end of 00:00 is an
    // end not typed yet (a new window is 00:00-00:00 and its start is usually
    // typed first); such a window admits nobody until its end is set.
    Sonuc<int> pencereKaydet(const GunPenceresi &p);
    Sonuc<> pencereSil(int id);

private:
    BaglantiDenetcisi &baglanti_;
    bool duzenleyebilir_;
};

} // namespace velkora::desk
