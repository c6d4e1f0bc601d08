/*
 * Reads and writes the `cihazlar` table, one row per device, through the connection given at
 * construction. Edits come in three widths: `yaz` stores a device's settings, `kaydet` stores the
 * grid's columns for several rows with undo steps, and the state methods touch the running state
 * and attempt count. Keeping these column sets apart lets a settings edit leave the live state
 * alone. `adreslenenlerleDegistir` is the exception, as it replaces the whole table.
 */
#include "data/CihazDeposu.h"

#include "db/IsBirimi.h"
#include "db/Veritabani.h"

#include <QSqlQuery>
#include <QVariant>

namespace velkora {
namespace {

// The placeholder order is shared by `izgaraSutunlari` and by the select in `kaydet`; a column
// added or moved here must change in both, or values land in the wrong columns. `giris_cikis` and
// `kapi_grubu` are not in the list, so a grid save leaves them as they are.
const QString kIzgaraGuncelle = QStringLiteral(
    "update cihazlar set aktif = ?, cihazno = ?, cihazadi = ?, baglantitipi = ?, makineno = ?, portno = ?, "
    "baudrate = ?, ipadres = ?, ipport = ? where id = ?");

QVariantList izgaraSutunlari(const CihazSatiri &s) {
    return {s.aktif, s.cihazno, s.cihazadi, s.baglantitipi, s.makineno, s.portno, s.baudrate, s.ipadres, s.ipport, s.id};
}

} // namespace

CihazDeposu::CihazDeposu(const QSqlDatabase &db) : db_(db) {}

// The left join keeps devices whose door group is 0 or gone; their `kapiAdi` comes out empty.
// Values are read by position, so the indexes below follow the select list.
std::vector<CihazSatiri> CihazDeposu::satirlar() const {
    QSqlQuery q = calistir(
        db_,
        QStringLiteral("select c.id, c.cihazno, c.cihazadi, c.aktif, c.giris_cikis, c.kapi_grubu, g.kapi_adi, c.cihazadres, "
                       "c.baglantitipi, c.makineno, c.portno, c.baudrate, c.ipport, c.durum, c.ipadres, c.denemesayisi "
                       "from cihazlar c left join kapi_gruplari g on g.id = c.kapi_grubu order by c.cihazno"));
    std::vector<CihazSatiri> l;
    while (q.next()) {
        CihazSatiri c;
        c.id = q.value(0).toLongLong();
        c.cihazno = q.value(1).toInt();
        c.cihazadi = q.value(2).toString();
        c.aktif = q.value(3).toInt();
        c.girisCikis = q.value(4).toInt();
        c.kapiGrubu = q.value(5).toInt();
        c.kapiAdi = q.value(6).toString();
        c.cihazadres = q.value(7).toInt();
        c.baglantitipi = q.value(8).toInt();
        c.makineno = q.value(9).toInt();
        c.portno = q.value(10).toInt();
        c.baudrate = q.value(11).toInt();
        c.ipport = q.value(12).toInt();
        c.durum = q.value(13).toInt();
        c.ipadres = q.value(14).toString();
        c.denemesayisi = q.value(15).toInt();
        l.push_back(std::move(c));
    }
    return l;
}

// The group names are read on their own, not taken from the rows, so groups that have no device
// yet are in the map too.
CihazListesi CihazDeposu::oku() const {
    CihazListesi l;
    for (CihazSatiri &s : satirlar()) l.satirlar.append(std::move(s));
    QSqlQuery k = calistir(db_, QStringLiteral("select id, kapi_adi from kapi_gruplari"));
    while (k.next()) l.kapiAdlari.insert(k.value(0).toInt(), k.value(1).toString());
    return l;
}

// 0 is returned for an unknown device number as well as for a stored 0, so a caller cannot tell
// the two apart.
int CihazDeposu::gecisYonu(int cihazno) const {
    QSqlQuery q = calistir(db_, QStringLiteral("select giris_cikis from cihazlar where cihazno = ?"), {cihazno});
    return q.next() ? q.value(0).toInt() : 0;
}

std::vector<int> CihazDeposu::aktifNumaralar() const {
    QSqlQuery q = calistir(db_, QStringLiteral("select cihazno from cihazlar where aktif = 1 order by cihazno"));
    std::vector<int> l;
    while (q.next()) l.push_back(q.value(0).toInt());
    return l;
}

// Finds the lowest free number from 1 up: 1, 2, 4 gives 3. This works in one pass only because the
// rows come sorted; a repeated number or one below 1 does not match `aday` and is passed over.
int CihazDeposu::yeniZkNumarasi() const {
    QSqlQuery q = calistir(db_, QStringLiteral("select cihazno from cihazlar order by cihazno"));
    int aday = 1;
    while (q.next())
        if (q.value(0).toInt() == aday) ++aday;
    return aday;
}

// Takes the highest number plus one and does not fill gaps: 1, 2, 4 gives 5, where
// `yeniZkNumarasi` gives 3. An empty table gives 1.
int CihazDeposu::yeniMwNumarasi() const {
    QSqlQuery q = calistir(db_, QStringLiteral("select cihazno from cihazlar order by cihazno desc limit 1"));
    return q.next() ? q.value(0).toInt() + 1 : 1;
}

// The row's own id is excluded so that saving a device under its present number is no clash. The
// optional carries the answer, because the other device's name may itself be empty.
std::optional<QString> CihazDeposu::numarayiKullanan(const CihazSatiri &c) const {
    QSqlQuery q = calistir(db_, QStringLiteral("select cihazadi from cihazlar where cihazno = ? and id <> ?"),
                           {c.cihazno, c.id});
    if (q.next()) return q.value(0).toString();
    return std::nullopt;
}

// An id of 0 means a row not stored yet. `durum` and `denemesayisi` are in neither statement, so
// values changed in `c` for them are not saved here.
void CihazDeposu::yaz(const CihazSatiri &c) const {
    // Both statements name their columns in this order; the update only adds the id at the end for
    // its where clause.
    const QVariantList d = {c.cihazno,      c.cihazadi, c.aktif,  c.girisCikis, c.kapiGrubu, c.cihazadres,
                            c.baglantitipi, c.makineno, c.portno, c.baudrate,   c.ipport,    c.ipadres};
    if (c.id == 0) {
        calistir(db_,
                 QStringLiteral("insert into cihazlar (cihazno, cihazadi, aktif, giris_cikis, kapi_grubu, "
                                "cihazadres, baglantitipi, makineno, portno, baudrate, ipport, ipadres) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 d);
        return;
    }
    QVariantList g = d;
    g << c.id;
    calistir(db_,
             QStringLiteral("update cihazlar set cihazno = ?, cihazadi = ?, aktif = ?, giris_cikis = ?, "
                            "kapi_grubu = ?, cihazadres = ?, baglantitipi = ?, makineno = ?, portno = ?, "
                            "baudrate = ?, ipport = ?, ipadres = ? where id = ?"),
             g);
}

void CihazDeposu::sil(qint64 id) const { calistir(db_, QStringLiteral("delete from cihazlar where id = ?"), {id}); }

int CihazDeposu::grubunCihazSayisi(qint64 kapiGrubu) const {
    QSqlQuery q = calistir(db_, QStringLiteral("select count(*) from cihazlar where kapi_grubu = ?"), {kapiGrubu});
    return q.next() ? q.value(0).toInt() : 0;
}

void CihazDeposu::durumlariSifirla() const { calistir(db_, QStringLiteral("update cihazlar set durum = 0")); }

void CihazDeposu::durumlariYaz(const std::map<int, int> &durumlar) const {
    // One update per distinct state instead of one per device: {1: 0, 2: 1, 3: 0} becomes state 0
    // for devices 1 and 3, and state 1 for device 2. An empty map runs no statement.
    std::map<int, QVariantList> gruplar; // state -> device numbers
    for (const auto &[no, durum] : durumlar) gruplar[durum].append(no);
    for (auto &[durum, nolar] : gruplar) {
        QStringList yer;
        for (qsizetype i = 0; i < nolar.size(); ++i) yer << QStringLiteral("?");
        // Comes after the placeholders are counted, since the state has its own `?` ahead of the
        // list; prepending earlier would make one too many.
        nolar.prepend(durum);
        calistir(db_, QStringLiteral("update cihazlar set durum = ? where cihazno in (%1)").arg(yer.join(u',')), nolar);
    }
}

void CihazDeposu::durumYaz(int cihazno, int durum, int denemesayisi, bool pasifYap) const {
    // `aktif` is the operator's: only written when the operator has just said No.
    calistir(db_,
             pasifYap ? QStringLiteral("update cihazlar set durum = ?, denemesayisi = ?, aktif = 0 where cihazno = ?")
                      : QStringLiteral("update cihazlar set durum = ?, denemesayisi = ? where cihazno = ?"),
             {durum, denemesayisi, cihazno});
}

// Builds one step per row, each with the new values and, where the row exists, a second command
// that restores the old ones. The lambda only reads and fills the list; the updates themselves are
// left to `adimlarlaCalistir`.
Sonuc<> CihazDeposu::kaydet(const QList<CihazSatiri> &satirlar) const {
    if (satirlar.isEmpty()) return {};
    const IslemSonucu s = adimlarlaCalistir(db_, {QStringLiteral("cihazlar")}, [&](QList<Adim> &adimlar, QString &) {
        for (const CihazSatiri &yeni : satirlar) {
            // Without transactions a failure puts the rows already written back as they were.
            QSqlQuery q = calistir(db_,
                                   QStringLiteral("select aktif, cihazno, cihazadi, baglantitipi, makineno, "
                                                  "portno, baudrate, ipadres, ipport from cihazlar where id = ?"),
                                   {yeni.id});
            Adim a{kIzgaraGuncelle, izgaraSutunlari(yeni), {}, {}};
            // A row that is no longer there has nothing to restore, so its step keeps an empty
            // undo command.
            if (q.next()) {
                QVariantList eski;
                // The nine columns selected above, in the order of `kIzgaraGuncelle`; the id goes
                // last for its where clause.
                for (int i = 0; i < 9; ++i) eski.append(q.value(i));
                eski.append(yeni.id);
                a.geriKomut = kIzgaraGuncelle;
                a.geriDegerler = eski;
            }
            adimlar.append(a);
        }
        return true;
    });
    if (!s) return Sonuc<>::basarisiz(s.hata());
    return {};
}

// Empties the table even when `bulunan` is empty. New rows get only number, address and name, so
// the old door groups, directions and connection settings are gone and the other columns take the
// table's defaults.
void CihazDeposu::adreslenenlerleDegistir(const std::vector<CihazSatiri> &bulunan) const {
    Islem islem(db_);
    calistir(db_, QStringLiteral("delete from cihazlar"));
    for (const CihazSatiri &c : bulunan)
        calistir(db_, QStringLiteral("insert into cihazlar (cihazno, cihazadres, cihazadi) values (?, ?, ?)"),
                 {c.cihazno, c.cihazadres, c.cihazadi});
    // Reached only after the delete and all inserts have returned, so a database error on the way
    // leaves the exchange unconfirmed.
    islem.onayla();
}

} // namespace velkora
