#pragma once
// Runs egs-sim or mw-sim for one test: the simulator prints its pseudo-terminal
// and takes control lines on its standard input, one answer line each.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace velkora::test {

class SeriSimSureci {
public:
    SeriSimSureci(const QString &program, const QStringList &argumanlar) {
        p_.start(program, argumanlar);
        EXPECT_TRUE(p_.waitForStarted(10000));
        const QString satir = satirOku();
        const auto i = satir.indexOf(QStringLiteral("serial="));
        EXPECT_GE(i, 0) << satir.toStdString();
        yol_ = satir.mid(i + 7).trimmed();
    }
    ~SeriSimSureci() {
        p_.closeWriteChannel();
        if (!p_.waitForFinished(3000)) p_.kill();
        p_.waitForFinished(3000);
    }
    SeriSimSureci(const SeriSimSureci &) = delete;
    SeriSimSureci &operator=(const SeriSimSureci &) = delete;

    // The pseudo-terminal the station opens.
    const QString &yol() const { return yol_; }
    QString komut(const QString &k) {
        p_.write((k + u'\n').toUtf8());
        p_.waitForBytesWritten(3000);
        return satirOku();
    }
    // `state` (all readers) or `state K` as JSON.
    QJsonObject durum(const QString &k = {}) {
        return QJsonDocument::fromJson(komut(k.isEmpty() ? QStringLiteral("state") : QStringLiteral("state ") + k).toUtf8())
            .object();
    }
    // One field of every frame the simulator received, in order.
    QStringList cerceveler(const char *alan) {
        QStringList l;
        for (const auto &v : durum().value(QStringLiteral("frames")).toArray())
            l << v.toObject().value(QLatin1String(alan)).toString();
        return l;
    }

private:
    QString satirOku() {
        QElapsedTimer t;
        t.start();
        while (!p_.canReadLine() && t.elapsed() < 10000) p_.waitForReadyRead(200);
        return QString::fromUtf8(p_.readLine()).trimmed();
    }
    QProcess p_;
    QString yol_;
};

// A serial port path that stays the same while the line behind it changes: a
// symbolic link to the current simulator's pseudo-terminal, as a udev name
// stays with an adapter that is pulled and plugged in again.
class SabitHat {
public:
    // Unique name: the serial layer locks ports by their name.
    QString yol() const { return klasor_.filePath(QFileInfo(klasor_.path()).fileName() + QStringLiteral(".tty")); }
    void bagla(const QString &pts) {
        QFile::remove(yol());
        EXPECT_TRUE(QFile::link(pts, yol())) << pts.toStdString();
    }
    // The name goes with the adapter, so a freed terminal number that another
    // program gets meanwhile is never opened through it.
    void kaldir() { QFile::remove(yol()); }

private:
    QTemporaryDir klasor_;
};

// One reader, device number (MW) or bus address (EGS) 7, on a simulator behind a
// SabitHat: started again after a hang-up, the station finds it at the same path.
class TekOkuyucuHatti {
public:
    // `model` 1 EGS, 2 MW; `program` that family's simulator.
    TekOkuyucuHatti(int model, QString program) : mw_(model == 2), program_(std::move(program)) {}
    void simBaslat() {
        sim_ = std::make_unique<SeriSimSureci>(program_,
                                               QStringList{"--readers", "1", mw_ ? "--numbers" : "--addresses", "7"});
        hat_.bagla(sim_->yol());
    }
    void kapat() { // the adapter is pulled: the far end hangs up
        hat_.kaldir();
        sim_.reset();
    }
    SeriSimSureci &sim() { return *sim_; }
    QString yol() const { return hat_.yol(); }
    // The station talks on the line: MW polls, EGS has started the bus.
    bool konusuyor() { return !sim_->cerceveler(mw_ ? "text" : "hex").isEmpty(); }

private:
    bool mw_;
    QString program_;
    SabitHat hat_;
    std::unique_ptr<SeriSimSureci> sim_;
};

// Read and write system calls a process has made so far (/proc/PID/io): a
// station spinning on a dead line shows here as thousands a second.
inline qint64 girdiCiktiCagrilari(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/io").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << f.fileName().toStdString();
        return -1;
    }
    qint64 n = 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("syscr:") || l.startsWith("syscw:")) n += l.mid(6).trimmed().toLongLong();
    return n;
}

} // namespace velkora::test
