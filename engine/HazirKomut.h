#pragma once
// A statement the engine prepares once and runs many times. Preparing costs a
// server round trip on QMYSQL, so the engine keeps these for its whole life.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>

namespace velkora {

class HazirKomut {
public:
    HazirKomut(QString metin) : metin_(std::move(metin)) {}

    // Runs the statement with the values in order; throws VeritabaniHatasi.
    // The query stays positioned before the first row of a result.
    QSqlQuery &calistir(const QSqlDatabase &db, std::initializer_list<QVariant> degerler, long *istekSayaci);

    // Forgets the server-side statement (after an error or a reconnection).
    void birak() { sorgu_.reset(); }

    const QString &metin() const { return metin_; }

private:
    QString metin_;
    std::unique_ptr<QSqlQuery> sorgu_;
};

} // namespace velkora
