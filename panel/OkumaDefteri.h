#pragma once
// The journal of card reads met while the database was out of reach: each is
// written through to a small file before the terminal's verdict counts as
// handled, survives a restart, and is recorded with its original time once the
// server is back (then crossed off). A read nobody could decide is recorded as
// a refused passage; a read a door decided from its offline snapshot is
// recorded with that verdict, marked as decided offline.
//
// File: one line per event, appended and flushed to the disk each time:
//   E <no> <yyyy-MM-ddTHH:mm:ss.zzz> <device> <passage type> <session> <card>
//   C <no> <time> <device> <passage type> <session> <allowed> <message> <member id>
//     <rule source> <rule id> <direction> <door group> <name> <card>   (decided offline)
//   D <no>                                   (recorded, or found already recorded)
// A torn last line (power lost mid-write) is ignored. When nothing is pending
// the file is emptied; crossed-off lines are compacted away now and then.
// <session> names the server session the read was under way on when the
// connection was lost ("-" when it never reached the server): that session may
// still commit it. Session, name and card are percent-encoded ("-": empty name).

#include "db/Sonuc.h"

#include <QDateTime>
#include <QString>
#include <map>

namespace velkora::panel {

struct DefterKaydi {
    quint64 no = 0;
    QDateTime an;
    int cihazNo = 0;
    int gecisTipi = 2;
    QString kart;
    QString oturum; // empty: the read never reached the server
    // The verdict of a read decided offline (GecisSonucu's fields of the same names).
    bool cevrimdisi = false;
    int izin = 2;
    int mesaj = 0;
    uint personelId = 0;
    int kuralKaynagi = 0;
    int kuralId = -1;
    int yon = 1;
    int kapi = -1;
    QString isim;
};

class OkumaDefteri {
public:
    static constexpr int kEnCokKayit = 10000;

    explicit OkumaDefteri(QString yol, int enCokKayit = kEnCokKayit);
    ~OkumaDefteri();
    OkumaDefteri(const OkumaDefteri &) = delete;
    OkumaDefteri &operator=(const OkumaDefteri &) = delete;

    // Opens the file (and its folder), reading what an earlier run left pending.
    Sonuc<> ac();
    // Appends a read and flushes it to the disk; gives its number. Fails when
    // the journal is full or the disk refuses.
    Sonuc<quint64> ekle(const QDateTime &an, int cihazNo, int gecisTipi, const QString &kart, const QString &oturum = {});
    // The same for a whole entry (its number is given here).
    Sonuc<quint64> ekle(DefterKaydi k);
    // Crosses a read off (written through like ekle).
    Sonuc<> tamamlandi(quint64 no);

    bool bos() const { return bekleyen_.empty(); }
    int sayi() const { return int(bekleyen_.size()); }
    // The oldest pending read (call only when not empty).
    const DefterKaydi &ilk() const { return bekleyen_.begin()->second; }
    const std::map<quint64, DefterKaydi> &bekleyenler() const { return bekleyen_; }
    const QString &yol() const { return yol_; }

private:
    Sonuc<> yaz(const QByteArray &satir);
    Sonuc<> yenidenYaz();

    QString yol_;
    int enCok_;
    int fd_ = -1;
    std::map<quint64, DefterKaydi> bekleyen_;
    quint64 sonNo_ = 0;
    int tamamSatiri_ = 0; // crossed-off lines still in the file
};

} // namespace velkora::panel
