/*
 * Lets the user pick one card number from a searched list and hands it back as text through
 * secilen(). Each change of the search text runs kartfiltre, which refills the table from
 * ortam_.depo and puts the selection on the remembered card or else on the first row. sec stores
 * the number of the current row and accepts the dialog, while Kapat leaves an empty result.
 */
#include "desk/ui/visitors/Tkartsecform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkora::desk {

Tkartsecform::Tkartsecform(ZiyaretOrtami &ortam, QString hatirlananKart, QWidget *ebeveyn)
    : QDialog(ebeveyn), ortam_(ortam), hatirlanan_(std::move(hatirlananKart)) {
    setObjectName(QStringLiteral("Tkartsecform"));
    setWindowTitle(QStringLiteral("Kart Seçimi"));
    resize(320, 420);
    auto *k = new QVBoxLayout(this);
    auto *ust = new QHBoxLayout;
    ust->addWidget(new QLabel(QStringLiteral("Kart Ara"), this));
    arama_ = new QLineEdit(this);
    arama_->setObjectName(QStringLiteral("kartAra"));
    ust->addWidget(arama_);
    k->addLayout(ust);
    izgara_ = new QTableWidget(this);
    izgara_->setObjectName(QStringLiteral("kartlar"));
    saltOkunurIzgara(izgara_, {QStringLiteral("Kart No")});
    k->addWidget(izgara_);
    auto *alt = new QHBoxLayout;
    auto *sec = new QPushButton(QStringLiteral("Seç"), this);
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    sec->setDefault(true);
    alt->addStretch();
    alt->addWidget(sec);
    alt->addWidget(kapat);
    k->addLayout(alt);
    connect(arama_, &QLineEdit::textChanged, this, &Tkartsecform::kartfiltre);
    connect(sec, &QPushButton::clicked, this, &Tkartsecform::sec);
    connect(izgara_, &QTableWidget::cellDoubleClicked, this, &Tkartsecform::sec);
    connect(kapat, &QPushButton::clicked, this, [this] {
        // Drops a number stored by an earlier accept, so secilen() is empty after Kapat.
        secilen_.clear();
        reject();
    });
    kartfiltre();
}

void Tkartsecform::kartfiltre() {
    const auto l = ortam_.depo.secilebilirKartlar(arama_->text(), hatirlanan_);
    // Emptied before the result is checked, so after a failed read no old card is left to choose.
    izgara_->setRowCount(0);
    if (!l) {
        ortam_.mesaj(this, windowTitle(), l.hata());
        return;
    }
    izgara_->setRowCount(int(l->size()));
    // With cards 101, 102 and 103 and 102 remembered, konum goes from 0 to 1. An empty list gives
    // -1 and no selection.
    int konum = l->isEmpty() ? -1 : 0;
    for (int i = 0; i < l->size(); ++i) {
        izgara_->setItem(i, 0, hucre(l->at(i).kartno));
        if (l->at(i).kartno == hatirlanan_) konum = i;
    }
    if (konum >= 0) izgara_->selectRow(konum);
}

void Tkartsecform::sec() {
    const int r = izgara_->currentRow();
    if (r < 0 || !izgara_->item(r, 0)) return;
    secilen_ = izgara_->item(r, 0)->text();
    accept();
}

} // namespace velkora::desk
