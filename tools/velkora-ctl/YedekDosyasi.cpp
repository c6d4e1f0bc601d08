/*
 * Builds and reads the files around a database dump. yedekAdi and yedekAdiniCoz are two sides of
 * one name format, so a change to either must be made in both or silinecekYedekler stops
 * recognising backups. GzipYazici takes pieces through ekle and needs one bitir at the end to
 * write the gzip trailer. GzipOkuyucu takes pieces through ekle, and its bitti tells only after
 * the last piece whether the stream was whole. Both keep their zlib state between calls, so one
 * object serves one stream.
 */
#include "tools/velkora-ctl/YedekDosyasi.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace velkora::ctl {

QByteArray secenekDegeri(const QString &deger) {
    // Inside double quotes the option reader turns \\ and \" back into one character.
    QByteArray d;
    // Working on bytes is enough: in UTF-8 neither character can occur inside a longer sequence.
    // The value a"b\c becomes "a\"b\\c" with its outer quotes.
    for (const char c : deger.toUtf8()) {
        if (c == '\\' || c == '"') d += '\\';
        d += c;
    }
    return '"' + d + '"';
}

std::unique_ptr<QTemporaryFile> istemciSecenekDosyasi(const BaglantiAyarlari &ayar, QString *hata) {
    // Each value takes one line of the file, so a line break inside one would start a new option
    // line.
    for (const QString &deger : {ayar.server, ayar.user, ayar.password})
        if (deger.contains(QLatin1Char('\n')) || deger.contains(QLatin1Char('\r'))) {
            *hata = QStringLiteral("bağlantı ayarlarında satır sonu olamaz");
            return nullptr;
        }
    // The file is deleted together with the returned object, so the caller keeps it until the
    // started tool has ended.
    auto dosya = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/velkora-istemci-XXXXXX.cnf"));
    // QTemporaryFile creates it for its owner only; said again so no umask or change of Qt's can widen it.
    if (!dosya->open() || !dosya->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *hata = QStringLiteral("geçici seçenek dosyası yazılamadı: %1").arg(dosya->errorString());
        return nullptr;
    }
    QByteArray metin = "[client]\n";
    metin += "host=" + secenekDegeri(ayar.server) + "\n";
    metin += "port=" + QByteArray::number(ayar.port) + "\n";
    metin += "user=" + secenekDegeri(ayar.user) + "\n";
    metin += "password=" + secenekDegeri(ayar.password) + "\n";
    // Another process reads the file by its name while it is still open here, so Qt's buffer has
    // to reach it first.
    if (dosya->write(metin) != metin.size() || !dosya->flush()) {
        *hata = QStringLiteral("geçici seçenek dosyası yazılamadı: %1").arg(dosya->errorString());
        return nullptr;
    }
    return dosya;
}

bool veritabaniAdiGecerli(const QString &ad) {
    static const QRegularExpression gecerli(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return gecerli.match(ad).hasMatch();
}

QString yedekAdi(const QString &veritabani, const QDateTime &an, const QString &surum) {
    // The arg call with several values replaces all the places in one pass, so a % inside a value
    // is not taken for another place.
    return QStringLiteral("velkora-%1-%2-s%3.sql.gz")
        .arg(veritabani, an.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")), surum);
}

std::optional<YedekDosyasiBilgisi> yedekAdiniCoz(const QString &dosyaAdi) {
    // The database part allows no '-', which keeps the borders between name, time and version
    // clear.
    static const QRegularExpression bicim(
        QStringLiteral(R"(^velkora-([A-Za-z0-9_]+)-(\d{8}-\d{6}-\d{3})-s([0-9.]+|bilinmiyor)\.sql\.gz$)"));
    const auto m = bicim.match(dosyaAdi);
    if (!m.hasMatch()) return std::nullopt;
    // The first field is the database name, which silinecekYedekler compares with the one it was
    // asked for.
    return YedekDosyasiBilgisi{m.captured(1), m.captured(2), m.captured(3)};
}

QStringList silinecekYedekler(const QString &klasor, const QString &veritabani, int sakla) {
    if (sakla <= 0) return {};
    QList<std::pair<QString, QString>> yedekler; // time, file name
    const QStringList adlar = QDir(klasor).entryList({QStringLiteral("velkora-*.sql.gz")}, QDir::Files);
    for (const QString &ad : adlar) {
        const auto bilgi = yedekAdiniCoz(ad);
        if (bilgi && bilgi->ad == veritabani) yedekler.append({bilgi->zaman, ad});
    }
    // The time has a fixed width with the largest unit first, so sorting it as text sorts by age.
    std::sort(yedekler.begin(), yedekler.end());
    QStringList silinecek;
    // With 9 backups and sakla 7, i stops at 2 and the two oldest are listed; with 7 or fewer the
    // list stays empty.
    for (qsizetype i = 0; i + sakla < yedekler.size(); ++i) silinecek << yedekler[i].second;
    return silinecek;
}

QString ozetDosyasi(const QString &yedekYolu) { return yedekYolu + QStringLiteral(".sha256"); }

GzipYazici::GzipYazici() {
    // 16 added to the window bits asks zlib for the gzip wrapper.
    tamam_ = deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

GzipYazici::~GzipYazici() {
    if (tamam_) deflateEnd(&z_);
}

QByteArray GzipYazici::isle(const QByteArray &veri, int kipi) {
    QByteArray cikti;
    if (!tamam_) return cikti;
    z_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(veri.constData()));
    z_.avail_in = static_cast<uInt>(veri.size());
    char tampon[1 << 16];
    int sonuc = Z_OK;
    do {
        z_.next_out = reinterpret_cast<Bytef *>(tampon);
        z_.avail_out = sizeof tampon;
        // A full buffer means more output may be waiting. Z_FINISH must also be repeated until
        // Z_STREAM_END, or the end of the stream would be missing.
        sonuc = deflate(&z_, kipi);
        if (sonuc == Z_STREAM_ERROR) {
            tamam_ = false;
            return {};
        }
        cikti.append(tampon, static_cast<qsizetype>(sizeof tampon - z_.avail_out));
    } while (z_.avail_out == 0 || (kipi == Z_FINISH && sonuc != Z_STREAM_END));
    return cikti;
}

QByteArray GzipYazici::ekle(const QByteArray &veri) { return isle(veri, Z_NO_FLUSH); }
QByteArray GzipYazici::bitir() { return isle({}, Z_FINISH); }

GzipOkuyucu::GzipOkuyucu() { acik_ = inflateInit2(&z_, MAX_WBITS + 16) == Z_OK; }

GzipOkuyucu::~GzipOkuyucu() {
    if (acik_) inflateEnd(&z_);
}

QByteArray GzipOkuyucu::ekle(const QByteArray &veri, QString *hata) {
    QByteArray cikti;
    if (!acik_) {
        *hata = QStringLiteral("sıkıştırma çözücüsü açılamadı");
        return {};
    }
    if (bitti_) {
        if (!veri.isEmpty()) fazlasi_ = true;
        return {};
    }
    z_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(veri.constData()));
    z_.avail_in = static_cast<uInt>(veri.size());
    char tampon[1 << 16];
    // A full output buffer may leave more output inside zlib even with no input left.
    do {
        z_.next_out = reinterpret_cast<Bytef *>(tampon);
        z_.avail_out = sizeof tampon;
        const int sonuc = inflate(&z_, Z_NO_FLUSH);
        if (sonuc == Z_BUF_ERROR) break; // nothing more to do with what came so far
        if (sonuc != Z_OK && sonuc != Z_STREAM_END) {
            *hata = QStringLiteral("sıkıştırılmış veri bozuk (%1)").arg(QString::fromLatin1(z_.msg ? z_.msg : "zlib"));
            return {};
        }
        cikti.append(tampon, static_cast<qsizetype>(sizeof tampon - z_.avail_out));
        if (sonuc == Z_STREAM_END) bitti_ = true;
    } while (!bitti_ && (z_.avail_in > 0 || z_.avail_out == 0));
    // Bytes behind the end of the stream, even a second gzip stream, make bitti() false.
    if (bitti_ && z_.avail_in > 0) fazlasi_ = true;
    return cikti;
}

} // namespace velkora::ctl
