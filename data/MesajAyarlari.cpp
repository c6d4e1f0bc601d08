/*
 * Moves the SMS settings, the mail settings and the date column choices between MesajAyar.ini and
 * a MesajAyarlari object. yukle reads all three groups at once, while each save method writes one:
 * it loads the file afresh, changes its own keys and saves, so edits of another group held in
 * memory are not written along. Passwords go through parolaAc on the way in and parolaYaz on the
 * way out, and a failed seal ends the save before the file is written.
 */
#include "data/MesajAyarlari.h"

#include "data/IniDosyasi.h"

#include <QDir>

namespace velkora {
namespace {

const QString kMesajAyar = QStringLiteral("MesajAyar");
const QString kMailAyar = QStringLiteral("MailAyar");
const QString kOzelAlanlar = QStringLiteral("OzelAlanlar");

QString dosyaYolu(const QString &klasor) { return QDir(klasor).filePath(QString::fromLatin1(MesajAyarlari::kDosyaAdi)); }

// Gives the opened password, cut to `boy`. The cut comes after opening because a shortened sealed
// text could not be opened any more. With a null `uyarilar` a failure shows only as an empty
// password.
QString parolaAc(const IniDosyasi &d, const QString &bolum, const GizliDepo &depo, int boy, QStringList *uyarilar) {
    const QString saklanan = d.metin(bolum, QStringLiteral("Parola"));
    if (saklanan.isEmpty()) return {};
    const Sonuc<QString> acik = depo.ac(saklanan);
    if (!acik) {
        if (uyarilar) uyarilar->append(QStringLiteral("%1 bölümündeki parola açılamadı: %2").arg(bolum, acik.hata()));
        return {};
    }
    return acik->left(boy);
}

// Changes the loaded settings in memory only; the caller must still call kaydet. An empty password
// is written as an empty value without asking the store, which is how a saved password is cleared.
Sonuc<> parolaYaz(IniDosyasi &d, const QString &bolum, const QString &parola, const GizliDepo &depo) {
    if (parola.isEmpty()) {
        d.yaz(bolum, QStringLiteral("Parola"), QString());
        return {};
    }
    const Sonuc<QString> korunmus = depo.koru(parola);
    // never fall back to writing the secret in the clear
    if (!korunmus) return Sonuc<>::basarisiz(korunmus.hata());
    d.yaz(bolum, QStringLiteral("Parola"), *korunmus);
    return {};
}

} // namespace

const QString MesajAyarlari::kVarsayilanKalip = QStringLiteral(
    "islem=1&user=[user]&pass=[password]&mesaj=[mesaj]&numaralar=[numaralar]&baslik=[baslik]");

QString MesajAyarlari::varsayilanAdres(Program program) {
    return program == Program::Pulsend ? QStringLiteral("http://sms.velkora.local/api-center/")
                                       : QStringLiteral("http://sms.velkora.local/toplusms.asp");
}

MesajAyarlari MesajAyarlari::yukle(const QString &klasor, Program program, const GizliDepo &depo, QStringList *uyarilar) {
    const IniDosyasi d = IniDosyasi::yukle(dosyaYolu(klasor));
    MesajAyarlari a;
    // The cut applies to the default as well, so a longer default would also be shortened to
    // `boy`.
    auto metin = [&](const QString &bolum, const QString &anahtar, int boy, const QString &varsayilan = {}) {
        return d.metin(bolum, anahtar, varsayilan).left(boy);
    };

    SmsAyarlari &s = a.sms;
    s.Adres = metin(kMesajAyar, "Adres", kAdresBoyu, varsayilanAdres(program));
    s.Kullanici = metin(kMesajAyar, "Kullanici", kSmsKullaniciBoyu);
    s.Parola = parolaAc(d, kMesajAyar, depo, kSmsParolaBoyu, uyarilar);
    s.Gonderen = metin(kMesajAyar, "Gonderen", kGonderenBoyu);
    s.MesajKalibi = metin(kMesajAyar, "MesajKalibi", kKalipBoyu, kVarsayilanKalip);
    s.MesajOperatorNo = d.tamsayi(kMesajAyar, QStringLiteral("MesajOperatorNo"), 2);
    s.KarakterDegistir = d.tamsayi(kMesajAyar, QStringLiteral("KarakterDegistir"), 0);
    // Separators are trimmed but have no length limit; one made of blanks alone becomes empty and
    // so means the operator's default.
    s.NumaraAyraci1 = d.metin(kMesajAyar, QStringLiteral("NumaraAyraci1")).trimmed();
    s.NumaraAyraci2 = d.metin(kMesajAyar, QStringLiteral("NumaraAyraci2")).trimmed();

    MailAyarlari &m = a.mail;
    m.MailBasligi = metin(kMailAyar, "MailBasligi", kMailBasligiBoyu);
    m.Server = metin(kMailAyar, "Server", kServerBoyu);
    m.Kullanici = metin(kMailAyar, "Kullanici", kMailKullaniciBoyu);
    m.Parola = parolaAc(d, kMailAyar, depo, kMailParolaBoyu, uyarilar);
    m.Port = d.tamsayi(kMailAyar, QStringLiteral("Port"), 587);
    m.Kimden = metin(kMailAyar, "Kimden", kKimdenBoyu);
    m.YanitlamaAdresi = metin(kMailAyar, "YanitlamaAdresi", kYanitlamaBoyu);
    m.GuvenliBaglanti = d.mantiksal(kMailAyar, QStringLiteral("GuvenliBaglanti"), true);

    // Runs one past kSecilebilirAlan to take in Alan21. Empty columns are skipped but numbers are
    // kept: with Alan1 and Alan3 filled the list holds numbers 1 and 3, so a position in the list
    // is not the field's number.
    for (int n = 1; n <= 21; ++n) {
        const QString sutun = metin(kOzelAlanlar, QStringLiteral("Alan%1").arg(n), kAlanBoyu);
        if (sutun.trimmed().isEmpty()) continue;
        a.ozelAlanlar.append({n, sutun.trimmed(), d.metin(kOzelAlanlar, QStringLiteral("Alanisim%1").arg(n))});
    }
    return a;
}

QStringList MesajAyarlari::tarihSutunlari() const {
    QStringList liste;
    for (const OzelAlan &a : ozelAlanlar) liste.append(a.sutun);
    return liste;
}

// Selects by `numara`, not by position, since gaps in the file make the two differ.
QList<OzelAlan> MesajAyarlari::secilebilirAlanlar() const {
    QList<OzelAlan> liste;
    for (const OzelAlan &a : ozelAlanlar)
        if (a.numara <= 20) liste.append(a);
    return liste;
}

// MesajKalibi, MesajOperatorNo, KarakterDegistir and the two separators are not written here, so
// changes to them in `sms` do not reach the file through this method.
Sonuc<> MesajAyarlari::smsKaydet(const QString &klasor, const GizliDepo &depo) const {
    IniDosyasi d = IniDosyasi::yukle(dosyaYolu(klasor));
    d.sahibeOzelKaydet(true); // gateway and mail passwords
    d.yaz(kMesajAyar, QStringLiteral("Adres"), sms.Adres.left(kAdresBoyu));
    d.yaz(kMesajAyar, QStringLiteral("Gonderen"), sms.Gonderen.left(kGonderenBoyu));
    d.yaz(kMesajAyar, QStringLiteral("Kullanici"), sms.Kullanici.left(kSmsKullaniciBoyu));
    // Returning here drops the values set above as well, because they exist only in `d` until
    // kaydet; the file keeps its old address and user along with its old password.
    if (Sonuc<> p = parolaYaz(d, kMesajAyar, sms.Parola.left(kSmsParolaBoyu), depo); !p) return p;
    return d.kaydet();
}

Sonuc<> MesajAyarlari::mailKaydet(const QString &klasor, const GizliDepo &depo) {
    // Sets the reply address in the object itself, which is why this method is not const; the new
    // value stays there even when the save fails. MailBasligi and GuvenliBaglanti are not written
    // by this method.
    mail.YanitlamaAdresi = mail.Kimden.left(kKimdenBoyu);
    IniDosyasi d = IniDosyasi::yukle(dosyaYolu(klasor));
    d.sahibeOzelKaydet(true);
    d.yaz(kMailAyar, QStringLiteral("Server"), mail.Server.left(kServerBoyu));
    d.yaz(kMailAyar, QStringLiteral("Kullanici"), mail.Kullanici.left(kMailKullaniciBoyu));
    if (Sonuc<> p = parolaYaz(d, kMailAyar, mail.Parola.left(kMailParolaBoyu), depo); !p) return p;
    d.yaz(kMailAyar, QStringLiteral("Port"), QString::number(mail.Port));
    d.yaz(kMailAyar, QStringLiteral("Kimden"), mail.Kimden.left(kKimdenBoyu));
    d.yaz(kMailAyar, QStringLiteral("YanitlamaAdresi"), mail.YanitlamaAdresi);
    return d.kaydet();
}

Sonuc<> MesajAyarlari::ozelAlanlarKaydet(const QString &klasor, const QList<OzelAlan> &alanlar) {
    if (alanlar.size() > kSecilebilirAlan)
        return Sonuc<>::basarisiz(QStringLiteral("En çok %1 tarih alanı tanımlanabilir.").arg(kSecilebilirAlan));
    IniDosyasi d = IniDosyasi::yukle(dosyaYolu(klasor));
    d.sahibeOzelKaydet(true);
    QList<OzelAlan> yeni;
    // With two columns given, numbers 1 and 2 are written and 3 to 20 are emptied, but only where
    // deger reports an old entry, so unused numbers do not gain blank keys.
    for (int n = 1; n <= kSecilebilirAlan; ++n) {
        const QString alanAnahtari = QStringLiteral("Alan%1").arg(n), isimAnahtari = QStringLiteral("Alanisim%1").arg(n);
        if (n <= alanlar.size()) {
            const OzelAlan &a = alanlar.at(n - 1);
            yeni.append({n, a.sutun.trimmed().left(kAlanBoyu), a.isim.trimmed()});
            d.yaz(kOzelAlanlar, alanAnahtari, yeni.last().sutun);
            d.yaz(kOzelAlanlar, isimAnahtari, yeni.last().isim);
        } else if (d.deger(kOzelAlanlar, alanAnahtari) || d.deger(kOzelAlanlar, isimAnahtari)) {
            d.yaz(kOzelAlanlar, alanAnahtari, QString());
            d.yaz(kOzelAlanlar, isimAnahtari, QString());
        }
    }
    // The member list is replaced only after the file is saved; on failure the object still shows
    // the old choices.
    if (Sonuc<> k = d.kaydet(); !k) return k;
    // Alan21 is not in `alanlar`, so its entry is carried over from the old list and lands last,
    // where yukle would put it too.
    for (const OzelAlan &a : std::as_const(ozelAlanlar))
        if (a.numara > kSecilebilirAlan) yeni.append(a);
    ozelAlanlar = yeni;
    return {};
}

} // namespace velkora
