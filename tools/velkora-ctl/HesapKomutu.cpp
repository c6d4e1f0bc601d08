// db accounts: one database account per program with only the rights its
// statements need, so a panel machine that is broken into cannot read the
// users' password hashes or rewrite payments. Optional: the programs work as
// before with the [login] account until a site moves them to these.
#include "data/GizliDepo.h"
#include "data/IniDosyasi.h"
#include "data/Sema.h"
#include "db/SqlBetik.h"
#include "tools/velkora-ctl/Komut.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace velkora::ctl {
namespace {

// What one account may do on one table; `haklar` is a privilege list as GRANT takes it.
struct TabloHakki {
    const char *tablo;
    const char *haklar;
};

struct Hesap {
    const char *ek; // account name: PREFIX_ek
    const char *aciklama;
    // Rights on every table of the database ("" when only `tablolar` apply).
    const char *veritabaniHaklari;
    QList<TabloHakki> tablolar;
    bool uyelerHaricHepsiniOku = false; // SELECT on every table but `users`
};

// Worked out from each program's statements (engine/, panel/, automessage/,
// the station of velkora-ctl): what the card decision reads, what a read
// writes (passages, the feed, credits, the counted-rule rows).
const QList<Hesap> &hesaplar() {
    static const QList<Hesap> liste{
        {"panel",
         "Velkora_Panel ve istasyon: karar için okur, geçiş ve hareket yazar, kontör düşer",
         "",
         {{"version", "SELECT"},
          // a station marks a terminal it cannot reach (and may turn it off)
          {"cihazlar", "SELECT, UPDATE (durum, denemesayisi, aktif)"},
          {"kapi_gruplari", "SELECT"},
          {"kartlar", "SELECT"},
          {"personel_kartlari", "SELECT, UPDATE (kontor)"},
          {"personel_plan", "SELECT"},
          {"gun_detay", "SELECT"},
          {"ozel_izinler", "SELECT"},
          {"ziyaretci_bilgileri", "SELECT"},
          {"ziyaretci_kartlari", "SELECT"},
          {"gunluk_ziyaretler", "SELECT"},
          {"personel_giriscikis", "SELECT, INSERT"},
          {"ziyaretci_giriscikis", "SELECT, INSERT"},
          // a station empties the feed with TRUNCATE when it starts, which needs DROP
          {"hareketler", "SELECT, INSERT, DELETE, DROP"},
          {"kural_siralari", "SELECT, INSERT, UPDATE"}}},
        {"pulsend",
         "Pulsend: mesaj planlarını okur, kuyruğu yönetir",
         "",
         {{"version", "SELECT"},
          {"personel_kartlari", "SELECT"},
          {"kapi_gruplari", "SELECT"},
          {"personel_plan", "SELECT"},
          {"mesaj_tipleri", "SELECT"},
          {"odeme_plani", "SELECT, UPDATE (MesajOnce, MesajGun, MesajSonra)"},
          {"personel_mesaj", "SELECT, UPDATE (Tarih)"},
          {"mesaj_tampon", "SELECT, INSERT, UPDATE, DELETE"},
          {"uyari_tampon", "SELECT, INSERT"}}},
        {"masa",
         "Velkora (masa): bütün veriyi okur ve yazar; tablo yapısını değiştiremez",
         "SELECT, INSERT, UPDATE, DELETE, LOCK TABLES, CREATE TEMPORARY TABLES",
         {{"hareketler", "DROP"}}}, // the desk's device station empties the feed with TRUNCATE
        {"rapor", "salt okunur: SQL konsolunun SELECT'leri ve raporlar (kullanıcı parolaları hariç)", "", {}, true},
    };
    return liste;
}

QString hesapAdi(const QString &onEk, const Hesap &h) { return onEk + QLatin1Char('_') + QLatin1String(h.ek); }

QString hesapMetni(const QString &ad, const QString &sunucu) { return QStringLiteral("'%1'@'%2'").arg(ad, sunucu); }

// The GRANT statements of one account on `veritabani` (whose tables are `tablolar`).
QStringList izinKomutlari(const Hesap &h, const QString &hesap, const QString &veritabani, const QStringList &tablolar) {
    const QString vt = tanimlayiciTirnakla(veritabani);
    QStringList komutlar;
    if (*h.veritabaniHaklari)
        komutlar << QStringLiteral("GRANT %1 ON %2.* TO %3").arg(QLatin1String(h.veritabaniHaklari), vt, hesap);
    for (const TabloHakki &t : h.tablolar)
        komutlar << QStringLiteral("GRANT %1 ON %2.%3 TO %4")
                        .arg(QLatin1String(t.haklar), vt, tanimlayiciTirnakla(QLatin1String(t.tablo)), hesap);
    if (h.uyelerHaricHepsiniOku)
        for (const QString &t : tablolar)
            if (t != QLatin1String("users"))
                komutlar << QStringLiteral("GRANT SELECT ON %1.%2 TO %3").arg(vt, tanimlayiciTirnakla(t), hesap);
    return komutlar;
}

// Letters and digits only: the password needs no quoting in SQL, INI or option files.
QString parolaUret() {
    static const char kAbece[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString p;
    for (int i = 0; i < 24; ++i) p += QLatin1Char(kAbece[QRandomGenerator::system()->bounded(int(sizeof kAbece - 1))]);
    return p;
}

int dbAccounts(Baglam &b) {
    const QString kullanim = QStringLiteral(
        "kullanım: velkora-ctl db accounts --print|--apply [--prefix ÖNEK] [--host MAKİNE]\n");
    bool yazdir = false, uygula = false;
    QString onEk = QStringLiteral("velkora"), sunucu = QStringLiteral("%");
    for (qsizetype i = 0; i < b.argumanlar.size(); ++i) {
        const QString &a = b.argumanlar[i];
        if (a == QLatin1String("--print")) yazdir = true;
        else if (a == QLatin1String("--apply")) uygula = true;
        else if (a == QLatin1String("--prefix") && i + 1 < b.argumanlar.size()) onEk = b.argumanlar[++i];
        else if (a == QLatin1String("--host") && i + 1 < b.argumanlar.size()) sunucu = b.argumanlar[++i];
        else {
            b.err << "velkora-ctl: " << kullanim;
            return kKullanim;
        }
    }
    static const QRegularExpression onEkBicimi(QStringLiteral("^[A-Za-z0-9_]{1,40}$"));
    static const QRegularExpression sunucuBicimi(QStringLiteral("^[A-Za-z0-9_.%:-]{1,60}$"));
    if (yazdir == uygula || !onEkBicimi.match(onEk).hasMatch() || !sunucuBicimi.match(sunucu).hasMatch()) {
        b.err << "velkora-ctl: " << kullanim;
        return kKullanim;
    }

    const BaglantiAyarlari ayar = b.ini().baglanti();
    int cikis = kTamam;
    auto db = b.baglan(ayar, true, &cikis);
    if (!db) return cikis;
    QStringList tablolar;
    {
        QSqlQuery q(*db);
        q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() "
                              "AND table_type = 'BASE TABLE' ORDER BY table_name"));
        while (q.next()) tablolar << q.value(0).toString();
    }
    for (const Hesap &h : hesaplar())
        for (const TabloHakki &t : h.tablolar)
            if (!tablolar.contains(QLatin1String(t.tablo))) {
                baglantiyiKapat(*db);
                b.err << "velkora-ctl: '" << t.tablo << "' tablosu yok; önce 'velkora-ctl db upgrade' çalıştırın\n";
                return kHata;
            }

    if (yazdir) {
        for (const Hesap &h : hesaplar()) {
            const QString hesap = hesapMetni(hesapAdi(onEk, h), sunucu);
            b.out << "-- " << hesapAdi(onEk, h) << ": " << QString::fromUtf8(h.aciklama) << "\n";
            b.out << "CREATE USER IF NOT EXISTS " << hesap << " IDENTIFIED BY '<üretilecek parola>';\n";
            for (const QString &k : izinKomutlari(h, hesap, ayar.database, tablolar)) b.out << k << ";\n";
            b.out << "\n";
        }
        baglantiyiKapat(*db);
        return kTamam;
    }

    // Passwords are kept sealed beside Velkora.ini before the accounts get them:
    // an account whose password is lost would have to be reset.
    const GizliDepo depo;
    IniDosyasi hesapDosyasi = IniDosyasi::yukle(QDir(b.ayarKlasoru).filePath(QStringLiteral("Hesaplar.ini")));
    QList<std::pair<QString, QString>> uretilen;
    for (const Hesap &h : hesaplar()) {
        const QString ad = hesapAdi(onEk, h), parola = parolaUret();
        const Sonuc<QString> muhur = depo.koru(parola);
        if (!muhur) {
            baglantiyiKapat(*db);
            b.err << "velkora-ctl: parola saklanamadı: " << muhur.hata() << "; hiçbir hesap değiştirilmedi\n";
            return kHata;
        }
        hesapDosyasi.yaz(ad, QStringLiteral("user"), ad);
        hesapDosyasi.yaz(ad, QStringLiteral("host"), sunucu);
        hesapDosyasi.yaz(ad, QStringLiteral("password"), *muhur);
        uretilen.append({ad, parola});
    }
    hesapDosyasi.sahibeOzelKaydet(true);
    if (const Sonuc<> k = hesapDosyasi.kaydet(); !k) {
        baglantiyiKapat(*db);
        b.err << "velkora-ctl: Hesaplar.ini yazılamadı: " << k.hata() << "; hiçbir hesap değiştirilmedi\n";
        return kHata;
    }

    for (qsizetype i = 0; i < hesaplar().size(); ++i) {
        const Hesap &h = hesaplar()[i];
        const QString hesap = hesapMetni(uretilen[i].first, sunucu);
        // An account made by an earlier run loses every right it had and gets the current set.
        QStringList komutlar{QStringLiteral("CREATE USER IF NOT EXISTS %1").arg(hesap),
                             QStringLiteral("ALTER USER %1 IDENTIFIED BY '%2'").arg(hesap, uretilen[i].second),
                             QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM %1").arg(hesap)};
        komutlar << izinKomutlari(h, hesap, ayar.database, tablolar);
        for (const QString &k : komutlar) {
            QSqlQuery q(*db);
            if (!q.exec(k)) {
                baglantiyiKapat(*db);
                b.err << "velkora-ctl: " << uretilen[i].first << " hesabı kurulamadı: " << q.lastError().text() << "\n";
                return kHata;
            }
        }
    }
    baglantiyiKapat(*db);
    b.out << "Hesaplar kuruldu (parolalar yalnız bu kez gösterilir; mühürlü kopyaları "
          << QDir(b.ayarKlasoru).filePath(QStringLiteral("Hesaplar.ini")) << "):\n";
    for (qsizetype i = 0; i < uretilen.size(); ++i)
        b.out << "  " << uretilen[i].first.leftJustified(24) << uretilen[i].second << "   "
              << QString::fromUtf8(hesaplar()[i].aciklama) << "\n";
    b.out << "Her programın Velkora.ini [login] user/password ayarına kendi hesabını yazın.\n";
    return kTamam;
}

const char kAyrinti[] = "kullanım: velkora-ctl db accounts --print|--apply [--prefix ÖNEK] [--host MAKİNE]\n"
                        "  Her program için yalnız işinin gerektirdiği haklarla bir veritabanı hesabı:\n"
                        "    ÖNEK_panel    panel ve istasyon (karar için okur, geçiş/hareket yazar, kontör düşer)\n"
                        "    ÖNEK_pulsend  Pulsend (mesaj planları ve kuyruğu)\n"
                        "    ÖNEK_masa     masa (bütün veri; tablo yapısı değiştiremez)\n"
                        "    ÖNEK_rapor    salt okunur (SQL konsolu, raporlar; kullanıcı parolaları hariç)\n"
                        "  --print komutları yazar; --apply hesapları kurar (varsa hakları ve parolayı yeniler),\n"
                        "  üretilen parolaları bir kez gösterir ve ayar klasöründeki Hesaplar.ini'ye mühürlü yazar.\n"
                        "  ÖNEK varsayılanı 'velkora', MAKİNE varsayılanı '%'. Velkora.ini [login] hesabı kurar.\n";

const KomutKaydi kAccounts({{"db", "accounts"},
                            "db accounts --print|--apply   her program için en az haklı veritabanı hesapları",
                            dbAccounts,
                            kAyrinti});

} // namespace
} // namespace velkora::ctl
