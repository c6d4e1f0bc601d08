// A second start of the desk for the same user and settings folder hands over
// to the first and ends; another settings folder is another desk.

#include "helpers/TekOrnek.h"
#include "tests/support/Dosya.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velkora::test {
namespace {

// The name is built from the program name and the settings folder. "/." at the end points to the
// same folder and must give the same name, while another folder or program name gives another.
TEST(TekOrnek, IkinciKopyaBirinciyiOneGetirir) {
    QTemporaryDir k;
    TekOrnek ilk(tekOrnekAdi(QStringLiteral("Zelvaris Velkora"), k.path()));
    ASSERT_TRUE(ilk.dinle());
    QSignalSpy goster(&ilk, &TekOrnek::gosterIstendi);
    TekOrnek ikinci(tekOrnekAdi(QStringLiteral("Zelvaris Velkora"), k.path() + QStringLiteral("/.")));
    EXPECT_TRUE(ikinci.digeriniOneGetir());
    // The signal may arrive during the call above or later in the event loop; wait() sees only new
    // signals, so the count is checked first.
    EXPECT_TRUE(goster.count() == 1 || goster.wait(3000));
    QTemporaryDir baska;
    TekOrnek ucuncu(tekOrnekAdi(QStringLiteral("Zelvaris Velkora"), baska.path()));
    // Nobody listens under this name, so there is no copy to bring forward.
    EXPECT_FALSE(ucuncu.digeriniOneGetir());
    EXPECT_NE(tekOrnekAdi(QStringLiteral("Zelvaris Velkora"), k.path()),
              tekOrnekAdi(QStringLiteral("Zelvaris Velkora Panel"), k.path()));
}

// The same rule with two real processes.
TEST(TekOrnek, VelkoraIkinciKezBaslamaz) {
    QTemporaryDir k;
    // An unreachable server: the first copy waits on its connection message.
    dosyaYaz(QDir(k.path()).filePath(QStringLiteral("Velkora.ini")),
             "[login]\nserver=127.0.0.1\nport=1\nuser=root\ndatabase=yok\n");
    QProcess ilk;
    ilk.setProcessChannelMode(QProcess::MergedChannels);
    ilk.start(QStringLiteral(VELKORA_BIN_DIR "/Velkora"), {QStringLiteral("--config"), k.path()});
    ASSERT_TRUE(ilk.waitForStarted(5000));
    QByteArray cikti;
    QDeadlineTimer son(20000);
    // Reads in slices of 200 ms until the message appears, 20 seconds pass or the process ends.
    while (!cikti.contains("bağlanılamadı") && !son.hasExpired() && ilk.state() == QProcess::Running)
        if (ilk.waitForReadyRead(200)) cikti += ilk.readAll();
    ASSERT_TRUE(cikti.contains("bağlanılamadı")) << cikti.toStdString();
    ASSERT_EQ(ilk.state(), QProcess::Running);

    QProcess ikinci;
    ikinci.setProcessChannelMode(QProcess::MergedChannels);
    ikinci.start(QStringLiteral(VELKORA_BIN_DIR "/Velkora"), {QStringLiteral("--config"), k.path()});
    ASSERT_TRUE(ikinci.waitForFinished(15000));
    // Handing over counts as success, so the code is 0.
    EXPECT_EQ(ikinci.exitCode(), 0);
    EXPECT_TRUE(ikinci.readAll().contains("zaten çalışıyor"));
    EXPECT_EQ(ilk.state(), QProcess::Running);
    // The first copy still waits on its message and would not end by itself.
    ilk.kill();
    ilk.waitForFinished(5000);
}

} // namespace
} // namespace velkora::test
