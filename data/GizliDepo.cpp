/*
 * Seals texts with libsodium's secretbox and opens them again. koru and ac both get the key
 * through anahtar, which reads it from the key file on each call; only koru lets it create a
 * missing file. The sealed bytes are the nonce, then the authentication tag and the ciphertext,
 * written as Base64 behind the mark in kOnEk, and ac takes them apart in that order.
 */
#include "data/GizliDepo.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkora {
namespace {

const QString kOnEk = QStringLiteral("VKS1:");

// sodium_init returns 0 the first time, 1 when it was already done and -1 on failure, so 0 and 1
// both mean ready. The static local runs it once and keeps the answer.
bool sodiumHazir() {
    static const bool hazir = sodium_init() >= 0;
    return hazir;
}

QString varsayilanAnahtarDosyasi() {
    const QString ortam = qEnvironmentVariable("VELKORA_KEY_FILE");
    if (!ortam.isEmpty()) return ortam;
    QString kok = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (kok.isEmpty()) kok = QDir::homePath() + QStringLiteral("/.config");
    return kok + QStringLiteral("/velkora/store.key");
}

// One read may return fewer bytes than asked for, so this loops until `boy` bytes are in. End of
// file before that gives false, which is how a key file that is too short is noticed.
bool tamOku(int fd, unsigned char *hedef, size_t boy) {
    size_t okunan = 0;
    while (okunan < boy) {
        const ssize_t n = ::read(fd, hedef + okunan, boy - okunan);
        if (n <= 0) return false;
        okunan += size_t(n);
    }
    return true;
}

} // namespace

GizliDepo::GizliDepo() : anahtarDosyasi_(varsayilanAnahtarDosyasi()) {}
GizliDepo::GizliDepo(QString anahtarDosyasi) : anahtarDosyasi_(std::move(anahtarDosyasi)) {}

bool GizliDepo::korunmus(const QString &saklanan) { return saklanan.startsWith(kOnEk); }

// `cikis` must have room for KEYBYTES bytes, and its content counts only on success.
Sonuc<> GizliDepo::anahtar(unsigned char *cikis, bool olustur) const {
    if (!sodiumHazir()) return Sonuc<>::basarisiz(QStringLiteral("libsodium başlatılamadı"));
    const QByteArray yol = QFile::encodeName(anahtarDosyasi_);
    int fd = ::open(yol.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Only a missing file leads to a new key. A symbolic link at the path fails with ELOOP because
    // of O_NOFOLLOW, so it ends in the error below.
    if (fd < 0 && errno == ENOENT && olustur) {
        QDir().mkpath(QFileInfo(anahtarDosyasi_).absolutePath());
        unsigned char yeni[crypto_secretbox_xchacha20poly1305_KEYBYTES];
        randombytes_buf(yeni, sizeof yeni);
        // Exclusive create: when two programs start at once, one key wins and
        // the other reads it below.
        const int yaz = ::open(yol.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (yaz >= 0) {
            const bool tamam = ::write(yaz, yeni, sizeof yeni) == ssize_t(sizeof yeni) && ::fsync(yaz) == 0;
            ::close(yaz);
            sodium_memzero(yeni, sizeof yeni);
            // A partly written file has to go: left in place, it would make the next exclusive
            // create fail and then be refused as too short.
            if (!tamam) {
                ::unlink(yol.constData());
                return Sonuc<>::basarisiz(QStringLiteral("anahtar dosyası yazılamadı: ") + anahtarDosyasi_);
            }
        }
        fd = ::open(yol.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) return Sonuc<>::basarisiz(QStringLiteral("anahtar dosyası açılamadı: ") + anahtarDosyasi_);
    struct stat st {};
    // The owner is checked on the open descriptor, so the answer is about the very file that is
    // read below.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return Sonuc<>::basarisiz(QStringLiteral("anahtar dosyası bu kullanıcının değil: ") + anahtarDosyasi_);
    }
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600); // only its owner may read it
    const bool tamam = tamOku(fd, cikis, crypto_secretbox_xchacha20poly1305_KEYBYTES);
    ::close(fd);
    return tamam ? Sonuc<>() : Sonuc<>::basarisiz(QStringLiteral("anahtar dosyası bozuk: ") + anahtarDosyasi_);
}

Sonuc<QString> GizliDepo::koru(const QString &acik) const {
    unsigned char k[crypto_secretbox_xchacha20poly1305_KEYBYTES];
    if (Sonuc<> a = anahtar(k, true); !a) return Sonuc<QString>::basarisiz(a.hata());
    const QByteArray duz = acik.toUtf8();
    // With a 24-byte nonce and a 16-byte tag, a 3-byte text needs 43 bytes, which become 60 Base64
    // characters plus the 5 of the mark.
    QByteArray kutu(crypto_secretbox_xchacha20poly1305_NONCEBYTES + crypto_secretbox_xchacha20poly1305_MACBYTES + duz.size(),
                    Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(kutu.data());
    // A nonce must not repeat under one key, so each call draws a new one; sealing the same text
    // twice gives different results.
    randombytes_buf(nonce, crypto_secretbox_xchacha20poly1305_NONCEBYTES);
    crypto_secretbox_xchacha20poly1305_easy(nonce + crypto_secretbox_xchacha20poly1305_NONCEBYTES,
                                            reinterpret_cast<const unsigned char *>(duz.constData()),
                                            static_cast<unsigned long long>(duz.size()), nonce, k);
    sodium_memzero(k, sizeof k);
    return kOnEk + QString::fromLatin1(kutu.toBase64());
}

Sonuc<QString> GizliDepo::ac(const QString &saklanan) const {
    if (!korunmus(saklanan)) return saklanan;
    const QByteArray kutu = QByteArray::fromBase64(saklanan.mid(kOnEk.size()).toLatin1());
    const qsizetype ek = crypto_secretbox_xchacha20poly1305_NONCEBYTES + crypto_secretbox_xchacha20poly1305_MACBYTES;
    // Anything shorter than nonce plus tag cannot be a sealed value, and would give `duz` a
    // negative size below.
    if (kutu.size() < ek) return Sonuc<QString>::basarisiz(QStringLiteral("korunmuş değer bozuk"));
    unsigned char k[crypto_secretbox_xchacha20poly1305_KEYBYTES];
    // No key is created here: a new one could not open a value sealed under an earlier key.
    if (Sonuc<> a = anahtar(k, false); !a) return Sonuc<QString>::basarisiz(a.hata());
    QByteArray duz(kutu.size() - ek, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(kutu.constData());
    const int sonuc = crypto_secretbox_xchacha20poly1305_open_easy(
        reinterpret_cast<unsigned char *>(duz.data()), nonce + crypto_secretbox_xchacha20poly1305_NONCEBYTES,
        static_cast<unsigned long long>(kutu.size() - crypto_secretbox_xchacha20poly1305_NONCEBYTES), nonce, k);
    sodium_memzero(k, sizeof k);
    // Nonzero means the tag did not match the key and bytes, so nothing from `duz` is handed out.
    if (sonuc != 0)
        return Sonuc<QString>::basarisiz(QStringLiteral("korunmuş değer açılamadı (başka anahtar ya da bozuk değer)"));
    return QString::fromUtf8(duz);
}

} // namespace velkora
