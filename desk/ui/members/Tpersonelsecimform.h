#pragma once
// "Personel Seçimi": the member selection dialog of the reports and the bulk
// message windows. Criteria (card range, groups, interest areas, sex), a
// search, hand-picked rows ("Seç"); "Tamam" hands back the member ids shown
// (or the rows selected), which the caller binds as values. An empty list
// means nobody.
//
//   UyeSecimDeposu secim(oturum.baglanti());
//   TRaporForm f(ayar, yetki, uyeSecici(secim));
//   if (auto idler = uyeSecimiYap(secim, this)) ...

#include "desk/members/UyeSecimi.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace velkora::desk {

class SecimModeli;

class Tpersonelsecimform : public QDialog {
    Q_OBJECT
public:
    // Reads the members and the lists; a failure is in yuklemeHatasi().
    explicit Tpersonelsecimform(UyeSecimDeposu &depo, QWidget *ebeveyn = nullptr);
    ~Tpersonelsecimform() override;

    const QString &yuklemeHatasi() const { return yuklemeHatasi_; }
    // After "Tamam": the chosen ids in display order, and their display form.
    const QList<int> &sonuc() const { return sonuc_; }
    QString sonucMetni() const { return UyeSecimi::listeMetni(sonuc_); }
    const UyeSecimi &secim() const { return secim_; }

    QComboBox *kartindan() const { return kartindan_; }
    QComboBox *kartina() const { return kartina_; }
    QToolButton *grupKutusu() const { return gruplar_; }
    QToolButton *ilgiKutusu() const { return ilgiler_; }
    QComboBox *cinsiyet() const { return cinsiyet_; }
    QLineEdit *aramaKutusu() const { return ara_; }
    QTableView *izgara() const { return izgara_; }
    QPushButton *buton(const QString &baslik) const; // "Seç", "Filtreyi temizle", "Tamam", "İptal"
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }

    // `DoFilter`: the criteria boxes as they stand.
    void DoFilter();
    // "Seç": only the selected rows remain.
    void sec();
    void filtreyiTemizle();
    // Double click on the row: the range shortcut.
    void aralikKisayolu(int satir);
    // "Tamam".
    void tamam();
    // The criteria the boxes show.
    SecimKriterleri kriterler() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QList<int> seciliIdler() const;
    void gorunumuYenile();
    static QString cokluMetin(QToolButton *b);

    UyeSecimDeposu &depo_;
    UyeSecimi secim_;
    SecimModeli *model_;
    QString yuklemeHatasi_;
    QList<int> sonuc_;
    bool guncelleniyor_ = false;
    QComboBox *kartindan_, *kartina_, *cinsiyet_;
    QToolButton *gruplar_, *ilgiler_;
    QLineEdit *ara_;
    QTableView *izgara_;
    QList<QPair<QString, QPushButton *>> butonlar_;
    std::function<void(const QString &)> mesaj_;
};

// Opens the dialog modally over the store: the chosen ids, or nullopt when it
// was cancelled (or could not read the members; the user was told).
std::optional<QList<int>> uyeSecimiYap(UyeSecimDeposu &depo, QWidget *ebeveyn);
// The same as a callback for windows that take one (reports, bulk messages);
// the store must outlive the callback.
std::function<std::optional<QList<int>>(QWidget *)> uyeSecici(UyeSecimDeposu &depo);

} // namespace velkora::desk
