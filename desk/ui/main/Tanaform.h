#pragma once
// The desk's main window: menus, toolbar and the navigation bar (every entry
// by the user's rights), the movement grid, the five photograph slots, the
// warnings, and on the device station the tray, the connecting window and the
// test trigger.

#include "desk/main/Yetkiler.h"

#include <QHash>
#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTableView;
class QToolBox;

namespace velkora {
class MesajAyarlari;
}

namespace velkora::desk {

class AnaPencereDenetcisi;
class CihazIstasyonu;
class HareketModeli;
class MasaOturumu;
class Tbaglanform;
class Tpersonelform;
class YanPanel;

class Tanaform : public QMainWindow {
    Q_OBJECT
public:
    // `surumMetni`: FileDescription and FileVersion (the about window);
    // `baslik`: the title text.
    Tanaform(MasaOturumu &oturum, QString surumMetni, QString baslik, QWidget *ebeveyn = nullptr);
    ~Tanaform() override;

    // After a successful login: rights, the device station or the plain desk's
    // feed timer, the photographs, the title.
    void oturumuBaslat();

    // An entry chosen (menu, toolbar, navigation bar).
    void girdiSec(const Girdi &g);
    // Closing sequence ("Çıkış", "Programı Kapat", tray "Kapat").
    void programkapa();

    // Messages go through here (tests replace it).
    using Mesaj = std::function<void(QMessageBox::Icon, const QString &baslik, const QString &metin)>;
    using Soru = std::function<bool(QMessageBox::Icon, const QString &baslik, const QString &metin)>;
    void setMesaj(Mesaj m) { mesaj_ = std::move(m); }
    void setSoru(Soru s) { soru_ = std::move(s); }
    // Windows are opened through here (tests look at them instead of running them).
    void setPencereAc(std::function<void(QDialog &)> f) { pencereAc_ = std::move(f); }

    // For tests and the benchmark.
    QAction *eylem(Yer yer, const QString &baslik) const;
    QToolBox *gezinti() const { return gezinti_; }
    QTableView *izgara() const { return izgara_; }
    HareketModeli *model() const { return model_; }
    QCheckBox *tabloyuGuncelle() const { return guncelle_; }
    AnaPencereDenetcisi *denetci() const { return denetci_.get(); }
    CihazIstasyonu *istasyon() const { return istasyon_.get(); }
    YanPanel *yanPanel() const { return yanPanel_; }
    QLabel *slotKart(int n) const;
    QLabel *slotIsim(int n) const;
    QLabel *slotResim(int n) const;
    QWidget *uyariListesi() const;
    QPushButton *uyariBasligi() const;
    QFrame *testPaneli() const { return testPaneli_; }
    QWidget *testKutulari() const { return testKutulari_; }
    QLineEdit *testKart() const { return testKart_; }
    QLineEdit *testCihaz() const { return testCihaz_; }
    QPushButton *testButonu() const { return testButon_; }
    Tbaglanform *baglanform() const { return baglanform_; }
    int raporNo() const { return raporNo_; }
    bool kapaniyor() const { return kapaniyor_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void menuleriKur();
    void merkeziKur();
    void istasyonuKur();
    void kapiAyarlariniAc();
    void uyeKancalariniBagla(Tpersonelform &f);
    void bitir();

    MasaOturumu &oturum_;
    QString surumMetni_;
    QString baslik_;
    Mesaj mesaj_;
    Soru soru_;
    std::function<void(QDialog &)> pencereAc_;
    QHash<QString, QAction *> eylemler_; // "yer/baslik"
    QMenu *raporAcilir_ = nullptr;
    QToolBox *gezinti_ = nullptr;
    QTableView *izgara_ = nullptr;
    HareketModeli *model_ = nullptr;
    QCheckBox *guncelle_ = nullptr;
    YanPanel *yanPanel_ = nullptr;
    QFrame *testPaneli_ = nullptr;
    QWidget *testKutulari_ = nullptr;
    QLineEdit *testKart_ = nullptr;
    QLineEdit *testCihaz_ = nullptr;
    QPushButton *testButon_ = nullptr;
    Tbaglanform *baglanform_ = nullptr;
    QSystemTrayIcon *tepsi_ = nullptr;
    std::unique_ptr<AnaPencereDenetcisi> denetci_;
    // MesajAyar.ini as read once; the message settings window keeps it current.
    std::unique_ptr<MesajAyarlari> mesajAyarlari_;
    std::unique_ptr<CihazIstasyonu> istasyon_;
    int raporNo_ = -1;
    bool kapaniyor_ = false;
    bool basladi_ = false;
};

} // namespace velkora::desk
