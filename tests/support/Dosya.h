#pragma once
// Writing and reading back the small files (INI files) tests set up.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace velkora::test {

inline void dosyaYaz(const QString &yol, const QByteArray &icerik) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << yol.toStdString();
    f.write(icerik);
}

inline QByteArray dosyaOku(const QString &yol) {
    QFile f(yol);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << yol.toStdString();
    return f.readAll();
}

} // namespace velkora::test
