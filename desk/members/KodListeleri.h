#pragma once
// The small reference lists of the member windows: member groups (`gruplar`),
// interest-area codes (`kodlar_ilgialanlari`), and the membership areas
// (`uyelik_alanlari`) with their levels and fees (`uyelik_dereceleri`). Every
// change is written at once. A row still referred to elsewhere is not deleted
// (the message says where it is used), except an interest code: deleting it
// removes it from every member, as the data rule has it.

#include "db/Sonuc.h"
#include "helpers/Para.h"

#include <QList>
#include <QString>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

enum class KodTuru {
    Gruplar,      // "Grup Tanımları": kod, grup_adi
    IlgiAlanlari, // "İlgi Alanları Kodları": Kod, aciklama
};

struct KodSatiri {
    int id = 0; // 0: new
    int kod = 0;
    QString ad; // grup_adi or aciklama
    bool operator==(const KodSatiri &) const = default;
};

class KodListesiDeposu {
public:
    KodListesiDeposu(BaglantiDenetcisi &baglanti, KodTuru tur) : baglanti_(baglanti), tur_(tur) {}

    KodTuru tur() const { return tur_; }
    // The window's caption for the list ("Grup Tanımları", "İlgi Alanları Kodları").
    QString baslik() const;

    // By code.
    Sonuc<QList<KodSatiri>> satirlar();
    // Insert (id 0) or update; the row's id. An empty name, a code used by
    // another row, or (for an interest code members have) a changed code is
    // refused.
    Sonuc<int> kaydet(const KodSatiri &s);
    // A group that members belong to is refused (its door rights go with it);
    // an interest code leaves every member it was given to.
    Sonuc<> sil(int id);
    // The code a new row is offered: one above the highest.
    Sonuc<int> yeniKod();

private:
    BaglantiDenetcisi &baglanti_;
    KodTuru tur_;
};

struct UyelikAlani {
    int id = 0; // 0: new
    QString UyelikAdi;
    QString Aciklama;
    bool operator==(const UyelikAlani &) const = default;
};

struct UyelikDerecesi {
    int id = 0; // 0: new
    int Alan_Id = 0;
    QString DereceAdi;
    Para ucret;
    QString Aciklama;
    bool operator==(const UyelikDerecesi &) const = default;
};

// A fee as typed: "1.250,50", "1250,5", "1250.50", "1250". Negative amounts,
// more than three decimals and amounts the column cannot hold are refused.
Sonuc<Para> ucretCoz(const QString &metin, const QString &alan);

class UyelikAlanDeposu {
public:
    explicit UyelikAlanDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    Sonuc<QList<UyelikAlani>> alanlar();
    Sonuc<int> alanKaydet(const UyelikAlani &a);
    // Refused while the area has levels or memberships sold.
    Sonuc<> alanSil(int id);

    Sonuc<QList<UyelikDerecesi>> dereceler(int alanId);
    Sonuc<int> dereceKaydet(const UyelikDerecesi &d);
    // Refused while memberships were sold at this level.
    Sonuc<> dereceSil(int id);

private:
    BaglantiDenetcisi &baglanti_;
};

} // namespace velkora::desk
