/*
 * Reads a version string out of an ELF file without loading it as a program. surumBolumu walks the
 * section headers to the section named kBolumAdi and returns its bytes; DosyaSurumBilgisi treats
 * these as "key=value" records separated by zero bytes. It looks up the language first, because
 * that is part of the wanted value's key. Failures along the way end in an empty text.
 */
#include "helpers/SurumBilgisi.h"

#include <QFile>
#include <QList>
#include <cstring>
#include <optional>

namespace velkora {
namespace {

constexpr const char *kBolumAdi = ".velkora_version";
constexpr qint64 kEnBuyukBolum = 64 * 1024;

// Copies the file's bytes straight into the value, so the host must be little-endian like the
// files accepted below. A short read counts as failure.
template <typename T> bool oku(QFile &f, qint64 konum, T &deger) {
    return f.seek(konum) && f.read(reinterpret_cast<char *>(&deger), sizeof deger) == sizeof deger;
}

// Finds the version section of a little-endian ELF file (32 or 64 bit).
QByteArray surumBolumu(const QString &dosya) {
    QFile f(dosya);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray kimlik = f.read(16);
    if (kimlik.size() < 16 ||
        !kimlik.startsWith("\x7f"
                           "ELF") ||
        kimlik[5] != 1)
        return {};
    const bool bit64 = kimlik[4] == 2;
    quint64 shoff = 0;
    quint16 shentsize = 0, shnum = 0, shstrndx = 0;
    if (bit64) {
        // The 64-bit header has wider address fields ahead of these, hence the different offsets.
        if (!oku(f, 0x28, shoff) || !oku(f, 0x3A, shentsize) || !oku(f, 0x3C, shnum) || !oku(f, 0x3E, shstrndx)) return {};
    } else {
        quint32 off32 = 0;
        if (!oku(f, 0x20, off32) || !oku(f, 0x2E, shentsize) || !oku(f, 0x30, shnum) || !oku(f, 0x32, shstrndx)) return {};
        shoff = off32;
    }
    // An entry smaller than a full section header would make bolumOku read into the next one.
    if (shoff == 0 || shnum == 0 || shstrndx >= shnum || shentsize < (bit64 ? 64 : 40)) return {};

    struct Bolum {
        quint32 ad = 0;
        quint64 konum = 0, boy = 0;
    };
    auto bolumOku = [&](quint16 i, Bolum &b) {
        const qint64 bas = qint64(shoff) + qint64(i) * shentsize;
        if (bit64) return oku(f, bas, b.ad) && oku(f, bas + 0x18, b.konum) && oku(f, bas + 0x20, b.boy);
        quint32 konum = 0, boy = 0;
        const bool tamam = oku(f, bas, b.ad) && oku(f, bas + 0x10, konum) && oku(f, bas + 0x14, boy);
        b.konum = konum;
        b.boy = boy;
        return tamam;
    };
    Bolum adlar;
    // The size cap keeps a damaged header from asking for a huge read.
    if (!bolumOku(shstrndx, adlar) || adlar.boy > kEnBuyukBolum || !f.seek(qint64(adlar.konum))) return {};
    const QByteArray adTablosu = f.read(qint64(adlar.boy));
    for (quint16 i = 0; i < shnum; ++i) {
        Bolum b;
        // The offset must lie inside the name table; strcmp then stops at the latest at the zero
        // QByteArray keeps after its data.
        if (!bolumOku(i, b) || b.ad >= quint32(adTablosu.size())) continue;
        if (std::strcmp(adTablosu.constData() + b.ad, kBolumAdi) != 0) continue;
        if (b.boy > kEnBuyukBolum || !f.seek(qint64(b.konum))) return {};
        return f.read(qint64(b.boy));
    }
    return {};
}

} // namespace

QString DosyaSurumBilgisi(const QString &dosya, const QString &ad) {
    const QByteArray bolum = surumBolumu(dosya);
    if (bolum.isEmpty()) return {};
    QList<QByteArray> kayitlar = bolum.split('\0');
    auto deger = [&](const QByteArray &anahtar) -> std::optional<QString> {
        for (const QByteArray &k : kayitlar)
            if (k.startsWith(anahtar + '=')) return QString::fromUtf8(k.mid(anahtar.size() + 1));
        return std::nullopt;
    };
    const auto ceviri = deger("Translation");
    if (!ceviri || ceviri->isEmpty()) return {};
    // Only the first language counts: "tr en" leads to the key "StringFileInfo\tr\FileVersion".
    const QString ilkDil = ceviri->section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (ilkDil.isEmpty()) return {};
    return deger(("StringFileInfo\\" + ilkDil + "\\" + ad).toUtf8()).value_or(QString());
}

} // namespace velkora
