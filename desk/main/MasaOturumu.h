#pragma once
// One run of the desk without its windows: the settings file, the "Documents"
// folder, the connection step (Update.ini, upgrade, first user) and then the
// supervised connection of the user-interface thread, the login with the
// remembered password, the user's rights, and the settings the program holds
// while it runs (credit price and extra hours, changed by "Genel Ayarlar").

#include "data/Ayarlar.h"
#include "data/GizliDepo.h"
#include "db/Sonuc.h"
#include "desk/main/KullaniciDeposu.h"
#include "desk/main/Yetkiler.h"
#include "helpers/Para.h"

#include <QObject>
#include <QString>
#include <memory>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

class YarimSatislar;

inline const QString kProgramBasligi = QStringLiteral("Zelvaris Velkora");
inline const QString kBaglantiHatasiBaslik = QStringLiteral("MySQL Bağlantı Hatası...");
inline const QString kBaglantiHatasiMesaji = QStringLiteral(
    "MySql veritabanına bağlantı kurulamadı. Lütfen Velkora.ini dosyasındaki bağlantı ayarlarını "
    "kontrol ediniz.");

// "Zelvaris Velkora Sistemi " and the program's file version.
QString baslikMetni(const QString &dosyaSurumu);

// What the login dialog shows first.
struct GirisBilgisi {
    QString kullaniciadi;
    QString parola; // the remembered password, opened ("" when none)
    bool hatirla = false;
};

class MasaOturumu : public QObject {
    Q_OBJECT
public:
    explicit MasaOturumu(QString ayarKlasoru, QObject *ebeveyn = nullptr);
    ~MasaOturumu() override;

    // The protected store of the remembered password (tests give their own key file).
    void setGizliDepo(GizliDepo depo) { depo_ = std::move(depo); }
    const GizliDepo &gizliDepo() const { return depo_; }

    const QString &ayarKlasoru() const { return klasor_; }
    VelkoraIni &ini() { return ini_; }
    // The program-wide values (the credit price and extra hours change at once).
    const DavranisAyarlari &ayarlar() const { return ini_.ayarlar(); }
    // `KontorUcreti` as the credit sale charges it.
    Para kontorBirimFiyati() const;

    // "Documents" in the settings folder, created when missing.
    Sonuc<> belgelerKlasoruKur();
    QString belgelerKlasoru() const;

    // The connection step, then the supervised connection for the run. A failure
    // carries kBaglantiHatasiMesaji (the reason is logged).
    Sonuc<> baglan();
    bool bagli() const;
    // For the status bar when [login] server lists several nodes: the node in
    // use, or that there is none right now. Empty with a single server.
    QString dugumMetni() const;

    GirisBilgisi girisBilgisi() const;
    // "Bağlan": writes the user name and the remember choice first (the password
    // sealed, never readable), then checks the user. Failures carry
    // "Kullanıcı bulunamadı..." or "Parola Hatalı..." (tur: GirisHatasi).
    Sonuc<KullaniciGirisi> girisYap(const QString &kullanici, const QString &parola, bool hatirla);

    bool girisYapildi() const { return giris_.id != 0; }
    int kullaniciId() const { return giris_.id; }
    const Yetkiler &yetkiler() const { return giris_.yetkiler; }
    bool cihazIstasyonu() const { return giris_.yetkiler.programyetkisi; }

    // After login: writes `ResimGoster` = 0 when missing; whether photos are shown.
    bool resimGoster();

    // Own-password dialog ("Tamam"); a remembered password follows the change.
    Sonuc<> parolaDegistir(const QString &eski, const QString &yeni, const QString &tekrar);

    // "Ayarları Kaydet": both keys written, the values used from now on.
    Sonuc<> genelAyarlarKaydet(Para kontorUcreti, const QTime &ekSaat);
    // What the settings window shows (read from the file again).
    std::pair<Para, QTime> genelAyarlariOku() const;

    BaglantiDenetcisi &baglanti();

    // The enrolment sales this desk has in progress (a file of the settings
    // folder, for the database connected to); valid after baglan().
    YarimSatislar &yarimSatislar();

signals:
    // The credit price or extra hours changed.
    void ayarlarDegisti();
    // The connection moved to another node or was lost (dugumMetni's new text).
    void dugumMetniDegisti(const QString &metin);

private:
    QString klasor_;
    VelkoraIni ini_;
    GizliDepo depo_;
    std::unique_ptr<BaglantiDenetcisi> baglanti_;
    std::unique_ptr<YarimSatislar> yarimSatislar_;
    KullaniciGirisi giris_;
};

} // namespace velkora::desk
