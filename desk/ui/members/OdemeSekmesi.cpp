/*
 * Shows instalments and payments in two grids with a totals line under each. yukle() fills both
 * with the instalment grid's signals blocked, because outside of it a changed cell counts as an
 * edit by the user and goes to taksitDegisti(). That method rebuilds the whole instalment from its
 * row and saves it. Whether it is saved or refused, a delayed yukle() follows and puts the stored
 * values back on screen.
 */
#include "desk/ui/members/OdemeSekmesi.h"

#include "desk/members/UyeKartiDenetcisi.h"
#include "desk/money/ParaHesaplari.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velkora::desk {

using namespace uyekarti;

OdemeSekmesi::OdemeSekmesi(UyeSekmeOrtami &ortam, const std::function<void(int)> &odemeYap) : UyeSekmesi(ortam) {
    auto *v = new QVBoxLayout(this);
    auto *nav1 = new QHBoxLayout;
    nav1->addWidget(new QLabel(QStringLiteral("Taksitler"), this));
    nav1->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("taksitSil"),
                          [this] { satirSil(satirId(taksitler_), &UyeDeposu::taksitSil); }));
    nav1->addStretch();
    v->addLayout(nav1);
    taksitler_ = izgara({QStringLiteral("Tarih"), QStringLiteral("Ücret"), QStringLiteral("Ödenen "),
                         QStringLiteral("Kalan"), QStringLiteral("Açıklama")},
                        this, QStringLiteral("OdemePlan"));
    // Editing is switched on for the whole grid; which cells accept it depends on the flags of the
    // items yukle() puts in.
    taksitler_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    v->addWidget(taksitler_, 2);
    taksitToplam_ = new QLabel(this);
    taksitToplam_->setObjectName(QStringLiteral("taksitToplam"));
    v->addWidget(taksitToplam_);
    auto *nav2 = new QHBoxLayout;
    nav2->addWidget(new QLabel(QStringLiteral("Ödemeler"), this));
    // The payment hook is held by reference, so the caller's function object must live as long as
    // the button.
    nav2->addWidget(buton(QStringLiteral("Ödeme Yap"), QStringLiteral("odemeYap"),
                          [this, &odemeYap] { o_.kanca(odemeYap, QStringLiteral("Ödeme")); }));
    nav2->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("odemeSil"),
                          [this] { satirSil(satirId(odemeler_), &UyeDeposu::odemeSil); }));
    nav2->addStretch();
    v->addLayout(nav2);
    odemeler_ = izgara({QStringLiteral("Tarih"), QStringLiteral("Ücret"), QStringLiteral("Taksit")}, this,
                       QStringLiteral("Odeme"));
    v->addWidget(odemeler_, 1);
    odemeToplam_ = new QLabel(this);
    odemeToplam_->setObjectName(QStringLiteral("odemeToplam"));
    v->addWidget(odemeToplam_);
    // The column is dropped: an edit in any cell saves the whole row.
    connect(taksitler_, &QTableWidget::cellChanged, this, [this](int satir, int) { taksitDegisti(satir); });
}

void OdemeSekmesi::temizle() {
    taksitler_->setRowCount(0);
    odemeler_->setRowCount(0);
}

void OdemeSekmesi::yukle() {
    Sonuc<QList<Taksit>> t = depo().taksitler(uyeId());
    Sonuc<QList<Odeme>> o = depo().odemeler(uyeId());
    // Neither grid is changed unless both queries succeeded; the first error is the one shown.
    if (!t || !o) return o_.hata(!t ? t.hata() : o.hata());
    // Without this, each setItem() would emit cellChanged and start a save while later cells of
    // the row do not exist yet.
    taksitler_->blockSignals(true);
    taksitler_->setRowCount(int(t->size()));
    Para u, od, k;
    for (int i = 0; i < t->size(); ++i) {
        const Taksit &x = (*t)[i];
        // A plain item is editable by default, which the date needs; the description below is made
        // the same way.
        auto *tarih = new QTableWidgetItem(tarihMetni(x.tarih));
        tarih->setData(Qt::UserRole, x.id);
        taksitler_->setItem(i, 0, tarih);
        taksitler_->setItem(i, 1, paraHucresi(x.ucret, true));
        taksitler_->setItem(i, 2, paraHucresi(x.odenen));
        taksitler_->setItem(i, 3, paraHucresi(x.kalan));
        taksitler_->setItem(i, 4, new QTableWidgetItem(x.aciklama));
        u += x.ucret;
        od += x.odenen;
        k += x.kalan;
    }
    taksitler_->blockSignals(false);
    taksitToplam_->setText(QStringLiteral("Toplam : %1    Ücret: %2    Ödenen: %3    Kalan: %4")
                               .arg(t->size())
                               .arg(u.metin(), od.metin(), k.metin()));
    odemeler_->setRowCount(int(o->size()));
    Para toplam, dagitilmayan;
    for (int i = 0; i < o->size(); ++i) {
        const Odeme &x = (*o)[i];
        odemeler_->setItem(i, 0, hucre(tarihMetni(x.tarih), x.id));
        odemeler_->setItem(i, 1, paraHucresi(x.ucret));
        // A payment that went to no instalment (an overpayment, or paid while
        // nothing was due) says so: it is money the member has in hand.
        const bool acikta = x.odemePlanId < 0;
        odemeler_->setItem(i, 2, hucre(acikta ? QStringLiteral("Taksite dağıtılmadı") : QString()));
        if (acikta) {
            dagitilmayan += x.ucret;
            // All three cells must already be set here, since item() returns null for an empty
            // one.
            for (int c = 0; c < 3; ++c) odemeler_->item(i, c)->setForeground(QColor(0xB0, 0x4A, 0x00));
        }
        toplam += x.ucret;
    }
    QString alt = QStringLiteral("Toplam : %1    Ücret: %2").arg(o->size()).arg(toplam.metin());
    // Payments of 100 on an instalment and 50 on none give a total of 150 and 50 undistributed;
    // when that second sum is zero the part is left out.
    if (dagitilmayan > Para()) alt += QStringLiteral("    Taksite dağıtılmayan: %1").arg(dagitilmayan.metin());
    odemeToplam_->setText(alt);
}

// Runs after a cell of the row was edited. It needs the date and amount cells to exist; only the
// description may be missing and then counts as empty.
void OdemeSekmesi::taksitDegisti(int satir) {
    Taksit t;
    t.id = satirId(taksitler_, satir);
    const std::optional<QDate> d = kartTarihiOku(taksitler_->item(satir, 0)->text());
    // An amount left as shown keeps its stored thousandths (another cell of the row was edited).
    const QTableWidgetItem *ucret = taksitler_->item(satir, 1);
    // The amount's cell keeps the exact value beside its text. Comparing the text with metin() of
    // that value tells whether the user changed it, and only then is it parsed.
    const Para saklanan = Para::binde(ucret->data(Qt::UserRole).toLongLong());
    const Sonuc<Para> u = ucret->text() == saklanan.metin() ? Sonuc<Para>(saklanan)
                                                            : tutarCoz(ucret->text(), QStringLiteral("Ücret"));
    // The optional may hold an invalid date, so both the optional and the date are checked.
    if (!d || !d->isValid() || !u) {
        o_.hata(!u ? u.hata() : QStringLiteral("Taksit tarihi geçerli değil."));
        // Reloading at once would replace the items while the grid is still handling their change,
        // so it waits for the event loop. With this as context the call is dropped if the tab is
        // destroyed first.
        QTimer::singleShot(0, this, [this] { yukle(); });
        return;
    }
    t.tarih = *d;
    t.ucret = *u;
    t.aciklama = taksitler_->item(satir, 4) ? taksitler_->item(satir, 4)->text() : QString();
    // An error is only reported here; the reload below then replaces the rejected input with the
    // stored values.
    if (Sonuc<> r = depo().taksitDegistir(uyeId(), t); !r) o_.hata(r.hata());
    QTimer::singleShot(0, this, [this] { yukle(); });
}

} // namespace velkora::desk
