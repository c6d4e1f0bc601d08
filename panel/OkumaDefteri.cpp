/*
 * Keeps the pending reads in a map ordered by number and mirrors each change as a line appended to
 * a file. ac() replays that file into the map and has to come first, because ekle() and
 * tamamlandi() write through the descriptor it opens. Both write to the disk before they touch the
 * map, so a failed write leaves the map as it was. Crossed-off lines stay in the file until
 * nothing is pending or too many have gathered; then yenidenYaz() empties or rebuilds it. The
 * class takes no lock of its own.
 */
#include "panel/OkumaDefteri.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkora::panel {
namespace {

constexpr int kSikistirmaEsigi = 1000;
// No zone is written, so a time is read back as local time.
const QString kZamanBicimi = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

QString sistemHatasi() { return QString::fromLocal8Bit(std::strerror(errno)); }

// One write may take only part of the data: if 60 of 100 bytes went out, the next round sends the
// other 40. A call broken off by a signal is simply repeated.
bool hepsiniYaz(int fd, const QByteArray &veri) {
    const char *p = veri.constData();
    qsizetype kalan = veri.size();
    while (kalan > 0) {
        const ssize_t n = ::write(fd, p, size_t(kalan));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        kalan -= n;
    }
    return true;
}

// Creating or renaming a file changes its folder, which needs a flush of its own to survive a
// power loss. A folder that cannot be opened is passed over without an error.
void klasoruEsitle(const QString &dosya) {
    const int d = ::open(QFile::encodeName(QFileInfo(dosya).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (d < 0) return;
    ::fsync(d);
    ::close(d);
}

// Single spaces part the fields, so free text is percent-encoded: a space inside it becomes %20
// and cannot shift the fields after it.
QByteArray kayitSatiri(const DefterKaydi &k) {
    const QByteArray ortak = QByteArray::number(k.no) + ' ' + k.an.toString(kZamanBicimi).toLatin1() + ' ' +
                             QByteArray::number(k.cihazNo) + ' ' + QByteArray::number(k.gecisTipi) + ' ' +
                             (k.oturum.isEmpty() ? QByteArray("-") : QUrl::toPercentEncoding(k.oturum)) + ' ';
    if (!k.cevrimdisi) return "E " + ortak + QUrl::toPercentEncoding(k.kart) + '\n';
    // The last argument has a dash encoded too: a name that is just "-" is written as %2D and does
    // not read back as empty.
    const QByteArray isim = k.isim.isEmpty() ? QByteArray("-") : QUrl::toPercentEncoding(k.isim, {}, "-");
    return "C " + ortak + QByteArray::number(k.izin) + ' ' + QByteArray::number(k.mesaj) + ' ' +
           QByteArray::number(k.personelId) + ' ' + QByteArray::number(k.kuralKaynagi) + ' ' +
           QByteArray::number(k.kuralId) + ' ' + QByteArray::number(k.yon) + ' ' + QByteArray::number(k.kapi) + ' ' + isim +
           ' ' + QUrl::toPercentEncoding(k.kart) + '\n';
}

// An "E" or "C" line taken apart; nullopt when it is not one.
std::optional<DefterKaydi> satirCoz(const QList<QByteArray> &p) {
    const bool cevrimdisi = p.value(0) == "C";
    // An empty card text leaves the last field out.
    const qsizetype alan = cevrimdisi ? 15 : 7;
    if ((p.value(0) != "E" && !cevrimdisi) || (p.size() != alan && p.size() != alan - 1)) return std::nullopt;
    DefterKaydi k;
    bool t1 = false, t2 = false, t3 = false;
    k.no = p[1].toULongLong(&t1);
    k.an = QDateTime::fromString(QString::fromLatin1(p[2]), kZamanBicimi);
    k.cihazNo = p[3].toInt(&t2);
    k.gecisTipi = p[4].toInt(&t3);
    if (p[5] != "-") k.oturum = QUrl::fromPercentEncoding(p[5]);
    // value() gives an empty text when the card field is missing, where p[] would go out of range.
    k.kart = QUrl::fromPercentEncoding(p.value(alan - 1));
    if (!k.an.isValid() || !t1 || !t2 || !t3) return std::nullopt;
    if (!cevrimdisi) return k;
    k.cevrimdisi = true;
    bool t[7] = {};
    k.izin = p[6].toInt(&t[0]);
    k.mesaj = p[7].toInt(&t[1]);
    k.personelId = p[8].toUInt(&t[2]);
    k.kuralKaynagi = p[9].toInt(&t[3]);
    k.kuralId = p[10].toInt(&t[4]);
    k.yon = p[11].toInt(&t[5]);
    k.kapi = p[12].toInt(&t[6]);
    if (p[13] != "-") k.isim = QUrl::fromPercentEncoding(p[13]);
    // One unreadable number rejects the whole entry, so no half-read verdict gets into the map.
    if (!std::all_of(std::begin(t), std::end(t), [](bool b) { return b; })) return std::nullopt;
    return k;
}

} // namespace

OkumaDefteri::OkumaDefteri(QString yol, int enCokKayit) : yol_(std::move(yol)), enCok_(enCokKayit) {}

OkumaDefteri::~OkumaDefteri() {
    if (fd_ >= 0) ::close(fd_);
}

Sonuc<> OkumaDefteri::ac() {
    // A second call changes nothing; the file is replayed only while no descriptor is open.
    if (fd_ >= 0) return {};
    if (!QDir().mkpath(QFileInfo(yol_).absolutePath()))
        return Sonuc<>::basarisiz(QStringLiteral("okuma defteri klasörü açılamadı: %1").arg(yol_));
    QFile f(yol_);
    bool yirtik = false;
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return Sonuc<>::basarisiz(QStringLiteral("okuma defteri okunamadı: %1: %2").arg(yol_, f.errorString()));
        while (!f.atEnd()) {
            const QByteArray satir = f.readLine();
            if (!satir.endsWith('\n')) {
                yirtik = true; // torn last line
                break;
            }
            const QList<QByteArray> p = satir.trimmed().split(' ');
            bool t1 = false;
            const quint64 no = p.value(1).toULongLong(&t1);
            if (p.value(0) == "D" && p.size() == 2 && t1) {
                // A "D" line counts only when it meets a pending entry, so a repeated one does not
                // raise the counter.
                if (bekleyen_.erase(no) > 0) ++tamamSatiri_;
                continue;
            }
            const std::optional<DefterKaydi> k = satirCoz(p);
            if (!k) continue;
            bekleyen_[no] = *k;
            // Reads crossed off further down count here as well: after "E 7" and "D 7" the next
            // number is 8, so no number comes twice in one file.
            sonNo_ = std::max(sonNo_, no);
        }
        f.close();
    }
    // O_APPEND puts each write at the current end of the file. Mode 0600 leaves a newly made file
    // to its owner, as the lines hold card numbers and names.
    fd_ = ::open(QFile::encodeName(yol_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return Sonuc<>::basarisiz(QStringLiteral("okuma defteri açılamadı: %1: %2").arg(yol_, sistemHatasi()));
    klasoruEsitle(yol_);
    // Nothing pending: start from an empty file; a torn line must not run into the next one.
    if (bekleyen_.empty() || yirtik || tamamSatiri_ > kSikistirmaEsigi) return yenidenYaz();
    return {};
}

Sonuc<> OkumaDefteri::yaz(const QByteArray &satir) {
    if (fd_ < 0) return Sonuc<>::basarisiz(QStringLiteral("okuma defteri açık değil"));
    // Success means that the line has reached the disk, not just the system's cache.
    if (!hepsiniYaz(fd_, satir) || ::fdatasync(fd_) != 0)
        return Sonuc<>::basarisiz(QStringLiteral("okuma defterine yazılamadı: %1").arg(sistemHatasi()));
    return {};
}

Sonuc<quint64> OkumaDefteri::ekle(const QDateTime &an, int cihazNo, int gecisTipi, const QString &kart,
                                  const QString &oturum) {
    DefterKaydi k;
    k.an = an;
    k.cihazNo = cihazNo;
    k.gecisTipi = gecisTipi;
    k.kart = kart;
    k.oturum = oturum;
    return ekle(std::move(k));
}

Sonuc<quint64> OkumaDefteri::ekle(DefterKaydi k) {
    // The limit counts pending reads, not lines in the file: crossing one off makes room at once.
    if (int(bekleyen_.size()) >= enCok_)
        return Sonuc<quint64>::basarisiz(QStringLiteral("okuma defteri dolu (%1 okuma bekliyor)").arg(enCok_));
    k.no = sonNo_ + 1;
    if (Sonuc<> s = yaz(kayitSatiri(k)); !s) return Sonuc<quint64>::basarisiz(s.hata());
    sonNo_ = k.no;
    bekleyen_[k.no] = k;
    return k.no;
}

Sonuc<> OkumaDefteri::tamamlandi(quint64 no) {
    // An unknown or already crossed-off number counts as success and writes nothing, so a repeated
    // call does no work.
    if (bekleyen_.find(no) == bekleyen_.end()) return {};
    // If this write fails the read stays pending, and ilk() still offers it.
    if (Sonuc<> s = yaz("D " + QByteArray::number(no) + '\n'); !s) return s;
    bekleyen_.erase(no);
    ++tamamSatiri_;
    if (bekleyen_.empty() || tamamSatiri_ > kSikistirmaEsigi) return yenidenYaz();
    return {};
}

Sonuc<> OkumaDefteri::yenidenYaz() {
    if (bekleyen_.empty()) {
        if (::ftruncate(fd_, 0) != 0 || ::fsync(fd_) != 0)
            return Sonuc<>::basarisiz(QStringLiteral("okuma defteri boşaltılamadı: %1").arg(sistemHatasi()));
        tamamSatiri_ = 0;
        return {};
    }
    // Pending lines only, into a new file that replaces the old one whole.
    const QString gecici = yol_ + QStringLiteral(".yeni");
    const int yeni = ::open(QFile::encodeName(gecici).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (yeni < 0) return Sonuc<>::basarisiz(QStringLiteral("okuma defteri sıkıştırılamadı: %1").arg(sistemHatasi()));
    QByteArray veri;
    // The map runs in ascending order, so the rebuilt file keeps the order of the numbers.
    for (const auto &[no, k] : bekleyen_) veri += kayitSatiri(k);
    // The new file is flushed before the rename: a power loss leaves either the old file or the
    // complete new one under the name.
    if (!hepsiniYaz(yeni, veri) || ::fsync(yeni) != 0 ||
        ::rename(QFile::encodeName(gecici).constData(), QFile::encodeName(yol_).constData()) != 0) {
        // Taken before the clean-up calls, which may overwrite errno.
        const QString hata = sistemHatasi();
        ::close(yeni);
        ::unlink(QFile::encodeName(gecici).constData());
        return Sonuc<>::basarisiz(QStringLiteral("okuma defteri sıkıştırılamadı: %1").arg(hata));
    }
    klasoruEsitle(yol_);
    ::close(yeni);
    ::close(fd_);
    // The old descriptor still belongs to the replaced file, where further lines would be lost, so
    // the journal is opened again by name.
    fd_ = ::open(QFile::encodeName(yol_).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) return Sonuc<>::basarisiz(QStringLiteral("okuma defteri açılamadı: %1").arg(sistemHatasi()));
    tamamSatiri_ = 0;
    return {};
}

} // namespace velkora::panel
