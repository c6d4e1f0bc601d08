/*
 * Carries Unix signals into the Qt event loop over a socket pair. The handler writes the signal
 * number as one byte to boru[1]; the notifier on boru[0] reads it and emits yenile or kapat. The
 * pair sits at file scope because a plain C handler gets no object pointer.
 */
#include "helpers/Sinyaller.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velkora {
namespace {

int boru[2] = {-1, -1};

void isleyici(int sinyal) {
    const char c = static_cast<char>(sinyal);
    [[maybe_unused]] const auto n = ::write(boru[1], &c, 1);
}

} // namespace

Sinyaller::Sinyaller(bool yenilemeDe, QObject *ebeveyn) : QObject(ebeveyn), yenilemeDe_(yenilemeDe) {
    // An existing pair is used again. On failure no handler is installed, so the signals keep
    // their current action.
    if (boru[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, boru) != 0) return;
    // The handler must never block, whatever arrives in a burst.
    ::fcntl(boru[1], F_SETFL, O_NONBLOCK);
    bildirici_ = new QSocketNotifier(boru[0], QSocketNotifier::Read, this);
    connect(bildirici_, &QSocketNotifier::activated, this, [this] {
        char c = 0;
        if (::read(boru[0], &c, 1) != 1) return;
        if (c == SIGHUP) emit yenile();
        else emit kapat();
    });
    struct sigaction sa {};
    sa.sa_handler = isleyici;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    if (yenilemeDe_) ::sigaction(SIGHUP, &sa, nullptr);
}

Sinyaller::~Sinyaller() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    if (yenilemeDe_) ::signal(SIGHUP, SIG_DFL);
}

} // namespace velkora
