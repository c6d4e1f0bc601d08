#include "panel/CihazModeli.h"

#include "db/Veritabani.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace velkora::panel {
namespace {

QIcon durumResmi(int durum) {
    static QIcon yesil, kirmizi;
    QIcon &ikon = durum == 1 ? yesil : kirmizi;
    if (ikon.isNull()) {
        QPixmap p(14, 14);
        p.fill(Qt::transparent);
        QPainter r(&p);
        r.setRenderHint(QPainter::Antialiasing);
        r.setPen(Qt::NoPen);
        r.setBrush(durum == 1 ? QColor(0x2e, 0xa0, 0x43) : QColor(0xd0, 0x30, 0x30));
        r.drawEllipse(1, 1, 12, 12);
        ikon = QIcon(p);
    }
    return ikon;
}

} // namespace

CihazModeli::CihazModeli(QObject *ebeveyn) : QAbstractTableModel(ebeveyn) {}

QString CihazModeli::baslik(int sutun) {
    switch (sutun) {
    case Aktif: return QStringLiteral("Aktif");
    case CzNo: return QStringLiteral("Cz.No");
    case CihazAdi: return QStringLiteral("Cihaz Adı");
    case BaglantiTipi: return QStringLiteral("Bağlan.Tipi");
    case MkNo: return QStringLiteral("Mk.No");
    case Port: return QStringLiteral("Port");
    case Baudrate: return QStringLiteral("Baudrate");
    case IpAdres: return QStringLiteral("IP Adres");
    case IpPort: return QStringLiteral("IP Port");
    case GirCik: return QStringLiteral("Gir/Çık Durum");
    case KapiGrubu: return QStringLiteral("Kapı Grubu");
    case Durum: return QStringLiteral("Durum");
    default: return {};
    }
}

QString CihazModeli::alanAdi(int sutun) {
    static const char *const adlar[SutunSayisi] = {"aktif",    "cihazno", "cihazadi", "baglantitipi",
                                                   "makineno", "portno",  "baudrate", "ipadres",
                                                   "ipport",   "giris_cikis", "kapi_grubu", "durum"};
    return sutun >= 0 && sutun < SutunSayisi ? QString::fromLatin1(adlar[sutun]) : QString();
}

bool CihazModeli::duzenlenebilir(int sutun) { return sutun >= Aktif && sutun <= IpPort; }

QString CihazModeli::baglantiTipiMetni(int kod) {
    if (kod == 1) return QStringLiteral("Ethernet");
    if (kod == 2) return QStringLiteral("Comm Port");
    return {};
}

QString CihazModeli::portMetni(int kod) { return kod >= 1 && kod <= 4 ? QStringLiteral("Com%1").arg(kod) : QString(); }

QString CihazModeli::baudMetni(int kod) {
    static const char *const hizlar[] = {"9600", "19200", "38400", "57600", "115200"};
    return kod >= 1 && kod <= 5 ? QString::fromLatin1(hizlar[kod - 1]) : QString();
}

QString CihazModeli::yonMetni(int kod) {
    if (kod == 1) return QStringLiteral("Giriş");
    if (kod == 2) return QStringLiteral("Çıkış");
    return {};
}

QString CihazModeli::durumMetni(int kod) {
    if (kod == 1) return QStringLiteral("Bağlantı Kuruldu");
    if (kod == 2) return QStringLiteral("Bağ. Kurulamadı");
    return {};
}

void CihazModeli::yukle(const QSqlDatabase &db) {
    QVector<Satir> yeni;
    QSqlQuery q = calistir(db, QStringLiteral("select * from cihazlar order by cihazno"));
    while (q.next()) yeni.append(Satir{q.record(), q.record(), false});
    QHash<int, QString> kapilar;
    QSqlQuery k = calistir(db, QStringLiteral("select id, kapi_adi from kapi_gruplari"));
    while (k.next()) kapilar.insert(k.value(0).toInt(), k.value(1).toString());
    beginResetModel();
    satirlar_ = std::move(yeni);
    kapiAdlari_ = std::move(kapilar);
    endResetModel();
}

void CihazModeli::kaydet(const QSqlDatabase &db) {
    for (int i = 0; i < satirlar_.size(); ++i) {
        Satir &s = satirlar_[i];
        if (!s.degisti) continue;
        QVariantList degerler;
        for (int c = Aktif; c <= IpPort; ++c) degerler.append(s.duzen.value(alanAdi(c)));
        degerler.append(s.kayit.value(QStringLiteral("id")));
        calistir(db,
                 QStringLiteral("update cihazlar set aktif = ?, cihazno = ?, cihazadi = ?, baglantitipi = ?, "
                                "makineno = ?, portno = ?, baudrate = ?, ipadres = ?, ipport = ? where id = ?"),
                 degerler);
        s.kayit = s.duzen;
        s.degisti = false;
    }
}

void CihazModeli::iptal() {
    beginResetModel();
    for (Satir &s : satirlar_) {
        s.duzen = s.kayit;
        s.degisti = false;
    }
    endResetModel();
}

bool CihazModeli::duzenleniyor() const {
    for (const Satir &s : satirlar_)
        if (s.degisti) return true;
    return false;
}

void CihazModeli::durumYaz(int cihazNo, int durum) {
    for (int i = 0; i < satirlar_.size(); ++i) {
        if (satirlar_[i].duzen.value(QStringLiteral("cihazno")).toInt() != cihazNo) continue;
        satirlar_[i].kayit.setValue(QStringLiteral("durum"), durum);
        satirlar_[i].duzen.setValue(QStringLiteral("durum"), durum);
        emit dataChanged(index(i, Durum), index(i, Durum));
    }
}

int CihazModeli::cihazNo(int satir) const {
    return satir >= 0 && satir < satirlar_.size() ? satirlar_[satir].kayit.value(QStringLiteral("cihazno")).toInt()
                                                  : -1;
}

int CihazModeli::durum(int satir) const {
    return satir >= 0 && satir < satirlar_.size() ? satirlar_[satir].kayit.value(QStringLiteral("durum")).toInt() : 0;
}

int CihazModeli::rowCount(const QModelIndex &ebeveyn) const { return ebeveyn.isValid() ? 0 : int(satirlar_.size()); }
int CihazModeli::columnCount(const QModelIndex &ebeveyn) const { return ebeveyn.isValid() ? 0 : SutunSayisi; }

QVariant CihazModeli::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || i.row() >= satirlar_.size()) return {};
    const QVariant v = satirlar_[i.row()].duzen.value(alanAdi(i.column()));
    const int kod = v.toInt();
    if (rol == Qt::EditRole) return v;
    if (i.column() == Aktif) {
        if (rol == Qt::CheckStateRole) return kod == 1 ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (rol == Qt::DecorationRole && i.column() == Durum && (kod == 1 || kod == 2)) return durumResmi(kod);
    if (rol != Qt::DisplayRole) return {};
    switch (i.column()) {
    case BaglantiTipi: return baglantiTipiMetni(kod);
    case Port: return portMetni(kod);
    case Baudrate: return baudMetni(kod);
    case GirCik: return yonMetni(kod);
    case KapiGrubu: return kapiAdlari_.value(kod);
    case Durum: return durumMetni(kod);
    default: return v;
    }
}

bool CihazModeli::setData(const QModelIndex &i, const QVariant &deger, int rol) {
    if (!i.isValid() || !duzenlenebilir(i.column())) return false;
    QVariant yeni;
    if (i.column() == Aktif && rol == Qt::CheckStateRole)
        yeni = deger.value<Qt::CheckState>() == Qt::Checked ? 1 : 0;
    else if (rol == Qt::EditRole)
        yeni = deger;
    else
        return false;
    Satir &s = satirlar_[i.row()];
    if (s.duzen.value(alanAdi(i.column())) == yeni) return true;
    s.duzen.setValue(alanAdi(i.column()), yeni);
    s.degisti = true;
    emit dataChanged(i, i);
    return true;
}

Qt::ItemFlags CihazModeli::flags(const QModelIndex &i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (i.column() == Aktif) return f | Qt::ItemIsUserCheckable;
    if (duzenlenebilir(i.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant CihazModeli::headerData(int bolum, Qt::Orientation yon, int rol) const {
    if (yon == Qt::Horizontal && rol == Qt::DisplayRole) return baslik(bolum);
    return QAbstractTableModel::headerData(bolum, yon, rol);
}

} // namespace velkora::panel
