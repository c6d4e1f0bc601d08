/*
 * Lists visits filtered by state and period, and opens the other visitor windows from its buttons.
 * The state buttons set durum_ and the period box sets the two dates; both paths end in filtrele,
 * which reads the visits from ortam_.depo and rebuilds the table. The visit id stored in the first
 * cell of a row is what editing and check-out work on. New visit, edit and check-out call filtrele
 * afterwards, so the list follows the change.
 */
#include "desk/ui/visitors/Tziyaretanaform.h"

#include "desk/ui/visitors/Tkartform.h"
#include "desk/ui/visitors/Tz_giriscikisform.h"
#include "desk/ui/visitors/Tziyaretform.h"
#include "desk/ui/visitors/Tziyaretraporform.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkora::desk {

Tziyaretanaform::Tziyaretanaform(ZiyaretOrtami &ortam, QWidget *ebeveyn) : QDialog(ebeveyn), ortam_(ortam) {
    setObjectName(QStringLiteral("Tziyaretanaform"));
    setWindowTitle(QStringLiteral("Ziyaretçi Takip"));
    resize(900, 560);
    auto *ana = new QVBoxLayout(this);
    auto *ust = new QHBoxLayout;
    // Creates a button, records it in butonlar_ for buton() and adds it to the given layout.
    // Auto-default is switched off so that Enter does not press a button by accident.
    auto yeni = [&](const QString &b, QLayout *k) {
        auto *p = new QPushButton(b, this);
        p->setAutoDefault(false);
        butonlar_.append(p);
        k->addWidget(p);
        return p;
    };
    for (const char *b : {"Ziyaretçi Giriş", "Düzenle", "Ziyaretçi Çıkış", "Kart Tanımlama", "Giriş Çıkışlar", "Raporlar"})
        yeni(QString::fromUtf8(b), ust);
    ust->addStretch();
    yeni(QStringLiteral("Çıkış"), ust);
    ana->addLayout(ust);

    auto *suzgec = new QHBoxLayout;
    auto *durumlar = new QButtonGroup(this);
    int i = 0;
    for (const char *b : {"Tümü", "İçerdeki Ziyaretçiler", "Çıkış Yapanlar", "Kart İade Etmeyenler"}) {
        QPushButton *p = yeni(QString::fromUtf8(b), suzgec);
        p->setCheckable(true);
        // The id counts from 0 in caption order and is later cast straight to DurumSuzgeci, so the
        // captions must keep the order of that enum.
        durumlar->addButton(p, i++);
    }
    // Matches the initial value of durum_. setChecked does not emit idClicked, so nothing is
    // loaded yet.
    durumlar->button(0)->setChecked(true);
    suzgec->addSpacing(20);
    donem_ = new QComboBox(this);
    donem_->setObjectName(QStringLiteral("donem"));
    // The index of an entry is cast to Donem, so this order must follow that enum as well.
    donem_->addItems({QStringLiteral("Bugün"), QStringLiteral("Son 2 gün"), QStringLiteral("Son 1 Hafta "),
                      QStringLiteral("Son 1 Ay"), QStringLiteral("Son 1 Yıl"), QStringLiteral("Tüm Zamanlar")});
    suzgec->addWidget(donem_);
    bas_ = new QDateEdit(this);
    bit_ = new QDateEdit(this);
    for (QDateEdit *d : {bas_, bit_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        suzgec->addWidget(d);
    }
    yeni(QStringLiteral("Filtrele"), suzgec);
    suzgec->addStretch();
    ana->addLayout(suzgec);

    izgara_ = new QTableWidget(this);
    izgara_->setObjectName(QStringLiteral("ziyaretler"));
    saltOkunurIzgara(izgara_,
                     {QStringLiteral("Z.No"), QStringLiteral("Durum"), QStringLiteral("Ziyaretçi Adı "),
                      QStringLiteral("Kart No"), QStringLiteral("Başlangıç Tarih ve Saati"), QStringLiteral("Kart.İade")});
    // Numbers, states and dates take the width their captions and values need.
    for (int c : {0, 1, 3, 4}) izgara_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    izgara_->setColumnWidth(2, 220);
    ana->addWidget(izgara_);

    connect(durumlar, &QButtonGroup::idClicked, this, [this](int id) {
        durum_ = DurumSuzgeci(id);
        filtrele();
    });
    // activated comes only from a choice by the user, so the setCurrentIndex inside donemSecildi
    // does not call it again.
    connect(donem_, &QComboBox::activated, this, &Tziyaretanaform::donemSecildi);
    connect(buton(QStringLiteral("Filtrele")), &QPushButton::clicked, this, &Tziyaretanaform::filtrele);
    connect(buton(QStringLiteral("Ziyaretçi Giriş")), &QPushButton::clicked, this, &Tziyaretanaform::yeniZiyaret);
    connect(buton(QStringLiteral("Düzenle")), &QPushButton::clicked, this, &Tziyaretanaform::duzenle);
    connect(izgara_, &QTableWidget::cellDoubleClicked, this, &Tziyaretanaform::duzenle);
    connect(buton(QStringLiteral("Ziyaretçi Çıkış")), &QPushButton::clicked, this, &Tziyaretanaform::ziyaretciCikis);
    connect(buton(QStringLiteral("Kart Tanımlama")), &QPushButton::clicked, this, [this] {
        Tkartform f(ortam_, this);
        ortam_.pencereAc(f);
    });
    connect(buton(QStringLiteral("Giriş Çıkışlar")), &QPushButton::clicked, this, [this] {
        Tz_giriscikisform f(ortam_, this);
        ortam_.pencereAc(f);
    });
    connect(buton(QStringLiteral("Raporlar")), &QPushButton::clicked, this, [this] {
        Tziyaretraporform f(ortam_, this);
        ortam_.pencereAc(f);
    });
    connect(buton(QStringLiteral("Çıkış")), &QPushButton::clicked, this, &QDialog::accept);

    // It opens on today's visits.
    donemSecildi(0);
}

// The match is on the whole caption: "Çıkış" finds the button that closes the window, not
// "Ziyaretçi Çıkış".
QPushButton *Tziyaretanaform::buton(const QString &baslik) const {
    for (QPushButton *p : butonlar_)
        if (p->text() == baslik) return p;
    return nullptr;
}

// Returns 0 when no row is current; the callers do nothing for ids of 0 or less.
int Tziyaretanaform::seciliZiyaret() const {
    const int r = izgara_->currentRow();
    return r >= 0 && izgara_->item(r, 0) ? izgara_->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

void Tziyaretanaform::donemSecildi(int donem) {
    // Needed when the call comes from code, as in the constructor, because filtrele reads the
    // period back from the box.
    donem_->setCurrentIndex(donem);
    const Donem d = Donem(donem);
    // For all time the date boxes keep their old values, and filtrele ignores them.
    if (d != Donem::TumZamanlar) {
        const QDate bugun = ortam_.saat().date();
        bas_->setDate(donemBaslangici(d, bugun));
        bit_->setDate(bugun);
    }
    filtrele();
}

void Tziyaretanaform::filtrele() {
    // Null dates stand for no limit. For every other period the boxes decide, so dates changed by
    // hand count once Filtrele is pressed.
    const bool tum = Donem(donem_->currentIndex()) == Donem::TumZamanlar;
    // Remembers the id and not the row, since rows can shift. If visit 57 moves from row 3 to row
    // 5 it is selected again; if the filter drops it, no row is selected here.
    const int secili = seciliZiyaret();
    const auto l = ortam_.depo.ziyaretler(tum ? QDate() : bas_->date(), tum ? QDate() : bit_->date(), durum_);
    izgara_->setRowCount(0);
    if (!l) {
        ortam_.mesaj(this, windowTitle(), l.hata());
        return;
    }
    izgara_->setRowCount(int(l->size()));
    for (int i = 0; i < l->size(); ++i) {
        const Ziyaret &z = l->at(i);
        izgara_->setItem(i, 0, hucre(QString::number(z.id), z.id));
        izgara_->setItem(i, 1, hucre(z.cikis_durum ? kCikisYapildi : kIceride));
        izgara_->setItem(i, 2, hucre(z.ziyaretciAdi));
        izgara_->setItem(i, 3, hucre(z.kartno));
        izgara_->setItem(i, 4, hucre(z.tarih_basla.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
        izgara_->setItem(i, 5, hucre(z.kartiade ? kIadeEdildi : kIadeEdilmemis));
        if (z.id == secili) izgara_->selectRow(i);
    }
}

void Tziyaretanaform::yeniZiyaret() {
    {
        // The form is a local object, so pencereAc must not return before the window is finished
        // with. The inner block destroys the form before the list is read. The id 0 goes with a
        // visit that does not exist yet.
        Tziyaretform f(ortam_, Tziyaretform::Yeni, 0, this);
        ortam_.pencereAc(f);
    }
    filtrele();
}

void Tziyaretanaform::duzenle() {
    const int id = seciliZiyaret();
    if (id <= 0) return;
    {
        Tziyaretform f(ortam_, Tziyaretform::Duzenle, id, this);
        ortam_.pencereAc(f);
    }
    // Runs however the form was closed, as its outcome is not checked here.
    filtrele();
}

// Checks the selected visit out at once, without a question. A failure is reported, and the list
// is read again in both cases.
void Tziyaretanaform::ziyaretciCikis() {
    const int id = seciliZiyaret();
    if (id <= 0) return;
    const Sonuc<> s = ortam_.depo.cikisYap(id);
    if (!s) ortam_.mesaj(this, windowTitle(), s.hata());
    filtrele();
}

} // namespace velkora::desk
