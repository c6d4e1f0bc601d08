/*
 * Checks logins and keeps the user accounts in the users table. Passwords are written as the hash
 * from parolaOzeti, while older stored forms are still accepted and replaced at a successful
 * login. Saving turns a KullaniciSatiri into one INSERT or UPDATE inside a transaction, and
 * reading builds it back from the same column list. That list, the value list and the field
 * pointers match by position alone, so they have to change together.
 */
#include "desk/main/KullaniciDeposu.h"

#include "data/Kullanicilar.h"
#include "data/ParolaOzeti.h"
#include "db/IsBirimi.h"
#include "desk/DepoOrtak.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace velkora::desk {

namespace {

bool esit(const QByteArray &a, const QByteArray &b) {
    // Same time whatever the first differing byte.
    if (a.size() != b.size()) return false;
    // Collects the differing bits of every byte pair, so it ends at 0 only when all of them are
    // equal.
    unsigned char fark = 0;
    for (qsizetype i = 0; i < a.size(); ++i) fark |= static_cast<unsigned char>(a[i] ^ b[i]);
    return fark == 0;
}

// The order matters: haklar() and the pointer array in oku() follow it position by position. A new
// right also changes the loop count and the grupyetki index in oku(), and the number of
// placeholders in kaydet(). girisDenetle selects its columns in an order of its own.
const QStringList kHakSutunlari = {QStringLiteral("perkart"),           QStringLiteral("kapiayar"),
                                   QStringLiteral("grupgecisyetki"),    QStringLiteral("raporlar"),
                                   QStringLiteral("gruptanim"),         QStringLiteral("tumgrup"),
                                   QStringLiteral("kullanicilar"),      QStringLiteral("mudahale_yetkisi"),
                                   QStringLiteral("ozel_izin_yetkisi"), QStringLiteral("gunluk_plan_yetkisi"),
                                   QStringLiteral("ziyaretcitakip")};

// The values for kHakSutunlari, in the same order, as 0 or 1.
QVariantList haklar(const KullaniciSatiri &s) {
    return {int(s.perkart),           int(s.kapiayar),
            int(s.grupgecisyetki),    int(s.raporlar),
            int(s.gruptanim),         int(s.tumgrup),
            int(s.kullanicilar),      int(s.mudahale_yetkisi),
            int(s.ozel_izin_yetkisi), int(s.gunluk_plan_yetkisi),
            int(s.ziyaretcitakip)};
}

} // namespace

// Tells the older stored form by its shape: a star and 40 hex digits, 32 hex digits, or otherwise
// the plain text. A plain password that itself consists of 32 hex digits is therefore taken for an
// MD5 value.
bool eskiParolaEslesir(const QString &sifre, const QString &parola) {
    // Both would otherwise reach the plain comparison at the end, where an empty column would
    // match an empty password and a current hash would match its own text.
    if (sifre.isEmpty() || sifre.startsWith(QStringLiteral("$argon2"))) return false;
    static const QRegularExpression mysql(QStringLiteral("^\\*[0-9A-Fa-f]{40}$"));
    static const QRegularExpression md5(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    const QByteArray p = parola.toUtf8();
    if (mysql.match(sifre).hasMatch()) {
        // MySQL's PASSWORD() form: SHA-1 of the raw bytes of a first SHA-1, written as a star and
        // upper-case hex. Hashing the hex text of the first step instead would give another value.
        const QByteArray ic = QCryptographicHash::hash(p, QCryptographicHash::Sha1);
        const QByteArray dis = "*" + QCryptographicHash::hash(ic, QCryptographicHash::Sha1).toHex().toUpper();
        return esit(dis, sifre.toLatin1().toUpper());
    }
    if (md5.match(sifre).hasMatch())
        return esit(QCryptographicHash::hash(p, QCryptographicHash::Md5).toHex(), sifre.toLatin1().toLower());
    // Plain text is compared exactly, upper and lower case included; only the two hex forms ignore
    // case.
    return esit(p, sifre.toUtf8());
}

// Reads the numbers of a comma-separated list, with or without quotes: "3", 5,x gives 3 and 5.
// Parts that are not numbers are skipped, and duplicates stay. An empty text and "Tümü" both give
// an empty list, so the result does not tell them apart.
QList<int> grupIdleri(const QString &grupyetki) {
    QList<int> l;
    if (grupyetki.trimmed().isEmpty() || grupyetki == QStringLiteral("Tümü")) return l;
    for (QString parca : grupyetki.split(u',', Qt::SkipEmptyParts)) {
        parca = parca.trimmed();
        parca.remove(u'"');
        bool tamam = false;
        const int id = parca.toInt(&tamam);
        if (tamam) l.append(id);
    }
    return l;
}

// Reads the row first, then checks the password against the current form and, failing that, the
// older ones. An unknown name and a wrong password come back with different codes.
Sonuc<KullaniciGirisi> KullaniciDeposu::girisDenetle(const QString &kullanici, const QString &parola) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<KullaniciGirisi> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, sifre, yetki, programyetkisi, perkart, kapiayar, grupgecisyetki, "
                                              "gunluk_plan_yetkisi, kullanicilar, raporlar, gruptanim, mudahale_yetkisi, "
                                              "ozel_izin_yetkisi, ziyaretcitakip FROM users WHERE kullanici = ? "
                                              "ORDER BY id LIMIT 1"),
                               {kullanici});
        if (!q.next()) return Sonuc<KullaniciGirisi>::basarisiz(kKullaniciYok, KullaniciYok);
        KullaniciGirisi g;
        g.id = q.value(0).toInt();
        g.kullanici = kullanici;
        const QString sifre = q.value(1).toString();
        // Only the value 1 grants a right; NULL reads as 0. It reads from the open query, so every
        // right has to be taken before q.finish().
        auto hak = [&](int i) { return q.value(i).toInt() == 1; };
        Yetkiler &y = g.yetkiler;
        y.yonetici = hak(2);
        y.programyetkisi = hak(3);
        // An administrator gets each of the rights below whatever its column says. programyetkisi
        // is the exception and keeps its stored value.
        const bool t = y.yonetici;
        y.perkart = t || hak(4);
        y.kapiayar = t || hak(5);
        y.grupgecisyetki = t || hak(6);
        y.gunluk_plan_yetkisi = t || hak(7);
        y.kullanicilar = t || hak(8);
        y.raporlar = t || hak(9);
        y.gruptanim = t || hak(10);
        y.mudahale_yetkisi = t || hak(11);
        y.ozel_izin_yetkisi = t || hak(12);
        y.ziyaretcitakip = t || hak(13);
        q.finish();

        if (parolaDogrula(sifre, parola)) return g;
        if (!eskiParolaEslesir(sifre, parola)) return Sonuc<KullaniciGirisi>::basarisiz(kParolaHatali, ParolaHatali);
        // An older installation's form: replaced by a salted hash now, and only
        // when the row still holds the value that was checked.
        const QString ozet = parolaOzeti(parola);
        if (!ozet.isEmpty()) {
            // If the password was changed from another computer between the SELECT and this
            // statement, no row matches and the newer value stays.
            QSqlQuery u = calistir(db, QStringLiteral("UPDATE users SET sifre = ? WHERE id = ? AND sifre = ?"),
                                   {ozet, g.id, sifre});
            g.parolaYukseltildi = u.numRowsAffected() > 0;
        }
        // The password was right, so the login succeeds even when the new hash could not be
        // stored; the next login tries again.
        if (!g.parolaYukseltildi) qCWarning(lcDesk) << "Eski biçimdeki parola yenilenemedi, kullanıcı" << g.id;
        return g;
    });
}

// Gives the rights as stored: unlike at login, yetki does not switch the others on here.
Sonuc<QList<KullaniciSatiri>> KullaniciDeposu::oku() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<KullaniciSatiri>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, kullanici, yetki, programyetkisi, ") +
                                       kHakSutunlari.join(QStringLiteral(", ")) +
                                       QStringLiteral(", grupyetki FROM users ORDER BY id"));
        QList<KullaniciSatiri> l;
        while (q.next()) {
            KullaniciSatiri s;
            s.id = q.value(0).toInt();
            s.kullanici = q.value(1).toString();
            s.yetki = q.value(2).toInt() == 1;
            s.programyetkisi = q.value(3).toInt() == 1;
            bool *alanlar[] = {&s.perkart,           &s.kapiayar,
                               &s.grupgecisyetki,    &s.raporlar,
                               &s.gruptanim,         &s.tumgrup,
                               &s.kullanicilar,      &s.mudahale_yetkisi,
                               &s.ozel_izin_yetkisi, &s.gunluk_plan_yetkisi,
                               &s.ziyaretcitakip};
            // Columns 0 to 3 are read above, so the eleven rights are columns 4 to 14: i = 0 is
            // perkart and i = 10 is ziyaretcitakip. grupyetki follows at 15.
            for (int i = 0; i < 11; ++i) *alanlar[i] = q.value(4 + i).toInt() == 1;
            s.grupyetki = q.value(15).toString();
            l.append(s);
        }
        return l;
    });
}

Sonuc<QList<Grup>> KullaniciDeposu::gruplar() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Grup>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, grup_adi FROM gruplar ORDER BY id"));
        QList<Grup> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString()});
        return l;
    });
}

// Id 0 adds a user, any other id changes that one; the result is the id of the saved row. The
// checks that need no database come first.
Sonuc<int> KullaniciDeposu::kaydet(const KullaniciSatiri &s, const QString &yeniParola, const QList<int> &gruplar) {
    const QString ad = s.kullanici.trimmed();
    if (ad.isEmpty()) return Sonuc<int>::basarisiz(QStringLiteral("Kullanıcı adı boş olamaz."));
    if (ad.size() > 30) return Sonuc<int>::basarisiz(QStringLiteral("Kullanıcı adı en çok 30 karakter olabilir."));
    // For an existing user an empty password means that the stored one is kept.
    if (s.id == 0 && yeniParola.isEmpty())
        return Sonuc<int>::basarisiz(QStringLiteral("Yeni kullanıcı için bir parola giriniz."));
    QString ozet;
    if (!yeniParola.isEmpty()) {
        // Computed before the transaction opens, so the transaction does not stay open during the
        // hashing.
        ozet = parolaOzeti(yeniParola);
        if (ozet.isEmpty()) return Sonuc<int>::basarisiz(QStringLiteral("Parola özeti hesaplanamadı."));
    }
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // The early returns below leave without reaching onayla(), so nothing is confirmed on
        // those paths.
        Islem islem(db);
        // The user's own row is left out, so saving without a new name is not reported as a
        // duplicate.
        QSqlQuery var = calistir(db, QStringLiteral("SELECT COUNT(*) FROM users WHERE kullanici = ? AND id <> ?"),
                                 {ad, s.id});
        if (var.next() && var.value(0).toInt() > 0)
            return Sonuc<int>::basarisiz(QStringLiteral("\"%1\" adında bir kullanıcı zaten var.").arg(ad));
        var.finish();
        // Values are bound by position: name and two flags, the eleven rights, then grupyetki, 15
        // in all. An INSERT adds the hash for its 16 placeholders; an UPDATE adds the hash only
        // when there is a new password, and the id last.
        QVariantList d{ad, int(s.yetki), int(s.programyetkisi)};
        d += haklar(s);
        d += grupyetkiMetni(gruplar);
        QStringList atamalar;
        for (const QString &c : kHakSutunlari) atamalar << c + QStringLiteral(" = ?");
        int id = s.id;
        if (id == 0) {
            d += ozet;
            QSqlQuery e = calistir(db,
                                   QStringLiteral("INSERT INTO users (kullanici, yetki, programyetkisi, ") +
                                       kHakSutunlari.join(QStringLiteral(", ")) +
                                       QStringLiteral(", grupyetki, sifre, sirketyetki, departmanyetki, bolumyetki) "
                                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '')"),
                                   d);
            id = e.lastInsertId().toInt();
        } else {
            QString komut = QStringLiteral("UPDATE users SET kullanici = ?, yetki = ?, programyetkisi = ?, ") +
                            atamalar.join(QStringLiteral(", ")) +
                            QStringLiteral(", grupyetki = ?, sirketyetki = '', departmanyetki = '', bolumyetki = ''");
            if (!ozet.isEmpty()) {
                komut += QStringLiteral(", sifre = ?");
                d += ozet;
            }
            komut += QStringLiteral(" WHERE id = ?");
            d += id;
            calistir(db, komut, d);
            // An UPDATE that matches no row is no error, so the row is looked up to learn whether
            // the user still exists. The affected-row count would not tell, since MySQL by default
            // also reports 0 when the saved values equal the old ones.
            QSqlQuery k = calistir(db, QStringLiteral("SELECT COUNT(*) FROM users WHERE id = ?"), {id});
            if (!k.next() || k.value(0).toInt() == 0)
                return Sonuc<int>::basarisiz(QStringLiteral("Kullanıcı başka bir bilgisayardan silinmiş."));
        }
        islem.onayla();
        return id;
    });
}

Sonuc<> KullaniciDeposu::sil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // An id that is already gone removes nothing and still counts as success.
        calistir(db, QStringLiteral("DELETE FROM users WHERE id = ?"), {id});
        return {};
    });
}

// The old password is checked before the two new entries are compared, so with both wrong the user
// is told about the old one. A missing user gives that same message.
Sonuc<> KullaniciDeposu::parolaDegistir(int kullaniciId, const QString &eski, const QString &yeni, const QString &tekrar) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT sifre FROM users WHERE id = ?"), {kullaniciId});
        // A row whose old form could not be replaced at login still takes its old password here.
        if (!q.next() || (!parolaDogrula(q.value(0).toString(), eski) && !eskiParolaEslesir(q.value(0).toString(), eski)))
            return Sonuc<>::basarisiz(QStringLiteral("Eski Parola Yanlış"));
        q.finish();
        if (yeni != tekrar) return Sonuc<>::basarisiz(QStringLiteral("Parolalar birbirine uymuyor"));
        const QString ozet = parolaOzeti(yeni);
        if (ozet.isEmpty()) return Sonuc<>::basarisiz(QStringLiteral("Parola özeti hesaplanamadı."));
        // Whatever form the old value had, the new one is stored as the current hash.
        calistir(db, QStringLiteral("UPDATE users SET sifre = ? WHERE id = ?"), {ozet, kullaniciId});
        return {};
    });
}

} // namespace velkora::desk
