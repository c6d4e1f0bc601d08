/*
 * Builds and runs the untyped half of an editable grid window. izgaraKur has to run before
 * duzeniKur, which places the grid and navigator bar it created, and both before any action, since
 * the actions use the grid and the model. The navigator's actions reach virtual methods, so a
 * subclass's kaydet or yenile also runs from the buttons and from the save question. Edits live in
 * the model until kaydet writes them row by row; a reload or degisiklikleriUnut drops them.
 */
#include "devices/ui/IzgaraPenceresi.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velkora {

IzgaraPenceresiTemel::IzgaraPenceresiTemel(QWidget *ebeveyn) : QDialog(ebeveyn) {
    soru_ = [this](const QString &b, const QString &m, QMessageBox::StandardButtons d) {
        return QMessageBox::warning(this, b, m, d);
    };
    mesaj_ = [this](const QString &b, const QString &m) { QMessageBox::warning(this, b, m); };
}

void IzgaraPenceresiTemel::izgaraKur(IzgaraModeliTemel *model, const QString &izgaraAdi) {
    veriTemel_ = model;
    // mesaj_ is looked up when a refusal arrives, so a handler given later through setMesaj is
    // used here too.
    connect(model, &IzgaraModeliTemel::reddedildi, this, [this](const QString &m) { mesaj_(QString(), m); });
    izgara_ = new QTableView(this);
    izgara_->setObjectName(izgaraAdi);
    izgara_->setModel(model);
    // The view does not take ownership of a delegate, so its parent is the grid, which deletes it.
    izgara_->setItemDelegate(new SecenekTemsilcisi(izgara_));
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setSelectionMode(QAbstractItemView::SingleSelection);
    izgara_->verticalHeader()->hide();
    izgara_->horizontalHeader()->setStretchLastSection(true);
    izgara_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);

    gezgin_ = gezginKur(this);
    connect(gezgin_.yeni, &QAction::triggered, this, [this] { yeniKayit(); });
    connect(gezgin_.sil, &QAction::triggered, this, [this] { sil(); });
    connect(gezgin_.duzenle, &QAction::triggered, this, [this] { duzenle(); });
    connect(gezgin_.kaydet, &QAction::triggered, this, [this] { kaydet(); });
    connect(gezgin_.iptal, &QAction::triggered, this, [this] { iptal(); });
    connect(gezgin_.yenile, &QAction::triggered, this, [this] { yenile(); });
}

void IzgaraPenceresiTemel::duzeniKur(QHBoxLayout *alt) {
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    connect(kapat, &QPushButton::clicked, this, &QDialog::close);
    alt->addWidget(kapat);
    auto *ana = new QVBoxLayout(this);
    ana->addWidget(gezgin_.cubuk);
    ana->addWidget(izgara_, 1);
    ana->addLayout(alt);
}

void IzgaraPenceresiTemel::izgaraYuklendi() {
    izgara_->resizeColumnsToContents();
    if (veriTemel_->rowCount() > 0) izgara_->selectRow(0);
}

// Reads the current cell, not the selection; -1 means there is none, and callers must test for it.
int IzgaraPenceresiTemel::seciliSatir() const {
    const QModelIndex i = izgara_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void IzgaraPenceresiTemel::duzenle() {
    const QModelIndex i = izgara_->currentIndex();
    if (i.isValid()) izgara_->edit(i);
}

// A refused row does not stop the others: with three changed rows and the second refused, two are
// marked saved, one error is shown and the result is empty.
std::optional<int> IzgaraPenceresiTemel::degisenleriKaydet() {
    // An open cell editor hands its value over first (its focus-out commits it).
    izgara_->setFocus();
    QStringList hatalar;
    int kaydedilen = 0;
    for (int r = 0; r < veriTemel_->rowCount(); ++r) {
        if (!veriTemel_->degisti(r)) continue;
        const Sonuc<> s = satiriKaydet(r);
        if (s) {
            veriTemel_->kaydedildi(r);
            ++kaydedilen;
        } else {
            hatalar << s.hata();
        }
    }
    if (!hatalar.isEmpty()) {
        mesaj_(QString(), hatalar.join(QLatin1Char('\n')));
        return std::nullopt;
    }
    return kaydedilen;
}

// The optional is tested for having a value, not for its number, so 0 saved rows still leads to a
// reload. After a refusal there is no reload, which would replace the typed values.
bool IzgaraPenceresiTemel::kaydet() { return degisenleriKaydet() && yukle(); }

void IzgaraPenceresiTemel::iptal() {
    if (veriTemel_->degisiklikVar()) yukle();
}

void IzgaraPenceresiTemel::yenile() {
    if (degisiklikleriSor()) yukle();
}

bool IzgaraPenceresiTemel::degisiklikleriSor() {
    if (!veriTemel_->degisiklikVar()) return true;
    const auto c = soru_(QString(), QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydedilsin mi?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (c == QMessageBox::Yes) return kaydet();
    // Any answer but Yes or No counts as staying.
    return c == QMessageBox::No;
}

bool IzgaraPenceresiTemel::birakilabilir() {
    if (!degisiklikleriSor()) return false;
    // Saved or dropped: the question is not asked a second time while closing.
    veriTemel_->degisiklikleriUnut();
    return true;
}

// QDialog::closeEvent calls reject() on a visible dialog, so birakilabilir runs twice during one
// close.
void IzgaraPenceresiTemel::closeEvent(QCloseEvent *e) {
    if (!birakilabilir()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void IzgaraPenceresiTemel::reject() {
    if (birakilabilir()) QDialog::reject();
}

} // namespace velkora
