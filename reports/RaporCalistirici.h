#pragma once
// Runs one report at a time on a worker thread with its own connection, so
// the desk (and the doors it drives) never waits for it. Progress and the
// result come back as signals on the owner's thread; a running report can be
// cancelled (the server statement is stopped too).

#include "db/BaglantiAyarlari.h"
#include "reports/RaporMotoru.h"

#include <QFutureWatcher>
#include <QObject>
#include <memory>

namespace velkora::rapor {

// An entry of the window's check lists: a door group (kapi_gruplari id) or a device (cihazno).
struct Secenek {
    int id = 0;
    QString ad;
};

struct RaporSonucu {
    bool tamam = false;
    bool iptal = false;
    QString hata;
    Tablo tablo;
};

// Stops the statement a connection of the same server runs (KILL QUERY), from
// a short connection of its own on a pool thread.
void sunucudaDurdur(const BaglantiAyarlari &ayar, qint64 baglantiNo);

class RaporCalistirici : public QObject {
    Q_OBJECT
public:
    explicit RaporCalistirici(BaglantiAyarlari ayar, QObject *ebeveyn = nullptr);
    ~RaporCalistirici() override; // cancels a running report and waits for it

    // False while a report runs.
    bool baslat(RaporTuru tur, const RaporFiltresi &filtre);
    void iptalEt();
    bool calisiyor() const;
    // Reads the door groups and devices for the check lists (answer: seceneklerHazir).
    void secenekleriOku();

signals:
    void seceneklerHazir(const QList<velkora::rapor::Secenek> &kapilar, const QList<velkora::rapor::Secenek> &cihazlar,
                         const QString &hata);
    void ilerledi(const QString &asama, int yuzde);
    void bitti(const velkora::rapor::RaporSonucu &sonuc);

private:
    BaglantiAyarlari ayar_;
    QFutureWatcher<RaporSonucu> izleyici_;
    std::shared_ptr<std::atomic<bool>> iptal_;
    std::shared_ptr<std::atomic<qint64>> baglantiNo_;
};

} // namespace velkora::rapor

Q_DECLARE_METATYPE(velkora::rapor::RaporSonucu)
Q_DECLARE_METATYPE(velkora::rapor::Secenek)
