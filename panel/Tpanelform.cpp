/*
 * Builds the operator's window over the panel service and turns its buttons, grid and tray icon
 * into service calls. Device rows come and go asynchronously: gridYenile asks and listeGeldi loads
 * the answer, navigatorKaydet sends the changed rows and kayitBitti settles them. Showing the
 * window starts the channels, while closing it only hides it until the service reports kapandi.
 * The service is held by reference and must outlive the window.
 */
#include "panel/Tpanelform.h"

#include "helpers/Gunluk.h"
#include "panel/CihazModeli.h"
#include "panel/PanelServisi.h"
#include "panel/SurumDenetimi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkora::panel {
namespace {

// Lookup columns are edited by picking one of their texts.
class SecimDelegesi : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Each entry carries its numeric code as item data beside the text, and the other two methods
    // rely on that pairing. Columns without a fixed list get the standard editor, which is why
    // those methods test for a combo box first.
    QWidget *createEditor(QWidget *ebeveyn, const QStyleOptionViewItem &o, const QModelIndex &i) const override {
        QList<QPair<QString, int>> secenekler;
        switch (i.column()) {
        case CihazModeli::BaglantiTipi:
            for (int k = 1; k <= 2; ++k) secenekler.append({CihazModeli::baglantiTipiMetni(k), k});
            break;
        case CihazModeli::Port:
            for (int k = 1; k <= 4; ++k) secenekler.append({CihazModeli::portMetni(k), k});
            break;
        case CihazModeli::Baudrate:
            for (int k = 1; k <= 5; ++k) secenekler.append({CihazModeli::baudMetni(k), k});
            break;
        default: return QStyledItemDelegate::createEditor(ebeveyn, o, i);
        }
        auto *kutu = new QComboBox(ebeveyn);
        for (const auto &[metin, kod] : secenekler) kutu->addItem(metin, kod);
        return kutu;
    }
    void setEditorData(QWidget *e, const QModelIndex &i) const override {
        if (auto *kutu = qobject_cast<QComboBox *>(e)) {
            // findData returns -1 for a code that is not in the list, and max turns that into the
            // first entry.
            kutu->setCurrentIndex(std::max(0, kutu->findData(i.data(Qt::EditRole).toInt())));
            return;
        }
        QStyledItemDelegate::setEditorData(e, i);
    }
    void setModelData(QWidget *e, QAbstractItemModel *m, const QModelIndex &i) const override {
        if (auto *kutu = qobject_cast<QComboBox *>(e)) {
            // The model receives the code, not the text shown.
            m->setData(i, kutu->currentData(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(e, m, i);
    }
};

QToolButton *navigatorDugmesi(QWidget *ebeveyn, QStyle::StandardPixmap resim, const QString &ipucu) {
    auto *d = new QToolButton(ebeveyn);
    d->setIcon(ebeveyn->style()->standardIcon(resim));
    d->setToolTip(ipucu);
    d->setAutoRaise(true);
    return d;
}

} // namespace

Tpanelform::Tpanelform(PanelServisi &servis, QWidget *ebeveyn) : QMainWindow(ebeveyn), servis_(servis) {
    // The service may have no title yet; baslikDegisti replaces this fallback when one arrives.
    setWindowTitle(servis_.baslik().isEmpty() ? QStringLiteral("Velkora Panel") : servis_.baslik());
    resize(1000, 420);

    auto *merkez = new QWidget(this);
    auto *dikey = new QVBoxLayout(merkez);

    model_ = new CihazModeli(this);
    grid_ = new QTableView(merkez);
    grid_->setModel(model_);
    grid_->setItemDelegate(new SecimDelegesi(grid_));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setAlternatingRowColors(true);
    dikey->addWidget(grid_, 1);

    // Navigator: save, cancel, refresh only.
    navigator_ = new QWidget(merkez);
    auto *nav = new QHBoxLayout(navigator_);
    nav->setContentsMargins(0, 0, 0, 0);
    QToolButton *kaydet = navigatorDugmesi(navigator_, QStyle::SP_DialogSaveButton, QStringLiteral("Kaydet"));
    QToolButton *iptal = navigatorDugmesi(navigator_, QStyle::SP_DialogCancelButton, QStringLiteral("İptal"));
    QToolButton *yenile = navigatorDugmesi(navigator_, QStyle::SP_BrowserReload, QStringLiteral("Yenile"));
    nav->addWidget(kaydet);
    nav->addWidget(iptal);
    nav->addWidget(yenile);
    nav->addStretch(1);
    dikey->addWidget(navigator_);
    connect(kaydet, &QToolButton::clicked, this, &Tpanelform::navigatorKaydet);
    connect(iptal, &QToolButton::clicked, model_, &CihazModeli::iptal);
    connect(yenile, &QToolButton::clicked, this, [this] { gridYenile(true); });

    durumEtiketi_ = new QLabel(merkez);
    durumEtiketi_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    // The start may already have found the server away.
    durumEtiketi_->setText(servis_.veritabaniUyarisi());
    durumEtiketi_->setVisible(!servis_.veritabaniUyarisi().isEmpty());
    dikey->addWidget(durumEtiketi_);

    kapanisEtiketi_ = new QLabel(QStringLiteral("Program kapatılıyor"), merkez);
    kapanisEtiketi_->hide();
    ilerleme_ = new QProgressBar(merkez);
    ilerleme_->hide();
    dikey->addWidget(kapanisEtiketi_);
    dikey->addWidget(ilerleme_);

    auto *dugmeler = new QHBoxLayout;
    guncelButon_ = new QPushButton(QStringLiteral("Bağlantıları Güncelle"), merkez);
    kapiAcButon_ = new QPushButton(QStringLiteral("Kapıyı Aç"), merkez);
    cikisButon_ = new QPushButton(QStringLiteral("Çıkış"), merkez);
    kapiAcButon_->setVisible(servis_.ayarlar().ElleKapiAc);
    dugmeler->addWidget(guncelButon_);
    dugmeler->addWidget(kapiAcButon_);
    dugmeler->addStretch(1);
    dugmeler->addWidget(cikisButon_);
    dikey->addLayout(dugmeler);
    setCentralWidget(merkez);

    connect(guncelButon_, &QPushButton::clicked, this, &Tpanelform::GuncelButonClick);
    connect(kapiAcButon_, &QPushButton::clicked, this, &Tpanelform::KapiAcButonClick);
    connect(cikisButon_, &QPushButton::clicked, this, &Tpanelform::CikisButonClick);

    connect(&servis_, &PanelServisi::baslikDegisti, this, &QWidget::setWindowTitle);
    connect(&servis_, &PanelServisi::cihazlarDegisti, this, [this] {
        // Checked here to avoid a needless request, and again in listeGeldi because an edit can
        // begin between the request and its answer.
        if (!model_->duzenleniyor()) gridYenile();
    });
    connect(&servis_, &PanelServisi::cihazListesiGeldi, this, &Tpanelform::listeGeldi);
    connect(&servis_, &PanelServisi::kayitBitti, this, &Tpanelform::kayitBitti);
    // A state change goes straight to the model, so no list has to be fetched and edits in
    // progress are not reloaded.
    connect(&servis_, &PanelServisi::durumDegisti, model_, &CihazModeli::durumYaz);
    connect(&servis_, &PanelServisi::veritabaniDurumu, this, [this](bool bagli, const QString &mesaj) {
        durumEtiketi_->setText(mesaj);
        durumEtiketi_->setVisible(!bagli);
    });
    // Hiding these controls stops new saves, renewals and door releases from the window during
    // closing. The exit button stays, but FormCloseQuery ignores it once closing has begun.
    connect(&servis_, &PanelServisi::kapanisBasladi, this, [this](int toplam) {
        navigator_->hide();
        guncelButon_->hide();
        kapiAcButon_->hide();
        // A range of 0 to 0 would turn the bar into a busy indicator, so with no channels the
        // maximum is still 1.
        ilerleme_->setRange(0, std::max(toplam, 1));
        ilerleme_->setValue(0);
        ilerleme_->show();
        kapanisEtiketi_->show();
    });
    connect(&servis_, &PanelServisi::kapanisIlerledi, ilerleme_, &QProgressBar::setValue);
    connect(&servis_, &PanelServisi::kapandi, this, [this] {
        // Must be set before close(), because closeEvent would otherwise refuse and only hide the
        // window.
        bitti_ = true;
        if (tepsi_) tepsi_->hide();
        close();
    });

    // Without a system tray no icon is created, hence the test of tepsi_ in the kapandi handler.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tepsi_ = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
        tepsi_->setToolTip(QString::fromUtf8(kTepsiIpucu));
        auto *menu = new QMenu(this);
        menu->addAction(QStringLiteral("Göster"), this, &Tpanelform::GosterClick);
        menu->addAction(QStringLiteral("Kapat"), this, &Tpanelform::CikisButonClick);
        tepsi_->setContextMenu(menu);
        connect(tepsi_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger) GosterClick();
        });
        tepsi_->show();
    }
    // Anything but Yes, including dismissing the box, leaves the program running.
    soru_ = [this] {
        QMessageBox kutu(QMessageBox::Warning, QString(), QStringLiteral("Programdan çıkmak istediğinize emin misiniz? "),
                         QMessageBox::Yes | QMessageBox::No, this);
        return kutu.exec() == QMessageBox::Yes;
    };
    gridYenile();
}

void Tpanelform::gridYenile(bool elle) {
    if (!servis_.veritabaniBagli()) return;
    // Remembers a refresh asked for by hand until a list arrives. An automatic request made in
    // between cannot cancel it, and listeGeldi clears it on loading, so later automatic refreshes
    // respect edits again.
    elleYenile_ = elleYenile_ || elle;
    servis_.cihazListesiIste();
}

void Tpanelform::listeGeldi(const CihazListesi &liste) {
    // Edits in progress stay unless the operator asked for the refresh.
    if (model_->duzenleniyor() && !elleYenile_) return;
    elleYenile_ = false;
    model_->yukle(liste);
    grid_->resizeColumnsToContents();
}

void Tpanelform::navigatorKaydet() {
    if (!servis_.veritabaniBagli()) {
        QMessageBox::warning(this, QStringLiteral("UYARI"), QStringLiteral("Veritabanı bağlantısı yok; kaydedilemedi."));
        return;
    }
    if (!kaydedilen_.isEmpty()) return; // the previous save has not answered yet
    // The rows sent double as the mark of a save under way: the list stays filled until kayitBitti
    // empties it. With no changed rows it stays empty and nothing is sent.
    kaydedilen_ = model_->degisenler();
    if (kaydedilen_.isEmpty()) return;
    servis_.cihazlariKaydet(kaydedilen_);
}

void Tpanelform::kayitBitti(bool tamam, const QString &mesaj) {
    // Emptied before the message box opens, since its event loop can run other slots. It is
    // emptied on failure too, so the operator can save again. The model is told of the written
    // rows only on success.
    const QList<CihazSatiri> yazilan = std::exchange(kaydedilen_, {});
    if (!tamam) {
        qCWarning(lcPanel).noquote() << "Cihazlar kaydedilemedi:" << mesaj;
        QMessageBox::warning(this, QStringLiteral("UYARI"), mesaj);
        return;
    }
    model_->kaydedildi(yazilan);
}

void Tpanelform::showEvent(QShowEvent *e) {
    QMainWindow::showEvent(e);
    servis_.kanallariBaslat(); // once per run; later showings from the tray do nothing
}

void Tpanelform::closeEvent(QCloseEvent *e) {
    // A real exit runs from CikisButonClick through the question and kapanisBaslat to kapandi,
    // which sets bitti_ and closes the window again.
    if (bitti_) {
        e->accept();
        return;
    }
    // The close box only hides the window; the channels keep running.
    e->ignore();
    hide();
}

void Tpanelform::GosterClick() {
    // Clears the minimized bit first, as show() alone would leave a minimized window minimized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void Tpanelform::CikisButonClick() { FormCloseQuery(); }

void Tpanelform::FormCloseQuery() {
    // Keeps a second press during closing from asking the question again.
    if (servis_.kapaniyor()) return;
    if (!soru_()) return;
    servis_.kapanisBaslat();
}

void Tpanelform::GuncelButonClick() { servis_.baglantilariYenile(); }

void Tpanelform::KapiAcButonClick() {
    const int satir = grid_->currentIndex().row();
    // With no current cell the index is invalid and its row is -1.
    if (satir < 0) return;
    // The row's state goes along because the service releases the door only when it is 1.
    servis_.kapiyiElleAc(model_->cihazNo(satir), model_->durum(satir));
}

} // namespace velkora::panel
