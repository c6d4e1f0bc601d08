#pragma once
// The pieces of `db backup` and `db restore` that do not talk to the server:
// the client option file that carries the password, the gzip stream, the
// backup file names and which old backups the retention setting removes.

#include "db/BaglantiAyarlari.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <memory>
#include <optional>
#include <zlib.h>

namespace velkora::ctl {

// A [client] option file readable by its owner only: the server's tools read
// the password from it, so it never shows on their command line.
// Give the tools "--defaults-extra-file=" + path as their first argument.
std::unique_ptr<QTemporaryFile> istemciSecenekDosyasi(const BaglantiAyarlari &ayar, QString *hata);

// One value of an option file, quoted so that spaces, '#', quotes and
// backslashes arrive as they were.
QByteArray secenekDegeri(const QString &deger);

// "velkora-DB-YYYYMMDD-HHMMSS-mmm-sVERSION.sql.gz"; the time first so that
// names sort by age whatever the schema version.
QString yedekAdi(const QString &veritabani, const QDateTime &an, const QString &surum);
// Database names the backup file names and `db restore` accept.
bool veritabaniAdiGecerli(const QString &ad);

struct YedekDosyasiBilgisi {
    QString ad;    // file name
    QString zaman; // "YYYYMMDD-HHMMSS-mmm"
    QString surum;
};
std::optional<YedekDosyasiBilgisi> yedekAdiniCoz(const QString &dosyaAdi);

// The backups of `veritabani` in `klasor` beyond the newest `sakla` (0 keeps all), oldest first.
QStringList silinecekYedekler(const QString &klasor, const QString &veritabani, int sakla);

// The checksum file beside a backup: "HEX  NAME\n", as sha256sum writes and checks it.
QString ozetDosyasi(const QString &yedekYolu);

// Compresses a stream into gzip format, piece by piece.
class GzipYazici {
public:
    GzipYazici();
    ~GzipYazici();
    GzipYazici(const GzipYazici &) = delete;
    GzipYazici &operator=(const GzipYazici &) = delete;
    bool tamam() const { return tamam_; }
    QByteArray ekle(const QByteArray &veri); // the compressed bytes ready so far
    QByteArray bitir();

private:
    QByteArray isle(const QByteArray &veri, int kipi);
    z_stream z_{};
    bool tamam_ = false;
};

// Opens a gzip stream piece by piece; a damaged or cut stream is an error.
class GzipOkuyucu {
public:
    GzipOkuyucu();
    ~GzipOkuyucu();
    GzipOkuyucu(const GzipOkuyucu &) = delete;
    GzipOkuyucu &operator=(const GzipOkuyucu &) = delete;
    // The plain bytes of `veri`; on a damaged stream sets `hata` and returns nothing.
    QByteArray ekle(const QByteArray &veri, QString *hata);
    // True when the stream ended properly (its check sum included) and nothing followed.
    bool bitti() const { return bitti_ && !fazlasi_; }

private:
    z_stream z_{};
    bool acik_ = false;
    bool bitti_ = false;
    bool fazlasi_ = false;
};

} // namespace velkora::ctl
