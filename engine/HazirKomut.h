#pragma once
// A statement the engine prepares once on the server and runs many times.
//
// It speaks to the connection's MariaDB client handle directly: Qt's QMYSQL
// driver resets a prepared statement on the server before every execution,
// which doubles the round trips of a card read. The handle is the one of the
// QSqlDatabase the host gave, so statements and Qt's transactions share one
// session.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <vector>

namespace velkora {

class HazirKomut {
public:
    explicit HazirKomut(QString metin);
    ~HazirKomut();
    HazirKomut(const HazirKomut &) = delete;
    HazirKomut &operator=(const HazirKomut &) = delete;

    // Runs the statement with the values in order (null, integers, text);
    // throws VeritabaniHatasi. Counts the server round trips in *istekSayaci.
    HazirKomut &calistir(const QSqlDatabase &db, std::initializer_list<QVariant> degerler, long *istekSayaci);

    // The result, row by row (values come as text or null, as QSqlQuery gives them).
    bool next();
    QVariant value(int sutun) const;
    void finish();
    qint64 numRowsAffected() const { return etkilenen_; }

    // Forgets the server-side statement (after an error or a reconnection).
    void birak();

    const QString &metin() const { return metin_; }

private:
    [[noreturn]] void hata(const char *ne);

    QString metin_;
    QByteArray metinUtf8_;
    // The client library's handles stay in the source file.
    struct Istemci;
    std::unique_ptr<Istemci> ic_;
    int sutunSayisi_ = 0;
    bool sonucVar_ = false;
    qint64 etkilenen_ = 0;
    std::vector<QByteArray> tamponlar_;
    std::vector<unsigned long> uzunluklar_;
    std::vector<char> bosMu_;
    std::vector<char> kesik_;
    std::vector<QVariant> satir_;
};

// An integer column the engine's statements read: null gives `bosken`; a
// decimal text (TIME_TO_SEC of a time with fractions gives "3600.000000") is cut.
inline int tamsayi(const QVariant &v, int bosken = 0) {
    if (v.isNull()) return bosken;
    bool tamam = false;
    const int n = v.toInt(&tamam);
    return tamam ? n : int(v.toDouble());
}

} // namespace velkora
