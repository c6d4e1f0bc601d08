/*
 * Reads and changes members and what hangs on them, from interest areas and entry plans to
 * payments, passages and credits, and keeps a searchable member list in memory. The table in
 * uyeAlanlari steers the member card: it decides which columns oku selects, what uyeDenetle
 * accepts and how yazilacakDeger writes a value, so the check has to come before the write.
 * Database work runs inside depoIslemi or paraIslemi and returns a Sonuc; listeOku alone opens a
 * connection of its own. Deletes of a member's own rows test the member's id as well as the row's.
 */
#include "desk/members/UyeDeposu.h"

#include "desk/main/AkisVerileri.h"

#include "data/CihazDeposu.h"
#include "data/VeriKurallari.h"
#include "db/IsBirimi.h"
#include "desk/DepoOrtak.h"
#include "desk/money/ParaIslemi.h"
#include "helpers/MetinDenetimi.h"
#include "helpers/Yardimcilar.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace velkora::desk {

namespace {

const QString kYetkiYok = QStringLiteral("Bu işlem için yetkiniz yok.");

// An invalid date is bound as a NULL of the date type, so the column is emptied.
QVariant tarihDegeri(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
// Gives an empty value the type of its column; a value that is set passes through unchanged.
QVariant bosIse(const QVariant &v, QMetaType::Type t) { return v.isNull() ? QVariant(QMetaType(t)) : v; }

// Telephone columns are known by name, not by AlanTuru. A further telephone column must be added
// here, or it is stored as typed and checked as ordinary text.
bool telefonMu(const UyeAlani &a) {
    return a.kolon == QLatin1String("EvTel") || a.kolon == QLatin1String("IsTel") || a.kolon == QLatin1String("CepTel") ||
           a.kolon == QLatin1String("CepTel2");
}
// These columns are also known by name; the answer goes to metinHatasi as its last argument.
bool cokSatirliMi(const UyeAlani &a) { return a.kolon == QLatin1String("EvAdres") || a.kolon == QLatin1String("Notlar"); }

// The text a text column gets: the card number trimmed, a telephone number as
// its digits (an SMS goes to exactly what is stored).
QString yazilacakMetin(const UyeAlani &a, const QVariant &v) {
    if (a.kolon == QLatin1String("kartno")) return v.toString().trimmed();
    if (telefonMu(a)) return telefonYazimi(v.toString());
    return v.toString();
}

// The value a column gets from what the form gives (already typed by the form).
QVariant yazilacakDeger(const UyeAlani &a, const QVariant &v) {
    switch (a.tur) {
    case AlanTuru::Metin:
        // The card number is the one text column that does not become NULL: a null value would
        // turn into an empty text. uyeDenetle refuses a blank card number before this is reached.
        if (a.kolon == QLatin1String("kartno")) return yazilacakMetin(a, v);
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(yazilacakMetin(a, v));
    case AlanTuru::Tarih: return tarihDegeri(v.toDate());
    case AlanTuru::Tamsayi: return bosIse(v, QMetaType::Int);
    // ondalikDegeri answers zero for a null value, so the extra isNull test is what keeps an empty
    // field NULL instead of storing 0.
    case AlanTuru::Ondalik:
        // Crosses as the exact decimal text, never through binary floating point.
        if (const std::optional<Para> p = ondalikDegeri(v); p && !v.isNull()) return p->sql();
        return bosIse(v, QMetaType::Double);
    }
    // Reached only by a kind that has no case above; its value is bound as it came.
    return v;
}

// Carries the outcome of the shared data rules over to the type this class returns, keeping only
// the error text.
Sonuc<> basarisizMi(const IslemSonucu &s) {
    if (s) return {};
    return Sonuc<>::basarisiz(s.hata());
}

} // namespace

// --- UyeListesi ---

UyeListesi::Kayit UyeListesi::kayit(const UyeListeSatiri &s) {
    // The lowered texts are kept beside the row so that a search need not fold three texts per row
    // each time. ara and siraYeri fold their own text with the same turkceKucuk, without which the
    // comparisons would not match.
    return {s, turkceKucuk(s.kartno), turkceKucuk(s.adi), turkceKucuk(s.soyadi)};
}

// Replaces the whole list and keeps the order given. siraYeri relies on that order being by card
// number.
void UyeListesi::doldur(QList<UyeListeSatiri> satirlar) {
    satirlar_.clear();
    satirlar_.reserve(size_t(satirlar.size()));
    for (const UyeListeSatiri &s : satirlar) satirlar_.push_back(kayit(s));
    // The remembered result holds positions in the old list, which mean nothing in the new one.
    sonGecerli_ = false;
}

// A plain scan, since the list is ordered by card number and not by id. The position is good only
// until the list next changes; -1 means the member is not in it.
int UyeListesi::bul(int id) const {
    for (size_t i = 0; i < satirlar_.size(); ++i)
        if (satirlar_[i].s.id == id) return int(i);
    return -1;
}

// Returns the positions, in list order, of the rows whose card number, name or surname begins with
// the text. Although const, it rewrites the remembered search, so two threads must not call it on
// the same list at once.
std::vector<int> UyeListesi::ara(const QString &metin) const {
    const QString m = turkceKucuk(metin);
    std::vector<int> sonuc;
    // An empty text matches the whole list, giving positions 0 to size - 1. The remembered search
    // is dropped, so the next text is compared with each row again.
    if (m.isEmpty()) {
        sonuc.resize(satirlar_.size());
        for (size_t i = 0; i < satirlar_.size(); ++i) sonuc[i] = int(i);
        sonGecerli_ = false;
        return sonuc;
    }
    auto uyar = [&](const Kayit &k) { return k.k.startsWith(m) || k.a.startsWith(m) || k.y.startsWith(m); };
    // After "al", the text "ali" is looked for only among the rows "al" found. Going back to "a",
    // or on to "b", scans the whole list, because neither begins with "al". The remembered
    // positions are in rising order, so the narrowed result keeps the list order.
    if (sonGecerli_ && !sonMetin_.isEmpty() && m.startsWith(sonMetin_)) {
        // A longer text matches a subset of what the shorter one matched.
        for (int i : sonSonuc_)
            if (uyar(satirlar_[size_t(i)])) sonuc.push_back(i);
    } else {
        for (size_t i = 0; i < satirlar_.size(); ++i)
            if (uyar(satirlar_[i])) sonuc.push_back(int(i));
    }
    // The folded text is remembered, not the typed one, so the next startsWith compares like with
    // like.
    sonMetin_ = m;
    sonSonuc_ = sonuc;
    sonGecerli_ = true;
    return sonuc;
}

// Binary search for the first row whose folded card number is not below the given one. With cards
// "10", "20", "30", "20" gives 1, "25" gives 2 and "40" gives 3, the end. The comparison is by
// text, so "100" comes before "20".
int UyeListesi::siraYeri(const QString &kartno) const {
    const QString k = turkceKucuk(kartno);
    auto it = std::lower_bound(satirlar_.begin(), satirlar_.end(), k,
                               [](const Kayit &a, const QString &b) { return a.k < b; });
    return int(it - satirlar_.begin());
}

// Returns the position at which the row stands afterwards. An unknown id is inserted, a known one
// is replaced in place or moved.
int UyeListesi::ekleVeyaGuncelle(const UyeListeSatiri &s) {
    // Done before anything else because both ways below change what a remembered result stands
    // for: rows may shift, or a new name may match differently.
    sonGecerli_ = false;
    const int eski = bul(s.id);
    if (eski >= 0) {
        // The place depends on the card number alone, so a row with the same number can be
        // overwritten where it is, even if the name has changed.
        if (satirlar_[size_t(eski)].s.kartno == s.kartno) {
            satirlar_[size_t(eski)] = kayit(s);
            return eski;
        }
        // The old row must go before the new place is looked up. With cards 10, 20, 30 and 10
        // becoming 25, the list is first 20, 30, the place is 1, and the result is 20, 25, 30.
        // Looked up before the removal, the place would be one too far.
        satirlar_.erase(satirlar_.begin() + eski);
    }
    const int yer = siraYeri(s.kartno);
    satirlar_.insert(satirlar_.begin() + yer, kayit(s));
    return yer;
}

// An id that is not in the list leaves both the rows and the remembered search as they are.
void UyeListesi::cikar(int id) {
    const int i = bul(id);
    if (i < 0) return;
    satirlar_.erase(satirlar_.begin() + i);
    sonGecerli_ = false;
}

// --- Columns and checks ---

const QList<UyeAlani> &uyeAlanlari() {
    // Each entry holds the column, the caption used in messages, the kind and, for text, the
    // greatest length; 0 means no limit in characters. The column names go into the SQL of oku,
    // ekle and kaydet, so this is also the list of what a form may write. id, kontor and Resim are
    // not in it and cannot be set through the value map.
    static const QList<UyeAlani> a = {
        {QStringLiteral("kartno"), QStringLiteral("Kart No"), AlanTuru::Metin, 16},
        {QStringLiteral("adi"), QStringLiteral("Adı"), AlanTuru::Metin, 20},
        {QStringLiteral("soyadi"), QStringLiteral("Soyadı"), AlanTuru::Metin, 20},
        {QStringLiteral("grup_kod"), QStringLiteral("Üyelik Grubu"), AlanTuru::Tamsayi},
        {QStringLiteral("giristarihi"), QStringLiteral("Üyelik Başlangıcı"), AlanTuru::Tarih},
        {QStringLiteral("cikistarihi"), QStringLiteral("Üyelik Bitişi"), AlanTuru::Tarih},
        {QStringLiteral("TCKimlikNo"), QStringLiteral("TC Kimlik No"), AlanTuru::Metin, 15},
        {QStringLiteral("Cinsiyet"), QStringLiteral("Cinsiyeti"), AlanTuru::Tamsayi},
        {QStringLiteral("EvTel"), QStringLiteral("Ev Tel"), AlanTuru::Metin, 15},
        {QStringLiteral("IsTel"), QStringLiteral("İş Tel"), AlanTuru::Metin, 15},
        {QStringLiteral("CepTel"), QStringLiteral("Cep Tel"), AlanTuru::Metin, 15},
        {QStringLiteral("CepTel2"), QStringLiteral("Cep Tel 2"), AlanTuru::Metin, 15},
        {QStringLiteral("MailAdres"), QStringLiteral("Mail Adresi"), AlanTuru::Metin, 60},
        {QStringLiteral("EvAdres"), QStringLiteral("Ev Adresi"), AlanTuru::Metin, 80},
        {QStringLiteral("il"), QStringLiteral("İl"), AlanTuru::Metin, 20},
        {QStringLiteral("ilce"), QStringLiteral("İlçe"), AlanTuru::Metin, 20},
        {QStringLiteral("Dogum_Tarihi"), QStringLiteral("Doğum Tarihi"), AlanTuru::Tarih},
        {QStringLiteral("Meslek"), QStringLiteral("Mesleği"), AlanTuru::Metin, 30},
        {QStringLiteral("OgrenimDurumu"), QStringLiteral("Öğrenim Durumu"), AlanTuru::Tamsayi},
        {QStringLiteral("EvDurumu"), QStringLiteral("Ev Durumu"), AlanTuru::Tamsayi},
        {QStringLiteral("AylikGelir"), QStringLiteral("Aylık Geliri"), AlanTuru::Ondalik},
        {QStringLiteral("MedeniDurumu"), QStringLiteral("Medeni Durumu"), AlanTuru::Tamsayi},
        {QStringLiteral("Evlilik_Yildonumu"), QStringLiteral("Evlilik Yıldönümü"), AlanTuru::Tarih},
        {QStringLiteral("EsAdi"), QStringLiteral("Eşinin Adı"), AlanTuru::Metin, 20},
        {QStringLiteral("EsSoyadi"), QStringLiteral("Eşinin Soyadı"), AlanTuru::Metin, 20},
        {QStringLiteral("EsDogum_Tarihi"), QStringLiteral("Eşinin Doğum Tarihi"), AlanTuru::Tarih},
        {QStringLiteral("KanGrubu"), QStringLiteral("Kan Grubu"), AlanTuru::Metin, 8},
        {QStringLiteral("Notlar"), QStringLiteral("Üye Hakkındaki Notlar"), AlanTuru::Metin, 0},
        {QStringLiteral("iskonto"), QStringLiteral("Kontör İskonto Oranı (%)"), AlanTuru::Ondalik},
    };
    return a;
}

// Finds the column without regard to case. The pointer leads into the static list and stays valid,
// and callers put its kolon into the SQL, not the key they were given. An unknown name gives
// nullptr.
const UyeAlani *uyeAlani(const QString &kolon) {
    for (const UyeAlani &a : uyeAlanlari())
        if (a.kolon.compare(kolon, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

// Stops at the first problem and returns its message. For a new member the card number and the
// start date must be present; in an update a missing key means the column is left alone, but a key
// with a blank value is still refused for those two.
Sonuc<> uyeDenetle(const QVariantMap &degerler, bool yeni) {
    auto hata = [](const QString &m) { return Sonuc<>::basarisiz(m); };
    for (auto it = degerler.begin(); it != degerler.end(); ++it) {
        const UyeAlani *a = uyeAlani(it.key());
        // ekle and kaydet use the result of uyeAlani without testing it, and this refusal is what
        // allows that.
        if (!a) return hata(QStringLiteral("'%1' alanı üye kartında değiştirilemez.").arg(it.key()));
        const QVariant &v = it.value();
        switch (a->tur) {
        case AlanTuru::Metin: {
            // The check runs on the text as it will be stored. A card number is thus measured
            // without its outer blanks and a telephone number in the form telefonYazimi gives it.
            const QString s = yazilacakMetin(*a, v);
            const QString h = telefonMu(*a) ? telefonHatasi(s, a->baslik, a->uzunluk)
                                            : metinHatasi(s, a->baslik, a->uzunluk, cokSatirliMi(*a));
            if (!h.isEmpty()) return hata(h);
            // A text column holds 65 535 bytes.
            if (a->uzunluk == 0 && s.toUtf8().size() > 65535) return hata(QStringLiteral("\"%1\" çok uzun.").arg(a->baslik));
            break;
        }
        case AlanTuru::Tarih:
            // A null is let through and empties the date. A given date needs a year from 1000 to
            // 9999, so a date in the year 24 is refused.
            if (!v.isNull()) {
                const QDate d = v.toDate();
                if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
                    return hata(QStringLiteral("\"%1\" geçerli bir tarih değil.").arg(a->baslik));
            }
            break;
        case AlanTuru::Tamsayi:
            if (!v.isNull()) {
                bool tamam = false;
                const int n = v.toInt(&tamam);
                // tinyint columns hold −128…127; the group id is an int.
                const bool kucuk = a->kolon != QLatin1String("grup_kod");
                // 127 passes for the small columns and 128 does not, while a grup_kod of 128 is
                // accepted. A value that cannot be read as an int is refused for either.
                if (!tamam || (kucuk && (n < -128 || n > 127)))
                    return hata(QStringLiteral("\"%1\" geçerli bir sayı değil.").arg(a->baslik));
            }
            break;
        case AlanTuru::Ondalik:
            if (!v.isNull()) {
                // The discount is a percentage from 0 to 100, both included. The other decimal
                // column may lie on either side of zero, up to 999 999 999 999, which fits the
                // twelve whole digits ondalikDegeri reads.
                const bool oran = a->kolon == QLatin1String("iskonto");
                const std::optional<Para> x = ondalikDegeri(v);
                const Para sinir = oran ? Para::tam(100) : Para::tam(999'999'999'999);
                const Para alt = oran ? Para() : -sinir;
                if (!x || *x < alt || *x > sinir)
                    return hata(oran ? QStringLiteral("\"%1\" 0 ile 100 arasında olmalı.").arg(a->baslik)
                                     : QStringLiteral("\"%1\" geçerli bir tutar değil.").arg(a->baslik));
            }
            break;
        }
    }
    const auto kart = degerler.constFind(QStringLiteral("kartno"));
    // Two cases are refused: a new member without the key, and a key whose text is blank after
    // trimming, whether new or not.
    if ((yeni && kart == degerler.constEnd()) || (kart != degerler.constEnd() && kart->toString().trimmed().isEmpty()))
        return hata(kKartNoBos);
    // A null date has passed the check by kind above, so an emptied start date is caught only
    // here.
    const auto gt = degerler.constFind(QStringLiteral("giristarihi"));
    if ((yeni && gt == degerler.constEnd()) || (gt != degerler.constEnd() && !gt->toDate().isValid()))
        return hata(kBaslangicBos);
    return {};
}

// A missing or null value counts as zero, and a Para is returned as it is. Anything else becomes
// text and must match the pattern; nullopt means it did not, which uyeDenetle turns into a
// message.
std::optional<Para> ondalikDegeri(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return Para();
    if (v.metaType() == QMetaType::fromType<Para>()) return v.value<Para>();
    // A number is taken to the thousandth the column keeps; text only in the
    // SQL form, where "1.500" is one and a half (never a thousands group).
    static const QRegularExpression sqlBicimi(QStringLiteral("^-?\\d{1,12}(\\.\\d{1,3})?$"));
    // Fixed notation with three decimals rounds 12.3456 to "12.346" and avoids the exponent form,
    // which the pattern would refuse. Whole numbers take the text path.
    QString t = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ? QString::number(v.toDouble(), 'f', 3)
                                                                                  : v.toString().trimmed();
    // Accepts up to twelve digits, then at most three after a point: "1250.5" passes; "1250,5",
    // "+5" and "1.2345" do not.
    if (!sqlBicimi.match(t).hasMatch()) return std::nullopt;
    // Para::coz reads amounts as users type them, where a point may separate thousands. Handing it
    // "1,500" instead of "1.500" leaves one and a half as the only reading.
    return Para::coz(t.replace(u'.', u','));
}

// A code without a text is shown as its number, so the passage still displays something that can
// be looked up.
QString gecisMesaji(int kod) {
    const QString m = mesajMetni(kod);
    return m.isEmpty() ? QString::number(kod) : m;
}

// --- UyeDeposu ---

namespace {
// Used by liste on the shared connection and by listeOku on its own. A failure is thrown as
// VeritabaniHatasi, so a caller that does not run inside depoIslemi has to catch it. Reading
// forward only spares the driver from keeping rows for going back.
QList<UyeListeSatiri> listeSorgusu(const QSqlDatabase &db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, kartno, adi, soyadi FROM personel_kartlari ORDER BY kartno")))
        throw VeritabaniHatasi(q.lastQuery(), q.lastError());
    QList<UyeListeSatiri> l;
    // size() is -1 when the driver cannot tell the number of rows, so it is used only when
    // positive.
    if (q.size() > 0) l.reserve(q.size());
    while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return l;
}
} // namespace

Sonuc<QList<UyeListeSatiri>> UyeDeposu::liste() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<UyeListeSatiri>> { return listeSorgusu(db); });
}

// Works from the settings alone and leaves the shared connection untouched. Qt allows a connection
// to be used only in the thread that opened it, so reading the list on another thread takes a
// connection like this one. Members and groups are read together over it.
Sonuc<UyeListesiVerisi> UyeDeposu::listeOku(const BaglantiAyarlari &ayar) {
    using R = Sonuc<UyeListesiVerisi>;
    BaglantiSonucu b = baglan(ayar, QStringLiteral("uye-listesi"));
    if (!b.tamam()) {
        qCWarning(lcDesk).noquote() << "Üye listesi için bağlanılamadı:" << b.mesaj;
        // An unreachable server gets a kind of its own, kSunucuYokTuru, so the caller can tell it
        // from other failures without comparing message texts.
        if (b.hata == BaglantiHatasi::SunucuYok) return R::basarisiz(kListeSunucuYok, kSunucuYokTuru);
        return R::basarisiz(QStringLiteral("Veritabanına bağlanılamadı: ") + b.mesaj);
    }
    // Closes the connection on each way out from here, after success and after an error. It stands
    // outside the try block, so the queries inside are destroyed first; Qt wants no query left on
    // a connection that is being closed.
    struct Kapat {
        QSqlDatabase &db;
        ~Kapat() { baglantiyiKapat(db); }
    } kapat{b.db};
    try {
        UyeListesiVerisi v;
        v.satirlar = listeSorgusu(b.db);
        // The id fills both the id and the code of the entry, because members refer to their group
        // by its id.
        QSqlQuery q = calistir(b.db, QStringLiteral("SELECT id, grup_adi FROM gruplar ORDER BY id"));
        while (q.next()) v.gruplar.append({q.value(0).toInt(), q.value(0).toInt(), q.value(1).toString()});
        return v;
    } catch (const VeritabaniHatasi &e) {
        qCWarning(lcDesk).noquote() << "Üye listesi okunamadı:" << e.hata().text();
        // A connection that breaks while reading is reported just like a server that could not be
        // reached at the start.
        if (e.baglantiKoptu()) return R::basarisiz(kListeSunucuYok, kSunucuYokTuru);
        return R::basarisiz(QStringLiteral("Veritabanı hatası: %1").arg(e.hata().text()));
    }
}

// alici is the context of the connection: once it is destroyed, Qt drops the connection and f is
// no longer called. What f captures must therefore live at least as long as alici.
void UyeDeposu::baglantiGelince(QObject *alici, std::function<void()> f) {
    QObject::connect(&baglanti_, &BaglantiDenetcisi::kuruldu, alici, std::move(f));
}

const BaglantiAyarlari &UyeDeposu::baglantiAyarlari() const { return baglanti_.ayarlar(); }

// A member who no longer exists is a success with an empty optional, which lets the caller tell a
// deleted member from a failed read.
Sonuc<std::optional<UyeListeSatiri>> UyeDeposu::listeSatiri(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<std::optional<UyeListeSatiri>> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT id, kartno, adi, soyadi FROM personel_kartlari WHERE id = ?"),
                               {id});
        if (!q.next()) return std::optional<UyeListeSatiri>();
        return std::optional<UyeListeSatiri>(
            UyeListeSatiri{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    });
}

Sonuc<Uye> UyeDeposu::oku(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<Uye> {
        // The SELECT is built from uyeAlanlari plus id and kontor, which are read but cannot be
        // written through the value map. A column added to that table is therefore read here
        // without further change.
        QStringList kolonlar{QStringLiteral("id"), QStringLiteral("kontor")};
        for (const UyeAlani &a : uyeAlanlari()) kolonlar << a.kolon;
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT ") + kolonlar.join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM personel_kartlari WHERE id = ?"),
                               {id});
        if (!q.next()) return Sonuc<Uye>::basarisiz(kUyeSilindi);
        Uye u;
        // Position i in kolonlar is also field i of the result, so the list must not be changed
        // between building the query and reading it.
        for (int i = 0; i < kolonlar.size(); ++i) u.alanlar.insert(kolonlar[i], q.value(i));
        return u;
    });
}

// The picture is read apart from oku, so opening the fields does not load it. A missing member and
// a member without a picture both give an empty array.
Sonuc<QByteArray> UyeDeposu::resim(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QByteArray> {
        QSqlQuery q = calistir(db, QStringLiteral("SELECT Resim FROM personel_kartlari WHERE id = ?"), {id});
        if (!q.next()) return QByteArray();
        return q.value(0).toByteArray();
    });
}

namespace {

// The member who holds a card number, for the duplicate message.
QString kartSahibi(const QSqlDatabase &db, const QString &kartno, int haric) {
    // haric leaves out the member being saved, whose own card number is no clash; for a new member
    // it is 0. An empty result means no other member has the number.
    QSqlQuery q = calistir(db,
                           QStringLiteral("SELECT id, adi, soyadi FROM personel_kartlari WHERE kartno = ? AND id <> ? "
                                          "LIMIT 1"),
                           {kartno, haric});
    if (!q.next()) return {};
    // Either name may be empty, and trimming removes the blank that would be left at the edge.
    // With both empty the message uses a fixed phrase.
    const QString ad = (q.value(1).toString() + u' ' + q.value(2).toString()).trimmed();
    return QStringLiteral("\"%1\" kart numarası başka bir üyede kayıtlı: %2 (üye no %3).")
        .arg(kartno, ad.isEmpty() ? QStringLiteral("adı girilmemiş üye") : ad)
        .arg(q.value(0).toInt());
}

// Tells a duplicate key from other database errors, so that only this kind is turned into the card
// number message.
bool tekrarAnahtar(const VeritabaniHatasi &e) { return yinelenenAnahtarMi(e.hata()); }

} // namespace

// Inserts just the columns present in the map, so those left out get the database default. Returns
// the id of the new member.
Sonuc<int> UyeDeposu::ekle(const QVariantMap &degerler, const std::optional<QByteArray> &resim) {
    if (Sonuc<> d = uyeDenetle(degerler, true); !d) return Sonuc<int>::basarisiz(d.hata());
    const QString kartno = degerler.value(QStringLiteral("kartno")).toString().trimmed();
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // Asking before the insert gives a message that names the holder. It cannot rule out a
        // station that saves the same card a moment later, which the catch below deals with.
        if (QString s = kartSahibi(db, kartno, 0); !s.isEmpty()) return Sonuc<int>::basarisiz(s);
        QStringList kolonlar, yerler;
        QVariantList d;
        // Columns, placeholders and values grow together in the order of the map; a value added to
        // one list needs its partner in the other two.
        for (auto it = degerler.begin(); it != degerler.end(); ++it) {
            const UyeAlani *a = uyeAlani(it.key());
            kolonlar << a->kolon;
            yerler << QStringLiteral("?");
            d << yazilacakDeger(*a, it.value());
        }
        // For a new member an empty picture is the same as none, so the column is left out. In
        // kaydet an empty picture has a meaning of its own.
        if (resim && !resim->isEmpty()) {
            kolonlar << QStringLiteral("Resim");
            yerler << QStringLiteral("?");
            d << *resim;
        }
        try {
            QSqlQuery q = calistir(db,
                                   QStringLiteral("INSERT INTO personel_kartlari (") + kolonlar.join(QStringLiteral(", ")) +
                                       QStringLiteral(") VALUES (") + yerler.join(QStringLiteral(", ")) + u')',
                                   d);
            return q.lastInsertId().toInt();
        } catch (const VeritabaniHatasi &e) {
            // Another station took the card in between.
            if (tekrarAnahtar(e))
                if (QString s = kartSahibi(db, kartno, 0); !s.isEmpty()) return Sonuc<int>::basarisiz(s);
            // Other errors go on to depoIslemi, as does a duplicate key for which no holder of the
            // card is found.
            throw;
        }
    });
}

// Writes only the columns in degisenler, so what another station changed in the remaining ones is
// kept. A card number is compared with other members only if it is among the changes.
Sonuc<> UyeDeposu::kaydet(int id, const QVariantMap &degisenler, const std::optional<QByteArray> &resim) {
    if (Sonuc<> d = uyeDenetle(degisenler, false); !d) return d;
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        const auto kart = degisenler.constFind(QStringLiteral("kartno"));
        if (kart != degisenler.constEnd())
            if (QString s = kartSahibi(db, kart->toString().trimmed(), id); !s.isEmpty()) return Sonuc<>::basarisiz(s);
        QStringList atamalar;
        QVariantList d;
        for (auto it = degisenler.begin(); it != degisenler.end(); ++it) {
            const UyeAlani *a = uyeAlani(it.key());
            atamalar << a->kolon + QStringLiteral(" = ?");
            d << yazilacakDeger(*a, it.value());
        }
        // Three cases: no value leaves the picture alone, an empty array sets the column to NULL,
        // and anything else replaces it.
        if (resim) {
            atamalar << QStringLiteral("Resim = ?");
            d << (resim->isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(*resim));
        }
        // An UPDATE that matches no row is not an error, so the member's existence is asked first.
        // The question comes before the return for an empty list, so a save without changes also
        // reports a deleted member.
        QSqlQuery v = calistir(db, QStringLiteral("SELECT COUNT(*) FROM personel_kartlari WHERE id = ?"), {id});
        if (!v.next() || v.value(0).toInt() == 0) return Sonuc<>::basarisiz(kUyeSilindi);
        v.finish();
        // With no assignments the statement would read SET followed directly by WHERE, which is a
        // syntax error.
        if (atamalar.isEmpty()) return {};
        // The id is added last because its placeholder stands behind the assignments.
        d << id;
        try {
            calistir(db,
                     QStringLiteral("UPDATE personel_kartlari SET ") + atamalar.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE id = ?"),
                     d);
        } catch (const VeritabaniHatasi &e) {
            // The card number can have been taken after the check above. The holder is looked up
            // only when this save writes a card number; otherwise the error is passed on
            // unchanged.
            if (tekrarAnahtar(e) && kart != degisenler.constEnd())
                if (QString s = kartSahibi(db, kart->toString().trimmed(), id); !s.isEmpty()) return Sonuc<>::basarisiz(s);
            throw;
        }
        return {};
    });
}

Sonuc<> UyeDeposu::sil(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> { return basarisizMi(uyeArsivle(db, id)); });
}

// --- Interest areas ---

Sonuc<QList<IlgiAlani>> UyeDeposu::ilgiAlanlari(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<IlgiAlani>> {
        // The description comes from a subquery limited to one row, so a code listed twice does
        // not double the member's entry as a join would. A code without an entry stays in the list
        // with an empty description.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT p.id, p.AlanID, (SELECT k.aciklama FROM kodlar_ilgialanlari k "
                                              "WHERE k.Kod = p.AlanID ORDER BY k.id LIMIT 1) FROM personel_ilgialanlari p "
                                              "WHERE p.Personel_ID = ? ORDER BY p.id"),
                               {id});
        QList<IlgiAlani> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
        return l;
    });
}

Sonuc<QList<Kod>> UyeDeposu::verilmemisIlgiAlanlari(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Kod>> {
        // Offers the codes the member does not have yet. The comparison is by code, since
        // personel_ilgialanlari stores the code and not the id of its row.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT k.id, k.Kod, k.aciklama FROM kodlar_ilgialanlari k WHERE NOT EXISTS "
                                              "(SELECT 1 FROM personel_ilgialanlari p WHERE p.Personel_ID = ? AND "
                                              "p.AlanID = k.Kod) ORDER BY k.Kod, k.id"),
                               {id});
        QList<Kod> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
        return l;
    });
}

Sonuc<> UyeDeposu::ilgiAlaniEkle(int id, const QList<int> &kodlar) {
    if (kodlar.isEmpty()) return {};
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // The inserts form one transaction, confirmed only after the last of them. If one throws,
        // onayla is not reached.
        Islem islem(db);
        for (int kod : kodlar)
            // A code the member already has (another station added it) is not doubled.
            calistir(db,
                     QStringLiteral("INSERT INTO personel_ilgialanlari (Personel_ID, AlanID) SELECT ?, ? FROM DUAL "
                                    "WHERE NOT EXISTS (SELECT 1 FROM personel_ilgialanlari WHERE Personel_ID = ? AND "
                                    "AlanID = ?)"),
                     {id, kod, id, kod});
        islem.onayla();
        return {};
    });
}

Sonuc<> UyeDeposu::ilgiAlaniCikar(int id, const QList<int> &satirIdleri) {
    if (satirIdleri.isEmpty()) return {};
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // Unlike ilgiAlaniEkle, this takes the ids of the member's rows and not the codes. The
        // test on Personel_ID keeps an id that belongs to another member from deleting anything.
        Islem islem(db);
        for (int s : satirIdleri)
            calistir(db, QStringLiteral("DELETE FROM personel_ilgialanlari WHERE id = ? AND Personel_ID = ?"), {s, id});
        islem.onayla();
        return {};
    });
}

// --- Message plans ---

Sonuc<QList<UyeMesajPlani>> UyeDeposu::mesajPlanlari(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<UyeMesajPlani>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral(
                                   "SELECT id, MesajAdi, Tarih, Saat FROM personel_mesaj WHERE Personel_ID = ? ORDER BY id"),
                               {id});
        QList<UyeMesajPlani> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDate(), q.value(3).toTime()});
        return l;
    });
}

Sonuc<> UyeDeposu::mesajPlaniSil(int id, int planId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // A plan that is already gone, or is not this member's, matches no row, and the call still
        // succeeds.
        calistir(db, QStringLiteral("DELETE FROM personel_mesaj WHERE id = ? AND Personel_ID = ?"), {planId, id});
        return {};
    });
}

// --- Memberships ---

Sonuc<QList<UyelikKaydi>> UyeDeposu::uyelikler(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<UyelikKaydi>> {
        // LEFT JOIN keeps a membership in the list when its area or level no longer exists; the
        // name is then empty. Within a day the id decides the order.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT u.id, u.Uyelik_Id, u.Derece_Id, a.UyelikAdi, d.DereceAdi, u.Tarih, "
                                              "u.Ucret, u.iskonto, u.Odenen, u.Kalan FROM uyelik_kayitlari u "
                                              "LEFT JOIN uyelik_alanlari a ON a.id = u.Uyelik_Id "
                                              "LEFT JOIN uyelik_dereceleri d ON d.id = u.Derece_Id "
                                              "WHERE u.Personel_Id = ? ORDER BY u.Tarih, u.id"),
                               {id});
        QList<UyelikKaydi> l;
        while (q.next()) {
            UyelikKaydi k;
            // The positions follow the SELECT above; a column inserted in the middle of it shifts
            // the ones after it.
            k.id = q.value(0).toInt();
            k.uyelikId = q.value(1).toInt();
            k.dereceId = q.value(2).toInt();
            k.uyelikAdi = q.value(3).toString();
            k.dereceAdi = q.value(4).toString();
            k.tarih = q.value(5).toDate();
            k.ucret = Para::sqlden(q.value(6));
            k.iskonto = Para::sqlden(q.value(7));
            k.odenen = Para::sqlden(q.value(8));
            k.kalan = Para::sqlden(q.value(9));
            l.append(k);
        }
        return l;
    });
}

Sonuc<std::pair<QString, QString>> UyeDeposu::uyelikAciklamasi(int uyelikId, int dereceId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<std::pair<QString, QString>> {
        const QString ayrac = QStringLiteral("------------------------------------");
        // Builds one text from the name, a dashed line and the description. The first of the
        // returned pair is for the area, the second for the level; a missing row gives an empty
        // text and not an error.
        auto metin = [&](const QString &komut, int anahtar) {
            QSqlQuery q = calistir(db, komut, {anahtar});
            if (!q.next()) return QString();
            return q.value(0).toString() + u'\n' + ayrac + u'\n' + q.value(1).toString();
        };
        return std::pair<QString, QString>(
            metin(QStringLiteral("SELECT UyelikAdi, aciklama FROM uyelik_alanlari WHERE id = ?"), uyelikId),
            metin(QStringLiteral("SELECT DereceAdi, aciklama FROM uyelik_dereceleri WHERE id = ?"), dereceId));
    });
}

Sonuc<> UyeDeposu::uyelikSil(int id, int kayitId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("DELETE FROM uyelik_kayitlari WHERE id = ? AND Personel_Id = ?"), {kayitId, id});
        return {};
    });
}

// --- Lookups ---

namespace {
// The query must deliver an id and a name in that order. The id is used as the code too, because
// these tables are referred to by id.
template <class F> Sonuc<QList<Kod>> kodListesi(BaglantiDenetcisi &b, const QString &komut) {
    return depoIslemi(b, [&](const QSqlDatabase &db) -> Sonuc<QList<Kod>> {
        QSqlQuery q = calistir(db, komut);
        QList<Kod> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(0).toInt(), q.value(1).toString()});
        return l;
    });
}
} // namespace

Sonuc<QList<Kod>> UyeDeposu::kapiGruplari() {
    return kodListesi<void>(baglanti_, QStringLiteral("SELECT id, kapi_adi FROM kapi_gruplari ORDER BY id"));
}
Sonuc<QList<Kod>> UyeDeposu::gunSablonlari() {
    return kodListesi<void>(baglanti_, QStringLiteral("SELECT id, gun_adi FROM gunler ORDER BY id"));
}
Sonuc<QList<Kod>> UyeDeposu::gruplar() {
    return kodListesi<void>(baglanti_, QStringLiteral("SELECT id, grup_adi FROM gruplar ORDER BY id"));
}

Sonuc<QList<CihazSecenegi>> UyeDeposu::cihazlar() {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<CihazSecenegi>> {
        QList<CihazSecenegi> l;
        for (const CihazSatiri &c : CihazDeposu(db).satirlar()) l.append({c.cihazno, c.cihazadi, c.girisCikis, c.kapiGrubu});
        return l;
    });
}

// --- Entry plans ---

namespace {
// The position in this list is the day's index in UyeGirisPlani::gunler, with Pazartesi at 0 and
// Pazar at 6. Reading and writing both go by it, so a changed order would move schedules to other
// days.
const QStringList kGunKolonlari = {QStringLiteral("Pazartesi"), QStringLiteral("Sali"), QStringLiteral("Carsamba"),
                                   QStringLiteral("Persembe"),  QStringLiteral("Cuma"), QStringLiteral("Cumartesi"),
                                   QStringLiteral("Pazar")};
}

Sonuc<QList<UyeGirisPlani>> UyeDeposu::girisPlanlari(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<UyeGirisPlani>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, KapiNo, Tarihinden, Tarihine, TumGunler, ") +
                                   kGunKolonlari.join(QStringLiteral(", ")) +
                                   QStringLiteral(", Uyelik_Kayit_ID FROM personel_plan WHERE Personel_ID = ? ORDER BY id"),
                               {id});
        QList<UyeGirisPlani> l;
        while (q.next()) {
            UyeGirisPlani p;
            p.id = q.value(0).toInt();
            p.kapiNo = q.value(1).toInt();
            p.tarihinden = q.value(2).toDate();
            p.tarihine = q.value(3).toDate();
            // Only a stored 1 counts as set; NULL and other numbers read as false.
            p.tumGunler = q.value(4).toInt() == 1;
            // Five columns come before the days, so these are fields 5 to 11 and Uyelik_Kayit_ID
            // is field 12. A NULL day becomes an empty QVariant and stays distinct from a stored
            // 0, and girisPlaniKaydet writes it back as NULL.
            for (int g = 0; g < 7; ++g)
                p.gunler[g] = q.value(5 + g).isNull() ? QVariant() : QVariant(q.value(5 + g).toInt());
            p.uyelikKayitId = q.value(12);
            l.append(p);
        }
        return l;
    });
}

// The right is checked before anything else. The dates are compared only when both are valid, so a
// plan may be open at either end, and a plan for a single day passes.
Sonuc<int> UyeDeposu::girisPlaniKaydet(int id, const UyeGirisPlani &p) {
    if (!yetkiler_.ozel_izin_yetkisi) return Sonuc<int>::basarisiz(kYetkiYok);
    if (p.tarihinden.isValid() && p.tarihine.isValid() && p.tarihine < p.tarihinden)
        return Sonuc<int>::basarisiz(QStringLiteral("Planın bitiş tarihi başlangıcından önce olamaz."));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // The values must match atamalar: door, two dates, flag and seven days, 11 in all. The
        // insert puts the member's id in front, making 12; the update adds the plan's and the
        // member's id for the WHERE, making 13.
        QVariantList d{p.kapiNo, tarihDegeri(p.tarihinden), tarihDegeri(p.tarihine), int(p.tumGunler)};
        for (const QVariant &g : p.gunler) d << bosIse(g, QMetaType::Int);
        QStringList atamalar{QStringLiteral("KapiNo = ?"), QStringLiteral("Tarihinden = ?"), QStringLiteral("Tarihine = ?"),
                             QStringLiteral("TumGunler = ?")};
        for (const QString &k : kGunKolonlari) atamalar << k + QStringLiteral(" = ?");
        if (p.id == 0) {
            d.prepend(id);
            // The INSERT ... SET form of MySQL takes the same list of assignments as UPDATE, so
            // both statements share it.
            QSqlQuery q = calistir(db,
                                   QStringLiteral("INSERT INTO personel_plan SET Personel_ID = ?, ") +
                                       atamalar.join(QStringLiteral(", ")),
                                   d);
            return q.lastInsertId().toInt();
        }
        d << p.id << id;
        // Uyelik_Kayit_ID is not among the assignments, so a changed plan keeps the value it has
        // there, whatever p.uyelikKayitId holds.
        QSqlQuery q = calistir(db,
                               QStringLiteral("UPDATE personel_plan SET ") + atamalar.join(QStringLiteral(", ")) +
                                   QStringLiteral(" WHERE id = ? AND Personel_ID = ?"),
                               d);
        return p.id;
    });
}

Sonuc<> UyeDeposu::girisPlaniSil(int id, int planId) {
    if (!yetkiler_.ozel_izin_yetkisi) return Sonuc<>::basarisiz(kYetkiYok);
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("DELETE FROM personel_plan WHERE id = ? AND Personel_ID = ?"), {planId, id});
        return {};
    });
}

// --- Instalments and payments ---

Sonuc<QList<Taksit>> UyeDeposu::taksitler(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Taksit>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, Kalan, Aciklama "
                                              "FROM odeme_plani WHERE Personel_Id = ? ORDER BY Tarih, id"),
                               {id});
        QList<Taksit> l;
        while (q.next())
            l.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate(), Para::sqlden(q.value(3)),
                      Para::sqlden(q.value(4)), Para::sqlden(q.value(5)), q.value(6).toString()});
        return l;
    });
}

Sonuc<QList<Odeme>> UyeDeposu::odemeler(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Odeme>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, Tarih, Ucret, Odeme_Plan_ID FROM odemeler WHERE Personel_Id = ? "
                                              "ORDER BY Tarih, id"),
                               {id});
        QList<Odeme> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toDate(), Para::sqlden(q.value(2)), q.value(3).toInt()});
        return l;
    });
}

Sonuc<> UyeDeposu::taksitDegistir(int id, const Taksit &t) {
    // Date, amount and text length are checked before the database is asked, so a rejected entry
    // does not lock the instalment.
    if (!t.tarih.isValid()) return Sonuc<>::basarisiz(QStringLiteral("Taksit tarihi geçerli değil."));
    if (t.ucret < Para() || t.ucret > Para::enBuyuk())
        return Sonuc<>::basarisiz(QStringLiteral("Taksit tutarı geçerli değil."));
    if (t.aciklama.size() > 30) return Sonuc<>::basarisiz(QStringLiteral("\"Açıklama\" en çok 30 karakter olabilir."));
    return paraIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // The paid amount as stored now (locked): a payment made meanwhile at
        // another station stays counted, and the fee never drops below it.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT Odenen FROM odeme_plani WHERE id = ? AND Personel_Id = ? "
                                              "FOR UPDATE"),
                               {t.id, id});
        if (!q.next()) return Sonuc<>::basarisiz(QStringLiteral("Taksit başka bir bilgisayardan silinmiş."));
        const Para odenen = Para::sqlden(q.value(0));
        // The value has been copied out, so the query is ended before the UPDATE uses the
        // connection. The row lock belongs to the transaction and not to the query; the read and
        // the UPDATE must therefore stay in the same one.
        q.finish();
        // With 100 paid, a fee of 80 is refused, 100 is accepted and leaves nothing open, and 250
        // leaves 150.
        if (t.ucret < odenen)
            return Sonuc<>::basarisiz(
                QStringLiteral("Ücret bu taksite yapılmış ödemelerden (%1) az olamaz.").arg(odenen.metin()));
        // Kalan is worked out in the database from the stored Odenen, and Odenen is not written.
        // The paid and open amounts in t may be outdated and are not used. The fee is bound twice,
        // once for Ucret and once for the subtraction.
        calistir(db,
                 QStringLiteral("UPDATE odeme_plani SET Tarih = ?, Ucret = ?, Aciklama = ?, Kalan = ? - Odenen "
                                "WHERE id = ? AND Personel_Id = ?"),
                 {t.tarih, t.ucret.sql(), t.aciklama, t.ucret.sql(), t.id, id});
        return {};
    });
}

Sonuc<> UyeDeposu::taksitSil(int id, int taksitId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("DELETE FROM odeme_plani WHERE id = ? AND Personel_Id = ?"), {taksitId, id});
        return {};
    });
}

Sonuc<> UyeDeposu::odemeSil(int id, int odemeId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // The shared odemeSil is given only the payment's id, so whether the payment belongs to
        // this member has to be settled here. If no such payment is found, nothing is left to do
        // and the call succeeds.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT COUNT(*) FROM odemeler WHERE id = ? AND Personel_Id = ?"),
                               {odemeId, id});
        if (!q.next() || q.value(0).toInt() == 0) return {};
        q.finish();
        // The namespace is needed: inside this class the bare name would find the member function
        // of the same name.
        return basarisizMi(velkora::odemeSil(db, odemeId));
    });
}

// --- Passages ---

Sonuc<QList<Gecis>> UyeDeposu::gecisler(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<Gecis>> {
        // Newest first; the id settles the order of passages with the same date and time.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT id, tarih, saat, giris_izin, kapi, cihaz, mesaj, giris_cikis "
                                              "FROM personel_giriscikis WHERE personel_id = ? "
                                              "ORDER BY tarih DESC, saat DESC, id DESC"),
                               {id});
        QList<Gecis> l;
        while (q.next())
            l.append({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toTime(), q.value(3).toInt(), q.value(4).toInt(),
                      q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()});
        return l;
    });
}

Sonuc<int> UyeDeposu::gecisKaydet(int id, const Gecis &g) {
    if (!yetkiler_.mudahale_yetkisi) return Sonuc<int>::basarisiz(kYetkiYok);
    if (!g.tarih.isValid()) return Sonuc<int>::basarisiz(QStringLiteral("Geçişin tarihi geçerli değil."));
    // 1 and 2 are the only accepted states, so a value left at 0 is reported as not chosen.
    if (g.izin != 1 && g.izin != 2) return Sonuc<int>::basarisiz(QStringLiteral("Geçişin durumu seçilmeli."));
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<int> {
        // The direction is worked out from the device at each save and not taken from g. Changing
        // the device of a passage can therefore change its direction too.
        const int yon = elleGecisYonu(db, g.cihaz);
        // The date is required, but an invalid time is stored as NULL. These seven values follow
        // the column order of both statements: the insert puts the member's id in front, the
        // update adds the passage's and the member's id at the end.
        QVariantList d{g.tarih, g.saat.isValid() ? QVariant(g.saat) : QVariant(QMetaType(QMetaType::QTime)),
                       g.izin,  g.kapi,
                       g.cihaz, g.mesaj,
                       yon};
        if (g.id == 0) {
            d.prepend(id);
            QSqlQuery q = calistir(db,
                                   QStringLiteral("INSERT INTO personel_giriscikis (personel_id, tarih, saat, giris_izin, "
                                                  "kapi, cihaz, mesaj, giris_cikis) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                   d);
            return q.lastInsertId().toInt();
        }
        d << g.id << id;
        calistir(db,
                 QStringLiteral("UPDATE personel_giriscikis SET tarih = ?, saat = ?, giris_izin = ?, kapi = ?, cihaz = ?, "
                                "mesaj = ?, giris_cikis = ? WHERE id = ? AND personel_id = ?"),
                 d);
        return g.id;
    });
}

Sonuc<> UyeDeposu::gecisSil(int id, int gecisId) {
    if (!yetkiler_.mudahale_yetkisi) return Sonuc<>::basarisiz(kYetkiYok);
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        calistir(db, QStringLiteral("DELETE FROM personel_giriscikis WHERE id = ? AND personel_id = ?"), {gecisId, id});
        return {};
    });
}

// --- Credits ---

Sonuc<QList<KontorKaydi>> UyeDeposu::kontorlar(int id) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<QList<KontorKaydi>> {
        QSqlQuery q = calistir(db,
                               QStringLiteral(
                                   "SELECT id, tarih, miktar FROM personel_kontor WHERE personel_id = ? ORDER BY tarih, id"),
                               {id});
        QList<KontorKaydi> l;
        while (q.next()) l.append({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt()});
        return l;
    });
}

Sonuc<KontorSilmeDurumu> UyeDeposu::kontorSilmeDurumu(int id, int kontorId) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<KontorSilmeDurumu> {
        // The amount of the sale and the member's balance come from one query, so both belong to
        // the same moment. A sale that is another member's, or already deleted, gives no row and
        // is reported as not found.
        QSqlQuery q = calistir(db,
                               QStringLiteral("SELECT s.miktar, k.kontor FROM personel_kontor s JOIN personel_kartlari k "
                                              "ON k.id = s.personel_id WHERE s.id = ? AND s.personel_id = ?"),
                               {kontorId, id});
        if (!q.next())
            return Sonuc<KontorSilmeDurumu>::basarisiz(
                QStringLiteral("Kontör satışı bulunamadı (başka bir istasyon silmiş olabilir)."));
        KontorSilmeDurumu d;
        d.miktar = q.value(0).toInt();
        d.bakiye = q.value(1).toLongLong();
        // The used part comes from a shared function and not from the table. kontorSilmeSorusu
        // shows it to the user next to the amount and the balance.
        d.kullanilan = kullanilanKontor(d.miktar, d.bakiye);
        return d;
    });
}

Sonuc<> UyeDeposu::kontorSil(int id, int kontorId, int kullanilanOnayi) {
    return depoIslemi(baglanti_, [&](const QSqlDatabase &db) -> Sonuc<> {
        // Checks the owner as odemeSil does, because the shared kontorSil gets no member id. A
        // sale that is already gone counts as deleted.
        QSqlQuery q = calistir(db, QStringLiteral("SELECT COUNT(*) FROM personel_kontor WHERE id = ? AND personel_id = ?"),
                               {kontorId, id});
        if (!q.next() || q.value(0).toInt() == 0) return {};
        q.finish();
        // kullanilanOnayi is only passed on; the shared kontorSil decides what it permits.
        return basarisizMi(velkora::kontorSil(db, kontorId, kullanilanOnayi));
    });
}

// With nothing used, the ordinary delete question is enough. For a sale of 100 with 30 used and a
// balance of 70, it asks whether to cut the sale to 30 and delete the 70 unused. Each arg call
// fills the lowest marker left, so the calls must stay in this order; %2 appears twice and is
// filled in both places at once.
QString kontorSilmeSorusu(const KontorSilmeDurumu &d) {
    if (d.kullanilan == 0) return kKayitSil;
    return QStringLiteral("Bu satışın %1 kontöründen %2 tanesi kullanılmış (üyenin kalan kontörü %3). Kullanılmış "
                          "kontörler silinemez: satış %2 kontöre indirilsin ve kullanılmamış %4 kontör silinsin mi?")
        .arg(d.miktar)
        .arg(d.kullanilan)
        .arg(d.bakiye)
        .arg(d.miktar - d.kullanilan);
}

} // namespace velkora::desk
