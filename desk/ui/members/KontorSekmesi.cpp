/*
 * Shows the member's discount field, credit balance and credit sales, and offers selling and
 * deleting. The sales come from yukle(), while the balance is set from outside through
 * setBakiye(), so a deletion refreshes the member instead of only this grid.
 */
#include "desk/ui/members/KontorSekmesi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velkora::desk {

using namespace uyekarti;

KontorSekmesi::KontorSekmesi(UyeSekmeOrtami &ortam, QWidget *iskontoKutusu, const std::function<void(int)> &kontorSat)
    : UyeSekmesi(ortam) {
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    f->addRow(uyeAlani(QStringLiteral("iskonto"))->baslik, iskontoKutusu);
    bakiye_ = new QLabel(this);
    bakiye_->setObjectName(QStringLiteral("kontor"));
    f->addRow(QStringLiteral("Kalan Kontör"), bakiye_);
    v->addLayout(f);
    auto *nav = new QHBoxLayout;
    // The hook is captured by reference and must outlive this button.
    nav->addWidget(buton(QStringLiteral("Kontör Sat"), QStringLiteral("kontorSat"),
                         [this, &kontorSat] { o_.kanca(kontorSat, QStringLiteral("Kontör Satışı")); }));
    nav->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("kontorSil"), [this] {
        const int k = satirId(kontorlar_);
        if (k == 0) return;
        // The state is asked for before the question, which is worded from it; the used amount the
        // user agreed to then goes along to kontorSil().
        const Sonuc<KontorSilmeDurumu> d = depo().kontorSilmeDurumu(uyeId(), k);
        if (!d) {
            o_.hata(d.hata());
            o_.uyeTazele();
            return;
        }
        if (!o_.soru(kontorSilmeSorusu(*d))) return;
        if (Sonuc<> r = depo().kontorSil(uyeId(), k, d->kullanilan); !r) o_.hata(r.hata());
        o_.uyeTazele();
    }));
    nav->addStretch();
    v->addLayout(nav);
    kontorlar_ = izgara({QStringLiteral(" Tarih"), QStringLiteral(" Alınan Kontör")}, this, QStringLiteral("Kontor"));
    v->addWidget(kontorlar_);
    setBakiye(0);
}

// A null or non-numeric value becomes 0 through toInt().
void KontorSekmesi::setBakiye(const QVariant &kontor) { bakiye_->setText(QString::number(kontor.toInt())); }

// The balance label is left alone; only setBakiye() changes it.
void KontorSekmesi::temizle() { kontorlar_->setRowCount(0); }

void KontorSekmesi::yukle() {
    Sonuc<QList<KontorKaydi>> l = depo().kontorlar(uyeId());
    if (!l) return o_.hata(l.hata());
    kontorlar_->setRowCount(int(l->size()));
    for (int i = 0; i < l->size(); ++i) {
        kontorlar_->setItem(i, 0, hucre(tarihMetni((*l)[i].tarih), (*l)[i].id));
        kontorlar_->setItem(i, 1, hucre(QString::number((*l)[i].miktar)));
    }
}

} // namespace velkora::desk
