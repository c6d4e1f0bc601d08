// Pulsend figures: time per plan scan over 50 000 members with plans of every
// kind, and messages per second for a queue of 5 000 SMS rows sent to a local
// gateway that answers at once. Prints the figures; asserts nothing.
//
// Needs a MariaDB server: VELKORA_TEST_DB_HOST/PORT/USER/PASSWORD (bench/automessage/run
// starts a private one). Options: --members N (50000), --sms N (5000, 0 skips the
// dispatch figure), --scans N (3), --keep (leave the scan's database on the server),
// --database NAME (scan such a kept database again instead of building one).

#include "automessage/MesajServisi.h"
#include "automessage/PlanTarayici.h"
#include "bench/support/BenchOrtami.h"
#include "data/Kurulum.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace velkora;

namespace {

// The same server settings the tests use (VELKORA_TEST_DB_*).
BaglantiAyarlari sunucu() { return test::testSunucusu(); }

QString yeniVeritabani(const QString &onEk) {
    BaglantiSonucu b = baglan(sunucu(), QStringLiteral("bench-sunucu"), false);
    if (!b.tamam()) qFatal("server: %s", qPrintable(b.mesaj));
    const QString ad = QStringLiteral("%1_%2").arg(onEk).arg(QCoreApplication::applicationPid());
    QSqlQuery(b.db).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(tanimlayiciTirnakla(ad)));
    const Sonuc<KurulumSonucu> kur = veritabaniKur(b.db, ad);
    if (!kur || *kur != KurulumSonucu::Kuruldu) qFatal("schema: %s", qPrintable(kur.hata()));
    baglantiyiKapat(b.db);
    return ad;
}

void veritabaniSil(const QString &ad) {
    BaglantiSonucu b = baglan(sunucu(), QStringLiteral("bench-sil"), false);
    QSqlQuery(b.db).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(tanimlayiciTirnakla(ad)));
    baglantiyiKapat(b.db);
}

// CPU time in ms this process has used so far.
double istemciCpuMs() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// The database server's process id, when it runs on this machine (else 0).
qint64 sunucuPid(const QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT @@pid_file")) || !q.next()) return 0;
    QFile f(q.value(0).toString());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().trimmed().toLongLong();
}

// CPU time in ms a process has used so far (-1 when it cannot be read).
double sunucuCpuMs(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray satir = f.readAll();
    // Fields after the command name (which may hold spaces): utime and stime
    // are the 12th and 13th of them.
    const QList<QByteArray> alanlar = satir.mid(satir.lastIndexOf(')') + 2).split(' ');
    if (alanlar.size() < 13) return -1;
    return (alanlar[11].toDouble() + alanlar[12].toDouble()) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// Multi-row inserts of bound values, 500 rows a statement.
void topluEkle(const QSqlDatabase &db, const QString &bas, int sutun, const QList<QVariantList> &satirlar) {
    const QString yerTutucu = u'(' + QStringList(sutun, QStringLiteral("?")).join(u',') + u')';
    for (qsizetype i = 0; i < satirlar.size(); i += 500) {
        const qsizetype n = std::min<qsizetype>(500, satirlar.size() - i);
        QVariantList degerler;
        for (qsizetype j = 0; j < n; ++j) degerler += satirlar.at(i + j);
        calistir(db, bas + QStringList(n, yerTutucu).join(u','), degerler);
    }
}

// Builds the scan's data in a new database.
qlonglong taramaVerisi(const QSqlDatabase &db, int uyeSayisi, const QDate &bugun) {
    QElapsedTimer sure;
    sure.start();

    calistir(db, QStringLiteral("INSERT INTO kapi_gruplari (id, kapi_adi) VALUES (1, 'Havuz')"));
    calistir(db,
             QStringLiteral("INSERT INTO mesaj_tipleri (id, MesajAdi, Tip, MesajKalip, Ozluk_Alani, Tarih) VALUES "
                            "(10, 'Bayram', 0, 'Mutlu bayramlar [ADI]', '', ?), "
                            "(11, 'Dogum', 1, 'Iyi ki dogdun [ADI] [SOYADI]', 'Dogum_Tarihi', NULL)"),
             {bugun});
    QList<QVariantList> uyeler, planlar, taksitler, uyelikler;
    auto *r = QRandomGenerator::global();
    for (int i = 1; i <= uyeSayisi; ++i) {
        const QDate dogum = QDate(1970, 1, 1).addDays(r->bounded(365 * 40));
        uyeler.append({i, QString::number(100000 + i), QStringLiteral("Ad%1").arg(i), QStringLiteral("Soyad%1").arg(i),
                       QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("uye%1@example.com").arg(i),
                       dogum});
        // Every member gets one plan of each kind; about a tenth fall due today.
        const QDate dun = bugun.addDays(-1);
        for (int tip = 0; tip <= 6; ++tip) {
            const int gun = tip == 3 ? r->bounded(7) : tip == 4 ? 1 + r->bounded(28) : tip == 1 ? 0 : 1 + r->bounded(10);
            const int ozel = tip == 5 ? (i % 2 ? 10 : 11) : 0;
            planlar.append({i, QStringLiteral("Plan %1").arg(tip), tip, dun, gun, ozel, i % 3, i % 5 == 0 ? 1 : 0});
        }
        for (int t = 0; t < 3; ++t) taksitler.append({i, bugun.addDays(r->bounded(120) - 60), r->bounded(2) ? 100.0 : 0.0});
        uyelikler.append({i, 1, bugun.addDays(-300), bugun.addDays(r->bounded(60))});
    }
    topluEkle(db,
              QStringLiteral("INSERT INTO personel_kartlari (id, kartno, adi, soyadi, CepTel, MailAdres, "
                             "Dogum_Tarihi) VALUES "),
              7, uyeler);
    topluEkle(db,
              QStringLiteral("INSERT INTO personel_mesaj (Personel_ID, MesajAdi, Tip, Tarih, Gun, OzelGun_ID, "
                             "GonderimSekli, UyariVer) VALUES "),
              8, planlar);
    topluEkle(db, QStringLiteral("INSERT INTO odeme_plani (Personel_Id, Tarih, Kalan) VALUES "), 3, taksitler);
    topluEkle(db, QStringLiteral("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine) VALUES "), 4,
              uyelikler);
    std::printf("fixture: %d members, %lld plans, %lld instalments, %lld membership plans in %.1f s\n", uyeSayisi,
                qlonglong(planlar.size()), qlonglong(taksitler.size()), qlonglong(uyelikler.size()),
                sure.elapsed() / 1000.0);
    return planlar.size();
}

// `mevcut`: a database an earlier --keep run left (its data is scanned as it is).
void taramaOlc(int uyeSayisi, int taramaSayisi, bool sakla, const QString &mevcut) {
    const QString ad = mevcut.isEmpty() ? yeniVeritabani(QStringLiteral("bench_tarama")) : mevcut;
    BaglantiAyarlari a = sunucu();
    a.database = ad;
    BaglantiSonucu b = baglan(a, QStringLiteral("bench-tarama"));
    if (!b.tamam()) qFatal("database %s: %s", qPrintable(ad), qPrintable(b.mesaj));
    const QDate bugun(2024, 3, 11);
    qlonglong planSayisi = 0;
    if (mevcut.isEmpty()) {
        planSayisi = taramaVerisi(b.db, uyeSayisi, bugun);
    } else {
        QSqlQuery q = calistir(b.db, QStringLiteral("SELECT COUNT(*) FROM personel_mesaj"));
        q.next();
        planSayisi = q.value(0).toLongLong();
    }
    QElapsedTimer sure;

    {
        PlanTarayici t(b.db, {QStringLiteral("Dogum_Tarihi")});
        // On a shared machine the wall time depends on what else runs; the CPU
        // time the scan costs this program and the server does much less.
        const qint64 pid = sunucuPid(b.db);
        for (int n = 1; n <= taramaSayisi; ++n) {
            calistir(b.db, QStringLiteral("DELETE FROM uyari_tampon"));
            const double istemci0 = istemciCpuMs(), sunucu0 = sunucuCpuMs(pid);
            sure.restart();
            const TaramaSonucu s = t.PlanlaraBak(bugun);
            const double ms = sure.nsecsElapsed() / 1e6;
            const double istemci = istemciCpuMs() - istemci0, sunucu = sunucuCpuMs(pid) - sunucu0;
            std::printf("scan %d: %.0f ms (read %.0f, decide %.0f, write %.0f), %d queue rows, %d warnings (%.1f us per "
                        "plan); CPU %.0f ms here, %s on the server\n",
                        n, ms, s.okumaMs, s.kararMs, s.yazmaMs, s.kuyrukSatiri, s.uyari, ms * 1000.0 / double(planSayisi),
                        istemci, sunucu0 < 0 ? "?" : qPrintable(QStringLiteral("%1 ms").arg(sunucu, 0, 'f', 0)));
        }
    }
    baglantiyiKapat(b.db);
    if (sakla || !mevcut.isEmpty()) std::printf("scan database kept: %s\n", qPrintable(ad));
    else veritabaniSil(ad);
}

void gonderimOlc(int smsSayisi) {
    const QString ad = yeniVeritabani(QStringLiteral("bench_gonderim"));
    BaglantiAyarlari a = sunucu();
    a.database = ad;
    BaglantiSonucu b = baglan(a, QStringLiteral("bench-gonderim"));
    QList<QVariantList> satirlar;
    for (int i = 0; i < smsSayisi; ++i)
        satirlar.append(
            {QStringLiteral("Sayın üye, duyuru %1").arg(i), QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0'))});
    topluEkle(b.db, QStringLiteral("INSERT INTO mesaj_tampon (Mesaj, Telefonlar) VALUES "), 2, satirlar);

    // A gateway that answers every request at once (operator 2 "OK").
    QTcpServer gecit;
    gecit.listen(QHostAddress::LocalHost, 0);
    int istek = 0;
    QObject::connect(&gecit, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = gecit.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, &istek] {
                const QByteArray veri = s->readAll();
                if (!veri.contains("\r\n\r\n")) return; // bodies are small: one read is enough here
                ++istek;
                s->write("HTTP/1.0 200 OK\r\nContent-Length: 8\r\n\r\n000000OK");
                s->disconnectFromHost();
            });
        }
    });

    QTemporaryDir klasor;
    BaglantiAyarlari hedef = a;
    hedef.database = ad;
    bench::iniYaz(klasor.path(), hedef);
    QFile mesaj(QDir(klasor.path()).filePath(QStringLiteral("MesajAyar.ini")));
    mesaj.open(QIODevice::WriteOnly);
    mesaj.write(QStringLiteral("[MesajAyar]\nAdres=http://127.0.0.1:%1/api-center/\n").arg(gecit.serverPort()).toUtf8());
    mesaj.close();

    MesajServisi servis;
    if (!servis.baslat(klasor.path())) qFatal("start: %s", qPrintable(servis.hataMetni()));
    QEventLoop dongu;
    QObject::connect(&servis, &MesajServisi::pasBitti, &dongu, &QEventLoop::quit);
    QElapsedTimer sure;
    sure.start();
    servis.tekPas();
    dongu.exec();
    const double sn = sure.nsecsElapsed() / 1e9;
    QSqlQuery q = calistir(b.db, QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon WHERE Durum = 1"));
    q.next();
    std::printf("dispatch: %d SMS rows, %d gateway requests, %d rows sent, %.2f s, %.0f messages/s\n", smsSayisi, istek,
                q.value(0).toInt(), sn, istek / sn);
    baglantiyiKapat(b.db);
    veritabaniSil(ad);
}

} // namespace

int main(int argc, char **argv) {
    // The service logs a line per row; only warnings matter next to the figures.
    qInstallMessageHandler([](QtMsgType tur, const QMessageLogContext &, const QString &metin) {
        if (tur != QtInfoMsg && tur != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(metin));
    });
    QCoreApplication app(argc, argv);
    int uyeSayisi = 50000, smsSayisi = 5000, taramaSayisi = 3;
    const QStringList args = app.arguments();
    // --keep leaves the scan's database on the server (to look at its plans by hand).
    const bool sakla = args.contains(QStringLiteral("--keep"));
    const qsizetype vt = args.indexOf(QStringLiteral("--database"));
    const QString mevcut = vt > 0 && vt + 1 < args.size() ? args.at(vt + 1) : QString();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--members")) uyeSayisi = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--sms")) smsSayisi = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--scans")) taramaSayisi = args[i + 1].toInt();
    }
    if (qEnvironmentVariableIntValue("VELKORA_TEST_DB_PORT") == 0) {
        std::fprintf(stderr, "VELKORA_TEST_DB_PORT is not set (use bench/automessage/run)\n");
        return 64;
    }
    qputenv("VELKORA_KEY_FILE",
            QDir::temp().filePath(QStringLiteral("pulsend-bench-%1.key").arg(app.applicationPid())).toUtf8());
    taramaOlc(uyeSayisi, taramaSayisi, sakla, mevcut);
    if (smsSayisi > 0) gonderimOlc(smsSayisi);
    return 0;
}
