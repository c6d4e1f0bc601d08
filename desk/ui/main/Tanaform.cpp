/*
 * Builds the desk's main window and steers it from login to exit. The constructor turns the
 * girdiler() table into actions, menus and navigation lists, then lays out the centre; nothing is
 * read until oturumuBaslat() creates the controller and wires its signals to the grid and the side
 * panel. Whatever the user picks ends in girdiSec(), which checks the rights and opens a window
 * over stores living on the stack. On the device station istasyonuKur() adds the station, the test
 * trigger and the tray. Both ways out, bitir() and closeEvent(), share kapaniyor_.
 */
#include "desk/ui/main/Tanaform.h"

#include "desk/main/AnaPencereDenetcisi.h"
#include "desk/station/CihazIstasyonu.h"
#include "desk/members/GunDeposu.h"
#include "desk/ui/main/HareketModeli.h"
#include "desk/members/KapiDeposu.h"
#include "desk/main/KullaniciDeposu.h"
#include "desk/main/MasaOturumu.h"
#include "desk/messages/MesajDeposu.h"
#include "desk/messages/TestGonderici.h"
#include "desk/ui/Mesajlar.h"
#include "desk/ui/Resimler.h"
#include "desk/ui/main/Tbaglanform.h"
#include "desk/ui/members/Tbolumform.h"
#include "desk/ui/main/TfrmSplash.h"
#include "desk/ui/main/TGenelAyarForm.h"
#include "desk/ui/main/YanPanel.h"
#include "desk/ui/members/TGunlukGecisForm.h"
#include "desk/ui/main/Tkullaniciform.h"
#include "desk/ui/messages/TMesajAyarForm.h"
#include "desk/ui/main/Tparolaform.h"
#include "desk/ui/members/Tpersonelform.h"
#include "desk/ui/members/TSilinenPersonelForm.h"
#include "desk/ui/money/TKontorForm.h"
#include "desk/ui/money/TOdemeForm.h"
#include "desk/ui/money/TPersonelUyelikForm.h"
#include "desk/ui/money/TUyelikForm.h"
#include "desk/ui/messages/TYeniMesajForm.h"
#include "desk/members/UyeDeposu.h"
#include "desk/ui/members/Tpersonelsecimform.h"
#include "desk/ui/money/TUyelikAlanForm.h"
#include "desk/ui/visitors/Tziyaretanaform.h"
#include "desk/ui/messages/TTopluMesajForm.h"
#include "desk/ui/messages/TTopluMesajPlanForm.h"
#include "desk/ui/messages/TTopluMesajSilForm.h"
#include "devices/ui/Tkapiayarform.h"
#include "devices/ui/Tkapigrupform.h"
#include "helpers/Gunluk.h"
#include "reports/ui/TRaporForm.h"
#include "reports/ui/TSQLform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QStyle>
#include <QToolBar>
#include <QToolBox>

namespace velkora::desk {

namespace {
// The place is part of the key, so one title may stand in several places: place value 2 with the
// title "Rapor" gives "2/Rapor". The same place and title twice would leave only the later action
// findable.
QString anahtar(Yer yer, const QString &baslik) { return QString::number(int(yer)) + u'/' + baslik; }
const QString kCikisSorusu = QStringLiteral("Programdan çıkmak istediğinize emin misiniz? ");
} // namespace

// The order of the last two calls matters: merkeziKur() measures and places the gezinti_ box that
// menuleriKur() creates.
Tanaform::Tanaform(MasaOturumu &oturum, QString surumMetni, QString baslik, QWidget *ebeveyn)
    : QMainWindow(ebeveyn), oturum_(oturum), surumMetni_(std::move(surumMetni)), baslik_(std::move(baslik)) {
    setObjectName(QStringLiteral("Tanaform"));
    setWindowIcon(programSimgesi());
    resize(1280, 800);
    mesaj_ = [this](QMessageBox::Icon i, const QString &b, const QString &m) { mesajGoster(this, i, b, m); };
    soru_ = [this](QMessageBox::Icon i, const QString &b, const QString &m) { return evetMi(this, i, b, m); };
    pencereAc_ = [](QDialog &d) { d.exec(); };
    menuleriKur();
    merkeziKur();
}

Tanaform::~Tanaform() {
    // The station's terminals and the reading thread end before the window.
    istasyon_.reset();
    // Comes after the station because the station's hareketDegisti signal is delivered to this
    // controller. The child widgets are still alive here; the base class deletes them later.
    denetci_.reset();
}

// Walks the entry table once, so the order of the table is the order seen in each menu, toolbar
// and list. Rights are not looked at here; girdiSec() checks them at the moment of choosing.
void Tanaform::menuleriKur() {
    const QList<Girdi> tum = girdiler();
    auto eylemYap = [this](const Girdi &g, QObject *sahip) {
        auto *a = new QAction(g.baslik, sahip);
        // The entry is captured by value because the table copy is local to menuleriKur(), while
        // the action lives as long as its owner.
        connect(a, &QAction::triggered, this, [this, g] { girdiSec(g); });
        eylemler_.insert(anahtar(g.yer, g.baslik), a);
        return a;
    };
    auto *arac = addToolBar(QStringLiteral("Araçlar"));
    arac->setObjectName(QStringLiteral("aracCubugu"));
    arac->setMovable(false);
    arac->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    arac->setIconSize(QSize(32, 32));
    // Not part of the menu bar: girdiSec() pops it up at the mouse pointer when Giris::RaporMenusu
    // is chosen.
    raporAcilir_ = new QMenu(this);
    QMenu *dosya = menuBar()->addMenu(QStringLiteral("Dosya"));
    QMenu *ayarlar = menuBar()->addMenu(QStringLiteral("Ayarlar"));
    QMenu *raporlar = menuBar()->addMenu(QStringLiteral("Raporlar"));
    QMenu *yardim = menuBar()->addMenu(QStringLiteral("Yardım"));
    gezinti_ = new QToolBox;
    gezinti_->setObjectName(QStringLiteral("gezinti"));
    // One list for each group title. The first entry of a group finds no list and creates the
    // page; later entries with the same title join it, so pages appear in the order their groups
    // are first met.
    QHash<QString, QListWidget *> gruplar;
    for (int sira = 0; sira < tum.size(); ++sira) {
        const Girdi &g = tum[sira];
        switch (g.yer) {
        case Yer::AracCubugu: {
            QAction *a = eylemYap(g, arac);
            a->setIcon(girdiSimgesi(g.baslik));
            arac->addAction(a);
            break;
        }
        case Yer::DosyaMenusu: dosya->addAction(eylemYap(g, dosya)); break;
        case Yer::AyarlarMenusu: ayarlar->addAction(eylemYap(g, ayarlar)); break;
        case Yer::RaporlarMenusu:
            if (g.ayracOnce) raporlar->addSeparator();
            raporlar->addAction(eylemYap(g, raporlar));
            break;
        case Yer::RaporAcilir: raporAcilir_->addAction(eylemYap(g, raporAcilir_)); break;
        case Yer::YardimMenusu: yardim->addAction(eylemYap(g, yardim)); break;
        case Yer::Gezinti: {
            QListWidget *l = gruplar.value(g.grup);
            if (!l) {
                l = new QListWidget;
                l->setObjectName(g.grup);
                l->setIconSize(QSize(24, 24));
                gruplar.insert(g.grup, l);
                gezinti_->addItem(l, g.grup);
                // The row carries its position in girdiler(), not the entry itself, so girdiler()
                // must return the same order on each call. An index out of range would yield a
                // default entry through value().
                connect(l, &QListWidget::itemActivated, this, [this, l](QListWidgetItem *o) {
                    girdiSec(girdiler().value(o->data(Qt::UserRole).toInt()));
                    // Runs after the chosen window has closed, as the default opener blocks, so
                    // the entry does not stay highlighted.
                    l->clearSelection();
                });
                // Forwards a single click as an activation, so the mouse takes the same path as
                // the keyboard.
                connect(l, &QListWidget::itemClicked, l, &QListWidget::itemActivated);
            }
            auto *o = new QListWidgetItem(girdiSimgesi(g.baslik), g.baslik, l);
            o->setData(Qt::UserRole, sira);
            eylemYap(g, l); // the same entry as an action (keyboard, tests)
            break;
        }
        }
    }
}

void Tanaform::merkeziKur() {
    auto *bol = new QSplitter(Qt::Horizontal, this);
    bol->setObjectName(QStringLiteral("anaBolucu"));
    // Wide enough for its longest entry (icon, text and a scroll bar beside them).
    int genislik = 200;
    // The search is recursive because the tool box wraps its pages in scroll areas. A text of 210
    // pixels with a 24 pixel icon and a 17 pixel scroll bar needs 210 + 24 + 17 + 32 = 283, which
    // replaces the minimum of 200.
    for (QListWidget *l : gezinti_->findChildren<QListWidget *>())
        for (int i = 0; i < l->count(); ++i)
            genislik = qMax(genislik, l->fontMetrics().horizontalAdvance(l->item(i)->text()) + l->iconSize().width() +
                                          l->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 32);
    gezinti_->setMinimumWidth(genislik);
    bol->addWidget(gezinti_);

    auto *orta = new QSplitter(Qt::Vertical, bol);
    auto *ust = new QLabel(orta);
    ust->setPixmap(ustResim(QSize(1200, 96)));
    ust->setFixedHeight(96);
    // The picture is cut at the right on narrow screens instead of widening the window.
    ust->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ust->setMinimumWidth(100);
    guncelle_ = new QCheckBox(QStringLiteral("Tabloyu Güncelle"), ust);
    guncelle_->setStyleSheet(QStringLiteral("color: white;"));
    guncelle_->move(8, 72);
    orta->addWidget(ust);
    model_ = new HareketModeli(oturum_.ayarlar().HareketSilLimit, this);
    izgara_ = new QTableView(orta);
    izgara_->setObjectName(QStringLiteral("hareketIzgarasi"));
    izgara_->setModel(model_);
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    izgara_->verticalHeader()->hide();
    izgara_->verticalHeader()->setDefaultSectionSize(22);
    izgara_->horizontalHeader()->setStretchLastSection(true);
    // Column widths only take hold on sections that exist, so they are set after the model has
    // been attached.
    izgara_->setColumnWidth(HareketModeli::UyeAdi, 200);
    izgara_->setColumnWidth(HareketModeli::Izin, 40);
    izgara_->setColumnWidth(HareketModeli::SNo, 60);
    izgara_->setColumnWidth(HareketModeli::Saat, 60);
    izgara_->setColumnWidth(HareketModeli::Tarih, 90);
    izgara_->setColumnWidth(HareketModeli::Aciklama, 200);
    // Door and device names grow their columns as rows arrive (never past 300
    // pixels, never shrinking under the user's hand); only the new rows are measured.
    auto sigdir = [this](int ilk, int son) {
        // Measured in bold: allowed passages are shown so.
        QFont kalin = izgara_->font();
        kalin.setBold(true);
        const QFontMetrics fm(kalin);
        for (int c : {int(HareketModeli::Kapi), int(HareketModeli::Cihaz)}) {
            int w = qMax(izgara_->columnWidth(c), izgara_->horizontalHeader()->sectionSizeHint(c));
            // At most 500 rows of one batch are measured, which bounds the work on a large load:
            // rows 0 to 1999 are judged by 0 to 499. A column of 100 that receives a text of 150
            // pixels becomes 162 wide.
            for (int r = ilk; r <= son && r < ilk + 500; ++r)
                w = qMax(w, fm.horizontalAdvance(model_->index(r, c).data().toString()) + 12);
            izgara_->setColumnWidth(c, qMin(w, 300));
        }
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [sigdir](const QModelIndex &, int ilk, int son) { sigdir(ilk, son); });
    // An empty model gives a last row of -1, so the loop is skipped and only the header text
    // counts.
    connect(model_, &QAbstractItemModel::modelReset, this, [this, sigdir] { sigdir(0, model_->rowCount() - 1); });
    izgara_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(izgara_, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        QAction *temizle = m.addAction(QStringLiteral("Tabloyu Temizle"));
        // The position arrives in the coordinates of the viewport, not of the table with its
        // header. A dismissed menu returns null and nothing is done; a choice goes through
        // girdiSec() so that the rights check applies here too.
        if (m.exec(izgara_->viewport()->mapToGlobal(p)) == temizle)
            girdiSec({Yer::AracCubugu, {}, QStringLiteral("Tabloyu Temizle"), Giris::TabloyuTemizle});
    });
    orta->addWidget(izgara_);
    orta->setStretchFactor(1, 1);
    bol->addWidget(orta);
    yanPanel_ = new YanPanel;
    bol->addWidget(yanPanel_);
    // Extra width goes to the middle column, while navigation and side panel keep theirs when the
    // window grows.
    bol->setStretchFactor(1, 1);
    setCentralWidget(bol);
}

// Gives null when no entry has this place and title.
QAction *Tanaform::eylem(Yer yer, const QString &baslik) const { return eylemler_.value(anahtar(yer, baslik)); }
QLabel *Tanaform::slotKart(int n) const { return yanPanel_->slotKart(n); }
QLabel *Tanaform::slotIsim(int n) const { return yanPanel_->slotIsim(n); }
QLabel *Tanaform::slotResim(int n) const { return yanPanel_->slotResim(n); }
QWidget *Tanaform::uyariListesi() const { return yanPanel_->uyariListesi(); }
QPushButton *Tanaform::uyariBasligi() const { return yanPanel_->uyariBasligi(); }

// Needs a session that has logged in, since it uses its connection and settings. A second call
// returns at once; otherwise each signal would be connected twice and a second controller would
// replace the first.
void Tanaform::oturumuBaslat() {
    if (basladi_) return;
    basladi_ = true;
    denetci_ = std::make_unique<AnaPencereDenetcisi>(oturum_.ini().baglanti(), oturum_.baglanti(), oturum_.ayarlar());
    connect(denetci_.get(), &AnaPencereDenetcisi::hareketlerGeldi, model_, &HareketModeli::uygula);
    connect(denetci_.get(), &AnaPencereDenetcisi::slotDegisti, yanPanel_, &YanPanel::slotGoster);
    connect(denetci_.get(), &AnaPencereDenetcisi::uyariEklendi, yanPanel_, &YanPanel::uyariEkle);
    connect(denetci_.get(), &AnaPencereDenetcisi::uyariKaldirildi, yanPanel_, &YanPanel::uyariKaldir);
    // Closing a warning is a round trip: the panel only asks, the controller acts, and the panel
    // drops the warning on uyariKaldirildi.
    connect(yanPanel_, &YanPanel::uyariKapatIstendi, denetci_.get(), &AnaPencereDenetcisi::uyariKapat);
    // Slots run in the order they were connected, so the panel hears of the error before the
    // message box below opens and waits for the user. It receives every hataOlustu, not just those
    // from closing a warning.
    connect(denetci_.get(), &AnaPencereDenetcisi::hataOlustu, yanPanel_, &YanPanel::kapatmaBasarisiz);
    connect(denetci_.get(), &AnaPencereDenetcisi::hataOlustu, this,
            [this](const QString &m) { mesaj_(QMessageBox::Warning, QString(), m); });
    // A failing background read stays in sight until it works again.
    auto *okumaHatasi = new QLabel(this);
    okumaHatasi->setObjectName(QStringLiteral("okumaHatasi"));
    okumaHatasi->hide();
    statusBar()->addPermanentWidget(okumaHatasi);
    // An empty text is the sign that reading works again and hides the label.
    connect(denetci_.get(), &AnaPencereDenetcisi::okumaHatasi, okumaHatasi, [okumaHatasi](const QString &m) {
        okumaHatasi->setText(m);
        okumaHatasi->setVisible(!m.isEmpty());
    });
    // With several database nodes, the one in use (and every move) stays in sight.
    if (const QString dugum = oturum_.dugumMetni(); !dugum.isEmpty()) {
        auto *dugumEtiketi = new QLabel(dugum, this);
        dugumEtiketi->setObjectName(QStringLiteral("dugumEtiketi"));
        statusBar()->addPermanentWidget(dugumEtiketi);
        connect(&oturum_, &MasaOturumu::dugumMetniDegisti, dugumEtiketi, &QLabel::setText);
    }
    // Must be connected before setChecked(true) below: toggled is sent only on a change, so a
    // later connection would miss the one that starts the feed.
    connect(guncelle_, &QCheckBox::toggled, denetci_.get(), &AnaPencereDenetcisi::setAkisAcik);

    // On the device station the box is left unticked, because there the station's own
    // hareketDegisti signal asks the controller for new rows.
    if (oturum_.cihazIstasyonu()) {
        istasyonuKur();
    } else {
        guncelle_->setChecked(true); // starts the feed timer
    }
    if (oturum_.resimGoster()) {
        denetci_->setResimAcik(true);
        denetci_->resimYenile();
    } else {
        yanPanel_->hide(); // the photograph side panel stays collapsed
    }
    setWindowTitle(baslik_);
}

// Called from oturumuBaslat() once denetci_ exists, as the station is connected to it here. The
// station is started in the last step, so whatever it signals while starting already has a
// receiver.
void Tanaform::istasyonuKur() {
    istasyon_ = std::make_unique<CihazIstasyonu>(oturum_.baglanti(), oturum_.ayarlar());
    baglanform_ = new Tbaglanform(this);
    // soru_ is looked up when the question is asked, so a function set later through setSoru() is
    // used as well.
    istasyon_->setSoru([this](const QString &m) { return soru_(QMessageBox::Warning, kBaglantiProblemi, m); });
    connect(istasyon_.get(), &CihazIstasyonu::baglaniyor, baglanform_, &Tbaglanform::goster);
    connect(istasyon_.get(), &CihazIstasyonu::baglantiBitti, baglanform_, &QWidget::hide);
    connect(istasyon_.get(), &CihazIstasyonu::hareketDegisti, denetci_.get(), &AnaPencereDenetcisi::hareketYenile);
    // Passes changed settings on to the running station. The pointer needs no test here because
    // istasyon_ is only reset in the destructor.
    connect(&oturum_, &MasaOturumu::ayarlarDegisti, this, [this] { istasyon_->setAyarlar(oturum_.ayarlar()); });

    // Test trigger: a small borderless panel at the bottom left; a double-click
    // shows or hides a card box, a device box and a button.
    testPaneli_ = new QFrame(this);
    testPaneli_->setObjectName(QStringLiteral("testPaneli"));
    testPaneli_->setFixedSize(16, 16);
    testPaneli_->setFrameShape(QFrame::Panel);
    testPaneli_->setFrameShadow(QFrame::Sunken);
    testPaneli_->setToolTip(QStringLiteral("Çift tıklayın: deneme okuması"));
    // A plain frame has no signal for a double-click, so eventFilter() catches it.
    testPaneli_->installEventFilter(this);
    testKutulari_ = new QWidget(this);
    auto *tk = new QHBoxLayout(testKutulari_);
    tk->setContentsMargins(0, 0, 0, 0);
    testKart_ = new QLineEdit(QStringLiteral("00001"), testKutulari_);
    testKart_->setFixedWidth(80);
    testCihaz_ = new QLineEdit(QStringLiteral("1"), testKutulari_);
    testCihaz_->setFixedWidth(40);
    testButon_ = new QPushButton(QStringLiteral("Test"), testKutulari_);
    testButon_->setFixedWidth(60);
    tk->addWidget(testKart_);
    tk->addWidget(testCihaz_);
    tk->addWidget(testButon_);
    tk->addStretch();
    testKutulari_->hide();
    connect(testButon_, &QPushButton::clicked, this,
            [this] { istasyon_->testTetik(testKart_->text(), testCihaz_->text()); });
    // The positions 0, 1 and 2 fix the order from the left: trigger, test boxes, last link event.
    // Only the last one stretches.
    statusBar()->insertWidget(0, testPaneli_);
    statusBar()->insertWidget(1, testKutulari_);
    // The station's last link event, beside the trigger (a status message would hide it).
    auto *son = new QLabel(this);
    statusBar()->insertWidget(2, son, 1);
    connect(istasyon_.get(), &CihazIstasyonu::gunlukSatiri, son, &QLabel::setText);

    // Without a notification area tepsi_ stays null, and closeEvent() then asks about leaving
    // instead of hiding the window.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tepsi_ = new QSystemTrayIcon(programSimgesi(), this);
        tepsi_->setToolTip(QStringLiteral("Zelvaris Velkora Sistemi"));
        auto *m = new QMenu(this);
        connect(m->addAction(QStringLiteral("Göster")), &QAction::triggered, this, [this] {
            showMaximized();
            raise();
            activateWindow();
        });
        // Goes to programkapa() rather than close(), since close() would merely hide the window
        // again while the tray icon exists.
        connect(m->addAction(QStringLiteral("Kapat")), &QAction::triggered, this, &Tanaform::programkapa);
        tepsi_->setContextMenu(m);
        tepsi_->show();
    }
    // Queued: the box must not open inside the serial link's own step.
    connect(
        istasyon_.get(), &CihazIstasyonu::portHatasi, this,
        [this](const QString &m) {
            mesaj_(QMessageBox::Warning,
                   oturum_.ayarlar().cihazmodel == 1 ? QStringLiteral("UYARI:Comport ile bağlantı kurulamadı.")
                                                     : QStringLiteral("Uyarı"),
                   m);
        },
        Qt::QueuedConnection);
    // A failed start is reported but not fatal: the window stays usable and the station object is
    // kept.
    const Sonuc<> s = istasyon_->baslat();
    if (!s) mesaj_(QMessageBox::Warning, QString(), s.hata());
}

// Returning true ends the double-click here; everything else goes on to the base class. On a plain
// desk testPaneli_ is null and matches no sender.
bool Tanaform::eventFilter(QObject *o, QEvent *e) {
    if (o == testPaneli_ && e->type() == QEvent::MouseButtonDblClick) {
        testKutulari_->setVisible(!testKutulari_->isVisible());
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// The single gate for rights: a refused entry shows a message and changes nothing. In each case
// the store is declared before its window, so the window is destroyed first. That also means
// pencereAc_ must not return while the window still needs its store.
void Tanaform::girdiSec(const Girdi &g) {
    if (!izinli(oturum_.yetkiler(), g.giris)) {
        mesaj_(QMessageBox::Warning, kYetkisizBaslik, kYetkisizMesaj);
        return;
    }
    switch (g.giris) {
    case Giris::Cikis: programkapa(); return;
    // popup() returns at once. The report picked from it comes back to girdiSec() as an entry of
    // its own, with its own rights check.
    case Giris::RaporMenusu: raporAcilir_->popup(QCursor::pos()); return;
    case Giris::Hakkinda: {
        TfrmSplash s(surumMetni_, this);
        pencereAc_(s);
        return;
    }
    case Giris::Kullanicilar: {
        // Entry shared by two kinds of user: those who may manage users get the window on the user
        // store, the others Tparolaform on their own session.
        if (kullaniciYonetimi(oturum_.yetkiler())) {
            KullaniciDeposu depo(oturum_.baglanti());
            Tkullaniciform f(depo, this);
            pencereAc_(f);
        } else {
            Tparolaform f(oturum_, this);
            pencereAc_(f);
        }
        return;
    }
    case Giris::GenelAyarlar: {
        TGenelAyarForm f(oturum_, this);
        pencereAc_(f);
        return;
    }
    case Giris::GunlukGecisSaatleri: {
        // The entry's own right has already been checked above, so here gunluk_plan_yetkisi
        // decides what the store is told.
        GunDeposu depo(oturum_.baglanti(),
                       izinli(oturum_.yetkiler(), Giris::GunlukGecisSaatleri) && oturum_.yetkiler().gunluk_plan_yetkisi);
        TGunlukGecisForm f(depo, this);
        pencereAc_(f);
        return;
    }
    case Giris::UyeKartlari: {
        UyeDeposu depo(oturum_.baglanti(), oturum_.yetkiler());
        Tpersonelform f(depo, this);
        // The hooks must be in place before the window opens, as they are its way to the money,
        // message and archive windows.
        uyeKancalariniBagla(f);
        pencereAc_(f);
        return;
    }
    case Giris::ZiyaretciTakip: {
        ZiyaretDeposu depo(oturum_.baglanti());
        ZiyaretOrtami ortam(depo, oturum_.ini().baglanti());
        ortam.belgeKlasoru = oturum_.belgelerKlasoru();
        Tziyaretanaform f(ortam, this);
        pencereAc_(f);
        return;
    }
    case Giris::TabloyuTemizle:
        // Before oturumuBaslat() there is no controller, and the entry then does nothing.
        if (denetci_) {
            const Sonuc<> s = denetci_->tabloyuTemizle();
            if (!s) mesaj_(QMessageBox::Warning, QString(), s.hata());
        }
        return;
    case Giris::KapiAyarlari:
        // Only the models 0, 1 and 2 have a device window. A value such as 3 or -1 ends in this
        // message, so kapiAyarlariniAc() can treat anything but 1 and 2 as 0.
        if (oturum_.ayarlar().cihazmodel < 0 || oturum_.ayarlar().cihazmodel > 2) {
            mesaj_(QMessageBox::Information, QString(),
                   QStringLiteral("Velkora.ini dosyasındaki cihazmodel değeri (%1) tanınmıyor; cihaz penceresi yok.")
                       .arg(oturum_.ayarlar().cihazmodel));
            return;
        }
        kapiAyarlariniAc();
        return;
    case Giris::Rapor: {
        // Remembers the last report opened; it is -1 until the first one, and a refused entry does
        // not change it.
        raporNo_ = g.raporNo;
        UyeSecimDeposu secim(oturum_.baglanti());
        rapor::TRaporForm f(oturum_.ini().baglanti(), true, uyeSecici(secim), this);
        f.setObjectName(QStringLiteral("TRaporForm"));
        f.belgeKlasoru = oturum_.belgelerKlasoru();
        f.hazirla(rapor::RaporTuru(g.raporNo));
        pencereAc_(f);
        return;
    }
    case Giris::UyelikAlanlari: {
        UyelikAlanDeposu depo(oturum_.baglanti());
        TUyelikAlanForm f(depo, this);
        pencereAc_(f);
        return;
    }
    case Giris::GrupTanimlari: {
        KodListesiDeposu depo(oturum_.baglanti(), KodTuru::Gruplar);
        Tbolumform f(depo, this);
        pencereAc_(f);
        return;
    }
    case Giris::MesajAyarlari: {
        // Loading happens on the first opening only, so its warnings appear once. Later openings
        // work on the same object, which the window receives by reference.
        if (!mesajAyarlari_) {
            QStringList uyarilar;
            mesajAyarlari_ = std::make_unique<MesajAyarlari>(
                MesajAyarlari::yukle(oturum_.ayarKlasoru(), Program::Velkora, oturum_.gizliDepo(), &uyarilar));
            for (const QString &u : uyarilar) mesaj_(QMessageBox::Warning, QString(), u);
        }
        MesajDeposu depo(oturum_.baglanti());
        TestGonderici test;
        TMesajAyarForm f(depo, *mesajAyarlari_, oturum_.ayarKlasoru(), oturum_.gizliDepo(), test, this);
        pencereAc_(f);
        return;
    }
    case Giris::TopluMesaj: {
        MesajDeposu depo(oturum_.baglanti());
        UyeSecimDeposu secim(oturum_.baglanti());
        TTopluMesajForm f(depo, uyeSecici(secim), this);
        pencereAc_(f);
        return;
    }
    case Giris::ZamanlanmisMesajPlanlari: {
        MesajDeposu depo(oturum_.baglanti());
        UyeSecimDeposu secim(oturum_.baglanti());
        TTopluMesajPlanForm f(depo, uyeSecici(secim), this);
        pencereAc_(f);
        return;
    }
    case Giris::TopluMesajPlaniSilme: {
        MesajDeposu depo(oturum_.baglanti());
        UyeSecimDeposu secim(oturum_.baglanti());
        TTopluMesajSilForm f(depo, uyeSecici(secim), this);
        pencereAc_(f);
        return;
    }
    case Giris::SqlIslemleri: {
        rapor::TSQLform f(oturum_.ini().baglanti(), oturum_.yetkiler().yonetici, this);
        f.setObjectName(QStringLiteral("TSQLform"));
        f.belgeKlasoru = oturum_.belgelerKlasoru();
        pencereAc_(f);
        return;
    }
    // Each case above returns, so only entries without a case reach the "not ready" message below.
    default: break;
    }
    mesaj_(QMessageBox::Information, kHazirDegilBaslik, hazirDegilMesaji(g.baslik));
}

void Tanaform::kapiAyarlariniAc() {
    KapiCihazDeposu depo = kapiCihazDeposu(oturum_.baglanti());
    const int model = oturum_.ayarlar().cihazmodel;
    // The station's buttons work only on the device station of this family.
    Tkapiayarform::Istasyon ist;
    CihazIstasyonu *i = istasyon_.get();
    // Hooks that do not fit the model stay empty. The plain pointer is enough, because the station
    // lives until the destructor and the window is gone when this method returns.
    if (i && model == 0) {
        ist.baglan = [i](int no) { return i->cihazaBaglan(no); };
        ist.cihazEklendi = [i](int no) { i->terminalHazirla(no); };
        ist.cihazSilindi = [i](int no) { i->terminalBirak(no); };
    }
    // Here the model number alone is not enough: egs() or mw() must also give something to talk
    // to.
    if (i && model == 1 && i->egs()) ist.otomatikAdresle = [i] { return i->egsAdresle(); };
    if (i && model == 2 && i->mw()) ist.guncelle = [i] { return i->mwGuncelle(); };
    std::unique_ptr<Tkapiayarform> f;
    if (model == 1) f = std::make_unique<Tegs_kapiayarform>(depo, ist, this);
    else if (model == 2) f = std::make_unique<Tmw_kapiayarform>(depo, ist, this);
    else f = std::make_unique<Tkapiayarform>(depo, 0, ist, this);
    // depo and f are captured by reference, which holds because both are locals that outlive the
    // blocking pencereAc_ call. The group window shares the same store.
    f->setKapiGruplariAc([this, &depo, &f] {
        Tkapigrupform g(depo, f.get());
        pencereAc_(g);
    });
    if (i) {
        // The window is the receiver, so these connections end with it and the station never
        // signals into a closed window.
        connect(i, &CihazIstasyonu::adreslemeBitti, f.get(), &Tkapiayarform::adreslemeBitti);
        connect(i, &CihazIstasyonu::durumDegisti, f.get(), &Tkapiayarform::durumDegisti);
    }
    pencereAc_(*f);
}

// The member window reaches the money, message, code-list and archive windows
// through its hooks; each opens modally over it and the member window reads the
// member's rows again when the hook returns.
void Tanaform::uyeKancalariniBagla(Tpersonelform &f) {
    // Each hook is stored in f and refers to f, so it cannot outlive it. The stores are created
    // anew for each call, while yarimSatislar() belongs to the session and is handed over by
    // address.
    f.uyelikEkle = [this, &f](int personelId) {
        UyelikDeposu depo(oturum_.baglanti());
        TUyelikForm s(depo, personelId, &oturum_.yarimSatislar(), &f);
        pencereAc_(s);
    };
    f.uyelikDuzenle = [this, &f](int personelId) {
        UyeDeposu uyeler(oturum_.baglanti(), oturum_.yetkiler());
        const auto satir = uyeler.listeSatiri(personelId);
        // Two things can be missing: the read may fail, or it may find no such member. In both
        // cases the window opens with empty names and still works by personelId.
        const UyeListeSatiri uye = satir && *satir ? **satir : UyeListeSatiri{};
        UyelikDeposu depo(oturum_.baglanti());
        TPersonelUyelikForm u(depo, personelId, uye.adi, uye.soyadi, &f);
        pencereAc_(u);
    };
    f.odemeYap = [this, &f](int personelId) {
        OdemeDeposu depo(oturum_.baglanti());
        // This one does not pass through pencereAc_, so a replaced opener does not see the payment
        // window.
        uyeOdemesiAl(&f, depo, personelId);
    };
    f.kontorSat = [this, &f](int personelId) {
        KontorDeposu depo(oturum_.baglanti());
        // The unit price is asked for at each sale, so a price changed in between applies to the
        // next one.
        TKontorForm k(depo, personelId, oturum_.kontorBirimFiyati(), &f);
        pencereAc_(k);
    };
    f.mesajPlaniEkle = [this, &f](int personelId) {
        // Plan number 0 stands for a new plan; the hook below opens the same window with the
        // number of an existing one.
        TYeniMesajForm m(oturum_, personelId, 0, &f);
        pencereAc_(m);
    };
    f.mesajPlaniDuzenle = [this, &f](int personelId, int planId) {
        TYeniMesajForm m(oturum_, personelId, planId, &f);
        pencereAc_(m);
    };
    // The member's number is ignored, as this code list is not tied to one member.
    f.ilgiAlaniKodlari = [this, &f](int) {
        KodListesiDeposu depo(oturum_.baglanti(), KodTuru::IlgiAlanlari);
        Tbolumform b(depo, &f);
        pencereAc_(b);
    };
    f.silinenUyeler = [this, &f](int) {
        ArsivDeposu depo(oturum_.baglanti());
        TSilinenPersonelForm a(depo, &f);
        pencereAc_(a);
    };
}

// A "no" leaves everything as it was, including a window hidden in the tray.
void Tanaform::programkapa() {
    if (!soru_(QMessageBox::Warning, QString(), kCikisSorusu)) return;
    bitir();
}

void Tanaform::bitir() {
    // Must be set before close(), or closeEvent() would hide the window to the tray or ask the
    // user a second time.
    kapaniyor_ = true;
    if (istasyon_) istasyon_->baglantilarikes();
    if (tepsi_) tepsi_->hide();
    close();
    // The window may already be hidden in the tray, where close() alone need not end the event
    // loop.
    QApplication::quit();
}

// Decides in this order: an exit already under way is accepted, a station with a tray icon only
// hides, and anything else asks first.
void Tanaform::closeEvent(QCloseEvent *e) {
    if (kapaniyor_) {
        e->accept();
        return;
    }
    if (istasyon_ && tepsi_) {
        // The device station keeps running in the notification area.
        hide();
        e->ignore();
        return;
    }
    if (!soru_(QMessageBox::Warning, QString(), kCikisSorusu)) {
        e->ignore();
        return;
    }
    // A further close event on the way out is then accepted without a second question.
    kapaniyor_ = true;
    if (istasyon_) istasyon_->baglantilarikes();
    e->accept();
    QApplication::quit();
}

} // namespace velkora::desk
