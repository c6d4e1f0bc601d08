/*
 * Moves interest areas between a left grid of those the member lacks and a right grid of those the
 * member has. Each move collects ids from one grid, hands them to the store and then reloads both
 * sides, also after an error, so the grids show what was really stored. The hidden ids differ: a
 * left row carries the area's code, a right row the id of the member's own record.
 */
#include "desk/ui/members/IlgiSekmesi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

using namespace uyekarti;

namespace {
// The selected rows' ids, or the current row's when fewer than two are selected.
QList<int> secilenler(QTableWidget *t) {
    QList<int> l;
    const QModelIndexList s = t->selectionModel()->selectedRows();
    // A single selected row is not enough to count: with only row 2 selected but row 4 current,
    // row 4 is taken. With rows 2 and 5 selected, both are.
    if (s.size() >= 2) {
        for (const QModelIndex &i : s) l << satirId(t, i.row());
    } else if (t->currentRow() >= 0) {
        l << satirId(t);
    }
    return l;
}
// With row 3 current out of 6 the ids of rows 3, 4 and 5 are returned; without a current row (-1)
// it starts at row 0.
QList<int> buradanSona(QTableWidget *t) {
    QList<int> l;
    for (int r = std::max(0, t->currentRow()); r < t->rowCount(); ++r) l << satirId(t, r);
    return l;
}
} // namespace

IlgiSekmesi::IlgiSekmesi(UyeSekmeOrtami &ortam, const std::function<void(int)> &ilgiAlaniKodlari) : UyeSekmesi(ortam) {
    auto *h = new QHBoxLayout(this);
    auto *sol = new QVBoxLayout;
    sol->addWidget(new QLabel(QStringLiteral("  İlgi Alanı Listesi"), this));
    sol_ = izgara({QStringLiteral("Kod"), QStringLiteral("Açıklama")}, this, QStringLiteral("tv_AlanListe"));
    sol_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sol->addWidget(sol_);
    // The lambda refers to the caller's function object itself, not a copy, so that object must
    // live as long as the button.
    sol->addWidget(
        buton(QStringLiteral("İlgi Alanlarını Düzenle"), QStringLiteral("YeniAlanButon"),
              [this, &ilgiAlaniKodlari] { o_.kanca(ilgiAlaniKodlari, QStringLiteral("İlgi Alanları Kodları")); }));
    h->addLayout(sol);
    auto *orta = new QVBoxLayout;
    orta->addStretch();
    orta->addWidget(buton(QStringLiteral("-->"), QStringLiteral("SolButon"), [this] { ekle(); }));
    orta->addWidget(buton(QStringLiteral("<--"), QStringLiteral("SagButon"), [this] { cikar(); }));
    orta->addWidget(buton(QStringLiteral(">>>"), QStringLiteral("TumuSolButon"), [this] { tumunuEkle(); }));
    orta->addWidget(buton(QStringLiteral("<<<"), QStringLiteral("TumuSagButon"), [this] { tumunuCikar(); }));
    orta->addStretch();
    h->addLayout(orta);
    auto *sag = new QVBoxLayout;
    sag->addWidget(new QLabel(QStringLiteral("  Üyenin İlgi Alanları"), this));
    sag_ = izgara({QStringLiteral("Kod"), QStringLiteral("Açıklama")}, this, QStringLiteral("tv_AlanSecim"));
    sag_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sag->addWidget(sag_);
    h->addLayout(sag);
    connect(sol_, &QTableWidget::cellDoubleClicked, this, [this] { ekle(); });
    connect(sag_, &QTableWidget::cellDoubleClicked, this, [this] { cikar(); });
}

void IlgiSekmesi::temizle() {
    sol_->setRowCount(0);
    sag_->setRowCount(0);
}

void IlgiSekmesi::yukle() {
    Sonuc<QList<Kod>> sol = depo().verilmemisIlgiAlanlari(uyeId());
    Sonuc<QList<IlgiAlani>> sag = depo().ilgiAlanlari(uyeId());
    // Both queries must succeed before either grid is touched; otherwise one side could be new and
    // the other old.
    if (!sol || !sag) {
        o_.hata(!sol ? sol.hata() : sag.hata());
        return;
    }
    // Remembered so that repeated adding goes on from the same place in the list.
    const int solSatir = sol_->currentRow();
    sol_->setRowCount(int(sol->size()));
    for (int i = 0; i < sol->size(); ++i) {
        sol_->setItem(i, 0, hucre(QString::number((*sol)[i].kod), (*sol)[i].kod));
        sol_->setItem(i, 1, hucre((*sol)[i].ad));
    }
    sag_->setRowCount(int(sag->size()));
    for (int i = 0; i < sag->size(); ++i) {
        // The visible number is the area's, while the hidden id is the record's, which is what
        // cikar() sends.
        sag_->setItem(i, 0, hucre(QString::number((*sag)[i].alanId), (*sag)[i].id));
        sag_->setItem(i, 1, hucre((*sag)[i].aciklama));
    }
    // If the last of 5 rows (index 4) was moved away, 4 remain and the index becomes 3; -1 becomes
    // 0. The row count check also keeps std::clamp from getting an upper bound below its lower
    // one, which is undefined.
    if (sol_->rowCount() > 0) sol_->setCurrentCell(std::clamp(solSatir, 0, sol_->rowCount() - 1), 0);
    if (sag_->rowCount() > 0) sag_->setCurrentCell(0, 0);
}

void IlgiSekmesi::ekle() {
    // An empty grid has nothing to move, so neither the store nor a reload is needed.
    if (sol_->rowCount() == 0) return;
    if (Sonuc<> r = depo().ilgiAlaniEkle(uyeId(), secilenler(sol_)); !r) o_.hata(r.hata());
    yukle();
}

void IlgiSekmesi::cikar() {
    if (sag_->rowCount() == 0) return;
    if (Sonuc<> r = depo().ilgiAlaniCikar(uyeId(), secilenler(sag_)); !r) o_.hata(r.hata());
    yukle();
}

void IlgiSekmesi::tumunuEkle() {
    if (sol_->rowCount() == 0) return;
    if (Sonuc<> r = depo().ilgiAlaniEkle(uyeId(), buradanSona(sol_)); !r) o_.hata(r.hata());
    yukle();
}

void IlgiSekmesi::tumunuCikar() {
    if (sag_->rowCount() == 0) return;
    if (Sonuc<> r = depo().ilgiAlaniCikar(uyeId(), buradanSona(sag_)); !r) o_.hata(r.hata());
    yukle();
}

} // namespace velkora::desk
