#pragma once
// The main window's side panel: the five photograph slots of the last
// passages (newest on top) and under them the warnings, each with its close
// button. The panel only shows; closing a warning is asked of its owner.

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace velkora::desk {

struct UyariSatiri;

class YanPanel : public QWidget {
    Q_OBJECT
public:
    explicit YanPanel(QWidget *ebeveyn = nullptr);

    // Slot n (0 = newest): card, name and photo (an empty or unreadable photo shows the blank one).
    void slotGoster(int n, const QString &kart, const QString &isim, const QByteArray &resim);
    void uyariEkle(const UyariSatiri &u);
    void uyariKaldir(quint32 id);
    // A removal failed: the close buttons pressed meanwhile work again.
    void kapatmaBasarisiz();

    QLabel *slotKart(int n) const { return slotKart_[n]; }
    QLabel *slotIsim(int n) const { return slotIsim_[n]; }
    QLabel *slotResim(int n) const { return slotResim_[n]; }
    QWidget *uyariListesi() const { return uyariIcerik_; }
    QPushButton *uyariBasligi() const { return uyariBaslik_; }

signals:
    // The close button of a warning was pressed (it stays disabled until the
    // warning goes or kapatmaBasarisiz()).
    void uyariKapatIstendi(quint32 id);

private:
    void uyariPaneliBoyutu();

    QLabel *slotResim_[5] = {};
    QLabel *slotKart_[5] = {};
    QLabel *slotIsim_[5] = {};
    QWidget *uyariPaneli_ = nullptr;
    QPushButton *uyariBaslik_ = nullptr;
    QScrollArea *uyariKaydirma_ = nullptr;
    QWidget *uyariIcerik_ = nullptr;
    QVBoxLayout *uyariDuzen_ = nullptr;
    bool uyariBuyuk_ = false;
};

} // namespace velkora::desk
