// report: any report kind for cron and scripts, on the same computation as
// the desk's report window.
#include "reports/Aktarim.h"
#include "reports/RaporMotoru.h"
#include "tools/velkora-ctl/Komut.h"

#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace velkora::ctl {
namespace {

using namespace velkora::rapor;

// Printed after every usage error and also registered as the command's detailed help, so both show
// the same text.
const char *const kReportKullanimi =
    "kullanım: velkora-ctl report TÜR [--from YYYY-MM-DD --to YYYY-MM-DD | --date YYYY-MM-DD]\n"
    "          [--members ID,...] [--door-groups ID,...] [--areas ID,...] [--devices CIHAZNO,...]\n"
    "          [--permission 0|1|2] [--direction 0|1|2] [--payment 0|1|2] [--state 0-4 [--days N]]\n"
    "          [--format tsv|csv|csv-tr|xlsx|html|pdf|txt|xml] [--out DOSYA]\n"
    "  csv: virgülle ayrılmış (RFC 4180); csv-tr: Türkçe hesap tablosu için \";\" ve BOM ile\n"
    "  TÜR: 0-10, 12, 13, 14\n";

// The pattern fixes the shape and isValid() the calendar: 2024-1-5 fails the first, 2024-02-30 the
// second.
std::optional<QDate> tarihOku(const QString &s) {
    static const QRegularExpression bicim(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!bicim.match(s).hasMatch()) return std::nullopt;
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Empty text is a valid empty list, different from nullopt, which means a bad entry. "1, 2" gives
// 1 and 2, while "1,,2" is refused because its middle piece is not a number.
std::optional<QList<int>> listeOku(const QString &s) {
    QList<int> l;
    if (s.trimmed().isEmpty()) return l;
    for (const QString &p : s.split(QLatin1Char(','))) {
        bool tamam = false;
        const int n = p.trimmed().toInt(&tamam);
        if (!tamam) return std::nullopt;
        l << n;
    }
    return l;
}

// Common write failures get fixed Turkish wording; the rest use the system's text, which comes in
// the locale's encoding.
QString yazmaHatasi(int no) {
    switch (no) {
    case ENOSPC: return QStringLiteral("diskte yer kalmadı");
    case EFBIG: return QStringLiteral("dosya boyutu sınırı aşıldı");
    case EPIPE: return QStringLiteral("okuyan taraf kapandı");
    case EIO: return QStringLiteral("giriş/çıkış hatası");
    default: return QString::fromLocal8Bit(std::strerror(no));
    }
}

// Every byte or false (errno says why): a full disk or a closed pipe is a failed report.
bool standartCiktiyaYaz(const QByteArray &veri) {
    // The write below bypasses stdio's buffer, so anything still held there must go out first or
    // it would appear after the report.
    if (std::fflush(stdout) != 0) return false;
    qsizetype yazilan = 0;
    while (yazilan < veri.size()) {
        // write() may take only part of the data: if 4096 of 10000 bytes are accepted, the next
        // round continues at byte 4096 with 5904 left.
        const ssize_t n = ::write(STDOUT_FILENO, veri.constData() + yazilan, size_t(veri.size() - yazilan));
        // A signal interrupted the call before any byte was written, so the same piece is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too; going on without progress could loop for ever.
        if (n <= 0) return false;
        yazilan += n;
    }
    return true;
}

// Parses and checks all arguments first, then connects, builds the table, closes the connection
// and only then formats and writes. A wrong argument thus never costs a database query.
int report(Baglam &b) {
    // Returns the exit code as well as printing, so each check below can report and leave in one
    // statement.
    auto kullanim = [&](const QString &neden) {
        b.err << "velkora-ctl report: " << neden << "\n" << kReportKullanimi;
        return kKullanim;
    };
    const QStringList &a = b.argumanlar;
    std::optional<RaporTuru> tur;
    RaporFiltresi f;
    std::optional<QDate> from, to, date;
    AktarimBicimi bicim = AktarimBicimi::Tsv;
    QString cikti;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString &s = a[i];
        // The only argument without a leading "--" is the report type; a second one is refused.
        if (!s.startsWith(QLatin1String("--"))) {
            if (tur) return kullanim(QStringLiteral("fazla argüman: %1").arg(s));
            bool tamam = false;
            const int n = s.toInt(&tamam);
            // raporTuru() decides which numbers exist, and the assignment keeps its answer while
            // testing it.
            if (!tamam || !(tur = raporTuru(n))) return kullanim(QStringLiteral("bilinmeyen rapor türü: %1").arg(s));
            continue;
        }
        // Every option takes a value, so this is checked once before looking at which option it
        // is. An unknown option at the very end is therefore reported as lacking a value.
        if (i + 1 >= a.size()) return kullanim(QStringLiteral("%1 bir değer ister").arg(s));
        const QString d = a[++i];
        // Accepts 0 to `enCok` inclusive and leaves the target untouched on failure. With a limit
        // of 2, "2" is stored while "3" and "-1" are refused.
        auto secim = [&](int enCok, int *hedef) {
            bool tamam = false;
            const int n = d.toInt(&tamam);
            if (!tamam || n < 0 || n > enCok) return false;
            *hedef = n;
            return true;
        };
        // Also writes its target only when the whole list is good, so one bad entry never leaves a
        // partial filter.
        auto liste = [&](QList<int> *hedef) {
            const auto l = listeOku(d);
            if (!l) return false;
            *hedef = *l;
            return true;
        };
        // The three date options share one parser, and the option name then picks the variable. A
        // repeated option replaces the earlier value.
        if (s == QLatin1String("--from") || s == QLatin1String("--to") || s == QLatin1String("--date")) {
            const auto t = tarihOku(d);
            if (!t) return kullanim(QStringLiteral("geçersiz tarih (YYYY-MM-DD): %1 %2").arg(s, d));
            (s == QLatin1String("--from") ? from : s == QLatin1String("--to") ? to : date) = t;
        } else if (s == QLatin1String("--members")) {
            const auto l = listeOku(d);
            if (!l) return kullanim(QStringLiteral("geçersiz üye listesi: %1").arg(d));
            f.uyeler = *l;
        } else if (s == QLatin1String("--door-groups")) {
            if (!liste(&f.kapilar)) return kullanim(QStringLiteral("geçersiz kapı grubu listesi: %1").arg(d));
        } else if (s == QLatin1String("--areas")) {
            if (!liste(&f.alanlar)) return kullanim(QStringLiteral("geçersiz alan listesi: %1").arg(d));
        } else if (s == QLatin1String("--devices")) {
            if (!liste(&f.cihazlar)) return kullanim(QStringLiteral("geçersiz cihaz listesi: %1").arg(d));
        } else if (s == QLatin1String("--permission")) {
            if (!secim(2, &f.izin)) return kullanim(QStringLiteral("--permission 0, 1 ya da 2 olmalı"));
        } else if (s == QLatin1String("--direction")) {
            if (!secim(2, &f.yon)) return kullanim(QStringLiteral("--direction 0, 1 ya da 2 olmalı"));
        } else if (s == QLatin1String("--payment")) {
            if (!secim(2, &f.odeme)) return kullanim(QStringLiteral("--payment 0, 1 ya da 2 olmalı"));
        } else if (s == QLatin1String("--state")) {
            if (!secim(4, &f.durum)) return kullanim(QStringLiteral("--state 0-4 olmalı"));
        } else if (s == QLatin1String("--days")) {
            if (!secim(INT_MAX, &f.gun)) return kullanim(QStringLiteral("--days bir gün sayısı olmalı"));
        } else if (s == QLatin1String("--format")) {
            const auto bb = aktarimBicimi(d);
            if (!bb) return kullanim(QStringLiteral("bilinmeyen biçim: %1").arg(d));
            bicim = *bb;
        } else if (s == QLatin1String("--out")) {
            cikti = d;
        } else {
            --i;
            return kullanim(QStringLiteral("bilinmeyen seçenek: %1").arg(s));
        }
    }
    if (!tur) return kullanim(QStringLiteral("rapor türü eksik"));
    // The report type decides which dates are required, so this waits until all arguments are
    // read; the options may come before or after the type.
    const FiltreKullanimi k = filtreKullanimi(*tur);
    if (k.tekTarih) {
        if (!date) return kullanim(QStringLiteral("bu rapor --date ister"));
        // A single-day report is expressed as a range whose two ends are the same day.
        f.baslangic = f.bitis = *date;
    } else if (k.tarihAraligi) {
        if (!from || !to) return kullanim(QStringLiteral("bu rapor --from ve --to ister"));
        f.baslangic = *from;
        f.bitis = *to;
    }
    // These two formats are only written to a file. Checking it here refuses the command before
    // the database does any work.
    if (cikti.isEmpty() && (bicim == AktarimBicimi::Xlsx || bicim == AktarimBicimi::Pdf))
        return kullanim(QStringLiteral("%1 için --out DOSYA gerekli").arg(uzanti(bicim)));

    BaglantiAyarlari ayar = b.ini().baglanti();
    ayar.okumaSuresiSn = 0; // reports may keep the server busy before the first row
    int cikis = kTamam;
    auto db = b.baglan(ayar, true, &cikis);
    if (!db) return cikis;
    Sonuc<Tablo> r = raporHazirla(*db, *tur, f);
    // The result table is already complete, so the connection need not stay open while it is
    // formatted and written.
    baglantiyiKapat(*db);
    if (!r) {
        b.err << "velkora-ctl report: " << r.hata() << "\n";
        return kHata;
    }
    if (cikti.isEmpty()) {
        QByteArray veri;
        // Xlsx and Pdf were turned away above when there is no output file, so the default branch
        // is reached only for tsv.
        switch (bicim) {
        case AktarimBicimi::Csv: veri = csvMetni(*r); break;
        case AktarimBicimi::TurkceCsv: veri = turkceCsvMetni(*r); break;
        case AktarimBicimi::Html: veri = htmlMetni(*r).toUtf8(); break;
        case AktarimBicimi::Metin: veri = duzMetin(*r); break;
        case AktarimBicimi::Xml: veri = xmlMetni(*r); break;
        default: veri = tsvMetni(*r); break;
        }
        // The report is written straight to the descriptor, past this stream; text still waiting
        // in it has to leave first to keep the order.
        b.out.flush();
        if (!standartCiktiyaYaz(veri)) {
            b.err << "velkora-ctl report: standart çıktıya yazılamadı: " << yazmaHatasi(errno) << "\n";
            return kHata;
        }
        return kTamam;
    }
    const Sonuc<> y = dosyayaYaz(*r, bicim, cikti);
    if (!y) {
        b.err << "velkora-ctl report: " << y.hata() << "\n";
        return kHata;
    }
    return kTamam;
}

// The last field gives --help the full usage, as the one-line summary cannot hold all the filters.
const KomutKaydi kReport({{"report"},
                          "report TÜR [süzgeçler] [--format tsv|csv|csv-tr|xlsx|html|pdf|txt|xml] [--out DOSYA]   rapor "
                          "üretir (TÜR 0-10, 12-14)",
                          report,
                          kReportKullanimi});

} // namespace
} // namespace velkora::ctl
