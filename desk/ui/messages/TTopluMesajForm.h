#pragma once
// "Toplu Mesaj Gönderme": one message queued for immediate sending to every
// member or to the chosen ones (personal rows when the text names the member,
// shared rows of numbers otherwise). Pulsend sends the queue.

#include "desk/ui/messages/MesajPencereOrtak.h"

class QProgressBar;

namespace velkora::desk {

class TTopluMesajForm : public TopluMesajPenceresi {
    Q_OBJECT
public:
    TTopluMesajForm(MesajDeposu &depo, UyeSecici secici, QWidget *ebeveyn = nullptr);

    QComboBox *hazirSablon() const { return sablon_; }
    QPlainTextEdit *mesaj() const { return mesaj_; }
    QPushButton *adEkle() const { return adEkle_; }
    QPushButton *soyadEkle() const { return soyadEkle_; }
    QLineEdit *yazilan() const { return yazilan_; }
    QLineEdit *kalan() const { return kalan_; }
    QRadioButton *yontem(int n) const { return yontemler_.value(n); }
    QProgressBar *ilerleme() const { return ilerleme_; }
    QPushButton *gonderButonu() const { return gonder_; }
    // What the last "Gönder" queued.
    const std::optional<TopluGonderim> &sonGonderim() const { return son_; }

    bool gonder();
    void reject() override;

private:
    MesajDeposu &depo_;
    QComboBox *sablon_;
    QPlainTextEdit *mesaj_;
    QPushButton *adEkle_;
    QPushButton *soyadEkle_;
    QLineEdit *yazilan_;
    QLineEdit *kalan_;
    QList<QRadioButton *> yontemler_;
    QProgressBar *ilerleme_;
    QPushButton *gonder_;
    std::optional<TopluGonderim> son_;
    bool gonderildi_ = true; // nothing typed yet
};

} // namespace velkora::desk
