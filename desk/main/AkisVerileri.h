#pragma once
// What the main window shows: movement-feed rows, the photograph slots and the
// warnings, as plain values handed from the reading thread to the window.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTime>

namespace velkora::desk {

struct HareketSatiri {
    quint32 id = 0;
    int gecisdurum = 0; // 1 allowed, 2 refused, 3 refused "Tanımsız Cihaz"
    QString kartno;
    QString isim;
    QDate tarih;
    QTime saat;
    int kapi_id = 0;
    QString kapiAdi;
    int cihaz = 0;
    QString cihazAdi;
    int giris_cikis = 0; // 1 "Giriş", 2 "Çıkış"
    int gecis_tip = 0;   // 0 "Şifre", 1 "Parmak İzi", 2 "Kart"
    int durummesaj = 0;
};

// One poll of the feed.
struct AkisSonucu {
    QList<HareketSatiri> yeniler; // rows not delivered before, newest first
    bool bastan = false;          // the feed was emptied: drop what is shown first
    quint32 enKucukId = 0;        // lowest id still in the table (older rows were trimmed)
    int silinen = 0;              // rows this poll trimmed
    qint64 sureUs = 0;            // time spent on the reading thread
    QString hata;                 // the read failed (nothing changed)
};

struct ResimSlotu {
    QString kartno;
    QString isim;
    quint32 personelId = 0;
};

struct ResimSonucu {
    QList<ResimSlotu> slotlar;  // up to five, newest first
    QList<quint32> resimIdleri; // photos read this time (member ids) ...
    QList<QByteArray> resimler; // ... and their JPEG bytes (empty: none)
    QString hata;               // the read failed (nothing changed)
};

struct UyariSatiri {
    quint32 id = 0;
    quint32 personelId = 0;
    QString kartNo, adi, soyadi, mesaj;
    int secim = 0, durum = 0;
};

// "Açıklama": the text of a message code.
QString mesajMetni(int kod);
// "[KartNo]-Adı Soyadı".
QString uyariBasligi(const UyariSatiri &u);

} // namespace velkora::desk

Q_DECLARE_METATYPE(velkora::desk::AkisSonucu)
Q_DECLARE_METATYPE(velkora::desk::ResimSonucu)
Q_DECLARE_METATYPE(QList<velkora::desk::UyariSatiri>)
