/*
 * Lists the entry plans of one membership and edits one of them below the table. yenile() loads
 * the rows, a row change copies the plan into the fields through editoreYaz(), and
 * editordekiPlan() turns the fields back into a plan for kaydet(). planId_ says which stored plan
 * the fields belong to, with 0 for a new one. dolduruluyor_ is raised while code fills the
 * widgets, so that their signals are not taken for edits or row choices by the user.
 */
#include "desk/ui/money/GirisPlaniEditoru.h"

#include "desk/ui/money/UyelikKutulari.h"
#include "helpers/GunAdlari.h"


#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

using namespace uyelik_kutulari;

GirisPlaniEditoru::GirisPlaniEditoru(UyelikDeposu &depo, std::function<void(const QString &)> mesaj,
                                     std::function<bool(const QString &)> soru, QWidget *ebeveyn)
    : QWidget(ebeveyn), depo_(depo), mesaj_(std::move(mesaj)), soru_(std::move(soru)) {
    planlar_ = uyelik_kutulari::izgara(this, {QStringLiteral("Kapı Adı"), QStringLiteral("Tarihinden"),
                                              QStringLiteral("Tarihine")});
    auto buton = [this](const QString &baslik) {
        auto *b = new QPushButton(baslik, this);
        b->setAutoDefault(false);
        return b;
    };
    ekle_ = buton(QStringLiteral("Ekle"));
    kaydet_ = buton(QStringLiteral("Kaydet"));
    sil_ = buton(QStringLiteral("Sil"));
    auto *nav = new QHBoxLayout;
    nav->addWidget(new QLabel(QStringLiteral("Giriş Planları"), this));
    nav->addStretch();
    nav->addWidget(ekle_);
    nav->addWidget(kaydet_);
    nav->addWidget(sil_);

    auto *editor = new QFormLayout;
    kapi_ = new QComboBox(this);
    tarihinden_ = tarihKutusu(this);
    tarihine_ = tarihKutusu(this);
    tarihine_->setDate(QDate::currentDate().addYears(1));
    tumGunler_ = new QCheckBox(QStringLiteral("Sınırsız giriş hakkı ver"), this);
    editor->addRow(QStringLiteral("Kapı Adı"), kapi_);
    editor->addRow(QStringLiteral("Tarihinden"), tarihinden_);
    editor->addRow(QStringLiteral("Tarihine"), tarihine_);
    editor->addRow(QString(), tumGunler_);
    auto *gunlerKutusu = new QGroupBox(QStringLiteral("Günler "), this);
    auto *gl = new QGridLayout(gunlerKutusu);
    const auto gunler = depo_.gunler();
    for (int i = 0; i < 7; ++i) {
        gunKutulari_[i] = new QComboBox(gunlerKutusu);
        // The blank first entry carries 0 and means that no choice is made for that day. It also
        // guarantees that index 0 exists, which ekle() and editoreYaz() rely on.
        gunKutulari_[i]->addItem(QString(), 0);
        if (gunler)
            for (const Secenek &g : *gunler) gunKutulari_[i]->addItem(g.ad, g.id);
        gl->addWidget(new QLabel(haftaninGunleri()[i], gunlerKutusu), i, 0);
        gl->addWidget(gunKutulari_[i], i, 1);
        // During filling the flag keeps its value; at other times a change sets it.
        connect(gunKutulari_[i], &QComboBox::currentIndexChanged, this, [this] { degisti_ = !dolduruluyor_ || degisti_; });
    }
    // Unlimited entry greys out the day boxes but does not clear them, so editordekiPlan() still
    // reads their values.
    connect(tumGunler_, &QCheckBox::toggled, gunlerKutusu, &QWidget::setDisabled);
    if (const auto k = depo_.kapiGruplari())
        for (const Secenek &g : *k) kapi_->addItem(g.ad, g.id);
    auto *editorSatiri = new QHBoxLayout;
    editorSatiri->addLayout(editor, 1);
    editorSatiri->addWidget(gunlerKutusu, 1);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(nav);
    v->addWidget(planlar_, 1);
    v->addLayout(editorSatiri);

    auto duzenlendi = [this] {
        if (!dolduruluyor_) degisti_ = true;
    };
    connect(kapi_, &QComboBox::currentIndexChanged, this, duzenlendi);
    connect(tarihinden_, &QDateEdit::dateChanged, this, duzenlendi);
    connect(tarihine_, &QDateEdit::dateChanged, this, duzenlendi);
    connect(tumGunler_, &QCheckBox::toggled, this, duzenlendi);
    // The signal also fires when the current cell moves to another column of the same row.
    // Comparing the rows keeps such a move from overwriting what is being edited.
    connect(planlar_, &QTableWidget::currentCellChanged, this, [this](int r, int, int onceki, int) {
        if (r != onceki && !dolduruluyor_) editoreYaz();
    });
    connect(ekle_, &QPushButton::clicked, this, &GirisPlaniEditoru::ekle);
    connect(kaydet_, &QPushButton::clicked, this, &GirisPlaniEditoru::kaydet);
    connect(sil_, &QPushButton::clicked, this, &GirisPlaniEditoru::sil);
}

// Reloads the table and leaves the editor fields as they are. If the read fails, the message is
// shown and the rows already listed stay.
void GirisPlaniEditoru::yenile(int uyelikId) {
    uyelikId_ = uyelikId;
    const auto l = depo_.planlar(uyelikId_);
    if (!l) return mesaj_(l.hata());
    planListesi_ = *l;
    // Changing the row count or the current cell can emit currentCellChanged, which would
    // otherwise refill the editor halfway through.
    dolduruluyor_ = true;
    planlar_->setRowCount(int(planListesi_.size()));
    int secili = -1;
    for (int r = 0; r < planListesi_.size(); ++r) {
        const GirisPlani &p = planListesi_[r];
        // A door number missing from the list is shown as the plain number, as findData then gives
        // -1.
        const int k = kapi_->findData(p.kapiNo);
        planlar_->setItem(r, 0, hucre(k >= 0 ? kapi_->itemText(k) : QString::number(p.kapiNo), false));
        planlar_->setItem(r, 1, hucre(tarihMetni(p.tarihinden), false));
        planlar_->setItem(r, 2, hucre(tarihMetni(p.tarihine), false));
        if (p.id == planId_) secili = r;
    }
    // The row in the editor stays the current one; a plan gone meanwhile leaves a new one.
    if (secili < 0) planId_ = 0;
    // If planId_ is 12 and that plan is in the third row, cell (2, 0) becomes current. With no
    // match the call is (-1, -1), which leaves the table without a current row.
    planlar_->setCurrentCell(secili, secili < 0 ? -1 : 0);
    dolduruluyor_ = false;
    degisti_ = false;
}

// Copies the current row's plan into the fields. The row indexes planListesi_ directly, so the
// table and the list must keep the same order.
void GirisPlaniEditoru::editoreYaz() {
    const int r = planlar_->currentRow();
    if (r < 0 || r >= planListesi_.size()) return;
    const GirisPlani &p = planListesi_[r];
    dolduruluyor_ = true;
    planId_ = p.id;
    kapi_->setCurrentIndex(kapi_->findData(p.kapiNo));
    tarihinden_->setDate(p.tarihinden);
    tarihine_->setDate(p.tarihine);
    tumGunler_->setChecked(p.tumGunler);
    // A day value not found in the box gives -1, which becomes 0, the blank entry.
    for (int i = 0; i < 7; ++i) gunKutulari_[i]->setCurrentIndex(std::max(0, gunKutulari_[i]->findData(p.gunler[i])));
    dolduruluyor_ = false;
    degisti_ = false;
}

GirisPlani GirisPlaniEditoru::editordekiPlan() const {
    GirisPlani p;
    p.id = planId_;
    p.kapiNo = kapi_->currentData().toInt();
    p.tarihinden = tarihinden_->date();
    p.tarihine = tarihine_->date();
    p.tumGunler = tumGunler_->isChecked();
    for (int i = 0; i < 7; ++i) p.gunler[i] = gunKutulari_[i]->currentData().toInt();
    return p;
}

// Prepares the fields for a new plan: first door, today to one year from today, no unlimited entry
// and blank days. Nothing is stored until kaydet().
void GirisPlaniEditoru::ekle() {
    dolduruluyor_ = true;
    planId_ = 0;
    planlar_->clearSelection();
    planlar_->setCurrentCell(-1, -1);
    kapi_->setCurrentIndex(kapi_->count() > 0 ? 0 : -1);
    tarihinden_->setDate(QDate::currentDate());
    tarihine_->setDate(QDate::currentDate().addYears(1));
    tumGunler_->setChecked(false);
    for (QComboBox *g : gunKutulari_) g->setCurrentIndex(0);
    dolduruluyor_ = false;
    degisti_ = false;
    kapi_->setFocus();
}

bool GirisPlaniEditoru::kaydet() {
    const auto s = depo_.planKaydet(uyelikId_, editordekiPlan());
    if (!s) {
        mesaj_(s.hata());
        return false;
    }
    // Set before yenile(), which looks for this id. A new plan stored as 31 is thus found and made
    // current, and the next save updates it instead of passing 0 again.
    planId_ = *s;
    yenile(uyelikId_);
    return true;
}

// Works on the table's current row. After ekle() there is none, so the call does nothing.
void GirisPlaniEditoru::sil() {
    const int r = planlar_->currentRow();
    if (r < 0 || r >= planListesi_.size()) return;
    if (!soru_(QStringLiteral("Kayıt silinsin mi?"))) return;
    if (planListesi_[r].id == planId_) planId_ = 0;
    if (const Sonuc<> s = depo_.planSil(planListesi_[r].id); !s) mesaj_(s.hata());
    // The list is read again whether or not the deletion worked, so the table shows what the store
    // holds.
    yenile(uyelikId_);
}

} // namespace velkora::desk
