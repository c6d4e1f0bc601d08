#pragma once
// SIGTERM, SIGINT and SIGHUP delivered as Qt signals on the user-interface
// thread (a self-pipe read by a socket notifier; the handler only writes a byte).

#include <QObject>

class QSocketNotifier;

namespace velkora::panel {

class Sinyaller : public QObject {
    Q_OBJECT
public:
    explicit Sinyaller(QObject *ebeveyn = nullptr);
    ~Sinyaller() override;

signals:
    void kapat();   // SIGTERM, SIGINT
    void yenile();  // SIGHUP: renew the connections

private:
    QSocketNotifier *bildirici_ = nullptr;
};

} // namespace velkora::panel
