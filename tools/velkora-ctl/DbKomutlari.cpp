// db install, db status
#include "data/Kurulum.h"
#include "data/KumeUyumu.h"
#include "data/Sema.h"
#include "tools/velkora-ctl/Komut.h"

#include "db/Veritabani.h"

#include <QSqlQuery>

namespace velkora::ctl {
namespace {

// Exit codes tell the outcomes apart: kTamam when the schema was installed, kReddedildi when
// tables already exist, kHata when the installation failed. If the connection fails, the code that
// baglan stored in cikis is passed on.
int dbInstall(Baglam &b) {
    const BaglantiAyarlari ayar = b.ini().baglanti();
    int cikis = kTamam;
    auto db = b.baglan(ayar, false, &cikis);
    if (!db) return cikis;
    const Sonuc<KurulumSonucu> s = veritabaniKur(*db, ayar.database);
    // The result is already held in s, so the connection can be closed once here, ahead of every
    // return below.
    baglantiyiKapat(*db);
    if (!s) {
        b.err << "velkora-ctl: kurulum başarısız: " << s.hata() << "\n";
        return kHata;
    }
    switch (*s) {
    case KurulumSonucu::Kuruldu:
        b.out << "'" << ayar.database << "' veritabanı şema "
              << QString("%1.%2.%3.%4").arg(kGuncelSurum.v1).arg(kGuncelSurum.v2).arg(kGuncelSurum.v3).arg(kGuncelSurum.v4)
              << " ile kuruldu.\n";
        return kTamam;
    case KurulumSonucu::ZatenDolu:
        b.err
            << "velkora-ctl: '" << ayar.database
            << "' veritabanında zaten tablolar var; hiçbir şey değiştirilmedi (yükseltmek için 'velkora-ctl db upgrade').\n";
        return kReddedildi;
    }
    // Reached only if KurulumSonucu holds a value with no case above; such a result is reported as
    // a failure, not a success.
    return kHata;
}

// The node this connection reached and its cluster; one line for a single server.
void kumeDurumunuYaz(Baglam &b, const QSqlDatabase &db) {
    // A database error here becomes one line of the report, so dbStatus still goes on to the
    // schema and the tables on a server where the cluster state cannot be read.
    try {
        const KumeDurumu k = kumeDurumu(db);
        if (!k.kume) {
            b.out << "Küme: yok (tek sunucu)\n";
            return;
        }
        // For three nodes, a node named a, state Synced, primary and ready, this prints "Küme: 3
        // düğüm; bu düğüm (a): Synced, birincil bileşende, hazır". An empty name drops the
        // parentheses and an empty state prints as a question mark.
        b.out << "Küme: " << k.boyut << " düğüm; bu düğüm"
              << (k.dugumAdi.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(k.dugumAdi)) << ": "
              << (k.dugumDurumu.isEmpty() ? QStringLiteral("?") : k.dugumDurumu) << ", "
              << (k.birincil ? QStringLiteral("birincil bileşende")
                             : QStringLiteral("birincil bileşende DEĞİL (kümeden kopmuş; yazma kabul etmez)"))
              << ", " << (k.hazir ? QStringLiteral("hazır") : QStringLiteral("hazır değil")) << "\n";
        // Nodes that do not name their SQL address are listed as AUTO: nothing to show.
        if (!k.adres.isEmpty() && !k.adres.contains(QStringLiteral("AUTO"))) b.out << "Küme düğümleri: " << k.adres << "\n";
    } catch (const VeritabaniHatasi &e) {
        b.out << "Küme: okunamadı (" << e.hata().text() << ")\n";
    }
}

// Galera replicates InnoDB tables only and needs a primary key on each.
void tabloUyumunuYaz(Baglam &b, const QSqlDatabase &db) {
    // As with the cluster line, a failed query is printed and the report continues.
    try {
        const QList<UyumsuzTablo> tablolar = kumeyeUyumsuzTablolar(db);
        if (tablolar.isEmpty()) {
            b.out << "Tablolar: hepsi InnoDB ve birincil anahtarlı (kümeye uygun)\n";
            return;
        }
        b.out << "Kümeye uygun olmayan tablolar (" << tablolar.size()
              << "; 'velkora-ctl db upgrade' şemadaki anahtarları ekler, küme düğümünde InnoDB yapar):\n";
        for (const UyumsuzTablo &t : tablolar) b.out << "  " << t.metin() << "\n";
    } catch (const VeritabaniHatasi &e) {
        b.out << "Tablolar: motor ve anahtarlar okunamadı (" << e.hata().text() << ")\n";
    }
}

// Prints the report section by section over one connection. Once connected it returns kTamam
// whatever the sections find: schema differences, unsuitable tables and unreadable counts appear
// as text only, so a script cannot detect them from the exit code.
int dbStatus(Baglam &b) {
    const BaglantiAyarlari ayar = b.ini().baglanti();
    int cikis = kTamam;
    QString dugum;
    auto db = b.baglan(ayar, true, &cikis, &dugum);
    if (!db) return cikis;
    QSqlQuery q(*db);
    q.exec(QStringLiteral("SELECT VERSION()"));
    // With a list of nodes: the one that answered, then the whole list.
    const QString liste = dugumlerMetni(ayar);
    // A comma means several nodes are configured. Then dugum, passed to baglan above, names the
    // server line, because server and port from the settings would not tell which node answered.
    const bool cok = liste.contains(u',');
    // If the version query failed, next returns false and a question mark stands in for the
    // version.
    b.out << "Sunucu: " << (cok ? dugum : QStringLiteral("%1:%2").arg(ayar.server).arg(ayar.port)) << " ("
          << (q.next() ? q.value(0).toString() : "?") << ")\n";
    if (cok) b.out << "Sunucu listesi: " << liste << "\n";
    kumeDurumunuYaz(b, *db);
    b.out << "Veritabanı: " << ayar.database << "\n";
    const auto surum = semaSurumu(*db);
    b.out << "Şema sürümü: " << (surum ? surum->metin() : QStringLiteral("bilinmiyor (version satırı yok)"));
    // The note is added only when a version row was read and is newer than these programs know, so
    // the differences listed next are not mistaken for damage.
    if (surum && surumDahaYeni(*surum))
        b.out << " (bu programların bildiği " << bilinenSurum() << " sürümünden yeni; farklar yeni sürümden olabilir)";
    b.out << "\n";
    semaDenetiminiYaz(b, semaDenetle(*db));
    tabloUyumunuYaz(b, *db);

    // Looks each archive table up in information_schema rather than selecting from it, so a
    // missing table gives a count of 0 instead of an error. With 3 of 5 present the line ends in
    // 3/5.
    int arsiv = 0;
    for (const QString &t : arsivTablolari()) {
        QSqlQuery v(*db);
        v.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                                 "AND table_name = ?"));
        v.addBindValue(t);
        if (v.exec() && v.next() && v.value(0).toInt() > 0) ++arsiv;
    }
    b.out << "Arşiv tabloları: " << arsiv << "/" << arsivTablolari().size() << "\n";
    static const char *const kTablolar[] = {"personel_kartlari",
                                            "personel_plan",
                                            "personel_giriscikis",
                                            "hareketler",
                                            "cihazlar",
                                            "kapi_gruplari",
                                            "kartlar",
                                            "ziyaretci_kartlari",
                                            "mesaj_tampon",
                                            "users",
                                            "silinen_personel_kartlari"};
    b.out << "Satır sayıları:\n";
    for (const char *t : kTablolar) {
        // A new query for each table keeps a failure local: a missing table prints "-" and the
        // loop moves on to the next name.
        QSqlQuery c(*db);
        // table names come from the fixed list above
        const bool var = c.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))) && c.next();
        // The longest name in the list has 25 characters, so a width of 28 keeps the counts
        // aligned with at least three spaces before them.
        b.out << "  " << QString::fromLatin1(t).leftJustified(28) << (var ? c.value(0).toString() : QStringLiteral("-"))
              << "\n";
    }
    {
        // Reads a door decided from its snapshot while no database answered (a database
        // without the column shows "-").
        QSqlQuery c(*db);
        // The comparison yields 1 or 0, so SUM counts the permitted rows. Over no rows SUM is
        // NULL, and COALESCE turns that into 0: an empty result prints "0 (0 izinli)", while 12
        // rows with 9 permitted print "12 (9 izinli)".
        const bool var = c.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(gecisdurum = 1), 0) FROM hareketler "
                                               "WHERE cevrimdisi = 1")) &&
                         c.next();
        b.out << "Çevrimdışı kararla kaydedilen hareketler: "
              << (var ? QStringLiteral("%1 (%2 izinli)").arg(c.value(0).toString(), c.value(1).toString())
                      : QStringLiteral("-"))
              << "\n";
    }
    baglantiyiKapat(*db);
    return kTamam;
}

// The handler has internal linkage, so this static object, built before main runs, is what carries
// its name words, help line and function pointer out of this file.
const KomutKaydi kInstall({{"db", "install"},
                           "db install            Velkora.ini'deki veritabanını güncel şemayla kurar (boş değilse reddeder)",
                           dbInstall});
const KomutKaydi kStatus(
    {{"db", "status"},
     "db status             sunucu, küme ve şema sürümü, kümeye uymayan tablolar, ana tabloların satır sayıları",
     dbStatus});

} // namespace
} // namespace velkora::ctl
