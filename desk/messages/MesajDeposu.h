#pragma once
// Message types and templates (`mesaj_tipleri`), the members' message plans
// (`personel_mesaj`) and the immediate messages the desk queues for Pulsend
// (`mesaj_tampon` rows of Tip 0). Pulsend sends what these tables hold; this
// store only writes them, each user action as one unit of work.

#include "db/Sonuc.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class QWidget;

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

// The member choice of the bulk windows: the chosen member ids, or nullopt when
// the user cancelled. Passed in by the caller (the member selection dialog).
using UyeSecici = std::function<std::optional<QList<int>>(QWidget *ebeveyn)>;

// The members a bulk action covers: nullopt is every member.
using UyeKapsami = std::optional<QList<int>>;

struct MesajTipi {
    int id = 0; // 0: new
    QString MesajAdi;
    int Tip = 0; // 0 fixed date, 1 member date column, 2 payment dates
    QDate Tarih;
    QString Ozluk_Alani;
    QString MesajKalip;
    int Sabit = 0; // above 0: a built-in type Pulsend relies on
};

// Plan kinds (`personel_mesaj.Tip`).
enum PlanTuru {
    OdemeOncesi = 0,
    OdemeGunu = 1,
    OdemeSonrasi = 2,
    HaftalikGecikme = 3,
    AylikGecikme = 4,
    OzelGun = 5,
    UyelikSonu = 6,
};

struct MesajPlani {
    int id = 0; // 0: new
    int Personel_ID = 0;
    QString MesajAdi; // as typed; blank takes the kind's default name
    int Tip = 0;
    int Gun = 0;
    int OzelGun_ID = 0;
    QTime Saat = QTime(10, 0);
    int GonderimSekli = 0; // 0 SMS, 1 e-mail, 2 both
    int UyariVer = 0;
    QDate Tarih; // read back only; every save writes yesterday
};

// Column sizes the dialogs check before anything is written.
inline constexpr int kPlanAdiBoyu = 30;       // personel_mesaj.MesajAdi
inline constexpr int kKucukSayiEnFazla = 127; // Gun, OzelGun_ID (tinyint)
inline constexpr int kTipAdiBoyu = 50;        // mesaj_tipleri.MesajAdi
inline constexpr int kKalipBoyu = 500;        // mesaj_tipleri.MesajKalip
inline constexpr int kSmsBoyu = 160;
inline constexpr int kEnFazlaNumara = 5000; // numbers in one shared queue row

// The kind's default plan name; `topluPlan` for the bulk assignment window,
// whose special-day default differs.
QString varsayilanPlanAdi(int tip, bool topluPlan, const QString &ozelGunAdi = {});
// The plan as it will be stored (name defaulted and trimmed), or the message
// naming the field that does not fit its column.
Sonuc<MesajPlani> planHazirla(MesajPlani p, bool topluPlan, const QString &ozelGunAdi = {});

// One member as the bulk sender needs it.
struct UyeIletisim {
    int id = 0;
    QString adi, soyadi, CepTel, CepTel2, MailAdres;
};

// One immediate queue row.
struct KuyrukKaydi {
    QString Mesaj;
    QString Telefonlar;
    QString MailAdres;
    int GonderimSekli = 0;
    bool operator==(const KuyrukKaydi &) const = default;
};

struct TopluGonderim {
    QList<KuyrukKaydi> satirlar;
    bool kisisel = false;          // the text held [ADI] or [SOYADI]
    QList<UyeIletisim> telefonsuz; // an SMS was asked and no usable phone
    QList<UyeIletisim> adressiz;   // an e-mail was asked and no usable address
    int ulasilan = 0;              // members that got at least one row
};

// The queue rows of an immediate message. Personal texts give one row per
// member; a text without name tags gives shared SMS rows of numbers joined by
// ";", split so that no row holds more than enFazlaNumara numbers or more than
// telefonSutunu characters, and never a row without a number. E-mail always
// goes one row per member with the member's address.
TopluGonderim topluGonderimHazirla(const QString &metin, int gonderimSekli, const QList<UyeIletisim> &uyeler,
                                   int telefonSutunu = 255, int enFazlaNumara = kEnFazlaNumara, int mailSutunu = 40);

class MesajDeposu {
public:
    explicit MesajDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    // Message types.
    Sonuc<QList<MesajTipi>> tipler();
    Sonuc<int> tipKaydet(const MesajTipi &t);
    // Built-in types (Sabit above 0) are refused: Pulsend's payment and
    // membership-end messages depend on them.
    Sonuc<> tipSil(int id);
    // Types offered as special days (id above 5), by name.
    Sonuc<QList<MesajTipi>> ozelGunler();
    // Ready templates of the bulk sender: the types with Tip 0, by id.
    Sonuc<QList<MesajTipi>> sablonlar();
    // The date columns of the member table, in table order: what a
    // "Kişiye Göre Değişen Tarih" type may name ([OzelAlanlar] of MesajAyar.ini).
    Sonuc<QStringList> uyeTarihSutunlari();

    // Plans of one member.
    Sonuc<QList<MesajPlani>> planlar(int uyeId);
    Sonuc<MesajPlani> plan(int id);
    // Stores the plan with Tarih yesterday (due again from today).
    Sonuc<int> planKaydet(const MesajPlani &p, const QString &ozelGunAdi = {});
    Sonuc<> planSil(int id);

    // How many of the members exist (the confirmation questions).
    Sonuc<int> uyeSayisi(const UyeKapsami &kapsam);
    // The same plan for every member in scope, as one unit; the number of plans added.
    Sonuc<int> topluPlanAta(const MesajPlani &p, const UyeKapsami &kapsam);
    // Removes the plans of a kind (special days: of that type) from the members
    // in scope; the number of plans removed. Tip -1 matches nothing.
    Sonuc<int> topluPlanSil(int tip, int gun, int ozelGunId, const UyeKapsami &kapsam);
    // Queues an immediate message for the members in scope, as one unit.
    Sonuc<TopluGonderim> topluMesajGonder(const QString &metin, int gonderimSekli, const UyeKapsami &kapsam);

private:
    BaglantiDenetcisi &baglanti_;
};

} // namespace velkora::desk
