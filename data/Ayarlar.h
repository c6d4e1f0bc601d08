#pragma once
// Velkora.ini (connection, behaviour settings, remembered login) and Update.ini.

#include "data/IniDosyasi.h"
#include "db/BaglantiAyarlari.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace velkora {

enum class Program { Velkora, Panel, Pulsend };

struct DavranisAyarlari {
    int cihazmodel = 0;
    int tetiksuresi = 30;
    int pespesegecisaraligi = 5;
    Para KontorUcreti = Para::tam(1);
    QTime EkSaat = QTime(1, 0, 0);
    bool izinsizlerikaydet = false;
    int izinlisesi = 0;
    int izinsizsesi = 2;
    int denemesayisi = 5;
    int beklemesuresi = 60;
    int OzelIzinYasaklasin = 1;
    int HareketSilLimit = 500;
    int HareketSilSayi = 100;
    // Doors decide from a local snapshot while no database answers (off: they refuse).
    bool CevrimdisiGecis = false;
    int CevrimdisiAzamiSaat = 24;    // a snapshot older than this many hours is not used
    std::optional<bool> ResimGoster; // missing until the desk writes it
    bool ElleKapiAc = false;
    int comport = 1;
    int mwbekle1 = 700;
    int mwbekle2Ilk = 100;   // `mwbekle2` read with default 100 ...
    int mwbekle2Ikinci = 20; // ... and again with default 20
    QString sirket = QStringLiteral("Şirket");
    QString departman = QStringLiteral("Departman");
    QString bolum = QStringLiteral("Bölüm");
};

struct HatirlananGiris {
    QString kullaniciadi = QStringLiteral("root");
    bool parolahatirla = false;
    QString parola; // as stored: protected form (or plain text of an old installation)
};

// "hh:mm" or "hh:mm:ss"; anything else → nullopt.
std::optional<QTime> saatOku(const QString &metin);

class VelkoraIni {
public:
    static constexpr const char *kDosyaAdi = "Velkora.ini";

    // Reads <klasor>/Velkora.ini; a missing file gives every default.
    static VelkoraIni yukle(const QString &klasor, Program program);

    const BaglantiAyarlari &baglanti() const { return baglanti_; }
    const DavranisAyarlari &ayarlar() const { return ayarlar_; }
    const HatirlananGiris &giris() const { return giris_; }
    const IniDosyasi &dosya() const { return dosya_; }

    // The keys the programs write; every other line of the file stays.
    Sonuc<> hatirlananGirisYaz(const HatirlananGiris &giris);
    Sonuc<> resimGosterYaz(bool deger);
    Sonuc<> kontorUcretiYaz(Para deger);
    Sonuc<> ekSaatYaz(const QTime &deger);

private:
    IniDosyasi dosya_;
    BaglantiAyarlari baglanti_;
    DavranisAyarlari ayarlar_;
    HatirlananGiris giris_;
};

// Update.ini, section DataUpdate: the statement texts to run at start, in key
// order, already without the keys that are missing or shorter than 6 characters.
struct GuncellemeKomutu {
    QString anahtar;
    QString metin;
};
QList<GuncellemeKomutu> guncellemeKomutlari(const QString &klasor);

} // namespace velkora
