/*
 * Lists users in a grid and edits the selected one in a form, with a KullaniciDeposu doing the
 * reading and writing. yenile() loads the rows, satiraGit() picks one and goster() puts it in the
 * controls; a user's change runs through degisti(), which starts editing and locks the grid until
 * kaydet(), vazgec() or a refresh ends it. Two flags steer this: dolduruluyor_ mutes the signals
 * caused by the code's own filling, and duzenleniyor_ blocks row changes. Steps that reload a row
 * first reset secili_ to -1, because satiraGit() ignores the row that is already selected.
 */
#include "desk/ui/main/Tkullaniciform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include "desk/ui/Mesajlar.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

namespace {
// One right: sutun is at once the key in haklar_, the check box's object name and the key in
// alan(); baslik is the caption, read as UTF-8.
struct HakTanimi {
    const char *sutun;
    const char *baslik;
};
// The order here is the order of the boxes on screen. A new entry also needs its key in alan(),
// since goster() and formdan() look up each one there.
const HakTanimi kHaklar[] = {
    {"perkart", "Personel Kartları"},
    {"kapiayar", "Kapı / Cihaz Ayarları"},
    {"grupgecisyetki", "Grup Geçiş Yetkileri"},
    {"raporlar", "Raporlar"},
    {"gruptanim", "Grup Tanımları"},
    {"tumgrup", "Tüm Gruplar"},
    {"kullanicilar", "Kullanıcılar"},
    {"mudahale_yetkisi", "Geçişlere Elle Müdahale "},
    {"ozel_izin_yetkisi", "Özel İzin verebilir"},
    {"gunluk_plan_yetkisi", "Günlük Planlar"},
    {"ziyaretcitakip", "Ziyaretçi Takip"},
};

// Turns a column name into a pointer to the matching bool inside s, so the rights can be read and
// written in a loop. The pointer is valid as long as s is.
bool *alan(KullaniciSatiri &s, const QString &sutun) {
    static const QMap<QString, bool KullaniciSatiri::*> m{
        {QStringLiteral("perkart"), &KullaniciSatiri::perkart},
        {QStringLiteral("kapiayar"), &KullaniciSatiri::kapiayar},
        {QStringLiteral("grupgecisyetki"), &KullaniciSatiri::grupgecisyetki},
        {QStringLiteral("raporlar"), &KullaniciSatiri::raporlar},
        {QStringLiteral("gruptanim"), &KullaniciSatiri::gruptanim},
        {QStringLiteral("tumgrup"), &KullaniciSatiri::tumgrup},
        {QStringLiteral("kullanicilar"), &KullaniciSatiri::kullanicilar},
        {QStringLiteral("mudahale_yetkisi"), &KullaniciSatiri::mudahale_yetkisi},
        {QStringLiteral("ozel_izin_yetkisi"), &KullaniciSatiri::ozel_izin_yetkisi},
        {QStringLiteral("gunluk_plan_yetkisi"), &KullaniciSatiri::gunluk_plan_yetkisi},
        {QStringLiteral("ziyaretcitakip"), &KullaniciSatiri::ziyaretcitakip},
    };
    // sutun must be a key of the map: for an unknown name value() gives a null member pointer,
    // which must not be dereferenced.
    return &(s.*m.value(sutun));
}
} // namespace

Tkullaniciform::Tkullaniciform(KullaniciDeposu &depo, QWidget *ebeveyn) : QDialog(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("Tkullaniciform"));
    setWindowTitle(QStringLiteral("Kullanıcılar"));
    resize(900, 560);
    auto *ana = new QVBoxLayout(this);

    auto *nav = new QHBoxLayout;
    for (const char *b : {"Yeni", "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        butonlar_ << p;
        nav->addWidget(p);
    }
    nav->addStretch();
    ana->addLayout(nav);
    connect(buton(QStringLiteral("Yeni")), &QPushButton::clicked, this, &Tkullaniciform::yeni);
    connect(buton(QStringLiteral("Sil")), &QPushButton::clicked, this, &Tkullaniciform::sil);
    connect(buton(QStringLiteral("Düzenle")), &QPushButton::clicked, this, &Tkullaniciform::duzenle);
    connect(buton(QStringLiteral("Kaydet")), &QPushButton::clicked, this, &Tkullaniciform::kaydet);
    connect(buton(QStringLiteral("Vazgeç")), &QPushButton::clicked, this, &Tkullaniciform::vazgec);
    connect(buton(QStringLiteral("Yenile")), &QPushButton::clicked, this, &Tkullaniciform::yenile);

    auto *govde = new QHBoxLayout;
    ana->addLayout(govde, 1);
    izgara_ = new QTableWidget(0, 2, this);
    izgara_->setHorizontalHeaderLabels({QStringLiteral("Kullanıcı Adı"), QStringLiteral("Cihaz Kontrol Yetkisi")});
    izgara_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setSelectionMode(QAbstractItemView::SingleSelection);
    izgara_->horizontalHeader()->setStretchLastSection(true);
    izgara_->verticalHeader()->hide();
    govde->addWidget(izgara_, 1);
    // Only the row is taken from the signal. A move to another column of the same row also arrives
    // here and is dropped by satiraGit().
    connect(izgara_, &QTableWidget::currentCellChanged, this, [this](int satir) { satiraGit(satir); });

    auto *sag = new QVBoxLayout;
    govde->addLayout(sag, 1);
    auto *form = new QFormLayout;
    ad_ = new QLineEdit(this);
    ad_->setObjectName(QStringLiteral("kullanici"));
    ad_->setMaxLength(30);
    parola_ = new QLineEdit(this);
    parola_->setObjectName(QStringLiteral("sifre"));
    parola_->setEchoMode(QLineEdit::Password);
    parola_->setPlaceholderText(QStringLiteral("değiştirmek için yeni parolayı yazın"));
    yetki_ = new QComboBox(this);
    yetki_->addItems({QStringLiteral("Yetkileri Sınırlandırılmış"), QStringLiteral("Tam Yetkili")});
    form->addRow(QStringLiteral("Kullanıcı Adı"), ad_);
    form->addRow(QStringLiteral("Parola"), parola_);
    form->addRow(QStringLiteral("Program Yetkisi"), yetki_);
    sag->addLayout(form);

    yetkiKutusu_ = new QGroupBox(QStringLiteral("Program kullanım yetkileri"), this);
    auto *hg = new QGridLayout(yetkiKutusu_);
    int i = 0;
    for (const HakTanimi &h : kHaklar) {
        auto *c = new QCheckBox(QString::fromUtf8(h.baslik), yetkiKutusu_);
        c->setObjectName(QString::fromLatin1(h.sutun));
        haklar_.insert(QString::fromLatin1(h.sutun), c);
        // Two boxes to a line: the fourth entry, with i = 3, lands in row 1, column 1.
        hg->addWidget(c, i / 2, i % 2);
        ++i;
        connect(c, &QCheckBox::toggled, this, &Tkullaniciform::degisti);
    }
    sag->addWidget(yetkiKutusu_);
    auto *gk = new QGroupBox(QStringLiteral("Gruplar"), this);
    auto *gl = new QVBoxLayout(gk);
    gruplar_ = new QListWidget(gk);
    gruplar_->setObjectName(QStringLiteral("grupyetki"));
    gl->addWidget(gruplar_);
    sag->addWidget(gk, 1);
    auto *ck = new QGroupBox(QStringLiteral("Cihaz Kontrol Yetkisi"), this);
    auto *cl = new QVBoxLayout(ck);
    cihazKontrol_ = new QRadioButton(QStringLiteral("Bu kullanıcının açtığı program cihazları kontrol eder"), ck);
    sadeceProgram_ = new QRadioButton(QStringLiteral("Bu kullanıcı sadece programı kontrol eder"), ck);
    cl->addWidget(cihazKontrol_);
    cl->addWidget(sadeceProgram_);
    sag->addWidget(ck);

    // These connections come after the combo box is filled, because adding its first item changes
    // the index and would call degisti() before the other controls exist. textEdited reports
    // typing only, so setText() in goster() does not raise it.
    connect(ad_, &QLineEdit::textEdited, this, &Tkullaniciform::degisti);
    connect(parola_, &QLineEdit::textEdited, this, &Tkullaniciform::degisti);
    connect(yetki_, &QComboBox::currentIndexChanged, this, &Tkullaniciform::degisti);
    // The two radio buttons exclude each other, so choosing either one toggles this one and a
    // single connection is enough.
    connect(cihazKontrol_, &QRadioButton::toggled, this, &Tkullaniciform::degisti);
    connect(gruplar_, &QListWidget::itemChanged, this, &Tkullaniciform::degisti);

    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, windowTitle(), m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Question, windowTitle(), m); };
}

// Finds a button by its exact caption and gives null if there is none. The constructor and
// setDuzenleniyor() use the result unchecked, so a caption changed in the constructor's list must
// be changed there too.
QPushButton *Tkullaniciform::buton(const QString &baslik) const {
    for (QPushButton *b : butonlar_)
        if (b->text() == baslik) return b;
    return nullptr;
}

// Loads on show, which also refills the group list that closeEvent() empties.
void Tkullaniciform::showEvent(QShowEvent *e) {
    yenile();
    QDialog::showEvent(e);
}

void Tkullaniciform::closeEvent(QCloseEvent *e) {
    // Unsaved changes are dropped.
    if (duzenleniyor_) vazgec();
    gruplar_->clear();
    QDialog::closeEvent(e);
}

// Reads groups and users before touching anything, so a failed read leaves the rows and the form
// as they were. On success edits in progress are dropped, the grid is rebuilt and the user
// selected before is selected again if still present.
void Tkullaniciform::yenile() {
    const auto gruplar = depo_.gruplar();
    const auto satirlar = depo_.oku();
    if (!satirlar || !gruplar) {
        mesaj_(!satirlar ? satirlar.hata() : gruplar.hata());
        return;
    }
    // The id is remembered instead of the row number, as rows can move between two reads. It must
    // be taken before satirlar_ is replaced.
    const int onceki = secili_ >= 0 && secili_ < satirlar_.size() ? satirlar_[secili_].id : 0;
    satirlar_ = *satirlar;
    // Rebuilding the list and the grid can raise itemChanged and currentCellChanged; the flag
    // keeps them from starting an edit or loading a half-built row.
    dolduruluyor_ = true;
    gruplar_->clear();
    for (const Grup &g : *gruplar) {
        auto *o = new QListWidgetItem(g.ad, gruplar_);
        o->setData(Qt::UserRole, g.id);
        o->setFlags(o->flags() | Qt::ItemIsUserCheckable);
        o->setCheckState(Qt::Unchecked);
    }
    izgara_->setRowCount(int(satirlar_.size()));
    // Falls back to the first row, or -1 with no users. With ids 4, 7, 9 and 7 selected before,
    // git ends as 1; if 7 is gone it stays 0.
    int git = satirlar_.isEmpty() ? -1 : 0;
    for (int r = 0; r < satirlar_.size(); ++r) {
        const KullaniciSatiri &s = satirlar_[r];
        izgara_->setItem(r, 0, new QTableWidgetItem(s.kullanici));
        izgara_->setItem(r, 1,
                         new QTableWidgetItem(s.programyetkisi
                                                  ? QStringLiteral("Bu kullanıcıyla açılan program cihazları kontrol eder.")
                                                  : QStringLiteral("Bu kullanıcı sadece programı kontrol eder.")));
        if (s.id == onceki) git = r;
    }
    dolduruluyor_ = false;
    yeniSatir_ = false;
    // Editing has to end before the row is chosen, or satiraGit() would return at once.
    setDuzenleniyor(false);
    secili_ = -1;
    if (git >= 0) izgara_->setCurrentCell(git, 0);
    // setCurrentCell() sends no signal if that cell was already current, so the row is loaded
    // directly. If the signal did come, secili_ equals git by now and this call does nothing.
    satiraGit(git);
}

// A row outside satirlar_ shows a default KullaniciSatiri instead of being read.
void Tkullaniciform::satiraGit(int satir) {
    if (duzenleniyor_ || dolduruluyor_ || satir == secili_) return;
    secili_ = satir;
    goster(satir >= 0 && satir < satirlar_.size() ? satirlar_[satir] : KullaniciSatiri{});
}

// Fills the form without this counting as an edit: check boxes, combo box and list items report
// changes made by code as well, and degisti() drops them while dolduruluyor_ is set. The stored
// password is not shown; its box is emptied.
void Tkullaniciform::goster(const KullaniciSatiri &s) {
    dolduruluyor_ = true;
    ad_->setText(s.kullanici);
    parola_->clear();
    yetki_->setCurrentIndex(s.yetki ? 1 : 0);
    // alan() needs a row it may write to, hence the copy.
    KullaniciSatiri k = s;
    for (auto it = haklar_.begin(); it != haklar_.end(); ++it) it.value()->setChecked(*alan(k, it.key()));
    // Groups are matched by the id kept in each item's UserRole, so yenile() must have filled the
    // list first.
    const QList<int> secili = grupIdleri(s.grupyetki);
    for (int i = 0; i < gruplar_->count(); ++i) {
        QListWidgetItem *o = gruplar_->item(i);
        o->setCheckState(secili.contains(o->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
    (s.programyetkisi ? cihazKontrol_ : sadeceProgram_)->setChecked(true);
    dolduruluyor_ = false;
    // Called directly because degisti(), which otherwise does it, was muted during the filling.
    durumlariAyarla();
}

// Gathers the form into a row, except for the password and the ticked groups, which kaydet()
// passes separately.
KullaniciSatiri Tkullaniciform::formdan() const {
    KullaniciSatiri s;
    // A new user keeps the default id. yeniSatir_ has to be tested because secili_ still points at
    // the row chosen before yeni().
    if (!yeniSatir_ && secili_ >= 0 && secili_ < satirlar_.size()) s.id = satirlar_[secili_].id;
    s.kullanici = ad_->text();
    s.yetki = yetki_->currentIndex() == 1;
    for (auto it = haklar_.cbegin(); it != haklar_.cend(); ++it) *alan(s, it.key()) = it.value()->isChecked();
    s.programyetkisi = cihazKontrol_->isChecked();
    return s;
}

// The first change by the user starts editing; later ones only update which controls are enabled.
void Tkullaniciform::degisti() {
    if (dolduruluyor_) return;
    if (!duzenleniyor_) setDuzenleniyor(true);
    durumlariAyarla();
}

void Tkullaniciform::durumlariAyarla() {
    // An administrator has every right: the boxes are greyed out (their values kept).
    const bool sinirli = yetki_->currentIndex() == 0;
    yetkiKutusu_->setEnabled(sinirli);
    for (QCheckBox *c : std::as_const(haklar_)) c->setEnabled(sinirli);
    // The group list counts only for a limited user without "tumgrup". Disabling leaves the ticks
    // in place, so kaydet() still collects them.
    gruplar_->setEnabled(sinirli && !haklar_.value(QStringLiteral("tumgrup"))->isChecked());
}

void Tkullaniciform::setDuzenleniyor(bool d) {
    duzenleniyor_ = d;
    // Another user is chosen only after this one is saved or dropped.
    izgara_->setEnabled(!d);
    buton(QStringLiteral("Kaydet"))->setEnabled(d);
    buton(QStringLiteral("Vazgeç"))->setEnabled(d);
    buton(QStringLiteral("Yeni"))->setEnabled(!d);
    buton(QStringLiteral("Sil"))->setEnabled(!d);
}

// secili_ is left alone so that vazgec() can go back to the row shown before.
void Tkullaniciform::yeni() {
    yeniSatir_ = true;
    KullaniciSatiri s;
    goster(s);
    setDuzenleniyor(true);
    ad_->setFocus();
}

void Tkullaniciform::duzenle() {
    if (secili_ < 0) return;
    setDuzenleniyor(true);
}

// Stores the form and, on success, selects the stored row. On failure it shows the error and
// returns with editing still on and the input intact, so the user can correct it and try again.
void Tkullaniciform::kaydet() {
    QList<int> secili;
    for (int i = 0; i < gruplar_->count(); ++i)
        if (gruplar_->item(i)->checkState() == Qt::Checked) secili << gruplar_->item(i)->data(Qt::UserRole).toInt();
    const Sonuc<int> s = depo_.kaydet(formdan(), parola_->text(), secili);
    if (!s) {
        mesaj_(s.hata());
        return;
    }
    parola_->clear();
    yeniSatir_ = false;
    setDuzenleniyor(false);
    // With no row remembered, yenile() does not search for the old one; the loop below chooses by
    // the id that the depot returned, which also finds a user just added.
    secili_ = -1;
    satirlar_.clear();
    // Select the saved row after the refresh.
    yenile();
    for (int r = 0; r < satirlar_.size(); ++r)
        if (satirlar_[r].id == *s) {
            izgara_->setCurrentCell(r, 0);
            // Covers the case where the cell was already current and no signal came.
            satiraGit(r);
        }
}

// Reloads the selected row from satirlar_, not from the depot. Editing is switched off and secili_
// reset first, since satiraGit() would return early on either.
void Tkullaniciform::vazgec() {
    yeniSatir_ = false;
    setDuzenleniyor(false);
    const int s = secili_;
    secili_ = -1;
    satiraGit(s);
}

// Asks first, then deletes by id. The list is read again even after an error, so the grid shows
// what is really stored.
void Tkullaniciform::sil() {
    if (secili_ < 0 || secili_ >= satirlar_.size()) return;
    const KullaniciSatiri &k = satirlar_[secili_];
    if (!soru_(QStringLiteral("\"%1\" kullanıcısı silinsin mi?").arg(k.kullanici))) return;
    // k refers into satirlar_, so it may be used only until yenile() replaces the list.
    const Sonuc<> s = depo_.sil(k.id);
    if (!s) mesaj_(s.hata());
    secili_ = -1;
    yenile();
}

} // namespace velkora::desk
