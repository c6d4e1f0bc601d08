#include "data/Kurulum.h"

#include "data/Sema.h"
#include "db/SqlBetik.h"
#include "db/Veritabani.h"

namespace velkora {

KurulumSonucu veritabaniKur(const QSqlDatabase &sunucu, const QString &veritabani, QString *hata) {
    try {
        const QString ad = tanimlayiciTirnakla(veritabani);
        calistir(sunucu, QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci")
                             .arg(ad));
        QSqlQuery sayi = calistir(sunucu,
                                  QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ?"),
                                  {veritabani});
        if (sayi.next() && sayi.value(0).toInt() > 0) return KurulumSonucu::ZatenDolu;
        calistir(sunucu, QStringLiteral("USE %1").arg(ad));
        calistir(sunucu, QStringLiteral("SET SESSION default_storage_engine = InnoDB"));
        betikCalistir(sunucu, semaBetigi());
        return KurulumSonucu::Kuruldu;
    } catch (const VeritabaniHatasi &e) {
        if (hata) *hata = QString::fromStdString(e.what());
        return KurulumSonucu::Hata;
    }
}

std::optional<SemaSurumBilgisi> semaSurumu(const QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT v1, v2, v3, v4 FROM version WHERE id = 1")) || !q.next()) return std::nullopt;
    return SemaSurumBilgisi{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
}

} // namespace velkora
