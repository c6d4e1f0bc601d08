#pragma once
// The main window's reads on their own thread: the feed, the photographs and
// the warnings, through AkisOkuyucu on a connection made on that thread.

#include "db/BaglantiAyarlari.h"
#include "desk/main/AkisVerileri.h"

#include <QList>
#include <QObject>
#include <QSet>

namespace velkora::desk {

// Lives on the reading thread; its connection is made there.
class AkisIscisi : public QObject {
    Q_OBJECT
public:
    explicit AkisIscisi(BaglantiAyarlari ayar);
    ~AkisIscisi() override;

public slots:
    void hareketOku(int silLimit, int silSayi);
    void resimOku(const QSet<quint32> &bilinenler);
    void uyariOku();
    void sifirla();
    void uyariUnut(quint32 id);
    void bitir();

signals:
    void hareketlerHazir(const velkora::desk::AkisSonucu &sonuc);
    void resimlerHazir(const velkora::desk::ResimSonucu &sonuc);
    void uyarilarHazir(const QList<velkora::desk::UyariSatiri> &l, const QString &hata);

private:
    bool hazirla();
    BaglantiAyarlari ayar_;
    struct Ic;
    Ic *ic_ = nullptr;
};

} // namespace velkora::desk
