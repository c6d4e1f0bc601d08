/*
 * Shows the devices as a table and keeps two copies of each row: kayit as stored and duzen as
 * displayed and edited, with degisti marking rows that have edits. yukle fills both, setData
 * changes duzen, degisenler hands out the edited rows, and kaydedildi takes the written ones as
 * the new kayit. iptal goes back to kayit. Link states come in through durumYaz, which writes both
 * copies so that they never count as an edit.
 */
#include "panel/CihazModeli.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace velkora::panel {
namespace {

// Each icon is drawn on first use and then kept. Any code but 1 gives the red one, so data asks
// only for codes 1 and 2.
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

// Returns the raw codes; data turns them into texts for display, and setData compares against
// them.
QVariant CihazModeli::alan(const CihazSatiri &s, int sutun) {
    switch (sutun) {
    case Aktif: return s.aktif;
    case CzNo: return s.cihazno;
    case CihazAdi: return s.cihazadi;
    case BaglantiTipi: return s.baglantitipi;
    case MkNo: return s.makineno;
    case Port: return s.portno;
    case Baudrate: return s.baudrate;
    case IpAdres: return s.ipadres;
    case IpPort: return s.ipport;
    case GirCik: return s.girisCikis;
    case KapiGrubu: return s.kapiGrubu;
    case Durum: return s.durum;
    default: return {};
    }
}

// Text that is not a number becomes 0 in the integer columns. The columns after IpPort are ignored
// here.
void CihazModeli::alanYaz(CihazSatiri &s, int sutun, const QVariant &d) {
    switch (sutun) {
    case Aktif: s.aktif = d.toInt(); break;
    case CzNo: s.cihazno = d.toInt(); break;
    case CihazAdi: s.cihazadi = d.toString(); break;
    case BaglantiTipi: s.baglantitipi = d.toInt(); break;
    case MkNo: s.makineno = d.toInt(); break;
    case Port: s.portno = d.toInt(); break;
    case Baudrate: s.baudrate = d.toInt(); break;
    case IpAdres: s.ipadres = d.toString(); break;
    case IpPort: s.ipport = d.toInt(); break;
    default: break;
    }
}

// Relies on the editable columns standing together in the enum, from Aktif to IpPort. A new one
// must go between them and needs a case in alan and alanYaz.
bool CihazModeli::duzenlenebilir(int sutun) { return sutun >= Aktif && sutun <= IpPort; }

QString CihazModeli::baglantiTipiMetni(int kod) {
    if (kod == 1) return QStringLiteral("Ethernet");
    if (kod == 2) return QStringLiteral("Comm Port");
    return {};
}

QString CihazModeli::portMetni(int kod) { return kod >= 1 && kod <= 4 ? QStringLiteral("Com%1").arg(kod) : QString(); }

QString CihazModeli::baudMetni(int kod) {
    static const char *const hizlar[] = {"9600", "19200", "38400", "57600", "115200"};
    // Codes start at 1 and the array at 0, so code 1 is "9600"; the range check guards the index.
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

void CihazModeli::yukle(const CihazListesi &liste) {
    QVector<Satir> yeni;
    // Both copies start out equal, so a fresh load has no edits.
    for (const CihazSatiri &r : liste.satirlar) yeni.append(Satir{r, r, false});
    beginResetModel();
    satirlar_ = std::move(yeni);
    kapiAdlari_ = liste.kapiAdlari;
    endResetModel();
}

QList<CihazSatiri> CihazModeli::degisenler() const {
    QList<CihazSatiri> l;
    for (const Satir &s : satirlar_)
        if (s.degisti) l.append(s.duzen);
    return l;
}

// Rows are matched by id because the device number can itself be edited. No dataChanged is needed,
// since the displayed copy stays as it is.
void CihazModeli::kaydedildi(const QList<CihazSatiri> &yazilanlar) {
    for (Satir &s : satirlar_) {
        for (const CihazSatiri &y : yazilanlar) {
            if (y.id != s.kayit.id) continue;
            CihazSatiri yazilan = y;
            yazilan.durum = s.duzen.durum; // the link state moves on its own
            s.kayit = yazilan;
            // An edit made after the rows were handed out survives: if port 2 was written and the
            // user has since chosen 3, kayit gets 2, duzen keeps 3 and the row stays marked.
            s.degisti = !(s.duzen == yazilan);
        }
    }
}

void CihazModeli::iptal() {
    // The reset makes the views read every row again. Link states are not lost, because kayit
    // holds the current ones too.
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
        // The loop does not stop at the first match, so rows sharing a device number all get the
        // state.
        if (satirlar_[i].duzen.cihazno != cihazNo) continue;
        satirlar_[i].kayit.durum = durum;
        satirlar_[i].duzen.durum = durum;
        emit dataChanged(index(i, Durum), index(i, Durum));
    }
}

// Gives the stored number, not an unsaved edit; -1 means there is no such row.
int CihazModeli::cihazNo(int satir) const {
    return satir >= 0 && satir < satirlar_.size() ? satirlar_[satir].kayit.cihazno : -1;
}

int CihazModeli::durum(int satir) const { return satir >= 0 && satir < satirlar_.size() ? satirlar_[satir].kayit.durum : 0; }

// A table's cells have no children, so a valid parent must give 0 rows.
int CihazModeli::rowCount(const QModelIndex &ebeveyn) const { return ebeveyn.isValid() ? 0 : int(satirlar_.size()); }
int CihazModeli::columnCount(const QModelIndex &ebeveyn) const { return ebeveyn.isValid() ? 0 : SutunSayisi; }

QVariant CihazModeli::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || i.row() >= satirlar_.size()) return {};
    const QVariant v = alan(satirlar_[i.row()].duzen, i.column());
    const int kod = v.toInt();
    // Editors get the raw code, not the display text, and setData takes the same form back.
    if (rol == Qt::EditRole) return v;
    if (i.column() == Aktif) {
        if (rol == Qt::CheckStateRole) return kod == 1 ? Qt::Checked : Qt::Unchecked;
        // No display text here, or the code would appear next to the check box.
        return {};
    }
    if (rol == Qt::DecorationRole && i.column() == Durum && (kod == 1 || kod == 2)) return durumResmi(kod);
    if (rol != Qt::DisplayRole) return {};
    switch (i.column()) {
    case BaglantiTipi: return baglantiTipiMetni(kod);
    case Port: return portMetni(kod);
    case Baudrate: return baudMetni(kod);
    case GirCik: return yonMetni(kod);
    // An unknown group number gives an empty text.
    case KapiGrubu: return kapiAdlari_.value(kod);
    case Durum: return durumMetni(kod);
    default: return v;
    }
}

bool CihazModeli::setData(const QModelIndex &i, const QVariant &deger, int rol) {
    if (!i.isValid() || !duzenlenebilir(i.column())) return false;
    QVariant yeni;
    // The check state is turned into 1 or 0, the form in which aktif is kept and compared.
    if (i.column() == Aktif && rol == Qt::CheckStateRole) yeni = deger.value<Qt::CheckState>() == Qt::Checked ? 1 : 0;
    else if (rol == Qt::EditRole) yeni = deger;
    else return false;
    Satir &s = satirlar_[i.row()];
    // Confirming an unchanged value succeeds without marking the row, so it is not saved for
    // nothing.
    if (alan(s.duzen, i.column()) == yeni) return true;
    alanYaz(s.duzen, i.column(), yeni);
    // Typing the old value back does not clear the mark; only yukle, kaydedildi and iptal do.
    s.degisti = true;
    emit dataChanged(i, i);
    return true;
}

Qt::ItemFlags CihazModeli::flags(const QModelIndex &i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // Returned without the editable flag, so the box is toggled and no text editor opens.
    if (i.column() == Aktif) return f | Qt::ItemIsUserCheckable;
    if (duzenlenebilir(i.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant CihazModeli::headerData(int bolum, Qt::Orientation yon, int rol) const {
    if (yon == Qt::Horizontal && rol == Qt::DisplayRole) return baslik(bolum);
    // The base class supplies the row numbers of the vertical header.
    return QAbstractTableModel::headerData(bolum, yon, rol);
}

} // namespace velkora::panel
