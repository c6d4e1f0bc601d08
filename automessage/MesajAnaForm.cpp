/*
 * Shows the service's queue in a grid and its messages in a label, and passes the user's wish to
 * quit back to it. Work arrives by signal: kuyrukDegisti reruns the queue query, while hataOlustu
 * and kanalDurumu write to the same label, so the newest text replaces the one before. Quitting
 * goes through ProgramKapa, and closeEvent asks the service whether that was requested. The
 * service is held by reference and must outlive the window.
 */
#include "automessage/MesajAnaForm.h"

#include "automessage/MesajServisi.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QVBoxLayout>

namespace velkora {

const QString TMesajAnaForm::kCikisSorusu =
    QStringLiteral("Mesaj gönderim programından çıkmak istediğinize emin misiniz? ");

TMesajAnaForm::TMesajAnaForm(MesajServisi &servis, QWidget *ust) : QWidget(ust), servis_(servis) {
    setWindowTitle(QStringLiteral("Mesaj Gönderim Modülü"));
    resize(720, 420);

    // Set before any action can call it, and replaceable afterwards. Only an explicit Yes counts
    // as consent; closing the box another way does not.
    soru = [](QWidget *ebeveyn, const QString &metin) {
        QMessageBox kutu(QMessageBox::Warning, QString(), metin, QMessageBox::Yes | QMessageBox::No, ebeveyn);
        return kutu.exec() == QMessageBox::Yes;
    };

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    model_ = new QSqlQueryModel(this);
    DBGrid1->setModel(model_);

    CikisButon = new QPushButton(QStringLiteral("Kapat"), this);
    CikisButon->setObjectName(QStringLiteral("CikisButon"));
    // The button quits without a question; only the tray entry, through k1Click, asks first.
    connect(CikisButon, &QPushButton::clicked, &servis_, &MesajServisi::ProgramKapa);

    durumEtiketi = new QLabel(this);
    durumEtiketi->setWordWrap(true);

    auto *alt = new QHBoxLayout;
    alt->addWidget(durumEtiketi, 1);
    alt->addWidget(CikisButon);
    auto *duzen = new QVBoxLayout(this);
    duzen->addWidget(DBGrid1, 1);
    duzen->addLayout(alt);

    PopupMenu1 = new QMenu(this);
    Gster1 = PopupMenu1->addAction(QStringLiteral("Göster"));
    k1 = PopupMenu1->addAction(QStringLiteral("Kapat"));
    connect(Gster1, &QAction::triggered, this, &TMesajAnaForm::Gster1Click);
    connect(k1, &QAction::triggered, this, &TMesajAnaForm::k1Click);

    trayikon = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation), this);
    trayikon->setToolTip(QStringLiteral("Zelvaris Velkora Pulsend"));
    trayikon->setContextMenu(PopupMenu1);
    // A double click may also arrive with a Trigger, which does no harm because showing the window
    // twice changes nothing. A context click is left out, as it opens the menu.
    connect(trayikon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason neden) {
        if (neden == QSystemTrayIcon::DoubleClick || neden == QSystemTrayIcon::Trigger) Gster1Click();
    });
    // The icon object exists even without a system tray, so trayikon is never null once the
    // constructor is done.
    if (QSystemTrayIcon::isSystemTrayAvailable()) trayikon->show();

    connect(&servis_, &MesajServisi::kuyrukDegisti, this, &TMesajAnaForm::kuyruguGoster);
    connect(&servis_, &MesajServisi::hataOlustu, this, [this](const QString &metin) { durumYaz(metin); });
    // The service sends an empty text when a channel is reached again, which clears the label.
    connect(&servis_, &MesajServisi::kanalDurumu, this, [this](const QString &metin) { durumYaz(metin); });
}

void TMesajAnaForm::kuyruguGoster() {
    const QSqlDatabase db = servis_.veritabani();
    // Without an open connection the grid is emptied, so old rows are not mistaken for the present
    // queue.
    if (!db.isValid() || !db.isOpen()) {
        model_->clear();
        return;
    }
    model_->setQuery(QSqlQuery(MesajServisi::kKuyrukSorgusu, db));
    if (model_->lastError().isValid()) {
        durumYaz(model_->lastError().text());
        return;
    }
    // Column numbers follow the SELECT list of kKuyrukSorgusu: 0 id, 1 Mesaj, 2 Telefonlar, 3
    // HataKodu, 4 Durum. A change of order there has to be repeated here.
    model_->setHeaderData(2, Qt::Horizontal, QStringLiteral("Telefonlar"));
    model_->setHeaderData(3, Qt::Horizontal, QStringLiteral("Hata Kodu"));
    DBGrid1->setColumnHidden(0, true);
    // Hides Tip, MesajID, TabloID, MailAdres and GonderimSekli, columns 5 to 9, which the
    // dispatcher needs but the grid does not show.
    for (int c = 5; c < model_->columnCount(); ++c) DBGrid1->setColumnHidden(c, true);
}

void TMesajAnaForm::durumYaz(const QString &metin) { durumEtiketi->setText(metin); }

void TMesajAnaForm::Gster1Click() {
    // showNormal brings back a hidden or minimised window; raise and activateWindow then ask for
    // it to be in front and have the focus.
    showNormal();
    raise();
    activateWindow();
}

void TMesajAnaForm::k1Click() {
    if (soru(this, kCikisSorusu)) servis_.ProgramKapa();
}

// An ignored event leaves the window open and visible; it is not hidden to the tray either.
void TMesajAnaForm::closeEvent(QCloseEvent *olay) {
    if (servis_.cikisIstendi()) olay->accept();
    else olay->ignore();
}

} // namespace velkora
