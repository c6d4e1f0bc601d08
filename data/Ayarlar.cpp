/*
 * Loads the two INI files into typed settings and writes single keys back. `yukle` keeps the
 * parsed file inside the object and fills the connection, behaviour and login structs from it,
 * with the struct defaults standing in for most missing keys. Each write method changes the file
 * object and the matching struct together and then saves, so the getters agree with what was
 * written without a reload. Update.ini is read separately into a plain list and is never written
 * here.
 */
#include "data/Ayarlar.h"

#include "helpers/Yardimcilar.h"

#include <QDir>
#include <algorithm>

namespace velkora {
namespace {
const QString kLogin = QStringLiteral("login");
const QString kAyarlar = QStringLiteral("ayarlar");
const QString kKullanicilar = QStringLiteral("kullanicilar");
} // namespace

// "7:30" gives 07:30:00, since the seconds stay 0 when they are left out. "7" has too few parts,
// "7:xx" is not a number and "24:00" is out of range, so all three give nullopt.
std::optional<QTime> saatOku(const QString &metin) {
    const QStringList p = metin.trimmed().split(u':');
    if (p.size() < 2 || p.size() > 3) return std::nullopt;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < p.size(); ++i) {
        bool tamam = false;
        v[i] = p[i].trimmed().toInt(&tamam);
        if (!tamam) return std::nullopt;
    }
    const QTime t(v[0], v[1], v[2]);
    if (!t.isValid()) return std::nullopt;
    return t;
}

VelkoraIni VelkoraIni::yukle(const QString &klasor, Program program) {
    VelkoraIni ini;
    ini.dosya_ = IniDosyasi::yukle(QDir(klasor).filePath(QString::fromLatin1(kDosyaAdi)));
    // Set at load, before any write method can call `kaydet` on this object.
    ini.dosya_.sahibeOzelKaydet(true); // [login] password
    const IniDosyasi &d = ini.dosya_;

    BaglantiAyarlari &b = ini.baglanti_;
    b.server = d.metin(kLogin, QStringLiteral("server"), b.server);
    b.user = d.metin(kLogin, QStringLiteral("user"), b.user);
    // The default database is the one setting here that depends on the program; a `database` key
    // in the file overrides it for all of them.
    b.database = d.metin(kLogin, QStringLiteral("database"),
                         program == Program::Pulsend ? QStringLiteral("Velkora") : QStringLiteral("access"));
    b.password = d.metin(kLogin, QStringLiteral("password"));
    b.port = d.tamsayi(kLogin, QStringLiteral("port"), b.port);
    // A server that stops answering must not hold a door or a window for long:
    // every connection has both time-outs, so 0 or less takes the default too.
    const auto sure = [&](const QString &anahtar, int varsayilan) {
        const int sn = d.tamsayi(kLogin, anahtar, varsayilan);
        return sn >= 1 ? sn : varsayilan;
    };
    b.okumaSuresiSn = sure(QStringLiteral("readtimeout"), b.okumaSuresiSn);
    b.yazmaSuresiSn = sure(QStringLiteral("writetimeout"), b.yazmaSuresiSn);

    DavranisAyarlari &a = ini.ayarlar_;
    // The field's present value is passed as the default, so a missing key leaves the struct's
    // initial value as it is.
    auto tam = [&](const char *anahtar, int &alan) { alan = d.tamsayi(kAyarlar, QString::fromLatin1(anahtar), alan); };
    tam("cihazmodel", a.cihazmodel);
    tam("tetiksuresi", a.tetiksuresi);
    tam("pespesegecisaraligi", a.pespesegecisaraligi);
    a.KontorUcreti = d.para(kAyarlar, QStringLiteral("KontorUcreti"), a.KontorUcreti);
    // A time that `saatOku` cannot read keeps the default of one hour, just as a missing key does.
    if (const auto ek = d.deger(kAyarlar, QStringLiteral("EkSaat"))) a.EkSaat = saatOku(*ek).value_or(a.EkSaat);
    a.izinsizlerikaydet = d.mantiksal(kAyarlar, QStringLiteral("izinsizlerikaydet"), a.izinsizlerikaydet);
    tam("izinlisesi", a.izinlisesi);
    tam("izinsizsesi", a.izinsizsesi);
    tam("denemesayisi", a.denemesayisi);
    tam("beklemesuresi", a.beklemesuresi);
    tam("OzelIzinYasaklasin", a.OzelIzinYasaklasin);
    tam("HareketSilLimit", a.HareketSilLimit);
    tam("HareketSilSayi", a.HareketSilSayi);
    a.CevrimdisiGecis = d.mantiksal(kAyarlar, QStringLiteral("CevrimdisiGecis"), a.CevrimdisiGecis);
    tam("CevrimdisiAzamiSaat", a.CevrimdisiAzamiSaat);
    // 0 or a negative number of hours goes back to the struct's default of 24.
    if (a.CevrimdisiAzamiSaat < 1) a.CevrimdisiAzamiSaat = DavranisAyarlari{}.CevrimdisiAzamiSaat;
    // Read only when the key exists, so that "never chosen" stays an empty optional and can be
    // told from a stored false.
    if (d.deger(kAyarlar, QStringLiteral("ResimGoster")))
        a.ResimGoster = d.mantiksal(kAyarlar, QStringLiteral("ResimGoster"), false);
    a.ElleKapiAc = d.mantiksal(kAyarlar, QStringLiteral("ElleKapiAc"), a.ElleKapiAc);
    tam("comport", a.comport);
    tam("mwbekle1", a.mwbekle1);
    // One key fills two fields: `mwbekle2=50` puts 50 in both, while a missing key leaves 100 in
    // the first and 20 in the second.
    tam("mwbekle2", a.mwbekle2Ilk);
    tam("mwbekle2", a.mwbekle2Ikinci);
    a.sirket = d.metin(kAyarlar, QStringLiteral("sirket"), a.sirket);
    a.departman = d.metin(kAyarlar, QStringLiteral("departman"), a.departman);
    a.bolum = d.metin(kAyarlar, QStringLiteral("bolum"), a.bolum);

    HatirlananGiris &g = ini.giris_;
    g.kullaniciadi = d.metin(kKullanicilar, QStringLiteral("kullaniciadi"), g.kullaniciadi);
    // Only "1", with blanks around it allowed, turns this on; "true" or "yes" counts as off.
    g.parolahatirla = d.metin(kKullanicilar, QStringLiteral("parolahatirla"), QStringLiteral("0")).trimmed() ==
                      QStringLiteral("1");
    // A password left in the file is not loaded while remembering is off.
    if (g.parolahatirla) g.parola = d.metin(kKullanicilar, QStringLiteral("parola"));
    return ini;
}

Sonuc<> VelkoraIni::hatirlananGirisYaz(const HatirlananGiris &giris) {
    dosya_.yaz(kKullanicilar, QStringLiteral("kullaniciadi"), giris.kullaniciadi);
    dosya_.yaz(kKullanicilar, QStringLiteral("parolahatirla"),
               giris.parolahatirla ? QStringLiteral("1") : QStringLiteral("0"));
    // Turning remembering off overwrites the stored password with an empty text, so the old one
    // does not stay in the file; the copy in `giris_` is cleared below for the same reason.
    dosya_.yaz(kKullanicilar, QStringLiteral("parola"), giris.parolahatirla ? giris.parola : QString());
    giris_ = giris;
    if (!giris.parolahatirla) giris_.parola.clear();
    // The struct is already changed by now, so after a failed save the getters still give the new
    // values and the returned result is the only sign of the failure.
    return dosya_.kaydet();
}

Sonuc<> VelkoraIni::resimGosterYaz(bool deger) {
    dosya_.yaz(kAyarlar, QStringLiteral("ResimGoster"), deger ? QStringLiteral("1") : QStringLiteral("0"));
    ayarlar_.ResimGoster = deger;
    return dosya_.kaydet();
}

Sonuc<> VelkoraIni::kontorUcretiYaz(Para deger) {
    dosya_.yaz(kAyarlar, QStringLiteral("KontorUcreti"), deger.sadeMetin());
    ayarlar_.KontorUcreti = deger;
    return dosya_.kaydet();
}

Sonuc<> VelkoraIni::ekSaatYaz(const QTime &deger) {
    // The text has to stay in a form `saatOku` accepts, since the next `yukle` reads this key
    // through it.
    dosya_.yaz(kAyarlar, QStringLiteral("EkSaat"), SaatYazi(deger));
    ayarlar_.EkSaat = deger;
    return dosya_.kaydet();
}

QList<GuncellemeKomutu> guncellemeKomutlari(const QString &klasor) {
    const IniDosyasi d = IniDosyasi::yukle(QDir(klasor).filePath(QStringLiteral("Update.ini")));
    const QString bolum = QStringLiteral("DataUpdate");
    int sayi = d.tamsayi(bolum, QStringLiteral("SatirSayisi"), 0);
    // Without a usable count the keys Update1 to Update100 are tried.
    if (sayi <= 0) sayi = 100;
    QList<GuncellemeKomutu> komutlar;
    // `sayi` is the highest key number tried, not the number of commands found: with 3, and
    // Update2 missing, the list holds Update1 and Update3. Counting up also puts Update2 before
    // Update10, which sorting by text would not.
    for (int n = 1; n <= sayi; ++n) {
        const QString anahtar = QStringLiteral("Update%1").arg(n);
        const QString metin = d.metin(bolum, anahtar);
        if (metin.size() < 6) continue;
        komutlar.append({anahtar, metin});
    }
    return komutlar;
}

} // namespace velkora
