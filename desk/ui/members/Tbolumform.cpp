/*
 * Edits one code list in a grid where a row is the unit of saving. hucreDegisti marks the row as
 * changed and passes it to satirKaydet, which writes it and lets satirYaz redraw it unmarked. A
 * refused row keeps its text and its mark, and is tried again when the user leaves it or presses
 * "Kaydet". The mark also drives the questions asked before a reload or on closing. dolduruluyor_
 * must be set around changes made by code, or they would count as typing.
 */
#include "desk/ui/members/Tbolumform.h"

#include "desk/ui/Mesajlar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

namespace {
constexpr int kIdKolonu = 0, kKodKolonu = 1, kAdKolonu = 2;
// The change mark is kept on the Kod cell, next to the row id in Qt::UserRole. An id of 0 means
// the row is not stored yet.
constexpr int kDegistiRolu = Qt::UserRole + 1;
} // namespace

Tbolumform::Tbolumform(KodListesiDeposu &depo, QWidget *ebeveyn) : QDialog(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("Tbolumform"));
    setWindowTitle(depo_.baslik());
    resize(520, 420);
    auto *ana = new QVBoxLayout(this);
    auto *nav = new QHBoxLayout;
    for (const char *b : {"Ekle", "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        p->setAutoDefault(false);
        butonlar_.append({QString::fromUtf8(b), p});
        nav->addWidget(p);
    }
    nav->addStretch();
    ana->addLayout(nav);
    izgara_ = new QTableWidget(0, 3, this);
    izgara_->setObjectName(QStringLiteral("kodIzgarasi"));
    izgara_->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("Kod"), QStringLiteral("Açıklama")});
    izgara_->setColumnHidden(kIdKolonu, true);
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setSelectionMode(QAbstractItemView::SingleSelection);
    izgara_->horizontalHeader()->setStretchLastSection(true);
    izgara_->verticalHeader()->hide();
    izgara_->setColumnWidth(kKodKolonu, 90);
    ana->addWidget(izgara_);

    connect(buton(QStringLiteral("Ekle")), &QPushButton::clicked, this, &Tbolumform::ekle);
    connect(buton(QStringLiteral("Sil")), &QPushButton::clicked, this, &Tbolumform::sil);
    connect(buton(QStringLiteral("Düzenle")), &QPushButton::clicked, this, [this] {
        if (izgara_->currentItem()) izgara_->editItem(izgara_->currentItem());
    });
    connect(buton(QStringLiteral("Kaydet")), &QPushButton::clicked, this, [this] {
        // A cell still being edited is committed first (and so written).
        izgara_->setCurrentItem(izgara_->currentItem());
        kaydet();
    });
    // What is stored comes back; typed changes and unsaved new rows go.
    connect(buton(QStringLiteral("Vazgeç")), &QPushButton::clicked, this, &Tbolumform::yenile);
    // "Vazgeç" drops typed changes without asking, while this button asks first if there are some.
    connect(buton(QStringLiteral("Yenile")), &QPushButton::clicked, this, [this] {
        if (degisiklikVar() && !soru_(QStringLiteral("Kaydedilmemiş değişiklikler var. Yenilenirse kaybolacak; "
                                                     "devam edilsin mi?")))
            return;
        yenile();
    });
    connect(izgara_, &QTableWidget::itemChanged, this, &Tbolumform::hucreDegisti);
    connect(izgara_, &QTableWidget::currentCellChanged, this, [this](int r, int, int onceki) {
        // Moves made by code are skipped, and so is a previous row index that no longer exists
        // after rows were removed.
        if (dolduruluyor_ || r == onceki || onceki < 0 || onceki >= izgara_->rowCount()) return;
        // Leaving a row writes it, as a dataset posts on scrolling.
        if (izgara_->item(onceki, kKodKolonu)->data(kDegistiRolu).toBool()) satirKaydet(onceki);
    });

    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, windowTitle(), m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Warning, windowTitle(), m); };
    yenile();
}

QPushButton *Tbolumform::buton(const QString &baslik) const {
    for (const auto &[ad, b] : butonlar_)
        if (ad == baslik) return b;
    return nullptr;
}

// Replaces all three cells of the row, so pointers to its old items are dead afterwards. The new
// row is unmarked.
void Tbolumform::satirYaz(int r, const KodSatiri &s) {
    dolduruluyor_ = true;
    auto *id = new QTableWidgetItem(QString::number(s.id));
    id->setData(Qt::UserRole, s.id);
    izgara_->setItem(r, kIdKolonu, id);
    // A code of 0 or less is shown blank.
    auto *kod = new QTableWidgetItem(s.kod > 0 ? QString::number(s.kod) : QString());
    kod->setData(Qt::UserRole, s.id);
    kod->setData(kDegistiRolu, false);
    izgara_->setItem(r, kKodKolonu, kod);
    izgara_->setItem(r, kAdKolonu, new QTableWidgetItem(s.ad));
    // The flag ends false here whatever it was before, so a caller that goes on changing the grid
    // must set it again.
    dolduruluyor_ = false;
}

// Reloads the list and drops every mark with the old cells. The focus returns to the same id if it
// is still there, otherwise to row 0. A failed read leaves the typed values in place.
void Tbolumform::yenile() {
    const int onceki = izgara_->currentRow() >= 0 && izgara_->item(izgara_->currentRow(), kKodKolonu)
                           ? izgara_->item(izgara_->currentRow(), kKodKolonu)->data(Qt::UserRole).toInt()
                           : 0;
    const auto l = depo_.satirlar();
    if (!l) {
        mesaj_(l.hata());
        return;
    }
    dolduruluyor_ = true;
    izgara_->setRowCount(int(l->size()));
    int git = l->isEmpty() ? -1 : 0;
    for (int r = 0; r < l->size(); ++r) {
        satirYaz(r, (*l)[r]);
        if ((*l)[r].id == onceki) git = r;
    }
    // Needed again because satirYaz has cleared it. Without it, moving the focus could be taken
    // for the user leaving a changed row.
    dolduruluyor_ = true;
    if (git >= 0) izgara_->setCurrentCell(git, kAdKolonu);
    dolduruluyor_ = false;
}

bool Tbolumform::degisiklikVar() const {
    for (int r = 0; r < izgara_->rowCount(); ++r)
        if (izgara_->item(r, kKodKolonu) && izgara_->item(r, kKodKolonu)->data(kDegistiRolu).toBool()) return true;
    return false;
}

// The mark is set before the attempt to save, so a change that is refused or has to wait is not
// forgotten.
void Tbolumform::hucreDegisti(QTableWidgetItem *o) {
    if (dolduruluyor_) return;
    const int r = o->row();
    QTableWidgetItem *kod = izgara_->item(r, kKodKolonu);
    if (!kod) return;
    dolduruluyor_ = true;
    kod->setData(kDegistiRolu, true);
    dolduruluyor_ = false;
    // A new row is written once it has its name.
    const bool yeni = kod->data(Qt::UserRole).toInt() == 0;
    // If the user alters the proposed code of a new row before naming it, the row is marked but
    // not sent. An existing row goes on even with a blank name.
    if (yeni && (!izgara_->item(r, kAdKolonu) || izgara_->item(r, kAdKolonu)->text().trimmed().isEmpty())) return;
    satirKaydet(r);
}

// Returns true when the row is written or has no code cell, false when it is refused. The row is
// left untouched on refusal.
bool Tbolumform::satirKaydet(int r) {
    QTableWidgetItem *kodHucre = izgara_->item(r, kKodKolonu);
    if (!kodHucre) return true;
    KodSatiri s;
    s.id = kodHucre->data(Qt::UserRole).toInt();
    bool sayi = false;
    // toInt accepts the whole text or nothing: " 12 " is trimmed to 12, while "12a" and an empty
    // cell are refused here without asking the store.
    s.kod = kodHucre->text().trimmed().toInt(&sayi);
    if (!sayi) {
        mesaj_(QStringLiteral("\"%1\" geçerli bir kod değil. Kod sıfırdan büyük bir tam sayı olmalıdır.")
                   .arg(kodHucre->text()));
        return false;
    }
    s.ad = izgara_->item(r, kAdKolonu) ? izgara_->item(r, kAdKolonu)->text() : QString();
    const Sonuc<int> k = depo_.kaydet(s);
    if (!k) {
        // The typed values stay in the row; "Vazgeç" brings back what is stored.
        mesaj_(k.hata());
        return false;
    }
    // A new row gets its real id now; without it the next edit would be sent as another new row.
    s.id = *k;
    s.ad = s.ad.trimmed();
    satirYaz(r, s);
    return true;
}

// Tries each changed row even after a refusal, because satirKaydet stands before && tamam. With
// rows 0 and 2 changed and row 0 refused, row 2 is still written and the result is false.
bool Tbolumform::kaydet() {
    bool tamam = true;
    for (int r = 0; r < izgara_->rowCount(); ++r)
        if (izgara_->item(r, kKodKolonu)->data(kDegistiRolu).toBool()) tamam = satirKaydet(r) && tamam;
    return tamam;
}

// Puts a row with the code proposed by the store at the end and opens its name cell. It is stored
// once hucreDegisti sees a name.
void Tbolumform::ekle() {
    const Sonuc<int> kod = depo_.yeniKod();
    if (!kod) {
        mesaj_(kod.hata());
        return;
    }
    const int r = izgara_->rowCount();
    dolduruluyor_ = true;
    izgara_->insertRow(r);
    dolduruluyor_ = false;
    satirYaz(r, {0, *kod, QString()});
    dolduruluyor_ = true;
    // satirYaz has just cleared the mark. Setting it makes closing the window ask about a new row
    // that was never named.
    izgara_->item(r, kKodKolonu)->setData(kDegistiRolu, true);
    izgara_->setCurrentCell(r, kAdKolonu);
    dolduruluyor_ = false;
    izgara_->editItem(izgara_->item(r, kAdKolonu));
}

void Tbolumform::sil() {
    const int r = izgara_->currentRow();
    if (r < 0 || !izgara_->item(r, kKodKolonu)) return;
    const int id = izgara_->item(r, kKodKolonu)->data(Qt::UserRole).toInt();
    const QString ad = izgara_->item(r, kAdKolonu) ? izgara_->item(r, kAdKolonu)->text() : QString();
    // A row that was never stored is removed from the grid without a question or a store call.
    if (id == 0) {
        dolduruluyor_ = true;
        izgara_->removeRow(r);
        dolduruluyor_ = false;
        return;
    }
    const QString soru =
        depo_.tur() == KodTuru::IlgiAlanlari
            ? QStringLiteral("\"%1\" ilgi alanı silinsin mi? Bu ilgi alanı bütün üyelerden de kaldırılır.").arg(ad)
            : QStringLiteral("\"%1\" silinsin mi?").arg(ad);
    if (!soru_(soru)) return;
    const Sonuc<> s = depo_.sil(id);
    if (!s) {
        mesaj_(s.hata());
        return;
    }
    // Removing the row moves the focus and shifts the rows below up, so the old index would point
    // to a different row. The list is not read again, which keeps unsaved typing in the other
    // rows.
    dolduruluyor_ = true;
    izgara_->removeRow(r);
    dolduruluyor_ = false;
}

// Closing, Escape and accept all end in done, so one question here covers them. Answering no keeps
// the window open.
void Tbolumform::done(int r) {
    if (degisiklikVar() && !soru_(QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydetmeden kapatılsın mı?"))) return;
    QDialog::done(r);
}

} // namespace velkora::desk
