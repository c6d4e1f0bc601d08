#pragma once
// Shows one verdict on one terminal on a short-lived worker (the user-interface
// thread never waits for a terminal).
//
// The terminal's lock is held while the verdict's requests run (door, voice,
// text), but not during the one-second pause before the clock display comes
// back: a second read at the same terminal within that second would otherwise
// wait for it before its door opens, and a queue at a turnstile would pile up.
// The clock comes back only when no newer verdict has taken the display since.

#include "devices/zk/KartOkuma.h"
#include "devices/zk/Terminal.h"

#include <QRunnable>
#include <atomic>
#include <memory>

namespace velkora::panel {

// Verdicts shown on one terminal so far (which one holds its display).
using GosterimSayaci = std::atomic<quint64>;

class TLogReader : public QRunnable {
public:
    TLogReader(std::shared_ptr<zk::Terminal> terminal, std::shared_ptr<GosterimSayaci> sayac,
               zk::KararGosterimi gosterim);
    void run() override;

private:
    std::shared_ptr<zk::Terminal> terminal_;
    std::shared_ptr<GosterimSayaci> sayac_;
    zk::KararGosterimi g_;
};

} // namespace velkora::panel
