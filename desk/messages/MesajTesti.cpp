/*
 * Prepares test messages from values typed in a settings form combined with the stored settings:
 * an SMS request body for the chosen operator, and mail settings with a checked port.
 */
#include "desk/messages/MesajTesti.h"

#include "automessage/MesajFonksiyonlari.h"
#include "desk/messages/MesajDeposu.h"
#include "helpers/Yardimcilar.h"

namespace velkora::desk {

QString testSmsGovdesi(const SmsAyarlari &tutulan, const TestSms &t) {
    // The cut comes before UrlKodla, so the limit counts characters of the typed text and not of
    // its encoded form.
    const QString mesaj = UrlKodla(t.mesaj.left(kSmsBoyu));
    if (tutulan.MesajOperatorNo == 1)
        return QStringLiteral("kullanici=") + UrlKodla(t.kullanici) + QStringLiteral("&parola=") + UrlKodla(t.parola) +
               QStringLiteral("&gonderen=") + UrlKodla(t.gonderen) + QStringLiteral("&mesaj=") + mesaj +
               QStringLiteral("&telefonlar=") + UrlKodla(t.telefon);
    if (tutulan.MesajOperatorNo == 2) {
        // Governs only user name, password and sender; the message is encoded either way.
        const bool kodla = tutulan.KarakterDegistir == 1;
        return IstekGovdesi(tutulan.MesajKalibi, kodla ? UrlKodla(t.kullanici) : t.kullanici,
                            kodla ? UrlKodla(t.parola) : t.parola, mesaj, NumaralarHazirla(2, t.telefon),
                            kodla ? UrlKodla(t.gonderen) : t.gonderen);
    }
    // Any other operator number gives an empty body.
    return {};
}

int portCoz(const QString &metin) {
    bool tamam = false;
    const int p = metin.trimmed().toInt(&tamam);
    // "465" stays 465, while "70000", "abc" and an empty field give 587.
    return tamam && p > 0 && p <= 65535 ? p : 587;
}

MailAyarlari testMailAyari(const MailAyarlari &tutulan, const QString &sunucu, const QString &kullanici,
                           const QString &parola, const QString &port) {
    MailAyarlari a = tutulan;
    a.Server = sunucu.trimmed();
    a.Kullanici = kullanici;
    a.Parola = parola;
    a.Port = portCoz(port);
    a.Kimden = tutulan.YanitlamaAdresi;
    a.YanitlamaAdresi = tutulan.YanitlamaAdresi;
    a.MailBasligi = QStringLiteral("Test Maili");
    return a;
}

} // namespace velkora::desk
