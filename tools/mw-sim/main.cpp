// mw-sim: plays N MW card readers on one serial line (a pseudo-terminal) for
// tests and demos.
//
//   mw-sim --readers N [--numbers D1,D2,...]
//
// Reader k has device number Dk (default k). When the line is open it prints:
//   mw-sim ready serial=/dev/pts/X
// Standard input takes one command per line and answers with one line:
//   read K CARD           reader K answers its next poll with this card (decimal)
//   silent K / answer K   reader K stops answering polls / answers again
//   state [K]             one JSON object: the reader's polls (ms since start),
//                         verdicts, and every frame the line received in order
// A poll of a reader with no card waiting is answered "$CA<ddd>N00000000**".

#include "devices/mw/MwCerceve.h"
#include "tools/seri-ortak/SahteHat.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <deque>

using namespace velkora;
using namespace velkora::mw;

namespace {
struct Okuyucu {
    int numara = 0;
    std::string metin;
    bool sessiz = false;
    std::deque<std::string> kartlar; // card data waiting for a poll
    QJsonArray yoklamalar, kararlar;
};
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    sim::simSinyalleriniKur();
    QCommandLineParser cl;
    cl.addHelpOption();
    cl.addOption({"readers", "number of readers", "N", "1"});
    cl.addOption({"numbers", "device number of each reader", "D1,D2,..."});
    cl.process(app);

    bool tamam = false;
    const int n = cl.value("readers").toInt(&tamam);
    if (!tamam || n < 0 || n > 999) {
        std::fprintf(stderr, "mw-sim: --readers 0..999\n");
        return 64;
    }
    std::vector<Okuyucu> okuyucular(static_cast<std::size_t>(n));
    const QStringList l = cl.value("numbers").split(',', Qt::SkipEmptyParts);
    if (cl.isSet("numbers") && l.size() != n) {
        std::fprintf(stderr, "mw-sim: --numbers needs one number per reader\n");
        return 64;
    }
    for (int i = 0; i < n; ++i) {
        int no = i + 1;
        if (cl.isSet("numbers")) {
            no = l[i].toInt(&tamam);
            if (!tamam || !mwNumarasiGecerli(no)) {
                std::fprintf(stderr, "mw-sim: numbers are 1..999\n");
                return 64;
            }
        }
        okuyucular[std::size_t(i)].numara = no;
        okuyucular[std::size_t(i)].metin = cihazMetni(no);
    }

    sim::SahteHat hat;
    QString hata;
    if (!hat.ac(&hata)) {
        std::fprintf(stderr, "mw-sim: %s\n", qPrintable(hata));
        return 1;
    }
    QElapsedTimer saat;
    saat.start();
    QJsonArray cerceveler;
    OkuyucuAlici alici;
    hat.alindi = [&](const char *v, std::size_t boy) {
        for (const auto &o : alici.ekle(v, boy)) {
            const qint64 t = saat.elapsed();
            cerceveler.append(QJsonObject{{"t", t}, {"text", QString::fromStdString(o.ham)}});
            for (Okuyucu &r : okuyucular) {
                if (o.yoklama && o.yoklama->cihazMetni == r.metin) {
                    r.yoklamalar.append(t);
                    if (r.sessiz) continue;
                    std::string cevap;
                    if (r.kartlar.empty()) {
                        cevap = cevapCercevesi(r.metin, 'N', "00000000");
                    } else {
                        cevap = cevapCercevesi(r.metin, 'Y', r.kartlar.front());
                        r.kartlar.pop_front();
                    }
                    hat.yaz(cevap.data(), cevap.size());
                } else if (o.karar && o.karar->cihazMetni == r.metin) {
                    r.kararlar.append(QJsonObject{{"t", t},
                                                  {"card", QString::fromStdString(o.karar->kartVerisi)},
                                                  {"allowed", o.karar->izin}});
                }
            }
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
        if (k == "read" && p.size() == 3) {
            const int no = okuyucuNo(p[1]);
            if (!no) return "error no such reader";
            bool t = false;
            const qulonglong kart = p[2].toULongLong(&t);
            if (!t || kart > 0xFFFFFFFFull) return "error card 0..4294967295";
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08llx", kart);
            okuyucular[std::size_t(no - 1)].kartlar.push_back(hex);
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
            if (p.size() == 2) {
                const int no = okuyucuNo(p[1]);
                if (!no) return "error no such reader";
                const Okuyucu &r = okuyucular[std::size_t(no - 1)];
                d.insert("reader", no);
                d.insert("number", r.numara);
                d.insert("silent", r.sessiz);
                d.insert("polls", r.yoklamalar);
                d.insert("verdicts", r.kararlar);
                d.insert("waiting", int(r.kartlar.size()));
            }
            return QString::fromUtf8(QJsonDocument(d).toJson(QJsonDocument::Compact));
        }
        return "error unknown command";
    });

    std::printf("mw-sim ready serial=%s\n", qPrintable(hat.yol()));
    std::fflush(stdout);
    return app.exec();
}
