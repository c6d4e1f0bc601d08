/*
 * Shows the outgoing queue in a read-only table with a status line below it, and keeps a tray icon
 * for bringing the window back or quitting. Data flows from MesajServisi: its change signal
 * reloads the whole table, and its error and channel texts go to the label. Quitting flows the
 * other way: the form asks the service to end the program and accepts a close event only once the
 * service says that an exit was requested.
 */
#include "automessage/TMesajAnaForm.h"

#include "automessage/MesajServisi.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QVBoxLayout>

namespace velkora {

const QString TMesajAnaForm::kCikisSorusu = QStringLiteral("Mesaj gönderim programından çıkmak istediğinize emin misiniz? ");

// The service is kept by reference and must outlive the form. The table starts empty; rows appear
// with the first call of kuyruguGoster.
TMesajAnaForm::TMesajAnaForm(MesajServisi &servis, QWidget *ust) : QWidget(ust), servis_(servis) {
    setWindowTitle(QStringLiteral("Mesaj Gönderim Modülü"));
    resize(820, 420);

    // Only Yes gives true, so dismissing the box in another way counts as a refusal.
    soru = [](QWidget *ebeveyn, const QString &metin) {
        QMessageBox kutu(QMessageBox::Warning, QString(), metin, QMessageBox::Yes | QMessageBox::No, ebeveyn);
        return kutu.exec() == QMessageBox::Yes;
    };

    kuyrukTablosu_ = new QTableView(this);
    kuyrukTablosu_->setObjectName(QStringLiteral("kuyrukTablosu"));
    kuyrukTablosu_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    kuyrukTablosu_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The column order here must match the order of the cells built in kuyruguGoster.
    model_ = new QStandardItemModel(0, 4, this);
    model_->setHorizontalHeaderLabels(
        {QStringLiteral("Mesaj"), QStringLiteral("Telefonlar"), QStringLiteral("Hata Kodu"), QStringLiteral("Durum")});
    kuyrukTablosu_->setModel(model_);
    // The message takes the room; a list of numbers gets a wide column of its
    // own and shows whole in its tip; the two codes fit their captions.
    QHeaderView *baslik = kuyrukTablosu_->horizontalHeader();
    // With the last section stretching too, the status column would compete with the message
    // column for the spare width.
    baslik->setStretchLastSection(false);
    baslik->setSectionResizeMode(0, QHeaderView::Stretch);
    baslik->setSectionResizeMode(1, QHeaderView::Interactive);
    baslik->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    baslik->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // This is only a starting width; the user can drag the column because its mode is Interactive.
    baslik->resizeSection(1, 230);
    baslik->setMinimumSectionSize(60);

    kapatDugmesi_ = new QPushButton(QStringLiteral("Kapat"), this);
    kapatDugmesi_->setObjectName(QStringLiteral("kapatDugmesi"));
    // This button ends the program without a question, whereas the tray entry of the same name
    // asks first through kapatSecildi.
    connect(kapatDugmesi_, &QPushButton::clicked, &servis_, &MesajServisi::ProgramKapa);

    durumEtiketi_ = new QLabel(this);
    durumEtiketi_->setWordWrap(true);

    auto *alt = new QHBoxLayout;
    alt->addWidget(durumEtiketi_, 1);
    alt->addWidget(kapatDugmesi_);
    auto *duzen = new QVBoxLayout(this);
    duzen->addWidget(kuyrukTablosu_, 1);
    duzen->addLayout(alt);

    // The form is the parent because setContextMenu does not take ownership of the menu.
    tepsiMenusu_ = new QMenu(this);
    tepsiMenusu_->setObjectName(QStringLiteral("tepsiMenusu"));
    gosterEylemi_ = tepsiMenusu_->addAction(QStringLiteral("Göster"));
    gosterEylemi_->setObjectName(QStringLiteral("gosterEylemi"));
    kapatEylemi_ = tepsiMenusu_->addAction(QStringLiteral("Kapat"));
    kapatEylemi_->setObjectName(QStringLiteral("kapatEylemi"));
    connect(gosterEylemi_, &QAction::triggered, this, &TMesajAnaForm::gosterSecildi);
    connect(kapatEylemi_, &QAction::triggered, this, &TMesajAnaForm::kapatSecildi);

    tepsiSimgesi_ = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation), this);
    tepsiSimgesi_->setObjectName(QStringLiteral("tepsiSimgesi"));
    tepsiSimgesi_->setToolTip(QStringLiteral("Zelvaris Velkora Pulsend"));
    tepsiSimgesi_->setContextMenu(tepsiMenusu_);
    // A double click may report Trigger as well, which does no harm, since showing the window
    // twice changes nothing.
    connect(tepsiSimgesi_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason neden) {
        if (neden == QSystemTrayIcon::DoubleClick || neden == QSystemTrayIcon::Trigger) gosterSecildi();
    });
    // Without a system tray the icon is not shown, and the button in the window remains the way to
    // quit.
    if (QSystemTrayIcon::isSystemTrayAvailable()) tepsiSimgesi_->show();

    connect(&servis_, &MesajServisi::kuyrukDegisti, this, &TMesajAnaForm::kuyruguGoster);
    connect(&servis_, &MesajServisi::hataOlustu, this, [this](const QString &metin) { durumYaz(metin); });
    connect(&servis_, &MesajServisi::kanalDurumu, this, [this](const QString &metin) { durumYaz(metin); });
}

// Rebuilds all rows from a fresh read. If the read fails, the old rows stay and the error goes to
// the status line.
void TMesajAnaForm::kuyruguGoster() {
    const Sonuc<QList<KuyrukGorunumu>> satirlar = servis_.kuyrukGorunumu();
    if (!satirlar) {
        durumYaz(satirlar.hata());
        return;
    }
    // Dropping the rows deletes their items but keeps the captions, which clear() would remove
    // too.
    model_->setRowCount(0);
    for (const KuyrukGorunumu &k : *satirlar) {
        QList<QStandardItem *> hucreler{new QStandardItem(k.Mesaj), new QStandardItem(k.Telefonlar),
                                        new QStandardItem(k.HataKodu), new QStandardItem(QString::number(k.Durum))};
        // The queue record's id travels hidden in the first cell, so a row can be matched to its
        // record without a visible column.
        hucreler.first()->setData(k.id, Qt::UserRole);
        hucreler[0]->setToolTip(k.Mesaj);
        // The cell keeps the list as stored; only a copy for the tip is spaced out, so "1;2" reads
        // "1; 2".
        hucreler[1]->setToolTip(QString(k.Telefonlar).replace(u';', QStringLiteral("; ")));
        model_->appendRow(hucreler);
    }
}

// Errors and channel states share this one label, so the latest text replaces the one before.
void TMesajAnaForm::durumYaz(const QString &metin) { durumEtiketi_->setText(metin); }

// showNormal brings back a hidden or minimized window, but it could still lie behind others, hence
// the raise and the request for focus.
void TMesajAnaForm::gosterSecildi() {
    showNormal();
    raise();
    activateWindow();
}

void TMesajAnaForm::kapatSecildi() {
    if (soru(this, kCikisSorusu)) servis_.ProgramKapa();
}

// Until the service reports a requested exit, closing from the title bar is ignored and the window
// stays open.
void TMesajAnaForm::closeEvent(QCloseEvent *olay) {
    if (servis_.cikisIstendi()) olay->accept();
    else olay->ignore();
}

} // namespace velkora
