#pragma once
// The week's day names as staff read them, Monday first (QDate::dayOfWeek order).

#include <QString>
#include <QStringList>

namespace velkora {

inline const QStringList &haftaninGunleri() {
    static const QStringList gunler = {QStringLiteral("Pazartesi"), QStringLiteral("Salı"), QStringLiteral("Çarşamba"),
                                       QStringLiteral("Perşembe"),  QStringLiteral("Cuma"), QStringLiteral("Cumartesi"),
                                       QStringLiteral("Pazar")};
    return gunler;
}

// 1 = Monday … 7 = Sunday.
inline QString gunAdi(int haftaninGunu) { return haftaninGunleri().value(haftaninGunu - 1); }

} // namespace velkora
