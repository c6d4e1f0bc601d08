// Our terminal layer against the zk-sim program over real loopback sockets and
// a pseudo-terminal serial line.
#include "devices/zk/KartOkuma.h"
#include "devices/zk/KartOkumaKoprusu.h"
#include "devices/zk/ProtokolTerminali.h"
#include "devices/zk/SimTerminal.h"
#include "tests/devices/ZkSimSureci.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>
#include <future>
#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace velkora::zk;
using velkora::test::ZkSimSureci;

namespace {

// Card reads as the host receives them, handed over from the reader thread.
class OkumaKuyrugu {
public:
    // Subscribes to both event forms. The newer one queues the whole record for bekle(), the older
    // one keeps just its integer number for eskiler(), so a test can tell which of them fired.
    void bagla(Terminal &t) {
        t.OnAttTransactionEx([this](const KartOkumaOlayi &o) {
            std::lock_guard k(m_);
            yeni_.push_back(o);
            cv_.notify_all();
        });
        t.OnAttTransaction([this](long long no, const KartOkumaOlayi &) {
            std::lock_guard k(m_);
            eski_.push_back(no);
            cv_.notify_all();
        });
    }
    // Returns the oldest queued read, or nothing after `ms` milliseconds. The predicate makes a
    // read that arrived before the call count at once, and keeps a wake-up caused by the older
    // event from ending the wait.
    std::optional<KartOkumaOlayi> bekle(int ms = 3000) {
        std::unique_lock k(m_);
        if (!cv_.wait_for(k, std::chrono::milliseconds(ms), [this] { return !yeni_.empty(); })) return std::nullopt;
        auto o = yeni_.front();
        yeni_.pop_front();
        return o;
    }
    // Copies the numbers under the lock and removes nothing, so it can be polled repeatedly while
    // reads still arrive.
    std::vector<long long> eskiler() {
        std::lock_guard k(m_);
        return {eski_.begin(), eski_.end()};
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<KartOkumaOlayi> yeni_;
    std::deque<long long> eski_;
};

// Numbers become decimal text and strings stay as they are, so registration masks and display rows
// can be compared through the same list type.
QStringList dizi(const QJsonValue &v) {
    QStringList l;
    for (const QJsonValue &x : v.toArray()) l << (x.isString() ? x.toString() : QString::number(x.toInteger()));
    return l;
}

// The operations recorded by the simulator, in order ("door:30", "voice:0", "line:1:...").
QStringList islemler(const QJsonObject &durum) {
    // Operations with an argument are written as name and value, and the rest as the bare name. A
    // record with op "line", row 1 and text "Ali" becomes "line:1:Ali", while a display wipe is
    // just "clear".
    QStringList l;
    for (const QJsonValue &v : durum.value("requests").toArray()) {
        const QJsonObject o = v.toObject();
        const QString op = o.value("op").toString();
        if (op == u"door") l << QStringLiteral("door:%1").arg(o.value("duration").toInt());
        else if (op == u"voice") l << QStringLiteral("voice:%1").arg(o.value("index").toInt());
        else if (op == u"line")
            l << QStringLiteral("line:%1:%2").arg(o.value("row").toInt()).arg(o.value("text").toString());
        else if (op == u"clock") l << QStringLiteral("clock:%1").arg(o.value("on").toInt());
        else if (op == u"register") l << QStringLiteral("register:%1").arg(o.value("mask").toInteger());
        else l << op;
    }
    return l;
}

void bekleme(int) {} // the panel's one-second clock pause is not what these tests measure

// Shorter waits keep the lost-link cases quick; the bounds checked below are generous
// multiples, since other suites load this machine at the same time.
ZamanAsimlari kisa() { return ZamanAsimlari{1000, 1000}; }

// A simulator, and a terminal object with short waits whose reads are queued.
struct SimVeTerminal {
    // A failed simulator start is not checked here, so a test has to assert sim.hazir() before it
    // uses the terminal.
    explicit SimVeTerminal(const QStringList &argumanlar = {}) : sim(argumanlar), t(terminalOlustur()) {
        t->zamanAsimlariAyarla(kisa());
        okumalar.bagla(*t);
    }
    // Tests unpack this struct with a structured binding, which goes by declaration order.
    // Reordering the members would silently give the names sim, t and okumalar to other objects.
    ZkSimSureci sim;
    std::unique_ptr<Terminal> t;
    OkumaKuyrugu okumalar;
};

} // namespace

TEST(ZkTerminal, VersionTextIsAtLeastTheRequiredOne) {
    QString s;
    ASSERT_TRUE(Terminal::surumSorgula(s));
    const QStringList p = s.split(u'.');
    ASSERT_EQ(p.size(), 4);
    const long long deger = p[0].toLongLong() * 1000000000LL + p[1].toLongLong() * 1000000 + p[2].toLongLong() * 1000 +
                            p[3].toLongLong();
    EXPECT_GE(deger, 6000003003LL);
}

TEST(ZkTerminal, ConnectRegisterAndReceiveInjectedReads) {
    // Two terminals run but the test connects to the second, so the checks on terminal 1 show that
    // sessions and reads are kept apart.
    ZkSimSureci sim({"--terminals", "2"});
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    OkumaKuyrugu okumalar;
    okumalar.bagla(*t);
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(2)));
    EXPECT_TRUE(t->bagli());
    EXPECT_TRUE(t->olaylariKaydet(0, 32767));
    EXPECT_EQ(sim.durum(2).value("sessions").toInt(), 1);
    EXPECT_EQ(dizi(sim.durum(2).value("registrations")), QStringList{"32767"});
    EXPECT_EQ(sim.durum(1).value("sessions").toInt(), 0);

    // The device number travels inside the terminal's name: 12 is put behind the panel prefix here
    // and has to be parsed back out for each read below.
    const QString adi = terminalAdi(kPanelOneki, 12);
    struct Durum {
        const char *komut;
        const char *kart;
        int yontem;
    };
    // Card text has five digits: 504 is padded to 00504, 1234567 keeps its last five as 34567, and
    // 12a, not being a number, becomes five question marks. The last number in the command is the
    // passage type, which comes out as 2 when left out.
    for (const Durum &d :
         {Durum{"read 2 504", "00504", 2}, Durum{"read 2 1234567 1", "34567", 1}, Durum{"read 2 12a 0", "?????", 0}}) {
        EXPECT_EQ(sim.komut(d.komut), "ok 1");
        const auto o = okumalar.bekle();
        ASSERT_TRUE(o) << d.komut;
        // what the host hands to the engine: card text, device number, passage type
        EXPECT_EQ(kartMetni(o->EnrollNumber), d.kart);
        EXPECT_EQ(cihazNoAdindan(adi, kPanelOneki), 12);
        EXPECT_EQ(o->VerifyMethod, d.yontem);
        EXPECT_GE(o->Year, 2024);
    }
    EXPECT_TRUE(okumalar.eskiler().empty()); // TCP reads carry the enrol number as text
    // All three reads count as good events, the unreadable card included: its record is well
    // formed, and the question marks come from the later conversion to card text.
    EXPECT_EQ(t->sayaclar().olay, 3u);
    EXPECT_EQ(t->sayaclar().bozukOlay, 0u);
    EXPECT_EQ(sim.komut("read 1 77"), "ok 0"); // nobody registered on terminal 1
}

TEST(ZkTerminal, AllowedAndRefusedVerdictsInPanelMode) {
    ZkSimSureci sim;
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));

    // After the name come the door duration, the sound for an admission and the sound for a
    // refusal. With 30, 0, 2 an admission asks for door 30 and voice 0, while the refusal below
    // plays voice 2 and opens nothing.
    kararGoster(*t, kararGosterimi(Mod::Panel, 1, "00504", "Ayşe Çelik", 30, 0, 2), bekleme);
    QJsonObject d = sim.durum(1);
    // The order is part of the check: the door opens before the sound and the text, and the clock
    // comes back last. The name is padded as if centred in 16 columns, so ten characters get (16 -
    // 10) / 2 = 3 spaces.
    EXPECT_EQ(islemler(d), (QStringList{"door:30", "voice:0", "clear", "line:0:  İzin verildi  ", "line:1:     00504",
                                        "line:2:   Ayşe Çelik", "line:3:", "clock:1"}));
    EXPECT_EQ(dizi(d.value("display")), (QStringList{"  İzin verildi  ", "     00504", "   Ayşe Çelik", ""}));
    EXPECT_TRUE(d.value("clock").toBool());

    // Clears the record of the first verdict. Without it the list below would start with the old
    // door request and the door check would fail.
    ASSERT_EQ(sim.komut("reset 1"), "ok");
    kararGoster(*t, kararGosterimi(Mod::Panel, 2, "?????", "", 30, 0, 2), bekleme);
    d = sim.durum(1);
    // A refusal in panel mode wipes the display twice. The empty name still gets its padding, (16
    // - 0) / 2 = 8 spaces.
    EXPECT_EQ(islemler(d), (QStringList{"voice:2", "clear", "clear", "line:0: İzin verilmedi  ", "line:1:     ?????",
                                        "line:2:        ", "line:3:", "clock:1"}));
    EXPECT_TRUE(d.value("doors").toArray().isEmpty());
}

TEST(ZkTerminal, DeskModeClockAtOnceAndPanelAfterOneSecond) {
    ZkSimSureci sim;
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    std::vector<int> beklemeler;
    // Stands in for the real pause and notes the length asked for, so the one-second wait is
    // checked without spending a second.
    auto kaydet = [&](int ms) { beklemeler.push_back(ms); };
    // Verdict 0 is shown as a refusal too. The three numbers all differ here, so voice:9 proves
    // that the last one is the refusal sound and not the duration or the admission sound.
    kararGoster(*t, kararGosterimi(Mod::Masa, 0, "00001", "Ali", 45, 3, 9), kaydet);
    EXPECT_TRUE(beklemeler.empty());
    EXPECT_EQ(islemler(sim.durum(1)), (QStringList{"voice:9", "clear", "line:0: İzin verilmedi  ", "line:1:     00001",
                                                   "line:2:      Ali", "line:3:", "clock:1"}));
    kararGoster(*t, kararGosterimi(Mod::Panel, 1, "00001", "Ali", 45, 3, 9), kaydet);
    EXPECT_EQ(beklemeler, std::vector<int>{1000});
}

TEST(ZkTerminal, TerminalThatTakesNoLineTextGetsVoiceAndDoorOnly) {
    QTemporaryDir dizin;
    QFile f(dizin.filePath("sim.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"terminals": [{"machine": 1, "noText": true, "firmware": "Ver 8.0"}]})");
    // Closing flushes the text to disk, which has to happen before the simulator starts and reads
    // the file.
    f.close();
    ZkSimSureci sim({"--config", f.fileName()});
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    // The terminal object already knows after connecting that this device takes no text, so the
    // verdict below sends no clear, line or clock request at all.
    EXPECT_TRUE(t->yaziAlmaz(1));
    kararGoster(*t, kararGosterimi(Mod::Panel, 1, "00504", "Ali", 30, 0, 2), bekleme);
    EXPECT_EQ(islemler(sim.durum(1)), (QStringList{"door:30", "voice:0"}));
}

TEST(ZkTerminal, ProbeAfterDropReportsLostAndRestoreReconnects) {
    SimVeTerminal st;
    auto &[sim, t, okumalar] = st;
    ASSERT_TRUE(sim.hazir());
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    ASSERT_TRUE(t->olaylariKaydet(0, 32767));
    // Starts at a value the queries are not expected to give, so the checks for 1 and later for 0
    // prove that the call wrote the result.
    int deger = -1;
    EXPECT_TRUE(t->durumSorgula(1, 13, deger));
    EXPECT_EQ(deger, 1);
    EXPECT_TRUE(t->baglantiYokla(1));

    // Makes the terminal go silent. The loss then shows as a missing reply to the next query,
    // which is what marks the link as down.
    ASSERT_EQ(sim.komut("drop 1"), "ok");
    QElapsedTimer sure;
    sure.start();
    EXPECT_FALSE(t->durumSorgula(1, 13, deger));
    // A failed query also resets the output value, so the 1 from the earlier success does not
    // linger and pass for a current state.
    EXPECT_EQ(deger, 0);
    EXPECT_LT(sure.elapsed(), 4000); // one reply wait, not a hang
    EXPECT_FALSE(t->bagli());
    // on a lost link the verdict requests return at once
    sure.restart();
    kararGoster(*t, kararGosterimi(Mod::Masa, 1, "00504", "Ali", 30, 0, 2), bekleme);
    EXPECT_FALSE(t->baglantiYokla(1));
    // The limit lies below a single reply wait of 1000 ms. If even one of the verdict's requests
    // still waited for an answer on the dead link, this would fail.
    EXPECT_LT(sure.elapsed(), 500);
    EXPECT_FALSE(t->agBaglan("127.0.0.1", sim.port(1))); // still silent

    ASSERT_EQ(sim.komut("restore 1"), "ok");
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    // Restoring the terminal does not reconnect by itself: the host connects again and asks for
    // events, and the injected read then proves that the new session delivers them.
    ASSERT_TRUE(t->olaylariKaydet(0, 32767));
    EXPECT_TRUE(t->durumSorgula(1, 14, deger));
    EXPECT_EQ(deger, 1);
    EXPECT_EQ(sim.komut("read 1 42"), "ok 1");
    const auto o = okumalar.bekle();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->EnrollNumber, "42");
}

TEST(ZkTerminal, ConnectToAClosedPortFailsQuickly) {
    quint16 port = 0;
    {
        QTcpServer s; // a port nothing listens on once it is closed again
        // Port 0 lets the system choose a free port, and the block's end closes the server so that
        // its number can be tried without a listener.
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        port = s.serverPort();
    }
    auto t = terminalOlustur();
    t->zamanAsimlariAyarla(kisa());
    QElapsedTimer sure;
    sure.start();
    EXPECT_FALSE(t->agBaglan("127.0.0.1", port)); // TCP refused, UDP unanswered
    EXPECT_LT(sure.elapsed(), 4000);
    // Port 0 and a host name that does not resolve are reported as an ordinary false, and so is a
    // request on a terminal that never connected.
    EXPECT_FALSE(t->agBaglan("127.0.0.1", 0));
    EXPECT_FALSE(t->agBaglan("no such host.invalid", 4370));
    EXPECT_FALSE(t->bagli());
    EXPECT_FALSE(t->sesCal(1));
}

TEST(ZkTerminal, CommKeyIsRequiredWhenTheTerminalHasAPassword) {
    ZkSimSureci sim({"--password", "123456"});
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    t->zamanAsimlariAyarla(kisa());
    EXPECT_FALSE(t->agBaglan("127.0.0.1", sim.port(1)));
    // Off by one from the real password, so a key check that merely noticed the presence of some
    // key would be caught. The same terminal object is then reused, which shows that a refused
    // attempt leaves it able to connect.
    t->iletisimParolasiAyarla(123455);
    EXPECT_FALSE(t->agBaglan("127.0.0.1", sim.port(1)));
    t->iletisimParolasiAyarla(123456);
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    // Connecting alone could succeed without real authorisation, so a door request is sent and
    // looked up in the simulator's record.
    EXPECT_TRUE(t->kapiAc(1, 30));
    EXPECT_EQ(islemler(sim.durum(1)), QStringList{"door:30"});
}

TEST(ZkTerminal, UdpWhenTheTerminalRefusesTcp) {
    ZkSimSureci sim({"--udp-only"});
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    OkumaKuyrugu okumalar;
    okumalar.bagla(*t);
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    // The transport name is read through the concrete class, hence the cast. It proves that
    // agBaglan() itself fell back to UDP once TCP was refused.
    auto *pt = dynamic_cast<ProtokolTerminali *>(t.get());
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->tasimaTuru(), "udp");
    ASSERT_TRUE(t->olaylariKaydet(0, 65535));
    EXPECT_EQ(sim.komut("read 1 504 1"), "ok 1");
    const auto o = okumalar.bekle();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->EnrollNumber, "504");
    EXPECT_EQ(o->VerifyMethod, 1);
    // The two event forms are delivered by separate callbacks, so the older one may still be on
    // its way when bekle() returns. The loop allows it about 500 ms.
    for (int i = 0; i < 50 && okumalar.eskiler().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // UDP pushes the short record with an integer enrol number: the old event fires too
    EXPECT_EQ(okumalar.eskiler(), std::vector<long long>{504});
    kararGoster(*t, kararGosterimi(Mod::Masa, 1, "00504", "Ali", 30, 0, 2), bekleme);
    EXPECT_EQ(sim.durum(1).value("display").toArray().at(0).toString(), "  İzin verildi  ");
}

TEST(ZkTerminal, ClosingRequestEndsTheSession) {
    ZkSimSureci sim;
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    // The call ends the link on this side at once, while the simulator notices in its own time.
    // That is why its session count is polled for up to two seconds below.
    EXPECT_TRUE(t->kapanisBildir(1));
    EXPECT_FALSE(t->bagli());
    QJsonObject d;
    for (int i = 0; i < 100; ++i) {
        d = sim.durum(1);
        if (d.value("sessions").toInt() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The closing counter shows that the request itself arrived. A connection that simply broke
    // would also bring the session count to 0.
    EXPECT_EQ(d.value("closing").toInt(), 1);
    EXPECT_EQ(d.value("sessions").toInt(), 0);
}

TEST(ZkTerminal, ConcurrentVerdictsAndProbesNeverInterleave) {
    ZkSimSureci sim;
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    // Verdict workers of two readers and the channel's probe, all at once on one terminal.
    std::vector<std::thread> isciler;
    // One worker shows admissions and the other refusals, ten each, so the record can be split by
    // verdict and must hold 20 in all.
    for (int k = 0; k < 2; ++k)
        isciler.emplace_back([&, k] {
            for (int i = 0; i < 10; ++i)
                kararGoster(*t, kararGosterimi(Mod::Panel, k == 0 ? 1 : 2, QString::number(k), "Ali", 30, 0, 2), bekleme);
        });
    isciler.emplace_back([&] {
        for (int i = 0; i < 40; ++i) {
            // Each query has its own output variable, so the probe shares nothing but the terminal
            // with the verdict workers.
            int d = 0;
            EXPECT_TRUE(t->durumSorgula(1, 13, d));
        }
    });
    // The record is complete and stable only after all three threads have ended.
    for (auto &i : isciler) i.join();
    const QStringList l = islemler(sim.durum(1));
    // Every verdict's requests stand together: after a voice come its own lines and its clock.
    int tamam = 0;
    // The voice request is the anchor because both kinds of verdict send one. A door request comes
    // before it and is passed over by the scan.
    for (int i = 0; i < l.size(); ++i) {
        if (!l[i].startsWith("voice:")) continue;
        const bool izinli = l[i] == "voice:0";
        int j = i + 1;
        // A refusal in panel mode wipes the display twice, so one more "clear" is consumed before
        // the part that both verdicts share.
        if (!izinli) {
            ASSERT_EQ(l.value(j++), "clear");
        }
        // value() gives an empty string past the end of the list, so a sequence cut short fails
        // the comparison instead of reading out of range.
        ASSERT_EQ(l.value(j++), "clear");
        ASSERT_EQ(l.value(j++), izinli ? "line:0:  İzin verildi  " : "line:0: İzin verilmedi  ");
        // The card text is the worker's own number, so a line from the other verdict would show up
        // here.
        ASSERT_EQ(l.value(j++), izinli ? "line:1:     0" : "line:1:     1");
        // Steps over the name row and the empty last row, which are the same for both workers and
        // could not reveal a mix-up.
        j += 2;
        ASSERT_EQ(l.value(j), "clock:1");
        ++tamam;
    }
    // Guards against an empty pass: with no voice request in the record, none of the checks in the
    // loop would run.
    EXPECT_EQ(tamam, 20);
}

TEST(ZkTerminal, RequestFromTheEventCallbackFailsInsteadOfHanging) {
    ZkSimSureci sim;
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    std::promise<bool> sonuc;
    // The callback runs on the reader thread, which is also needed to take in replies, so a
    // request that waited here would block its own answer. A promise can be set once, so this
    // handler may see one read only.
    t->OnAttTransactionEx([&](const KartOkumaOlayi &) { sonuc.set_value(t->sesCal(1)); });
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    ASSERT_TRUE(t->olaylariKaydet(0, 1));
    ASSERT_EQ(sim.komut("read 1 5"), "ok 1");
    auto f = sonuc.get_future();
    // The wait is bounded so that a callback stuck in its request fails the test here instead of
    // stopping it for good.
    ASSERT_EQ(f.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_FALSE(f.get());
    EXPECT_TRUE(t->sesCal(1)); // the link itself is fine

    // Ending the link from the callback ends it once the callback returns.
    t->OnAttTransactionEx([&](const KartOkumaOlayi &) { t->baglantiyiKes(); });
    // Injected only after the handler has been replaced, since the first one would set its promise
    // a second time and throw.
    ASSERT_EQ(sim.komut("read 1 6"), "ok 1");
    // The link goes down some time after the callback returns, on another thread, so it is polled
    // for up to two seconds. The connect that follows shows that the terminal object can still be
    // used.
    for (int i = 0; i < 100 && t->bagli(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(t->bagli());
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
}

TEST(ZkTerminal, SerialLineWithMachineNumber) {
    QTemporaryDir dizin;
    QFile f(dizin.filePath("sim.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"terminals": [{"machine": 3}]})");
    f.close();
    ZkSimSureci sim({"--config", f.fileName(), "--serial"});
    ASSERT_TRUE(sim.hazir());
    ASSERT_FALSE(sim.seriHat(1).isEmpty());
    // Maps COM port 2 to the simulator's pseudo-terminal. It has to be set before the lookup below
    // and before seriBaglan(2, ...), which finds its device by that number.
    qputenv("VELKORA_COM2", sim.seriHat(1).toLocal8Bit());
    EXPECT_EQ(seriAygitAdi(2), sim.seriHat(1));

    auto t = terminalOlustur();
    t->zamanAsimlariAyarla(kisa());
    OkumaKuyrugu okumalar;
    okumalar.bagla(*t);
    // The simulated terminal has machine number 3, so a connect addressed to 4 gets no reply and
    // ends after the shortened wait.
    EXPECT_FALSE(t->seriBaglan(2, 4, 9600)); // another machine number: nobody answers
    ASSERT_TRUE(t->seriBaglan(2, 3, 115200));
    EXPECT_EQ(dynamic_cast<ProtokolTerminali &>(*t).tasimaTuru(), "serial");
    ASSERT_TRUE(t->olaylariKaydet(3, 65535));
    int deger = 0;
    // The query is answered although it names machine 1 and the line was opened for machine 3.
    EXPECT_TRUE(t->durumSorgula(1, 14, deger));
    EXPECT_EQ(deger, 1);

    EXPECT_EQ(sim.komut("read 1 1234567 2"), "ok 1");
    const auto o = okumalar.bekle();
    ASSERT_TRUE(o);
    EXPECT_EQ(kartMetni(o->EnrollNumber), "34567");

    kararGoster(*t, kararGosterimi(Mod::Panel, 1, "34567", "Şükrü", 30, 0, 2), bekleme);
    const QJsonObject d = sim.durum(1);
    // Padding counts characters and not UTF-8 bytes: the five-letter name gets (16 - 5) / 2 = 5
    // spaces, whereas its eight bytes would have given 4.
    EXPECT_EQ(dizi(d.value("display")), (QStringList{"  İzin verildi  ", "     34567", "     Şükrü", ""}));
    EXPECT_EQ(d.value("doors").toArray().at(0).toObject().value("duration").toInt(), 30);

    ASSERT_EQ(sim.komut("drop 1"), "ok");
    EXPECT_FALSE(t->durumSorgula(1, 14, deger));
    ASSERT_EQ(sim.komut("restore 1"), "ok");
    // The same terminal object opens the line again after the loss, with no explicit disconnect in
    // between.
    EXPECT_TRUE(t->seriBaglan(2, 3, 115200));
    EXPECT_FALSE(t->seriBaglan(9, 3, 9600)); // no such device
}

TEST(ZkSimDenetim, BadCommandsGetAnErrorLine) {
    ZkSimSureci sim({"--terminals", "2"});
    ASSERT_TRUE(sim.hazir());
    // Covers an empty line, an unknown word, missing or surplus arguments, text in place of a
    // number, a passage type of 300, and terminal numbers just outside 1 to 2.
    for (const char *k :
         {"", "fly 1", "read", "read 3 5", "read 0 5", "read 1", "read 1 5 x", "read 1 5 300", "state x", "drop 1 2"})
        EXPECT_TRUE(sim.komut(k).startsWith("error")) << k;
    // A valid read after all the errors shows that the control port still works. The answer is 0
    // because no host has registered for events.
    EXPECT_EQ(sim.komut("read 1 5"), "ok 0");
    EXPECT_EQ(sim.durum(2).value("terminal").toInt(), 2);
}

namespace {
// A terminal that answers through the simulator core but lets the test put
// arbitrary bytes on the wire between its packets.
class BozukTerminal {
public:
    // Binds to port 0 and reads the chosen port back before the thread starts, so port() is valid
    // as soon as the object exists. The socket already listens by then, so a client may connect
    // before accept() is reached.
    BozukTerminal() {
        dinleyici_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(dinleyici_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(dinleyici_, 1);
        socklen_t boy = sizeof a;
        ::getsockname(dinleyici_, reinterpret_cast<sockaddr *>(&a), &boy);
        port_ = ntohs(a.sin_port);
        is_ = std::thread([this] { calis(); });
    }
    // The shutdowns wake a thread blocked in accept() or recv(). The descriptors are closed only
    // after the join, so their numbers cannot be reused while the thread still works with them.
    ~BozukTerminal() {
        dur_ = true;
        ::shutdown(dinleyici_, SHUT_RDWR);
        if (baglanti_ >= 0) ::shutdown(baglanti_, SHUT_RDWR);
        is_.join();
        ::close(dinleyici_);
        if (baglanti_ >= 0) ::close(baglanti_);
    }
    quint16 port() const { return port_; }
    // The test and the serving thread both write here, and the lock keeps one's frame from landing
    // inside the other's. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a
    // signal that ends the process.
    void yaz(const Baytlar &b) {
        std::lock_guard k(yazma_);
        ::send(baglanti_, b.data(), b.size(), MSG_NOSIGNAL);
    }

private:
    // Serves a single connection. Received bytes go through the stream decoder, each complete
    // packet goes to the simulator core, and each reply packet is framed and sent; the loop ends
    // when the peer closes or an error occurs.
    void calis() {
        baglanti_ = ::accept(dinleyici_, nullptr, nullptr);
        if (baglanti_ < 0) return;
        // The key ties the packets of this connection to its session in the core, so it is taken
        // once before the first packet is handled.
        const int anahtar = sim_.oturumBaslat(SimTerminal::Tasima::Tcp);
        AkisCozucu c(AkisCozucu::Tur::Tcp);
        std::uint8_t tampon[4096];
        while (!dur_) {
            const ssize_t n = ::recv(baglanti_, tampon, sizeof tampon, 0);
            if (n <= 0) return;
            c.besle(tampon, std::size_t(n));
            while (auto p = c.siradaki())
                for (const Baytlar &y : sim_.isle(anahtar, p->paket).paketler) yaz(tcpCercevesi(y));
        }
    }
    SimTerminal sim_;
    int dinleyici_ = -1;
    int baglanti_ = -1;
    quint16 port_ = 0;
    // Atomic because the destructor sets it on the test's thread while the serving thread reads
    // it.
    std::atomic<bool> dur_{false};
    std::mutex yazma_;
    std::thread is_;
};
} // namespace

TEST(ZkTerminal, MalformedEventsAndStrayRepliesAreDroppedAndCounted) {
    BozukTerminal peer;
    auto t = terminalOlustur();
    t->zamanAsimlariAyarla(kisa());
    OkumaKuyrugu okumalar;
    okumalar.bagla(*t);
    ASSERT_TRUE(t->agBaglan("127.0.0.1", peer.port()));
    ASSERT_TRUE(t->olaylariKaydet(0, 32767));

    // The one good event. It is sent last, behind the noise, the bad record and the stray reply,
    // so its arrival shows that the decoder got past all three.
    KayitOlayi iyi;
    iyi.kayitNo = "8";
    iyi.dogrulama = 2;
    peer.yaz(Baytlar{0x01, 0x02, 0x50, 0x50, 0x00});                                  // line noise
    peer.yaz(tcpCercevesi(paketYap(komut::REG_EVENT, EF_ATTLOG, 0, Baytlar(15, 7)))); // a record of no known length
    peer.yaz(tcpCercevesi(paketYap(komut::ACK_OK, 0, 999)));                          // a reply nobody asked for
    peer.yaz(tcpCercevesi(paketYap(komut::REG_EVENT, EF_ATTLOG, 0, kayitOlayiYap32(iyi))));

    // The stream is handled in order, so once this read is here the bad input before it has been
    // processed and the counters below can be read.
    const auto o = okumalar.bekle();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->EnrollNumber, "8");
    EXPECT_FALSE(okumalar.bekle(200)); // nothing else came through
    const TerminalSayaclari s = t->sayaclar();
    // Only a lower bound, since how many bad frames five bytes of noise amount to depends on how
    // the decoder resynchronises. The other counters belong to whole packets and are exact.
    EXPECT_GE(s.bozukCerceve, 1u);
    EXPECT_EQ(s.bozukOlay, 1u);
    EXPECT_EQ(s.eslesmeyenYanit, 1u);
    EXPECT_EQ(s.olay, 1u);
    EXPECT_TRUE(t->sesCal(4)); // the link goes on
}

TEST(ZkTerminal, CardReadsReachTheHostThreadAsEngineArguments) {
    ZkSimSureci sim;
    ASSERT_TRUE(sim.hazir());
    auto t = terminalOlustur();
    KartOkumaKoprusu kopru;
    // The bridge gets the terminal's name and prefix and takes the device number from them, which
    // is why 7 is expected with every card below.
    kopru.bagla(*t, terminalAdi(kPanelOneki, 7), kPanelOneki);
    QList<KartOkumaBilgisi> alinan;
    bool baskaIsParcacigi = false;
    QObject alici; // lives on this (the test's) thread, like the panel window
    QObject::connect(
        &kopru, &KartOkumaKoprusu::okundu, &alici,
        [&](const QString &kart, int cihaz, int tip) {
            // Remembers whether a delivery ever ran outside the receiver's thread, so that one
            // wrong delivery is not hidden by a later correct one.
            baskaIsParcacigi = baskaIsParcacigi || QThread::currentThread() != alici.thread();
            alinan << KartOkumaBilgisi{kart, cihaz, tip};
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    ASSERT_TRUE(t->olaylariKaydet(0, 32767));
    EXPECT_EQ(sim.komut("read 1 504 2"), "ok 1");
    EXPECT_EQ(sim.komut("read 1 -5 0"), "ok 1");
    // No event loop runs in a test, so queued signals are delivered only while events are
    // processed here. The loop gives up after about three seconds.
    for (int i = 0; i < 150 && alinan.size() < 2; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    ASSERT_EQ(alinan.size(), 2);
    EXPECT_EQ(alinan[0], (KartOkumaBilgisi{"00504", 7, 2}));
    // A negative number is no card either: -5 becomes question marks, yet the read is still passed
    // on with its device and passage type.
    EXPECT_EQ(alinan[1], (KartOkumaBilgisi{"?????", 7, 0}));
    EXPECT_FALSE(baskaIsParcacigi);
}

TEST(ZkTerminal, ReadsKeepComingAfterADeskReconnectWithoutRegistration) {
    SimVeTerminal st;
    auto &[sim, t, okumalar] = st;
    ASSERT_TRUE(sim.hazir());
    // desk start-up: connect, register with the machine number and 65535
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    ASSERT_TRUE(t->olaylariKaydet(1, 65535));
    ASSERT_EQ(sim.komut("drop 1"), "ok");
    // Makes the host notice the loss. Until a request fails, the terminal object has no sign that
    // the peer went silent.
    EXPECT_FALSE(t->baglantiYokla(1));
    ASSERT_EQ(sim.komut("restore 1"), "ok");
    // the supervisor's connection attempt does not register again
    ASSERT_TRUE(t->agBaglan("127.0.0.1", sim.port(1)));
    // The answer counts the sessions that received the read, so 1 already proves that the
    // reconnect restored the registration by itself.
    EXPECT_EQ(sim.komut("read 1 504"), "ok 1");
    const auto o = okumalar.bekle();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->EnrollNumber, "504");
    // a host that does register after the connect adds no second request to the session
    EXPECT_TRUE(t->olaylariKaydet(0, 65535));
    // The first entry is the start-up registration and the second was sent by the reconnect. A
    // third would mean that the explicit call had repeated it.
    EXPECT_EQ(dizi(sim.durum(1).value("registrations")), (QStringList{"65535", "65535"}));
}
