#include "data/Tdatalar.h"

#include <QMap>

#include "data/CevrimdisiKolonlari.h"
#include "data/Kullanicilar.h"
#include "data/KumeUyumu.h"
#include "data/Sema.h"
#include "data/UyeIndeksleri.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace velkora {

Tdatalar::Tdatalar(ModulTuru tur, const QString &ayarKlasoru)
    : tur_(tur), ini_(VelkoraIni::yukle(ayarKlasoru, tur == ModulTuru::Masa ? Program::Velkora : Program::Panel)),
      ayar_(ini_.baglanti()), ayarKlasoru_(ayarKlasoru) {}

Tdatalar::Tdatalar(ModulTuru tur, BaglantiAyarlari ayar, QString ayarKlasoru)
    : tur_(tur), ini_(VelkoraIni::yukle(ayarKlasoru, tur == ModulTuru::Masa ? Program::Velkora : Program::Panel)),
      ayar_(std::move(ayar)), ayarKlasoru_(std::move(ayarKlasoru)) {}

Tdatalar::~Tdatalar() { kapat(); }

void Tdatalar::kapat() {
    if (db_.isValid()) baglantiyiKapat(db_);
}

bool Tdatalar::baglantikur() {
    kapat();
    gunluk_ = {};
    // The desk honours `port` too: a site whose server is not on 3306 needs it.
    BaglantiSonucu b = baglan(ayar_, tur_ == ModulTuru::Masa ? QStringLiteral("masa") : QStringLiteral("panel"));
    if (!b.tamam() || !b.db.isOpen()) {
        gunluk_.baglantiHatasi = b.mesaj.isEmpty() ? QStringLiteral("bağlantı açılamadı") : b.mesaj;
        if (b.db.isValid()) baglantiyiKapat(b.db);
        return false;
    }
    db_ = b.db;

    if (tur_ == ModulTuru::Panel) {
        // The panel's datasets: a database without them cannot run the panel.
        for (const char *tablo : {"cihazlar", "kapi_gruplari", "hareketler"}) {
            QSqlQuery q(db_);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QLatin1String(tablo)))) {
                gunluk_.baglantiHatasi =
                    QStringLiteral("'%1' tablosu okunamadı: %2").arg(QLatin1String(tablo), q.lastError().text());
                kapat();
                return false;
            }
        }
        return true;
    }

    guncellemeKomutlariniCalistir();
    Guncelle();
    sifreAlaniniGenislet();
    arsivKartAnahtariniGevset();
    paraKolonlariniGenislet();
    ilkKullanici();
    // Every start, not only on an upgrade: databases already at the current
    // version may lack the member-id indexes the member windows read by.
    gunluk_.yukseltmeHatalari << uyeIndeksleriniEkle(db_).hatalar;
    // The offline-decision mark came without a version of its own either.
    const KolonSonucu isaret = cevrimdisiKolonlariniEkle(db_);
    gunluk_.cevrimdisiKolonlari = isaret.eklenenler;
    gunluk_.yukseltmeHatalari << isaret.hatalar;
    // Also every start: a table without a primary key (or, on a cluster node,
    // not InnoDB) is not replicated safely, whatever the version row says.
    // The rule-turn table came without a version of its own: made where missing.
    if (gercekTabloAdi(db_, QStringLiteral("kural_siralari")).isEmpty())
        hataYoksay(tabloTanimi(QStringLiteral("kural_siralari")) + QStringLiteral(" ENGINE=InnoDB"));
    const AnahtarSonucu anahtarlar = kumeAnahtarlariniEkle(db_);
    gunluk_.kumeAnahtarlari = anahtarlar.eklenenler;
    gunluk_.yukseltmeHatalari << anahtarlar.hatalar;
    if (gunluk_.yukseltmeYapildi) gunluk_.semaDenetimi = semaDenetle(db_);
    return true;
}

void Tdatalar::guncellemeKomutlariniCalistir() {
    // A failing statement is reported and the rest of its key is skipped (the
    // statements of one key belong together); the next key still runs, so one
    // bad line cannot keep the desk from starting.
    for (const GuncellemeKomutu &k : guncellemeKomutlari(ayarKlasoru_)) {
        for (const QString &komut : betigiBol(k.metin)) {
            QSqlQuery q(db_);
            if (!q.exec(komut)) {
                gunluk_.guncellemeHatalari.append({k.anahtar, komut, q.lastError().text()});
                break;
            }
            ++gunluk_.guncellemeKomutSayisi;
        }
    }
}

bool Tdatalar::hataYoksay(const QString &komut, const QVariantList &degerler) {
    ++gunluk_.yukseltmeKomutSayisi;
    try {
        calistir(db_, komut, degerler);
        return true;
    } catch (const VeritabaniHatasi &e) {
        gunluk_.yukseltmeHatalari.append(komut.simplified().left(60) + QStringLiteral(": ") + e.hata().text());
        return false;
    }
}

int Tdatalar::VersiyonKontrol(int v1, int v2, int v3, int v4) {
    const int beklenen[4] = {kGuncelSurum.v1, kGuncelSurum.v2, kGuncelSurum.v3, kGuncelSurum.v4};
    const int saklanan[4] = {v1, v2, v3, v4};
    for (int i = 0; i < 4; ++i)
        if (saklanan[i] != beklenen[i]) return saklanan[i] > beklenen[i] ? 1 : 0;
    return 1;
}

int Tdatalar::VersiyonKontrol() {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT v1, v2, v3, v4 FROM version WHERE id = 1")) || !q.next()) return 0;
    return VersiyonKontrol(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt());
}

void Tdatalar::Guncelle() {
    QSqlQuery q(db_);
    int current = 0;
    if (q.exec(QStringLiteral("SELECT v1, v2, v3, v4 FROM version WHERE id = 1")) && q.next()) {
        gunluk_.eskiSurum = QStringLiteral("%1.%2.%3.%4")
                                .arg(q.value(0).toInt())
                                .arg(q.value(1).toInt())
                                .arg(q.value(2).toInt())
                                .arg(q.value(3).toInt());
        current = VersiyonKontrol(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt());
    }
    V_Update(current);
}

void Tdatalar::V_Update(int current) {
    if (current == 0) VeritabaniUpdate(1);
}

bool Tdatalar::AlanVarmi(const QString &tablo, const QString &alan) {
    // A server on Linux compares table names with their letter case: look the
    // real name up first, so "Mesaj_Tipleri" finds mesaj_tipleri.
    const QString gercek = gercekTabloAdi(db_, tablo);
    if (gercek.isEmpty()) return false;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("Show Columns from ") + tanimlayiciTirnakla(gercek))) return false;
    while (q.next())
        if (q.value(0).toString().compare(alan, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool Tdatalar::arsivTablosuOlustur(const QString &canliTablo, const QString &arsivTablo) {
    // The live table's definition from the current schema under the archive's
    // name, so whole rows copy both ways. InnoDB, the engine new databases
    // use; a plain create, so an archive that is already there (with its rows)
    // makes it fail and stays as it is.
    static const QRegularExpression bas(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+`?\w+`?)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString tanim = tabloTanimi(canliTablo);
    if (tanim.isEmpty()) {
        ++gunluk_.yukseltmeKomutSayisi;
        gunluk_.yukseltmeHatalari.append(QStringLiteral("'%1' tablosunun tanımı yok").arg(canliTablo));
        return false;
    }
    tanim.replace(bas, QStringLiteral("CREATE TABLE ") + arsivTablo);
    QSqlQuery q(db_);
    if (q.exec(tanim + QStringLiteral(" ENGINE=InnoDB"))) {
        ++gunluk_.yukseltmeKomutSayisi;
        return true;
    }
    // A server without InnoDB: its default engine will do (the archive works
    // without transactions too).
    if (hataNumarasi(q.lastError()) == SunucuHatasi::BilinmeyenMotor) return hataYoksay(tanim);
    ++gunluk_.yukseltmeKomutSayisi;
    gunluk_.yukseltmeHatalari.append(QStringLiteral("CREATE TABLE ") + arsivTablo + QStringLiteral(": ") +
                                     q.lastError().text());
    return false;
}

void Tdatalar::VeritabaniUpdate(int flag) {
    if (flag != 1) return;
    gunluk_.yukseltmeYapildi = true;
    // Table names exactly as the schema has them (lower case): a server on Linux
    // would not find "Personel_Plan".
    hataYoksay(QStringLiteral("Alter Table personel_plan drop __GunlukHak "));
    hataYoksay(QStringLiteral("Alter Table personel_plan drop __KontorVarsa "));
    hataYoksay(QStringLiteral("Alter Table personel_mesaj Add GonderimSekli tinyint(2) default '0'"));
    hataYoksay(QStringLiteral("Alter Table personel_mesaj Add UyariVer tinyint(2) default '0'"));
    hataYoksay(QStringLiteral("Alter Table mesaj_tampon Add MailAdres varchar(40) default '' "));
    hataYoksay(QStringLiteral("Alter Table mesaj_tampon Add GonderimSekli tinyint(2) default '0'"));
    if (!AlanVarmi(QStringLiteral("mesaj_tipleri"), QStringLiteral("Sabit"))) {
        hataYoksay(QStringLiteral("Alter Table mesaj_tipleri Add Sabit tinyint(2) default '0'"));
        hataYoksay(QStringLiteral("UPDATE mesaj_tipleri SET Sabit = ID WHERE ID < 6"));
        hataYoksay(QStringLiteral("INSERT INTO mesaj_tipleri (MesajAdi, Tip, MesajKalip, Sabit) VALUES (?, ?, ?, ?)"),
                   {QStringLiteral("Üyelik Sonu"), 2, QStringLiteral("Üyeliğinizin bitmesine [GÜN] gün kalmıştır."), 6});
    }
    hataYoksay(QStringLiteral("Alter Table gonderilen_mesajlar Add MailAdres varchar(40) default '' "));
    for (const QString &arsiv : arsivTablolari()) arsivTablosuOlustur(arsiv.mid(QStringLiteral("silinen_").size()), arsiv);
    arsivTablosuOlustur(QStringLiteral("uyari_tampon"), QStringLiteral("uyari_tampon"));
    hataYoksay(QStringLiteral("truncate version"));
    hataYoksay(QStringLiteral("INSERT INTO version (id, v1, v2, v3, v4) VALUES (1, ?, ?, ?, ?)"),
               {kGuncelSurum.v1, kGuncelSurum.v2, kGuncelSurum.v3, kGuncelSurum.v4});
}

bool Tdatalar::sifreAlaniniGenislet() {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.columns "
                               "WHERE table_schema = DATABASE() AND table_name = 'users' AND column_name = 'sifre'")) ||
        !q.next())
        return false;
    if (q.value(0).toLongLong() >= 255) return true;
    QSqlQuery degistir(db_);
    if (!degistir.exec(QStringLiteral("ALTER TABLE users MODIFY sifre varchar(255) DEFAULT ''"))) {
        gunluk_.ilkKullaniciHatasi = QStringLiteral("users.sifre genişletilemedi: ") + degistir.lastError().text();
        return false;
    }
    gunluk_.sifreGenisletildi = true;
    return true;
}

bool Tdatalar::arsivKartAnahtariniGevset() {
    const QString tablo = gercekTabloAdi(db_, QStringLiteral("silinen_personel_kartlari"));
    if (tablo.isEmpty()) return false;
    QStringList anahtarlar;
    try {
        QSqlQuery q = calistir(db_,
                               QStringLiteral("SELECT DISTINCT index_name FROM information_schema.statistics "
                                              "WHERE table_schema = DATABASE() AND table_name = ? AND non_unique = 0 "
                                              "AND column_name = 'kartno' AND index_name <> 'PRIMARY'"),
                               {tablo});
        while (q.next()) anahtarlar << q.value(0).toString();
    } catch (const VeritabaniHatasi &e) {
        gunluk_.yukseltmeHatalari.append(tablo + QStringLiteral(" anahtarları okunamadı: ") + e.hata().text());
        return false;
    }
    bool tamam = true;
    for (const QString &a : anahtarlar) {
        const QString ad = tanimlayiciTirnakla(a);
        QSqlQuery q(db_);
        if (q.exec(
                QStringLiteral("ALTER TABLE %1 DROP INDEX %2, ADD KEY %2 (kartno)").arg(tanimlayiciTirnakla(tablo), ad))) {
            gunluk_.arsivKartAnahtariGevsetildi = true;
        } else {
            gunluk_.yukseltmeHatalari.append(tablo + QStringLiteral(" kart anahtarı değiştirilemedi: ") +
                                             q.lastError().text());
            tamam = false;
        }
    }
    return tamam;
}

namespace {
struct ParaKolonu {
    const char *tablo;
    const char *kolon;
    bool bosOlamaz; // NOT NULL in the table definition
};
// Every money column; the archive copies of the member tables follow.
const ParaKolonu kParaKolonlari[] = {
    {"uyelik_dereceleri", "ucret", false},
    {"uyelik_kayitlari", "Ucret", false},
    {"uyelik_kayitlari", "iskonto", false},
    {"uyelik_kayitlari", "Odenen", false},
    {"uyelik_kayitlari", "Kalan", false},
    {"odeme_plani", "Ucret", true},
    {"odeme_plani", "Odenen", true},
    {"odeme_plani", "Kalan", true},
    {"odemeler", "Ucret", true},
    {"kapi_gruplari", "Ucret", false},
    {"ziyaretci_kartlari", "toplamucret", false},
    {"ziyaretci_kartlari", "odenen", false},
    {"ziyaretci_kartlari", "kalan", false},
    {"gunluk_ziyaretler", "ucret", false},
    {"sonuctable", "Ucret", false},
};
} // namespace

bool Tdatalar::paraKolonlariniGenislet() {
    // Table by table: one ALTER per table rewrites it once.
    QMap<QString, QStringList> degisecek; // real table name -> MODIFY clauses
    QMap<QString, QStringList> kolonAdlari;
    QStringList tablolar;
    for (const ParaKolonu &k : kParaKolonlari) {
        for (const QString &ad : {QString::fromLatin1(k.tablo), QStringLiteral("silinen_") + QLatin1String(k.tablo)}) {
            QSqlQuery q(db_);
            q.prepare(QStringLiteral("SELECT table_name, column_name, data_type, numeric_precision, numeric_scale "
                                     "FROM information_schema.columns WHERE table_schema = DATABASE() "
                                     "AND LOWER(table_name) = LOWER(?) AND LOWER(column_name) = LOWER(?)"));
            q.addBindValue(ad);
            q.addBindValue(QString::fromLatin1(k.kolon));
            if (!q.exec()) {
                gunluk_.paraGenisletmeHatalari << ad + QStringLiteral(": ") + q.lastError().text();
                continue;
            }
            if (!q.next()) continue; // no such table or column here (an archive not made yet)
            if (q.value(2).toString().compare(QStringLiteral("decimal"), Qt::CaseInsensitive) == 0 &&
                q.value(3).toInt() == 15 && q.value(4).toInt() == 3)
                continue;
            const QString tablo = q.value(0).toString();
            const QString kolon = q.value(1).toString();
            if (!degisecek.contains(tablo)) tablolar << tablo;
            degisecek[tablo] << QStringLiteral("MODIFY `%1` decimal(15,3) %2DEFAULT '0.000'")
                                    .arg(kolon, k.bosOlamaz ? QStringLiteral("NOT NULL ") : QString());
            kolonAdlari[tablo] << tablo + u'.' + kolon;
        }
    }
    bool tamam = gunluk_.paraGenisletmeHatalari.isEmpty();
    for (const QString &tablo : tablolar) {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("ALTER TABLE `%1` %2").arg(tablo, degisecek[tablo].join(QStringLiteral(", "))))) {
            gunluk_.paraGenisletmeHatalari << tablo + QStringLiteral(": ") + q.lastError().text();
            tamam = false;
            continue;
        }
        gunluk_.paraGenisletilen << kolonAdlari[tablo];
    }
    return tamam;
}

bool Tdatalar::ilkKullanici() {
    const Sonuc<IlkKullaniciSonucu> s = ilkKullaniciEkle(db_, ayar_.user, ayar_.password);
    gunluk_.ilkKullaniciEklendi = s && *s == IlkKullaniciSonucu::Eklendi;
    if (!s) gunluk_.ilkKullaniciHatasi = s.hata();
    return bool(s);
}

} // namespace velkora
