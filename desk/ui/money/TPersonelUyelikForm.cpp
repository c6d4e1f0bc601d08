/*
 * Shows the memberships of one person and, for the selected one, its descriptions, unplanned
 * balance, instalments, payments and entry plans. The constructor loads the lookups and calls
 * yenile, which refills the list; uyelikSecildi then reads the details of the current row from the
 * store. A grid row is also the index into uyelikListesi_, so the two have to be filled together
 * and in the same order. Editing goes through DuzenleButonClick, which reads the membership
 * afresh, opens the edit dialog and reloads the list.
 */
#include "desk/ui/money/TPersonelUyelikForm.h"

#include "desk/ui/Mesajlar.h"
#include "desk/ui/money/TUyelikDuzenleForm.h"
#include "helpers/GunAdlari.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

namespace {
// The column count follows from the headings, so code filling a grid must match their order.
QTableWidget *izgara(const QStringList &basliklar, QWidget *ebeveyn, const QString &ad) {
    auto *t = new QTableWidget(0, int(basliklar.size()), ebeveyn);
    t->setObjectName(ad);
    t->setHorizontalHeaderLabels(basliklar);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}
// The table takes ownership of the item and drops the one it replaces. The row has to exist
// already, so setRowCount comes before any call.
void hucre(QTableWidget *t, int satir, int sutun, const QString &metin, bool sayi = false) {
    auto *h = new QTableWidgetItem(metin);
    if (sayi) h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(satir, sutun, h);
}
// An invalid date, such as one that was not stored, gives an empty cell.
QString tarihMetni(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }
} // namespace

TPersonelUyelikForm::TPersonelUyelikForm(UyelikDeposu &depo, int personelId, const QString &adi, const QString &soyadi,
                                         QWidget *ebeveyn)
    : QDialog(ebeveyn), depo_(depo), personelId_(personelId) {
    setObjectName(QStringLiteral("TPersonelUyelikForm"));
    setWindowTitle(QStringLiteral("Personel Üyelik Bilgileri"));
    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
    // DuzenleButonClick opens the edit dialog through this function; it has to return only after
    // the dialog is closed, because the list is reloaded right after it.
    duzenleAc_ = [](TUyelikDuzenleForm &d) { d.exec(); };

    baslik_ = new QLabel(QStringLiteral("     ") + adi + QLatin1Char(' ') + soyadi, this);
    QFont f = baslik_->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    baslik_->setFont(f);

    uyelikler_ = izgara({QStringLiteral("Üyelik Alanı"), QStringLiteral("Derecesi"), QStringLiteral("Tarih"),
                         QStringLiteral("Ücret"), QStringLiteral("İskonto"), QStringLiteral("Ödenen"),
                         QStringLiteral("Kalan")},
                        this, QStringLiteral("UyelikGrid"));
    duzenle_ = new QPushButton(QStringLiteral("Düzenle"), this);
    duzenle_->setObjectName(QStringLiteral("DuzenleButon"));
    duzenle_->setAutoDefault(false);
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setAutoDefault(false);

    alanMemo_ = new QPlainTextEdit(this);
    dereceMemo_ = new QPlainTextEdit(this);
    for (QPlainTextEdit *m : {alanMemo_, dereceMemo_}) {
        m->setReadOnly(true);
        m->setMaximumHeight(80);
    }
    bakiye_ = new QLineEdit(this);
    bakiye_->setReadOnly(true);
    bakiye_->setAlignment(Qt::AlignRight);
    bakiye_->setMaximumWidth(160);

    sekmeler_ = new QTabWidget(this);
    auto *odemeSekmesi = new QWidget(sekmeler_);
    taksitler_ = izgara({QStringLiteral("Tarih"), QStringLiteral("Ücret"), QStringLiteral("Ödenen "),
                         QStringLiteral("Kalan")},
                        odemeSekmesi, QStringLiteral("OdemePlanGrid"));
    odemeler_ = izgara({QStringLiteral("Tarih"), QStringLiteral("Ücret")}, odemeSekmesi, QStringLiteral("OdemeGrid"));
    taksitAlt_ = new QLabel(odemeSekmesi);
    auto *taksitKutusu = new QVBoxLayout;
    taksitKutusu->addWidget(taksitler_, 1);
    taksitKutusu->addWidget(taksitAlt_);
    auto *o = new QHBoxLayout(odemeSekmesi);
    o->addLayout(taksitKutusu, 3);
    o->addWidget(odemeler_, 2);
    // Four fixed columns are followed by the weekday names, so the schedule of day 0 belongs in
    // column 4. A column added before them also shifts the 4 + gun in uyelikSecildi.
    planlar_ = izgara(QStringList{QStringLiteral("Kapı Adı"), QStringLiteral("Tarihinden"), QStringLiteral("Tarihine"),
                                  QStringLiteral("Sınırsız giriş hakkı ver")}
                          + haftaninGunleri(),
                      sekmeler_, QStringLiteral("PlanGrid"));
    sekmeler_->addTab(odemeSekmesi, QStringLiteral("Ödemeler"));
    sekmeler_->addTab(planlar_, QStringLiteral("Giriş Planları"));

    auto *ust = new QHBoxLayout;
    ust->addWidget(baslik_, 1);
    ust->addWidget(duzenle_);
    ust->addWidget(kapat);
    auto *memolar = new QHBoxLayout;
    memolar->addWidget(alanMemo_);
    memolar->addWidget(dereceMemo_);
    auto *bakiyeSatiri = new QHBoxLayout;
    bakiyeSatiri->addStretch();
    bakiyeSatiri->addWidget(new QLabel(QStringLiteral("Ödeme Planı Yapılmamış Bakiye"), this));
    bakiyeSatiri->addWidget(bakiye_);
    auto *v = new QVBoxLayout(this);
    v->addLayout(ust);
    v->addWidget(uyelikler_, 2);
    v->addLayout(memolar);
    v->addLayout(bakiyeSatiri);
    v->addWidget(sekmeler_, 3);
    resize(900, 640);

    // Covers mouse and keyboard alike. It also fires when only the column changes, in which case
    // the same membership is read again.
    connect(uyelikler_, &QTableWidget::currentCellChanged, this, [this] { uyelikSecildi(); });
    connect(uyelikler_, &QTableWidget::cellDoubleClicked, this, [this] { DuzenleButonClick(); });
    connect(duzenle_, &QPushButton::clicked, this, &TPersonelUyelikForm::DuzenleButonClick);
    connect(kapat, &QPushButton::clicked, this, &TPersonelUyelikForm::accept);

    // The lookups: areas, levels (per area, on demand), doors and day schedules.
    if (const auto a = depo_.alanlar()) alanListesi_ = *a;
    else mesaj_(a.hata());
    // Doors and day schedules are kept by id, because a plan holds only ids. An id without an
    // entry shows as an empty cell in the plan grid.
    if (const auto k = depo_.kapiGruplari())
        for (const Secenek &s : *k) kapilar_.insert(s.id, s.ad);
    if (const auto g = depo_.gunler())
        for (const Secenek &s : *g) gunler_.insert(s.id, s.ad);
    // Comes last because it needs the finished widgets and the area names.
    yenile();
}

TPersonelUyelikForm::~TPersonelUyelikForm() = default;

// Gives 0 when no row is current; yenile and DuzenleButonClick both take 0 as "no membership".
int TPersonelUyelikForm::seciliUyelikId() const {
    const int r = uyelikler_->currentRow();
    return r >= 0 && r < uyelikListesi_.size() ? uyelikListesi_[r].id : 0;
}

QString TPersonelUyelikForm::alanAdi(int alanId) const {
    for (const SatisAlani &a : alanListesi_)
        if (a.id == alanId) return a.UyelikAdi;
    return QString();
}

// Reads the levels of an area on first use and then answers from dereceler_, so a list with ten
// memberships in one area costs one read. A failed read is kept as an empty list, which avoids
// repeating it for each row until yenile clears the cache. The pointer leads into that cache: use
// it at once and do not hold it across yenile. It is nullptr for an unknown level.
const SatisDerecesi *TPersonelUyelikForm::derece(int alanId, int dereceId) {
    if (!dereceler_.contains(alanId)) {
        const auto d = depo_.dereceler(alanId);
        dereceler_.insert(alanId, d ? *d : QList<SatisDerecesi>{});
    }
    for (const SatisDerecesi &s : dereceler_[alanId])
        if (s.id == dereceId) return &s;
    return nullptr;
}

// Pass an id to have that membership selected afterwards, or 0 to keep the present one.
void TPersonelUyelikForm::yenile(int seciliId) {
    // Must happen before uyelikListesi_ is replaced, since the selected id is looked up in the old
    // list.
    if (seciliId == 0) seciliId = seciliUyelikId();
    dereceler_.clear(); // a level's name or fee may have changed meanwhile
    const auto l = depo_.uyelikler(personelId_);
    if (!l) mesaj_(l.hata());
    // After a failed read the list is emptied, so no outdated rows stay on screen that could be
    // opened for editing.
    uyelikListesi_ = l ? *l : QList<UyelikSatiri>{};
    // Changing rows and the current cell would emit currentCellChanged and start uyelikSecildi
    // with a half-filled grid. The signals stay blocked to the end of the method, which is why it
    // is called by hand there.
    const QSignalBlocker b(uyelikler_);
    uyelikler_->setRowCount(int(uyelikListesi_.size()));
    // Falls back to the first row, or to none in an empty list. With ids 5, 8 and 9 and 8 wanted,
    // row 1 is chosen; if 8 is gone, row 0.
    int secilecek = uyelikListesi_.isEmpty() ? -1 : 0;
    for (int i = 0; i < uyelikListesi_.size(); ++i) {
        const UyelikSatiri &u = uyelikListesi_[i];
        const SatisDerecesi *d = derece(u.alanId, u.dereceId);
        hucre(uyelikler_, i, 0, alanAdi(u.alanId));
        hucre(uyelikler_, i, 1, d ? d->DereceAdi : QString());
        hucre(uyelikler_, i, 2, tarihMetni(u.tarih));
        hucre(uyelikler_, i, 3, u.ucret.metin(), true);
        hucre(uyelikler_, i, 4, u.iskonto.metin(), true);
        hucre(uyelikler_, i, 5, u.odenen.metin(), true);
        hucre(uyelikler_, i, 6, u.kalan.metin(), true);
        if (u.id == seciliId) secilecek = i;
    }
    uyelikler_->setCurrentCell(secilecek, 0);
    uyelikSecildi();
}

// Empties all detail fields before reading anything, so a part that cannot be read stays blank
// instead of showing figures of the membership selected before. Each part is read on its own: a
// failure is told and the next part is still tried.
void TPersonelUyelikForm::uyelikSecildi() {
    const int r = uyelikler_->currentRow();
    const bool var = r >= 0 && r < uyelikListesi_.size();
    duzenle_->setEnabled(var);
    taksitler_->setRowCount(0);
    odemeler_->setRowCount(0);
    planlar_->setRowCount(0);
    alanMemo_->clear();
    dereceMemo_->clear();
    bakiye_->clear();
    taksitAlt_->setText(QStringLiteral("Toplam : 0"));
    // With no membership selected the cleared fields are the final state, and "Düzenle" is
    // disabled.
    if (!var) return;
    const UyelikSatiri &u = uyelikListesi_[r];

    for (const SatisAlani &a : alanListesi_)
        if (a.id == u.alanId) alanMemo_->setPlainText(a.aciklama);
    // An unknown level leaves the box empty, as cleared above.
    if (const SatisDerecesi *d = derece(u.alanId, u.dereceId)) dereceMemo_->setPlainText(d->aciklama);

    if (const auto b = depo_.planlanmamisBakiye(u.id)) bakiye_->setText(b->metin());
    else mesaj_(b.hata());

    if (const auto t = depo_.taksitler(u.id)) {
        taksitler_->setRowCount(int(t->size()));
        // Totals for the line under the grid: 200 fully paid and 100 unpaid give a fee of 300,
        // paid 200 and left 100.
        Para ucret, odenen, kalan;
        for (int i = 0; i < t->size(); ++i) {
            const TaksitBilgisi &k = (*t)[i];
            hucre(taksitler_, i, 0, tarihMetni(k.tarih));
            hucre(taksitler_, i, 1, k.ucret.metin(), true);
            hucre(taksitler_, i, 2, k.odenen.metin(), true);
            hucre(taksitler_, i, 3, k.kalan.metin(), true);
            ucret += k.ucret;
            odenen += k.odenen;
            kalan += k.kalan;
        }
        taksitAlt_->setText(QStringLiteral("Toplam : %1    Ücret: %2    Ödenen: %3    Kalan: %4")
                                .arg(t->size())
                                .arg(ucret.metin(), odenen.metin(), kalan.metin()));
    } else {
        mesaj_(t.hata());
    }
    // These are the payments received, next to the instalments that say what is due; the two grids
    // need not have the same number of rows.
    if (const auto o = depo_.odemeler(u.id)) {
        odemeler_->setRowCount(int(o->size()));
        for (int i = 0; i < o->size(); ++i) {
            hucre(odemeler_, i, 0, tarihMetni((*o)[i].tarih));
            hucre(odemeler_, i, 1, (*o)[i].ucret.metin(), true);
        }
    } else {
        mesaj_(o.hata());
    }
    if (const auto p = depo_.planlar(u.id)) {
        planlar_->setRowCount(int(p->size()));
        for (int i = 0; i < p->size(); ++i) {
            const GirisPlani &g = (*p)[i];
            hucre(planlar_, i, 0, kapilar_.value(g.kapiNo));
            hucre(planlar_, i, 1, tarihMetni(g.tarihinden));
            hucre(planlar_, i, 2, tarihMetni(g.tarihine));
            hucre(planlar_, i, 3, g.tumGunler ? QStringLiteral("Evet") : QStringLiteral("Hayır"));
            // Days 0 to 6 go to columns 4 to 10. The plan holds a schedule id for each day, turned
            // into its name here.
            for (int gun = 0; gun < 7; ++gun) hucre(planlar_, i, 4 + gun, gunler_.value(g.gunler[size_t(gun)]));
        }
    } else {
        mesaj_(p.hata());
    }
}

void TPersonelUyelikForm::DuzenleButonClick() {
    const int id = seciliUyelikId();
    // A double click or button press without a valid row ends here.
    if (id == 0) return;
    // The row as it is now, not as it was listed: another desk may have paid meanwhile.
    const Sonuc<UyelikSatiri> u = depo_.uyelik(id);
    // If the membership can no longer be read, the list is reloaded as well, so that it matches
    // what is stored now.
    if (!u) {
        mesaj_(u.hata());
        return yenile();
    }
    TUyelikDuzenleForm d(depo_, *u, this);
    duzenleAc_(d);
    // Reloads however the dialog was closed, so the list does not depend on its result. The id is
    // passed because the membership may now stand in another row.
    yenile(id);
}

} // namespace velkora::desk
