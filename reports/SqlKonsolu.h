#pragma once
// The SQL console's logic: an administrator's statements run on a worker
// thread over the console's own connection, so a user's SET, LOCK, USE or
// open transaction never reaches the program's connection. One statement per
// run unless a script is run on purpose; a running statement can be stopped.

#include "db/BaglantiAyarlari.h"
#include "reports/RaporTablosu.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>

namespace velkora::rapor {

struct KonsolSonucu {
    enum Tur { Satirlar, Etkilenen, Hata, Iptal };
    Tur tur = Hata;
    Tablo tablo;           // Satirlar: every column as text
    qint64 etkilenen = 0;  // Etkilenen
    QString mesaj;         // the message line: "%d adet kayıt listelendi", "... işlem gördü" or the server's error
    bool kirpildi = false; // more rows than the grid keeps
};

// The statement's first word, upper case ("SELECT" for "  select ...").
QString ilkSozcuk(const QString &komut);
// The statement's words in upper case, as the server reads them: string literals,
// quoted names and comments left out, the text of "/*! ... */" comments kept.
QStringList kodSozcukleri(const QString &komut);
// A plain SELECT or SHOW only shows rows. Anything else, a SELECT ... INTO (OUTFILE,
// DUMPFILE, variables) too, is executed and may change data or write files.
bool sorguMu(const QString &komut);
// Captions typed by the user, one per column by position; the rest keep their names.
QStringList basliklariUygula(const QString &basliklar, const QStringList &sutunAdlari);

class SqlIscisi;

class SqlKonsolu : public QObject {
    Q_OBJECT
public:
    explicit SqlKonsolu(BaglantiAyarlari ayar, QObject *ebeveyn = nullptr);
    ~SqlKonsolu() override; // stops a running statement, closes the connection

    // Rows the result grid keeps at most.
    static constexpr int kEnCokSatir = 200000;

    // Each answers with a signal below; one request at a time.
    void tablolariListele();
    void tabloAc(const QString &tablo);
    // `betik` false: a text holding more than one statement is refused.
    void calistir(const QString &metin, const QString &basliklar, bool betik);
    void iptalEt();
    bool mesgul() const { return mesgul_; }

    // How many statements the text holds (";"-separated, quotes and comments respected).
    static int komutSayisi(const QString &metin);

signals:
    void tablolarHazir(const QString &sutunBasligi, const QStringList &tablolar, const QString &hata);
    void tabloHazir(const QString &tablo, const velkora::rapor::Tablo &alanlar, const velkora::rapor::Tablo &veriler,
                    const QString &hata);
    void sonucHazir(const velkora::rapor::KonsolSonucu &sonuc);

private:
    void bitti() { mesgul_ = false; }
    BaglantiAyarlari ayar_;
    QThread is_;
    SqlIscisi *isci_ = nullptr;
    std::shared_ptr<std::atomic<qint64>> baglantiNo_;
    bool mesgul_ = false;
};

} // namespace velkora::rapor

Q_DECLARE_METATYPE(velkora::rapor::KonsolSonucu)
Q_DECLARE_METATYPE(velkora::rapor::Tablo)
