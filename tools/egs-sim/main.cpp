// egs-sim: plays N EGS card readers on one serial bus (a pseudo-terminal) for
// tests and demos.
//
//   egs-sim --readers N [--addresses A1,A2,...] [--no-end-frame]
//
// Reader k has bus address Ak (default k). When the line is open it prints one
// line and flushes it:
//   egs-sim ready serial=/dev/pts/X
// Standard input takes one command per line and answers with one line:
//   read K CARD [split]   reader K sends a card frame (split: 5 bytes, 3 bytes 10 ms later)
//   read-from ADDR CARD   a card frame from any bus address
//   silent K / answer K   reader K stops answering discovery / answers again
//   state [K]             one JSON object: the reader (address, verdicts) and every
//                         frame the bus received, with its time in ms since start
// Discovery is answered with every answering reader's announcement, then the end
// frame; re-address frames move readers; verdict frames are recorded.

#include "devices/egs/EgsCerceve.h"
#include "tools/seri-ortak/SahteHat.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

using namespace velkora;
using namespace velkora::egs;

namespace {
struct Okuyucu {
    int adres = 0;
    bool sessiz = false;
    QJsonArray kararlar;
};
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    sim::simSinyalleriniKur();
    QCommandLineParser cl;
    cl.addHelpOption();
    cl.addOption({"readers", "number of readers", "N", "1"});
    cl.addOption({"addresses", "bus address of each reader", "A1,A2,..."});
    cl.addOption({"no-end-frame", "discovery is never ended by an end frame"});
    cl.process(app);

    bool tamam = false;
    const int n = cl.value("readers").toInt(&tamam);
    if (!tamam || n < 0 || n > 255) {
        std::fprintf(stderr, "egs-sim: --readers 0..255\n");
        return 64;
    }
    std::vector<Okuyucu> okuyucular(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) okuyucular[std::size_t(i)].adres = i + 1;
    if (cl.isSet("addresses")) {
        const QStringList l = cl.value("addresses").split(',', Qt::SkipEmptyParts);
        if (l.size() != n) {
            std::fprintf(stderr, "egs-sim: --addresses needs one address per reader\n");
            return 64;
        }
        for (int i = 0; i < n; ++i) {
            const int a = l[i].toInt(&tamam);
            if (!tamam || a < 0 || a > 255) {
                std::fprintf(stderr, "egs-sim: addresses are 0..255\n");
                return 64;
            }
            okuyucular[std::size_t(i)].adres = a;
        }
    }
    const bool sonCercevesiYok = cl.isSet("no-end-frame");

    sim::SahteHat hat;
    QString hata;
    if (!hat.ac(&hata)) {
        std::fprintf(stderr, "egs-sim: %s\n", qPrintable(hata));
        return 1;
    }
    QElapsedTimer saat;
    saat.start();
    QJsonArray cerceveler;
    bool adreslemede = false;
    std::vector<std::uint8_t> tampon;
    qint64 sonBayt = 0;

    auto gonder = [&](const Cerceve &c) { hat.yaz(reinterpret_cast<const char *>(c.data()), c.size()); };
    auto cerceveIsle = [&](const Cerceve &c) {
        cerceveler.append(QJsonObject{{"t", saat.elapsed()}, {"hex", QString::fromStdString(cerceveMetni(c))}});
        if (c == adreslemeBaslatCercevesi()) {
            adreslemede = true;
        } else if (c == kesifIstegiCercevesi()) {
            if (!adreslemede) return;
            QTimer::singleShot(20, &app, [&] {
                for (const Okuyucu &o : okuyucular)
                    if (!o.sessiz) gonder(duyuruCercevesi(std::uint8_t(o.adres)));
                if (!sonCercevesiYok) gonder(kesifSonuCercevesi());
            });
        } else if (c[1] == 0x19 && c[2] == 0x84 && c[4] == 0x19 && c[5] == 0x19 && c[6] == 0x19 && c[7] == 0x09) {
            for (Okuyucu &o : okuyucular)
                if (o.adres == c[0]) o.adres = c[3];
        } else if (c[0] == 0x01 && c[1] == 0x00 && c[3] == 0x01 && c[4] == 0x01 && c[5] == 0xFF && c[6] == 0xFF) {
            adreslemede = false;
        } else if (c[2] == 0x02 && c[3] == 0x01 && c[4] == 0x01 && c[5] == 0xFF && c[6] == 0xFF) {
            for (Okuyucu &o : okuyucular)
                if (o.adres == c[0]) o.kararlar.append(QJsonObject{{"verdict", int(c[1])}, {"t", saat.elapsed()}});
        }
    };
    hat.alindi = [&](const char *v, std::size_t boy) {
        const qint64 simdi = saat.elapsed();
        if (!tampon.empty() && simdi - sonBayt > 50) tampon.clear();
        sonBayt = simdi;
        for (std::size_t i = 0; i < boy; ++i) {
            tampon.push_back(std::uint8_t(v[i]));
            if (tampon.size() < kCerceveBoyu) continue;
            if (tampon[7] != 0x09) { // every frame to the bus ends with 09
                tampon.erase(tampon.begin());
                continue;
            }
            Cerceve c;
            std::copy(tampon.begin(), tampon.end(), c.begin());
            tampon.clear();
            cerceveIsle(c);
        }
    };

    auto okuyucuNo = [&](const QString &s) -> int {
        bool t = false;
        const int k = s.toInt(&t);
        return t && k >= 1 && k <= n ? k : 0;
    };
    sim::DenetimGirdisi denetim([&](const QString &satir) -> QString {
        const QStringList p = satir.split(' ', Qt::SkipEmptyParts);
        const QString k = p.value(0);
        if ((k == "read" || k == "read-from") && (p.size() == 3 || p.size() == 4)) {
            int adres = -1;
            if (k == "read") {
                const int no = okuyucuNo(p[1]);
                if (!no) return "error no such reader";
                adres = okuyucular[std::size_t(no - 1)].adres;
            } else {
                bool t = false;
                adres = p[1].toInt(&t);
                if (!t || adres < 0 || adres > 255) return "error address 0..255";
            }
            bool t = false;
            const qulonglong kart = p[2].toULongLong(&t);
            if (!t || kart > 0xFFFFFFFFull) return "error card 0..4294967295";
            const Cerceve c = kartCercevesi(std::uint8_t(adres), std::uint32_t(kart));
            if (p.size() == 4 && p[3] == "split") {
                hat.yaz(reinterpret_cast<const char *>(c.data()), 5);
                QTimer::singleShot(10, &app, [&hat, c] { hat.yaz(reinterpret_cast<const char *>(c.data()) + 5, 3); });
            } else {
                gonder(c);
            }
            return "ok";
        }
        if ((k == "silent" || k == "answer") && p.size() == 2) {
            const int no = okuyucuNo(p[1]);
            if (!no) return "error no such reader";
            okuyucular[std::size_t(no - 1)].sessiz = k == "silent";
            return "ok";
        }
        if (k == "state" && p.size() <= 2) {
            QJsonObject d{{"frames", cerceveler}};
            QJsonArray adresler;
            for (const Okuyucu &o : okuyucular) adresler.append(o.adres);
            d.insert("addresses", adresler);
            if (p.size() == 2) {
                const int no = okuyucuNo(p[1]);
                if (!no) return "error no such reader";
                const Okuyucu &o = okuyucular[std::size_t(no - 1)];
                d.insert("reader", no);
                d.insert("address", o.adres);
                d.insert("silent", o.sessiz);
                d.insert("verdicts", o.kararlar);
            }
            return QString::fromUtf8(QJsonDocument(d).toJson(QJsonDocument::Compact));
        }
        return "error unknown command";
    });

    std::printf("egs-sim ready serial=%s\n", qPrintable(hat.yol()));
    std::fflush(stdout);
    return app.exec();
}
