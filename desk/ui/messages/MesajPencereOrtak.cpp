/*
 * Supplies the building blocks of the message windows: a base dialog, the choice of members, the
 * choice of when a plan sends, the plan's other fields, and helpers for the text box.
 * PlanBilgileri contains a PlanOzellikleri: plan() copies its own fields into the plan and lets
 * uygula add the kind or refuse, while yukle runs the opposite way. Changes in the inner fields
 * travel up as degisti. The special days must be loaded before a plan that refers to one is shown.
 */
#include "desk/ui/messages/MesajPencereOrtak.h"

#include "desk/ui/Mesajlar.h"
#include "helpers/GunAdlari.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velkora::desk {

MesajPenceresi::MesajPenceresi(QWidget *ebeveyn) : QDialog(ebeveyn) {
    mesaj_ = [this](QMessageBox::Icon i, const QString &b, const QString &m) { mesajGoster(this, i, b, m); };
    soru_ = [this](QMessageBox::Icon i, const QString &b, const QString &m) { return evetMi(this, i, b, m); };
}

// On failure the list of special days stays as it was; if it is empty, uygula refuses that kind
// with a message of its own.
void MesajPenceresi::ozelGunleriYukle(MesajDeposu &depo, PlanOzellikleri *ozellikler) {
    const auto ozel = depo.ozelGunler();
    if (ozel) ozellikler->ozelGunleriDoldur(*ozel);
    else uyar(ozel.hata());
}

// Lays out step 1 and only the frame and caption of step 2; both layouts are kept in members so
// that more can be added below.
TopluMesajPenceresi::TopluMesajPenceresi(const QString &uyeAciklamasi, UyeSecici secici, const QString &adim2Aciklamasi,
                                         QWidget *ebeveyn)
    : MesajPenceresi(ebeveyn) {
    duzen_ = new QVBoxLayout(this);
    secim_ = new UyeSecimGrubu(uyeAciklamasi, std::move(secici), this);
    secim_->setUyarici([this](const QString &m) { uyar(m); });
    duzen_->addWidget(secim_);
    adim2_ = new QGroupBox(QStringLiteral("Adım 2"), this);
    adim2Duzeni_ = new QVBoxLayout(adim2_);
    adim2Duzeni_->addWidget(new QLabel(adim2Aciklamasi, adim2_));
    duzen_->addWidget(adim2_);
}

// Returns false after showing the caller's text, so the caller can stop there. An empty selection
// counts as none.
bool TopluMesajPenceresi::uyeSecildi(const QString &uyari) {
    if (secim_->secimVar()) return true;
    uyar(uyari);
    return false;
}

// ---- member choice ----

UyeSecimGrubu::UyeSecimGrubu(const QString &aciklama, UyeSecici secici, QWidget *ebeveyn)
    : QGroupBox(QStringLiteral("Adım 1"), ebeveyn), secici_(std::move(secici)) {
    auto *k = new QVBoxLayout(this);
    k->addWidget(new QLabel(aciklama, this));
    auto *s = new QHBoxLayout;
    tum_ = new QCheckBox(QStringLiteral("Tüm Üyeler"), this);
    tum_->setChecked(true);
    sec_ = new QPushButton(QStringLiteral("Üye Seçimi"), this);
    sec_->setEnabled(false);
    sec_->setAutoDefault(false);
    durum_ = new QLabel(this);
    s->addWidget(tum_);
    s->addWidget(sec_);
    s->addWidget(durum_, 1);
    k->addLayout(s);
    // After unticking there is no selection yet, so the label stays blank and secimVar is false
    // until members are picked with the button.
    connect(tum_, &QCheckBox::toggled, this, [this](bool t) {
        sec_->setEnabled(!t);
        if (t) secim_.reset(); // ticking "Tüm Üyeler" forgets the selection
        durum_->setText(t || !secim_ ? QString() : QStringLiteral("%1 üye seçildi").arg(secim_->size()));
    });
    connect(sec_, &QPushButton::clicked, this, [this] {
        if (!secici_) {
            if (uyar_) uyar_(QStringLiteral("Üye seçimi henüz kullanılamıyor; \"Tüm Üyeler\" ile devam ediniz."));
            return;
        }
        const std::optional<QList<int>> s = secici_(window());
        // Cancelling keeps the earlier selection. An empty list that was confirmed replaces it and
        // shows "0 üye seçildi".
        if (!s) return;
        secim_ = *s;
        durum_->setText(QStringLiteral("%1 üye seçildi").arg(secim_->size()));
    });
}

bool UyeSecimGrubu::secimVar() const { return tum_->isChecked() || (secim_ && !secim_->isEmpty()); }

// nullopt stands for all members. With the box unticked and nothing chosen the result is an empty
// list instead, so a missing selection cannot turn into everyone.
UyeKapsami UyeSecimGrubu::kapsam() const {
    if (tum_->isChecked()) return std::nullopt;
    return secim_.value_or(QList<int>{});
}

// ---- plan kinds ----

namespace {
// One row per plan kind: the value stored in Tip, the caption, and whether the kind takes a number
// of days.
struct TurBilgisi {
    int tip;
    const char *baslik;
    bool sayi;
};
// The rows appear on screen in this order. A gap in a caption must be at least three spaces wide,
// or the constructor will not split it there.
const TurBilgisi kTurler[] = {
    {OdemeOncesi, "Ödemeye           gün kala mesaj gönder", true},
    {OdemeGunu, "Ödeme günü mesaj gönder", false},
    {OdemeSonrasi, "Ödeme günü geçtikten           gün sonra mesaj gönder", true},
    {HaftalikGecikme, "Ödeme günü geçtikten sonraki her hafta                             günü mesaj gönder", false},
    {AylikGecikme, "Ödeme günü geçtikten sonraki her ayın           nci günü mesaj gönder", true},
    {UyelikSonu, "Üyelik bitimine           gün kala mesaj gönder", true},
    {OzelGun, "Özel günlerde mesaj gönder", false},
};
} // namespace

PlanOzellikleri::PlanOzellikleri(bool uyelikAlaniAcik, QWidget *ebeveyn)
    : QGroupBox(QStringLiteral("  Mesaj Özellikleri  "), ebeveyn), uyelikAlaniAcik_(uyelikAlaniAcik) {
    auto *g = new QVBoxLayout(this);
    for (const TurBilgisi &t : kTurler) {
        // The caption's run of spaces is where its number (or weekday) goes:
        // the field sits inside the caption, "Ödemeye [3] gün kala mesaj gönder".
        const QString baslik = QString::fromUtf8(t.baslik);
        // "Ödemeye           gün kala mesaj gönder" splits into "Ödemeye" and "gün kala mesaj
        // gönder"; single spaces between words do not match. A caption without a gap stays whole,
        // and its field, if it has one, follows at the end.
        static const QRegularExpression kBosluk(QStringLiteral("\\s{3,}"));
        const QRegularExpressionMatch m = kBosluk.match(baslik);
        const QString once = m.hasMatch() ? baslik.left(m.capturedStart()) : baslik;
        const QString sonra = m.hasMatch() ? baslik.mid(m.capturedEnd()) : QString();
        // All radio buttons share this parent, which is what makes them exclude one another
        // although they sit in separate row layouts.
        auto *r = new QRadioButton(once, this);
        // The button's own text stops at the gap, so a screen reader gets the full caption with an
        // ellipsis in place of the field.
        r->setAccessibleName(QString(baslik).replace(kBosluk, QStringLiteral(" … ")));
        radyolar_.insert(t.tip, r);
        // Switching kinds toggles two buttons, the old one off and the new one on, so degisti is
        // emitted twice.
        connect(r, &QRadioButton::toggled, this, [this] {
            alanlariAyarla();
            emit degisti();
        });
        QWidget *alan = nullptr;
        if (t.sayi) {
            auto *e = new QLineEdit(QStringLiteral("3"), this);
            e->setFixedWidth(48);
            e->setAlignment(Qt::AlignRight);
            e->setObjectName(QStringLiteral("gun%1").arg(t.tip));
            sayilar_.insert(t.tip, e);
            // textEdited, like activated on the lists below, fires for the user's input only, so
            // values set by yukle are not reported from here.
            connect(e, &QLineEdit::textEdited, this, &PlanOzellikleri::degisti);
            alan = e;
        } else if (t.tip == HaftalikGecikme) {
            hafta_ = new QComboBox(this);
            hafta_->addItems(haftaninGunleri());
            connect(hafta_, &QComboBox::activated, this, &PlanOzellikleri::degisti);
            alan = hafta_;
        } else if (t.tip == OzelGun) {
            ozelGun_ = new QComboBox(this);
            ozelGun_->setMinimumWidth(160);
            connect(ozelGun_, &QComboBox::activated, this, &PlanOzellikleri::degisti);
            alan = ozelGun_;
        }
        auto *satir = new QHBoxLayout;
        satir->setSpacing(6);
        satir->addWidget(r);
        if (alan) satir->addWidget(alan);
        if (!sonra.isEmpty()) {
            // The rest of the caption chooses the kind too, as a click on its radio button.
            auto *devam = new QLabel(sonra, this);
            devam->installEventFilter(this);
            devamlar_.insert(devam, r);
            satir->addWidget(devam);
        }
        satir->addStretch();
        g->addLayout(satir);
    }
    // Has to come after the loop, since it uses hafta_ and ozelGun_, which are created there.
    alanlariAyarla();
}

bool PlanOzellikleri::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        // A disabled kind ignores the click, but the event is still consumed.
        if (QRadioButton *r = devamlar_.value(qobject_cast<QLabel *>(o))) {
            if (r->isEnabled()) r->click();
            return true;
        }
    }
    return QGroupBox::eventFilter(o, e);
}

void PlanOzellikleri::alanlariAyarla() {
    const int s = secilenTur();
    // Only the chosen kind's number can be edited, except that the UyelikSonu box stays open
    // whenever uyelikAlaniAcik_ is set. uygula still reads the chosen kind's box alone.
    for (auto it = sayilar_.begin(); it != sayilar_.end(); ++it)
        it.value()->setEnabled(it.key() == s || (it.key() == UyelikSonu && uyelikAlaniAcik_));
    hafta_->setEnabled(s == HaftalikGecikme);
    ozelGun_->setEnabled(s == OzelGun);
}

void PlanOzellikleri::ozelGunleriDoldur(const QList<MesajTipi> &tipler) {
    // The chosen day is remembered by id because its position may change. If it is gone from the
    // new list, the first entry stays chosen, as a combo box selects the first item added to it.
    const int onceki = ozelGun_->currentData().toInt();
    ozelGun_->clear();
    for (const MesajTipi &t : tipler) ozelGun_->addItem(t.MesajAdi, t.id);
    const int i = ozelGun_->findData(onceki);
    if (i >= 0) ozelGun_->setCurrentIndex(i);
}

int PlanOzellikleri::secilenTur() const {
    for (auto it = radyolar_.begin(); it != radyolar_.end(); ++it)
        if (it.value()->isChecked()) return it.key();
    // -1 while no kind has been chosen, which uygula reports as an error.
    return -1;
}

void PlanOzellikleri::turSec(int tip) {
    // An unknown kind finds no button and leaves the choice as it is.
    if (QRadioButton *r = radyolar_.value(tip)) r->setChecked(true);
}

QString PlanOzellikleri::ozelGunAdi() const { return ozelGun_->currentText(); }

Sonuc<MesajPlani> PlanOzellikleri::uygula(MesajPlani p) const {
    const int s = secilenTur();
    if (s < 0) return Sonuc<MesajPlani>::basarisiz(QStringLiteral("Mesaj özelliklerinden birini seçiniz."));
    p.Tip = s;
    // Both are cleared first so that nothing remains from an earlier kind: a weekly plan with Gun
    // 4 that becomes a payment-day plan is returned with Gun 0.
    p.Gun = 0;
    p.OzelGun_ID = 0;
    if (QLineEdit *e = sayilar_.value(s)) {
        bool tamam = false;
        // Spaces around the number are accepted, so " 5 " gives 5; an empty box or "5a" is
        // refused.
        p.Gun = e->text().trimmed().toInt(&tamam);
        if (!tamam)
            return Sonuc<MesajPlani>::basarisiz(
                QStringLiteral("\"%1\" bir sayı değil. Gün sayısını rakamla giriniz.").arg(e->text()));
    } else if (s == HaftalikGecikme) {
        // The weekday is stored as its position in the list, counted from 0, and yukle uses it as
        // an index again.
        p.Gun = hafta_->currentIndex();
    } else if (s == OzelGun) {
        if (ozelGun_->currentIndex() < 0)
            return Sonuc<MesajPlani>::basarisiz(
                QStringLiteral("Özel gün listesi boş. Önce \"Mesaj Ayarları\" penceresinden bir mesaj tipi ekleyiniz."));
        p.OzelGun_ID = ozelGun_->currentData().toInt();
    }
    return p;
}

void PlanOzellikleri::yukle(const MesajPlani &p) {
    turSec(p.Tip);
    if (QLineEdit *e = sayilar_.value(p.Tip)) e->setText(QString::number(p.Gun));
    // A stored value outside the week is moved to the nearest end: 9 becomes 6 and -1 becomes 0.
    if (p.Tip == HaftalikGecikme) hafta_->setCurrentIndex(std::clamp(p.Gun, 0, 6));
    if (p.Tip == OzelGun) {
        // The day is found only if ozelGunleriDoldur has already filled the list; otherwise the
        // current choice stays.
        const int i = ozelGun_->findData(p.OzelGun_ID);
        if (i >= 0) ozelGun_->setCurrentIndex(i);
    }
    alanlariAyarla();
}

// ---- plan fields ----

QGroupBox *gonderimMetodu(QWidget *ebeveyn, QList<QRadioButton *> &radyolar) {
    // The list must come in empty, because a button's position in it is the value stored as the
    // method: 0 for SMS, 1 for e-mail, 2 for both.
    auto *g = new QGroupBox(QStringLiteral("  Mesaj Gönderim Metodu   "), ebeveyn);
    auto *k = new QVBoxLayout(g);
    for (const QString &b :
         {QStringLiteral("SMS (Mobil Telefona)"), QStringLiteral("e-mail adresine"), QStringLiteral("Her ikisine de")}) {
        auto *r = new QRadioButton(b, g);
        radyolar.append(r);
        k->addWidget(r);
    }
    radyolar.first()->setChecked(true);
    return g;
}

int secilenMetot(const QList<QRadioButton *> &radyolar) {
    for (int i = 0; i < radyolar.size(); ++i)
        if (radyolar[i]->isChecked()) return i;
    return 0;
}

PlanBilgileri::PlanBilgileri(bool uyelikAlaniAcik, QWidget *ebeveyn) : QWidget(ebeveyn) {
    auto *k = new QVBoxLayout(this);
    k->setContentsMargins(0, 0, 0, 0);
    auto *f = new QFormLayout;
    aciklama_ = new QLineEdit(this);
    aciklama_->setMaxLength(kPlanAdiBoyu);
    aciklama_->setPlaceholderText(QStringLiteral("boş bırakılırsa mesaj türünün adı"));
    f->addRow(QStringLiteral("Açıklama"), aciklama_);
    saat_ = new QTimeEdit(QTime(10, 0), this);
    saat_->setDisplayFormat(QStringLiteral("HH:mm"));
    f->addRow(QStringLiteral("Mesaj saat kaçta gönderilecek:"), saat_);
    k->addLayout(f);
    auto *yan = new QHBoxLayout;
    yan->addWidget(gonderimMetodu(this, yontemler_));
    uyari_ = new QCheckBox(QStringLiteral("  Üyelik ve Ödeme mesajlarında ekranda bilgi mesajı göster"), this);
    uyari_->setTristate(true);
    // A new form starts grey; yukle later sets only ticked or unticked.
    uyari_->setCheckState(Qt::PartiallyChecked);
    yan->addWidget(uyari_, 1);
    k->addLayout(yan);
    ozellik_ = new PlanOzellikleri(uyelikAlaniAcik, this);
    k->addWidget(ozellik_);
    connect(aciklama_, &QLineEdit::textEdited, this, &PlanBilgileri::degisti);
    // Unlike textEdited above, these signals also fire when code sets a value, so yukle can itself
    // emit degisti.
    connect(saat_, &QTimeEdit::timeChanged, this, &PlanBilgileri::degisti);
    connect(uyari_, &QCheckBox::stateChanged, this, &PlanBilgileri::degisti);
    for (QRadioButton *r : yontemler_) connect(r, &QRadioButton::toggled, this, &PlanBilgileri::degisti);
    connect(ozellik_, &PlanOzellikleri::degisti, this, &PlanBilgileri::degisti);
}

Sonuc<MesajPlani> PlanBilgileri::plan(MesajPlani p) const {
    p.MesajAdi = aciklama_->text();
    // The box shows no seconds but may still hold them from a loaded plan: 09:15:42 is returned as
    // 09:15:00.
    p.Saat = QTime(saat_->time().hour(), saat_->time().minute());
    p.GonderimSekli = secilenMetot(yontemler_);
    p.UyariVer = uyari_->checkState() == Qt::Checked ? 1 : 0; // the grey state counts as 0
    // The kind comes last, and its error becomes the result of the whole call.
    return ozellik_->uygula(p);
}

void PlanBilgileri::yukle(const MesajPlani &p) {
    aciklama_->setText(p.MesajAdi);
    saat_->setTime(p.Saat.isValid() ? p.Saat : QTime(10, 0));
    // A method outside the list leaves the present choice alone.
    if (p.GonderimSekli >= 0 && p.GonderimSekli < yontemler_.size()) yontemler_[p.GonderimSekli]->setChecked(true);
    uyari_->setCheckState(p.UyariVer == 1 ? Qt::Checked : Qt::Unchecked);
    ozellik_->yukle(p);
}

// ---- tags and counters ----

void etiketEkle(QPlainTextEdit *alan, const QString &etiket) {
    // textCursor returns a copy, so it has to be set back for the caret to land behind the tag.
    // Selected text is replaced by the tag.
    QTextCursor c = alan->textCursor();
    c.insertText(etiket);
    alan->setTextCursor(c);
    alan->setFocus();
}

void sayaclariBagla(QPlainTextEdit *alan, QLineEdit *yazilan, QLineEdit *kalan) {
    yazilan->setReadOnly(true);
    kalan->setReadOnly(true);
    auto guncelle = [=] {
        // size counts UTF-16 units, so an emoji usually counts as two or more. Typing is not
        // stopped at the limit: ten units over it, the remainder shows -10.
        const int n = int(alan->toPlainText().size());
        yazilan->setText(QString::number(n));
        kalan->setText(QString::number(kSmsBoyu - n));
    };
    // The connection ends with yazilan; kalan is used through a plain pointer and must live at
    // least as long.
    QObject::connect(alan, &QPlainTextEdit::textChanged, yazilan, guncelle);
    // Shows the counts for the text already there, before the first change.
    guncelle();
}

} // namespace velkora::desk
