/*
 * Maps each report kind to its name, its filters and its caption, and parses the text of a member
 * selection. The list in raporTurleri and the switches are independent, so a new kind must be
 * added to each: raporTuru finds only what is in the list, and a kind absent from a switch gets an
 * empty name or the default filters.
 */
#include "reports/RaporTurleri.h"

#include "helpers/GunAdlari.h"

#include <QRegularExpression>

namespace velkora::rapor {

const QList<RaporTuru> &raporTurleri() {
    // Built on the first call and then shared for the life of the program, so callers may keep the
    // reference.
    static const QList<RaporTuru> hepsi{RaporTuru::AyrintiliGecis,     RaporTuru::UyeAktivite,
                                        RaporTuru::KapiUyeAktivite,    RaporTuru::GelmedigiSeanslar,
                                        RaporTuru::ToplamDevamsizlik,  RaporTuru::Odemeler,
                                        RaporTuru::PersonelKontor,     RaporTuru::KapiKontor,
                                        RaporTuru::PersonelKapiKontor, RaporTuru::KapiPersonelKontor,
                                        RaporTuru::ToplamKontor,       RaporTuru::UyeListesi,
                                        RaporTuru::GunSayisi,          RaporTuru::UyelikDurum};
    return hepsi;
}

// Searches the list instead of casting, because the numbering has gaps: 12 gives UyeListesi, while
// 11 gives nullopt.
std::optional<RaporTuru> raporTuru(int numara) {
    for (RaporTuru t : raporTurleri())
        if (static_cast<int>(t) == numara) return t;
    return std::nullopt;
}

QString raporAdi(RaporTuru tur) {
    switch (tur) {
    case RaporTuru::AyrintiliGecis: return QStringLiteral("Üye Bazında Ayrıntılı Geçiş Raporu");
    case RaporTuru::UyeAktivite: return QStringLiteral("Üye Bazında Aktivite Raporu");
    case RaporTuru::KapiUyeAktivite: return QStringLiteral("Kapı Bazında Üye Aktivite Raporu");
    case RaporTuru::GelmedigiSeanslar: return QStringLiteral("Üyenin Gelmediği Seanslar");
    case RaporTuru::ToplamDevamsizlik: return QStringLiteral("Üyenin toplam devamsızlıkları");
    case RaporTuru::Odemeler: return QStringLiteral("Ödeme Raporları");
    case RaporTuru::PersonelKontor: return QStringLiteral("Personel Bazında Kontörlü Geçiş Raporu");
    case RaporTuru::KapiKontor: return QStringLiteral("Kapı Bazında Kontörlü Geçiş Raporu");
    case RaporTuru::PersonelKapiKontor: return QStringLiteral("Personel / Kapı Bazında Harcanan Kontör Raporu");
    case RaporTuru::KapiPersonelKontor: return QStringLiteral("Kapı / Personel Bazında Harcanan Kontör Raporu");
    case RaporTuru::ToplamKontor: return QStringLiteral("Harcanan Toplam Kontör Raporu");
    case RaporTuru::UyeListesi: return QStringLiteral("Üye Listesi");
    case RaporTuru::GunSayisi: return QStringLiteral("Giriş Yapılan Gün Sayısı Raporu");
    case RaporTuru::UyelikDurum: return QStringLiteral("Üyelik Durum Raporu");
    }
    return {};
}

FiltreKullanimi filtreKullanimi(RaporTuru tur) {
    // Starts with only tarihAraligi on; each case changes just what differs, which is why
    // GunSayisi sets nothing.
    FiltreKullanimi k;
    switch (tur) {
    case RaporTuru::AyrintiliGecis: k.kapilar = k.cihazlar = k.izin = k.yon = true; break;
    case RaporTuru::UyeAktivite:
    case RaporTuru::KapiUyeAktivite:
    case RaporTuru::GelmedigiSeanslar:
    case RaporTuru::ToplamDevamsizlik: k.kapilar = k.izin = true; break;
    case RaporTuru::Odemeler: k.odeme = true; break;
    case RaporTuru::PersonelKontor:
    case RaporTuru::KapiKontor:
    case RaporTuru::PersonelKapiKontor:
    case RaporTuru::KapiPersonelKontor:
    case RaporTuru::ToplamKontor: k.kapilar = true; break;
    case RaporTuru::UyeListesi: k.tarihAraligi = false; break;
    case RaporTuru::GunSayisi: break;
    case RaporTuru::UyelikDurum:
        k.tarihAraligi = false;
        k.tekTarih = true;
        k.uyelikDurumu = true;
        break;
    }
    return k;
}

namespace {
QString gunluTarih(const QDate &d) {
    return d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + gunAdi(d.dayOfWeek());
}
} // namespace

QString raporBasligi(RaporTuru tur, const RaporFiltresi &f) {
    if (tur == RaporTuru::UyeListesi) return raporAdi(tur);
    // Kind 14 has one date: it stands for both ends.
    const QDate bas = f.baslangic;
    const QDate son = tur == RaporTuru::UyelikDurum ? f.baslangic : f.bitis;
    // Without two valid dates there is no day or weekday to write, so the name stands alone.
    if (!bas.isValid() || !son.isValid()) return raporAdi(tur);
    return gunluTarih(bas) + QStringLiteral(" ile ") + gunluTarih(son) + QStringLiteral(" tarihleri arasındaki ") +
           raporAdi(tur);
}

// All or nothing: one bad part rejects the whole text instead of quietly shrinking the selection.
// Quotes around a number are optional, and order and duplicates are kept.
std::optional<QList<int>> uyeSeciminiCoz(const QString &metin) {
    const QString s = metin.trimmed();
    if (s.size() < 2 || !s.startsWith(QLatin1Char('(')) || !s.endsWith(QLatin1Char(')'))) return std::nullopt;
    const QString ic = s.mid(1, s.size() - 2);
    QList<int> ids;
    // ("") is the written form of an empty selection and means nobody. () is not the same:
    // splitting its empty inside gives one empty part, which is no number, so the result is
    // nullopt.
    if (ic == QLatin1String("\"\"")) return ids;
    for (const QString &parca : ic.split(QLatin1Char(','))) {
        QString p = parca.trimmed();
        if (p.size() >= 2 && p.startsWith(QLatin1Char('"')) && p.endsWith(QLatin1Char('"'))) p = p.mid(1, p.size() - 2);
        bool tamam = false;
        // Also fails beyond the range of int, so 3000000000 rejects the text.
        const int id = p.toInt(&tamam);
        if (!tamam) return std::nullopt;
        ids << id;
    }
    return ids;
}

} // namespace velkora::rapor
