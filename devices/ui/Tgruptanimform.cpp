/*
 * Edits the member groups in a two-column grid whose rows stay in the model until they are saved
 * through the store. The constructor builds the model, grid, navigator and layout, then reads the
 * rows. Saving goes row by row and rereads the list only when nothing was refused; yenile and both
 * ways of closing pass through degisiklikleriSor first, while iptal rereads without asking.
 * Questions and messages go through soru_ and mesaj_, which can be replaced after construction.
 */
#include "devices/ui/Tgruptanimform.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velkora {

namespace {
using Red = std::optional<QString>;

// Each column has a title, a reader and a writer. The writer returns nullopt once it has stored
// the value, or the refusal text with the row left as it was.
std::vector<Sutun<UyeGrubu>> sutunlar() {
    return {
        {QStringLiteral("Kod"), [](const UyeGrubu &g) { return QVariant(g.kod); },
         [](UyeGrubu &g, const QVariant &v) -> Red {
             bool tamam = false;
             // Spaces around the number are accepted and the whole remaining text must be an
             // integer: " 12 " gives 12, while "12a" and an empty cell are refused.
             const int n = v.toString().trimmed().toInt(&tamam);
             if (!tamam) return QStringLiteral("Kod bir tam sayı olmalıdır.");
             g.kod = n;
             return std::nullopt;
         }},
        {QStringLiteral("Açıklama"), [](const UyeGrubu &g) { return QVariant(g.grupAdi); },
         [](UyeGrubu &g, const QVariant &v) -> Red {
             const QString a = v.toString().trimmed();
             // The length is measured after trimming, so outer spaces do not count towards the 50;
             // an empty name passes.
             if (a.size() > 50) return QStringLiteral("Grup adı en çok 50 karakter olabilir.");
             g.grupAdi = a;
             return std::nullopt;
         }},
    };
}
} // namespace

Tgruptanimform::Tgruptanimform(KapiCihazDeposu &depo, QWidget *ebeveyn) : QDialog(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("gruptanimform"));
    setWindowTitle(QStringLiteral("Grup Tanımları"));
    resize(420, 360);
    soru_ = [this](const QString &b, const QString &m, QMessageBox::StandardButtons d) {
        return QMessageBox::warning(this, b, m, d);
    };
    mesaj_ = [this](const QString &b, const QString &m) { QMessageBox::warning(this, b, m); };
    veri_ = new IzgaraModeli<UyeGrubu>(sutunlar(), this);
    connect(veri_, &IzgaraModeliTemel::reddedildi, this, [this](const QString &m) { mesaj_(QString(), m); });
    izgara_ = new QTableView(this);
    izgara_->setObjectName(QStringLiteral("grupIzgarasi"));
    izgara_->setModel(veri_);
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setSelectionMode(QAbstractItemView::SingleSelection);
    izgara_->verticalHeader()->hide();
    izgara_->horizontalHeader()->setStretchLastSection(true);
    izgara_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    gezgin_ = gezginKur(this);
    connect(gezgin_.yeni, &QAction::triggered, this, &Tgruptanimform::yeniKayit);
    connect(gezgin_.sil, &QAction::triggered, this, &Tgruptanimform::sil);
    connect(gezgin_.duzenle, &QAction::triggered, this, [this] {
        if (izgara_->currentIndex().isValid()) izgara_->edit(izgara_->currentIndex());
    });
    connect(gezgin_.kaydet, &QAction::triggered, this, &Tgruptanimform::kaydet);
    connect(gezgin_.iptal, &QAction::triggered, this, &Tgruptanimform::iptal);
    connect(gezgin_.yenile, &QAction::triggered, this, &Tgruptanimform::yenile);
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    connect(kapat, &QPushButton::clicked, this, &QDialog::close);
    auto *alt = new QHBoxLayout;
    alt->addStretch();
    alt->addWidget(kapat);
    auto *ana = new QVBoxLayout(this);
    ana->addWidget(gezgin_.cubuk);
    ana->addWidget(izgara_, 1);
    ana->addLayout(alt);
    // Comes last because yukle fills the model and selects a row in the grid. An error at this
    // point appears in the default message box, as no caller can have replaced mesaj_ yet.
    yukle();
}

// A failed read shows the error and leaves the present rows in place.
bool Tgruptanimform::yukle() {
    auto l = depo_.uyeGruplari();
    if (!l) {
        mesaj_(QString(), l.hata());
        return false;
    }
    veri_->yukle(std::move(*l));
    if (veri_->rowCount() > 0) izgara_->selectRow(0);
    return true;
}

void Tgruptanimform::yeniKayit() {
    int kod = 0;
    // The new code is one above the highest in the grid, unsaved rows included: 3 and 7 give 8,
    // and an empty grid gives 1. Gaps are not filled.
    for (const UyeGrubu &g : veri_->satirlar()) kod = std::max(kod, g.kod);
    UyeGrubu g;
    g.kod = kod + 1;
    const int r = veri_->ekle(g);
    izgara_->selectRow(r);
    // Column 1 is the name; the code is already proposed, so typing starts there. Reordering the
    // columns means changing this index too.
    izgara_->setCurrentIndex(veri_->index(r, 1));
    izgara_->edit(veri_->index(r, 1));
}

void Tgruptanimform::sil() {
    const QModelIndex i = izgara_->currentIndex();
    if (!i.isValid()) return;
    // Copied, so the name and id stay at hand while the question is open.
    const UyeGrubu g = veri_->satir(i.row());
    if (soru_(QString(), QStringLiteral("\"%1\" grubunu silmek istediğinizden emin misiniz?").arg(g.grupAdi),
              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // An id of 0 marks a row that was never stored, so it only leaves the grid. For a stored row
    // the store comes first: if it refuses, the row stays visible.
    if (g.id != 0) {
        const Sonuc<> s = depo_.uyeGrubuSil(g.id);
        if (!s) {
            mesaj_(QString(), s.hata());
            return;
        }
    }
    veri_->cikar(i.row());
}

bool Tgruptanimform::kaydet() {
    // Taking the focus away from an open cell editor commits its value to the model; without this
    // the loop would miss the text being typed.
    izgara_->setFocus();
    QStringList hatalar;
    for (int r = 0; r < veri_->rowCount(); ++r) {
        if (!veri_->degisti(r)) continue;
        const auto s = depo_.uyeGrubuKaydet(veri_->satir(r));
        // Accepted rows are marked one by one, so after a partial failure the next save sends only
        // the refused ones again.
        if (s) veri_->kaydedildi(r);
        else hatalar << s.hata();
    }
    if (!hatalar.isEmpty()) {
        mesaj_(QString(), hatalar.join(QLatin1Char('\n')));
        return false;
    }
    return yukle();
}

void Tgruptanimform::iptal() {
    // Without changes there is nothing to undo, so the store is not read.
    if (veri_->degisiklikVar()) yukle();
}

void Tgruptanimform::yenile() {
    if (degisiklikleriSor()) yukle();
}

bool Tgruptanimform::degisiklikleriSor() {
    if (!veri_->degisiklikVar()) return true;
    const auto c = soru_(QString(), QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydedilsin mi?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // A refused save returns false here, which keeps the window open or stops the refresh with the
    // typed rows intact.
    if (c == QMessageBox::Yes) return kaydet();
    return c == QMessageBox::No;
}

bool Tgruptanimform::birakilabilir() {
    if (!degisiklikleriSor()) return false;
    // Loads the model with a copy of its own rows, the same call that replaces edits after a read,
    // but without going to the store. The copy keeps the model from being handed the very list it
    // is replacing.
    veri_->yukle(std::vector<UyeGrubu>(veri_->satirlar()));
    return true;
}

void Tgruptanimform::closeEvent(QCloseEvent *e) {
    if (!birakilabilir()) {
        e->ignore();
        return;
    }
    // On a visible dialog this calls reject(), which goes through birakilabilir again.
    QDialog::closeEvent(e);
}

void Tgruptanimform::reject() {
    if (birakilabilir()) QDialog::reject();
}

} // namespace velkora
