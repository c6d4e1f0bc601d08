#pragma once
// The main window without widgets: the movement-feed timer (2 s) and the
// photograph timer (3 s, each tick followed by the warnings refresh), their
// reads on a thread of their own, the five photograph slots, warning
// dismissal and "Tabloyu Temizle". The window shows what the signals carry.

#include "data/Ayarlar.h"
#include "db/BaglantiAyarlari.h"
#include "db/Sonuc.h"
#include "desk/main/AkisVerileri.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <array>

namespace velkora {
class BaglantiDenetcisi;
}

namespace velkora::desk {

class AkisIscisi;

class AnaPencereDenetcisi : public QObject {
    Q_OBJECT
public:
    // `okuma`: where the reading thread connects; `baglanti`: the user-interface
    // thread's connection (warning removal, "Tabloyu Temizle").
    AnaPencereDenetcisi(BaglantiAyarlari okuma, BaglantiDenetcisi &baglanti, const DavranisAyarlari &ayarlar,
                        QObject *ebeveyn = nullptr);
    ~AnaPencereDenetcisi() override;

    // "Tabloyu Güncelle": the feed timer on or off.
    void setAkisAcik(bool acik);
    bool akisAcik() const { return akisZamani_.isActive(); }
    // Photograph timer (ResimGoster); the warnings come with it.
    void setResimAcik(bool acik);
    // The photograph timer is running (it pauses while a warning is removed).
    bool resimAcik() const { return resimZamani_.isActive(); }

    // A poll now (the device station calls it after each recorded read).
    void hareketYenile();
    // Photograph tick now (tests).
    void resimYenile();

    // The close button of a warning: removes its row; the entry goes 100 ms
    // later. A failed removal is reported and the entry stays.
    void uyariKapat(quint32 id);
    // Grid pop-up "Tabloyu Temizle".
    Sonuc<> tabloyuTemizle();

    int silLimit() const { return silLimit_; }
    const std::array<ResimSlotu, 5> &slotlar() const { return slotlar_; }
    // Time the user-interface thread spent on the last poll's result, and the most.
    qint64 sonUiSureUs() const { return sonUiUs_; }
    qint64 enUzunUiSureUs() const { return enUzunUiUs_; }
    int tamamlananOkuma() const { return tamamlanan_; }
    // The same for the last photograph refresh (slots and photos handed to the window).
    qint64 sonResimUiSureUs() const { return sonResimUiUs_; }
    // What the window shows of failing background reads ("" when they work).
    const QString &okumaHatasiMetni() const { return gosterilenHata_; }

signals:
    void hareketlerGeldi(const velkora::desk::AkisSonucu &sonuc);
    // Slot n (0 = newest) changed: card, name and photo ("" and empty to clear).
    void slotDegisti(int n, const QString &kartno, const QString &isim, const QByteArray &resim);
    void uyariEklendi(const velkora::desk::UyariSatiri &uyari);
    void uyariKaldirildi(quint32 id);
    void hataOlustu(const QString &mesaj);
    // The background reads (feed, photographs, warnings) failed: what the
    // window shows until they work again ("" once they do). Sent on change only.
    void okumaHatasi(const QString &mesaj);
    // A poll's result was applied (tests and the benchmark wait for it).
    void okumaBitti();

private:
    enum Okuma { Hareketler, Resimler, Uyarilar };
    void akisGeldi(const AkisSonucu &r);
    void resimGeldi(const ResimSonucu &r);
    void uyariGeldi(const QList<UyariSatiri> &l, const QString &hata);
    // Logs a read that starts or stops failing, once, and tells the window.
    void okumaSonucu(Okuma okuma, const QString &hata);

    BaglantiDenetcisi &baglanti_;
    int silLimit_;
    int silSayi_;
    QThread thread_;
    AkisIscisi *isci_ = nullptr;
    QTimer akisZamani_;
    QTimer resimZamani_;
    bool resimAcik_ = false;
    bool akisBekleniyor_ = false;
    bool akisTekrar_ = false;
    bool resimBekleniyor_ = false;
    bool kaldiriliyor_ = false;
    std::array<ResimSlotu, 5> slotlar_;
    QHash<quint32, QByteArray> resimler_; // photos by member id
    qint64 sonUiUs_ = 0;
    qint64 enUzunUiUs_ = 0;
    qint64 sonResimUiUs_ = 0;
    int tamamlanan_ = 0;
    std::array<QString, 3> okumaHatalari_; // by Okuma
    QString gosterilenHata_;
};

} // namespace velkora::desk
