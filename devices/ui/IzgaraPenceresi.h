#pragma once
// A window over one editable grid (devices, door groups): the navigator's six
// buttons, rows edited in memory and saved through the window's store, and
// the rule that nothing typed is dropped without asking (closing, Esc and
// "Yenile" ask to save, drop or stay).

#include "db/Sonuc.h"
#include "devices/ui/DuzenIzgarasi.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <optional>

class QHBoxLayout;
class QTableView;

namespace velkora {

class IzgaraPenceresiTemel : public QDialog {
    Q_OBJECT
public:
    // Questions and messages go through here (tests answer them).
    using Soru = std::function<QMessageBox::StandardButton(const QString &baslik, const QString &metin,
                                                           QMessageBox::StandardButtons dugmeler)>;
    using Mesaj = std::function<void(const QString &baslik, const QString &metin)>;
    void setSoru(Soru s) { soru_ = std::move(s); }
    void setMesaj(Mesaj m) { mesaj_ = std::move(m); }

    QTableView *izgara() const { return izgara_; }
    const Gezgin &gezgin() const { return gezgin_; }

    // Navigator actions (also for tests).
    virtual void yeniKayit() = 0;
    virtual void sil() = 0;
    virtual void duzenle();
    virtual bool kaydet();
    virtual void iptal();
    virtual void yenile();

protected:
    explicit IzgaraPenceresiTemel(QWidget *ebeveyn);
    // The grid over `model` and the navigator wired to the actions above.
    void izgaraKur(IzgaraModeliTemel *model, const QString &izgaraAdi);
    // Navigator, grid and `alt` below them, with "Kapat" at its end.
    void duzeniKur(QHBoxLayout *alt);

    virtual bool yukle() = 0;
    virtual Sonuc<> satiriKaydet(int satir) = 0;
    // Saves every changed row; how many, or nothing when some were refused
    // (they stay as typed so nothing is lost, and the message is shown).
    std::optional<int> degisenleriKaydet();
    int seciliSatir() const;
    // After the rows were read: columns fitted, the first row chosen.
    void izgaraYuklendi();
    // Unsaved edits: save, drop or stay. false = stay.
    bool degisiklikleriSor();

    void closeEvent(QCloseEvent *e) override;
    void reject() override;

    Soru soru_;
    Mesaj mesaj_;
    QTableView *izgara_ = nullptr;
    Gezgin gezgin_;

private:
    bool birakilabilir();
    IzgaraModeliTemel *veriTemel_ = nullptr;
};

// The typed half: rows of T (with an `id`, 0 until saved) and the store's
// calls for them.
template <class T> class IzgaraPenceresi : public IzgaraPenceresiTemel {
public:
    IzgaraModeli<T> *modeli() const { return veri_; }

    void sil() override {
        const int r = seciliSatir();
        if (r < 0) return;
        const T satir = veri_->satir(r);
        if (soru_(QString(), silmeSorusu(satir), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return;
        if (satir.id == 0) { // typed, never saved
            veri_->cikar(r);
            return;
        }
        const Sonuc<> s = satirSil(satir);
        if (!s) {
            mesaj_(QString(), s.hata());
            return;
        }
        veri_->cikar(r);
        silindi(satir);
    }

protected:
    using IzgaraPenceresiTemel::IzgaraPenceresiTemel;

    void izgaraKur(std::vector<Sutun<T>> sutunlar, const QString &izgaraAdi) {
        veri_ = new IzgaraModeli<T>(std::move(sutunlar), this);
        IzgaraPenceresiTemel::izgaraKur(veri_, izgaraAdi);
    }

    virtual Sonuc<std::vector<T>> listele() = 0;
    virtual Sonuc<> satirKaydet(const T &satir) = 0;
    virtual Sonuc<> satirSil(const T &satir) = 0;
    virtual QString silmeSorusu(const T &satir) const = 0;
    // After a stored row was deleted.
    virtual void silindi(const T &) {}

    bool yukle() override {
        auto l = listele();
        if (!l) {
            mesaj_(QString(), l.hata());
            return false;
        }
        veri_->yukle(std::move(*l));
        izgaraYuklendi();
        return true;
    }
    Sonuc<> satiriKaydet(int satir) override { return satirKaydet(veri_->satir(satir)); }

    IzgaraModeli<T> *veri_ = nullptr;
};

} // namespace velkora
