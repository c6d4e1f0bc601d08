/*
 * Shows two linked grids, day names on the left and the time windows of the focused day on the
 * right, and writes each finished cell edit straight to the store. itemChanged leads to gunDegisti
 * or pencereDegisti, which save the row and, when it is refused, reload the grid so that the
 * stored values return. Row ids travel in Qt::UserRole of column 0, with 0 for a day that is not
 * stored yet. Filling a grid raises the same signal as typing, so the code that fills sets
 * dolduruluyor_ and the handlers return while it is set.
 */
#include "desk/ui/members/TGunlukGecisForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include "desk/ui/Mesajlar.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

namespace {
// The order is the column order of the window grid: 0 to 2 are times, 3 to 5 whole numbers.
// pencereleriYenile fills and pencereDegisti reads by these positions, so a moved caption means
// changing both.
const QStringList kPencereBasliklari = {QStringLiteral("Başla"),     QStringLiteral("Bitiş"),
                                        QStringLiteral("Max Saat"),  QStringLiteral("Erken Gelme"),
                                        QStringLiteral("Geç Çıkma"), QStringLiteral("Adet")};
// An invalid QTime gives an empty string, so an unset time shows as a blank cell. Seconds are
// dropped.
QString hhmm(const QTime &t) { return t.toString(QStringLiteral("HH:mm")); }
} // namespace

TGunlukGecisForm::TGunlukGecisForm(GunDeposu &depo, QWidget *ebeveyn) : QDialog(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("TGunlukGecisForm"));
    setWindowTitle(QStringLiteral("Günlük Geçiş Saatleri"));
    resize(860, 480);
    auto *ana = new QHBoxLayout(this);
    auto *bol = new QSplitter(this);
    ana->addWidget(bol);

    gunler_ = new QTableWidget(0, 1, this);
    gunler_->setObjectName(QStringLiteral("gunler"));
    gunler_->setHorizontalHeaderLabels({QStringLiteral("Gün Adı")});
    pencereler_ = new QTableWidget(0, int(kPencereBasliklari.size()), this);
    pencereler_->setObjectName(QStringLiteral("gun_detay"));
    pencereler_->setHorizontalHeaderLabels(kPencereBasliklari);
    for (QTableWidget *t : {gunler_, pencereler_}) {
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->horizontalHeader()->setStretchLastSection(true);
        t->verticalHeader()->hide();
        t->setEditTriggers(depo_.duzenleyebilir() ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                        QAbstractItemView::AnyKeyPressed
                                                  : QAbstractItemView::NoEditTriggers);
    }
    auto *sol = new QWidget(this);
    auto *sk = new QVBoxLayout(sol);
    sk->addWidget(navigator(QStringLiteral("gun"), gunler_));
    sk->addWidget(gunler_);
    auto *sag = new QWidget(this);
    auto *gk = new QVBoxLayout(sag);
    gk->addWidget(navigator(QStringLiteral("pencere"), pencereler_));
    gk->addWidget(pencereler_);
    bol->addWidget(sol);
    bol->addWidget(sag);
    bol->setStretchFactor(1, 2);

    pencereler_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(gunler_, &QTableWidget::itemChanged, this, &TGunlukGecisForm::gunDegisti);
    connect(pencereler_, &QTableWidget::itemChanged, this, &TGunlukGecisForm::pencereDegisti);
    // A new focused day brings its own windows. gunleriYenile moves the focus under the flag and
    // reloads the windows itself, so they are not read twice.
    connect(gunler_, &QTableWidget::currentCellChanged, this, [this](int r, int, int onceki) {
        if (r != onceki && !dolduruluyor_) pencereleriYenile();
    });

    // Both must be set before the first load below: gunleriYenile calls mesaj_ when the read
    // fails, and calling an empty std::function throws.
    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, windowTitle(), m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Question, windowTitle(), m); };
    gunleriYenile();
}

QWidget *TGunlukGecisForm::navigator(const QString &izgara, QTableWidget *t) {
    auto *w = new QWidget(this);
    auto *k = new QHBoxLayout(w);
    k->setContentsMargins(0, 0, 0, 0);
    for (const char *b : {"Ekle", "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile"}) {
        const QString baslik = QString::fromUtf8(b);
        auto *p = new QPushButton(baslik, w);
        // Push buttons in a QDialog are auto-default, so Enter pressed while working in a grid
        // could otherwise click one of them.
        p->setAutoDefault(false);
        const bool yazar = baslik != QStringLiteral("Yenile");
        p->setEnabled(!yazar || depo_.duzenleyebilir());
        // The key joins grid and caption, such as "gun/Ekle", because both navigators carry the
        // same captions. The connections below look the buttons up by it, so the list has to be
        // filled first.
        butonlar_.append({izgara + u'/' + baslik, p});
        k->addWidget(p);
    }
    k->addStretch();
    const bool gun = izgara == QStringLiteral("gun");
    connect(buton(izgara, QStringLiteral("Ekle")), &QPushButton::clicked, this,
            gun ? &TGunlukGecisForm::gunEkle : &TGunlukGecisForm::pencereEkle);
    connect(buton(izgara, QStringLiteral("Sil")), &QPushButton::clicked, this,
            gun ? &TGunlukGecisForm::gunSil : &TGunlukGecisForm::pencereSil);
    connect(buton(izgara, QStringLiteral("Düzenle")), &QPushButton::clicked, this, [t] {
        if (t->currentItem()) t->editItem(t->currentItem());
    });
    // The cell being edited is committed (and so written) when the editor closes.
    connect(buton(izgara, QStringLiteral("Kaydet")), &QPushButton::clicked, this, [t] {
        t->setCurrentItem(t->currentItem());
        t->clearFocus();
    });
    // Cancelling is a plain reload: accepted edits are already stored, so what goes away is an
    // open editor or a day row that has no id yet.
    connect(buton(izgara, QStringLiteral("Vazgeç")), &QPushButton::clicked, this,
            gun ? &TGunlukGecisForm::gunleriYenile : &TGunlukGecisForm::pencereleriYenile);
    connect(buton(izgara, QStringLiteral("Yenile")), &QPushButton::clicked, this,
            gun ? &TGunlukGecisForm::gunleriYenile : &TGunlukGecisForm::pencereleriYenile);
    return w;
}

QPushButton *TGunlukGecisForm::buton(const QString &izgara, const QString &baslik) const {
    for (const auto &[ad, b] : butonlar_)
        if (ad == izgara + u'/' + baslik) return b;
    return nullptr;
}

// Returns 0 both when no row is focused and when the focused day has not been stored, so callers
// treat the two alike.
int TGunlukGecisForm::seciliGun() const {
    const int r = gunler_->currentRow();
    if (r < 0 || !gunler_->item(r, 0)) return 0;
    return gunler_->item(r, 0)->data(Qt::UserRole).toInt();
}

// Rereads the days and keeps the focus by id, not by row, as rows may have shifted. If the read
// fails the old rows stay as they were.
void TGunlukGecisForm::gunleriYenile() {
    const int onceki = seciliGun();
    const auto l = depo_.gunler();
    if (!l) {
        mesaj_(l.hata());
        return;
    }
    dolduruluyor_ = true;
    gunler_->setRowCount(int(l->size()));
    // Row 0 is the fallback when the earlier day is gone, and -1 means an empty list. With day 7
    // focused before and now found in row 2, git ends as 2.
    int git = l->isEmpty() ? -1 : 0;
    for (int r = 0; r < l->size(); ++r) {
        auto *o = new QTableWidgetItem((*l)[r].gun_adi);
        o->setData(Qt::UserRole, (*l)[r].id);
        gunler_->setItem(r, 0, o);
        if ((*l)[r].id == onceki) git = r;
    }
    if (git >= 0) gunler_->setCurrentCell(git, 0);
    dolduruluyor_ = false;
    // Called even when the list is empty; seciliGun is then 0 and the right grid is just cleared.
    pencereleriYenile();
}

// Empties the grid before reading, so a failed read leaves no windows of another day beside the
// focused one.
void TGunlukGecisForm::pencereleriYenile() {
    const int gun = seciliGun();
    dolduruluyor_ = true;
    pencereler_->setRowCount(0);
    dolduruluyor_ = false;
    if (gun == 0) return;
    const auto l = depo_.pencereler(gun);
    if (!l) {
        mesaj_(l.hata());
        return;
    }
    dolduruluyor_ = true;
    pencereler_->setRowCount(int(l->size()));
    for (int r = 0; r < l->size(); ++r) {
        const GunPenceresi &p = (*l)[r];
        const QStringList hucreler = {hhmm(p.basla),
                                      hhmm(p.bitis),
                                      hhmm(p.max),
                                      QString::number(p.BasTolerans),
                                      QString::number(p.SonTolerans),
                                      QString::number(p.adet)};
        for (int c = 0; c < hucreler.size(); ++c) {
            auto *o = new QTableWidgetItem(hucreler[c]);
            // The id sits on the first cell alone; saving and deleting look for it there whichever
            // column was edited.
            if (c == 0) o->setData(Qt::UserRole, p.id);
            pencereler_->setItem(r, c, o);
        }
    }
    dolduruluyor_ = false;
}

// Saves a renamed or newly named day. Id 0 tells the store that the day is new, and the id it
// returns is put on the cell so that the next edit updates the same day.
void TGunlukGecisForm::gunDegisti(QTableWidgetItem *o) {
    if (dolduruluyor_) return;
    const Gun g{o->data(Qt::UserRole).toInt(), o->text()};
    const Sonuc<int> s = depo_.gunKaydet(g);
    if (!s) {
        mesaj_(s.hata());
        // The reload replaces the items in the grid, so o must not be used after this call.
        gunleriYenile();
        return;
    }
    dolduruluyor_ = true;
    o->setData(Qt::UserRole, *s);
    dolduruluyor_ = false;
    // A new day had no id until now, so its windows could not be asked for earlier.
    if (g.id == 0) pencereleriYenile();
}

// Builds the whole window from its six cells, not just the changed one, since the store takes a
// complete GunPenceresi. One bad cell stops the save.
void TGunlukGecisForm::pencereDegisti(QTableWidgetItem *o) {
    if (dolduruluyor_) return;
    const int r = o->row();
    auto hucre = [&](int c) { return pencereler_->item(r, c) ? pencereler_->item(r, c)->text() : QString(); };
    GunPenceresi p;
    p.id = pencereler_->item(r, 0) ? pencereler_->item(r, 0)->data(Qt::UserRole).toInt() : 0;
    p.gun_id = seciliGun();
    // Keeps the first error, so a row with several bad cells gives one message.
    QString hata;
    auto saat = [&](int c, QTime &hedef) {
        const Sonuc<QTime> t = saatCoz(hucre(c), kPencereBasliklari[c]);
        if (t) hedef = *t;
        else if (hata.isEmpty()) hata = t.hata();
    };
    auto sayi = [&](int c, int &hedef) {
        const Sonuc<int> n = tamSayiCoz(hucre(c), kPencereBasliklari[c]);
        if (n) hedef = *n;
        else if (hata.isEmpty()) hata = n.hata();
    };
    saat(0, p.basla);
    saat(1, p.bitis);
    saat(2, p.max);
    sayi(3, p.BasTolerans);
    sayi(4, p.SonTolerans);
    sayi(5, p.adet);
    if (hata.isEmpty()) {
        const Sonuc<int> s = depo_.pencereKaydet(p);
        if (s) {
            // Writing the id and the tidied time changes items again; without the flag this method
            // would call itself and save once more.
            dolduruluyor_ = true;
            if (pencereler_->item(r, 0)) pencereler_->item(r, 0)->setData(Qt::UserRole, *s);
            // Shown as stored ("8:5" becomes "08:05").
            if (o->column() <= 2) o->setText(hhmm(o->column() == 0 ? p.basla : o->column() == 1 ? p.bitis : p.max));
            dolduruluyor_ = false;
            return;
        }
        hata = s.hata();
    }
    // Reached by a cell that could not be read as well as by a refusal from the store; the reload
    // brings the stored row back.
    mesaj_(hata);
    pencereleriYenile();
}

// Adds the row on screen with id 0 and opens its editor. Nothing reaches the store until a name is
// typed and gunDegisti runs.
void TGunlukGecisForm::gunEkle() {
    dolduruluyor_ = true;
    const int r = gunler_->rowCount();
    gunler_->insertRow(r);
    auto *o = new QTableWidgetItem(QString());
    o->setData(Qt::UserRole, 0);
    gunler_->setItem(r, 0, o);
    gunler_->setCurrentCell(r, 0);
    dolduruluyor_ = false;
    // Focus moved under the flag, so the windows of the day focused before are still shown and
    // have to be cleared here.
    pencereler_->setRowCount(0);
    gunler_->editItem(o);
}

void TGunlukGecisForm::gunSil() {
    const int id = seciliGun();
    if (id == 0) return;
    if (!soru_(QStringLiteral("\"%1\" günü ve bütün saatleri silinsin mi?").arg(gunler_->currentItem()->text()))) return;
    const Sonuc<> s = depo_.gunSil(id);
    if (!s) mesaj_(s.hata());
    gunleriYenile();
}

// Unlike a day, a window is stored at once with the default values of GunPenceresi, then edited in
// place. It needs a stored day to belong to.
void TGunlukGecisForm::pencereEkle() {
    const int gun = seciliGun();
    if (gun == 0) {
        mesaj_(QStringLiteral("Önce bir gün seçiniz."));
        return;
    }
    GunPenceresi p;
    p.gun_id = gun;
    const Sonuc<int> s = depo_.pencereKaydet(p);
    if (!s) {
        mesaj_(s.hata());
        return;
    }
    pencereleriYenile();
    // The reload decides where the new window lands, so its row is found by the returned id before
    // the editor opens.
    for (int r = 0; r < pencereler_->rowCount(); ++r)
        if (pencereler_->item(r, 0)->data(Qt::UserRole).toInt() == *s) {
            pencereler_->setCurrentCell(r, 0);
            pencereler_->editItem(pencereler_->item(r, 0));
        }
}

void TGunlukGecisForm::pencereSil() {
    const int r = pencereler_->currentRow();
    if (r < 0 || !pencereler_->item(r, 0)) return;
    if (!soru_(QStringLiteral("Seçili saat aralığı silinsin mi?"))) return;
    const Sonuc<> s = depo_.pencereSil(pencereler_->item(r, 0)->data(Qt::UserRole).toInt());
    if (!s) mesaj_(s.hata());
    pencereleriYenile();
}

} // namespace velkora::desk
