#pragma once
// A pseudo-terminal the simulators play the far end of: the station opens the
// printed path as its serial port. The slave side stays open here, so the
// station may close and reopen its end (a port reset) without the line dying.

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>

namespace velkora::sim {

class SahteHat : public QObject {
public:
    explicit SahteHat(QObject *ebeveyn = nullptr) : QObject(ebeveyn) {}
    ~SahteHat() override;
    bool ac(QString *hata);
    const QString &yol() const { return yol_; }
    void yaz(const char *veri, std::size_t boy);
    std::function<void(const char *, std::size_t)> alindi;

private:
    int ana_ = -1, yedek_ = -1;
    QString yol_;
    std::unique_ptr<QSocketNotifier> bildirici_;
};

// A simulator holds nothing to save: SIGTERM ends it at once, and a reader of
// its output that went away must not kill it (SIGPIPE).
void simSinyalleriniKur();

// Control lines on standard input, one answer line each on standard output.
class DenetimGirdisi : public QObject {
public:
    explicit DenetimGirdisi(std::function<QString(const QString &)> isle, QObject *ebeveyn = nullptr);

private:
    std::function<QString(const QString &)> isle_;
    std::unique_ptr<QSocketNotifier> bildirici_;
    QByteArray tampon_;
};

} // namespace velkora::sim
