/*
 * Runs one SQL statement through the MariaDB C API. The first calistir() prepares it and binds one
 * result buffer per column, and later calls only bind values and execute. Rows are copied to the
 * client at once, next() decodes them one at a time into satir_, and value() reads from there.
 * Each failure goes through hata(), which drops the statement before throwing, so the next
 * calistir() prepares it afresh.
 */
#include "engine/HazirKomut.h"

#include "db/IstemciTutamagi.h"
#include "db/Veritabani.h"

#include <QSqlDriver>
#include <QSqlError>
#include <mysql.h>

namespace velkora {
namespace {

// Bytes, not characters. A value of exactly 256 bytes still fits, because lengths are reported
// separately and no terminator is needed.
constexpr unsigned long kTampon = 256;

MYSQL *tutamak(const QSqlDatabase &db) { return istemciTutamagi(db); }

} // namespace

struct HazirKomut::Istemci {
    MYSQL *baglanti = nullptr;
    MYSQL_STMT *stmt = nullptr;
    std::vector<MYSQL_BIND> sonucBaglari;
};

HazirKomut::HazirKomut(QString metin)
    : metin_(std::move(metin)), metinUtf8_(metin_.toUtf8()), ic_(std::make_unique<Istemci>()) {}

HazirKomut::~HazirKomut() { birak(); }

// Clearing stmt is what makes the next calistir() prepare again. The result flag goes too, since
// closing a statement also frees its rows.
void HazirKomut::birak() {
    if (ic_->stmt) mysql_stmt_close(ic_->stmt);
    ic_->stmt = nullptr;
    ic_->baglanti = nullptr;
    sonucVar_ = false;
}

// The error text belongs to the statement or connection handle, so it is copied into the QSqlError
// before birak() closes the statement.
void HazirKomut::hata(const char *ne) {
    QSqlError e;
    if (ic_->stmt) {
        e = QSqlError(QString::fromLatin1(ne), QString::fromUtf8(mysql_stmt_error(ic_->stmt)), QSqlError::StatementError,
                      QString::number(mysql_stmt_errno(ic_->stmt)));
    } else if (ic_->baglanti) {
        e = QSqlError(QString::fromLatin1(ne), QString::fromUtf8(mysql_error(ic_->baglanti)), QSqlError::StatementError,
                      QString::number(mysql_errno(ic_->baglanti)));
    } else {
        e = QSqlError(QString::fromLatin1(ne), QStringLiteral("the database connection is not open"),
                      QSqlError::ConnectionError);
    }
    birak();
    throw VeritabaniHatasi(metin_, e);
}

HazirKomut &HazirKomut::calistir(const QSqlDatabase &db, std::initializer_list<QVariant> degerler, long *istekSayaci) {
    MYSQL *m = tutamak(db);
    if (!m) {
        birak();
        hata("no connection");
    }
    // A prepared statement belongs to the session that made it, so it cannot run on another
    // handle.
    if (ic_->stmt && ic_->baglanti != m) birak(); // the host reconnected
    if (!ic_->stmt) {
        // Set before mysql_stmt_init so that hata() can read the connection's error when no
        // statement exists yet.
        ic_->baglanti = m;
        ic_->stmt = mysql_stmt_init(m);
        if (!ic_->stmt) hata("mysql_stmt_init");
        // The first run counts two round trips, prepare and execute, and later runs count one.
        if (istekSayaci) ++*istekSayaci;
        if (mysql_stmt_prepare(ic_->stmt, metinUtf8_.constData(), metinUtf8_.size())) hata("prepare");
        sutunSayisi_ = int(mysql_stmt_field_count(ic_->stmt));
        ic_->sonucBaglari.assign(sutunSayisi_, MYSQL_BIND{});
        tamponlar_.assign(sutunSayisi_, QByteArray(kTampon, '\0'));
        uzunluklar_.assign(sutunSayisi_, 0);
        bosMu_.assign(sutunSayisi_, 0);
        kesik_.assign(sutunSayisi_, 0);
        satir_.assign(sutunSayisi_, QVariant());
        for (int i = 0; i < sutunSayisi_; ++i) {
            MYSQL_BIND &b = ic_->sonucBaglari[i];
            b.buffer_type = MYSQL_TYPE_STRING; // the client library converts every type to text
            // The assigned QByteArrays share one block until data() detaches them, which gives
            // each column its own memory. These addresses stay bound across executions, so the
            // vectors must not be resized while the statement lives.
            b.buffer = tamponlar_[i].data();
            b.buffer_length = kTampon;
            b.length = &uzunluklar_[i];
            b.is_null = reinterpret_cast<my_bool *>(&bosMu_[i]);
            b.error = reinterpret_cast<my_bool *>(&kesik_[i]);
        }
    }
    // Rows left over from the previous run are released before the statement is executed again.
    finish();

    const size_t n = degerler.size();
    if (n != mysql_stmt_param_count(ic_->stmt)) hata("wrong number of values");
    std::vector<MYSQL_BIND> baglar(n, MYSQL_BIND{});
    // Both vectors get their full size up front: the binds hold pointers into them, which must
    // stay valid until the execution.
    std::vector<long long> sayilar(n);
    std::vector<QByteArray> metinler(n);
    size_t i = 0;
    for (const QVariant &d : degerler) {
        MYSQL_BIND &b = baglar[i];
        // In Qt 6 a QVariant holding a null QString is not itself null, so it is sent as empty
        // text. An empty QVariant is sent as NULL.
        switch (d.isNull() ? QMetaType::UnknownType : d.typeId()) {
        case QMetaType::UnknownType: b.buffer_type = MYSQL_TYPE_NULL; break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Bool:
        case QMetaType::Short:
            sayilar[i] = d.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &sayilar[i];
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            // The cast keeps the bits and is_unsigned restores the meaning: 18446744073709551615
            // is held here as -1 but sent as the full value.
            sayilar[i] = static_cast<long long>(d.toULongLong());
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.is_unsigned = 1;
            b.buffer = &sayilar[i];
            break;
        default:
            metinler[i] = d.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = metinler[i].data();
            b.buffer_length = metinler[i].size();
            break;
        }
        ++i;
    }
    if (n > 0 && mysql_stmt_bind_param(ic_->stmt, baglar.data())) hata("bind");
    if (istekSayaci) ++*istekSayaci;
    if (mysql_stmt_execute(ic_->stmt)) hata("execute");
    etkilenen_ = static_cast<qint64>(mysql_stmt_affected_rows(ic_->stmt));
    if (sutunSayisi_ > 0) {
        if (mysql_stmt_bind_result(ic_->stmt, ic_->sonucBaglari.data())) hata("bind result");
        // The rows came with the execution's answer: storing them reads no more from the server.
        if (mysql_stmt_store_result(ic_->stmt)) hata("store result");
        sonucVar_ = true;
    }
    return *this;
}

// Gives false at the end of the rows, and also when the statement has no columns or finish() was
// called. satir_ then still holds the last row read.
bool HazirKomut::next() {
    if (!sonucVar_) return false;
    const int r = mysql_stmt_fetch(ic_->stmt);
    if (r == MYSQL_NO_DATA) return false;
    // Only 1 means failure. A truncated row has its own return code and goes on to the loop, where
    // the length shows which column was cut.
    if (r == 1) hata("fetch");
    for (int i = 0; i < sutunSayisi_; ++i) {
        if (bosMu_[i]) {
            // For a 300-byte value the buffer holds the first 256 bytes while the length says 300,
            // so the column is read again from offset 0 into a buffer of that size.
            satir_[i] = QVariant();
        } else if (uzunluklar_[i] > kTampon) {
            // A long value: fetch the whole column.
            QByteArray uzun(int(uzunluklar_[i]), '\0');
            MYSQL_BIND b{};
            unsigned long uzunluk = 0;
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = uzun.data();
            b.buffer_length = uzunluklar_[i];
            b.length = &uzunluk;
            if (mysql_stmt_fetch_column(ic_->stmt, &b, unsigned(i), 0)) hata("fetch column");
            satir_[i] = QString::fromUtf8(uzun.constData(), int(uzunluk));
        } else {
            satir_[i] = QString::fromUtf8(tamponlar_[i].constData(), int(uzunluklar_[i]));
        }
    }
    return true;
}

QVariant HazirKomut::value(int sutun) const { return sutun >= 0 && sutun < int(satir_.size()) ? satir_[sutun] : QVariant(); }

// Keeps the statement prepared and may be called repeatedly, because the flag lets the result be
// freed only once.
void HazirKomut::finish() {
    if (sonucVar_ && ic_->stmt) mysql_stmt_free_result(ic_->stmt);
    sonucVar_ = false;
}

} // namespace velkora
