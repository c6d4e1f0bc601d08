#pragma once
// The desk's users: the login check (with the one-time upgrade of a password
// stored by an older installation), user administration and the own-password
// change. All SQL of these windows is here.

#include "db/Sonuc.h"
#include "desk/main/Yetkiler.h"

#include <QList>
#include <QString>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

inline const QString kKullaniciYok = QStringLiteral("Kullanıcı bulunamadı...");
inline const QString kParolaHatali = QStringLiteral("Parola Hatalı...");

// Kinds of a failed login (Sonuc::tur).
enum GirisHatasi { KullaniciYok = 1, ParolaHatali = 2, VeritabaniHatasi_ = 3 };

struct KullaniciGirisi {
    int id = 0;
    QString kullanici;
    Yetkiler yetkiler;
    bool parolaYukseltildi = false; // an old stored form was replaced by an Argon2id hash
};

// True when `sifre` is a password form of an older installation that matches:
// the readable password itself, MySQL's PASSWORD() form ("*" and 40 hex digits)
// or an MD5 hex digest. A value in one of the hash forms is only compared as a
// hash (knowing the stored value is not enough to log in). An empty stored value
// never matches.
bool eskiParolaEslesir(const QString &sifre, const QString &parola);

struct KullaniciSatiri {
    int id = 0; // 0: a new row
    QString kullanici;
    bool yetki = false; // "Tam Yetkili"
    bool programyetkisi = false;
    bool perkart = false, kapiayar = false, grupgecisyetki = false, raporlar = false, gruptanim = false, tumgrup = false,
         kullanicilar = false, mudahale_yetkisi = false, ozel_izin_yetkisi = false, gunluk_plan_yetkisi = false,
         ziyaretcitakip = false;
    QString grupyetki; // as stored
    bool operator==(const KullaniciSatiri &) const = default;
};

struct Grup {
    int id = 0;
    QString ad;
};

// The group ids of a stored `grupyetki` ("\"1\",\"3\""); none for "" and "Tümü".
QList<int> grupIdleri(const QString &grupyetki);

class KullaniciDeposu {
public:
    explicit KullaniciDeposu(BaglantiDenetcisi &baglanti) : baglanti_(baglanti) {}

    // Login: the first row with that name; its password checked, rights read.
    Sonuc<KullaniciGirisi> girisDenetle(const QString &kullanici, const QString &parola);

    Sonuc<QList<KullaniciSatiri>> oku();
    Sonuc<QList<Grup>> gruplar();
    // Saves a row (new when id is 0) with its rights, the group choice and, when
    // `yeniParola` is not empty, a new hash; an empty box keeps the stored hash.
    // A new user needs a password and a name not used by another user.
    Sonuc<int> kaydet(const KullaniciSatiri &satir, const QString &yeniParola, const QList<int> &gruplar);
    Sonuc<> sil(int id);

    // The own-password dialog's checks and the change ("Eski Parola Yanlış",
    // "Parolalar birbirine uymuyor").
    Sonuc<> parolaDegistir(int kullaniciId, const QString &eski, const QString &yeni, const QString &tekrar);

private:
    BaglantiDenetcisi &baglanti_;
};

} // namespace velkora::desk
