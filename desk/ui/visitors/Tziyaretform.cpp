/*
 * Edits one visit in boxes that are a working copy of what the store in ortam_.depo holds. The
 * constructor builds the controls, then creates a visit or loads an existing one through yukle,
 * which fills the boxes and lets durumGoster match the buttons to the check-out state. kaydet
 * sends the boxes to the store and reloads them from its answer, while check-out, card return and
 * deletion are written at once. Shared flags tell filling from typing, a saved visit from an
 * unsaved one, and a window already closing from one that must still ask.
 */
#include "desk/ui/visitors/Tziyaretform.h"

#include "desk/ui/KutuSiniri.h"
#include "desk/ui/ParaKutusu.h"
#include "desk/ui/visitors/Tkartsecform.h"
#include "desk/ui/visitors/Tziyaretcisecform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkora::desk {

namespace {
const QString kSilSorusu = QStringLiteral("Bu ziyaret bilgilerini silmek istediğinizden emin misiniz? ");
const QString kKapatSorusu = QStringLiteral("Yapılan değişiklikler kaydedilmedi. Kaydetmeden kapatılsın mı?");
const QString kIadeSorusu = QStringLiteral(
    "Ziyaretçi %1 numaralı kartı iade etmedi. Kart havuza geri alınıp boşa çıkarılsın mı?\n"
    "(Hayır: kart kullanımda kalır; \"Kart Tanımlama\" penceresinden sonra boşa çıkarılabilir.)");
const QString kKirmizi = QStringLiteral("QCheckBox { color: red; font-weight: bold; }");
} // namespace

// kur comes first because loading writes straight into the controls. For a new visit yenikayit
// replaces ziyaretId with the id the store gives.
Tziyaretform::Tziyaretform(ZiyaretOrtami &ortam, Mod mod, int ziyaretId, QWidget *ebeveyn)
    : QDialog(ebeveyn), ortam_(ortam), mod_(mod), ziyaretId_(ziyaretId) {
    setObjectName(QStringLiteral("Tziyaretform"));
    setWindowTitle(QStringLiteral("Ziyaretçi Girişi"));
    kur();
    kartSec_ = [this](const QString &hatirlanan) {
        Tkartsecform f(ortam_, hatirlanan, this);
        ortam_.pencereAc(f);
        return f.secilen();
    };
    ziyaretciSec_ = [this] {
        Tziyaretcisecform f(ortam_, this);
        ortam_.pencereAc(f);
        return f.secilen();
    };
    alanGrubu_->setZiyaret(ziyaretId_);
    if (mod_ == Yeni) yenikayit();
    else kayitduzenle();
    alanGrubu_->bugunuGoster();
    // Until here KalanHesapla returns at once, so a total reported while the window is being
    // filled can't overwrite the remainder that yukle took from the store.
    aktif_ = true;
}

// kaydetVeKapat, ziyaretSil, reject and closeEvent set kapaniyor_, so a visit already dealt with
// there isn't deleted again. The store's answer is dropped and no message is shown.
Tziyaretform::~Tziyaretform() {
    // Gone without being closed (the program ended): a new visit never saved goes too.
    if (!kapaniyor_ && mod_ == Yeni && !kaydedildi_ && ziyaretId_ > 0) (void)ortam_.depo.ziyaretSil(ziyaretId_);
}

void Tziyaretform::kur() {
    resize(820, 640);
    auto *ana = new QVBoxLayout(this);

    auto *nav = new QHBoxLayout;
    for (const char *b : {"Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        // A QDialog makes its buttons auto-default, and Enter in a box would then press one of
        // them.
        p->setAutoDefault(false);
        butonlar_.append(p);
        nav->addWidget(p);
    }
    nav->addStretch();
    ana->addLayout(nav);

    auto *ust = new QHBoxLayout;
    auto *ziyaretci = new QGroupBox(QStringLiteral("Ziyaretçi"), this);
    auto *zf = new QFormLayout(ziyaretci);
    auto satir = [&](QFormLayout *f, const QString &baslik, QLineEdit *&e) {
        e = new QLineEdit(this);
        e->setObjectName(baslik);
        kutular_.insert(baslik, e);
        f->addRow(baslik, e);
    };
    auto *secici = new QPushButton(QStringLiteral("..."), this);
    secici->setObjectName(QStringLiteral("ziyaretciSec"));
    secici->setToolTip(QStringLiteral("Ziyaretçi Seçimi"));
    secici->setAutoDefault(false);
    auto *adSatiri = new QHBoxLayout;
    ad_ = new QLineEdit(this);
    ad_->setObjectName(QStringLiteral("Adı Soyadı"));
    kutular_.insert(QStringLiteral("Adı Soyadı"), ad_);
    adSatiri->addWidget(ad_);
    adSatiri->addWidget(secici);
    zf->addRow(QStringLiteral("Adı Soyadı"), adSatiri);
    satir(zf, QStringLiteral("Kimlik No"), kimlik_);
    satir(zf, QStringLiteral("Telefon No"), telefon_);
    satir(zf, QStringLiteral("Cep Tel. No"), cep_);
    notlar_ = sinirliNotKutusu(this, QStringLiteral("Ziyaretçi hakkında notlar"), kNotBoyu);
    notlar_->setObjectName(QStringLiteral("notlar"));
    notlar_->setMaximumHeight(60);
    zf->addRow(QStringLiteral("Ziyaretçi hakkında notlar"), notlar_);
    ust->addWidget(ziyaretci, 3);
    kutuSiniri(ad_, QStringLiteral("Adı Soyadı"), kZiyaretciAdiBoyu);
    kutuSiniri(kimlik_, QStringLiteral("Kimlik No"), kKimlikNoBoyu);
    kutuSiniri(telefon_, QStringLiteral("Telefon No"), kTelefonBoyu);
    kutuSiniri(cep_, QStringLiteral("Cep Tel. No"), kTelefonBoyu);

    auto *ziyaret = new QGroupBox(QStringLiteral("Ziyaret"), this);
    auto *vf = new QFormLayout(ziyaret);
    satir(vf, QStringLiteral("Ziyaret No"), ziyaretNo_);
    ziyaretNo_->setReadOnly(true);
    auto *kartSatiri = new QHBoxLayout;
    kartNo_ = new QLineEdit(this);
    kartNo_->setObjectName(QStringLiteral("Kart No"));
    kartNo_->setReadOnly(true);
    kutular_.insert(QStringLiteral("Kart No"), kartNo_);
    kartSecB_ = new QPushButton(QStringLiteral("Kart Seç"), this);
    kartSecB_->setAutoDefault(false);
    butonlar_.append(kartSecB_);
    kartSatiri->addWidget(kartNo_);
    kartSatiri->addWidget(kartSecB_);
    vf->addRow(QStringLiteral("Kart No"), kartSatiri);
    tarih_ = new QDateEdit(this);
    tarih_->setObjectName(QStringLiteral("Tarih"));
    tarih_->setCalendarPopup(true);
    tarih_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    vf->addRow(QStringLiteral("Tarih"), tarih_);
    aciklama_ = sinirliNotKutusu(this, QStringLiteral("Açıklama"), kNotBoyu);
    aciklama_->setObjectName(QStringLiteral("Açıklama"));
    aciklama_->setMaximumHeight(50);
    vf->addRow(QStringLiteral("Açıklama"), aciklama_);
    satir(vf, QStringLiteral("Toplam"), toplam_);
    satir(vf, QStringLiteral("Ödenen"), odenen_);
    satir(vf, QStringLiteral("Kalan"), kalan_);
    for (QLineEdit *e : {toplam_, odenen_, kalan_}) paraKutusuHazirla(e);
    kalan_->setReadOnly(true);
    auto *odendi = new QPushButton(QStringLiteral("Tümü Ödendi"), this);
    odendi->setAutoDefault(false);
    butonlar_.append(odendi);
    vf->addRow(QString(), odendi);
    cikis_ = new QCheckBox(QStringLiteral("  Çıkış Yapıldı"), this);
    cikis_->setEnabled(false);
    iade_ = new QCheckBox(QStringLiteral("  Kart İade Alındı"), this);
    vf->addRow(QString(), cikis_);
    vf->addRow(QString(), iade_);
    ust->addWidget(ziyaret, 2);
    ana->addLayout(ust);

    alanGrubu_ = new ZiyaretAlanlariGrubu(ortam_, this);
    ana->addWidget(alanGrubu_, 1);

    auto *alt = new QHBoxLayout;
    cikisYapB_ = new QPushButton(QStringLiteral("Çıkış Yap"), this);
    auto *kk = new QPushButton(QStringLiteral("Kaydet ve Kapat"), this);
    auto *ip = new QPushButton(QStringLiteral("İptal"), this);
    for (QPushButton *p : {cikisYapB_, kk, ip}) {
        p->setAutoDefault(false);
        butonlar_.append(p);
    }
    alt->addWidget(cikisYapB_);
    alt->addStretch();
    alt->addWidget(kk);
    alt->addWidget(ip);
    ana->addLayout(alt);

    // textEdited comes from typing, not from setText, so code that fills these boxes must set
    // degisti_ itself when the change counts as an edit. The note boxes and the date also signal
    // changes made by code, which duzenlendi ignores while dolduruluyor_ is set.
    for (QLineEdit *e : {ad_, kimlik_, telefon_, cep_, toplam_, odenen_})
        connect(e, &QLineEdit::textEdited, this, &Tziyaretform::duzenlendi);
    for (QPlainTextEdit *e : {notlar_, aciklama_}) connect(e, &QPlainTextEdit::textChanged, this, &Tziyaretform::duzenlendi);
    connect(tarih_, &QDateEdit::dateChanged, this, &Tziyaretform::duzenlendi);
    for (QLineEdit *e : {toplam_, odenen_}) connect(e, &QLineEdit::textEdited, this, &Tziyaretform::KalanHesapla);
    connect(secici, &QPushButton::clicked, this, &Tziyaretform::ziyaretciSecClick);
    connect(kartSecB_, &QPushButton::clicked, this, &Tziyaretform::kartSecClick);
    connect(odendi, &QPushButton::clicked, this, &Tziyaretform::tumuOdendi);
    // clicked, not toggled: durumGoster and the undo in iadeeditClick call setChecked, and toggled
    // would send those changes to the store again.
    connect(iade_, &QCheckBox::clicked, this, &Tziyaretform::iadeeditClick);
    connect(cikisYapB_, &QPushButton::clicked, this, &Tziyaretform::cikisYap);
    connect(kk, &QPushButton::clicked, this, &Tziyaretform::kaydetVeKapat);
    connect(ip, &QPushButton::clicked, this, &Tziyaretform::iptal);
    connect(buton(QStringLiteral("Sil")), &QPushButton::clicked, this, [this] {
        if (!ortam_.soru(this, kSilSorusu)) return;
        // A card the visitor left with would otherwise stay bound to a visit that is gone.
        const Sonuc<QString> kart = ortam_.depo.iadeEdilmeyenKart(ziyaretId_);
        if (!kart) {
            ortam_.mesaj(this, windowTitle(), kart.hata());
            return;
        }
        // Without an unreturned card there is no second question and true is passed. With one, yes
        // releases the card and no leaves it in use; the visit is deleted either way.
        ziyaretSil(kart->isEmpty() || ortam_.soru(this, kIadeSorusu.arg(*kart)));
    });
    connect(buton(QStringLiteral("Düzenle")), &QPushButton::clicked, this, [this] { ad_->setFocus(); });
    connect(buton(QStringLiteral("Kaydet")), &QPushButton::clicked, this, [this] { kaydet(); });
    connect(buton(QStringLiteral("Vazgeç")), &QPushButton::clicked, this, [this] {
        if (mod_ == Duzenle || kaydedildi_) kayitduzenle();
    });
    connect(buton(QStringLiteral("Yenile")), &QPushButton::clicked, this, [this] {
        if ((!degisti_ || ortam_.soru(this, kKapatSorusu)) && (mod_ == Duzenle || kaydedildi_)) kayitduzenle();
    });

    connect(alanGrubu_, &ZiyaretAlanlariGrubu::toplamDegisti, this, &Tziyaretform::toplamDegisti);
}

QLineEdit *Tziyaretform::kutu(const QString &baslik) const { return kutular_.value(baslik); }

QPushButton *Tziyaretform::buton(const QString &baslik) const {
    if (baslik.startsWith(QStringLiteral("alan/"))) return alanGrubu_->buton(baslik);
    for (QPushButton *p : butonlar_)
        if (p->text() == baslik) return p;
    return nullptr;
}

void Tziyaretform::duzenlendi() {
    if (!dolduruluyor_) degisti_ = true;
}

// Puts a row in the store before anything is typed, which is why kapanabilir, iptal and the
// destructor have to delete it when the visit is given up.
void Tziyaretform::yenikayit() {
    dolduruluyor_ = true;
    for (QLineEdit *e : {ad_, kimlik_, telefon_, cep_}) e->clear();
    notlar_->clear();
    hatirlananKart_.clear();
    kartSecB_->setEnabled(true);
    const Sonuc<int> id = ortam_.depo.yeniZiyaret(ortam_.saat());
    dolduruluyor_ = false;
    if (!id) {
        ortam_.mesaj(this, windowTitle(), id.hata());
        for (QPushButton *p : butonlar_) p->setEnabled(p->text() == QStringLiteral("İptal"));
        alanGrubu_->setEnabled(false);
        return;
    }
    ziyaretId_ = *id;
    alanGrubu_->setZiyaret(ziyaretId_);
    if (const auto z = ortam_.depo.ziyaret(ziyaretId_)) yukle(*z);
    cikisYapB_->hide();
    iade_->hide();
    // Areas belong to a saved visit.
    alanGrubu_->setEnabled(false);
}

// Drops what is in the boxes and loads the stored visit again. The visitor boxes are filled from
// the visitor's own record; without a visitor, or when that lookup fails, they stay empty.
void Tziyaretform::kayitduzenle() {
    const Sonuc<Ziyaret> z = ortam_.depo.ziyaret(ziyaretId_);
    if (!z) {
        ortam_.mesaj(this, windowTitle(), z.hata());
        for (QPushButton *p : butonlar_) p->setEnabled(false);
        alanGrubu_->setEnabled(false);
        return;
    }
    dolduruluyor_ = true;
    for (QLineEdit *e : {ad_, kimlik_, telefon_, cep_}) e->clear();
    notlar_->clear();
    if (z->ziyaretci_id > 0) {
        if (const auto v = ortam_.depo.ziyaretciBul(z->ziyaretci_id)) {
            ziyaretciGoster(*v);
        }
    }
    dolduruluyor_ = false;
    yukle(*z);
    hatirlananKart_ = z->kartno;
    alanGrubu_->setEnabled(true);
    alanGrubu_->alanlariYukle();
}

// Fills the visit's boxes but not the visitor's, so after kaydet those keep what was typed. The
// date and note boxes signal while being filled, so degisti_ is cleared only after the last one is
// set.
void Tziyaretform::yukle(const Ziyaret &z) {
    dolduruluyor_ = true;
    ziyaretNo_->setText(QString::number(z.id));
    kartNo_->setText(z.kartno);
    tarih_->setDate(z.tarih_basla.date());
    aciklama_->setPlainText(z.aciklama);
    toplam_->setText(z.toplamucret.tamMetin());
    odenen_->setText(z.odenen.tamMetin());
    kalan_->setText(z.kalan.tamMetin());
    cikisDurum_ = z.cikis_durum;
    kartIade_ = z.kartiade;
    dolduruluyor_ = false;
    degisti_ = false;
    durumGoster();
}

// Works from cikisDurum_, kartIade_ and kaydedildi_, so callers set those first. With 1 and 0 in
// the first two (checked out, card missing) the return box appears unticked and red, card picking
// is off and the check-out button is hidden.
void Tziyaretform::durumGoster() {
    cikis_->setChecked(cikisDurum_ != 0);
    if (cikisDurum_ != 0) {
        kartSecB_->setEnabled(false);
        cikisYapB_->hide();
        iade_->show();
        iade_->setChecked(kartIade_ != 0);
        iade_->setStyleSheet(kartIade_ != 0 ? QString() : kKirmizi);
    } else {
        kartSecB_->setEnabled(true);
        iade_->hide();
        if (mod_ == Duzenle || kaydedildi_) cikisYapB_->show();
    }
}

// Zero passes; a negative or unreadable amount gives an empty result, on which the caller must
// stop.
std::optional<Para> Tziyaretform::tutar(QLineEdit *e, const QString &alan) {
    const auto t = paraCoz(e->text());
    if (!t || *t < Para()) {
        ortam_.mesaj(this, windowTitle(),
                     QStringLiteral("\"%1\" için \"%2\" geçerli bir tutar değil (örnek: 31,50).").arg(alan, e->text()));
        e->setFocus();
        return std::nullopt;
    }
    return t;
}

// With 50 in Toplam and 31,50 in Ödenen, Kalan becomes 18,50; paying more than the total makes it
// negative. While either box can't be read, as in the middle of typing, the old remainder stays
// and no message comes, since tutar reports it on saving.
void Tziyaretform::KalanHesapla() {
    if (!aktif_) return;
    const auto t = paraCoz(toplam_->text());
    const auto o = paraCoz(odenen_->text());
    if (t && o) kalan_->setText((*t - *o).tamMetin());
}

// Both amounts are checked before anything is sent, so a bad one leaves the store untouched. Kalan
// isn't sent; what shows afterwards is the remainder in the visit the store returns.
bool Tziyaretform::kaydet() {
    if (ziyaretId_ <= 0) return false;
    const auto toplam = tutar(toplam_, QStringLiteral("Toplam"));
    if (!toplam) return false;
    const auto odenen = tutar(odenen_, QStringLiteral("Ödenen"));
    if (!odenen) return false;
    ZiyaretKaydi k;
    k.id = ziyaretId_;
    k.kartno = kartNo_->text();
    k.tarih = tarih_->date();
    k.aciklama = aciklama_->toPlainText();
    k.toplamucret = *toplam;
    k.odenen = *odenen;
    k.adisoyadi = ad_->text();
    k.kimlikno = kimlik_->text();
    k.telefon = telefon_->text();
    k.cep = cep_->text();
    k.notlar = notlar_->toPlainText();
    const Sonuc<Ziyaret> z = ortam_.depo.ziyaretKaydet(k);
    if (!z) {
        ortam_.mesaj(this, windowTitle(), z.hata());
        return false;
    }
    // Set before yukle, because durumGoster, called from there, reads it to show the check-out
    // button after a new visit's first save.
    kaydedildi_ = true;
    hatirlananKart_ = z->kartno;
    yukle(*z);
    alanGrubu_->setEnabled(true);
    return true;
}

void Tziyaretform::kaydetVeKapat() {
    // An open area edit goes first: if it can't be saved the window stays open, and a total
    // reported through toplamDegisti on the way is in the box when kaydet reads it.
    if (alanGrubu_->degisti() && alanGrubu_->isEnabled() && alanGrubu_->alanSecili() && !alanKaydet()) return;
    if (!kaydet()) return;
    kapaniyor_ = true;
    accept();
}

void Tziyaretform::kartSecClick() {
    const QString k = kartSec_(hatirlananKart_);
    if (k.isEmpty()) return; // no choice: the visit keeps its card
    kartNo_->setText(k);
    degisti_ = true;
}

void Tziyaretform::ziyaretciSecClick() {
    const int id = ziyaretciSec_();
    if (id <= 0) return;
    const auto v = ortam_.depo.ziyaretciBul(id);
    if (!v) {
        ortam_.mesaj(this, windowTitle(), v.hata());
        return;
    }
    ziyaretciGoster(*v);
    degisti_ = true;
}

// Whether this counts as an edit is up to the caller: kayitduzenle calls it with dolduruluyor_
// set, ziyaretciSecClick sets degisti_ afterwards.
void Tziyaretform::ziyaretciGoster(const Ziyaretci &v) {
    ad_->setText(v.adisoyadi);
    kimlik_->setText(v.kimlikno);
    telefon_->setText(v.telefon);
    cep_->setText(v.cep);
    notlar_->setPlainText(v.aciklama);
}

// Copies the text of Toplam as it stands and leaves the checking to kaydet. If that fails, the new
// amounts stay in the boxes and degisti_ stays set, so closing still asks.
void Tziyaretform::tumuOdendi() {
    odenen_->setText(toplam_->text());
    kalan_->setText(Para().tamMetin());
    degisti_ = true;
    kaydet();
}

void Tziyaretform::cikisYap() {
    // Only the visit's id goes to the check-out, so open edits are written first, and a failed
    // save stops it.
    if (degisti_ && !kaydet()) return;
    const Sonuc<> s = ortam_.depo.cikisYap(ziyaretId_);
    if (!s) {
        ortam_.mesaj(this, windowTitle(), s.hata());
        return;
    }
    cikisDurum_ = 1;
    kartIade_ = 1;
    durumGoster();
}

// The box has already flipped when this runs, so isChecked is the wanted state and a refused
// change is undone by flipping it back. The store is written at once, so degisti_ isn't touched.
void Tziyaretform::iadeeditClick() {
    const bool iade = iade_->isChecked();
    const Sonuc<> s = ortam_.depo.kartIade(ziyaretId_, iade);
    if (!s) {
        ortam_.mesaj(this, windowTitle(), s.hata());
        iade_->setChecked(!iade);
        return;
    }
    kartIade_ = iade ? 1 : 0;
    durumGoster();
}

void Tziyaretform::ziyaretSil(bool iadeEdilmeyenKartiBirak) {
    const Sonuc<> s = ortam_.depo.ziyaretSil(ziyaretId_, iadeEdilmeyenKartiBirak);
    if (!s) {
        ortam_.mesaj(this, windowTitle(), s.hata());
        return;
    }
    // Set first, and the base class is called directly, so no question about unsaved edits follows
    // for a visit that is already deleted.
    kapaniyor_ = true;
    QDialog::reject();
}

// A new visit is deleted even if it was saved meanwhile, after a question unless nothing was
// entered. In Duzenle mode this only returns to the stored state, without asking, and the window
// stays open.
void Tziyaretform::iptal() {
    if (mod_ == Yeni) {
        if ((degisti_ || kaydedildi_) && !ortam_.soru(this, QStringLiteral("Bu ziyaret iptal edilip silinsin mi?"))) return;
        ziyaretSil();
        return;
    }
    kayitduzenle();
    alanGrubu_->alanSecildi();
}

// On the path of an unsaved new visit a true answer means the row is already deleted. Callers then
// set kapaniyor_, and the first check keeps a second call from asking or deleting again.
bool Tziyaretform::kapanabilir() {
    if (kapaniyor_) return true;
    if (mod_ == Yeni && !kaydedildi_) {
        // Never saved: nothing of it may stay behind.
        if (degisti_ && !ortam_.soru(this, kKapatSorusu)) return false;
        if (ziyaretId_ > 0) {
            const Sonuc<> s = ortam_.depo.ziyaretSil(ziyaretId_);
            if (!s) {
                ortam_.mesaj(this, windowTitle(), s.hata());
                return false;
            }
        }
        return true;
    }
    if ((degisti_ || alanGrubu_->degisti()) && !ortam_.soru(this, kKapatSorusu)) return false;
    return true;
}

void Tziyaretform::reject() {
    if (!kapanabilir()) return;
    kapaniyor_ = true;
    aktif_ = false;
    QDialog::reject();
}

void Tziyaretform::closeEvent(QCloseEvent *e) {
    if (!kapanabilir()) {
        e->ignore();
        return;
    }
    // QDialog::closeEvent calls reject on a visible dialog, so this must be set before it, or
    // kapanabilir would run in full a second time.
    kapaniyor_ = true;
    aktif_ = false;
    QDialog::closeEvent(e);
}

// The store wrote the visit's new total after an area changed.
void Tziyaretform::toplamDegisti(Para toplam) {
    // The amount is already stored, so degisti_ stays as it was. If the total goes from 50 to 60
    // with 31,50 paid, Kalan moves from 18,50 to 28,50.
    dolduruluyor_ = true;
    toplam_->setText(toplam.tamMetin());
    dolduruluyor_ = false;
    KalanHesapla();
}

} // namespace velkora::desk
