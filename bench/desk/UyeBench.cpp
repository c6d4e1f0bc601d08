// The member cards window on a large club: 100 000 members, a tenth of them
// with photographs, three passages each. Prints the time to open the window
// (list loaded, first member shown), the time of each keystroke of a
// three-letter search (filter plus the view's repaint), the time to show a
// member with a photograph, and the time to save one edited member (write plus
// the single-row refresh of the list).
//
//   uye_bench [--members 100000] [--photos 10] [--rounds 5] [--hold 0]
//
// With --hold N the window stays on screen N seconds at the end (to look at it).
//
// The server comes from VELKORA_BENCH_DB_HOST/PORT/USER/PASSWORD (else
// VELKORA_TEST_DB_*); the database `velkora_uye_bench` is made afresh.

#include "bench/desk/UyeFotografi.h"
#include "bench/support/BenchOrtami.h"
#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "desk/ui/members/Tpersonelform.h"
#include "desk/members/UyeDeposu.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velkora;
using namespace velkora::desk;

namespace {

void sessiz(Tpersonelform &p) {
    p.setMesajGoster([](const QString &, const QString &m) { std::fprintf(stderr, "uye_bench: %s\n", qPrintable(m)); });
    p.setSoru([](const QString &) { return false; });
    p.setKaydetSorusu([] { return QMessageBox::Discard; });
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Types text as keystrokes, Turkish letters too (QTest's key clicks take Latin-1 only).
void yaz(QWidget *w, const QString &metin) {
    for (const QChar c : metin) {
        QKeyEvent basili(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &basili);
        QKeyEvent birakildi(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &birakildi);
    }
}

// Lets the window settle: pending events, layout and paint.
void bekle(int msSure = 0) {
    QApplication::processEvents();
    if (msSure > 0) QTest::qWait(msSure);
}

} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    const QStringList a = app.arguments();
    const int uyeler = bench::secenek(a, QStringLiteral("--members"), 100000);
    const int fotoYuzde = bench::secenek(a, QStringLiteral("--photos"), 10);
    const int turlar = std::max(1, bench::secenek(a, QStringLiteral("--rounds"), 5));

    const BaglantiAyarlari ayar = bench::benchSunucusu(QStringLiteral("velkora_uye_bench"));
    if (const QString h = bench::veritabaniniYenidenKur(ayar); !h.isEmpty()) {
        std::fprintf(stderr, "uye_bench: %s\n", qPrintable(h));
        return 1;
    }

    const QStringList adlar = {"Mehmet", "Ahmet",   "Ayşe",   "Fatma",   "Mustafa", "Emine", "Ali",
                               "Hatice", "Hüseyin", "Zeynep", "İbrahim", "Elif",    "Hasan", "Meryem",
                               "İsmail", "Şerife",  "Osman",  "Özlem",   "Yusuf",   "Ümran", "Murat",
                               "Irmak",  "Ömer",    "Ilgın",  "Çağla",   "Burak",   "Derya", "Kemal"};
    const QStringList soyadlar = {"Yılmaz", "Kaya",    "Demir",  "Şahin",  "Çelik", "Yıldız", "Yıldırım", "Öztürk",
                                  "Aydın",  "Özdemir", "Arslan", "Doğan",  "Kılıç", "Aslan",  "Çetin",    "Kara",
                                  "Koç",    "Kurt",    "Özkan",  "Şimşek", "Işık",  "Ilgaz",  "Polat",    "Erdoğan"};
    BaglantiDenetcisi baglanti(ayar, QStringLiteral("bench"));
    if (!baglanti.ac()) return 1;
    {
        QElapsedTimer t;
        t.start();
        const QSqlDatabase &db = baglanti.db();
        auto *rng = QRandomGenerator::global();
        const int parti = 1000;
        for (int bas = 1; bas <= uyeler; bas += parti) {
            const int n = std::min(parti, uyeler - bas + 1);
            QStringList yerler;
            QVariantList d;
            for (int i = 0; i < n; ++i) {
                yerler << QStringLiteral("(?, ?, ?, '2026-01-01')");
                d << QStringLiteral("%1").arg(bas + i, 8, 10, QLatin1Char('0')) << adlar[int(rng->bounded(adlar.size()))]
                  << soyadlar[int(rng->bounded(soyadlar.size()))];
            }
            calistir(db,
                     QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi, giristarihi) VALUES ") +
                         yerler.join(QStringLiteral(", ")),
                     d);
        }
        // Photos for the given share: each distinct picture on every hundredth of them.
        qint64 fotoBayt = 0;
        if (fotoYuzde > 0) {
            const int adim = std::max(1, 100 / fotoYuzde);
            for (int i = 0; i < 100; ++i) {
                const QByteArray f = bench::uyeFotografi(i);
                fotoBayt += f.size();
                calistir(db,
                         QStringLiteral("UPDATE personel_kartlari SET Resim = ? WHERE id % ? = 0 AND (id DIV ?) % 100 = ?"),
                         {f, adim, adim, i});
            }
        }
        // Three passages per member, so the member-id indexes have work.
        for (int k = 0; k < 3; ++k)
            calistir(db,
                     QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, cihaz, "
                                    "mesaj, giris_cikis) SELECT id, DATE_SUB('2026-12-15', INTERVAL ? DAY), '09:30:00', "
                                    "1, 1, 1, 1 FROM personel_kartlari"),
                     {k});
        const int fotolu = [&] {
            QSqlQuery q = calistir(db, QStringLiteral("SELECT COUNT(*) FROM personel_kartlari WHERE Resim IS NOT NULL"));
            return q.next() ? q.value(0).toInt() : 0;
        }();
        std::printf("uye_bench: %d members, %d with photos (about %lld bytes each), %d passages; filled in %.1f s\n", uyeler,
                    fotolu, fotoYuzde > 0 ? fotoBayt / 100 : 0LL, uyeler * 3, ms(t) / 1000);
    }

    Yetkiler y;
    y.yonetici = y.perkart = y.mudahale_yetkisi = y.ozel_izin_yetkisi = true;
    UyeDeposu depo(baglanti, y);

    // Where the opening goes: the list query and the in-memory search index.
    {
        QElapsedTimer t;
        t.start();
        auto l = depo.liste();
        const double sorgu = ms(t);
        t.restart();
        UyeListesi liste;
        liste.doldur(*l);
        std::printf("list query %.1f ms, search index %.1f ms\n", sorgu, ms(t));
    }

    // Opening: construct, show, list loaded and the first member on the form.
    bench::Dagilim acilis;
    for (int tur = 0; tur < turlar; ++tur) {
        QElapsedTimer t;
        t.start();
        Tpersonelform p(depo);
        sessiz(p);
        p.resize(1180, 720);
        p.show();
        while (p.seciliUyeId() == 0 && t.elapsed() < 30000) QApplication::processEvents();
        bekle();
        acilis.ekle(ms(t));
        if (p.gorunenUyeSayisi() != uyeler) std::fprintf(stderr, "uye_bench: list shows %d\n", p.gorunenUyeSayisi());
    }
    std::printf("open (list of %d, first member shown): median %.1f ms, max %.1f ms over %d opens\n", uyeler,
                acilis.yuzde(0.5), acilis.enBuyuk(), turlar);

    Tpersonelform p(depo);
    sessiz(p);
    p.resize(1180, 720);
    p.show();
    while (p.seciliUyeId() == 0) QApplication::processEvents();
    bekle(50);

    // Typing: each keystroke's filter and repaint; then deleting it again.
    const QStringList aramalar = {QStringLiteral("Meh"), QStringLiteral("Yıl"), QStringLiteral("ışı"), QStringLiteral("000"),
                                  QStringLiteral("Özk")};
    bench::Dagilim tuslar[3], silme;
    QList<int> bulunan;
    for (int tur = 0; tur < turlar; ++tur) {
        for (const QString &metin : aramalar) {
            for (int i = 0; i < metin.size(); ++i) {
                QElapsedTimer t;
                t.start();
                yaz(p.aramaKutusu(), metin.mid(i, 1));
                bekle();
                tuslar[i].ekle(ms(t));
            }
            if (tur == 0) bulunan << p.gorunenUyeSayisi();
            bekle(200); // the pause in which the focused member's details load
            for (int i = 0; i < metin.size(); ++i) {
                QElapsedTimer t;
                t.start();
                QTest::keyClick(p.aramaKutusu(), Qt::Key_Backspace);
                bekle();
                silme.ekle(ms(t));
            }
            bekle(200);
        }
    }
    for (int i = 0; i < 3; ++i)
        std::printf("keystroke %d of 3: median %.1f ms, p90 %.1f ms, max %.1f ms\n", i + 1, tuslar[i].yuzde(0.5),
                    tuslar[i].yuzde(0.9), tuslar[i].enBuyuk());
    std::printf("backspace: median %.1f ms, max %.1f ms\n", silme.yuzde(0.5), silme.enBuyuk());
    QStringList bulunanlar;
    for (int i = 0; i < aramalar.size(); ++i) bulunanlar << QStringLiteral("%1: %2").arg(aramalar[i]).arg(bulunan[i]);
    std::printf("matches: %s\n", qPrintable(bulunanlar.join(QStringLiteral(", "))));

    // A member with a photograph shown (details, photo and the visible tab).
    bench::Dagilim goster, kaydet;
    const int adim = fotoYuzde > 0 ? std::max(1, 100 / fotoYuzde) : 1;
    for (int tur = 0; tur < turlar * 4; ++tur) {
        const int id = adim * (101 + tur * 997 % (uyeler / adim - 200));
        QElapsedTimer t;
        t.start();
        p.uyeSec(id);
        bekle();
        goster.ekle(ms(t));
        // One field edited and saved: the write and the single-row refresh.
        auto *ad = qobject_cast<QLineEdit *>(p.alan(QStringLiteral("adi")));
        ad->setText(ad->text() == QStringLiteral("Deneme") ? QStringLiteral("Deneme2") : QStringLiteral("Deneme"));
        t.restart();
        if (!p.kaydet()) std::fprintf(stderr, "uye_bench: save refused\n");
        bekle();
        kaydet.ekle(ms(t));
    }
    std::printf("member with photo shown: median %.1f ms, max %.1f ms (%s)\n", goster.yuzde(0.5), goster.enBuyuk(),
                p.resim().isEmpty() ? "no photo" : "photo");
    std::printf("edit saved (one column, single-row refresh): median %.1f ms, max %.1f ms\n", kaydet.yuzde(0.5),
                kaydet.enBuyuk());
    if (const int dur = bench::secenek(a, QStringLiteral("--hold"), 0); dur > 0) {
        p.aramaKutusu()->clear();
        p.uyeSec(adim * 101);
        QTest::qWait(dur * 1000);
    }
    return 0;
}
