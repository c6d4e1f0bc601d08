#pragma once
// The report window: filters for the chosen kind, the grid with its groups and
// footers, print preview and printing, export. Reports run on a worker with
// their own connection; the window shows progress and can cancel.
//
// The desk creates it once and opens it per menu entry:
//   TRaporForm f(ayar, kullanici.raporlar, [](QWidget *w) { return uyeSecimi(w); });
//   f.goster(RaporTuru::UyeAktivite);

#include "db/BaglantiAyarlari.h"
#include "reports/Aktarim.h"
#include "reports/RaporCalistirici.h"
#include "reports/ui/DisaAktarma.h"

#include <QDialog>
#include "reports/ui/RaporGorunumu.h"
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace velkora::rapor {

class TRaporForm : public QDialog {
    Q_OBJECT
public:
    // Opens the member selection dialog; nullopt when it was cancelled.
    using UyeSecici = std::function<std::optional<QList<int>>(QWidget *ebeveyn)>;

    TRaporForm(BaglantiAyarlari ayar, bool raporYetkisi, UyeSecici uyeSecici, QWidget *ebeveyn = nullptr);
    ~TRaporForm() override;

    // Title, filters and grid for `tur`; forgets the member selection, refills the check lists.
    void hazirla(RaporTuru tur);
    // hazirla + shown modally; without the right, the refusal message instead.
    int goster(RaporTuru tur);

    // "Rapor Çıkar": checks the input and starts the report.
    void raporCikar();
    void onizle();
    void excelAktar();
    void disaAktar(AktarimBicimi b);

    RaporTuru tur() const { return tur_; }
    const Tablo &tablo() const { return tablo_; }
    bool calisiyor() const { return calistirici_.calisiyor(); }
    QTreeView *izgara() const { return izgara_; }

    // Messages, questions and file names go through these, so a test can answer them.
    std::function<void(const QString &baslik, const QString &metin)> uyari;
    std::function<bool(const QString &soru)> onayla;
    KayitYeriSorusu kayitYeri = kayitYeriSor;
    // Where the export dialogs open (the settings folder's "Documents").
    QString belgeKlasoru;

    // Closing by any way ("Kapat ", the close box, Esc): stops a running report,
    // forgets the member selection and unticks "Tüm Üyeler".
    void done(int sonuc) override;

signals:
    void raporBitti(bool tamam);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void seceneklerGeldi(const QList<Secenek> &kapilar, const QList<Secenek> &cihazlar, const QString &hata);
    void sonucGeldi(const RaporSonucu &s);
    RaporFiltresi filtre() const;
    void calisiyorGoster(bool c);
    void sonucuBosalt();
    void secimleriSakla() const;
    void kapanirken();

    BaglantiAyarlari ayar_;
    bool yetki_;
    UyeSecici uyeSecici_;
    RaporCalistirici calistirici_;
    RaporTuru tur_ = RaporTuru::AyrintiliGecis;
    std::optional<QList<int>> secim_;
    Tablo tablo_;
    bool ilerlemeBekleniyor_ = false;
    RaporModeli model_;

    QGroupBox *tarihKutusu_, *uyeKutusu_, *kapiKutusu_, *izinKutusu_, *yonKutusu_, *odemeKutusu_, *durumKutusu_;
    QLabel *tarihindenEtiket_, *tarihineEtiket_, *kapiOzet_, *cihazEtiket_, *cihazOzet_, *alanOzet_, *asama_;
    QDateEdit *tarihinden_, *tarihine_;
    QCheckBox *tumUyeler_;
    QPushButton *uyeSecimi_, *raporCikar_, *onizleme_, *excel_, *disa_, *iptal_, *kapat_;
    QListWidget *kapilar_, *cihazlar_, *alanlar_;
    QButtonGroup *izin_, *yon_, *odeme_, *durum_;
    QLineEdit *gun_;
    QProgressBar *ilerleme_;
    QTreeView *izgara_;
};

} // namespace velkora::rapor
