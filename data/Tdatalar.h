#pragma once
// The data module: owns the database connection of a program that runs the
// access engine and prepares the database when it connects. No widgets here:
// the windows bind to it and show what it reports.

#include "data/Ayarlar.h"
#include "data/SemaDenetimi.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace velkora {

// The desk (`Velkora`) prepares the database; the panel only connects.
enum class ModulTuru { Masa, Panel };

// One Update.ini statement that the server refused; the rest of that key's
// script is skipped, the next key runs.
struct GuncellemeHatasi {
    QString anahtar; // "Update2"
    QString komut;
    QString hata;
};

// What the connection step did, for the desk to show and velkora-ctl to print.
struct BaglantiGunlugu {
    QString baglantiHatasi;
    int guncellemeKomutSayisi = 0; // Update.ini statements that ran
    QList<GuncellemeHatasi> guncellemeHatalari;
    bool yukseltmeYapildi = false;
    QString eskiSurum;             // stored version before the check ("" = no row or no table)
    int yukseltmeKomutSayisi = 0;  // upgrade statements sent
    QStringList yukseltmeHatalari; // upgrade statements that failed (ignored)
    // After an upgrade: the database compared with the defined schema, so a
    // statement that failed is named instead of hiding behind the new version.
    std::optional<SemaDenetimi> semaDenetimi;
    bool sifreGenisletildi = false;           // users.sifre widened for the hash strings
    bool arsivKartAnahtariGevsetildi = false; // archive card key made non-unique
    QStringList paraGenisletilen;             // money columns widened to DECIMAL(15,3) now ("odemeler.Ucret")
    QStringList paraGenisletmeHatalari;
    // Primary keys added where a table had none, and tables moved to InnoDB on
    // a cluster node ("odemeler(id)", "kartlar: InnoDB").
    QStringList kumeAnahtarlari;
    QStringList cevrimdisiKolonlari; // the offline-decision mark added now ("hareketler.cevrimdisi")
    bool ilkKullaniciEklendi = false;
    QString ilkKullaniciHatasi;
};

class Tdatalar {
public:
    // Reads Velkora.ini (and, when connecting, Update.ini for the desk) from the
    // settings folder; the second form connects with the given settings instead
    // of the file's [login] (the panel sets them in its window).
    Tdatalar(ModulTuru tur, const QString &ayarKlasoru);
    Tdatalar(ModulTuru tur, BaglantiAyarlari ayar, QString ayarKlasoru);
    ~Tdatalar();
    Tdatalar(const Tdatalar &) = delete;
    Tdatalar &operator=(const Tdatalar &) = delete;

    // Desk: connect, run Update.ini, check and upgrade the schema, create the
    // first user of an empty `users` table. Panel: connect and make sure the
    // tables it reads are there. False when the connection failed.
    bool baglantikur();

    // Schema check and upgrade (desk only; called by baglantikur).
    void Guncelle();
    // 1 when the stored version is 3.1.0.5 or newer, 0 when older or unreadable.
    int VersiyonKontrol();
    static int VersiyonKontrol(int v1, int v2, int v3, int v4);
    void V_Update(int current);
    void VeritabaniUpdate(int flag);
    // The table is found whatever the letter case it is given in.
    bool AlanVarmi(const QString &tablo, const QString &alan);

    // Adds the first user when `users` is empty: the database user name, the
    // Argon2id hash of the database password, device-station right.
    bool ilkKullanici();

    // Widens `users.sifre` of an older database to hold an Argon2id string
    // (about 100 characters); a column that is wide enough is left alone.
    bool sifreAlaniniGenislet();
    // Widens the money columns of an older database (single-precision FLOAT,
    // which loses cents above about 42 000) to DECIMAL(15,3), archive tables
    // too; values are kept. A column already DECIMAL(15,3) is left alone, so
    // running it again changes nothing. False when a table could not be widened.
    bool paraKolonlariniGenislet();

    // Cards are reused, so the archive may hold one card number for several
    // deleted members: a unique key on `kartno` of the archived member table
    // (copied from the live table by older releases) becomes a plain key. A
    // database without it is left alone.
    bool arsivKartAnahtariniGevset();

    const QSqlDatabase &baglanti() const { return db_; }
    bool bagli() const { return db_.isValid() && db_.isOpen(); }
    const BaglantiAyarlari &baglantiAyarlari() const { return ayar_; }
    // The settings read when the module was made (behaviour settings, the
    // menu caption words `sirket`, `departman`, `bolum`).
    const VelkoraIni &ini() const { return ini_; }
    const BaglantiGunlugu &gunluk() const { return gunluk_; }
    void kapat();

private:
    void guncellemeKomutlariniCalistir();
    // The upgrade's runner: one statement, its error ignored (and noted).
    bool hataYoksay(const QString &komut, const QVariantList &degerler = {});
    bool arsivTablosuOlustur(const QString &canliTablo, const QString &arsivTablo);

    ModulTuru tur_;
    VelkoraIni ini_;
    BaglantiAyarlari ayar_;
    QString ayarKlasoru_;
    QSqlDatabase db_;
    BaglantiGunlugu gunluk_;
};

} // namespace velkora
