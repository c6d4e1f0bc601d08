#pragma once
// SIGTERM, SIGINT and SIGHUP delivered as Qt signals on the thread that made
// the object (a self-pipe read by a socket notifier; the handler only writes
// one byte). One per program.

#include <QObject>

class QSocketNotifier;

namespace velkora {

class Sinyaller : public QObject {
    Q_OBJECT
public:
    // `yenilemeDe`: also take SIGHUP (otherwise it keeps its default action).
    explicit Sinyaller(bool yenilemeDe = true, QObject *ebeveyn = nullptr);
    ~Sinyaller() override;

signals:
    void kapat();  // SIGTERM, SIGINT
    void yenile(); // SIGHUP

private:
    QSocketNotifier *bildirici_ = nullptr;
    bool yenilemeDe_;
};

} // namespace velkora
