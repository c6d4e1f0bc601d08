#pragma once
// The journal of card reads refused while the database was out of reach: each
// is written through to a small file before the terminal's refusal counts as
// handled, survives a restart, and is recorded as a refused passage with its
// original time once the server is back (then crossed off).
//
// File: one line per event, appended and flushed to the disk each time:
//   E <no> <yyyy-MM-ddTHH:mm:ss.zzz> <device> <passage type> <session> <card>
//   D <no>                                   (recorded, or found already recorded)
// A torn last line (power lost mid-write) is ignored. When nothing is pending
// the file is emptied; crossed-off lines are compacted away now and then.
// <session> names the server session the read was under way on when the
// connection was lost ("-" when it never reached the server): that session may
// still commit it. Session and card are percent-encoded.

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
    // Crosses a read off (written through like ekle).
    Sonuc<> tamamlandi(quint64 no);

    bool bos() const { return bekleyen_.empty(); }
    int sayi() const { return int(bekleyen_.size()); }
    // The oldest pending read (call only when not empty).
    const DefterKaydi &ilk() const { return bekleyen_.begin()->second; }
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
