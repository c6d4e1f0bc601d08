#include "data/Kullanicilar.h"

#include "data/ParolaOzeti.h"
#include "db/Veritabani.h"

#include <QStringList>

namespace velkora {

IlkKullaniciSonucu ilkKullaniciEkle(const QSqlDatabase &db, const QString &kullanici, const QString &parola,
                                    QString *hata) {
    try {
        QSqlQuery sayi = calistir(db, QStringLiteral("SELECT COUNT(*) FROM users"));
        if (sayi.next() && sayi.value(0).toLongLong() > 0) return IlkKullaniciSonucu::ZatenVar;
        const QString ozet = parolaOzeti(parola);
        if (ozet.isEmpty()) {
            if (hata) *hata = QStringLiteral("parola özeti hesaplanamadı");
            return IlkKullaniciSonucu::Hata;
        }
        // Full rights: the only user of a new installation must be able to
        // create the others.
        QSqlQuery ekle = calistir(db,
                                  QStringLiteral("INSERT INTO users (kullanici, sifre, yetki, programyetkisi) "
                                                 "SELECT ?, ?, 1, 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM users)"),
                                  {kullanici, ozet});
        return ekle.numRowsAffected() > 0 ? IlkKullaniciSonucu::Eklendi : IlkKullaniciSonucu::ZatenVar;
    } catch (const VeritabaniHatasi &e) {
        if (hata) *hata = QString::fromStdString(e.what());
        return IlkKullaniciSonucu::Hata;
    }
}

std::optional<int> kullaniciDogrula(const QSqlDatabase &db, const QString &kullanici, const QString &parola) {
    try {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, sifre FROM users WHERE kullanici = ? ORDER BY id"),
                               {kullanici});
        while (q.next())
            if (parolaDogrula(q.value(1).toString(), parola)) return q.value(0).toInt();
    } catch (const VeritabaniHatasi &) {
    }
    return std::nullopt;
}

bool parolaDegistir(const QSqlDatabase &db, int kullaniciId, const QString &eski, const QString &yeni,
                    QString *hata) {
    try {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT sifre FROM users WHERE id = ?"), {kullaniciId});
        if (!q.next() || !parolaDogrula(q.value(0).toString(), eski)) {
            if (hata) *hata = QStringLiteral("Eski Parola Yanlış");
            return false;
        }
        const QString ozet = parolaOzeti(yeni);
        if (ozet.isEmpty()) {
            if (hata) *hata = QStringLiteral("parola özeti hesaplanamadı");
            return false;
        }
        calistir(db, QStringLiteral("UPDATE users SET sifre = ? WHERE id = ?"), {ozet, kullaniciId});
        return true;
    } catch (const VeritabaniHatasi &e) {
        if (hata) *hata = QString::fromStdString(e.what());
        return false;
    }
}

QString grupyetkiMetni(const QList<int> &grupIdleri) {
    if (grupIdleri.isEmpty()) return QStringLiteral("Tümü");
    QStringList parcalar;
    for (int id : grupIdleri) parcalar << QStringLiteral("\"%1\"").arg(id);
    return parcalar.join(u',');
}

bool yetkiListeleriniYaz(const QSqlDatabase &db, int kullaniciId, const QList<int> &grupIdleri, QString *hata) {
    try {
        calistir(db,
                 QStringLiteral("UPDATE users SET grupyetki = ?, sirketyetki = '', departmanyetki = '', "
                                "bolumyetki = '' WHERE id = ?"),
                 {grupyetkiMetni(grupIdleri), kullaniciId});
        return true;
    } catch (const VeritabaniHatasi &e) {
        if (hata) *hata = QString::fromStdString(e.what());
        return false;
    }
}

} // namespace velkora
