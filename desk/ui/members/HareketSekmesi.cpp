/*
 * Shows the member's passages in a grid and lets a permitted user add, change or delete one.
 * yukle() keeps the door groups and devices it fetched, both to turn numbers into names and to
 * fill the combo boxes of the dialog later. The raw values of a passage travel in the first cell
 * of its row, because the visible texts cannot be turned back into codes. duzenle() starts from
 * those values, saves from inside the dialog and reloads the grid once the dialog was accepted.
 */
#include "desk/ui/members/HareketSekmesi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velkora::desk {

using namespace uyekarti;

HareketSekmesi::HareketSekmesi(UyeSekmeOrtami &ortam) : UyeSekmesi(ortam) {
    auto *v = new QVBoxLayout(this);
    auto *nav = new QHBoxLayout;
    const bool yetki = depo().yetkiler().mudahale_yetkisi;
    // The third value picks the action: 1 adds, 0 edits the current row, -1 deletes it.
    for (auto [b, ad, yeni] : {std::tuple{QStringLiteral("Ekle"), QStringLiteral("gecisEkle"), 1},
                               std::tuple{QStringLiteral("Düzenle"), QStringLiteral("gecisDuzenle"), 0},
                               std::tuple{QStringLiteral("Sil"), QStringLiteral("gecisSil"), -1}}) {
        QPushButton *p = buton(b, ad, [this, yeni = yeni] {
            if (yeni >= 0) {
                duzenle(yeni == 1);
                return;
            }
            // gecisler_ is created further down in this constructor; the lambda reads it through
            // this only when the button is clicked.
            satirSil(satirId(gecisler_), &UyeDeposu::gecisSil);
        });
        p->setEnabled(yetki);
        nav->addWidget(p);
    }
    nav->addStretch();
    v->addLayout(nav);
    gecisler_ = izgara({QStringLiteral("Tarih"), QStringLiteral("Saat"), QStringLiteral("Durum"), QStringLiteral("Kapı"),
                        QStringLiteral("Cihaz"), QStringLiteral("Açıklama")},
                       this, QStringLiteral("GirisCikis"));
    v->addWidget(gecisler_);
    connect(gecisler_, &QTableWidget::cellDoubleClicked, this, [this] {
        // The disabled buttons do not cover a double click on the grid, so the right is checked
        // here as well.
        if (depo().yetkiler().mudahale_yetkisi) duzenle(false);
    });
}

void HareketSekmesi::temizle() { gecisler_->setRowCount(0); }

void HareketSekmesi::yukle() {
    // If a lookup fails, the earlier list stays in use and no message appears; only failing
    // passages are reported, and the old rows then remain.
    if (Sonuc<QList<Kod>> k = depo().kapiGruplari()) kapilar_ = *k;
    if (Sonuc<QList<CihazSecenegi>> c = depo().cihazlar()) cihazlar_ = *c;
    Sonuc<QList<Gecis>> l = depo().gecisler(uyeId());
    if (!l) return o_.hata(l.hata());
    gecisler_->setRowCount(int(l->size()));
    for (int i = 0; i < l->size(); ++i) {
        const Gecis &g = (*l)[i];
        // The number is the fallback for a device not in the list. A device found with girisCikis
        // 1 shows its name followed by "(Giriş)", with 2 by "(Çıkış)", with another value the name
        // alone.
        QString cihaz = QString::number(g.cihaz);
        for (const CihazSecenegi &c : cihazlar_)
            if (c.cihazno == g.cihaz)
                cihaz = c.ad + (c.girisCikis == 1   ? QStringLiteral(" (Giriş)")
                                : c.girisCikis == 2 ? QStringLiteral(" (Çıkış)")
                                                    : QString());
        gecisler_->setItem(i, 0, hucre(tarihMetni(g.tarih), g.id));
        // duzenle() reads this list by position (0 date, 1 time, 2 permission, 3 door, 4 device, 5
        // message), so the order must stay the same in both places.
        gecisler_->item(i, 0)->setData(Qt::UserRole + 1, QVariantList{g.tarih, g.saat, g.izin, g.kapi, g.cihaz, g.mesaj});
        gecisler_->setItem(i, 1, hucre(g.saat.toString(QStringLiteral("HH:mm"))));
        // Every value other than 1 is shown as not permitted.
        gecisler_->setItem(i, 2, hucre(g.izin == 1 ? QStringLiteral("İzin verildi ") : QStringLiteral("İzin verilmedi")));
        gecisler_->setItem(i, 3, hucre(kodAdi(kapilar_, g.kapi)));
        gecisler_->setItem(i, 4, hucre(cihaz));
        gecisler_->setItem(i, 5, hucre(gecisMesaji(g.mesaj)));
    }
}

// One dialog serves both cases: a new passage starts at the current date and time with the other
// fields at their defaults, an existing one is unpacked from the current row.
void HareketSekmesi::duzenle(bool yeni) {
    Gecis g;
    g.tarih = QDate::currentDate();
    g.saat = QTime::currentTime();
    if (!yeni) {
        g.id = satirId(gecisler_);
        // Id 0 means there is no row to edit; going on would dereference a cell that may not
        // exist.
        if (g.id == 0) return;
        const QVariantList v = gecisler_->item(gecisler_->currentRow(), 0)->data(Qt::UserRole + 1).toList();
        g.tarih = v.value(0).toDate();
        g.saat = v.value(1).toTime();
        g.izin = v.value(2).toInt();
        g.kapi = v.value(3).toInt();
        g.cihaz = v.value(4).toInt();
        g.mesaj = v.value(5).toInt();
    }
    // The dialog lives on the stack and owns its fields. exec() does not return until it is
    // closed, so the lambda below may capture the locals by reference.
    QDialog d(this);
    d.setObjectName(QStringLiteral("gecisDialog"));
    d.setWindowTitle(yeni ? QStringLiteral("Geçiş Ekle") : QStringLiteral("Geçiş Düzenle"));
    auto *f = new QFormLayout(&d);
    auto *tarih = new QDateEdit(g.tarih, &d);
    tarih->setCalendarPopup(true);
    tarih->setDisplayFormat(kTarihBicimi);
    auto *saat = new QTimeEdit(g.saat, &d);
    saat->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *izin = new QComboBox(&d);
    izin->addItem(QStringLiteral("İzin verildi "), 1);
    izin->addItem(QStringLiteral("İzin verilmedi"), 2);
    comboSec(izin, g.izin);
    auto *kapi = new QComboBox(&d);
    // The blank entry is -1 for the door but 0 for the device further down, so the two are not
    // interchangeable.
    kapi->addItem(QString(), -1);
    for (const Kod &k : kapilar_) kapi->addItem(k.ad, k.id);
    comboSec(kapi, g.kapi);
    auto *cihaz = new QComboBox(&d);
    cihaz->addItem(QString(), 0);
    for (const CihazSecenegi &c : cihazlar_) cihaz->addItem(QStringLiteral("%1 - %2").arg(c.cihazno).arg(c.ad), c.cihazno);
    comboSec(cihaz, g.cihaz);
    auto *mesaj = new QComboBox(&d);
    // Only these codes can be chosen; 7, 8 and 17 to 29, for instance, have no entry for
    // comboSec() to select.
    for (int k : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 30}) mesaj->addItem(gecisMesaji(k), k);
    comboSec(mesaj, g.mesaj);
    f->addRow(QStringLiteral("Tarih"), tarih);
    f->addRow(QStringLiteral("Saat"), saat);
    f->addRow(QStringLiteral("Durum"), izin);
    f->addRow(QStringLiteral("Kapı"), kapi);
    f->addRow(QStringLiteral("Cihaz"), cihaz);
    f->addRow(QStringLiteral("Açıklama"), mesaj);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Kaydet"));
    b->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    f->addRow(b);
    connect(b, &QDialogButtonBox::accepted, &d, [&] {
        g.tarih = tarih->date();
        g.saat = saat->time();
        g.izin = izin->currentData().toInt();
        g.kapi = kapi->currentData().toInt();
        g.cihaz = cihaz->currentData().toInt();
        g.mesaj = mesaj->currentData().toInt();
        Sonuc<int> r = depo().gecisKaydet(uyeId(), g);
        // A failed save leaves the dialog open with the input intact, so the user can correct it
        // and try again; accept() is reached only after a successful save.
        if (!r) {
            o_.hata(r.hata());
            return;
        }
        d.accept();
    });
    connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() == QDialog::Accepted) yukle();
}

} // namespace velkora::desk
