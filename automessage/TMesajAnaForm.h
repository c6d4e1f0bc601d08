#pragma once
// TMesajAnaForm, the message service's window: the queue grid, "Kapat", the
// tray icon with "Göster" and "Kapat". The close box never closes it; only
// ProgramKapa (through "Kapat") ends the program.

#include <QWidget>
#include <functional>

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QSystemTrayIcon;
class QTableView;

namespace velkora {

class MesajServisi;

class TMesajAnaForm : public QWidget {
    Q_OBJECT
public:
    static const QString kCikisSorusu;

    explicit TMesajAnaForm(MesajServisi &servis, QWidget *ust = nullptr);

    // The Yes/No question of the tray's "Kapat"; tests replace it.
    std::function<bool(QWidget *, const QString &)> soru;

    void kuyruguGoster(); // refreshes the grid from the service's queue rows
    void durumYaz(const QString &metin);

    // The tray menu's "Göster" and "Kapat" (the latter asks first).
    void gosterSecildi();
    void kapatSecildi();

protected:
    void closeEvent(QCloseEvent *olay) override; // FormCloseQuery

private:
    MesajServisi &servis_;
    QTableView *kuyrukTablosu_ = nullptr;
    QStandardItemModel *model_ = nullptr;
    QPushButton *kapatDugmesi_ = nullptr;
    QSystemTrayIcon *tepsiSimgesi_ = nullptr;
    QMenu *tepsiMenusu_ = nullptr;
    QAction *gosterEylemi_ = nullptr;
    QAction *kapatEylemi_ = nullptr;
    QLabel *durumEtiketi_ = nullptr;
};

} // namespace velkora
