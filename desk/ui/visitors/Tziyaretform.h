#pragma once
// "Ziyaretçi Girişi": one visit. A new visit is created when the window opens
// (so its areas have a visit to belong to); the visitor, the card, the fee and
// the areas with their daily allowance are entered; saving binds the card to
// the visit, check-out frees it. A new visit closed without ever being saved
// is removed again, with its card, so nobody is left "inside".

#include "desk/ui/visitors/ZiyaretAlanlariGrubu.h"
#include "desk/ui/visitors/ZiyaretOrtami.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace velkora::desk {

class Tziyaretform : public QDialog {
    Q_OBJECT
public:
    enum Mod { Yeni = 1, Duzenle = 2 };

    // `ziyaretId`: the visit to edit (mode 2).
    Tziyaretform(ZiyaretOrtami &ortam, Mod mod, int ziyaretId = 0, QWidget *ebeveyn = nullptr);
    ~Tziyaretform() override;

    int ziyaretId() const { return ziyaretId_; }
    bool degisti() const { return degisti_; }

    // Controls by caption, for the tests and the wiring.
    QLineEdit *kutu(const QString &baslik) const;
    QPushButton *buton(const QString &baslik) const;
    QCheckBox *cikisKutusu() const { return cikis_; }
    QCheckBox *iadeKutusu() const { return iade_; }
    QTableWidget *alanIzgarasi() const { return alanGrubu_->izgara(); }
    QComboBox *alanKutusu() const { return alanGrubu_->alanKutusu(); }
    QComboBox *sureSecimi() const { return alanGrubu_->sureSecimi(); }
    QTimeEdit *sureKutusu() const { return alanGrubu_->sureKutusu(); }
    QLabel *ucretEtiketi() const { return alanGrubu_->ucretEtiketi(); }
    ZiyaretAlanlariGrubu *alanGrubu() const { return alanGrubu_; }
    // The card picker is opened through here (tests answer for it).
    void setKartSec(std::function<QString(const QString &hatirlanan)> f) { kartSec_ = std::move(f); }
    void setZiyaretciSec(std::function<int()> f) { ziyaretciSec_ = std::move(f); }

    // Operations of the window.
    bool kaydet(); // navigator post and "Kaydet ve Kapat"
    void kaydetVeKapat();
    void kartSecClick();
    void ziyaretciSecClick();
    void tumuOdendi();
    void cikisYap();
    void iadeeditClick();
    void ziyaretSil(bool iadeEdilmeyenKartiBirak = true); // after the question(s)
    void iptal();
    bool alanKaydet() { return alanGrubu_->alanKaydet(); }
    void KalanHesapla();

    // Closing (Esc, the window's close): asks about unsaved edits first.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void kur();
    void yenikayit();
    void kayitduzenle();
    void yukle(const Ziyaret &z);
    void durumGoster();
    void ziyaretciGoster(const Ziyaretci &v);
    void duzenlendi();
    void toplamDegisti(Para toplam);
    std::optional<Para> tutar(QLineEdit *e, const QString &alan);
    // True when the window may close (asks about unsaved edits; a new visit
    // never saved is removed).
    bool kapanabilir();

    ZiyaretOrtami &ortam_;
    Mod mod_;
    int ziyaretId_ = 0;
    QString hatirlananKart_;
    int cikisDurum_ = 0;
    int kartIade_ = 0;
    bool aktif_ = false;
    bool degisti_ = false;
    bool kaydedildi_ = false; // saved at least once (a new visit)
    bool dolduruluyor_ = false;
    bool kapaniyor_ = false;

    QLineEdit *ad_, *kimlik_, *telefon_, *cep_, *ziyaretNo_, *kartNo_, *toplam_, *odenen_, *kalan_;
    QPlainTextEdit *notlar_, *aciklama_;
    QDateEdit *tarih_;
    QCheckBox *cikis_, *iade_;
    QPushButton *kartSecB_, *cikisYapB_;
    ZiyaretAlanlariGrubu *alanGrubu_;
    QList<QPushButton *> butonlar_;
    QHash<QString, QLineEdit *> kutular_;
    std::function<QString(const QString &)> kartSec_;
    std::function<int()> ziyaretciSec_;
};

} // namespace velkora::desk
