#pragma once
// Card reads of one terminal as a Qt signal, already turned into what the engine
// takes (card text, device number, passage type). The signal is emitted on the
// terminal's reader thread; a receiver living on the host's user-interface thread
// gets it queued there (the default connection does that), so `GecisKontrol` runs
// on that thread, one read at a time.
//
// Lifetime: the bridge must outlive the terminal's link; disconnect or release the
// terminal object before the bridge (the panel stops a channel, disconnects its
// terminal, then releases both).

#include "devices/zk/KartOkuma.h"
#include "devices/zk/Terminal.h"

#include <QObject>

namespace velkora::zk {

class KartOkumaKoprusu : public QObject {
    Q_OBJECT
public:
    explicit KartOkumaKoprusu(QObject *ebeveyn = nullptr);

    // Attaches the new card-read event when the layer's version number is at least
    // kYeniOlaySurumu, the old one otherwise (both as the hosts choose them).
    void bagla(Terminal &terminal, const QString &nesneAdi, const QString &onek);

signals:
    void okundu(const QString &kartMetni, int cihazNo, int gecisTipi);
};

} // namespace velkora::zk
