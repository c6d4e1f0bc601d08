/*
 * Lists the member's entry plans in a grid and edits the current one through the fields below it.
 * yukle() fills the combo boxes and packs each plan into the first cell of its row; secildi()
 * unpacks that cell into the fields, so choosing a row asks nothing of the store. kaydet() builds
 * the plan from the fields alone, and planId_ tells which plan it is, with 0 for one not saved
 * yet. After a save or a delete the grid is loaded again, and planId_ carries the choice across
 * that reload.
 */
#include "desk/ui/members/GirisPlaniSekmesi.h"

#include "desk/members/UyeKartiDenetcisi.h"
#include "helpers/GunAdlari.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

using namespace uyekarti;

GirisPlaniSekmesi::GirisPlaniSekmesi(UyeSekmeOrtami &ortam) : UyeSekmesi(ortam) {
    auto *v = new QVBoxLayout(this);
    planlar_ = izgara({QStringLiteral("Kapı Adı"), QStringLiteral("Tarihinden"), QStringLiteral("Tarihine")}, this,
                      QStringLiteral("PersonelPlan"));
    // Without the right nothing of a plan can be saved, so nothing of it can be changed either.
    const bool yetki = depo().yetkiler().ozel_izin_yetkisi;
    auto *nav = new QHBoxLayout;
    // A structured binding cannot be captured by its plain name in C++17, hence the f = f in the
    // lambda.
    for (auto [b, ad, f] : {std::tuple{QStringLiteral("Ekle"), QStringLiteral("planEkle"), &GirisPlaniSekmesi::ekle},
                            std::tuple{QStringLiteral("Kaydet"), QStringLiteral("planKaydet"), &GirisPlaniSekmesi::kaydet},
                            std::tuple{QStringLiteral("Sil"), QStringLiteral("planSil"), &GirisPlaniSekmesi::sil}}) {
        QPushButton *p = buton(b, ad, [this, f = f] { (this->*f)(); });
        p->setEnabled(yetki);
        nav->addWidget(p);
    }
    nav->addStretch();
    v->addLayout(nav);
    v->addWidget(planlar_, 1);
    auto *panel = new QGroupBox(QStringLiteral("Plan"), this);
    auto *f = new QFormLayout(panel);
    kapi_ = new QComboBox(panel);
    kapi_->setObjectName(QStringLiteral("KapiNo"));
    bas_ = tarihKutusu(panel);
    bas_->setObjectName(QStringLiteral("Tarihinden"));
    bit_ = tarihKutusu(panel);
    bit_->setObjectName(QStringLiteral("Tarihine"));
    f->addRow(QStringLiteral("Kapı Adı"), kapi_);
    f->addRow(QStringLiteral("Tarihinden"), bas_);
    f->addRow(QStringLiteral("Tarihine"), bit_);
    sinirsiz_ = new QCheckBox(QStringLiteral("Sınırsız giriş hakkı ver"), panel);
    sinirsiz_->setObjectName(QStringLiteral("sinirsizBox"));
    f->addRow(sinirsiz_);
    gunKutusu_ = new QGroupBox(QStringLiteral("Günler "), panel);
    gunKutusu_->setObjectName(QStringLiteral("gunbox"));
    auto *g = new QGridLayout(gunKutusu_);
    const QStringList &gunAdlari = haftaninGunleri();
    for (int i = 0; i < 7; ++i) {
        gunler_[i] = new QComboBox(gunKutusu_);
        gunler_[i]->setObjectName(QStringLiteral("gun%1").arg(i));
        gunler_[i]->setEnabled(yetki);
        // Four days to a pair of columns, label then combo: day 5 lands in row 1 (5 % 4), columns
        // 2 and 3 (5 / 4 * 2 and one more).
        g->addWidget(new QLabel(gunAdlari[i], gunKutusu_), i % 4, (i / 4) * 2);
        g->addWidget(gunler_[i], i % 4, (i / 4) * 2 + 1);
    }
    f->addRow(gunKutusu_);
    v->addWidget(panel);
    for (QLineEdit *e : {bas_, bit_}) e->setReadOnly(!yetki);
    for (QWidget *w : std::initializer_list<QWidget *>{kapi_, sinirsiz_}) w->setEnabled(yetki);
    // The weekday panel only while entry is not unlimited.
    connect(sinirsiz_, &QCheckBox::toggled, gunKutusu_, [this](bool b) { gunKutusu_->setVisible(!b); });
    connect(planlar_, &QTableWidget::currentCellChanged, this, [this] { secildi(); });
}

void GirisPlaniSekmesi::temizle() { planlar_->setRowCount(0); }

void GirisPlaniSekmesi::yukle() {
    // A lookup list that fails to load keeps its earlier contents without a message; only a
    // failure of the plans themselves is reported.
    if (Sonuc<QList<Kod>> k = depo().kapiGruplari()) kapilar_ = *k;
    if (Sonuc<QList<Kod>> g = depo().gunSablonlari()) gunSablonlari_ = *g;
    kapi_->clear();
    kapi_->addItem(QString(), 0);
    for (const Kod &k : kapilar_) kapi_->addItem(k.ad, k.id);
    for (QComboBox *c : gunler_) {
        c->clear();
        // The invalid QVariant stands for a day without a template, and kaydet() passes it on as
        // such through currentData().
        c->addItem(QString(), QVariant());
        for (const Kod &g : gunSablonlari_) c->addItem(g.ad, g.id);
    }
    Sonuc<QList<UyeGirisPlani>> l = depo().girisPlanlari(uyeId());
    if (!l) return o_.hata(l.hata());
    // Read before the rebuild so that the same plan is chosen again: with ids 4, 7, 9 and planId_
    // 9, secilecek ends as 2. An id no longer in the list leaves row 0, an empty list leaves -1.
    const int onceki = planId_;
    planlar_->blockSignals(true);
    planlar_->setRowCount(int(l->size()));
    int secilecek = l->isEmpty() ? -1 : 0;
    for (int i = 0; i < l->size(); ++i) {
        const UyeGirisPlani &p = (*l)[i];
        const QString kapi = kodAdi(kapilar_, p.kapiNo);
        // A door group that is not in kapilar_ shows as its bare number.
        planlar_->setItem(i, 0, hucre(kapi.isEmpty() ? QString::number(p.kapiNo) : kapi, p.id));
        planlar_->setItem(i, 1, hucre(tarihMetni(p.tarihinden)));
        planlar_->setItem(i, 2, hucre(tarihMetni(p.tarihine)));
        auto *o = planlar_->item(i, 0);
        // secildi() reads these roles back by the same offsets, so both places must change
        // together.
        o->setData(Qt::UserRole + 1, p.kapiNo);
        o->setData(Qt::UserRole + 2, p.tarihinden);
        o->setData(Qt::UserRole + 3, p.tarihine);
        o->setData(Qt::UserRole + 4, p.tumGunler);
        QVariantList gunler;
        for (const QVariant &g : p.gunler) gunler << g;
        o->setData(Qt::UserRole + 5, gunler);
        if (p.id == onceki) secilecek = i;
    }
    planlar_->blockSignals(false);
    if (secilecek >= 0) planlar_->setCurrentCell(secilecek, 0);
    // Called outright because setCurrentCell() signals nothing when that cell is already current,
    // and with no plans it is skipped although the fields still have to be emptied.
    secildi();
}

void GirisPlaniSekmesi::secildi() {
    QTableWidgetItem *o = planlar_->currentRow() >= 0 ? planlar_->item(planlar_->currentRow(), 0) : nullptr;
    planId_ = o ? o->data(Qt::UserRole).toInt() : 0;
    comboSec(kapi_, o ? o->data(Qt::UserRole + 1) : QVariant(0));
    bas_->setText(o ? tarihMetni(o->data(Qt::UserRole + 2).toDate()) : QString());
    bit_->setText(o ? tarihMetni(o->data(Qt::UserRole + 3).toDate()) : QString());
    sinirsiz_->setChecked(o && o->data(Qt::UserRole + 4).toBool());
    // toggled fires only on a change, so the panel is set here for the case where the box keeps
    // its state.
    gunKutusu_->setVisible(!sinirsiz_->isChecked());
    const QVariantList gunler = o ? o->data(Qt::UserRole + 5).toList() : QVariantList();
    // value(i) yields an invalid QVariant past the end of the list, so without a row each day asks
    // for the blank entry.
    for (int i = 0; i < 7; ++i) comboSec(gunler_[i], gunler.value(i));
}

void GirisPlaniSekmesi::ekle() {
    // A new plan belongs to no membership; it starts with limited entry.
    planlar_->blockSignals(true);
    // Signals are blocked so that losing the current cell does not run secildi(); the fields get
    // their starting values below instead.
    planlar_->clearSelection();
    planlar_->setCurrentCell(-1, -1);
    planlar_->blockSignals(false);
    planId_ = 0;
    comboSec(kapi_, 0);
    bas_->setText(tarihMetni(QDate::currentDate()));
    bit_->clear();
    sinirsiz_->setChecked(false);
    for (QComboBox *c : gunler_) c->setCurrentIndex(0);
    kapi_->setFocus();
}

void GirisPlaniSekmesi::kaydet() {
    UyeGirisPlani p;
    p.id = planId_;
    p.kapiNo = kapi_->currentData().toInt();
    const std::optional<QDate> b = kartTarihiOku(bas_->text());
    const std::optional<QDate> s = kartTarihiOku(bit_->text());
    // Nothing reaches the store unless both dates could be read, and the typed text stays in the
    // fields.
    if (!b || !s) return o_.hata(QStringLiteral("Planın tarihi geçerli değil."));
    p.tarihinden = *b;
    p.tarihine = *s;
    p.tumGunler = sinirsiz_->isChecked();
    // The day templates are sent even with unlimited entry, when their panel is hidden.
    for (int i = 0; i < 7; ++i) p.gunler[i] = gunler_[i]->currentData();
    Sonuc<int> r = depo().girisPlaniKaydet(uyeId(), p);
    if (!r) return o_.hata(r.hata());
    // Taken over before the reload, so that yukle() finds the saved row again, a newly added one
    // included.
    planId_ = *r;
    yukle();
}

void GirisPlaniSekmesi::sil() {
    if (planId_ == 0 || !o_.soru(kKayitSil)) return;
    if (Sonuc<> r = depo().girisPlaniSil(uyeId(), planId_); !r) o_.hata(r.hata());
    // Reset after a failed delete too; the reload then starts from the first row, if there is one.
    planId_ = 0;
    yukle();
}

} // namespace velkora::desk
