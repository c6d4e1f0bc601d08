/*
 * Carries one desk session from its settings to a logged-in user. baglan() first lets a
 * short-lived Tdatalar connect and bring the database up to date, then opens the supervised
 * connection kept in baglanti_. girisYap() and parolaDegistir() build a KullaniciDeposu on that
 * connection for the length of one call. A successful login fills giris_, from which the password
 * change takes the user's id. Settings live in ini_, loaded by the constructor and changed through
 * its write methods.
 */
#include "desk/main/MasaOturumu.h"

#include "data/HatirlananGiris.h"
#include "data/KumeUyumu.h"
#include "data/Tdatalar.h"
#include "db/BaglantiDenetcisi.h"
#include "desk/money/YarimSatislar.h"
#include "helpers/Gunluk.h"

#include <QDir>

namespace velkora::desk {

QString baslikMetni(const QString &dosyaSurumu) { return QStringLiteral("Zelvaris Velkora Sistemi ") + dosyaSurumu; }

// klasor_ is declared before ini_, so it is already filled when yukle() reads it; with the two
// members swapped, yukle() would get a string not yet constructed. The parameter has been moved
// from by then and cannot stand in for it.
MasaOturumu::MasaOturumu(QString ayarKlasoru, QObject *ebeveyn)
    : QObject(ebeveyn), klasor_(std::move(ayarKlasoru)), ini_(VelkoraIni::yukle(klasor_, Program::Velkora)) {}

// Defined here because the header only forward-declares BaglantiDenetcisi and YarimSatislar, and
// unique_ptr needs the complete types to delete them.
MasaOturumu::~MasaOturumu() = default;

Para MasaOturumu::kontorBirimFiyati() const { return ini_.ayarlar().KontorUcreti; }

QString MasaOturumu::belgelerKlasoru() const { return QDir(klasor_).filePath(QStringLiteral("Documents")); }

Sonuc<> MasaOturumu::belgelerKlasoruKur() {
    // mkpath also creates missing parent folders and succeeds when the folder already exists, so
    // repeated calls succeed too.
    if (QDir().mkpath(belgelerKlasoru())) return {};
    return Sonuc<>::basarisiz(QStringLiteral("\"%1\" klasörü oluşturulamadı.").arg(belgelerKlasoru()));
}

Sonuc<> MasaOturumu::baglan() {
    {
        // The inner block ends the life of datalar before the supervised connection is created;
        // the reference g must not be used beyond it.
        Tdatalar datalar(ModulTuru::Masa, klasor_);
        if (!datalar.baglantikur()) {
            qCWarning(lcDesk).noquote() << "Veritabanına bağlanılamadı:" << datalar.gunluk().baglantiHatasi;
            return Sonuc<>::basarisiz(kBaglantiHatasiMesaji);
        }
        const BaglantiGunlugu &g = datalar.gunluk();
        // A failed Update.ini command is only logged and does not stop the connection step.
        for (const GuncellemeHatasi &h : g.guncellemeHatalari)
            qCWarning(lcDesk).noquote() << "Update.ini" << h.anahtar << "çalışmadı:" << h.hata;
        if (g.yukseltmeYapildi)
            qCInfo(lcDesk).noquote() << "Veritabanı yükseltildi (eski sürüm" << (g.eskiSurum.isEmpty() ? "-" : g.eskiSurum)
                                     << "," << g.yukseltmeKomutSayisi << "komut)";
        if (g.ilkKullaniciEklendi) qCInfo(lcDesk) << "İlk kullanıcı eklendi";
        if (!g.ilkKullaniciHatasi.isEmpty()) qCWarning(lcDesk).noquote() << g.ilkKullaniciHatasi;
    }
    baglanti_ = std::make_unique<BaglantiDenetcisi>(ini_.baglanti(), QStringLiteral("masa"));
    // A lost server is noticed by the statements; a quiet desk also checks now and then.
    baglanti_->setYoklamaAraligi(30000);
    // On a cluster the desk reads what every node committed before it decides
    // (also on the node it moves to after a fail-over).
    baglanti_->setHazirlayici([](const QSqlDatabase &db) -> std::optional<BaglantiDenetcisi::HazirlikHatasi> {
        if (const Sonuc<bool> s = nedenselOkumalariAc(db); !s) return BaglantiDenetcisi::HazirlikHatasi{s.hata()};
        return std::nullopt;
    });
    // The handlers are connected before ac(), so signals sent during the first opening reach them
    // as well.
    connect(baglanti_.get(), &BaglantiDenetcisi::koptu, this,
            [](const QString &neden) { qCWarning(lcDesk).noquote() << "Veritabanı bağlantısı koptu:" << neden; });
    connect(baglanti_.get(), &BaglantiDenetcisi::kuruldu, this, [] { qCInfo(lcDesk) << "Veritabanı bağlantısı kuruldu"; });
    connect(baglanti_.get(), &BaglantiDenetcisi::dugumDegisti, this, [this] { emit dugumMetniDegisti(dugumMetni()); });
    // On failure the pointer is null again, so bagli() answers false and girisYap() ends with the
    // connection message.
    if (Sonuc<> s = baglanti_->ac(); !s) {
        qCWarning(lcDesk).noquote() << "Veritabanına bağlanılamadı:" << s.hata();
        baglanti_->kapat();
        baglanti_.reset();
        return Sonuc<>::basarisiz(kBaglantiHatasiMesaji);
    }
    return {};
}

// Created at the first call and kept, so the database key is fixed from then on. Server db1, port
// 3306 and database desk give the key "db1:3306/desk".
YarimSatislar &MasaOturumu::yarimSatislar() {
    if (!yarimSatislar_) {
        const BaglantiAyarlari &a = ini_.baglanti();
        yarimSatislar_ =
            std::make_unique<YarimSatislar>(QDir(klasor_).filePath(YarimSatislar::dosyaAdi()),
                                            QStringLiteral("%1:%2/%3").arg(a.server).arg(a.port).arg(a.database));
    }
    return *yarimSatislar_;
}

// False in two cases: no connection object exists, or it exists but has lost its server.
bool MasaOturumu::bagli() const { return baglanti_ && baglanti_->bagli(); }

QString MasaOturumu::dugumMetni() const {
    if (!baglanti_ || !baglanti_->cokDugumlu()) return {};
    return QStringLiteral("Veritabanı düğümü: ") +
           (baglanti_->bagli() ? baglanti_->dugum() : QStringLiteral("bağlantı yok, başka düğüm aranıyor"));
}

// Precondition: baglan() has succeeded. The pointer is null before that and after a failed
// attempt.
BaglantiDenetcisi &MasaOturumu::baglanti() { return *baglanti_; }

GirisBilgisi MasaOturumu::girisBilgisi() const {
    GirisBilgisi b;
    b.kullaniciadi = ini_.giris().kullaniciadi;
    b.hatirla = ini_.giris().parolahatirla;
    // The password is opened only when the remember choice is set. If opening fails, the dialog
    // still gets the name and the ticked choice, with an empty password.
    if (b.hatirla) {
        if (const Sonuc<AcilmisGizli> acik = hatirlananParola(ini_, depo_)) b.parola = acik->acik;
        else qCWarning(lcDesk).noquote() << "Hatırlanan parola açılamadı:" << acik.hata();
    }
    return b;
}

Sonuc<KullaniciGirisi> MasaOturumu::girisYap(const QString &kullanici, const QString &parola, bool hatirla) {
    // A settings file that cannot be written is only logged; the login goes on.
    if (const Sonuc<> k = hatirlananGirisKaydet(ini_, depo_, kullanici, parola, hatirla); !k)
        qCWarning(lcDesk).noquote() << "Giriş bilgileri Velkora.ini dosyasına yazılamadı:" << k.hata();
    if (!baglanti_) return Sonuc<KullaniciGirisi>::basarisiz(kBaglantiHatasiMesaji, VeritabaniHatasi_);
    KullaniciDeposu depo(*baglanti_);
    Sonuc<KullaniciGirisi> s = depo.girisDenetle(kullanici, parola);
    // giris_ changes only on success, so a refused attempt leaves an earlier login as it was.
    if (s) {
        giris_ = *s;
        qCInfo(lcDesk).noquote() << "Giriş:" << kullanici << (giris_.yetkiler.yonetici ? "(tam yetkili)" : "")
                                 << (giris_.yetkiler.programyetkisi ? "(cihaz istasyonu)" : "");
        if (s->parolaYukseltildi) qCInfo(lcDesk) << "Eski biçimdeki parola yeni özetle değiştirildi, kullanıcı" << s->id;
    } else if (s.tur() == 0) {
        // A failure without a kind (tur 0) becomes VeritabaniHatasi_, so the caller can tell it
        // from an unknown user (1) or a wrong password (2).
        return Sonuc<KullaniciGirisi>::basarisiz(s.hata(), VeritabaniHatasi_);
    }
    return s;
}

bool MasaOturumu::resimGoster() {
    // A missing key counts as "do not show", and the answer is false even when writing it fails.
    if (!ini_.ayarlar().ResimGoster.has_value()) {
        if (const Sonuc<> k = ini_.resimGosterYaz(false); !k)
            qCWarning(lcDesk).noquote() << "ResimGoster yazılamadı:" << k.hata();
        return false;
    }
    return *ini_.ayarlar().ResimGoster;
}

Sonuc<> MasaOturumu::parolaDegistir(const QString &eski, const QString &yeni, const QString &tekrar) {
    // An id of 0 means nobody has logged in; that case gets the connection message too.
    if (!baglanti_ || giris_.id == 0) return Sonuc<>::basarisiz(kBaglantiHatasiMesaji);
    KullaniciDeposu depo(*baglanti_);
    Sonuc<> s = depo.parolaDegistir(giris_.id, eski, yeni, tekrar);
    if (s && ini_.giris().parolahatirla) {
        // The database already holds the new password here. A failure returned from this point
        // therefore does not mean that the old one is still valid, which is why it has its own
        // text.
        if (const Sonuc<> k = hatirlananGirisKaydet(ini_, depo_, ini_.giris().kullaniciadi, yeni, true); !k)
            return Sonuc<>::basarisiz(QStringLiteral("Parola değiştirildi, ancak hatırlanan parola yenilenemedi: ") +
                                      k.hata());
    }
    return s;
}

Sonuc<> MasaOturumu::genelAyarlarKaydet(Para kontorUcreti, const QTime &ekSaat) {
    // Both inputs are checked before the first write, so a refused value leaves the file
    // untouched. The limits themselves are accepted: exactly 1,000,000,000 passes.
    if (kontorUcreti < Para() || kontorUcreti > Para::tam(1'000'000'000))
        return Sonuc<>::basarisiz(QStringLiteral("Kontör ücreti geçerli bir sayı olmalıdır."));
    if (!ekSaat.isValid()) return Sonuc<>::basarisiz(QStringLiteral("Eklenecek saat geçerli bir saat olmalıdır."));
    if (const Sonuc<> k = ini_.kontorUcretiYaz(kontorUcreti); !k)
        return Sonuc<>::basarisiz(QStringLiteral("Ayarlar Velkora.ini dosyasına yazılamadı: ") + k.hata());
    if (const Sonuc<> k = ini_.ekSaatYaz(ekSaat); !k)
        return Sonuc<>::basarisiz(QStringLiteral("Ayarlar Velkora.ini dosyasına yazılamadı: ") + k.hata());
    emit ayarlarDegisti();
    return {};
}

std::pair<Para, QTime> MasaOturumu::genelAyarlariOku() const {
    // Loads a separate copy, so edits made to the file by hand are shown while ini_ keeps the
    // values in use.
    const VelkoraIni taze = VelkoraIni::yukle(klasor_, Program::Velkora);
    return {taze.ayarlar().KontorUcreti, taze.ayarlar().EkSaat};
}

} // namespace velkora::desk
