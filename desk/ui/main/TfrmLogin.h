/*
 * Declares a login dialog whose widgets are built once in the constructor and then serve as its
 * only state: doldur() writes to them and the value getters read them back.
 */
#pragma once
// "Kullanıcı Giriş": user name, password, "Parolamı Hatırla", "Bağlan" and "İptal".
// No logic of its own.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velkora::desk {

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *ebeveyn = nullptr);

    void doldur(const QString &kullanici, const QString &parola, bool hatirla);
    QString kullanici() const;
    QString parola() const;
    bool hatirla() const;

    // The widgets are children of the dialog and die with it, so these pointers must not be
    // deleted or kept longer than it.
    QLineEdit *kullaniciKutusu() const { return kullanici_; }
    QLineEdit *parolaKutusu() const { return parola_; }
    QCheckBox *hatirlaKutusu() const { return hatirla_; }
    QPushButton *baglanButonu() const { return baglan_; }
    QPushButton *iptalButonu() const { return iptal_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLineEdit *kullanici_;
    QLineEdit *parola_;
    QCheckBox *hatirla_;
    QPushButton *baglan_;
    QPushButton *iptal_;
};

} // namespace velkora::desk
