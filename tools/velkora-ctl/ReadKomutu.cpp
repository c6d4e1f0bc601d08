// read: evaluates card reads against the configured database exactly as a
// door host would, and prints one JSON object per read.
#include "engine/GecisMotoru.h"
#include "tools/velkora-ctl/Komut.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cstdio>

namespace velkora::ctl {
namespace {

// Serves both to parse times and to print "at", so a printed time can be given back to --at or a
// script.
const QString kAnBicimi = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// One read waiting to be evaluated. The type stays 2 when the command line or the script line
// leaves it out.
struct Okuma {
    QDateTime an;
    QString kart;
    int cihaz = 0;
    int tip = 2;
};

// Lets Qt do the quoting and escaping: the string is put in a one-element array, since a
// document's top level is an array or object, and the outer brackets are cut off. For example
// [\"kart\"] becomes \"kart\", quotes included.
QString jsonMetin(const QString &s) {
    const QByteArray d = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(d.mid(1, d.size() - 2));
}

// A time that fits the pattern but does not exist, such as 2024-02-30 10:00:00, is refused too.
std::optional<QDateTime> anOku(const QString &metin) {
    const QDateTime an = QDateTime::fromString(metin.trimmed(), kAnBicimi);
    if (!an.isValid()) return std::nullopt;
    return an;
}

// Both bounds are inclusive. Text that is not a number, or does not fit an int, gives nullopt, so
// a caller passing INT_MIN and INT_MAX accepts any int.
std::optional<int> sayiOku(const QString &metin, int enAz, int enCok) {
    bool tamam = false;
    const int n = metin.toInt(&tamam);
    if (!tamam || n < enAz || n > enCok) return std::nullopt;
    return n;
}

// "YYYY-MM-DD HH:MM:SS CARD DEVICE [TYPE]"; a blank line or one starting with '#' is skipped.
std::optional<Okuma> satirOku(const QString &satir, QString *hata) {
    // Any run of spaces or tabs separates fields, so columns in a script may be aligned freely.
    static const QRegularExpression bosluk(QStringLiteral("\\s+"));
    const QStringList p = satir.trimmed().split(bosluk, Qt::SkipEmptyParts);
    // Date and time count as two fields, hence 4 without a type and 5 with one. A card number
    // therefore cannot contain a space here.
    if (p.size() < 4 || p.size() > 5) {
        *hata = QStringLiteral("beklenen: YYYY-MM-DD HH:MM:SS KART CİHAZ [TİP]");
        return std::nullopt;
    }
    Okuma o;
    // The two fields are joined again with a single space, as kAnBicimi expects, however wide the
    // gap was in the line.
    const auto an = anOku(p[0] + QLatin1Char(' ') + p[1]);
    if (!an) {
        *hata = QStringLiteral("geçersiz tarih/saat: %1 %2").arg(p[0], p[1]);
        return std::nullopt;
    }
    o.an = *an;
    o.kart = p[2];
    const auto cihaz = sayiOku(p[3], INT_MIN, INT_MAX);
    if (!cihaz) {
        *hata = QStringLiteral("geçersiz cihaz numarası: %1").arg(p[3]);
        return std::nullopt;
    }
    o.cihaz = *cihaz;
    if (p.size() == 5) {
        const auto tip = sayiOku(p[4], 0, 127);
        if (!tip) {
            *hata = QStringLiteral("geçersiz geçiş tipi (0-127): %1").arg(p[4]);
            return std::nullopt;
        }
        o.tip = *tip;
    }
    return o;
}

// Works in three stages: parse the options, gather all reads into one list, then connect and
// evaluate them in order. Usage errors return before the settings are loaded or the database is
// touched.
int read(Baglam &b) {
    const QString kullanim = QStringLiteral(
        "kullanım: velkora-ctl read [--program panel|desk] [--cihazmodel N] KART CİHAZ [TİP] [--at \"YYYY-MM-DD "
        "HH:MM:SS\"]\n          velkora-ctl read [--program panel|desk] [--cihazmodel N] --script DOSYA|-\n");
    Program program = Program::Panel;
    std::optional<int> cihazmodel;
    std::optional<QDateTime> at;
    QString betik;
    QStringList konumlu;
    const QStringList &a = b.argumanlar;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString &s = a[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not see it again. Returns false when the option is the last argument.
        auto deger = [&](QString *hedef) {
            if (i + 1 >= a.size()) return false;
            *hedef = a[++i];
            return true;
        };
        QString d;
        if (s == QLatin1String("--program")) {
            if (!deger(&d) || (d != QLatin1String("panel") && d != QLatin1String("desk"))) {
                b.err << "velkora-ctl read: --program panel ya da desk olmalı\n" << kullanim;
                return kKullanim;
            }
            program = d == QLatin1String("desk") ? Program::Velkora : Program::Panel;
        } else if (s == QLatin1String("--cihazmodel")) {
            // The assignment inside the condition keeps the parsed number and tests it at once;
            // `cihazmodel` stays empty when the option is absent, which later means the ini value
            // holds.
            if (!deger(&d) || !(cihazmodel = sayiOku(d, INT_MIN, INT_MAX))) {
                b.err << "velkora-ctl read: --cihazmodel bir tam sayı ister\n" << kullanim;
                return kKullanim;
            }
        } else if (s == QLatin1String("--at")) {
            if (!deger(&d) || !(at = anOku(d))) {
                b.err << "velkora-ctl read: --at \"YYYY-MM-DD HH:MM:SS\" biçiminde olmalı\n" << kullanim;
                return kKullanim;
            }
        } else if (s == QLatin1String("--script")) {
            if (!deger(&betik)) {
                b.err << "velkora-ctl read: --script bir dosya adı (ya da -) ister\n" << kullanim;
                return kKullanim;
            }
        } else if (s.startsWith(QLatin1String("--"))) {
            // Only a double dash marks an option, so a negative device number such as -5 still
            // counts as a positional argument.
            b.err << "velkora-ctl read: bilinmeyen seçenek: " << s << "\n" << kullanim;
            return kKullanim;
        } else {
            konumlu << s;
        }
    }

    // Every read is checked before the first one runs, so a bad script changes nothing.
    QList<Okuma> okumalar;
    if (!betik.isEmpty()) {
        // In a script each line carries its own card, device and time, so giving them here as well
        // would be ambiguous.
        if (!konumlu.isEmpty() || at) {
            b.err << "velkora-ctl read: --script ile KART/CİHAZ/--at verilmez\n" << kullanim;
            return kKullanim;
        }
        QFile f;
        // "-" reads standard input. Otherwise the comma expression sets the file name first and
        // yields the result of the open.
        const bool acik = betik == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                      : (f.setFileName(betik), f.open(QIODevice::ReadOnly));
        if (!acik) {
            b.err << "velkora-ctl read: betik açılamadı: " << betik << ": " << f.errorString() << "\n";
            return kHata;
        }
        const QStringList satirlar = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (qsizetype n = 0; n < satirlar.size(); ++n) {
            // Trimming also removes the carriage return left by files with Windows line ends.
            const QString satir = satirlar[n].trimmed();
            if (satir.isEmpty() || satir.startsWith(QLatin1Char('#'))) continue;
            QString hata;
            const auto o = satirOku(satir, &hata);
            if (!o) {
                // `n` counts every line, skipped ones too, so n + 1 is the number an editor shows.
                b.err << "velkora-ctl read: " << betik << ":" << (n + 1) << ": " << hata << "\n";
                return kKullanim;
            }
            okumalar << *o;
        }
    } else {
        if (konumlu.size() < 2 || konumlu.size() > 3) {
            b.err << kullanim;
            return kKullanim;
        }
        Okuma o;
        o.kart = konumlu[0];
        const auto cihaz = sayiOku(konumlu[1], INT_MIN, INT_MAX);
        if (!cihaz) {
            b.err << "velkora-ctl read: geçersiz cihaz numarası: " << konumlu[1] << "\n";
            return kKullanim;
        }
        o.cihaz = *cihaz;
        if (konumlu.size() == 3) {
            const auto tip = sayiOku(konumlu[2], 0, 127);
            if (!tip) {
                b.err << "velkora-ctl read: geçersiz geçiş tipi (0-127): " << konumlu[2] << "\n";
                return kKullanim;
            }
            o.tip = *tip;
        }
        // Without --at the read happens now; the time is fixed here, before connecting.
        o.an = at ? *at : QDateTime::currentDateTime();
        okumalar << o;
    }

    const VelkoraIni ini = b.ini(program);
    DavranisAyarlari ayarlar = ini.ayarlar();
    // The override must come before the engine is built, because the engine is handed these
    // settings in its constructor.
    if (cihazmodel) ayarlar.cihazmodel = *cihazmodel;
    int cikis = kTamam;
    // `cikis` is overwritten only when the connection fails; otherwise it stays kTamam until a
    // read fails.
    auto db = b.baglan(ini.baglanti(), true, &cikis);
    if (!db) return cikis;

    QDateTime simdi;
    {
        // The engine asks the lambda for the time instead of the system clock. It captures `simdi`
        // by reference, so setting that before each read moves the engine's clock. The enclosing
        // block destroys the engine before its connection is closed.
        GecisMotoru motor(*db, ayarlar, program, {}, [&simdi] { return simdi; });
        for (const Okuma &o : okumalar) {
            simdi = o.an;
            QString json = QStringLiteral("{\"at\":%1,\"card\":%2,\"device\":%3")
                               .arg(jsonMetin(o.an.toString(kAnBicimi)), jsonMetin(o.kart))
                               .arg(o.cihaz);
            try {
                const auto s = motor.GecisKontrol(o.kart, o.cihaz, o.tip);
                // An empty result means the engine gave no verdict for this read; it is printed as
                // filtered and does not change the exit code.
                if (!s) {
                    json += QStringLiteral(",\"filtered\":true}");
                } else {
                    json += QStringLiteral(",\"filtered\":false,\"verdict\":%1,\"name\":%2,\"message\":%3,"
                                           "\"rule_source\":%4,\"rule_row\":%5,\"charged\":%6}")
                                .arg(s->izin)
                                .arg(jsonMetin(s->isim))
                                .arg(s->mesaj)
                                .arg(s->kuralKaynagi)
                                .arg(s->kuralId)
                                .arg(s->kontor);
                }
            } catch (const VeritabaniHatasi &e) {
                // Like a door host: no verdict, report, go on with the next read.
                json += QStringLiteral(",\"filtered\":false,\"error\":%1}").arg(jsonMetin(QString::fromUtf8(e.what())));
                b.err << "velkora-ctl read: veritabanı hatası (kapı kapalı kaldı): " << e.what() << "\n";
                // One failed read makes the whole run end with kHata, although the later reads are
                // still evaluated.
                cikis = kHata;
            }
            b.out << json << "\n";
            // Flushing per read lets a program on the other end of a pipe see each result before
            // the next read starts.
            b.out.flush();
        }
    }
    baglantiyiKapat(*db);
    return cikis;
}

// Constructing this static object is what adds the command to the list; nothing else refers to it.
const KomutKaydi kRead({{"read"},
                        "read [--program panel|desk] [--cihazmodel N] KART CİHAZ [TİP] [--at \"YYYY-MM-DD "
                        "HH:MM:SS\"] | --script DOSYA|-   kart okumasını değerlendirir (JSON)",
                        read});

} // namespace
} // namespace velkora::ctl
