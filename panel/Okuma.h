#pragma once
// One card read on its way from a terminal's reader thread to the database
// worker, with the moment its door deadline counts from. The read's state is
// shared by the worker and the deadline watch on the user-interface thread:
// whichever gets there first shows the one verdict the terminal sees.

#include <QDateTime>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>

namespace velkora::panel {

using MonotonSaat = std::chrono::steady_clock;

// A verdict ready later than this after the read never releases the door: the
// holder may be gone, and someone else may walk through.
inline constexpr std::chrono::milliseconds kKararSiniri{2000};

struct Okuma {
    enum Durum : int { Bekliyor, Gosterildi, SuresiDoldu };

    int cihazNo = 0;
    QString kart;
    int gecisTipi = 2;
    QDateTime an;                   // when the read was made: the recorded time
    MonotonSaat::time_point alindi; // the same moment on the monotonic clock
    std::shared_ptr<std::atomic<int>> durum = std::make_shared<std::atomic<int>>(Bekliyor);

    static Okuma simdi(int cihazNo, QString kart, int gecisTipi) {
        Okuma o;
        o.cihazNo = cihazNo;
        o.kart = std::move(kart);
        o.gecisTipi = gecisTipi;
        o.an = QDateTime::currentDateTime();
        o.alindi = MonotonSaat::now();
        return o;
    }

    MonotonSaat::time_point sonAn() const { return alindi + kKararSiniri; }
    bool gecKaldi() const { return MonotonSaat::now() > sonAn() || durum->load() == SuresiDoldu; }
    // The verdict of this read goes to the terminal now; false when one was shown already.
    bool gosterimiAl() const {
        int beklenen = Bekliyor;
        return durum->compare_exchange_strong(beklenen, Gosterildi);
    }
    // The deadline passed with no verdict shown: the refusal is shown now.
    bool suresiniDoldur() const {
        int beklenen = Bekliyor;
        return durum->compare_exchange_strong(beklenen, SuresiDoldu);
    }
};

} // namespace velkora::panel
