/*
 * Gives a simulator its two event-driven channels: the master end of a pseudo-terminal, and
 * command lines on standard input. Bytes from the line go from a socket notifier to the alindi
 * callback in chunks as read, so a frame may arrive in pieces; yaz sends the other way. Nothing is
 * received until ac has succeeded and the Qt event loop runs.
 */
#include "tools/seri-ortak/SahteHat.h"

#include <QCoreApplication>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace velkora::sim {

void simSinyalleriniKur() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
}

SahteHat::~SahteHat() {
    // The notifier goes first, so Qt never watches a descriptor that is already closed.
    bildirici_.reset();
    if (ana_ >= 0) ::close(ana_);
    if (yedek_ >= 0) ::close(yedek_);
}

bool SahteHat::ac(QString *hata) {
    char yol[256] = {};
    termios ham{};
    // Raw mode stops the terminal layer from echoing bytes or translating carriage returns and
    // newlines, which would corrupt binary frames.
    cfmakeraw(&ham);
    if (openpty(&ana_, &yedek_, yol, &ham, nullptr) != 0) {
        *hata = QStringLiteral("no pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // The read loop below ends only when read has nothing left; on a blocking descriptor it would
    // hang the event loop there.
    fcntl(ana_, F_SETFL, fcntl(ana_, F_GETFL) | O_NONBLOCK);
    fcntl(ana_, F_SETFD, FD_CLOEXEC);
    fcntl(yedek_, F_SETFD, FD_CLOEXEC);
    yol_ = QString::fromLocal8Bit(yol);
    bildirici_ = std::make_unique<QSocketNotifier>(ana_, QSocketNotifier::Read);
    connect(bildirici_.get(), &QSocketNotifier::activated, this, [this] {
        char t[4096];
        for (;;) {
            const ssize_t n = ::read(ana_, t, sizeof t);
            if (n <= 0) break;
            if (alindi) alindi(t, std::size_t(n));
        }
    });
    return true;
}

void SahteHat::yaz(const char *veri, std::size_t boy) {
    std::size_t yazilan = 0;
    while (yazilan < boy) {
        const ssize_t n = ::write(ana_, veri + yazilan, boy - yazilan);
        if (n <= 0) break; // nobody reads the line: lost, as on a real wire
        yazilan += std::size_t(n);
    }
}

DenetimGirdisi::DenetimGirdisi(std::function<QString(const QString &)> isle, QObject *ebeveyn)
    : QObject(ebeveyn), isle_(std::move(isle)) {
    bildirici_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(bildirici_.get(), &QSocketNotifier::activated, this, [this] {
        char t[1024];
        const ssize_t n = ::read(STDIN_FILENO, t, sizeof t);
        if (n <= 0) { // standard input closed: the test or operator is gone
            bildirici_->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        tampon_.append(t, n);
        qsizetype p;
        while ((p = tampon_.indexOf('\n')) >= 0) {
            const QString satir = QString::fromUtf8(tampon_.left(p)).trimmed();
            tampon_.remove(0, p + 1);
            if (satir.isEmpty()) continue;
            const QByteArray cevap = isle_(satir).toUtf8();
            std::fwrite(cevap.constData(), 1, std::size_t(cevap.size()), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
        // Only an unfinished line can be left here; dropping it past 4096 bytes bounds the buffer
        // when no newline comes.
        if (tampon_.size() > 4096) tampon_.clear();
    });
}

} // namespace velkora::sim
