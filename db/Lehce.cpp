/*
 * Translates error numbers into the decisions callers act on, and asks the server about table
 * engines and named locks. Each test on a QSqlError first gets its number from hataNumarasi, so
 * the rules themselves compare plain integers. AdliKilit ties the lock functions to a scope: it
 * takes the lock in its constructor and gives it back in its destructor, on the same connection.
 */
#include "db/Lehce.h"

#include <algorithm>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace velkora {

// Qt keeps the native code as text. An empty or non-numeric one gives 0, which matches none of the
// numbers tested here.
int hataNumarasi(const QSqlError &e) {
    bool tamam = false;
    const int no = e.nativeErrorCode().toInt(&tamam);
    return tamam ? no : 0;
}

BaglantiHatasi baglantiHatasiTuru(const QSqlError &e) {
    using namespace SunucuHatasi;
    switch (hataNumarasi(e)) {
    case DugumHazirDegil:
    case SoketYok:
    case SunucuyaUlasilamadi:
    case SunucuAdiBilinmiyor:
    case SunucuGitti:
    case SorguSirasindaKoptu: return BaglantiHatasi::SunucuYok;
    case ErisimReddedildi:
    case GirisReddedildi:
    case EklentiGirisReddi: return BaglantiHatasi::GirisReddedildi;
    case VeritabaniYok: return BaglantiHatasi::VeritabaniYok;
    default: return BaglantiHatasi::Diger;
    }
}

bool baglantiKoptuMu(int hataNo) {
    using namespace SunucuHatasi;
    switch (hataNo) {
    case DugumHazirDegil:
    case SoketYok:
    case SunucuyaUlasilamadi:
    case SunucuAdiBilinmiyor:
    case SunucuGitti:
    case SorguSirasindaKoptu:
    case KomutSirasiBozuk:
    case SunucuKayboldu: return true;
    default: return false;
    }
}

// Qt's own error type is checked as well, so a connection error without a known number still
// counts.
bool baglantiKoptuMu(const QSqlError &e) {
    return baglantiKoptuMu(hataNumarasi(e)) || e.type() == QSqlError::ConnectionError;
}

// Wider than isBirimiTekrarlanir, which leaves out the lock wait time-out.
bool yenidenDenenebilir(int hataNo) {
    return hataNo == SunucuHatasi::Kilitlenme || hataNo == SunucuHatasi::KilitBeklemeAsimi;
}

bool isBirimiTekrarlanir(int hataNo) { return hataNo == SunucuHatasi::Kilitlenme; }

bool isBirimiTekrarlanir(const QSqlError &e) { return isBirimiTekrarlanir(hataNumarasi(e)); }

bool yinelenenAnahtarMi(const QSqlError &e) { return hataNumarasi(e) == SunucuHatasi::YinelenenAnahtar; }

// Compares the number of matching tables with the length of the list. With two names, one of them
// a MyISAM table or missing, the count is 1 and the answer is false. Names must be distinct: one
// listed twice is counted once and also gives false.
bool tablolarIslemli(const QSqlDatabase &db, const QStringList &tablolar, QSqlError *hata) {
    // An empty list would make "IN ()", which is not valid SQL. It counts as not transactional,
    // and `hata` stays untouched.
    if (tablolar.isEmpty()) return false;
    QStringList yer;
    for (qsizetype i = 0; i < tablolar.size(); ++i) yer << QStringLiteral("?");
    QSqlQuery q(db);
    // Any engine the server says supports transactions counts, not only InnoDB.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables t "
                             "JOIN information_schema.engines e ON e.engine = t.engine "
                             "WHERE t.table_schema = DATABASE() AND e.transactions = 'YES' "
                             "AND LOWER(t.table_name) IN (%1)")
                  .arg(yer.join(u',')));
    // Both sides are lower-cased, because servers differ in how they store the case of table
    // names.
    for (const QString &t : tablolar) q.addBindValue(t.toLower());
    if (!q.exec() || !q.next()) {
        if (hata) *hata = q.lastError();
        return false;
    }
    return q.value(0).toLongLong() == tablolar.size();
}

namespace {
// The client gives up on a statement after its read time-out and drops the
// connection; a lock wait must end before that, or waiting for another station
// would cost the session instead of giving a "busy" answer.
int okumaSuresindenKisa(const QSqlDatabase &db, int beklemeSn) {
    static const QString anahtar = QStringLiteral("MYSQL_OPT_READ_TIMEOUT=");
    for (const QString &secenek : db.connectOptions().split(u';')) {
        const QString s = secenek.trimmed();
        if (!s.startsWith(anahtar)) continue;
        bool ok = false;
        const int sure = s.mid(anahtar.size()).toInt(&ok);
        // With a read time-out of 10 a wait of 30 becomes 8 and a wait of 5 stays 5. A time-out of
        // 1 or 2 leaves 0, no waiting.
        if (ok && sure > 0) return std::clamp(beklemeSn, 0, std::max(0, sure - 2));
    }
    return beklemeSn;
}
} // namespace

Sonuc<KilitDurumu> adliKilitAl(const QSqlDatabase &db, const QString &tamAd, int beklemeSn) {
    beklemeSn = okumaSuresindenKisa(db, beklemeSn);
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT GET_LOCK(?, ?)"))) return Sonuc<KilitDurumu>::basarisiz(q.lastError().text());
    q.addBindValue(tamAd);
    q.addBindValue(beklemeSn);
    if (!q.exec() || !q.next()) return Sonuc<KilitDurumu>::basarisiz(q.lastError().text());
    // NULL is an error and must be tested before the conversion: toInt would make it 0, the answer
    // for a lock held by another connection.
    if (q.value(0).isNull()) return Sonuc<KilitDurumu>::basarisiz(QStringLiteral("GET_LOCK hata verdi"));
    return q.value(0).toInt() == 1 ? KilitDurumu::Alindi : KilitDurumu::BaskasiTutuyor;
}

void adliKilitBirak(const QSqlDatabase &db, const QString &tamAd) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
    q.addBindValue(tamAd);
    // The result is ignored; a lock that was not released here goes when the connection ends.
    q.exec();
}

bool adliKilitBizde(const QSqlDatabase &db, const QString &tamAd) {
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT IS_USED_LOCK(?) = CONNECTION_ID()"))) return false;
    q.addBindValue(tamAd);
    // For a free lock IS_USED_LOCK gives NULL, so the comparison is NULL too and reads as 0, not
    // ours.
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

// Only a reference to the connection object is kept, so `db` must outlive this lock.
AdliKilit::AdliKilit(const QSqlDatabase &db, const QString &ad, int beklemeSn) : db_(db) {
    QSqlQuery q(db_);
    QString veritabani;
    if (q.exec(QStringLiteral("SELECT DATABASE()")) && q.next()) veritabani = q.value(0).toString();
    // GET_LOCK names are server-wide; the database name keeps two databases on one server from
    // blocking each other.
    tamAd_ = QStringLiteral("velkora:%1:%2").arg(veritabani, ad);
    const Sonuc<KilitDurumu> s = adliKilitAl(db_, tamAd_, beklemeSn);
    // A failed request and a lock held elsewhere both end as false here, and the destructor then
    // releases nothing.
    alindi_ = s && *s == KilitDurumu::Alindi;
}

AdliKilit::~AdliKilit() {
    if (alindi_) adliKilitBirak(db_, tamAd_);
}

} // namespace velkora
