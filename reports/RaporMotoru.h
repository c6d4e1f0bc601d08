#pragma once
// Computes a report on a connection the caller owns (one per thread). Every
// input table is read with one streamed query and the rows are paired in
// memory, so the work grows with the rows read, not with members x door
// groups; the results stay in memory (no shared work tables).

#include "db/Sonuc.h"
#include "reports/RaporTablosu.h"
#include "reports/RaporTurleri.h"

#include <atomic>
#include <functional>

class QSqlDatabase;

namespace velkora::rapor {

struct Ilerleme {
    // What is being done and, when known, how far (0-100; -1 unknown).
    std::function<void(const QString &asama, int yuzde)> bildir;
    const std::atomic<bool> *iptal = nullptr;
    bool iptalMi() const { return iptal && iptal->load(std::memory_order_relaxed); }
};

// Kind of failure for Sonuc::tur().
constexpr int kIptalEdildi = 1;

// The report for `tur`; a reversed date range or an empty member selection
// gives the columns without rows. Database errors come back as a message.
Sonuc<Tablo> raporHazirla(const QSqlDatabase &db, RaporTuru tur, const RaporFiltresi &f, const Ilerleme &ilerleme = {});

// One stay of a member at a door group: an entry paired with the exit after
// it, an entry without exit, or an exit without entry.
struct Kalis {
    int uye = 0;
    int kapi = 0;
    QDate tarih;        // the entry's date (the exit's for an exit without entry)
    QTime giris, cikis; // invalid when missing
    int girisCihaz = 0, cikisCihaz = 0;
    qint64 dakika = 0; // whole minutes (seconds dropped); 0 unless closed
    Para ucret;
    int izin = 0; // the stay's permission: the exit's once it is closed
};

// One passage as the pairing reads it.
struct Gecis {
    QDate tarih;
    QTime saat;
    int cihaz = 0;
    int izin = 0;
    int yon = 0;
};

// Pairs one member's passages at one door group, given in date, time, id order.
void kalislariEsle(int uye, int kapi, Para saatlikUcret, const QList<Gecis> &gecisler, QList<Kalis> &cikti);

} // namespace velkora::rapor
