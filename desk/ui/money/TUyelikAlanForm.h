#pragma once
// "Üyelik Alanları": the membership areas and, for the focused area, its
// levels with their fees. A changed cell or description is written at once
// (the description when the memo is left); a refused change is shown and the
// typed value stays until corrected or cancelled ("Vazgeç").

#include "desk/members/KodListeleri.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace velkora::desk {

class TUyelikAlanForm : public QDialog {
    Q_OBJECT
public:
    explicit TUyelikAlanForm(UyelikAlanDeposu &depo, QWidget *ebeveyn = nullptr);

    QTableWidget *alanIzgarasi() const { return alanlar_; }
    QTableWidget *dereceIzgarasi() const { return dereceler_; }
    QPlainTextEdit *alanAciklama() const { return alanMemo_; }
    QPlainTextEdit *dereceAciklama() const { return dereceMemo_; }
    // Navigators: "alan" or "derece", then "Ekle", "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile".
    QPushButton *buton(const QString &izgara, const QString &baslik) const;
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }
    void setSoru(std::function<bool(const QString &)> f) { soru_ = std::move(f); }

    void alanlariYenile();
    void dereceleriYenile();
    void alanEkle();
    void dereceEkle();
    void alanSil();
    void dereceSil();
    // Writes every row with changes (cells or description); false when one was refused.
    bool kaydet();
    bool degisiklikVar() const;
    int seciliAlan() const;

protected:
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *navigator(const QString &ad, QTableWidget *t);
    void hucreDegisti(QTableWidget *t, QTableWidgetItem *o);
    bool satirKaydet(QTableWidget *t, int r);
    void memoGoster(QTableWidget *t, QPlainTextEdit *m);
    void memoAl(QTableWidget *t, QPlainTextEdit *m);
    void alanSatiri(int r, const UyelikAlani &a);
    void dereceSatiri(int r, const UyelikDerecesi &d);

    UyelikAlanDeposu &depo_;
    QTableWidget *alanlar_;
    QTableWidget *dereceler_;
    QPlainTextEdit *alanMemo_;
    QPlainTextEdit *dereceMemo_;
    QList<QPair<QString, QPushButton *>> butonlar_;
    bool dolduruluyor_ = false;
    std::function<void(const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
};

} // namespace velkora::desk
