/*
 * Lists visitor cards in a grid where a card number is typed directly into its cell and stored as
 * soon as the editor commits it. Each row carries its card id in column 0 under Qt::UserRole; id 0
 * marks a new row not yet stored, and all handlers decide by it. yenile() rebuilds the grid from
 * the store, and dolduruluyor_ keeps degisti() from taking such filling for user input.
 */
#include "desk/ui/visitors/Tkartform.h"

#include "desk/ui/KutuSiniri.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velkora::desk {

Tkartform::Tkartform(ZiyaretOrtami &ortam, QWidget *ebeveyn) : QDialog(ebeveyn), ortam_(ortam) {
    setObjectName(QStringLiteral("Tkartform"));
    setWindowTitle(QStringLiteral("Ziyaretçilere Verilecek Kart Tanımları"));
    resize(460, 480);
    auto *k = new QVBoxLayout(this);
    auto *nav = new QHBoxLayout;
    for (const char *b : {"Ekle", "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        // Enter belongs to the cell editor here; an auto-default button in a QDialog could be
        // pressed by it.
        p->setAutoDefault(false);
        butonlar_.append(p);
        nav->addWidget(p);
    }
    nav->addStretch();
    // Beyond the navigator: a card whose visit was deleted goes back to the pool.
    auto *bosa = new QPushButton(QStringLiteral("Boşa Çıkar"), this);
    bosa->setAutoDefault(false);
    bosa->setToolTip(QStringLiteral("Silinmiş bir ziyarete bağlı kalan kartı havuza geri alır."));
    butonlar_.append(bosa);
    nav->addWidget(bosa);
    k->addLayout(nav);
    izgara_ = new QTableWidget(this);
    izgara_->setObjectName(QStringLiteral("kartlar"));
    saltOkunurIzgara(izgara_, {QStringLiteral("Kart No"), QStringLiteral("Durumu"), QStringLiteral("Ziyaret No")});
    izgara_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    izgara_->setSelectionBehavior(QAbstractItemView::SelectItems);
    sutunSiniri(izgara_, 0, QStringLiteral("Kart No"), kKartNoBoyu);
    k->addWidget(izgara_);
    connect(izgara_, &QTableWidget::itemChanged, this, &Tkartform::degisti);
    connect(izgara_, &QTableWidget::currentCellChanged, this, &Tkartform::secimDegisti);
    connect(bosa, &QPushButton::clicked, this, &Tkartform::bosaCikar);
    connect(buton(QStringLiteral("Ekle")), &QPushButton::clicked, this, &Tkartform::ekle);
    connect(buton(QStringLiteral("Sil")), &QPushButton::clicked, this, &Tkartform::sil);
    connect(buton(QStringLiteral("Düzenle")), &QPushButton::clicked, this, [this] {
        // Opens the number cell whichever column is current, as the other two cannot be edited.
        if (izgara_->currentRow() >= 0) izgara_->editItem(izgara_->item(izgara_->currentRow(), 0));
    });
    // Leaving the editor commits the typed number.
    connect(buton(QStringLiteral("Kaydet")), &QPushButton::clicked, this, [this] { izgara_->setFocus(); });
    // Both buttons do the same: a reload drops a new row that was not stored and shows the saved
    // numbers again.
    connect(buton(QStringLiteral("Vazgeç")), &QPushButton::clicked, this, &Tkartform::yenile);
    connect(buton(QStringLiteral("Yenile")), &QPushButton::clicked, this, &Tkartform::yenile);
    yenile();
}

QPushButton *Tkartform::buton(const QString &baslik) const {
    for (QPushButton *p : butonlar_)
        if (p->text() == baslik) return p;
    return nullptr;
}

void Tkartform::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    yenile();
}

// Rebuilds all rows from the store. After a failed read the grid is left empty, and the message
// comes last, when grid and button state are settled.
void Tkartform::yenile() {
    const auto l = ortam_.depo.kartlar();
    dolduruluyor_ = true;
    izgara_->setRowCount(0);
    if (l) {
        izgara_->setRowCount(int(l->size()));
        for (int i = 0; i < l->size(); ++i) {
            const Kart &c = l->at(i);
            izgara_->setItem(i, 0, hucre(c.kartno, c.id));
            auto *d = hucre(c.durum == 0 ? QStringLiteral("Aktif") : QStringLiteral("Kullanımda"));
            QString ziyaret = c.ziyaretno ? QString::number(c.ziyaretno) : QString();
            if (c.sahipsiz) ziyaret = (ziyaret + QStringLiteral(" (ziyaret silinmiş)")).trimmed();
            // The second value is the flag secimDegisti() reads back to enable "Boşa Çıkar"; in
            // column 0 the same place holds the card id.
            auto *z = hucre(ziyaret, c.sahipsiz);
            if (c.sahipsiz) {
                d->setForeground(Qt::red);
                z->setForeground(Qt::red);
            }
            for (QTableWidgetItem *o : {d, z}) o->setFlags(o->flags() & ~Qt::ItemIsEditable);
            izgara_->setItem(i, 1, d);
            izgara_->setItem(i, 2, z);
        }
    }
    dolduruluyor_ = false;
    // Called by hand because the selection may have moved before the cells and their flags were in
    // place.
    secimDegisti();
    if (!l) ortam_.mesaj(this, windowTitle(), l.hata());
}

// "Boşa Çıkar" is enabled only on a row whose card is marked as left behind by a deleted visit.
// With no current row, or a cell not yet filled, it is disabled.
void Tkartform::secimDegisti() {
    const int r = izgara_->currentRow();
    const QTableWidgetItem *z = r >= 0 ? izgara_->item(r, 2) : nullptr;
    buton(QStringLiteral("Boşa Çıkar"))->setEnabled(z && z->data(Qt::UserRole).toBool());
}

void Tkartform::bosaCikar() {
    const int r = izgara_->currentRow();
    if (r < 0) return;
    const int id = izgara_->item(r, 0)->data(Qt::UserRole).toInt();
    // A row with id 0 is not stored yet, so there is no card to release.
    if (id == 0) return;
    if (!ortam_.soru(this, QStringLiteral("%1 numaralı kart boşa çıkarılıp yeniden verilebilir hale getirilsin mi?")
                               .arg(izgara_->item(r, 0)->text())))
        return;
    const Sonuc<> s = ortam_.depo.kartBosaCikar(id);
    if (!s) ortam_.mesaj(this, windowTitle(), s.hata());
    yenile();
}

// Adds a row on screen only, with id 0; nothing is stored until degisti() sees a number typed into
// it.
void Tkartform::ekle() {
    dolduruluyor_ = true;
    const int r = izgara_->rowCount();
    izgara_->insertRow(r);
    izgara_->setItem(r, 0, hucre(QString(), 0));
    auto *d = hucre(QStringLiteral("Aktif"));
    d->setFlags(d->flags() & ~Qt::ItemIsEditable);
    izgara_->setItem(r, 1, d);
    izgara_->setItem(r, 2, hucre(QString()));
    dolduruluyor_ = false;
    // Typing in the selected cell starts the card number.
    izgara_->setCurrentCell(r, 0);
    izgara_->setFocus();
}

// Stores the number typed into column 0. Id 0 asks kartKaydet() for a new card, any other id names
// the card being changed.
void Tkartform::degisti(QTableWidgetItem *o) {
    if (dolduruluyor_ || o->column() != 0) return;
    const int id = o->data(Qt::UserRole).toInt();
    if (id == 0 && o->text().trimmed().isEmpty()) return; // a new row left empty writes nothing
    const Sonuc<int> s = ortam_.depo.kartKaydet({id, o->text()});
    if (!s) {
        ortam_.mesaj(this, windowTitle(), s.hata());
        // Show what is stored once the editor has closed.
        QTimer::singleShot(0, this, &Tkartform::yenile);
        return;
    }
    dolduruluyor_ = true;
    // The returned id turns a new row into a stored one; without it the next edit would add a
    // second card. setData() and setText() both fire itemChanged again, hence the muting around
    // them.
    o->setData(Qt::UserRole, *s);
    o->setText(o->text().trimmed());
    dolduruluyor_ = false;
}

void Tkartform::sil() {
    const int r = izgara_->currentRow();
    if (r < 0) return;
    const int id = izgara_->item(r, 0)->data(Qt::UserRole).toInt();
    // A row that was never stored is just taken off the grid, with no question and no call to the
    // store.
    if (id == 0) {
        izgara_->removeRow(r);
        return;
    }
    if (!ortam_.soru(this, QStringLiteral("Bu kartı silmek istediğinizden emin misiniz? "))) return;
    const Sonuc<> s = ortam_.depo.kartSil(id);
    if (!s) ortam_.mesaj(this, windowTitle(), s.hata());
    yenile();
}

} // namespace velkora::desk
