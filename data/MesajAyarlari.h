#pragma once
// MesajAyar.ini: the SMS gateway and mail settings the desk writes and the
// message service reads. Text values are cut to the lengths both programs keep;
// the two passwords are kept in the protected store's sealed form (a plain value
// of an older installation is read as it is and sealed at the next save).

#include "data/Ayarlar.h"
#include "data/GizliDepo.h"

#include <QString>
#include <QStringList>

namespace velkora {

struct SmsAyarlari {
    QString Adres;
    QString Kullanici;
    QString Parola; // the secret itself, after unprotecting
    QString Gonderen;
    QString MesajKalibi;
    int MesajOperatorNo = 2;
    int KarakterDegistir = 0;
    // What joins several numbers of one queue row in a request, per gateway
    // operator (keys NumaraAyraci1 and NumaraAyraci2); empty: the operator's
    // default (see NumaralarHazirla).
    QString NumaraAyraci1;
    QString NumaraAyraci2;
    QString numaraAyraci() const { return MesajOperatorNo == 1 ? NumaraAyraci1 : NumaraAyraci2; }
};

struct MailAyarlari {
    QString MailBasligi;
    QString Server;
    QString Kullanici;
    QString Parola; // the secret itself, after unprotecting
    int Port = 587;
    QString Kimden;
    QString YanitlamaAdresi;
    // 0 lets the password go over a plain connection to a server that offers no
    // STARTTLS; any other value (the default) refuses that, except on loopback.
    bool GuvenliBaglanti = true;
};

struct OzelAlan {
    int numara = 0;
    QString sutun; // "Alan<n>": a date column of personel_kartlari
    QString isim;  // "Alanisim<n>": the name the desk shows
};

class MesajAyarlari {
public:
    static constexpr const char *kDosyaAdi = "MesajAyar.ini";
    static const QString kVarsayilanKalip;

    // Lengths kept of the text values.
    static constexpr int kAdresBoyu = 100, kSmsKullaniciBoyu = 50, kSmsParolaBoyu = 30, kGonderenBoyu = 30, kKalipBoyu = 255,
                         kMailBasligiBoyu = 30, kServerBoyu = 30, kMailKullaniciBoyu = 50, kMailParolaBoyu = 30,
                         kKimdenBoyu = 50, kYanitlamaBoyu = 50, kAlanBoyu = 30;

    // The gateway address a program uses when `Adres` is missing.
    static QString varsayilanAdres(Program program);

    // Reads <klasor>/MesajAyar.ini; a missing file gives every default. A sealed
    // password that cannot be opened reads as empty and adds a line to uyarilar.
    static MesajAyarlari yukle(const QString &klasor, Program program, const GizliDepo &depo = GizliDepo(),
                               QStringList *uyarilar = nullptr);

    SmsAyarlari sms;
    MailAyarlari mail;
    // Section OzelAlanlar, "Alan1" .. "Alan21" in order, only the non-empty ones
    // (the desk offers numbers 1 to 20, the message service uses 1 to 21).
    QList<OzelAlan> ozelAlanlar;

    // The member date columns the message service uses (numbers 1 to 21).
    QStringList tarihSutunlari() const;
    // The choices the desk offers for "Özlük Alan Adı" (numbers 1 to 20).
    QList<OzelAlan> secilebilirAlanlar() const;

    // "Kaydet" of the SMS group: Adres, Gonderen, Kullanici, Parola (sealed).
    Sonuc<> smsKaydet(const QString &klasor, const GizliDepo &depo) const;
    // "Kaydet" of the mail group: Server, Kullanici, Parola (sealed), Port,
    // Kimden and YanitlamaAdresi (always the same as Kimden).
    Sonuc<> mailKaydet(const QString &klasor, const GizliDepo &depo);
    // The member date columns the desk offers (numbers 1 to 20), numbered anew
    // in the given order: Alan<n> and Alanisim<n>; numbers left over are
    // emptied. Alan21, the message service's own, and every other key stay.
    // Fails without writing when more than 20 are given.
    Sonuc<> ozelAlanlarKaydet(const QString &klasor, const QList<OzelAlan> &alanlar);
    static constexpr int kSecilebilirAlan = 20;
};

} // namespace velkora
