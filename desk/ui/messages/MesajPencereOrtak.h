#pragma once
// Pieces the message windows share: the dialog base with replaceable message
// boxes, the member choice ("Adım 1"), the plan kinds ("  Mesaj Özellikleri  "),
// the plan fields, and the tag buttons with their length counters.

#include "desk/messages/MesajDeposu.h"

#include <QDialog>
#include <QGroupBox>
#include <QMessageBox>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QVBoxLayout;

namespace velkora::desk {

class PlanOzellikleri;

class MesajPenceresi : public QDialog {
    Q_OBJECT
public:
    using Mesaj = std::function<void(QMessageBox::Icon, const QString &baslik, const QString &metin)>;
    using Soru = std::function<bool(QMessageBox::Icon, const QString &baslik, const QString &metin)>;
    explicit MesajPenceresi(QWidget *ebeveyn = nullptr);
    // Tests replace the message boxes.
    void setMesaj(Mesaj m) { mesaj_ = std::move(m); }
    void setSoru(Soru s) { soru_ = std::move(s); }

protected:
    void uyar(const QString &metin) { mesaj_(QMessageBox::Warning, QStringLiteral("UYARI"), metin); }
    void bilgi(const QString &metin) { mesaj_(QMessageBox::Information, windowTitle(), metin); }
    bool sor(const QString &baslik, const QString &metin) { return soru_(QMessageBox::Warning, baslik, metin); }
    // The special days into the plan kinds' list; a failed read is shown.
    void ozelGunleriYukle(MesajDeposu &depo, PlanOzellikleri *ozellikler);
    Mesaj mesaj_;
    Soru soru_;
};

class UyeSecimGrubu;

// The windows for many members at once: "Adım 1" chooses the members, "Adım 2"
// below it holds the window's own fields.
class TopluMesajPenceresi : public MesajPenceresi {
    Q_OBJECT
public:
    UyeSecimGrubu *secim() const { return secim_; }

protected:
    TopluMesajPenceresi(const QString &uyeAciklamasi, UyeSecici secici, const QString &adim2Aciklamasi, QWidget *ebeveyn);
    // False, after showing `uyari`, while neither every member nor a selection is chosen.
    bool uyeSecildi(const QString &uyari);

    QVBoxLayout *duzen_; // the window's column: the steps, then what the window adds
    QGroupBox *adim2_;
    QVBoxLayout *adim2Duzeni_;

private:
    UyeSecimGrubu *secim_;
};

// "Adım 1": every member, or the members the selection dialog gave.
class UyeSecimGrubu : public QGroupBox {
    Q_OBJECT
public:
    UyeSecimGrubu(const QString &aciklama, UyeSecici secici, QWidget *ebeveyn = nullptr);
    QCheckBox *tumUyeler() const { return tum_; }
    QPushButton *uyeSecimi() const { return sec_; }
    // False when neither every member nor a selection is chosen.
    bool secimVar() const;
    UyeKapsami kapsam() const;
    void setUyarici(std::function<void(const QString &)> f) { uyar_ = std::move(f); }

private:
    QCheckBox *tum_;
    QPushButton *sec_;
    UyeSecici secici_;
    std::optional<QList<int>> secim_;
    QLabel *durum_;
    std::function<void(const QString &)> uyar_;
};

// The plan kinds with their number fields.
class PlanOzellikleri : public QGroupBox {
    Q_OBJECT
public:
    // uyelikAlaniAcik: the membership-end number field stays enabled whatever is chosen.
    PlanOzellikleri(bool uyelikAlaniAcik, QWidget *ebeveyn = nullptr);
    void ozelGunleriDoldur(const QList<MesajTipi> &tipler);
    // -1 when no kind is chosen.
    int secilenTur() const;
    void turSec(int tip);
    // Tip, Gun and OzelGun_ID of p from the choice, or a message for bad input.
    Sonuc<MesajPlani> uygula(MesajPlani p) const;
    void yukle(const MesajPlani &p);
    QString ozelGunAdi() const;

    QRadioButton *radyo(int tip) const { return radyolar_.value(tip); }
    QLineEdit *sayiAlani(int tip) const { return sayilar_.value(tip); }
    QComboBox *haftaGunu() const { return hafta_; }
    QComboBox *ozelGun() const { return ozelGun_; }

signals:
    void degisti();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void alanlariAyarla();
    bool uyelikAlaniAcik_;
    QMap<QLabel *, QRadioButton *> devamlar_; // the caption's rest after its field
    QMap<int, QRadioButton *> radyolar_;
    QMap<int, QLineEdit *> sayilar_;
    QComboBox *hafta_;
    QComboBox *ozelGun_;
};

// Name, time, sending method, warning flag and kind of a plan.
class PlanBilgileri : public QWidget {
    Q_OBJECT
public:
    PlanBilgileri(bool uyelikAlaniAcik, QWidget *ebeveyn = nullptr);
    PlanOzellikleri *ozellikler() const { return ozellik_; }
    QLineEdit *aciklama() const { return aciklama_; }
    QTimeEdit *saat() const { return saat_; }
    QRadioButton *yontem(int n) const { return yontemler_.value(n); }
    QCheckBox *uyariVer() const { return uyari_; }
    // The plan from the fields (kind applied), or the message for bad input.
    Sonuc<MesajPlani> plan(MesajPlani p) const;
    void yukle(const MesajPlani &p);

signals:
    void degisti();

private:
    QLineEdit *aciklama_;
    QTimeEdit *saat_;
    QList<QRadioButton *> yontemler_;
    QCheckBox *uyari_;
    PlanOzellikleri *ozellik_;
};

// "  Mesaj Gönderim Metodu   " alone (the bulk sender).
QGroupBox *gonderimMetodu(QWidget *ebeveyn, QList<QRadioButton *> &radyolar);
int secilenMetot(const QList<QRadioButton *> &radyolar);

// Inserts a tag at the cursor, focuses the field, cursor after the tag.
void etiketEkle(QPlainTextEdit *alan, const QString &etiket);
// "Yazılan" and "Kalan" follow the field's length.
void sayaclariBagla(QPlainTextEdit *alan, QLineEdit *yazilan, QLineEdit *kalan);

} // namespace velkora::desk
