#pragma once
// "Mesaj Gönderim Ayarları": the message types with their templates, the SMS
// gateway and mail settings (MesajAyar.ini, passwords sealed), and a test SMS
// and test e-mail (sent by TestGonderici), with the gateway's reply or the
// mail error shown.

#include "data/GizliDepo.h"
#include "data/MesajAyarlari.h"
#include "desk/ui/messages/MesajPencereOrtak.h"

class QDateEdit;
class QFormLayout;
class QTableWidget;

namespace velkora::desk {

class TestGonderici;

class TMesajAyarForm : public MesajPenceresi {
    Q_OBJECT
public:
    // tutulan: the settings the program holds (read once at its start); saving
    // updates them and the file in klasor. `test` sends the test messages; it
    // outlives the window.
    TMesajAyarForm(MesajDeposu &depo, MesajAyarlari &tutulan, QString klasor, GizliDepo gizli, TestGonderici &test,
                   QWidget *ebeveyn = nullptr);
    ~TMesajAyarForm() override;

    // Types.
    QTableWidget *tipListesi() const { return liste_; }
    QPushButton *buton(const QString &baslik) const; // "Ekle", "Sil", "Kaydet", "Vazgeç", "Ad Ekle", ...
    QLineEdit *mesajAdi() const { return ad_; }
    QComboBox *tarihTipi() const { return tip_; }
    QDateEdit *tarih() const { return tarih_; }
    QComboBox *ozlukAlani() const { return ozluk_; }
    QPlainTextEdit *kalip() const { return kalip_; }
    QLineEdit *yazilan() const { return yazilan_; }
    QLineEdit *kalan() const { return kalan_; }
    // SMS group, mail group, test group.
    QLineEdit *alan(const QString &ad) const; // "smsAdres", "smsKullanici", ..., "testTelefon"
    QPushButton *smsKaydet() const { return smsKaydet_; }
    QPushButton *smsIptal() const { return smsIptal_; }
    QPushButton *mailKaydet() const { return mailKaydet_; }
    QPushButton *mailIptal() const { return mailIptal_; }
    QPushButton *smsGonder() const { return smsGonder_; }
    QPushButton *mailGonder() const { return mailGonder_; }
    bool testSuruyor() const;
    // " Kişiye Göre Değişen Tarih Alanları ": [OzelAlanlar] of MesajAyar.ini, one
    // row per field (the member date column, the name shown in "Özlük Alan Adı").
    // Buttons "Alan Ekle", "Alan Sil", "Alanları Kaydet" through buton().
    QTableWidget *tarihAlanlari() const { return tarihAlanlari_; }
    void tarihAlaniEkle(const QString &sutun = {}, const QString &isim = {});
    bool tarihAlanlariniKaydet();

    // Type actions.
    void yeniTip();
    bool tipKaydet();
    void tipSil();
    void tipVazgec();
    void tipleriYenile(int secilecekId = 0);

    void reject() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void tipGoster(int satir);
    void alanlariGoster();
    bool degisiklikSor();
    void ayarlariGoster(bool sms, bool mail);
    void tarihAlanlariniGoster();
    void ozlukSecenekleriniDoldur();
    void smsKaydetTikla();
    void mailKaydetTikla();
    void smsGonderTikla();
    void mailGonderTikla();

    MesajDeposu &depo_;
    MesajAyarlari &tutulan_;
    QString klasor_;
    GizliDepo gizli_;
    QList<MesajTipi> tipler_;
    MesajTipi guncel_;
    int satir_ = -1;
    bool tipDegisti_ = false;
    bool dolduruluyor_ = false;

    QTableWidget *liste_;
    QMap<QString, QPushButton *> butonlar_;
    QLineEdit *ad_;
    QComboBox *tip_;
    QDateEdit *tarih_;
    QFormLayout *tipForm_;
    QComboBox *ozluk_;
    QPlainTextEdit *kalip_;
    QLineEdit *yazilan_;
    QLineEdit *kalan_;
    QMap<QString, QLineEdit *> alanlar_;
    QTableWidget *tarihAlanlari_;
    QStringList uyeTarihSutunlari_; // the date columns of the member table
    QPushButton *smsKaydet_, *smsIptal_, *mailKaydet_, *mailIptal_, *smsGonder_, *mailGonder_;
    TestGonderici &test_;
};

} // namespace velkora::desk
