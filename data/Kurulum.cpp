#include "data/Kurulum.h"

#include "data/Sema.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

#include <QRegularExpression>

namespace velkora {
namespace {

// The table a successful statement created ("" for any other statement).
QString olusanTablo(const QString &komut) {
    static const QRegularExpression onYorum(QStringLiteral(R"(^(\s*--[^\n]*(\n|$))+)"));
    static const QRegularExpression tablo(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+`?(\w+)`?)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString k = komut;
    k.remove(onYorum);
    const auto m = tablo.match(k);
    return m.hasMatch() ? m.captured(1) : QString();
}

int tabloSayisi(const QSqlDatabase &sunucu, const QString &veritabani) {
    QSqlQuery q = calistir(sunucu, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ?"),
                           {veritabani});
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

Sonuc<KurulumSonucu> veritabaniKur(const QSqlDatabase &sunucu, const QString &veritabani, const QString &betik) {
    const QString ad = tanimlayiciTirnakla(veritabani);
    QStringList olusanlar;
    bool vtBizim = false; // the database did not exist before this install
    try {
        QSqlQuery var = calistir(sunucu,
                                 QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata "
                                                "WHERE schema_name = ?"),
                                 {veritabani});
        vtBizim = !(var.next() && var.value(0).toInt() > 0);
        // A database a DBA made keeps its own default character set: every table
        // of the schema declares utf8mb4 itself.
        calistir(sunucu, QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci")
                             .arg(ad));
        if (tabloSayisi(sunucu, veritabani) > 0) return KurulumSonucu::ZatenDolu;
        calistir(sunucu, QStringLiteral("USE %1").arg(ad));
        calistir(sunucu, QStringLiteral("SET SESSION default_storage_engine = InnoDB"));
        for (const QString &komut : betigiBol(betik.isNull() ? semaBetigi() : betik)) {
            calistir(sunucu, komut);
            const QString tablo = olusanTablo(komut);
            if (!tablo.isEmpty()) olusanlar << tablo;
        }
        return KurulumSonucu::Kuruldu;
    } catch (const VeritabaniHatasi &e) {
        // All or nothing: the server cannot roll table creation back, so the
        // install removes what it created itself, newest first, and a second
        // install finds the database as it was.
        QStringList kalanlar;
        for (qsizetype i = olusanlar.size() - 1; i >= 0; --i) {
            QSqlQuery sil(sunucu);
            if (!sil.exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(ad, tanimlayiciTirnakla(olusanlar[i]))))
                kalanlar.prepend(olusanlar[i]);
        }
        bool vtSilindi = false;
        if (vtBizim && kalanlar.isEmpty()) {
            try {
                if (tabloSayisi(sunucu, veritabani) == 0) {
                    calistir(sunucu, QStringLiteral("DROP DATABASE %1").arg(ad));
                    vtSilindi = true;
                }
            } catch (const VeritabaniHatasi &) {
                // An empty database left behind does not stop the next install.
            }
        }
        QString m = QString::fromStdString(e.what());
        if (!kalanlar.isEmpty())
            m += QStringLiteral("; şu tablolar kaldırılamadı, elle silinmeli: ") + kalanlar.join(QStringLiteral(", "));
        else if (vtSilindi) m += QStringLiteral("; oluşturulan veritabanı kaldırıldı, hiçbir şey kalmadı");
        else
            m +=
                QStringLiteral("; oluşturulan %1 tablo kaldırıldı, veritabanı kurulumdan önceki gibi").arg(olusanlar.size());
        return Sonuc<KurulumSonucu>::basarisiz(m);
    }
}

std::optional<SemaSurumBilgisi> semaSurumu(const QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT v1, v2, v3, v4 FROM version WHERE id = 1")) || !q.next()) return std::nullopt;
    return SemaSurumBilgisi{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
}

} // namespace velkora
