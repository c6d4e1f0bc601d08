/*
 * Collects the conditions for a visit report, runs it in the background and shows the result in a
 * grid that can be regrouped, previewed and exported. raporCikar checks the choices, copies them
 * into a ZiyaretRaporKosulu and starts ziyaretRaporu on a pool thread; bitti takes the answer on
 * the window's thread. The finished table stays in tablo_, and grouping, preview and export work
 * from it without running the report again. Every button but the closing one is off while a report
 * runs.
 */
#include "desk/ui/visitors/Tziyaretraporform.h"

#include "desk/ui/visitors/Tziyaretcisecform.h"
#include "reports/Aktarim.h"
#include "reports/ui/RaporGorunumu.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace velkora::desk {

namespace {
const QDate kBos(2000, 1, 1); // the date boxes show nothing at this value
}

Tziyaretraporform::Tziyaretraporform(ZiyaretOrtami &ortam, QWidget *ebeveyn) : QDialog(ebeveyn), ortam_(ortam) {
    setObjectName(QStringLiteral("Tziyaretraporform"));
    setWindowTitle(QStringLiteral("Ziyaret Raporları"));
    // No larger than the screen it opens on.
    const QRect ekran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                         : QRect(0, 0, 1100, 680);
    resize(qMin(1100, ekran.width()), qMin(680, ekran.height()));
    auto *ana = new QHBoxLayout(this);
    auto *sol = new QVBoxLayout;
    // Each option is stored under "group/option" and again under the option alone. Farketmez
    // occurs in two groups, so its short key leads to the button added last and only the long key
    // tells the two apart. The first option of each group starts chosen.
    auto grup = [&](const QString &baslik, const QStringList &secenekler, QLayout *hedef) {
        auto *g = new QGroupBox(baslik, this);
        auto *k = new QVBoxLayout(g);
        auto *bg = new QButtonGroup(g);
        for (const QString &s : secenekler) {
            auto *r = new QRadioButton(s, g);
            secenekler_.insert(baslik + u'/' + s, r);
            secenekler_.insert(s, r);
            bg->addButton(r);
            k->addWidget(r);
        }
        bg->buttons().first()->setChecked(true);
        hedef->addWidget(g);
        return g;
    };
    grup(QStringLiteral("Rapor"), {QStringLiteral("Ziyaret Raporu"), QStringLiteral("Ziyaret Sırasındaki Hareketler")}, sol);

    auto *tarihler = new QGroupBox(QStringLiteral("Ziyaret Tarihi Seçimi"), this);
    auto *tk = new QGridLayout(tarihler);
    bas_ = new QDateEdit(this);
    bit_ = new QDateEdit(this);
    for (QDateEdit *d : {bas_, bit_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // A QDateEdit shows its special text only at its minimum date, so the minimum has to be
        // kBos for the box to look blank. raporCikar takes that same value as no date chosen.
        d->setMinimumDate(kBos);
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(ortam_.saat().date());
    }
    tk->addWidget(new QLabel(QStringLiteral("Tarihinden"), this), 0, 0);
    tk->addWidget(bas_, 0, 1);
    tk->addWidget(new QLabel(QStringLiteral("Tarihine"), this), 1, 0);
    tk->addWidget(bit_, 1, 1);
    sol->addWidget(tarihler);

    auto *ziyaretci = new QGroupBox(QStringLiteral("Ziyaretçi Seçimi"), this);
    auto *zk = new QVBoxLayout(ziyaretci);
    tumZiyaretciler_ = new QCheckBox(QStringLiteral("Tüm Ziyaretçiler"), this);
    tumZiyaretciler_->setChecked(true);
    auto *secB = new QPushButton(QStringLiteral("Ziyaretçi Seçimi"), this);
    secB->setAutoDefault(false);
    secB->setEnabled(false);
    // Must stay the first entry of butonlar_, because bitti reaches this button with first().
    butonlar_.append(secB);
    ziyaretciAdi_ = new QLabel(this);
    zk->addWidget(tumZiyaretciler_);
    zk->addWidget(secB);
    zk->addWidget(ziyaretciAdi_);
    sol->addWidget(ziyaretci);

    grup(QStringLiteral("Ziyaret Durumu"),
         {QStringLiteral("Tümü"), QStringLiteral("İçerideki Ziyaretçiler"), QStringLiteral("Çıkış Yapanlar"),
          QStringLiteral("Kart İade Etmeyenler")},
         sol);

    gecisSuzgec_ = new QGroupBox(this);
    gecisSuzgec_->setFlat(true);
    auto *gs = new QVBoxLayout(gecisSuzgec_);
    gs->setContentsMargins(0, 0, 0, 0);
    grup(QStringLiteral("İzin Durumu "),
         {QStringLiteral("Farketmez"), QStringLiteral("Sadece İzin verilenleri göster"),
          QStringLiteral("Sadece İzin verilmeyenleri göster")},
         gs);
    grup(QStringLiteral("Giriş / Çıkış Durumu "),
         {QStringLiteral("Farketmez"), QStringLiteral("Sadece Girişleri göster"), QStringLiteral("Sadece Çıkışları göster")},
         gs);
    auto *kc = new QGroupBox(QStringLiteral(" Kapı - Cihaz Seçimi "), this);
    auto *kck = new QVBoxLayout(kc);
    kck->addWidget(new QLabel(QStringLiteral("Listelenecek Kapıları Seçiniz"), this));
    kapilar_ = new QListWidget(this);
    kapilar_->setObjectName(QStringLiteral("kapilar"));
    kck->addWidget(kapilar_);
    kck->addWidget(new QLabel(QStringLiteral("Listelenecek Cihazları Seçiniz"), this));
    cihazlar_ = new QListWidget(this);
    cihazlar_->setObjectName(QStringLiteral("cihazlar"));
    kck->addWidget(cihazlar_);
    gs->addWidget(kc);
    sol->addWidget(gecisSuzgec_);

    grup(QStringLiteral("Gruplanacak Alanlar"), {QStringLiteral("Gruplama Yok"), QStringLiteral("Ziyaretçileri Grupla")},
         sol);
    sol->addStretch();
    // The choices scroll instead of stretching the window past a small screen
    // (with the passages kind they are taller than 1000 pixels).
    auto *secimler = new QWidget(this);
    secimler->setLayout(sol);
    auto *kaydirma = new QScrollArea(this);
    kaydirma->setObjectName(QStringLiteral("secimler"));
    kaydirma->setWidget(secimler);
    kaydirma->setWidgetResizable(true);
    kaydirma->setFrameShape(QFrame::NoFrame);
    kaydirma->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal bar off, the area needs the full width of the choices plus the vertical
    // bar, or their right edge would be cut off. It is measured before turDegisti hides the
    // passage filters, so their width counts too.
    kaydirma->setMinimumWidth(secimler->sizeHint().width() + kaydirma->verticalScrollBar()->sizeHint().width());
    ana->addWidget(kaydirma);

    auto *sag = new QVBoxLayout;
    auto *bk = new QHBoxLayout;
    for (const char *b : {"Rapor Çıkar", "  Önizleme   ", "Excel'e Aktar", "Kapat "}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        p->setAutoDefault(false);
        butonlar_.append(p);
        bk->addWidget(p);
    }
    bk->addStretch();
    sag->addLayout(bk);
    baslik_ = new QLabel(this);
    baslik_->setObjectName(QStringLiteral("baslik"));
    QFont f = baslik_->font();
    f.setBold(true);
    baslik_->setFont(f);
    sag->addWidget(baslik_);
    izgara_ = new rapor::RaporIzgarasi(this);
    izgara_->setObjectName(QStringLiteral("izgara"));
    izgara_->setRootIsDecorated(true);
    izgara_->setMinimumWidth(750);
    model_ = new rapor::RaporModeli(this);
    izgara_->setModel(model_);
    sag->addWidget(izgara_);
    ana->addLayout(sag, 1);

    ziyaretciSec_ = [this] {
        Tziyaretcisecform s(ortam_, this);
        ortam_.pencereAc(s);
        return s.secilen();
    };
    onizle_ = [this] { onizle(); };
    connect(tumZiyaretciler_, &QCheckBox::toggled, secB, [secB](bool t) { secB->setEnabled(!t); });
    connect(secB, &QPushButton::clicked, this, [this] {
        const int id = ziyaretciSec_();
        // A picker closed without a choice gives -4, and the visitor picked before stays. After a
        // pick the id is kept even if the visitor can't be read; the label is then blank.
        if (id <= 0) return;
        ziyaretciId_ = id;
        const auto z = ortam_.depo.ziyaretciBul(id);
        ziyaretciAdi_->setText(z ? z->adisoyadi : QString());
    });
    // The two kinds exclude each other, so toggled on this one button fires for a switch in either
    // direction.
    connect(secenek(QStringLiteral("Ziyaret Raporu")), &QRadioButton::toggled, this, &Tziyaretraporform::turDegisti);
    connect(secenek(QStringLiteral("Ziyaretçileri Grupla")), &QRadioButton::toggled, this, &Tziyaretraporform::grupla);
    connect(buton(QStringLiteral("Rapor Çıkar")), &QPushButton::clicked, this, &Tziyaretraporform::raporCikar);
    connect(buton(QStringLiteral("  Önizleme   ")), &QPushButton::clicked, this, [this] {
        if (!tablo_.sutunlar.isEmpty()) onizle_();
    });
    connect(buton(QStringLiteral("Excel'e Aktar")), &QPushButton::clicked, this, &Tziyaretraporform::excelAktar);
    connect(buton(QStringLiteral("Kapat ")), &QPushButton::clicked, this, &QDialog::reject);
    connect(&izleyici_, &QFutureWatcher<ZiyaretRaporCevabi>::finished, this, &Tziyaretraporform::bitti);
    turDegisti();
    listeleriKur();
}

// A running report isn't cancelled; destroying the window blocks until it is through.
Tziyaretraporform::~Tziyaretraporform() { izleyici_.waitForFinished(); }

QRadioButton *Tziyaretraporform::secenek(const QString &baslik) const { return secenekler_.value(baslik); }

// The text must match to the last blank, as in "Kapat ", and so must the keys given to secenek.
// Both return null for an unknown caption, and the connections in the constructor rely on a match.
QPushButton *Tziyaretraporform::buton(const QString &baslik) const {
    for (QPushButton *p : butonlar_)
        if (p->text() == baslik) return p;
    return nullptr;
}

void Tziyaretraporform::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Each opening starts without a picked visitor and with the current doors and devices.
    ziyaretciId_ = -1;
    // Tüm Ziyaretçiler isn't reset here: if it was left unticked, raporCikar refuses until a
    // visitor is picked again. Ticks on doors and devices are lost, since the lists are rebuilt.
    ziyaretciAdi_->clear();
    listeleriKur();
}

// If one of the two reads fails, its list stays empty without a message and the other is still
// filled. The value behind a door is its id, behind a device its number.
void Tziyaretraporform::listeleriKur() {
    kapilar_->clear();
    cihazlar_->clear();
    if (const auto k = ortam_.depo.kapiGruplari()) {
        for (const KapiGrubu &g : *k) {
            auto *o = new QListWidgetItem(g.kapi_adi, kapilar_);
            o->setData(Qt::UserRole, g.id);
            o->setCheckState(Qt::Unchecked);
        }
    }
    if (const auto c = ortam_.depo.cihazlar()) {
        for (const Cihaz &x : *c) {
            auto *o = new QListWidgetItem(QStringLiteral("%1 - %2").arg(x.cihazno).arg(x.cihazadi), cihazlar_);
            o->setData(Qt::UserRole, x.cihazno);
            o->setCheckState(Qt::Unchecked);
        }
    }
}

// Only hides the filters: what is chosen in them stays and still goes into the conditions, where
// gecisler tells the two kinds of report apart.
void Tziyaretraporform::turDegisti() { gecisSuzgec_->setVisible(!secenek(QStringLiteral("Ziyaret Raporu"))->isChecked()); }

void Tziyaretraporform::raporCikar() {
    if (izleyici_.isRunning()) return;
    if (!tumZiyaretciler_->isChecked() && ziyaretciId_ <= 0) {
        ortam_.mesaj(this, QStringLiteral("UYARI"), QStringLiteral("Ziyaretçi Seçimi Yapılmamış..."));
        return;
    }
    if (bas_->date() <= kBos || bit_->date() <= kBos) {
        ortam_.mesaj(this, QStringLiteral("UYARI"), QStringLiteral("Tarih Seçimi Yapılmamış..."));
        return;
    }
    // Equal dates pass. A reversed range starts nothing and leaves the shown report as it is.
    if (bit_->date() < bas_->date()) return;
    ZiyaretRaporKosulu k;
    k.gecisler = secenek(QStringLiteral("Ziyaret Sırasındaki Hareketler"))->isChecked();
    k.bas = bas_->date();
    k.bit = bit_->date();
    k.tumZiyaretciler = tumZiyaretciler_->isChecked();
    k.ziyaretciId = ziyaretciId_;
    // The position in this list is cast to DurumSuzgeci, so the order must be that of the enum:
    // Çıkış Yapanlar stands at 2 and gives DurumSuzgeci(2).
    const QStringList durumlar{QStringLiteral("Tümü"), QStringLiteral("İçerideki Ziyaretçiler"),
                               QStringLiteral("Çıkış Yapanlar"), QStringLiteral("Kart İade Etmeyenler")};
    for (int i = 0; i < durumlar.size(); ++i)
        if (secenek(QStringLiteral("Ziyaret Durumu/") + durumlar[i])->isChecked()) k.durum = DurumSuzgeci(i);
    if (secenek(QStringLiteral("Sadece İzin verilenleri göster"))->isChecked()) k.izin = 1;
    if (secenek(QStringLiteral("Sadece İzin verilmeyenleri göster"))->isChecked()) k.izin = 2;
    if (secenek(QStringLiteral("Sadece Girişleri göster"))->isChecked()) k.yon = 1;
    if (secenek(QStringLiteral("Sadece Çıkışları göster"))->isChecked()) k.yon = 2;
    for (int i = 0; i < kapilar_->count(); ++i)
        if (kapilar_->item(i)->checkState() == Qt::Checked) k.kapilar << kapilar_->item(i)->data(Qt::UserRole).toInt();
    for (int i = 0; i < cihazlar_->count(); ++i)
        if (cihazlar_->item(i)->checkState() == Qt::Checked) k.cihazlar << cihazlar_->item(i)->data(Qt::UserRole).toInt();
    for (QPushButton *p : butonlar_) p->setEnabled(p->text() == QStringLiteral("Kapat "));
    baslik_->setText(QStringLiteral("Rapor hazırlanıyor..."));
    // Override cursors stack, so this one needs the restoreOverrideCursor in bitti; a return
    // between here and setFuture would leave the busy cursor on.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The worker gets its own copies of the settings and the conditions and uses neither the
    // window nor ortam_.depo. An error comes back inside the answer, and bitti shows it.
    const BaglantiAyarlari ayar = ortam_.ayar;
    izleyici_.setFuture(QtConcurrent::run([ayar, k] {
        const Sonuc<rapor::Tablo> s = ziyaretRaporu(ayar, k);
        ZiyaretRaporCevabi c;
        c.tamam = bool(s);
        if (s) c.tablo = *s;
        else c.hata = s.hata();
        return c;
    }));
}

// Runs after a failed report too, so the cursor and the buttons are restored before the result is
// looked at.
void Tziyaretraporform::bitti() {
    QApplication::restoreOverrideCursor();
    for (QPushButton *p : butonlar_) p->setEnabled(true);
    butonlar_.first()->setEnabled(!tumZiyaretciler_->isChecked());
    const ZiyaretRaporCevabi c = izleyici_.result();
    if (!c.tamam) {
        // tablo_ isn't touched, so the previous report stays in the grid and can still be
        // previewed or exported, only without its heading.
        baslik_->clear();
        ortam_.mesaj(this, windowTitle(), c.hata);
        return;
    }
    tablo_ = c.tablo;
    baslik_->setText(tablo_.baslik);
    grupla();
}

// Serves a new report and a change of grouping alike. With Ziyaretçileri Grupla chosen, the first
// two columns (0 and 1) form the groups; otherwise the list is empty. The choice stays in tablo_,
// so preview and export get it as well.
void Tziyaretraporform::grupla() {
    if (tablo_.sutunlar.isEmpty()) return;
    tablo_.grupSutunlari.clear();
    if (secenek(QStringLiteral("Ziyaretçileri Grupla"))->isChecked()) tablo_.grupSutunlari = {0, 1};
    rapor::tabloyuGoster(tablo_, *model_, izgara_);
    // Expanded first, so that rows inside the groups count when the columns are sized.
    izgara_->expandAll();
    for (int i = 0; i < model_->columnCount(); ++i) izgara_->resizeColumnToContents(i);
}

void Tziyaretraporform::onizle() {
    // Declared before the preview dialog, which keeps a pointer to it, so it is destroyed after
    // the dialog.
    QPrinter yazici(QPrinter::HighResolution);
    yazici.setDocName(tablo_.baslik);
    QPrintPreviewDialog onizleme(&yazici, this);
    onizleme.setWindowTitle(secenek(QStringLiteral("Ziyaret Raporu"))->isChecked()
                                ? QStringLiteral("Ziyaret Raporu")
                                : QStringLiteral("Ziyaret Sırasındaki Hareketler"));
    // The preview asks for its pages again after a change such as paper size or orientation, and
    // they are then laid out anew from tablo_.
    connect(&onizleme, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { rapor::sayfalaraBas(tablo_, *p); });
    onizleme.exec();
}

void Tziyaretraporform::excelAktar() {
    // Zero and one row are refused, two pass. Before the first report tablo_ is empty and ends
    // here too.
    if (tablo_.satirlar.size() < 2) {
        ortam_.mesaj(this, QStringLiteral("UYARI"), QStringLiteral("Aktarmak için raporda birden fazla kayıt olmalıdır."));
        return;
    }
    rapor::DisaAktarma d;
    d.ebeveyn = this;
    d.baslik = QStringLiteral("Excel'e Aktar");
    d.bicimler = {rapor::AktarimBicimi::Xlsx, rapor::AktarimBicimi::Pdf};
    d.onerilenAd = windowTitle();
    d.klasor = ortam_.belgeKlasoru;
    d.kayitYeri = ortam_.dosyaSor;
    d.onayla = [this](const QString &soru) { return ortam_.soru(this, soru); };
    d.hataGoster = [this](const QString &hata) { ortam_.mesaj(this, windowTitle(), hata); };
    rapor::disaAktar(tablo_, d);
}

} // namespace velkora::desk
