/*
 * Builds the pieces of an SMS request from queue text and settings, and sorts the gateway's reply
 * into a send state. For one row, NumaralarHazirla splits, checks and joins the numbers with the
 * separator numaraAyraciSec chose, SmsMetniHazirla encodes the message, and IstekGovdesi sets both
 * into the template; YanitOku later reads the answer. The other functions fill message templates,
 * choose phones, check addresses and dates, and escape text for the log. Nothing is kept between
 * calls except a constant tag table.
 */
#include "automessage/MesajFonksiyonlari.h"

#include "helpers/Yardimcilar.h"

#include <algorithm>

namespace velkora {

// An invalid date gives "0-0-0", since QDate returns 0 for its parts.
QString TarihMetni(const QDate &tarih) {
    return QStringLiteral("%1-%2-%3").arg(tarih.year()).arg(tarih.month()).arg(tarih.day());
}

// One pass over the template; inserted names are not scanned again, so a tag inside a name stays
// as text. sonEtiket marks where the uncopied text begins. With "Sn [ADI], [GUN] gün", Ali and 3,
// the tag at 3 copies "Sn ", adds "Ali" and moves both positions to 8; the end result is "Sn Ali,
// 3 gün".
KalipSonucu KalipDoldur(const QString &adi, const QString &soyadi, int gun, const QString &kalip) {
    struct Etiket {
        QString metin;
        int deger; // 0 first name, 1 surname, 2 day count
    };
    static const Etiket kEtiketler[] = {{QStringLiteral("[ADI]"), 0},
                                        {QStringLiteral("[SOYADI]"), 1},
                                        {QStringLiteral("[GÜN]"), 2},
                                        {QStringLiteral("[GUN]"), 2}};
    KalipSonucu sonuc;
    qsizetype sonEtiket = 0;
    qsizetype i = 0;
    while (i < kalip.size()) {
        bool bulundu = false;
        if (kalip.at(i) == u'[') {
            for (const Etiket &e : kEtiketler) {
                if (!QStringView(kalip).mid(i).startsWith(e.metin)) continue;
                sonuc.metin += QStringView(kalip).mid(sonEtiket, i - sonEtiket);
                sonuc.metin += e.deger == 0 ? adi : e.deger == 1 ? soyadi : QString::number(gun);
                i += e.metin.size();
                sonEtiket = i;
                sonuc.yerTutucuVar = true;
                bulundu = true;
                break;
            }
        }
        // A "[" that opens no known tag is passed over like any other character and stays in the
        // text.
        if (!bulundu) ++i;
    }
    sonuc.metin += QStringView(kalip).mid(sonEtiket);
    return sonuc;
}

QString NumaraKodla(const QString &numaralar) {
    QString sonuc;
    for (QChar c : numaralar) {
        // In "%%1" the first percent sign stays and "%1" takes the hex code, so "5;" becomes
        // "%35%3B". toUpper matters for the B of the semicolon.
        if ((c >= u'0' && c <= u'9') || c == u';')
            sonuc += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else if (c == u' ') sonuc += c;
    }
    return sonuc;
}

// 29 February matches only another 29 February, so such a date finds no match in a common year.
bool GunAyAyni(const QDate &a, const QDate &b) {
    return a.isValid() && b.isValid() && a.day() == b.day() && a.month() == b.month();
}

bool MailGecerli(const QString &adres) {
    if (adres.size() < 6) return false;
    const qsizetype at = adres.indexOf(u'@');
    return at >= 0 && at < adres.size() - 1;
}

QString TelefonSec(const QString &cepTel, const QString &cepTel2) {
    QString tel = TelefonNo(cepTel).left(20).trimmed();
    // The second phone is returned even when it is short or empty too; the caller has to check the
    // result.
    if (tel.size() < 5) tel = TelefonNo(cepTel2).left(20).trimmed();
    return tel;
}

bool TelefonKullanilir(const QString &telefon) {
    if (telefon.size() < 5) return false;
    qsizetype anlamli = 0;
    for (QChar c : telefon) {
        if (c < u'0' || c > u'9') return false;
        // Counting starts at the first non-zero digit: "0012345" has 7 characters but counts as 5.
        if (anlamli > 0 || c != u'0') ++anlamli;
    }
    return anlamli <= 15;
}

int YanitOku(int operatorNo, const QString &yanit) {
    if (operatorNo == 1) {
        bool tamam = false;
        // The code is the first four characters, so "3409 abc" reads as sent. A start that is no
        // number reads as not sent.
        const int kod = yanit.left(4).toInt(&tamam);
        if (!tamam) return Gonderilmedi;
        if (kod == 3409) return Gonderildi;
        if (kod == 3407) return Reddedildi;
        return Gonderilmedi;
    }
    if (operatorNo == 2) {
        // The word is looked for from the seventh character, as in "123456OK". mid gives an empty
        // text for a shorter reply, which then matches neither rule.
        if (yanit.mid(6, 2) == QLatin1String("OK")) return Gonderildi;
        if (yanit.mid(6, 4) == QLatin1String("HATA")) return Reddedildi;
    }
    return Gonderilmedi;
}

// The limit counts encoded characters, so a character that encodes to several uses up several of
// the 160.
QString SmsMetniHazirla(const QString &mesaj) { return UrlKodla(mesaj).left(160); }

QString varsayilanNumaraAyraci(int operatorNo) { return operatorNo == 1 ? QStringLiteral(";") : QStringLiteral(","); }

QString numaraAyraciSec(int operatorNo, const QString &ayar, QString *uyari) {
    if (ayar.isEmpty()) return varsayilanNumaraAyraci(operatorNo);
    if (std::any_of(ayar.begin(), ayar.end(), [](QChar c) { return c.isDigit(); })) {
        // The two-text arg fills %2 and %3 in one step, so a "%3" inside the setting itself is not
        // taken for a place to fill.
        if (uyari)
            *uyari = QStringLiteral("MesajAyar.ini [MesajAyar] NumaraAyraci%1 \"%2\" rakam içeriyor, numaralara karışır; "
                                    "\"%3\" kullanılıyor.")
                         .arg(operatorNo)
                         .arg(ayar, varsayilanNumaraAyraci(operatorNo));
        return varsayilanNumaraAyraci(operatorNo);
    }
    return ayar;
}

NumaraListesi NumaralarHazirla(int operatorNo, const QString &telefonlar, const QString &ayrac) {
    NumaraListesi l;
    if (operatorNo != 1 && operatorNo != 2) return l;
    const QString kodluAyrac = UrlKodla(ayrac);
    for (const QString &parca : telefonlar.split(u';')) {
        if (parca.trimmed().isEmpty()) continue;
        const QString tel = TelefonNo(parca);
        // The check uses the TelefonNo form, but a rejected part is kept as it stood in the queue,
        // so the log shows what was entered.
        if (!TelefonKullanilir(tel)) {
            l.atilanlar.append(parca.trimmed());
            continue;
        }
        // The separator goes before every accepted number but the first. If the middle of three
        // parts is rejected, the text is first, separator, third, and numara is 2.
        if (l.numara++ > 0) l.metin += kodluAyrac;
        l.metin += operatorNo == 1 ? NumaraKodla(parca.trimmed()) : tel;
    }
    return l;
}

// Values go in as given, so encoding is up to the caller: the service passes message and numbers
// already encoded, and encodes user, password and sender at start when KarakterDegistir is 1.
QString IstekGovdesi(const QString &kalip, const QString &kullanici, const QString &parola, const QString &mesaj,
                     const QString &numaralar, const QString &baslik) {
    QString govde = kalip;
    govde.replace(QStringLiteral("[user]"), kullanici);
    govde.replace(QStringLiteral("[password]"), parola);
    govde.replace(QStringLiteral("[mesaj]"), mesaj);
    govde.replace(QStringLiteral("[numaralar]"), numaralar);
    govde.replace(QStringLiteral("[baslik]"), baslik);
    return govde;
}

QString GunlukIcin(const QString &metin, int enFazla) {
    QString sonuc;
    // The cut is made on the raw text before escaping, so the result can be longer than enFazla.
    // With a limit of 2, "a", a line feed and "b" give "a\n…".
    const bool kesildi = metin.size() > enFazla;
    for (QChar c : QStringView(metin).left(enFazla)) {
        const char16_t u = c.unicode();
        // Doubling keeps a backslash that was in the text apart from the escapes added below.
        if (u == u'\\') sonuc += QStringLiteral("\\\\");
        else if (u == u'\n') sonuc += QStringLiteral("\\n");
        else if (u == u'\r') sonuc += QStringLiteral("\\r");
        else if (u == u'\t') sonuc += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7f && u < 0xa0)) sonuc += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029 || c.category() == QChar::Other_Format)
            sonuc += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else sonuc += c;
    }
    if (kesildi) sonuc += QChar(0x2026);
    return sonuc;
}

} // namespace velkora
