#pragma once
// "Ziyaretçi Seçimi": the visitors whose name or identity number starts with
// the search text; the selected one's details; deleting a visitor (refused
// while the visitor is inside). Result: the visitor id, or -4 without a choice.

#include "desk/ui/visitors/ZiyaretOrtami.h"

class QLineEdit;
class QPlainTextEdit;

namespace velkora::desk {

// Upper case as Turkish writes it ("i" -> "İ"), keeping the cursor.
void buyukHarfKutusu(QLineEdit *kutu);

class Tziyaretcisecform : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSecimYok = -4;

    Tziyaretcisecform(ZiyaretOrtami &ortam, QWidget *ebeveyn = nullptr);

    int secilen() const { return secilen_; }
    QLineEdit *aramaKutusu() const { return arama_; }
    QTableWidget *izgara() const { return izgara_; }
    QLineEdit *firmaKutusu() const { return firma_; }
    void filtre();
    void sec();
    void sil();

private:
    void ayrintiGoster();

    ZiyaretOrtami &ortam_;
    int secilen_ = kSecimYok;
    QLineEdit *arama_;
    QTableWidget *izgara_;
    QLineEdit *firma_, *telefon_, *cep_;
    QPlainTextEdit *notlar_;
    QList<Ziyaretci> liste_;
};

} // namespace velkora::desk
