#pragma once
// Shows one verdict on one terminal on a short-lived worker (neither the
// user-interface thread nor the database worker waits for a terminal).
//
// The terminal's lock is held while the verdict's requests run (door, voice,
// text), but not during the one-second pause before the clock display comes
// back: a second read at the same terminal within that second would otherwise
// wait for it before its door opens, and a queue at a turnstile would pile up.
// The clock comes back only when no newer verdict has taken the display since.
//
// An allowed verdict carries the read's deadline: when the terminal is reached
// only after it (a busy terminal, a starved pool), the refusal is shown instead
// and the door stays shut.

#include "devices/zk/KartOkuma.h"
#include "devices/zk/Terminal.h"
#include "panel/GosterimSirasi.h"
#include "panel/Okuma.h"

#include <QRunnable>
#include <memory>
#include <optional>

namespace velkora::panel {

class KararGosterici : public QRunnable {
public:
    // Takes the terminal's next ticket: construct in the order of the reads.
    KararGosterici(std::shared_ptr<zk::Terminal> terminal, std::shared_ptr<GosterimSirasi> sira,
                   zk::KararGosterimi gosterim);
    // `gec`: what to show instead when the terminal is reached after `sonAn`.
    void setSonAn(MonotonSaat::time_point sonAn, zk::KararGosterimi gec);
    void run() override;

private:
    std::shared_ptr<zk::Terminal> terminal_;
    std::shared_ptr<GosterimSirasi> sira_;
    quint64 bilet_ = 0;
    zk::KararGosterimi g_;
    std::optional<MonotonSaat::time_point> sonAn_;
    zk::KararGosterimi gec_;
};

} // namespace velkora::panel
