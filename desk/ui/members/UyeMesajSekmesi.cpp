/*
 * Lists the member's message plans in a grid and starts adding, editing and deleting them. yukle
 * stores each plan's id in the first column, and the buttons read it back through satirId to know
 * which plan is meant.
 */
#include "desk/ui/members/UyeMesajSekmesi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

namespace velkora::desk {

using namespace uyekarti;

// The button handlers keep references to the two hooks, not copies, so the functions passed in
// must outlive the tab.
UyeMesajSekmesi::UyeMesajSekmesi(UyeSekmeOrtami &ortam, const std::function<void(int)> &ekle,
                                 const std::function<void(int, int)> &duzenle)
    : UyeSekmesi(ortam) {
    auto *v = new QVBoxLayout(this);
    mesajlar_ = izgara({QStringLiteral("Açıklama"), QStringLiteral("Son Gönderi Tarihi"), QStringLiteral("Saat")}, this,
                       QStringLiteral("tv_Mesaj"));
    // The plan's name takes the room; the date and time columns fit their captions.
    mesajlar_->horizontalHeader()->setStretchLastSection(false);
    mesajlar_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mesajlar_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    mesajlar_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto *nav = new QHBoxLayout;
    nav->addWidget(buton(QStringLiteral("Ekle"), QStringLiteral("mesajEkle"),
                         [this, &ekle] { o_.kanca(ekle, QStringLiteral("Yeni Mesaj Kaydı Oluşturma")); }));
    auto duzenleTikla = [this, &duzenle] {
        const int plan = satirId(mesajlar_);
        // 0 means no row is chosen, so there is nothing to edit.
        if (plan == 0) return;
        // kanca hands over only the member's id, so the plan id is bound in here. An unset hook is
        // passed on as an empty function, not wrapped, so that kanca can still see that it is
        // unset.
        o_.kanca(duzenle ? std::function<void(int)>([&duzenle, plan](int uye) { duzenle(uye, plan); })
                         : std::function<void(int)>(),
                 QStringLiteral("Yeni Mesaj Kaydı Oluşturma"));
    };
    nav->addWidget(buton(QStringLiteral("Düzenle"), QStringLiteral("mesajDuzenle"), duzenleTikla));
    nav->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("mesajSil"),
                         [this] { satirSil(satirId(mesajlar_), &UyeDeposu::mesajPlaniSil); }));
    nav->addStretch();
    v->addLayout(nav);
    v->addWidget(mesajlar_);
    connect(mesajlar_, &QTableWidget::cellDoubleClicked, this, duzenleTikla);
}

void UyeMesajSekmesi::temizle() { mesajlar_->setRowCount(0); }

void UyeMesajSekmesi::yukle() {
    Sonuc<QList<UyeMesajPlani>> l = depo().mesajPlanlari(uyeId());
    // After a failed read the rows shown before stay in place.
    if (!l) return o_.hata(l.hata());
    mesajlar_->setRowCount(int(l->size()));
    for (int i = 0; i < l->size(); ++i) {
        const UyeMesajPlani &m = (*l)[i];
        mesajlar_->setItem(i, 0, hucre(m.mesajAdi, m.id));
        mesajlar_->setItem(i, 1, hucre(tarihMetni(m.tarih)));
        mesajlar_->setItem(i, 2, hucre(m.saat.toString(QStringLiteral("HH:mm"))));
    }
}

} // namespace velkora::desk
