/*
 * A modal dialog for picking members: criteria and a typed search narrow a grid, and the ids
 * settled on go back to the caller. The selection object secim_ holds the members and the list of
 * rows shown; the widgets feed it, and the table model reads straight from it, so whatever changes
 * secim_ must be followed by gorunumuYenile(). Card range, group, interest and gender changes go
 * through DoFilter(), while the search box calls secim_.ara() directly. The flag guncelleniyor_
 * keeps changes made by code from starting a filter run. Callers normally enter through
 * uyeSecimiYap(), which checks for a load error before showing the dialog.
 */
#include "desk/ui/members/Tpersonelsecimform.h"

#include "desk/ui/Mesajlar.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkora::desk {

// The grid's view of the selection: the rows shown, no copy of the members.
class SecimModeli : public QAbstractTableModel {
public:
    SecimModeli(const UyeSecimi &s, QObject *ebeveyn) : QAbstractTableModel(ebeveyn), s_(s) {}
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(s_.gorunen().size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &i, int rol) const override {
        // The row is checked against the current shown list, since secim_ changes shortly before
        // the model is reset.
        if (!i.isValid() || i.row() >= s_.gorunen().size()) return {};
        // Two-step lookup: gorunen() holds positions in uyeler(), not ids. With gorunen() = {5, 9,
        // 12}, grid row 2 shows uyeler()[12].
        const SecimUyesi &u = s_.uyeler()[s_.gorunen()[i.row()]];
        // The id is available from every column under UserRole, so seciliIdler() does not depend
        // on which column an index points to.
        if (rol == Qt::UserRole) return u.id;
        if (rol != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0: return u.id;
        case 1: return u.kartno;
        case 2: return u.adi;
        case 3: return u.soyadi;
        }
        return {};
    }
    QVariant headerData(int b, Qt::Orientation o, int rol) const override {
        if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
        static const char *const adlar[] = {"id", "Kart No", "Adı", "Soyadı"};
        return b >= 0 && b < 4 ? QString::fromUtf8(adlar[b]) : QVariant();
    }
    // Call after each change to the shown rows. A full reset also drops the grid's highlighted
    // rows, so ids needed from them must be read first.
    void yenile() {
        beginResetModel();
        endResetModel();
    }

private:
    const UyeSecimi &s_;
};

namespace {
const QString kFarketmez = QStringLiteral("Farketmez");

// Builds a drop-down button that serves as a multiple-choice box. Its menu starts empty and is
// filled with checkable entries by filtreyiTemizle().
QToolButton *cokluKutu(const QString &ad, QWidget *ebeveyn) {
    auto *b = new QToolButton(ebeveyn);
    b->setObjectName(ad);
    b->setText(kFarketmez);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMenu(new QMenu(b));
    return b;
}

// Collects the values stored in the checked menu entries; an empty list means nothing is ticked,
// which the button shows as "Farketmez".
QList<int> secilenler(QToolButton *b) {
    QList<int> l;
    for (QAction *a : b->menu()->actions())
        if (a->isChecked()) l << a->data().toInt();
    return l;
}
} // namespace

// Builds the widgets, loads the members, then connects the signals. The load has to come before
// the card boxes and filtreyiTemizle(), as both take their choices from secim_.
Tpersonelsecimform::Tpersonelsecimform(UyeSecimDeposu &depo, QWidget *ebeveyn)
    : QDialog(ebeveyn), depo_(depo), secim_(depo) {
    setObjectName(QStringLiteral("Tpersonelsecimform"));
    setWindowTitle(QStringLiteral("Personel Seçimi"));
    resize(760, 600);
    auto *ana = new QVBoxLayout(this);

    auto *kutu = new QGroupBox(QStringLiteral("Personel Seçimi"), this);
    auto *g = new QGridLayout(kutu);
    kartindan_ = new QComboBox(kutu);
    kartindan_->setObjectName(QStringLiteral("kartindan"));
    kartina_ = new QComboBox(kutu);
    kartina_->setObjectName(QStringLiteral("kartina"));
    gruplar_ = cokluKutu(QStringLiteral("uyelikGrubu"), kutu);
    ilgiler_ = cokluKutu(QStringLiteral("ilgiAlanlari"), kutu);
    cinsiyet_ = new QComboBox(kutu);
    cinsiyet_->setObjectName(QStringLiteral("cinsiyet"));
    // The order matters: kriterler() passes on the index itself, so 0 is no preference, 1 "Kadın"
    // and 2 "Erkek".
    cinsiyet_->addItems({kFarketmez, QStringLiteral("Kadın"), QStringLiteral("Erkek")});
    g->addWidget(new QLabel(QStringLiteral("Kartından"), kutu), 0, 0);
    g->addWidget(kartindan_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Kartına"), kutu), 0, 2);
    g->addWidget(kartina_, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Üyelik Grubu"), kutu), 1, 0);
    g->addWidget(gruplar_, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("İlgi Alanları"), kutu), 2, 0);
    g->addWidget(ilgiler_, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Cinsiyet"), kutu), 3, 0);
    g->addWidget(cinsiyet_, 3, 1);
    ana->addWidget(kutu);

    auto *arama = new QHBoxLayout;
    arama->addWidget(new QLabel(QStringLiteral("   Personel Ara"), this));
    ara_ = new QLineEdit(this);
    ara_->setObjectName(QStringLiteral("aratext"));
    ara_->setClearButtonEnabled(true);
    arama->addWidget(ara_, 1);
    ana->addLayout(arama);

    model_ = new SecimModeli(secim_, this);
    izgara_ = new QTableView(this);
    izgara_->setObjectName(QStringLiteral("personellist"));
    izgara_->setModel(model_);
    izgara_->setColumnHidden(0, true);
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    izgara_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    izgara_->verticalHeader()->hide();
    // Fixed row heights keep a hundred thousand rows quick.
    izgara_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    izgara_->verticalHeader()->setDefaultSectionSize(22);
    izgara_->horizontalHeader()->setStretchLastSection(true);
    izgara_->setColumnWidth(1, 140);
    izgara_->setColumnWidth(2, 220);
    ana->addWidget(izgara_, 1);

    auto *alt = new QHBoxLayout;
    for (const char *b : {"Seç", "Filtreyi temizle"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        // Without this, Enter in the search box could press one of the buttons, as QDialog does
        // with auto-default buttons.
        p->setAutoDefault(false);
        // The caption doubles as the lookup key for buton(), so the connections at the end of the
        // constructor must use exactly the same text.
        butonlar_.append({QString::fromUtf8(b), p});
        alt->addWidget(p);
    }
    alt->addStretch();
    for (const char *b : {"Tamam", "İptal"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        p->setAutoDefault(false);
        butonlar_.append({QString::fromUtf8(b), p});
        alt->addWidget(p);
    }
    ana->addLayout(alt);

    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };

    // A constructor cannot return a failure, so the text is kept for uyeSecimiYap() to read before
    // it runs the dialog.
    if (const Sonuc<> s = secim_.yukle(); !s) yuklemeHatasi_ = s.hata();
    // Both range boxes offer every card number; typing narrows the list.
    QStringList kartlar;
    kartlar.reserve(secim_.uyeler().size());
    for (const SecimUyesi &u : secim_.uyeler()) kartlar << u.kartno;
    auto *kartModeli = new QStringListModel(kartlar, this);
    for (QComboBox *c : {kartindan_, kartina_}) {
        // Must come before completer() is used below: a combo box that is not editable has none.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setModel(kartModeli);
        c->setMaxVisibleItems(20);
        c->completer()->setCompletionMode(QCompleter::PopupCompletion);
        // Setting a model makes the combo box select its first row, so the choice is cleared here,
        // before the signal is connected, to start with an open range.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            if (!guncelleniyor_) DoFilter();
        });
    }
    filtreyiTemizle(); // fills both multi-choice lists
    connect(cinsiyet_, &QComboBox::currentIndexChanged, this, [this] {
        if (!guncelleniyor_) DoFilter();
    });
    connect(ara_, &QLineEdit::textChanged, this, [this](const QString &t) {
        secim_.ara(t);
        gorunumuYenile();
    });
    connect(izgara_, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { aralikKisayolu(i.row()); });
    connect(buton(QStringLiteral("Seç")), &QPushButton::clicked, this, &Tpersonelsecimform::sec);
    connect(buton(QStringLiteral("Filtreyi temizle")), &QPushButton::clicked, this, &Tpersonelsecimform::filtreyiTemizle);
    connect(buton(QStringLiteral("Tamam")), &QPushButton::clicked, this, &Tpersonelsecimform::tamam);
    connect(buton(QStringLiteral("İptal")), &QPushButton::clicked, this, &QDialog::reject);
}

Tpersonelsecimform::~Tpersonelsecimform() = default;

QPushButton *Tpersonelsecimform::buton(const QString &baslik) const {
    for (const auto &[ad, b] : butonlar_)
        if (ad == baslik) return b;
    return nullptr;
}

void Tpersonelsecimform::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    ara_->setFocus();
}

// Gives the caption for a multiple-choice button: with entries A and C ticked it is "A, C", with
// none it is "Farketmez".
QString Tpersonelsecimform::cokluMetin(QToolButton *b) {
    QStringList l;
    for (QAction *a : b->menu()->actions())
        if (a->isChecked()) l << a->text();
    return l.isEmpty() ? kFarketmez : l.join(QStringLiteral(", "));
}

SecimKriterleri Tpersonelsecimform::kriterler() const {
    SecimKriterleri k;
    k.kartindan = kartindan_->currentText().trimmed();
    k.kartina = kartina_->currentText().trimmed();
    k.gruplar = secilenler(gruplar_);
    k.ilgiAlanlari = secilenler(ilgiler_);
    // A combo box without a current item reports -1, which is treated like index 0, no preference.
    k.cinsiyet = cinsiyet_->currentIndex() < 0 ? 0 : cinsiyet_->currentIndex();
    return k;
}

// Runs the whole set of criteria again after any one of them changes. If they are refused, the
// message is shown and the grid is still refreshed from secim_.
void Tpersonelsecimform::DoFilter() {
    gruplar_->setText(cokluMetin(gruplar_));
    ilgiler_->setText(cokluMetin(ilgiler_));
    const Sonuc<> s = secim_.kriterUygula(kriterler());
    if (!s) mesaj_(s.hata());
    // A search typed earlier gives way to the criteria, as the list now shows them.
    if (!ara_->text().isEmpty()) {
        // Blocked because the textChanged handler would run secim_.ara() with an empty text on top
        // of the criteria just applied.
        const QSignalBlocker b(ara_);
        ara_->clear();
    }
    gorunumuYenile();
}

void Tpersonelsecimform::gorunumuYenile() { model_->yenile(); }

QList<int> Tpersonelsecimform::seciliIdler() const {
    QList<int> l;
    for (const QModelIndex &i : izgara_->selectionModel()->selectedRows()) l << i.data(Qt::UserRole).toInt();
    return l;
}

void Tpersonelsecimform::sec() {
    // The ids are gathered while the rows are still highlighted; the refresh that follows clears
    // the highlighting.
    secim_.seciliBirak(seciliIdler());
    gorunumuYenile();
}

// Puts every criterion back to its open state and rebuilds both menus. The constructor also relies
// on it for their first filling.
void Tpersonelsecimform::filtreyiTemizle() {
    // Each reset below would otherwise call DoFilter() with half-cleared criteria. The search box
    // does not look at this flag, hence its own signal blocker further down.
    guncelleniyor_ = true;
    for (QComboBox *c : {kartindan_, kartina_}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    cinsiyet_->setCurrentIndex(0);
    const auto doldur = [this](QToolButton *b, const QList<SecimSecenegi> &l) {
        // Clearing deletes the old entries along with their ticks and connections; the new ones
        // start unticked.
        b->menu()->clear();
        for (const SecimSecenegi &s : l) {
            QAction *a = b->menu()->addAction(s.metin);
            a->setCheckable(true);
            a->setData(s.deger);
            connect(a, &QAction::toggled, this, [this] {
                if (!guncelleniyor_) DoFilter();
            });
        }
        b->setText(kFarketmez);
    };
    doldur(gruplar_, secim_.gruplar());
    doldur(ilgiler_, secim_.ilgiAlanlari());
    {
        const QSignalBlocker b(ara_);
        ara_->clear();
    }
    guncelleniyor_ = false;
    secim_.filtreyiTemizle();
    gorunumuYenile();
    ara_->setFocus();
}

// Double-clicking a row feeds its card number into the range boxes; UyeSecimi::aralikKisayolu()
// works out both ends from their current texts and that number.
void Tpersonelsecimform::aralikKisayolu(int satir) {
    if (satir < 0 || satir >= secim_.gorunen().size()) return;
    const SecimUyesi &u = secim_.uyeler()[secim_.gorunen()[satir]];
    const auto [bas, son] = UyeSecimi::aralikKisayolu(kartindan_->currentText(), kartina_->currentText(), u.kartno);
    // Two edits, one filter run: without the flag the first setEditText() could filter on the new
    // start with the old end.
    guncelleniyor_ = true;
    kartindan_->setEditText(bas);
    kartina_->setEditText(son);
    guncelleniyor_ = false;
    DoFilter();
}

void Tpersonelsecimform::tamam() {
    // Taken before accept(), while the highlighted rows are there to read; uyeSecimiYap() fetches
    // it once exec() has returned.
    sonuc_ = secim_.sonuc(seciliIdler());
    accept();
}

// Returns nullopt when loading failed or the dialog was not accepted, so a caller can tell that
// apart from an accepted list, even an empty one.
std::optional<QList<int>> uyeSecimiYap(UyeSecimDeposu &depo, QWidget *ebeveyn) {
    Tpersonelsecimform f(depo, ebeveyn);
    if (!f.yuklemeHatasi().isEmpty()) {
        mesajGoster(ebeveyn, QMessageBox::Warning, QStringLiteral("UYARI"), f.yuklemeHatasi());
        return std::nullopt;
    }
    if (f.exec() != QDialog::Accepted) return std::nullopt;
    return f.sonuc();
}

std::function<std::optional<QList<int>>(QWidget *)> uyeSecici(UyeSecimDeposu &depo) {
    // The repository is captured by reference and must outlive the returned function. Each call
    // opens a new dialog, which loads the members again.
    return [&depo](QWidget *ebeveyn) { return uyeSecimiYap(depo, ebeveyn); };
}

} // namespace velkora::desk
