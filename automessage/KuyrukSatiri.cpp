#include "automessage/KuyrukSatiri.h"

#include "automessage/MesajFonksiyonlari.h"
#include "db/Veritabani.h"

namespace velkora {

void sonIslemYaz(const QSqlDatabase &db, const KuyrukSatiri &s, int durum, const QDate &bugun) {
    if (s.Tip < 0 || s.Tip > 7) return; // no type of the queue: nothing to write
    QSqlDatabase d = db;
    if (!d.transaction()) throw VeritabaniHatasi(QStringLiteral("START TRANSACTION"), d.lastError());
    try {
        if (s.Tip == 0) {
            calistir(d, QStringLiteral("UPDATE mesaj_tampon SET Durum = ? WHERE id = ?"), {durum, s.id});
        } else {
            calistir(d, QStringLiteral("UPDATE personel_mesaj SET Tarih = ? WHERE id = ?"), {TarihMetni(bugun), s.MesajID});
            if (s.Tip == 2) calistir(d, QStringLiteral("UPDATE odeme_plani SET MesajOnce = 1 WHERE id = ?"), {s.TabloID});
            else if (s.Tip == 3)
                calistir(d, QStringLiteral("UPDATE odeme_plani SET MesajGun = 1 WHERE id = ?"), {s.TabloID});
            else if (s.Tip == 4)
                calistir(d, QStringLiteral("UPDATE odeme_plani SET MesajSonra = 1 WHERE id = ?"), {s.TabloID});
            // Last: should a table without transactions fail half-way, the row
            // is still there and the repeated unit finishes it.
            calistir(d, QStringLiteral("DELETE FROM mesaj_tampon WHERE id = ?"), {s.id});
        }
        if (!d.commit()) throw VeritabaniHatasi(QStringLiteral("COMMIT"), d.lastError());
    } catch (...) {
        d.rollback();
        throw;
    }
}

} // namespace velkora
