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
class QSqlQueryModel;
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

    void kuyruguGoster(); // refreshes the grid from the database
    void durumYaz(const QString &metin);

    QTableView *DBGrid1 = nullptr;
    QPushButton *CikisButon = nullptr;
    QSystemTrayIcon *trayikon = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Gster1 = nullptr;
    QAction *k1 = nullptr;
    QLabel *durumEtiketi = nullptr;

    void Gster1Click();
    void k1Click();

protected:
    void closeEvent(QCloseEvent *olay) override; // FormCloseQuery

private:
    MesajServisi &servis_;
    QSqlQueryModel *model_ = nullptr;
};

} // namespace velkora
