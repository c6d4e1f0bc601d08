/*
 * Turns the text of a server setting into host and port pairs, and writes such pairs back as text
 * for messages. A setting with neither comma nor colon becomes one node without further checks.
 * Any other is split at its commas and each trimmed entry is parsed alone; the first bad entry
 * fails the whole list, so a caller never works with part of it.
 */
#include "db/DugumListesi.h"

#include "db/BaglantiAyarlari.h"

#include <QStringList>
#include <optional>

namespace velkora {
namespace {

QString girisHatasi(int sira, const QString &neden) {
    // The reason goes in last, so a percent sign in the entry it quotes is not taken for a
    // placeholder here.
    return QStringLiteral("Velkora.ini [login] server ayarının %1. girişi %2").arg(sira).arg(neden);
}

// Without a bracket the number of colons decides: "db1:3307" has one and splits into host and
// port, while "::1" has two and is a host as a whole, with the default port.
Sonuc<Dugum> dugumOku(const QString &giris, int sira, int varsayilanPort) {
    Dugum d;
    d.port = varsayilanPort;
    std::optional<QString> portMetni; // set when the entry names a port
    if (giris.startsWith(u'[')) {
        const qsizetype kapanis = giris.indexOf(u']');
        if (kapanis < 0) return Sonuc<Dugum>::basarisiz(girisHatasi(sira, QStringLiteral("'%1': ']' eksik").arg(giris)));
        // For "[::1]:3307" the bracket closes at index 4, so three characters are taken. "[]"
        // leaves an empty host, refused below.
        d.sunucu = giris.mid(1, kapanis - 1).trimmed();
        const QString kalan = giris.mid(kapanis + 1).trimmed();
        if (!kalan.isEmpty()) {
            if (!kalan.startsWith(u':'))
                return Sonuc<Dugum>::basarisiz(
                    girisHatasi(sira, QStringLiteral("'%1': ']' sonrası anlaşılamadı").arg(giris)));
            portMetni = kalan.mid(1).trimmed();
        }
    } else if (giris.count(u':') == 1) {
        d.sunucu = giris.section(u':', 0, 0).trimmed();
        portMetni = giris.section(u':', 1).trimmed();
    } else {
        d.sunucu = giris; // a host name, or an IPv6 address without a port
    }
    if (d.sunucu.isEmpty())
        return Sonuc<Dugum>::basarisiz(girisHatasi(sira, QStringLiteral("'%1': sunucu adı yok").arg(giris)));
    // "db1:" sets an empty port text, which is refused as no number instead of falling back to the
    // default port.
    if (portMetni) {
        bool sayi = false;
        const int port = portMetni->toInt(&sayi);
        if (!sayi || port < 1 || port > 65535)
            return Sonuc<Dugum>::basarisiz(
                girisHatasi(sira, QStringLiteral("'%1': port 1-65535 arasında bir sayı olmalı").arg(giris)));
        d.port = port;
    }
    return d;
}

} // namespace

QString Dugum::ad() const {
    // The brackets keep an IPv6 address apart from its port: "::1" and 3306 show as "[::1]:3306".
    const QString s = sunucu.contains(u':') ? u'[' + sunucu + u']' : sunucu;
    return QStringLiteral("%1:%2").arg(s.isEmpty() ? QStringLiteral("localhost") : s).arg(port);
}

Sonuc<QList<Dugum>> dugumleriAyir(const QString &server, int varsayilanPort) {
    const QString metin = server.trimmed();
    // One server, as always: given to the client library as it stands.
    if (!metin.contains(u',') && !metin.contains(u':')) return QList<Dugum>{Dugum{metin, varsayilanPort}};
    QList<Dugum> dugumler;
    // Empty parts are kept, so "a,,b" is refused at entry 2 and "a," at its last.
    const QStringList girisler = metin.split(u',');
    for (qsizetype i = 0; i < girisler.size(); ++i) {
        const QString giris = girisler[i].trimmed();
        const int sira = int(i) + 1;
        if (giris.isEmpty()) return Sonuc<QList<Dugum>>::basarisiz(girisHatasi(sira, QStringLiteral("boş")));
        Sonuc<Dugum> d = dugumOku(giris, sira, varsayilanPort);
        if (!d) return Sonuc<QList<Dugum>>::basarisiz(d.hata());
        dugumler << *d;
    }
    return dugumler;
}

QString dugumlerMetni(const BaglantiAyarlari &ayar) {
    const Sonuc<QList<Dugum>> d = dugumleriAyir(ayar.server, ayar.port);
    // A setting that cannot be parsed is still shown, as it was written.
    if (!d) return QStringLiteral("%1:%2").arg(ayar.server).arg(ayar.port);
    QStringList adlar;
    for (const Dugum &n : *d) adlar << n.ad();
    return adlar.join(QStringLiteral(", "));
}

} // namespace velkora
