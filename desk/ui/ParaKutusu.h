#pragma once
// Money boxes of the desk windows: every one reads what is typed with
// Para::coz and says in its tooltip and placeholder which form it expects, so
// "12.5" and "1.250" mean the same thing in every window.

#include <QString>

class QLineEdit;

namespace velkora::desk {

inline const QString kParaBicimiIpucu = QStringLiteral(
    "Tutarı 1.250,50 biçiminde yazınız: binlikler nokta, ondalıklar virgülle (en çok üç ondalık). "
    "Virgül yoksa noktadan sonra tam üç rakam binlik sayılır (1.250 = bin iki yüz elli), "
    "başka her nokta ondalıktır (12.5 = on iki buçuk).");

// Right-aligned, with the tooltip above and the placeholder "1.250,50".
void paraKutusuHazirla(QLineEdit *e);

} // namespace velkora::desk
