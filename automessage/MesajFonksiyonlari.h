#pragma once
// Message text functions of the message service: date text, template filling,
// number encoding for the gateway, phone choice, address check and the reading
// of gateway replies. Pure functions; no database, no network.

#include <QDate>
#include <QString>

namespace velkora {

// "2024-3-5": year, month and day without leading zeros.
QString TarihMetni(const QDate &tarih);

struct KalipSonucu {
    QString metin;
    bool yerTutucuVar = false;
};
// Replaces "[ADI]", "[SOYADI]", "[GÜN]" and "[GUN]" (exactly, upper case) from
// left to right; the day count is written as a decimal integer.
KalipSonucu KalipDoldur(const QString &adi, const QString &soyadi, int gun, const QString &kalip);

// Gateway operator 1: digits and ";" become "%XX", spaces stay, the rest is dropped.
QString NumaraKodla(const QString &numaralar);

// Day and month equal, years ignored. An invalid (empty) date matches nothing.
bool GunAyAyni(const QDate &a, const QDate &b);

// At least 6 characters and an "@" that is not the last character.
bool MailGecerli(const QString &adres);

// The phone of a member: CepTel through TelefonNo, at most 20 characters,
// trimmed; under 5 characters, CepTel2 the same way instead.
QString TelefonSec(const QString &cepTel, const QString &cepTel2);
// A phone number a message may go to: at least 5 characters, digits only, and
// at most 15 digits once the leading zeros of a trunk or international prefix
// are left aside (the longest number there is). Several numbers run together
// are not one number.
bool TelefonKullanilir(const QString &telefon);

// Send states of a gateway reply.
enum GonderimDurumu { Gonderilmedi = 0, Gonderildi = 1, Reddedildi = 2 };

// The state a reply reads as for an operator; 0 when it matches neither rule
// (or the operator is neither 1 nor 2).
int YanitOku(int operatorNo, const QString &yanit);

// The message as the gateway gets it: form-encoded, first 160 characters kept.
QString SmsMetniHazirla(const QString &mesaj);
// What joins several numbers in a request when MesajAyar.ini names nothing:
// ";" for operator 1 (its numbers text keeps the queue's separator), "," for
// operator 2 and any other.
QString varsayilanNumaraAyraci(int operatorNo);

// The separator set for an operator, or its default when none is set. A
// separator holding a digit would run into the numbers: the default is used
// and uyari says why.
QString numaraAyraciSec(int operatorNo, const QString &ayar, QString *uyari = nullptr);

struct NumaraListesi {
    QString metin;         // the numbers text put into the request
    int numara = 0;        // phone numbers in it
    QStringList atilanlar; // parts of the queue text that are no phone number
};
// The numbers text for an operator. The queue text holds one number or several
// joined by ";"; each is checked on its own and only phone numbers go, joined
// by ayrac (form-encoded, so any separator is safe in the body). Operator 1
// writes each number through NumaraKodla, operator 2 through TelefonNo. An
// unknown operator gets an empty text.
NumaraListesi NumaralarHazirla(int operatorNo, const QString &telefonlar, const QString &ayrac);
inline QString NumaralarHazirla(int operatorNo, const QString &telefonlar) {
    return NumaralarHazirla(operatorNo, telefonlar, varsayilanNumaraAyraci(operatorNo)).metin;
}
// The request body: the template with [user], [password], [mesaj], [numaralar]
// and [baslik] replaced, every occurrence, exact case, in this order.
QString IstekGovdesi(const QString &kalip, const QString &kullanici, const QString &parola, const QString &mesaj,
                     const QString &numaralar, const QString &baslik);

// Outside text (a gateway reply, a server's error) made safe for one log line:
// control characters and line separators become escapes ("\n", "\r", "\t",
// "\xHH", "\uHHHH") and a backslash is doubled, so the text can never start a
// line of its own; cut to enFazla characters, with "…" when cut.
QString GunlukIcin(const QString &metin, int enFazla = 200);

} // namespace velkora
