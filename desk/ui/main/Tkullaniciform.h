/*
 * Declares the dialog that pairs a grid of users with one edit form. The rows are held in
 * satirlar_, whose index equals the grid's row number, and three flags say whether the form holds
 * a new user, is being edited or is being filled by code.
 */
#pragma once
// "Kullanıcılar": the users and their rights. The grid is read-only; the edit
// controls act on the selected user; "Yeni", "Sil", "Düzenle", "Kaydet",
// "Vazgeç", "Yenile" as the navigator.

#include "desk/main/KullaniciDeposu.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velkora::desk {

class Tkullaniciform : public QDialog {
    Q_OBJECT
public:
    Tkullaniciform(KullaniciDeposu &depo, QWidget *ebeveyn = nullptr);

    void yenile();
    bool duzenleniyor() const { return duzenleniyor_; }

    QTableWidget *izgara() const { return izgara_; }
    QLineEdit *kullaniciAdi() const { return ad_; }
    QLineEdit *parola() const { return parola_; }
    QComboBox *programYetkisi() const { return yetki_; }
    QGroupBox *yetkiKutusu() const { return yetkiKutusu_; }
    // Takes the column name, such as "raporlar"; an unknown name gives null.
    QCheckBox *hak(const QString &sutun) const { return haklar_.value(sutun); }
    QListWidget *grupSecimi() const { return gruplar_; }
    QRadioButton *cihazKontrol() const { return cihazKontrol_; }
    QRadioButton *sadeceProgram() const { return sadeceProgram_; }
    QPushButton *buton(const QString &baslik) const;
    // Replaces the message box, and setSoru() the yes/no question, so the dialog can run without a
    // modal window. The function must not be empty, as it is called untested.
    void setMesajGoster(std::function<void(const QString &)> f) { mesaj_ = std::move(f); }
    void setSoru(std::function<bool(const QString &)> f) { soru_ = std::move(f); }

    // Navigator.
    void yeni();
    void sil();
    void duzenle();
    void kaydet();
    void vazgec();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // Does nothing during editing or filling, or if the row is already selected.
    void satiraGit(int satir);
    void goster(const KullaniciSatiri &s);
    KullaniciSatiri formdan() const;
    void degisti();
    void durumlariAyarla();
    void setDuzenleniyor(bool d);

    // Held by reference: the depot must outlive the dialog.
    KullaniciDeposu &depo_;
    QList<KullaniciSatiri> satirlar_;
    // Index into satirlar_, or -1 for none. It is also set to -1 to force a reload of the same
    // row.
    int secili_ = -1;
    // Tells formdan() not to take the id of the selected row.
    bool yeniSatir_ = false;
    bool duzenleniyor_ = false;
    // True while code fills the controls; their change signals are ignored then.
    bool dolduruluyor_ = false;

    QTableWidget *izgara_;
    QLineEdit *ad_;
    QLineEdit *parola_;
    QComboBox *yetki_;
    QGroupBox *yetkiKutusu_;
    // Keyed by column name, so loops run in alphabetical order and not in screen order.
    QMap<QString, QCheckBox *> haklar_;
    QListWidget *gruplar_;
    QRadioButton *cihazKontrol_;
    QRadioButton *sadeceProgram_;
    QList<QPushButton *> butonlar_;
    std::function<void(const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
};

} // namespace velkora::desk
