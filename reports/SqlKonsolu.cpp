/*
 * Runs SQL text on a worker thread and answers by signals. SqlKonsolu sets mesgul_ and queues a
 * call to SqlIscisi, which connects if needed, executes, and emits the answer on the console
 * object; back on the console's thread, bitti clears mesgul_. The worker publishes its connection
 * number in a shared atomic, which iptalEt reads to stop a running statement.
 */
#include "reports/SqlKonsolu.h"

#include "db/SqlBetik.h"
#include "db/Veritabani.h"
#include "helpers/Gunluk.h"
#include "reports/RaporCalistirici.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace velkora::rapor {

QString ilkSozcuk(const QString &komut) {
    static const QRegularExpression bosluk(QStringLiteral("\\s+"));
    const QStringList s = komut.split(bosluk, Qt::SkipEmptyParts);
    return s.isEmpty() ? QString() : s.first().toUpper();
}

// One pass: word characters gather in sozcuk, and any other character ends the word before the
// branches below skip a literal or comment. SELECT 'a' FROM `t` gives SELECT and FROM.
QStringList kodSozcukleri(const QString &komut) {
    QStringList sozcukler;
    QString sozcuk;
    auto bitir = [&] {
        if (!sozcuk.isEmpty()) sozcukler << sozcuk.toUpper();
        sozcuk.clear();
    };
    const qsizetype n = komut.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = komut[i];
        const QChar sonraki = i + 1 < n ? komut[i + 1] : QChar();
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            sozcuk += c;
            continue;
        }
        bitir();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // a literal or quoted name: doubled quotes and (outside names) backslashes escape
            for (++i; i < n; ++i) {
                if (c != QLatin1Char('`') && komut[i] == QLatin1Char('\\')) {
                    // Steps over the escaped character, so the inner quote of 'it\'s' does not end
                    // the literal.
                    ++i;
                } else if (komut[i] == c) {
                    if (i + 1 < n && komut[i + 1] == c) ++i;
                    else break;
                }
            }
        } else if (c == QLatin1Char('#') ||
                   (c == QLatin1Char('-') && sonraki == QLatin1Char('-') && (i + 2 >= n || komut[i + 2].isSpace()))) {
            while (i < n && komut[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && sonraki == QLatin1Char('*')) {
            // "/*!...*/" and "/*M!...*/" are run by the server: their text is code
            const bool calisan = (i + 2 < n && komut[i + 2] == QLatin1Char('!')) ||
                                 (i + 3 < n && komut[i + 2] == QLatin1Char('M') && komut[i + 3] == QLatin1Char('!'));
            if (calisan) {
                i += komut[i + 2] == QLatin1Char('!') ? 2 : 3;
                while (i + 1 < n && komut[i + 1].isDigit()) ++i; // the version number
                continue;
            }
            const qsizetype son = komut.indexOf(QStringLiteral("*/"), i + 2);
            i = son < 0 ? n : son + 1;
        }
    }
    bitir();
    return sozcukler;
}

bool sorguMu(const QString &komut) {
    const QStringList s = kodSozcukleri(komut);
    if (s.isEmpty() || (s.first() != QLatin1String("SELECT") && s.first() != QLatin1String("SHOW"))) return false;
    // SELECT ... INTO OUTFILE / DUMPFILE / @variable writes: it is asked like any change.
    // The whole text is searched, literals too: how the server splits quotes depends on
    // the session's sql_mode, and a needless question costs nothing.
    static const QRegularExpression into(QStringLiteral("\\bINTO\\b"), QRegularExpression::CaseInsensitiveOption);
    // The expression looks inside literals as well, so SELECT 'go into' is not taken as a plain
    // query.
    return !s.contains(QLatin1String("INTO")) && !into.match(komut).hasMatch();
}

QStringList basliklariUygula(const QString &basliklar, const QStringList &sutunAdlari) {
    const QString b = basliklar.trimmed();
    const QStringList yazilan = b.isEmpty() ? QStringList() : b.split(QLatin1Char(','));
    QStringList sonuc;
    // "No, Ad" over id, ad, tarih gives No, Ad, tarih. Surplus captions are ignored, and a part
    // left blank between commas gives a blank caption.
    for (qsizetype i = 0; i < sutunAdlari.size(); ++i) sonuc << (i < yazilan.size() ? yazilan[i].trimmed() : sutunAdlari[i]);
    return sonuc;
}

namespace {

// The server's own words in the console's framing, never the driver's
// "QMYSQL: ..." line (the server's number helps a search).
QString sunucuHatasi(const QSqlError &e) {
    QString metin = e.databaseText().trimmed();
    if (metin.isEmpty()) metin = e.driverText().trimmed();
    const QString no = e.nativeErrorCode();
    return no.isEmpty() ? QStringLiteral("Sunucu komutu çalıştırmadı: %1").arg(metin)
                        : QStringLiteral("Sunucu komutu çalıştırmadı (hata %1): %2").arg(no, metin);
}

} // namespace

int SqlKonsolu::komutSayisi(const QString &metin) { return int(betigiBol(metin).size()); }

// Lives on the console's thread and owns its connection.
class SqlIscisi : public QObject {
    Q_OBJECT
public:
    SqlIscisi(BaglantiAyarlari ayar, std::shared_ptr<std::atomic<qint64>> no) : ayar_(std::move(ayar)), no_(std::move(no)) {}
    ~SqlIscisi() override {
        // Runs on the worker thread through deleteLater, because a Qt database connection may be
        // used only by the thread that opened it.
        if (db_.isValid()) baglantiyiKapat(db_);
    }

    // Returns an empty string once db_ is usable, otherwise the message to show. An open
    // connection is reused, so a user's SET or open transaction carries over to the next request.
    QString hazirla() {
        if (db_.isValid() && db_.isOpen()) {
            QSqlQuery q(db_);
            // isOpen does not notice that the server dropped an idle connection; a round trip
            // does.
            if (q.exec(QStringLiteral("SELECT 1"))) return {};
            baglantiyiKapat(db_);
        }
        BaglantiSonucu b = baglan(ayar_, QStringLiteral("sql-konsolu"));
        if (!b.tamam()) {
            if (b.db.isValid()) baglantiyiKapat(b.db);
            return QStringLiteral("Veritabanına bağlanılamadı: %1").arg(b.mesaj);
        }
        db_ = b.db;
        QSqlQuery q(db_);
        if (q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next()) no_->store(q.value(0).toLongLong());
        return {};
    }

    // Every column as text, captions from the result's names (or `basliklar`).
    static Tablo tabloyaAl(QSqlQuery &q, const QString &basliklar, bool *kirpildi) {
        Tablo t;
        const QSqlRecord r = q.record();
        QStringList adlar;
        for (int i = 0; i < r.count(); ++i) adlar << r.fieldName(i);
        // Filled before the rows are read, so an empty result still has its columns; all keep the
        // default kind Metin.
        for (const QString &b : basliklariUygula(basliklar, adlar)) t.sutunlar << Sutun{b};
        while (q.next()) {
            // Tested after next(), so a result of exactly kEnCokSatir rows is not marked as cut.
            // The flag is never cleared here; callers start it at false.
            if (t.satirlar.size() >= SqlKonsolu::kEnCokSatir) {
                *kirpildi = true;
                break;
            }
            QVariantList satir;
            satir.reserve(r.count());
            for (int i = 0; i < r.count(); ++i) {
                const QVariant v = q.value(i);
                satir << (v.isNull() ? QVariant() : QVariant(v.toString()));
            }
            t.satirlar << std::move(satir);
        }
        return t;
    }

public slots:
    void tablolar(SqlKonsolu *k) {
        QString hata = hazirla();
        QStringList liste;
        QString baslik;
        if (hata.isEmpty()) {
            QSqlQuery q(db_);
            if (q.exec(QStringLiteral("SHOW TABLES"))) {
                baslik = q.record().fieldName(0);
                while (q.next()) liste << q.value(0).toString();
            } else {
                hata = sunucuHatasi(q.lastError());
            }
        }
        emit k->tablolarHazir(baslik, liste, hata);
    }

    void tablo(SqlKonsolu *k, const QString &ad) {
        QString hata = hazirla();
        Tablo alanlar, veriler;
        if (hata.isEmpty()) {
            // the name comes from the server's own table list; quoted all the same
            const QString tirnakli = tanimlayiciTirnakla(ad);
            QSqlQuery q(db_);
            bool kirpildi = false;
            if (q.exec(QStringLiteral("SHOW FIELDS FROM %1").arg(tirnakli))) alanlar = tabloyaAl(q, {}, &kirpildi);
            else hata = sunucuHatasi(q.lastError());
            QSqlQuery v(db_);
            // Lets the driver stream the rows instead of holding the whole table as well as the
            // copy kept here.
            v.setForwardOnly(true);
            if (hata.isEmpty()) {
                if (v.exec(QStringLiteral("SELECT * FROM %1").arg(tirnakli))) veriler = tabloyaAl(v, {}, &kirpildi);
                else hata = sunucuHatasi(v.lastError());
            }
        }
        emit k->tabloHazir(ad, alanlar, veriler, hata);
    }

    // Every way out emits sonucHazir once, because mesgul_ stays set until that signal arrives.
    void calistir(SqlKonsolu *k, const QString &metin, const QString &basliklar, bool betik) {
        KonsolSonucu s;
        const QStringList komutlar = betigiBol(metin);
        if (komutlar.isEmpty()) {
            s.tur = KonsolSonucu::Etkilenen;
            emit k->sonucHazir(s);
            return;
        }
        if (komutlar.size() > 1 && !betik) {
            s.mesaj = QStringLiteral("Metinde %1 komut var; bir seferde tek komut çalıştırılır. Hepsini sırayla "
                                     "çalıştırmak için \"Betik Çalıştır\" kullanın.")
                          .arg(komutlar.size());
            emit k->sonucHazir(s);
            return;
        }
        const QString hata = hazirla();
        if (!hata.isEmpty()) {
            s.mesaj = hata;
            emit k->sonucHazir(s);
            return;
        }
        qint64 toplam = 0;
        for (qsizetype i = 0; i < komutlar.size(); ++i) {
            // A new query for each command: its destructor releases an unread row set before the
            // next command needs the connection.
            QSqlQuery q(db_);
            q.setForwardOnly(true);
            if (!q.exec(komutlar[i])) {
                const QSqlError e = q.lastError();
                // A stop reaches the worker as an error of the running command; the number tells
                // it apart from a failure.
                const bool durduruldu = hataNumarasi(e) == SunucuHatasi::SorguDurduruldu;
                s.tur = durduruldu ? KonsolSonucu::Iptal : KonsolSonucu::Hata;
                s.mesaj = durduruldu ? QStringLiteral("Komut durduruldu.") : sunucuHatasi(e);
                // The commands before this one have already run and nothing here undoes them, so
                // the position shows where the script ended.
                if (komutlar.size() > 1) s.mesaj = QStringLiteral("%1. komut: %2").arg(i + 1).arg(s.mesaj);
                emit k->sonucHazir(s);
                return;
            }
            if (q.isSelect() && (sorguMu(komutlar[i]) || komutlar.size() > 1)) {
                // Only the last command's rows are shown; row sets earlier in a script are neither
                // read nor counted.
                if (i + 1 == komutlar.size()) {
                    s.tur = KonsolSonucu::Satirlar;
                    s.tablo = tabloyaAl(q, basliklar, &s.kirpildi);
                    s.mesaj = QStringLiteral("%1 adet kayıt listelendi").arg(s.tablo.satirlar.size());
                    if (s.kirpildi) s.mesaj += QStringLiteral(" (ilk %1 kayıt gösteriliyor)").arg(SqlKonsolu::kEnCokSatir);
                    emit k->sonucHazir(s);
                    return;
                }
            } else if (q.numRowsAffected() > 0) {
                // The driver gives -1 for an unknown count, so only positive ones are added.
                toplam += q.numRowsAffected();
            }
        }
        s.tur = KonsolSonucu::Etkilenen;
        s.etkilenen = toplam;
        s.mesaj = QStringLiteral("%1 adet kayıt işlem gördü").arg(toplam);
        emit k->sonucHazir(s);
    }

private:
    BaglantiAyarlari ayar_;
    std::shared_ptr<std::atomic<qint64>> no_;
    QSqlDatabase db_;
};

SqlKonsolu::SqlKonsolu(BaglantiAyarlari ayar, QObject *ebeveyn)
    : QObject(ebeveyn), ayar_(std::move(ayar)), baglantiNo_(std::make_shared<std::atomic<qint64>>(0)) {
    qRegisterMetaType<KonsolSonucu>();
    qRegisterMetaType<Tablo>();
    ayar_.okumaSuresiSn = 0; // an administrator's statement may run long; it can be stopped
    // Created after okumaSuresiSn is set, because the worker gets its own copy of the settings,
    // and without a parent, because Qt does not move a child object to another thread.
    isci_ = new SqlIscisi(ayar_, baglantiNo_);
    isci_->moveToThread(&is_);
    connect(&is_, &QThread::finished, isci_, &QObject::deleteLater);
    // Connected before any caller can connect, so mesgul_ is already false when a slot on this
    // thread gets the answer. With `this` as context the lambdas run on the console's thread, and
    // mesgul_ needs no lock.
    connect(this, &SqlKonsolu::tablolarHazir, this, [this] { bitti(); });
    connect(this, &SqlKonsolu::tabloHazir, this, [this] { bitti(); });
    connect(this, &SqlKonsolu::sonucHazir, this, [this] { bitti(); });
    is_.start();
}

SqlKonsolu::~SqlKonsolu() {
    // Comes first because quit takes effect only after the running slot returns. The wait then
    // keeps this object alive until the worker, which emits on it, has finished.
    iptalEt();
    is_.quit();
    is_.wait();
}

void SqlKonsolu::tablolariListele() {
    mesgul_ = true;
    QMetaObject::invokeMethod(
        isci_, [this] { isci_->tablolar(this); }, Qt::QueuedConnection);
}

void SqlKonsolu::tabloAc(const QString &tablo) {
    mesgul_ = true;
    QMetaObject::invokeMethod(
        isci_, [this, tablo] { isci_->tablo(this, tablo); }, Qt::QueuedConnection);
}

void SqlKonsolu::calistir(const QString &metin, const QString &basliklar, bool betik) {
    mesgul_ = true;
    // The texts are captured by value, since the caller's references may be gone when the worker
    // runs.
    QMetaObject::invokeMethod(
        isci_, [this, metin, basliklar, betik] { isci_->calistir(this, metin, basliklar, betik); }, Qt::QueuedConnection);
}

void SqlKonsolu::iptalEt() {
    // The worker is blocked in exec and its connection belongs to its thread, so the stop is made
    // from the settings and the published number, which is 0 before the first connection.
    if (mesgul_) sunucudaDurdur(ayar_, baglantiNo_->load());
}

} // namespace velkora::rapor

#include "SqlKonsolu.moc"
