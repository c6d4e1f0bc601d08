/*
 * Lists the member's memberships and shows the descriptions of the chosen one's area and level
 * below the grid. yukle fills the rows and keeps the ids they need in hidden roles of the first
 * cell; secildi reads those ids whenever the current row changes and fetches the two texts from
 * the store.
 */
#include "desk/ui/members/UyelikSekmesi.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

using namespace uyekarti;

// Both hooks are captured by reference and must outlive the tab.
UyelikSekmesi::UyelikSekmesi(UyeSekmeOrtami &ortam, const std::function<void(int)> &ekle,
                             const std::function<void(int)> &duzenle)
    : UyeSekmesi(ortam) {
    auto *v = new QVBoxLayout(this);
    uyelikler_ = izgara({QStringLiteral("Üyelik Alanı"), QStringLiteral("Derecesi"), QStringLiteral("Tarih")}, this,
                        QStringLiteral("v_UyelikKayit"));
    auto *nav = new QHBoxLayout;
    nav->addWidget(buton(QStringLiteral("Ekle"), QStringLiteral("uyelikEkle"),
                         [this, &ekle] { o_.kanca(ekle, QStringLiteral("Üyelik Kaydı")); }));
    nav->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("uyelikSil"),
                         [this] { satirSil(satirId(uyelikler_), &UyeDeposu::uyelikSil); }));
    // The hook takes the member's id alone, so the row chosen in the grid plays no part.
    nav->addWidget(buton(QStringLiteral("Üyelik Bilgilerini Düzenle"), QStringLiteral("UyelikDuzenleButon"),
                         [this, &duzenle] { o_.kanca(duzenle, QStringLiteral("Üyelik Bilgileri")); }));
    nav->addStretch();
    v->addLayout(nav);
    v->addWidget(uyelikler_, 1);
    auto *memolar = new QHBoxLayout;
    uyelikMemo_ = new QPlainTextEdit(this);
    uyelikMemo_->setObjectName(QStringLiteral("uyelikMemo"));
    dereceMemo_ = new QPlainTextEdit(this);
    dereceMemo_->setObjectName(QStringLiteral("dereceMemo"));
    for (QPlainTextEdit *m : {uyelikMemo_, dereceMemo_}) {
        m->setReadOnly(true);
        m->setMaximumHeight(110);
        memolar->addWidget(m);
    }
    v->addLayout(memolar);
    connect(uyelikler_, &QTableWidget::currentCellChanged, this, [this] { secildi(); });
}

// If a row was current, removing it fires currentCellChanged, and secildi then empties the two
// texts as well.
void UyelikSekmesi::temizle() { uyelikler_->setRowCount(0); }

void UyelikSekmesi::yukle() {
    Sonuc<QList<UyelikKaydi>> l = depo().uyelikler(uyeId());
    if (!l) return o_.hata(l.hata());
    // Changing the row count can move the current cell; with signals on, secildi would query the
    // store while the rows are half filled.
    uyelikler_->blockSignals(true);
    uyelikler_->setRowCount(int(l->size()));
    for (int i = 0; i < l->size(); ++i) {
        const UyelikKaydi &k = (*l)[i];
        uyelikler_->setItem(i, 0, hucre(k.uyelikAdi, k.id));
        // The membership's own id, under Qt::UserRole, serves the delete; these two serve secildi.
        uyelikler_->item(i, 0)->setData(Qt::UserRole + 1, k.uyelikId);
        uyelikler_->item(i, 0)->setData(Qt::UserRole + 2, k.dereceId);
        uyelikler_->setItem(i, 1, hucre(k.dereceAdi));
        uyelikler_->setItem(i, 2, hucre(tarihMetni(k.tarih)));
    }
    uyelikler_->blockSignals(false);
    if (uyelikler_->rowCount() > 0) uyelikler_->setCurrentCell(0, 0);
    // Called directly because setCurrentCell emits nothing when that cell is already current, and
    // an empty grid has no cell to choose but must still clear the texts.
    secildi();
}

void UyelikSekmesi::secildi() {
    // currentRow is -1 when nothing is chosen; max keeps the lookup in range and the test below
    // then clears the texts.
    QTableWidgetItem *o = uyelikler_->item(std::max(0, uyelikler_->currentRow()), 0);
    if (!o || uyelikler_->currentRow() < 0) {
        uyelikMemo_->clear();
        dereceMemo_->clear();
        return;
    }
    Sonuc<std::pair<QString, QString>> m = depo().uyelikAciklamasi(o->data(Qt::UserRole + 1).toInt(),
                                                                   o->data(Qt::UserRole + 2).toInt());
    if (!m) return;
    uyelikMemo_->setPlainText(m->first);
    dereceMemo_->setPlainText(m->second);
}

} // namespace velkora::desk
