#pragma once
// The panel's window: device grid with its navigator, the buttons, the tray
// icon and the closing sequence's progress. All behaviour is the service's.

#include <QMainWindow>
#include <QList>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTableView;
class QWidget;

namespace velkora {
struct CihazListesi;
struct CihazSatiri;
} // namespace velkora

namespace velkora::panel {

class CihazModeli;
class PanelServisi;
using velkora::CihazSatiri;

class Tpanelform : public QMainWindow {
    Q_OBJECT
public:
    explicit Tpanelform(PanelServisi &servis, QWidget *ebeveyn = nullptr);

    // Restores the window and brings it to the front (tray "Göster", second start).
    void GosterClick();
    // "Çıkış" and tray "Kapat": the question, then the closing sequence.
    void CikisButonClick();
    void GuncelButonClick();
    void KapiAcButonClick();

    QTableView *grid() const { return grid_; }
    CihazModeli *model() const { return model_; }
    // Answer of the closing question; tests replace the message box.
    void setSoru(std::function<bool()> soru) { soru_ = std::move(soru); }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormCloseQuery();
    // Asks the service for the rows; `elle`: the navigator's refresh (drops edits).
    void gridYenile(bool elle = false);
    void listeGeldi(const CihazListesi &liste);
    void navigatorKaydet();
    void kayitBitti(bool tamam, const QString &mesaj);

    PanelServisi &servis_;
    CihazModeli *model_;
    QTableView *grid_;
    QWidget *navigator_;
    QPushButton *guncelButon_;
    QPushButton *kapiAcButon_;
    QPushButton *cikisButon_;
    QLabel *durumEtiketi_;
    QLabel *kapanisEtiketi_;
    QProgressBar *ilerleme_;
    QSystemTrayIcon *tepsi_ = nullptr;
    std::function<bool()> soru_;
    bool bitti_ = false;
    bool elleYenile_ = false;
    QList<CihazSatiri> kaydedilen_; // rows on their way to the store
};

} // namespace velkora::panel
