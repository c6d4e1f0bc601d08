#pragma once
// The code-list editor ("Bölümler"): a grid of codes and their names, written
// at once, for the member groups ("Grup Tanımları") or the interest-area codes
// ("İlgi Alanları Kodları"), as its store says. A refused change is shown and
// the row keeps what was typed until the user corrects it or cancels.

#include "desk/members/KodListeleri.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace velkora::desk {

class Tbolumform : public QDialog {
    Q_OBJECT
public:
    explicit Tbolumform(KodListesiDeposu &depo, QWidget *ebeveyn = nullptr);

    QTableWidget *izgara() const { return izgara_; }
    // Navigator: "Ekle", "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile".
    QPushButton *buton(const QString &baslik) const;
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }
    void setSoru(std::function<bool(const QString &)> f) { soru_ = std::move(f); }

    void yenile();
    void ekle();
    void sil();
    // Writes the current row when it has changes; false when refused.
    bool kaydet();
    // Rows with changes not yet written.
    bool degisiklikVar() const;

protected:
    void done(int r) override;

private:
    void hucreDegisti(QTableWidgetItem *o);
    bool satirKaydet(int r);
    void satirYaz(int r, const KodSatiri &s);

    KodListesiDeposu &depo_;
    QTableWidget *izgara_;
    QList<QPair<QString, QPushButton *>> butonlar_;
    bool dolduruluyor_ = false;
    std::function<void(const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
};

} // namespace velkora::desk
