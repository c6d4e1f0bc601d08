#pragma once
// "Ziyaret Raporları": the visits, or the passages made during them, for a
// date range, one visitor or all, a visit state and (passages) permission,
// direction, door groups and devices; grouped by visitor or not; previewed,
// printed, exported as a spreadsheet or PDF. The report runs on a worker with
// its own connection, so the desk never waits for it.

#include "desk/ui/visitors/ZiyaretOrtami.h"
#include "reports/RaporTablosu.h"
#include "reports/ui/RaporGorunumu.h"

#include <QFutureWatcher>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace velkora::desk {

struct ZiyaretRaporCevabi {
    bool tamam = false;
    QString hata;
    rapor::Tablo tablo;
};

class Tziyaretraporform : public QDialog {
    Q_OBJECT
public:
    Tziyaretraporform(ZiyaretOrtami &ortam, QWidget *ebeveyn = nullptr);
    ~Tziyaretraporform() override;

    QRadioButton *secenek(const QString &baslik) const;
    QPushButton *buton(const QString &baslik) const;
    QCheckBox *tumZiyaretciler() const { return tumZiyaretciler_; }
    QDateEdit *ilkTarih() const { return bas_; }
    QDateEdit *sonTarih() const { return bit_; }
    QListWidget *kapiListesi() const { return kapilar_; }
    QListWidget *cihazListesi() const { return cihazlar_; }
    QGroupBox *gecisSuzgecleri() const { return gecisSuzgec_; }
    QTreeView *izgara() const { return izgara_; }
    QLabel *baslikEtiketi() const { return baslik_; }
    const rapor::Tablo &tablo() const { return tablo_; }
    bool calisiyor() const { return izleyici_.isRunning(); }
    void setZiyaretciSec(std::function<int()> f) { ziyaretciSec_ = std::move(f); }
    void setOnizle(std::function<void()> f) { onizle_ = std::move(f); }

    void raporCikar();
    void excelAktar();
    void grupla();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void listeleriKur();
    void turDegisti();
    void bitti();
    void onizle();

    ZiyaretOrtami &ortam_;
    int ziyaretciId_ = -1;
    QHash<QString, QRadioButton *> secenekler_;
    QList<QPushButton *> butonlar_;
    QCheckBox *tumZiyaretciler_;
    QLabel *ziyaretciAdi_;
    QDateEdit *bas_, *bit_;
    QGroupBox *gecisSuzgec_;
    QListWidget *kapilar_, *cihazlar_;
    QLabel *baslik_;
    QTreeView *izgara_;
    rapor::RaporModeli *model_;
    rapor::Tablo tablo_;
    QFutureWatcher<ZiyaretRaporCevabi> izleyici_;
    std::function<int()> ziyaretciSec_;
    std::function<void()> onizle_;
};

} // namespace velkora::desk
