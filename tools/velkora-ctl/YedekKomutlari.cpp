// db backup, db restore: the server's own dump tool in one consistent-read
// transaction (no table lock, so the doors keep reading cards), compressed,
// with a SHA-256 file beside it; a restore goes only into an empty database
// and ends with the money ledger's check.
#include "data/Kurulum.h"
#include "db/SqlBetik.h"
#include "tools/velkora-ctl/Komut.h"
#include "tools/velkora-ctl/YedekDosyasi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace velkora::ctl {
namespace {

constexpr int kVarsayilanSakla = 7;
// The last comment line mariadb-dump writes; a dump without it was cut short.
const QByteArray kDokumBitti = "-- Dump completed";
// 64 KiB: the unit in which a backup is read, and four of these are the limit for what may wait
// for the client during a restore.
constexpr qsizetype kParca = 1 << 16;

// The order of the list is the order of preference: the MariaDB name is tried before the MySQL
// one. The result is empty when none is on the PATH.
QString aracBul(const QStringList &adlar) {
    for (const QString &ad : adlar) {
        const QString yol = QStandardPaths::findExecutable(ad);
        if (!yol.isEmpty()) return yol;
    }
    return {};
}

// The last bytes of a stream, enough to find the dump's closing comment.
void kuyrugaEkle(QByteArray &kuyruk, const QByteArray &parca) {
    // The tail is joined across pieces, so a closing comment split as "-- Dump comp" and "leted"
    // is still found.
    kuyruk += parca;
    if (kuyruk.size() > 512) kuyruk = kuyruk.right(512);
}

// Shortens a tool's error output to one line for a message: of seven useful lines the last five
// remain, joined by "; ".
QString sonSatirlar(const QByteArray &metin) {
    // The client frames a failed statement with lines of dashes; they say nothing.
    static const QRegularExpression cerceve(QStringLiteral("^-+$"));
    QStringList satirlar = QString::fromUtf8(metin).trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    satirlar.removeIf([](const QString &s) { return cerceve.match(s.trimmed()).hasMatch(); });
    if (satirlar.size() > 5) satirlar = satirlar.mid(satirlar.size() - 5);
    return satirlar.join(QStringLiteral("; "));
}

// Tables the consistent read cannot hold still: the dump takes them as they are.
QStringList innoDbOlmayanlar(const QSqlDatabase &db) {
    // Views are left out by the table type, since they have no engine of their own. The names only
    // feed a warning in dbBackup.
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT table_name, engine FROM information_schema.tables WHERE table_schema = DATABASE() "
                          "AND table_type = 'BASE TABLE' AND engine <> 'InnoDB' ORDER BY table_name"));
    QStringList adlar;
    while (q.next()) adlar << QStringLiteral("%1 (%2)").arg(q.value(0).toString(), q.value(1).toString());
    return adlar;
}

// Settles folder, retention, tool and schema version first, then pipes the dump through gzip into
// a QSaveFile. The file gets its final name only after the dump's exit code, its closing comment
// and every write have been checked. The checksum file follows, and old backups go last.
int dbBackup(Baglam &b) {
    QString cikisKlasoru;
    for (qsizetype i = 0; i < b.argumanlar.size(); ++i) {
        // An --out without a value falls into the usage error, as does any other argument. A
        // relative --out is used as given, so it counts from the current folder, unlike the one
        // from the settings.
        if (b.argumanlar[i] == QLatin1String("--out") && i + 1 < b.argumanlar.size()) {
            cikisKlasoru = b.argumanlar[++i];
        } else {
            b.err << "velkora-ctl: kullanım: velkora-ctl db backup [--out KLASÖR]\n";
            return kKullanim;
        }
    }
    const VelkoraIni ini = b.ini();
    const BaglantiAyarlari ayar = ini.baglanti();
    // yedekAdiniCoz must be able to read the name back, or retention would pass over these
    // backups. A name such as a-b is refused because '-' separates the fields.
    if (!veritabaniAdiGecerli(ayar.database)) {
        b.err << "velkora-ctl: '" << ayar.database
              << "' veritabanı adı yedek dosyası adına yazılamaz (yalnız harf, rakam ve _)\n";
        return kHata;
    }
    if (cikisKlasoru.isEmpty()) {
        // A folder of the settings is read relative to the settings folder.
        const QString ayarli = ini.dosya().metin(QStringLiteral("yedek"), QStringLiteral("klasor")).trimmed();
        cikisKlasoru = QDir(b.ayarKlasoru).absoluteFilePath(ayarli.isEmpty() ? QStringLiteral("yedek") : ayarli);
    }
    int sakla = ini.dosya().tamsayi(QStringLiteral("yedek"), QStringLiteral("sakla"), kVarsayilanSakla);
    // Zero stays as it is and keeps all backups. A negative number becomes the default, since
    // silinecekYedekler would treat it like zero and delete nothing.
    if (sakla < 0) sakla = kVarsayilanSakla;

    const QString dokumAraci = aracBul({QStringLiteral("mariadb-dump"), QStringLiteral("mysqldump")});
    if (dokumAraci.isEmpty()) {
        b.err << "velkora-ctl: mariadb-dump bulunamadı (PATH); MariaDB istemci araçlarını kurun\n";
        return kHata;
    }

    int cikis = kTamam;
    auto db = b.baglan(ayar, true, &cikis);
    if (!db) return cikis;
    // The version goes into the file name, so it is read before the dump starts. The connection
    // can then close, because the dump tool opens its own.
    const auto surum = semaSurumu(*db);
    const QStringList tutarsizOlabilir = innoDbOlmayanlar(*db);
    baglantiyiKapat(*db);
    for (const QString &t : tutarsizOlabilir)
        b.err << "velkora-ctl: uyarı: " << t << " InnoDB değil; yedeğe tek bir andaki hâliyle girmeyebilir\n";

    if (!QDir().mkpath(cikisKlasoru)) {
        b.err << "velkora-ctl: yedek klasörü oluşturulamadı: " << cikisKlasoru << "\n";
        return kHata;
    }
    QString hata;
    // Must stay alive until the dump has ended, because the password file disappears with it.
    const auto secenekler = istemciSecenekDosyasi(ayar, &hata);
    if (!secenekler) {
        b.err << "velkora-ctl: " << hata << "\n";
        return kHata;
    }

    QString yol;
    // Names are exact to the millisecond. If one is taken, the clock is read again until a free
    // name comes up, so an existing backup is not replaced.
    do {
        yol = QDir(cikisKlasoru)
                  .filePath(yedekAdi(ayar.database, QDateTime::currentDateTime(),
                                     surum ? surum->metin() : QStringLiteral("bilinmiyor")));
    } while (QFileInfo::exists(yol));
    // QSaveFile writes to a temporary file and renames it on commit. Every return before that
    // drops the partial data, so no half backup appears under the final name.
    QSaveFile dosya(yol);
    if (!dosya.open(QIODevice::WriteOnly)) {
        b.err << "velkora-ctl: yedek dosyası açılamadı: " << yol << ": " << dosya.errorString() << "\n";
        return kHata;
    }
    dosya.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // it holds every member's data

    // --single-transaction reads every InnoDB table at one instant without
    // locking it; --skip-lock-tables says again that no LOCK TABLES is wanted.
    const QStringList argumanlar{QStringLiteral("--defaults-extra-file=") + secenekler->fileName(),
                                 QStringLiteral("--single-transaction"),
                                 QStringLiteral("--skip-lock-tables"),
                                 QStringLiteral("--quick"),
                                 QStringLiteral("--routines"),
                                 QStringLiteral("--triggers"),
                                 QStringLiteral("--hex-blob"),
                                 QStringLiteral("--no-tablespaces"),
                                 QStringLiteral("--default-character-set=utf8mb4"),
                                 QStringLiteral("--"),
                                 ayar.database};
    b.out << "Yedek alınıyor: " << ayar.database << " -> " << yol << "\n";
    b.out.flush();
    QProcess dokum;
    dokum.start(dokumAraci, argumanlar);
    if (!dokum.waitForStarted(-1)) {
        b.err << "velkora-ctl: " << dokumAraci << " çalıştırılamadı: " << dokum.errorString() << "\n";
        return kHata;
    }
    GzipYazici gzip;
    QCryptographicHash ozet(QCryptographicHash::Sha256);
    QByteArray kuyruk, hataCiktisi;
    qint64 hamBayt = 0;
    // Once false it stays false. The loop below still reads the dump to its end, and the failure
    // is reported after the dump's own errors, which are checked first.
    bool yazildi = gzip.tamam();
    auto yaz = [&](const QByteArray &sikisik) {
        if (sikisik.isEmpty() || !yazildi) return;
        // The hash covers the compressed bytes, exactly those in the file, so ozetTutuyor can
        // check a backup without unpacking it.
        ozet.addData(sikisik);
        yazildi = dosya.write(sikisik) == sikisik.size();
    };
    // Both outputs are emptied on each round; if one were left unread, its pipe could fill and
    // stop the dump tool.
    for (;;) {
        const QByteArray parca = dokum.readAllStandardOutput();
        hataCiktisi += dokum.readAllStandardError();
        if (!parca.isEmpty()) {
            hamBayt += parca.size();
            kuyrugaEkle(kuyruk, parca);
            yaz(gzip.ekle(parca));
            continue;
        }
        // Asked only after an empty read. Output that arrived together with the end of the process
        // is therefore taken on the next round before the loop stops.
        if (dokum.state() == QProcess::NotRunning) break;
        // The limit of one second only brings the loop round again to collect error output; it
        // does not end a slow dump.
        dokum.waitForReadyRead(1000);
    }
    dokum.waitForFinished(-1);
    hataCiktisi += dokum.readAllStandardError();
    // Comes after the last piece and goes through yaz as well, because the gzip trailer belongs to
    // both the file and its checksum.
    yaz(gzip.bitir());
    // A zlib failure returns an empty piece, which yaz skips without a sign, so the compressor
    // itself is asked here.
    yazildi = yazildi && gzip.tamam();

    if (dokum.exitStatus() != QProcess::NormalExit || dokum.exitCode() != 0) {
        dosya.cancelWriting();
        b.err << "velkora-ctl: mariadb-dump başarısız (çıkış " << dokum.exitCode() << "): " << sonSatirlar(hataCiktisi)
              << "\n";
        return kHata;
    }
    // A second test beside the exit code: the closing comment shows that the tool reached the end
    // of its work.
    if (!kuyruk.contains(kDokumBitti)) {
        dosya.cancelWriting();
        b.err << "velkora-ctl: mariadb-dump çıktısı yarıda kesilmiş; yedek yazılmadı\n";
        return kHata;
    }
    // After a failed write commit is not even tried, and the temporary file is dropped with the
    // object.
    if (!yazildi || !dosya.commit()) {
        b.err << "velkora-ctl: yedek dosyası yazılamadı: " << yol << ": " << dosya.errorString() << "\n";
        return kHata;
    }
    const QString ozetHex = QString::fromLatin1(ozet.result().toHex());
    QSaveFile ozetDosya(ozetDosyasi(yol));
    // Two spaces and the bare file name, without its folder, let sha256sum check the pair from
    // inside whatever folder it is moved to.
    const QByteArray ozetSatiri = (ozetHex + QStringLiteral("  ") + QFileInfo(yol).fileName() + u'\n').toUtf8();
    if (!ozetDosya.open(QIODevice::WriteOnly) || ozetDosya.write(ozetSatiri) != ozetSatiri.size() || !ozetDosya.commit()) {
        QFile::remove(yol); // a backup nobody can verify would be refused at restore
        b.err << "velkora-ctl: özet dosyası yazılamadı: " << ozetDosya.fileName() << "\n";
        return kHata;
    }
    b.out << "Yedek tamam: " << yol << " (" << QFileInfo(yol).size() << " bayt, açılınca " << hamBayt << " bayt; şema "
          << (surum ? surum->metin() : QStringLiteral("bilinmiyor")) << ")\n";
    b.out << "SHA-256: " << ozetHex << "\n";

    // Runs only once the new backup and its checksum are in place, so a failed backup costs no
    // older one. The new file counts too: seven old ones plus this one, with sakla 7, remove one.
    // A failed deletion is a warning and the command still succeeds.
    for (const QString &eski : silinecekYedekler(cikisKlasoru, ayar.database, sakla)) {
        const QString eskiYol = QDir(cikisKlasoru).filePath(eski);
        if (QFile::remove(eskiYol)) {
            // The checksum goes after its backup. If the backup cannot be deleted, it keeps its
            // checksum and can still be restored.
            QFile::remove(ozetDosyasi(eskiYol));
            b.out << "Eski yedek silindi: " << eski << "\n";
        } else {
            b.err << "velkora-ctl: uyarı: eski yedek silinemedi: " << eskiYol << "\n";
        }
    }
    return kTamam;
}

// The file matches the checksum written beside it.
bool ozetTutuyor(Baglam &b, const QString &yol) {
    QFile ozetDosya(ozetDosyasi(yol));
    if (!ozetDosya.open(QIODevice::ReadOnly)) {
        b.err << "velkora-ctl: özet dosyası yok: " << ozetDosya.fileName() << "; doğrulanamayan yedek geri yüklenmez\n";
        return false;
    }
    // Only the first field counts, so a renamed backup still passes if its checksum file was
    // renamed with it. Lower case matches what toHex writes.
    const QByteArray beklenen = ozetDosya.readLine(200).trimmed().split(' ').value(0).toLower();
    QFile dosya(yol);
    if (!dosya.open(QIODevice::ReadOnly)) {
        b.err << "velkora-ctl: yedek dosyası açılamadı: " << yol << ": " << dosya.errorString() << "\n";
        return false;
    }
    QCryptographicHash ozet(QCryptographicHash::Sha256);
    if (!ozet.addData(&dosya)) {
        b.err << "velkora-ctl: yedek dosyası okunamadı: " << yol << "\n";
        return false;
    }
    // SHA-256 gives 32 bytes, so 64 hex digits. The length test also catches an empty checksum
    // file.
    if (beklenen.size() != 64 || ozet.result().toHex() != beklenen) {
        b.err << "velkora-ctl: yedek dosyası bozuk ya da eksik: SHA-256 özeti " << ozetDosya.fileName()
              << " ile tutmuyor; hiçbir şey geri yüklenmedi\n";
        return false;
    }
    return true;
}

// Opens the backup piece by piece and hands each plain piece to `al`; false
// (with the reason) when the stream is damaged, cut short or not a whole dump.
// `ilerleme`, when given, hears each tenth of the file read (10, 20 … 100).
bool yedegiAc(const QString &yol, const std::function<bool(const QByteArray &)> &al, QString *hata,
              const std::function<void(int)> &ilerleme = {}) {
    // `hata` must be empty on entry: the loop below recognises a damaged piece by its being
    // filled.
    QFile dosya(yol);
    if (!dosya.open(QIODevice::ReadOnly)) {
        *hata = dosya.errorString();
        return false;
    }
    GzipOkuyucu gzip;
    QByteArray kuyruk;
    int bildirilen = 0;
    while (!dosya.atEnd()) {
        const QByteArray ham = dosya.read(kParca);
        // An empty read before the end of the file is a read error; without this return the loop
        // would not move on.
        if (ham.isEmpty()) {
            *hata = dosya.errorString();
            return false;
        }
        const QByteArray duz = gzip.ekle(ham, hata);
        if (!hata->isEmpty()) return false;
        kuyrugaEkle(kuyruk, duz);
        // When `al` refuses a piece, `hata` stays empty, so the caller has to find the reason
        // itself, as dbRestore does from the client's error output.
        if (!duz.isEmpty() && !al(duz)) return false;
        if (ilerleme && dosya.size() > 0) {
            // Whole tenths, rounded down: in a file of 1,000,000 bytes two pieces reach 131,072,
            // which gives 1 and reports 10. A file of a single piece goes straight to 100.
            const int onda = static_cast<int>(dosya.pos() * 10 / dosya.size());
            if (onda > bildirilen) ilerleme((bildirilen = onda) * 10);
        }
    }
    // Can be judged only after the last piece. By then `al` has already received the data, so a
    // caller that acts on it must be able to undo it.
    if (!gzip.bitti()) {
        *hata = QStringLiteral("sıkıştırılmış veri eksik ya da fazlası var");
        return false;
    }
    if (!kuyruk.contains(kDokumBitti)) {
        *hata = QStringLiteral("dökümün sonu yok (mariadb-dump yarıda kesilmiş)");
        return false;
    }
    return true;
}

int tabloSayisi(const QSqlDatabase &sunucu, const QString &veritabani) {
    QSqlQuery q(sunucu);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ?"));
    q.addBindValue(veritabani);
    // A failed query gives -1, not 0. dbRestore accepts only 0 for an existing database, so a
    // count it could not get leads to a refusal.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

bool veritabaniVar(const QSqlDatabase &sunucu, const QString &veritabani) {
    QSqlQuery q(sunucu);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?"));
    q.addBindValue(veritabani);
    // A failed query also reads as "not there". The CREATE DATABASE in dbRestore then decides, as
    // it fails when the name exists.
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// A restore that failed half-way leaves the database as empty as it found it.
void yarimKalaniTemizle(const QSqlDatabase &sunucu, const QString &veritabani, bool bizOlusturduk) {
    const QString ad = tanimlayiciTirnakla(veritabani);
    QSqlQuery q(sunucu);
    // The whole database is dropped only if this run created it. One that was there before stays,
    // and only its tables are removed.
    if (bizOlusturduk) {
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(ad));
        return;
    }
    // Names are collected with their database in front, because this connection was not opened for
    // the target.
    q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ?"));
    q.addBindValue(veritabani);
    QStringList tablolar;
    if (q.exec())
        while (q.next()) tablolar << ad + QLatin1Char('.') + tanimlayiciTirnakla(q.value(0).toString());
    QSqlQuery sil(sunucu);
    // Tables come in no order of dependency, so with the checks on, a table that others refer to
    // could not be dropped before them. The setting holds for this connection and is switched back
    // afterwards.
    sil.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    for (const QString &t : tablolar) sil.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
    sil.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
}

// Reads the backup three times: for the checksum, for a trial unpacking, and to feed the client.
// The server connection stays open during the load so that a failure can be cleaned up through it.
// The final connection goes to the restored database, and the result of the money check becomes
// the exit code.
int dbRestore(Baglam &b) {
    const QString kullanim = QStringLiteral("kullanım: velkora-ctl db restore DOSYA --database AD\n");
    QString yol, hedef;
    for (qsizetype i = 0; i < b.argumanlar.size(); ++i) {
        const QString &a = b.argumanlar[i];
        // File and option may come in either order. A second file name, an unknown option or
        // --database without a value ends in the usage message.
        if (a == QLatin1String("--database") && i + 1 < b.argumanlar.size()) hedef = b.argumanlar[++i];
        else if (!a.startsWith(QLatin1String("--")) && yol.isEmpty()) yol = a;
        else {
            b.err << "velkora-ctl: " << kullanim;
            return kKullanim;
        }
    }
    if (yol.isEmpty() || hedef.isEmpty()) {
        b.err << "velkora-ctl: " << kullanim;
        return kKullanim;
    }
    if (!veritabaniAdiGecerli(hedef)) {
        b.err << "velkora-ctl: geçersiz veritabanı adı '" << hedef << "' (yalnız harf, rakam ve _)\n";
        return kKullanim;
    }
    const QString istemci = aracBul({QStringLiteral("mariadb"), QStringLiteral("mysql")});
    if (istemci.isEmpty()) {
        b.err << "velkora-ctl: mariadb istemcisi bulunamadı (PATH); MariaDB istemci araçlarını kurun\n";
        return kHata;
    }

    // Everything about the file is checked before the server sees a byte of it.
    if (!ozetTutuyor(b, yol)) return kHata;
    QString hata;
    // The trial run throws the plain bytes away; it is there for the checks of the stream's end
    // and the dump's closing comment, which otherwise would come only after the server had the
    // data.
    if (!yedegiAc(
            yol, [](const QByteArray &) { return true; }, &hata)) {
        b.err << "velkora-ctl: yedek dosyası bozuk: " << hata << "; hiçbir şey geri yüklenmedi\n";
        return kHata;
    }

    BaglantiAyarlari ayar = b.ini().baglanti();
    int cikis = kTamam;
    auto sunucu = b.baglan(ayar, false, &cikis);
    if (!sunucu) return cikis;
    const bool vardi = veritabaniVar(*sunucu, hedef);
    // A database that exists without tables is accepted and used as it is, with its own character
    // set.
    if (vardi && tabloSayisi(*sunucu, hedef) != 0) {
        baglantiyiKapat(*sunucu);
        b.err << "velkora-ctl: '" << hedef
              << "' veritabanı boş değil; geri yükleme yalnız boş ya da olmayan bir veritabanına yapılır, hiçbir şey "
                 "değiştirilmedi\n";
        return kReddedildi;
    }
    if (!vardi) {
        QSqlQuery q(*sunucu);
        // There is deliberately no IF NOT EXISTS: success proves that this run created the
        // database, and that is what allows yarimKalaniTemizle to drop it whole.
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci")
                        .arg(tanimlayiciTirnakla(hedef)))) {
            baglantiyiKapat(*sunucu);
            b.err << "velkora-ctl: '" << hedef << "' veritabanı oluşturulamadı: " << q.lastError().text() << "\n";
            return kHata;
        }
    }
    const auto secenekler = istemciSecenekDosyasi(ayar, &hata);
    if (!secenekler) {
        // Nothing is loaded yet, but a database created just above must not stay behind.
        yarimKalaniTemizle(*sunucu, hedef, !vardi);
        baglantiyiKapat(*sunucu);
        b.err << "velkora-ctl: " << hata << "\n";
        return kHata;
    }

    b.out << "Geri yükleniyor: " << yol << " -> " << hedef << "\n";
    b.out.flush();
    QProcess yukle;
    // Nobody reads the client's normal output, so it is thrown away before it can fill a pipe and
    // block the load.
    yukle.setStandardOutputFile(QProcess::nullDevice());
    // The dump was taken of one database by name, without --databases, so it carries no USE line;
    // --database alone decides where the tables go.
    yukle.start(istemci, {QStringLiteral("--defaults-extra-file=") + secenekler->fileName(),
                          QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--batch"),
                          QStringLiteral("--database=") + hedef});
    bool gitti = yukle.waitForStarted(-1);
    if (gitti) {
        gitti = yedegiAc(
            yol,
            [&](const QByteArray &duz) {
                // QProcess takes the bytes into its own buffer, so without the wait below a large
                // dump could pile up in memory.
                if (yukle.state() != QProcess::Running || yukle.write(duz) != duz.size()) return false;
                // Keeps what waits in the pipe small; the client's errors are read meanwhile.
                while (yukle.bytesToWrite() > 4 * kParca && yukle.state() == QProcess::Running)
                    yukle.waitForBytesWritten(1000);
                // Stops the unpacking as soon as the client has gone, for example after a failed
                // statement.
                return yukle.state() == QProcess::Running;
            },
            &hata,
            [&](int yuzde) {
                b.out << "  %" << yuzde << "\n";
                b.out.flush();
            });
        // Tells the client that its input has ended. Without it the client would wait for more,
        // and the unlimited wait on the next line would not return.
        yukle.closeWriteChannel();
        yukle.waitForFinished(-1);
    }
    // `gitti` counts even when the client ends with 0: a stream that broke between two statements
    // looks complete to the client.
    if (!gitti || yukle.exitStatus() != QProcess::NormalExit || yukle.exitCode() != 0) {
        // The client's own words come first in the message, then the reason from yedegiAc, then
        // the process error.
        const QString neden = sonSatirlar(yukle.readAllStandardError());
        yarimKalaniTemizle(*sunucu, hedef, !vardi);
        baglantiyiKapat(*sunucu);
        b.err << "velkora-ctl: geri yükleme başarısız: "
              << (neden.isEmpty() ? (hata.isEmpty() ? yukle.errorString() : hata) : neden) << "; '" << hedef
              << "' veritabanı boş bırakıldı\n";
        return kHata;
    }
    baglantiyiKapat(*sunucu);

    // Changes the local copy, not the settings. From here on the loaded data stays, whatever the
    // connection or the check returns.
    ayar.database = hedef;
    auto db = b.baglan(ayar, true, &cikis);
    if (!db) return cikis;
    const auto surum = semaSurumu(*db);
    b.out << "Geri yüklendi: " << hedef << " (şema " << (surum ? surum->metin() : QStringLiteral("bilinmiyor")) << ")\n";
    const int sonuc = paraDenetiminiYaz(b, *db, QStringLiteral("geri yüklenen veritabanı:"));
    baglantiyiKapat(*db);
    return sonuc;
}

// The defaults are written out in this text, so a change to kVarsayilanSakla, the folder rule or
// the name format has to be repeated here.
const char kBackupAyrinti[] =
    "kullanım: velkora-ctl db backup [--out KLASÖR]\n"
    "  Velkora.ini [login] veritabanının tutarlı bir yedeğini mariadb-dump --single-transaction ile alır\n"
    "  (tablolar kilitlenmez, kapılar çalışmaya devam eder), gzip ile sıkıştırır ve yanına SHA-256\n"
    "  özetini yazar: velkora-VT-YYYYMMDD-HHMMSS-mmm-sŞEMA.sql.gz ve .sha256.\n"
    "  Klasör: --out, yoksa [yedek] klasor= (ayar klasörüne göre), yoksa ayar klasöründeki 'yedek'.\n"
    "  [yedek] sakla=N bu veritabanının en yeni N yedeğini tutar, eskilerini siler (varsayılan 7, 0: hepsi).\n"
    "  Parola araca geçici, yalnız sahibinin okuyabildiği bir seçenek dosyasıyla verilir.\n";

// The exit code for a database that is not empty stands here as a number and has to agree with
// kReddedildi.
const char kRestoreAyrinti[] =
    "kullanım: velkora-ctl db restore DOSYA --database AD\n"
    "  Yedeğin SHA-256 özetini ve sıkıştırmasını denetler, boş ya da olmayan AD veritabanına yükler\n"
    "  (boş değilse reddeder, çıkış 2), sonra para kayıtlarını denetler (db check).\n"
    "  Bağlantı Velkora.ini [login] ayarlarıyla kurulur; oradaki veritabanına dokunulmaz.\n";

// Ties the command words to a short help line, the function and the long help; dbBackup is reached
// here only through this entry.
const KomutKaydi kBackup({{"db", "backup"},
                          "db backup [--out KLASÖR]   tutarlı, sıkıştırılmış yedek ve SHA-256 özeti; eski yedekleri "
                          "[yedek] sakla kadar tutar",
                          dbBackup,
                          kBackupAyrinti});
const KomutKaydi kRestore({{"db", "restore"},
                           "db restore DOSYA --database AD   yedeği boş bir veritabanına yükler ve db check çalıştırır",
                           dbRestore,
                           kRestoreAyrinti});

} // namespace
} // namespace velkora::ctl
