/*
 * Holds what the card's tabs share: the button and delete helpers of the base class, and the
 * functions that make grids, cells and boxes. A grid row carries its database id under
 * Qt::UserRole in column 0; hucre puts it there and satirId reads it for satirSil.
 */
#include "desk/ui/members/UyeSekmesi.h"

#include "desk/ui/ParaKutusu.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace velkora::desk {

QPushButton *UyeSekmesi::buton(const QString &baslik, const QString &ad, std::function<void()> f) {
    return uyekarti::buton(this, baslik, ad, std::move(f));
}

// The tab is read again even after a failed delete, so the grid shows what the store really holds.
void UyeSekmesi::satirSil(int satir, Sonuc<> (UyeDeposu::*sil)(int, int)) {
    if (satir == 0 || !o_.soru(kKayitSil)) return;
    if (Sonuc<> r = (depo().*sil)(uyeId(), satir); !r) o_.hata(r.hata());
    yukle();
}

namespace uyekarti {

QString tarihMetni(const QDate &d) { return d.isValid() ? d.toString(kTarihBicimi) : QString(); }

QLineEdit *tarihKutusu(QWidget *ebeveyn) {
    auto *e = new QLineEdit(ebeveyn);
    // A 0 in the mask permits a digit without requiring one, so the text can be blank or half
    // filled.
    e->setInputMask(QStringLiteral("00.00.0000;_"));
    e->setMaximumWidth(110);
    return e;
}

void comboSec(QComboBox *c, const QVariant &v) {
    if (v.isNull()) {
        c->setCurrentIndex(c->findData(QVariant()) >= 0 ? c->findData(QVariant()) : 0);
        return;
    }
    int i = c->findData(v.toInt());
    // With entries 1 and 2, a stored 7 gets an entry "7" of its own, so saving the card does not
    // change it.
    if (i < 0) {
        c->addItem(QString::number(v.toInt()), v.toInt());
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

QTableWidget *izgara(const QStringList &basliklar, QWidget *ebeveyn, const QString &ad) {
    auto *t = new QTableWidget(0, int(basliklar.size()), ebeveyn);
    t->setObjectName(ad);
    t->setHorizontalHeaderLabels(basliklar);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem *hucre(const QString &metin, const QVariant &veri) {
    auto *o = new QTableWidgetItem(metin);
    o->setFlags(o->flags() & ~Qt::ItemIsEditable);
    // Without a value the role stays unset, and satirId would read such a cell as 0.
    if (veri.isValid()) o->setData(Qt::UserRole, veri);
    return o;
}

QTableWidgetItem *paraHucresi(Para p, bool duzenlenir) {
    auto *o = new QTableWidgetItem(p.metin());
    // Typing in an editable cell changes its text only; this value stays until code sets it again.
    o->setData(Qt::UserRole, p.binde());
    if (!duzenlenir) o->setFlags(o->flags() & ~Qt::ItemIsEditable);
    o->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (duzenlenir) o->setToolTip(kParaBicimiIpucu);
    return o;
}

int satirId(QTableWidget *t, int satir) {
    if (satir < 0) satir = t->currentRow();
    // 0 stands for "no row", so it cannot serve as a real id.
    if (satir < 0 || !t->item(satir, 0)) return 0;
    return t->item(satir, 0)->data(Qt::UserRole).toInt();
}

QString kodAdi(const QList<Kod> &l, int id) {
    for (const Kod &k : l)
        if (k.id == id) return k.ad;
    return {};
}

QPushButton *buton(QWidget *sahip, const QString &baslik, const QString &ad, std::function<void()> f) {
    auto *b = new QPushButton(baslik, sahip);
    b->setObjectName(ad);
    b->setAutoDefault(false);
    // sahip is also the connection's context, so f is no longer called once it is destroyed.
    QObject::connect(b, &QPushButton::clicked, sahip, std::move(f));
    return b;
}

} // namespace uyekarti

} // namespace velkora::desk
