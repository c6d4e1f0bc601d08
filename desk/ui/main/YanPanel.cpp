/*
 * Builds a side panel with five photo slots above a scrolling list of warnings. Slots are created
 * once and later only refilled by slotGoster(), while each warning gets its own frame in
 * uyariEkle(), named after its id so that uyariKaldir() can find it again. A click on a close
 * button removes nothing: it disables the button and emits uyariKapatIstendi(), and the owner
 * answers with uyariKaldir() or kapatmaBasarisiz(). The header button switches the warning area
 * between two heights.
 */
#include "desk/ui/main/YanPanel.h"

#include "desk/main/AkisVerileri.h"
#include "desk/ui/Resimler.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkora::desk {

YanPanel::YanPanel(QWidget *ebeveyn) : QWidget(ebeveyn) {
    setObjectName(QStringLiteral("yanPanel"));
    setFixedWidth(185);
    // Without this the white window colour set in the palette would not be painted for a child
    // widget.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto *k = new QVBoxLayout(this);
    k->setContentsMargins(4, 4, 4, 4);
    k->setSpacing(2);
    for (int n = 0; n < 5; ++n) {
        auto *slot = new QWidget(this);
        auto *h = new QHBoxLayout(slot);
        h->setContentsMargins(0, 0, 0, 0);
        slotResim_[n] = new QLabel(slot);
        slotResim_[n]->setFixedSize(64, 76);
        slotResim_[n]->setPixmap(bosFoto(QSize(64, 76)));
        // Stretches a photo of whatever size to the fixed 64x76 box, so slotGoster() need not
        // scale it.
        slotResim_[n]->setScaledContents(true);
        auto *v = new QVBoxLayout;
        slotKart_[n] = new QLabel(slot);
        slotKart_[n]->setObjectName(QStringLiteral("slotKart%1").arg(n + 1));
        slotIsim_[n] = new QLabel(slot);
        slotIsim_[n]->setObjectName(QStringLiteral("slotIsim%1").arg(n + 1));
        slotIsim_[n]->setWordWrap(true);
        QFont f = slotIsim_[n]->font();
        f.setBold(true);
        slotIsim_[n]->setFont(f);
        v->addWidget(slotKart_[n]);
        v->addWidget(slotIsim_[n]);
        v->addWidget(new QLabel(slot)); // the third label stays empty
        v->addStretch();
        h->addWidget(slotResim_[n]);
        h->addLayout(v, 1);
        k->addWidget(slot);
    }
    k->addStretch();
    uyariPaneli_ = new QWidget(this);
    auto *u = new QVBoxLayout(uyariPaneli_);
    u->setContentsMargins(0, 0, 0, 0);
    uyariBaslik_ = new QPushButton(QStringLiteral("Uyarıları Göster"), uyariPaneli_);
    uyariBaslik_->setStyleSheet(QStringLiteral("QPushButton { background: #1b4f8a; color: white; font-weight: bold; "
                                               "border: none; padding: 4px; }"));
    connect(uyariBaslik_, &QPushButton::clicked, this, &YanPanel::uyariPaneliBoyutu);
    uyariKaydirma_ = new QScrollArea(uyariPaneli_);
    uyariKaydirma_->setWidgetResizable(true);
    // The entries follow the panel's width, so each close button stays in view.
    uyariKaydirma_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    uyariIcerik_ = new QWidget;
    uyariIcerik_->setObjectName(QStringLiteral("uyarilar"));
    uyariDuzen_ = new QVBoxLayout(uyariIcerik_);
    uyariDuzen_->setContentsMargins(0, 0, 0, 0);
    uyariDuzen_->setSpacing(2);
    // This stretch stays the last item and holds the warnings at the top; uyariEkle() relies on
    // it.
    uyariDuzen_->addStretch();
    uyariKaydirma_->setWidget(uyariIcerik_);
    u->addWidget(uyariBaslik_);
    u->addWidget(uyariKaydirma_, 1);
    uyariPaneli_->setFixedHeight(120);
    k->addWidget(uyariPaneli_);
}

// n must be 0 to 4, as it indexes the arrays directly. The slots do not shift by themselves: to
// move passages down, the caller fills each slot again.
void YanPanel::slotGoster(int n, const QString &kart, const QString &isim, const QByteArray &resim) {
    slotKart_[n]->setText(kart);
    slotIsim_[n]->setText(isim);
    QPixmap p;
    // An empty array is not even tried, and data that cannot be decoded falls back to the same
    // blank picture, so no photo of the previous person stays in the slot.
    if (resim.isEmpty() || !p.loadFromData(resim)) p = bosFoto(QSize(64, 76));
    slotResim_[n]->setPixmap(p);
}

// Adds one warning below those already listed. The id must be unique among them, because removal
// looks the frame up by a name made from it.
void YanPanel::uyariEkle(const UyariSatiri &u) {
    auto *dis = new QFrame(uyariIcerik_);
    dis->setObjectName(QStringLiteral("Uyari%1").arg(u.id));
    dis->setProperty("uyariId", u.id);
    dis->setFixedHeight(80);
    dis->setFrameShape(QFrame::StyledPanel);
    auto *k = new QVBoxLayout(dis);
    k->setContentsMargins(0, 0, 0, 0);
    k->setSpacing(0);
    auto *ust = new QWidget(dis);
    ust->setObjectName(QStringLiteral("UyariUstPanel%1").arg(u.id));
    auto *baslik = new QLabel(desk::uyariBasligi(u), ust);
    baslik->setGeometry(4, 2, 140, 22);
    // A long name is cut rather than pushing the close button out of the panel.
    baslik->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    baslik->setToolTip(baslik->text());
    auto *kapat = new QToolButton(ust);
    kapat->setObjectName(QStringLiteral("UyariKapaButon%1").arg(u.id));
    kapat->setText(QStringLiteral("×"));
    kapat->setProperty("uyariId", u.id);
    kapat->setFixedSize(23, 22);
    ust->setFixedHeight(28);
    auto *uh = new QHBoxLayout(ust);
    uh->setContentsMargins(4, 2, 4, 0);
    uh->addWidget(baslik, 1);
    uh->addWidget(kapat, 0, Qt::AlignTop | Qt::AlignRight);
    auto *metin = new QTextEdit(dis);
    metin->setReadOnly(true);
    metin->setPlainText(u.mesaj);
    metin->setAlignment(Qt::AlignCenter);
    // 50 here and 28 for the upper strip make 78, which fits the frame's fixed height of 80.
    metin->setFixedHeight(50);
    metin->setStyleSheet(QStringLiteral("background: #ffffdd;"));
    k->addWidget(ust);
    k->addWidget(metin);
    // The id is copied into the handler, since u need not exist any more when the button is
    // pressed.
    connect(kapat, &QToolButton::clicked, this, [this, id = u.id, kapat] {
        // Disabled before the signal goes out, so a second click cannot ask again. In the other
        // order, a failure reported from within the signal would enable the button first and it
        // would then end up disabled.
        kapat->setEnabled(false);
        emit uyariKapatIstendi(id);
    });
    // Inserts before the closing stretch: with two warnings and the stretch, count() is 3 and the
    // new one goes to index 2.
    uyariDuzen_->insertWidget(uyariDuzen_->count() - 1, dis);
}

// The name must match the one given in uyariEkle(); an unknown id does nothing. deleteLater() is
// needed because this can run inside the click of a button that belongs to the frame, which must
// survive until that handler returns.
void YanPanel::uyariKaldir(quint32 id) {
    if (QFrame *f = uyariIcerik_->findChild<QFrame *>(QStringLiteral("Uyari%1").arg(id))) f->deleteLater();
}

// No id is passed, so every close button in the list is enabled again, including those still
// waiting for an answer.
void YanPanel::kapatmaBasarisiz() {
    for (QToolButton *b : uyariIcerik_->findChildren<QToolButton *>()) b->setEnabled(true);
}

void YanPanel::uyariPaneliBoyutu() {
    uyariBuyuk_ = !uyariBuyuk_;
    // Open, the area takes the panel's height at that moment less 8, which matches the 4-pixel
    // margins above and below: 592 for a panel of 600. Closed, it returns to the 120 set in the
    // constructor.
    uyariPaneli_->setFixedHeight(uyariBuyuk_ ? height() - 8 : 120);
    uyariBaslik_->setText(uyariBuyuk_ ? QStringLiteral("Uyarıları Gizle") : QStringLiteral("Uyarıları Göster"));
}

} // namespace velkora::desk
