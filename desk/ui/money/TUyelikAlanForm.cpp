/*
 * Edits two linked tables, areas on the left and the levels of the current area on the right, each
 * with a description memo below. The grids hold the working data: column 0 of a row carries its
 * id, description and changed flag in item roles, and satirKaydet builds the record for the store
 * from them. Cell edits get there through hucreDegisti, descriptions through memoAl and the memo's
 * focus-out. Moving to another area writes pending rows, then reloads the levels. dolduruluyor_
 * mutes the handlers, so code filling a grid or memo sets it and refreshes the dependent parts
 * itself.
 */
#include "desk/ui/money/TUyelikAlanForm.h"

#include "desk/ui/Mesajlar.h"
#include "desk/ui/ParaKutusu.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

namespace {
// These roles sit on the column 0 item only, whichever cell was edited. An id of 0 marks a row the
// store has not yet accepted.
constexpr int kIdRolu = Qt::UserRole;
constexpr int kDegistiRolu = Qt::UserRole + 1;
constexpr int kAciklamaRolu = Qt::UserRole + 2;
constexpr int kAlanRolu = Qt::UserRole + 3; // a level's area

bool degisti(QTableWidget *t, int r) { return t->item(r, 0) && t->item(r, 0)->data(kDegistiRolu).toBool(); }
} // namespace

TUyelikAlanForm::TUyelikAlanForm(UyelikAlanDeposu &depo, QWidget *ebeveyn) : QDialog(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("TUyelikAlanForm"));
    setWindowTitle(QStringLiteral("Üyelik Alanları"));
    resize(820, 480);
    auto *ana = new QHBoxLayout(this);

    auto *alanKutu = new QGroupBox(QStringLiteral("Üyelik Alanları"), this);
    auto *ak = new QVBoxLayout(alanKutu);
    alanlar_ = new QTableWidget(0, 1, alanKutu);
    alanlar_->setObjectName(QStringLiteral("alanlar"));
    alanlar_->setHorizontalHeaderLabels({QStringLiteral("Üyelik Alan Adı")});
    alanMemo_ = new QPlainTextEdit(alanKutu);
    alanMemo_->setObjectName(QStringLiteral("alanAciklama"));
    ak->addWidget(navigator(QStringLiteral("alan"), alanlar_));
    ak->addWidget(alanlar_, 3);
    ak->addWidget(new QLabel(QStringLiteral("Açıklama"), alanKutu));
    ak->addWidget(alanMemo_, 1);

    auto *dereceKutu = new QGroupBox(QStringLiteral("Üyelik Dereceleri"), this);
    auto *dk = new QVBoxLayout(dereceKutu);
    dereceler_ = new QTableWidget(0, 2, dereceKutu);
    dereceler_->setObjectName(QStringLiteral("dereceler"));
    dereceler_->setHorizontalHeaderLabels({QStringLiteral("Derece Adı"), QStringLiteral("Ücreti")});
    dereceMemo_ = new QPlainTextEdit(dereceKutu);
    dereceMemo_->setObjectName(QStringLiteral("dereceAciklama"));
    dk->addWidget(navigator(QStringLiteral("derece"), dereceler_));
    dk->addWidget(dereceler_, 3);
    dk->addWidget(new QLabel(QStringLiteral("Açıklama"), dereceKutu));
    dk->addWidget(dereceMemo_, 1);

    ana->addWidget(alanKutu, 1);
    ana->addWidget(dereceKutu, 1);

    // itemChanged also fires for setData on a role, not just for typed text, which is why code
    // that touches the roles must hold dolduruluyor_.
    for (QTableWidget *t : {alanlar_, dereceler_}) {
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->horizontalHeader()->setStretchLastSection(true);
        t->verticalHeader()->hide();
        connect(t, &QTableWidget::itemChanged, this, [this, t](QTableWidgetItem *o) { hucreDegisti(t, o); });
    }
    dereceler_->setColumnWidth(0, 220);
    // With Tab moving the focus instead of inserting a tab, leaving the memo by keyboard raises
    // the FocusOut on which eventFilter writes the description.
    for (QPlainTextEdit *m : {alanMemo_, dereceMemo_}) {
        m->setTabChangesFocus(true);
        m->installEventFilter(this);
    }
    connect(alanMemo_, &QPlainTextEdit::textChanged, this, [this] { memoAl(alanlar_, alanMemo_); });
    connect(dereceMemo_, &QPlainTextEdit::textChanged, this, [this] { memoAl(dereceler_, dereceMemo_); });
    connect(alanlar_, &QTableWidget::currentCellChanged, this, [this](int r, int, int onceki) {
        // Moving between cells of one row is not a change of record, so nothing is written or
        // reloaded.
        if (dolduruluyor_ || r == onceki) return;
        if (onceki >= 0 && onceki < alanlar_->rowCount() && degisti(alanlar_, onceki)) satirKaydet(alanlar_, onceki);
        // The levels shown belong to the area left: their changes are written before they go.
        for (int d = 0; d < dereceler_->rowCount(); ++d)
            if (degisti(dereceler_, d) && !dereceler_->item(d, 0)->text().trimmed().isEmpty()) satirKaydet(dereceler_, d);
        memoGoster(alanlar_, alanMemo_);
        dereceleriYenile();
    });
    connect(dereceler_, &QTableWidget::currentCellChanged, this, [this](int r, int, int onceki) {
        if (dolduruluyor_ || r == onceki) return;
        if (onceki >= 0 && onceki < dereceler_->rowCount() && degisti(dereceler_, onceki)) satirKaydet(dereceler_, onceki);
        memoGoster(dereceler_, dereceMemo_);
    });

    // Both callbacks must be set before the first load below, because a failed read already
    // reports through mesaj_.
    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, windowTitle(), m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Warning, windowTitle(), m); };
    alanlariYenile();
}

// Builds the button row for one grid; the table must already exist, since the lambdas keep its
// pointer. Buttons are stored under keys such as "alan/Ekle", which buton() looks up, here as well
// as for callers.
QWidget *TUyelikAlanForm::navigator(const QString &ad, QTableWidget *t) {
    auto *w = new QWidget(this);
    auto *k = new QHBoxLayout(w);
    k->setContentsMargins(0, 0, 0, 0);
    for (const char *b : {"Ekle", "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), w);
        // Buttons in a QDialog are auto-default, so without this Enter could press one of them
        // while the user is typing.
        p->setAutoDefault(false);
        butonlar_.append({ad + u'/' + QString::fromUtf8(b), p});
        k->addWidget(p);
    }
    k->addStretch();
    const bool alan = ad == QStringLiteral("alan");
    connect(buton(ad, QStringLiteral("Ekle")), &QPushButton::clicked, this,
            alan ? &TUyelikAlanForm::alanEkle : &TUyelikAlanForm::dereceEkle);
    connect(buton(ad, QStringLiteral("Sil")), &QPushButton::clicked, this,
            alan ? &TUyelikAlanForm::alanSil : &TUyelikAlanForm::dereceSil);
    connect(buton(ad, QStringLiteral("Düzenle")), &QPushButton::clicked, this, [t] {
        if (t->currentItem()) t->editItem(t->currentItem());
    });
    connect(buton(ad, QStringLiteral("Kaydet")), &QPushButton::clicked, this, [this, t] {
        t->setCurrentItem(t->currentItem());
        for (int r = 0; r < t->rowCount(); ++r)
            if (degisti(t, r)) satirKaydet(t, r);
    });
    // Vazgeç reloads from the store at once and so drops the typed changes; Yenile does the same
    // but asks first when a row is flagged. For the area grid the reload takes the levels with it.
    const auto yenile = alan ? &TUyelikAlanForm::alanlariYenile : &TUyelikAlanForm::dereceleriYenile;
    connect(buton(ad, QStringLiteral("Vazgeç")), &QPushButton::clicked, this, yenile);
    connect(buton(ad, QStringLiteral("Yenile")), &QPushButton::clicked, this, [this, t, yenile] {
        bool var = false;
        for (int r = 0; r < t->rowCount(); ++r) var = var || degisti(t, r);
        if (var && !soru_(QStringLiteral("Kaydedilmemiş değişiklikler var. Yenilenirse kaybolacak; devam edilsin mi?")))
            return;
        (this->*yenile)();
    });
    return w;
}

QPushButton *TUyelikAlanForm::buton(const QString &izgara, const QString &baslik) const {
    for (const auto &[ad, b] : butonlar_)
        if (ad == izgara + u'/' + baslik) return b;
    return nullptr;
}

// Returns 0 both when no row is current and when the current area is unsaved; callers treat either
// as "no area to hang levels on".
int TUyelikAlanForm::seciliAlan() const {
    const int r = alanlar_->currentRow();
    if (r < 0 || !alanlar_->item(r, 0)) return 0;
    return alanlar_->item(r, 0)->data(kIdRolu).toInt();
}

void TUyelikAlanForm::alanSatiri(int r, const UyelikAlani &a) {
    // The flag is restored, not cleared: alanlariYenile calls this in a loop with the flag already
    // set, and clearing it would unmute the handlers for the remaining rows.
    const bool eski = dolduruluyor_;
    dolduruluyor_ = true;
    auto *o = new QTableWidgetItem(a.UyelikAdi);
    o->setData(kIdRolu, a.id);
    o->setData(kAciklamaRolu, a.Aciklama);
    o->setData(kDegistiRolu, false);
    alanlar_->setItem(r, 0, o);
    dolduruluyor_ = eski;
}

void TUyelikAlanForm::dereceSatiri(int r, const UyelikDerecesi &d) {
    const bool eski = dolduruluyor_;
    dolduruluyor_ = true;
    auto *o = new QTableWidgetItem(d.DereceAdi);
    o->setData(kIdRolu, d.id);
    o->setData(kAciklamaRolu, d.Aciklama);
    o->setData(kAlanRolu, d.Alan_Id);
    o->setData(kDegistiRolu, false);
    dereceler_->setItem(r, 0, o);
    // satirKaydet parses the fee back from this text on each write of the row, even when only the
    // name was changed.
    auto *u = new QTableWidgetItem(d.ucret.tamMetin());
    u->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    u->setToolTip(kParaBicimiIpucu);
    dereceler_->setItem(r, 1, u);
    dolduruluyor_ = eski;
}

// Reloads the areas and keeps the selection by id, not by row. With id 7 selected and ids 3, 7, 9
// read back, git ends at 1; if 7 is gone it stays at 0, and an empty list gives -1. A failed read
// leaves the grid as it was.
void TUyelikAlanForm::alanlariYenile() {
    const int onceki = seciliAlan();
    const auto l = depo_.alanlar();
    if (!l) {
        mesaj_(l.hata());
        return;
    }
    dolduruluyor_ = true;
    alanlar_->setRowCount(int(l->size()));
    int git = l->isEmpty() ? -1 : 0;
    for (int r = 0; r < l->size(); ++r) {
        alanSatiri(r, (*l)[r]);
        if ((*l)[r].id == onceki) git = r;
    }
    if (git >= 0) alanlar_->setCurrentCell(git, 0);
    dolduruluyor_ = false;
    // The row change above was muted, so the memo and the levels are brought into line by hand.
    memoGoster(alanlar_, alanMemo_);
    dereceleriYenile();
}

void TUyelikAlanForm::dereceleriYenile() {
    const int alan = seciliAlan();
    dolduruluyor_ = true;
    // Emptied before the read, so that a failure or an unsaved area never leaves another area's
    // levels on show.
    dereceler_->setRowCount(0);
    dolduruluyor_ = false;
    if (alan > 0) {
        const auto l = depo_.dereceler(alan);
        if (!l) {
            mesaj_(l.hata());
        } else {
            dolduruluyor_ = true;
            dereceler_->setRowCount(int(l->size()));
            for (int r = 0; r < l->size(); ++r) dereceSatiri(r, (*l)[r]);
            if (!l->isEmpty()) dereceler_->setCurrentCell(0, 0);
            dolduruluyor_ = false;
        }
    }
    memoGoster(dereceler_, dereceMemo_);
}

void TUyelikAlanForm::memoGoster(QTableWidget *t, QPlainTextEdit *m) {
    const int r = t->currentRow();
    const bool eski = dolduruluyor_;
    // setPlainText raises textChanged; unmuted, memoAl would flag the row as changed merely for
    // being shown.
    dolduruluyor_ = true;
    m->setPlainText(r >= 0 && t->item(r, 0) ? t->item(r, 0)->data(kAciklamaRolu).toString() : QString());
    m->setEnabled(r >= 0 && t->item(r, 0));
    dolduruluyor_ = eski;
}

// Runs on each edit of the memo and copies its text to the current row only. The store is not
// called until the memo loses focus, the row is left, or a save is asked for.
void TUyelikAlanForm::memoAl(QTableWidget *t, QPlainTextEdit *m) {
    if (dolduruluyor_) return;
    const int r = t->currentRow();
    if (r < 0 || !t->item(r, 0)) return;
    dolduruluyor_ = true;
    t->item(r, 0)->setData(kAciklamaRolu, m->toPlainText());
    t->item(r, 0)->setData(kDegistiRolu, true);
    dolduruluyor_ = false;
}

// Writes the current row when its memo loses focus and the row is flagged. The event is still
// passed on, so the memo handles its own focus change.
bool TUyelikAlanForm::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusOut) {
        QTableWidget *t = o == alanMemo_ ? alanlar_ : o == dereceMemo_ ? dereceler_ : nullptr;
        if (t && t->currentRow() >= 0 && degisti(t, t->currentRow())) satirKaydet(t, t->currentRow());
    }
    return QDialog::eventFilter(o, e);
}

void TUyelikAlanForm::hucreDegisti(QTableWidget *t, QTableWidgetItem *o) {
    if (dolduruluyor_) return;
    const int r = o->row();
    if (!t->item(r, 0)) return;
    // Setting the flag raises itemChanged again; the mute stops this method from calling itself.
    dolduruluyor_ = true;
    t->item(r, 0)->setData(kDegistiRolu, true);
    dolduruluyor_ = false;
    const bool yeni = t->item(r, 0)->data(kIdRolu).toInt() == 0;
    if (yeni && t->item(r, 0)->text().trimmed().isEmpty()) return; // written once it has its name
    satirKaydet(t, r);
}

// Writes one row and returns false when the fee is unreadable or the store refuses. The row then
// keeps its typed text and its changed flag, so degisiklikVar still sees it and a later save tries
// again.
bool TUyelikAlanForm::satirKaydet(QTableWidget *t, int r) {
    QTableWidgetItem *o = t->item(r, 0);
    if (!o) return true;
    if (t == alanlar_) {
        UyelikAlani a{o->data(kIdRolu).toInt(), o->text(), o->data(kAciklamaRolu).toString()};
        const Sonuc<int> s = depo_.alanKaydet(a);
        if (!s) {
            mesaj_(s.hata());
            return false;
        }
        const bool yeni = a.id == 0;
        a.id = *s;
        a.UyelikAdi = a.UyelikAdi.trimmed();
        a.Aciklama = a.Aciklama.trimmed();
        // Rebuilding the row shows the trimmed values, stores the new id and clears the flag.
        // setItem deletes the item it replaces, so o must not be used after this.
        alanSatiri(r, a);
        // An area that has just received its id can now own levels, so the right side is read for
        // it. If the row is no longer current, the levels on show belong to another area and are
        // left alone.
        if (yeni && alanlar_->currentRow() == r) dereceleriYenile();
        return true;
    }
    UyelikDerecesi d;
    d.id = o->data(kIdRolu).toInt();
    // Taken from the row and not from seciliAlan(): when the user picks another area, the current
    // row has already moved by the time the old levels are written.
    d.Alan_Id = o->data(kAlanRolu).toInt();
    d.DereceAdi = o->text();
    d.Aciklama = o->data(kAciklamaRolu).toString();
    const Sonuc<Para> ucret = ucretCoz(t->item(r, 1) ? t->item(r, 1)->text() : QString(), QStringLiteral("Ücreti"));
    if (!ucret) {
        mesaj_(ucret.hata());
        return false;
    }
    d.ucret = *ucret;
    const Sonuc<int> s = depo_.dereceKaydet(d);
    if (!s) {
        mesaj_(s.hata());
        return false;
    }
    d.id = *s;
    d.DereceAdi = d.DereceAdi.trimmed();
    d.Aciklama = d.Aciklama.trimmed();
    dereceSatiri(r, d);
    return true;
}

bool TUyelikAlanForm::degisiklikVar() const {
    for (QTableWidget *t : {alanlar_, dereceler_})
        for (int r = 0; r < t->rowCount(); ++r)
            if (degisti(t, r)) return true;
    return false;
}

// Areas go first, then levels. satirKaydet stands to the left of && so that a refused row does not
// stop the remaining ones from being tried.
bool TUyelikAlanForm::kaydet() {
    bool tamam = true;
    for (QTableWidget *t : {alanlar_, dereceler_})
        for (int r = 0; r < t->rowCount(); ++r)
            if (degisti(t, r)) tamam = satirKaydet(t, r) && tamam;
    return tamam;
}

void TUyelikAlanForm::alanEkle() {
    const int r = alanlar_->rowCount();
    dolduruluyor_ = true;
    alanlar_->insertRow(r);
    alanSatiri(r, {});
    // alanSatiri clears the flag, so it is set again here; an added row counts as a pending change
    // even before anything is typed.
    alanlar_->item(r, 0)->setData(kDegistiRolu, true);
    alanlar_->setCurrentCell(r, 0);
    dolduruluyor_ = false;
    memoGoster(alanlar_, alanMemo_);
    dereceleriYenile();
    alanlar_->editItem(alanlar_->item(r, 0));
}

void TUyelikAlanForm::dereceEkle() {
    // A level is stored with its area's id, and an unsaved area has none yet.
    if (seciliAlan() == 0) {
        mesaj_(QStringLiteral("Önce bir üyelik alanı seçiniz (yeni alanı adını yazıp kaydediniz)."));
        return;
    }
    const int r = dereceler_->rowCount();
    dolduruluyor_ = true;
    dereceler_->insertRow(r);
    UyelikDerecesi d;
    d.Alan_Id = seciliAlan();
    dereceSatiri(r, d);
    dereceler_->item(r, 0)->setData(kDegistiRolu, true);
    dereceler_->setCurrentCell(r, 0);
    dolduruluyor_ = false;
    memoGoster(dereceler_, dereceMemo_);
    dereceler_->editItem(dereceler_->item(r, 0));
}

// A row with id 0 is simply dropped, without a question or a store call. For a stored area the row
// goes only after the store has agreed to the deletion.
void TUyelikAlanForm::alanSil() {
    const int r = alanlar_->currentRow();
    if (r < 0 || !alanlar_->item(r, 0)) return;
    const int id = alanlar_->item(r, 0)->data(kIdRolu).toInt();
    if (id != 0) {
        if (!soru_(QStringLiteral("\"%1\" üyelik alanı silinsin mi?").arg(alanlar_->item(r, 0)->text()))) return;
        const Sonuc<> s = depo_.alanSil(id);
        if (!s) {
            mesaj_(s.hata());
            return;
        }
    }
    dolduruluyor_ = true;
    alanlar_->removeRow(r);
    dolduruluyor_ = false;
    memoGoster(alanlar_, alanMemo_);
    dereceleriYenile();
}

// Works like alanSil, with only the level's memo left to refresh.
void TUyelikAlanForm::dereceSil() {
    const int r = dereceler_->currentRow();
    if (r < 0 || !dereceler_->item(r, 0)) return;
    const int id = dereceler_->item(r, 0)->data(kIdRolu).toInt();
    if (id != 0) {
        if (!soru_(QStringLiteral("\"%1\" derecesi silinsin mi?").arg(dereceler_->item(r, 0)->text()))) return;
        const Sonuc<> s = depo_.dereceSil(id);
        if (!s) {
            mesaj_(s.hata());
            return;
        }
    }
    dolduruluyor_ = true;
    dereceler_->removeRow(r);
    dolduruluyor_ = false;
    memoGoster(dereceler_, dereceMemo_);
}

// Closing by Esc or the window button also ends here, through reject(). The current rows are
// written first, except a new one without a name; whatever is still flagged afterwards, refused
// rows included, leads to the question, and "no" keeps the window open.
void TUyelikAlanForm::done(int r) {
    // A description still in the memo is written like one left by Tab.
    for (QTableWidget *t : {alanlar_, dereceler_})
        if (t->currentRow() >= 0 && degisti(t, t->currentRow())) {
            const bool yeni = t->item(t->currentRow(), 0)->data(kIdRolu).toInt() == 0;
            if (!yeni || !t->item(t->currentRow(), 0)->text().trimmed().isEmpty()) satirKaydet(t, t->currentRow());
        }
    if (degisiklikVar() && !soru_(QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydetmeden kapatılsın mı?"))) return;
    QDialog::done(r);
}

} // namespace velkora::desk
