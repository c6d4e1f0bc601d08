/*
 * Keeps the list of unfinished sales in a small text file and settles them at the next start.
 * basladi and bitti read the whole file, change the list in memory and write it back, so nothing
 * is cached between calls. Entries of other databases pass through these rewrites untouched.
 * yarimSatislariKapat walks the ids, lets the depot settle each one and collects the lines shown
 * to the user.
 */
#include "desk/money/YarimSatislar.h"

#include "desk/money/UyelikDeposu.h"
#include "helpers/Gunluk.h"

#include <QFile>
#include <QSaveFile>

namespace velkora::desk {

// One line per sale: the database, a tab, the membership id.
QList<YarimSatislar::Satir> YarimSatislar::oku() const {
    QList<Satir> l;
    QFile f(dosya_);
    // A file that cannot be opened, as before the first sale, reads as an empty list.
    if (!f.open(QIODevice::ReadOnly)) return l;
    for (const QByteArray &satir : f.readAll().split('\n')) {
        const QList<QByteArray> alanlar = satir.trimmed().split('\t');
        // This also drops the empty piece that split leaves after the last newline.
        if (alanlar.size() != 2) continue;
        bool tamam = false;
        const int id = alanlar[1].toInt(&tamam);
        if (tamam && id > 0) l.append({QString::fromUtf8(alanlar[0]), id});
    }
    return l;
}

bool YarimSatislar::yaz(const QList<Satir> &satirlar) const {
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed
    // write leaves the previous list intact.
    QSaveFile f(dosya_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (const Satir &s : satirlar) f.write(s.veritabani.toUtf8() + '\t' + QByteArray::number(s.uyelikId) + '\n');
    return f.commit();
}

bool YarimSatislar::basladi(int uyelikId) {
    if (uyelikId <= 0) return true;
    QList<Satir> l = oku();
    l.append({veritabani_, uyelikId});
    if (yaz(l)) return true;
    qCWarning(lcDesk).noquote() << "Yarım satış listesi yazılamadı:" << dosya_;
    return false;
}

bool YarimSatislar::bitti(int uyelikId) {
    if (uyelikId <= 0) return true;
    QList<Satir> l = oku();
    const qsizetype once = l.size();
    // Both the database and the id must match, since two databases can use the same id. Repeated
    // entries go together.
    l.removeIf([&](const Satir &s) { return s.veritabani == veritabani_ && s.uyelikId == uyelikId; });
    // When nothing was removed the file is not rewritten and the call counts as a success.
    if (l.size() == once || yaz(l)) return true;
    qCWarning(lcDesk).noquote() << "Yarım satış listesi yazılamadı:" << dosya_;
    return false;
}

QList<int> YarimSatislar::liste() const {
    QList<int> ids;
    for (const Satir &s : oku())
        if (s.veritabani == veritabani_ && !ids.contains(s.uyelikId)) ids.append(s.uyelikId);
    return ids;
}

QStringList yarimSatislariKapat(YarimSatislar &liste, UyelikDeposu &depo) {
    QStringList satirlar;
    // liste() returns its own copy of the ids, so bitti() can rewrite the file inside the loop.
    for (int id : liste.liste()) {
        const Sonuc<YarimSatisSonucu> r = depo.yarimSatisiKapat(id);
        if (!r) {
            satirlar << QStringLiteral("Üyelik %1: yarım kalan satış kapatılamadı (%2). Program yeniden açıldığında "
                                       "tekrar denenecek.")
                            .arg(id)
                            .arg(r.hata());
            continue;
        }
        switch (r->ne) {
        // No line for the user here, but the id still reaches bitti() below and leaves the list.
        case YarimSatisSonucu::Ne::Yok: break;
        case YarimSatisSonucu::Ne::Silindi:
            satirlar << QStringLiteral("Üyelik %1 (üye %2): alanı ve derecesi seçilmeden kalan boş üyelik kaydı silindi.")
                            .arg(id)
                            .arg(r->personelId);
            break;
        case YarimSatisSonucu::Ne::Tamamlandi:
            satirlar << QStringLiteral("Üyelik %1 (üye %2): planlanmamış kalan %3, %4 vadeli tek taksit olarak "
                                       "planlandı; ödemeler olduğu gibi kaldı.")
                            .arg(id)
                            .arg(r->personelId)
                            .arg(r->planlanan.tamMetin(), r->vade.toString(QStringLiteral("dd.MM.yyyy")));
            break;
        case YarimSatisSonucu::Ne::Degismedi:
            satirlar << QStringLiteral("Üyelik %1 (üye %2): satış olduğu gibi kaydedildi (tüm tutar planlanmıştı).")
                            .arg(id)
                            .arg(r->personelId);
            break;
        }
        liste.bitti(id);
    }
    for (const QString &s : satirlar) qCInfo(lcDesk).noquote() << "Yarım kalan satış:" << s;
    return satirlar;
}

} // namespace velkora::desk
