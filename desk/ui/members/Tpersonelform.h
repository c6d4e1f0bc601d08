#pragma once
// "Üye Kartları": the member register. The list on the left holds the list
// columns of every member and is searched in memory as the user types; the
// focused member's details, photo and tab rows are read when needed (after a
// short pause while the focus moves, and a tab only when it is shown). Saving
// writes only the changed columns and refreshes that one row. Typed values are
// never dropped silently: leaving an edited member asks first.
//
// The money and message dialogs, the code-list editor and the archive window
// are opened through the hooks below; while a hook is unset its button says
// that the window is not in this version. After a hook returns the member's
// row and tabs are read again (those dialogs change them).

#include "desk/members/UyeKartiDenetcisi.h"
#include "desk/ui/members/UyeAlanEditorleri.h"
#include "desk/ui/members/UyeSekmesi.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QMessageBox>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace velkora::desk {

class GenelSekmesi;
class IlgiSekmesi;
class KontorSekmesi;
class UyeListeModeli;

class Tpersonelform : public QDialog {
    Q_OBJECT
public:
    explicit Tpersonelform(UyeDeposu &depo, QWidget *ebeveyn = nullptr);
    ~Tpersonelform() override;

    // --- Hooks (the lead wires them; each takes the member's id) ---
    std::function<void(int personelId)> uyelikEkle;     // enrolment wizard (membership navigator: insert)
    std::function<void(int personelId)> uyelikDuzenle;  // "Üyelik Bilgilerini Düzenle"
    std::function<void(int personelId)> odemeYap;       // payment dialog (payment navigator: insert)
    std::function<void(int personelId)> kontorSat;      // credit sale dialog (credit navigator: insert)
    std::function<void(int personelId)> mesajPlaniEkle; // new-message dialog
    std::function<void(int personelId, int planId)> mesajPlaniDuzenle;
    std::function<void(int personelId)> ilgiAlaniKodlari; // "İlgi Alanlarını Düzenle" (code-list editor)
    std::function<void(int personelId)> silinenUyeler;    // "Silinen Üyeler" (archive window); 0 when none focused

    // Message boxes (tests replace them): a plain message, a Yes/No question,
    // and the Save/Discard/Cancel question for unsaved changes.
    void setMesajGoster(std::function<void(const QString &baslik, const QString &metin)> f) { mesaj_ = std::move(f); }
    void setSoru(std::function<bool(const QString &)> f) { soru_ = std::move(f); }
    void setKaydetSorusu(std::function<QMessageBox::StandardButton()> f) { kaydetSorusu_ = std::move(f); }

    // Reads the member list again (the window does it when it opens). The read
    // runs on a worker with a connection of its own; meanwhile the list shows
    // that it is loading and the window stays usable. While the server is out
    // of reach the list says so and is read again until it comes (and at once
    // when the desk's connection is back).
    void yenile();
    bool listeYukleniyor() const { return listeBekleniyor_; }
    QLabel *listeDurumu() const { return listeDurumu_; }
    // Focuses a member and shows the details at once; false when refused
    // (unsaved changes kept) or not in the displayed list.
    bool uyeSec(int id);
    int seciliUyeId() const { return kart_.uyeId(); }
    bool yeniKayit() const { return kart_.yeni(); }
    int gorunenUyeSayisi() const;
    // Columns the user changed (column → value as it would be written); fails
    // on a box that cannot be read, naming it.
    Sonuc<QVariantMap> degisenler() const;
    bool degistiMi() const;

    // Member navigator.
    void yeniUye();
    bool kaydet();
    void vazgec();
    void uyeSil();

    // Photograph.
    bool resimYukle(const QString &dosya);
    void resimTemizle();
    const QByteArray &resim() const { return kart_.resim(); }

    // Interest areas ("-->", "<--", ">>>", "<<<").
    void ilgiEkle();
    void ilgiCikar();
    void ilgiTumunuEkle();
    void ilgiTumunuCikar();

    // Refreshes the member's row, balance and tabs (after a dialog changed them).
    void uyeTazele();

    QLineEdit *aramaKutusu() const { return ara_; }
    QTableView *uyeListesi() const { return liste_; }
    QTabWidget *sayfalar() const { return sayfalar_; }
    QLabel *resimKutusu() const;
    // The form's editor of a column (QLineEdit, QComboBox or QPlainTextEdit).
    QWidget *alan(const QString &kolon) const;

protected:
    void reject() override;
    void showEvent(QShowEvent *e) override;

private:
    void kanca(const std::function<void(int)> &k, const QString &baslik);

    void listeGeldi();
    void filtrele();
    void detayGoster();
    void odakDegisti();
    bool birakilabilir(); // asks about unsaved changes; false: stay
    void kayitHatasi(const QString &metin, int tur);
    void formuGoster(); // the boxes, photo and tabs from the controller
    void formuTemizle();
    void sekmeYukle();
    void satiriTazele(int id);
    void listeyeSec(int id);
    void secimiEsitle(); // the highlighted row is the member shown
    void hata(const QString &metin);

    struct ListeCevabi {
        bool tamam = false;
        UyeListesiVerisi veri;
        QString hata;
        int tur = 0;
    };

    UyeDeposu &depo_;
    UyeKartiDenetcisi kart_;
    UyeAlanEditorleri editorler_;
    UyeSekmeOrtami ortam_;
    QFutureWatcher<ListeCevabi> listeIzleyici_;
    bool listeBekleniyor_ = false; // a read is under way (until its rows are shown)
    bool listeTekrar_ = false;     // asked again while a read was running
    QLabel *listeDurumu_;
    QTimer *listeYeniden_; // reads the list again while the server is out of reach
    UyeListesi uyeler_;
    UyeListeModeli *model_;
    bool odakGeriAliniyor_ = false;
    bool acildi_ = false;

    QLineEdit *ara_;
    QTableView *liste_;
    QTimer *detayZamanlayici_;
    QTabWidget *sayfalar_;
    QTabWidget *altSayfalar_;
    GenelSekmesi *genel_;
    IlgiSekmesi *ilgi_;
    KontorSekmesi *kontor_;
    QList<UyeSekmesi *> sekmeler_;
    QList<QWidget *> yuklenenSekmeler_;

    std::function<void(const QString &, const QString &)> mesaj_;
    std::function<bool(const QString &)> soru_;
    std::function<QMessageBox::StandardButton()> kaydetSorusu_;
};

} // namespace velkora::desk
