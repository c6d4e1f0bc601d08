/*
 * Lists the archived members in a read-only grid and lets the user restore the focused one or
 * delete it for good. Each row keeps its member id in Qt::UserRole of the first cell; gerial and
 * kaliciSil take it from there through seciliUye, call the store and then read the list again with
 * yenile. A successful restore is also announced with geriAlindi.
 */
#include "desk/ui/members/TSilinenPersonelForm.h"

#include "desk/ui/Mesajlar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

TSilinenPersonelForm::TSilinenPersonelForm(ArsivDeposu &depo, QWidget *ebeveyn) : QDialog(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("TSilinenPersonelForm"));
    setWindowTitle(QStringLiteral("Silinen Personeller"));
    resize(860, 480);
    auto *ana = new QVBoxLayout(this);
    auto *ust = new QHBoxLayout;
    for (const char *b : {"Sil", "Yenile"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        // Keeps Enter from pressing a button of the dialog by default.
        p->setAutoDefault(false);
        butonlar_.append({QString::fromUtf8(b), p});
        ust->addWidget(p);
    }
    ust->addStretch();
    geriAl_ = new QPushButton(QStringLiteral("Personeli Geri Al"), this);
    geriAl_->setAutoDefault(false);
    ust->addWidget(geriAl_);
    ana->addLayout(ust);

    izgara_ = new QTableWidget(0, 7, this);
    izgara_->setObjectName(QStringLiteral("silinenler"));
    izgara_->setHorizontalHeaderLabels({QStringLiteral("Kart No"), QStringLiteral("Adı"), QStringLiteral("Soyadı"),
                                        QStringLiteral("Üye Grubu"), QStringLiteral("Kimlik No"),
                                        QStringLiteral("Mail Adresi"), QStringLiteral("Telefon")});
    izgara_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setSelectionMode(QAbstractItemView::SingleSelection);
    izgara_->verticalHeader()->hide();
    izgara_->horizontalHeader()->setStretchLastSection(true);
    izgara_->setContextMenuPolicy(Qt::CustomContextMenu);
    ana->addWidget(izgara_);

    connect(geriAl_, &QPushButton::clicked, this, &TSilinenPersonelForm::gerial);
    connect(izgara_, &QTableWidget::cellDoubleClicked, this, [this] { gerial(); });
    // The position arrives in viewport coordinates, hence the mapping through viewport(). A menu
    // closed without a choice returns null, which differs from the action, so nothing is restored.
    connect(izgara_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        QAction *a = m.addAction(QStringLiteral("Personelin Kaydını Geri Al"));
        if (m.exec(izgara_->viewport()->mapToGlobal(p)) == a) gerial();
    });
    // buton finds these in butonlar_, so the loop above has to run first.
    connect(buton(QStringLiteral("Sil")), &QPushButton::clicked, this, &TSilinenPersonelForm::kaliciSil);
    connect(buton(QStringLiteral("Yenile")), &QPushButton::clicked, this, &TSilinenPersonelForm::yenile);

    mesaj_ = [this](const QString &m) { mesajGoster(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Warning, QStringLiteral("UYARI"), m); };
    // Comes last because a failed read already needs mesaj_, and a good one enables or disables
    // the buttons made above.
    yenile();
}

QPushButton *TSilinenPersonelForm::buton(const QString &baslik) const {
    for (const auto &[ad, b] : butonlar_)
        if (ad == baslik) return b;
    return nullptr;
}

// 0 means that no member is focused; both actions stop on it.
int TSilinenPersonelForm::seciliUye() const {
    const int r = izgara_->currentRow();
    if (r < 0 || !izgara_->item(r, 0)) return 0;
    return izgara_->item(r, 0)->data(Qt::UserRole).toInt();
}

// Reads the archive again and puts the focus back on the same member by id. If the read fails the
// rows and button states stay as they were. The grid has no itemChanged handler, so filling it
// needs no guard.
void TSilinenPersonelForm::yenile() {
    const int onceki = seciliUye();
    const auto l = depo_.uyeler();
    if (!l) {
        mesaj_(l.hata());
        return;
    }
    izgara_->setRowCount(int(l->size()));
    // A member just restored or deleted is no longer found, so the focus falls to row 0; -1 marks
    // an empty archive, where no cell can be focused.
    int git = l->isEmpty() ? -1 : 0;
    for (int r = 0; r < l->size(); ++r) {
        const ArsivUyesi &u = (*l)[r];
        // The values follow the header captions in order. A null group shows as a blank cell.
        const QStringList h = {u.kartno,     u.adi,       u.soyadi, u.grup_kod.isNull() ? QString() : u.grup_kod.toString(),
                               u.TCKimlikNo, u.MailAdres, u.CepTel};
        for (int c = 0; c < h.size(); ++c) {
            auto *o = new QTableWidgetItem(h[c]);
            if (c == 0) o->setData(Qt::UserRole, u.id);
            izgara_->setItem(r, c, o);
        }
        if (u.id == onceki) git = r;
    }
    if (git >= 0) izgara_->setCurrentCell(git, 0);
    const bool bos = l->isEmpty();
    geriAl_->setEnabled(!bos);
    buton(QStringLiteral("Sil"))->setEnabled(!bos);
}

// Shared by the button, the double click and the pop-up menu. A refused restore leaves the list
// and the focus alone.
void TSilinenPersonelForm::gerial() {
    const int id = seciliUye();
    if (id == 0) return; // an empty archive: nothing to restore
    const Sonuc<> s = depo_.geriAl(id);
    if (!s) {
        mesaj_(s.hata());
        return;
    }
    // The list is renewed before the signal, so a receiver already finds the member gone from this
    // grid.
    yenile();
    emit geriAlindi(id);
}

void TSilinenPersonelForm::kaliciSil() {
    const int id = seciliUye();
    if (id == 0) return;
    if (!soru_(kaliciSilmeSorusu())) return;
    const Sonuc<> s = depo_.kaliciSil(id);
    if (!s) mesaj_(s.hata());
    // Runs after a failed delete too, so the grid shows what the archive holds now.
    yenile();
}

} // namespace velkora::desk
