#pragma once
// Sales the enrolment wizard started on this desk and did not end with
// "Kaydet ve Kapat" or "İptal". The membership row exists from the moment the
// wizard opens, so a desk that ends mid-wizard (killed, power lost) leaves a
// sale half-made; the list, kept in a file of the settings folder and written
// at once, lets the desk close those sales the next time it starts. Only this
// desk's own sales are listed: a sale open at another desk is never touched.

#include <QList>
#include <QString>
#include <QStringList>

namespace velkora::desk {

class YarimSatislar {
public:
    // `dosya`: the list's file; `veritabani`: which site database the ids
    // belong to (one settings folder may be pointed at another database later).
    YarimSatislar(QString dosya, QString veritabani) : dosya_(std::move(dosya)), veritabani_(std::move(veritabani)) {}

    static QString dosyaAdi() { return QStringLiteral("YarimSatislar.txt"); }

    // false when the file could not be written (the sale goes on; it is logged).
    bool basladi(int uyelikId);
    bool bitti(int uyelikId);
    QList<int> liste() const;

private:
    struct Satir {
        QString veritabani;
        int uyelikId = 0;
    };
    QList<Satir> oku() const;
    bool yaz(const QList<Satir> &satirlar) const;

    QString dosya_;
    QString veritabani_;
};

class UyelikDeposu;

// At start: closes every sale of the list with UyelikDeposu::yarimSatisiKapat
// (a membership without area or level and without money goes; any other is
// finished, its payments kept) and takes it off the list. Returns one line per
// sale for the user; a sale that could not be closed stays listed for the next start.
QStringList yarimSatislariKapat(YarimSatislar &liste, UyelikDeposu &depo);

} // namespace velkora::desk
