/*
 * Holds the feed rows in a list sorted by descending id and answers the view's questions from it
 * by role and column. The list changes only in uygula, which merges a poll in a fixed order: reset
 * if asked, new rows on top, late rows in between, then trimming at the bottom. Each change is
 * wrapped in its begin and end call, which keeps the view's selection and scroll position valid
 * between polls.
 */
#include "desk/ui/main/HareketModeli.h"

#include "desk/ui/Resimler.h"

#include <QColor>
#include <QFont>
#include <algorithm>

namespace velkora::desk {

// The limit is at least 1, so the newest row survives the trimming.
HareketModeli::HareketModeli(int enFazla, QObject *ebeveyn) : QAbstractTableModel(ebeveyn), enFazla_(std::max(1, enFazla)) {}

QVariant HareketModeli::headerData(int bolum, Qt::Orientation o, int rol) const {
    if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
    // The captions follow the order of Sutun; a column added there needs its caption at the same
    // place here.
    static const char *basliklar[] = {"S.No", "İzin",  "Kart No", "Üye Adı Soyadı", "Tarih",   "Saat",
                                      "Kapı", "Cihaz", "Gir/Çık", "Onay Şekli",     "Açıklama"};
    return bolum >= 0 && bolum < SutunSayisi ? QString::fromUtf8(basliklar[bolum]) : QVariant();
}

QVariant HareketModeli::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || i.row() >= satirlar_.size()) return {};
    const HareketSatiri &h = satirlar_[i.row()];
    // Colour and font are decided before the column is looked at, so they apply to the whole row.
    if (rol == Qt::ForegroundRole) {
        // Allowed rows dark blue (bold), refused ones red.
        if (h.gecisdurum == 1) return QColor(0x00, 0x00, 0xAA);
        if (h.gecisdurum == 2 || h.gecisdurum == 3) return QColor(Qt::red);
        return {};
    }
    if (rol == Qt::FontRole && h.gecisdurum == 1) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (rol == Qt::DecorationRole) {
        switch (i.column()) {
        case Izin:
            if (h.gecisdurum == 1) return izinliResmi();
            if (h.gecisdurum == 2 || h.gecisdurum == 3) return izinsizResmi();
            return {};
        case GirCik:
            if (h.giris_cikis == 1) return girisResmi();
            if (h.giris_cikis == 2) return cikisResmi();
            return {};
        case Aciklama:
            if (h.durummesaj == 1) return izinliResmi();
            // A message code without a text gets no picture either.
            if (!mesajMetni(h.durummesaj).isEmpty()) return izinsizResmi();
            return {};
        default: return {};
        }
    }
    if (rol == Qt::ToolTipRole && i.column() == Izin && h.gecisdurum == 3) return QStringLiteral("Tanımsız Cihaz");
    if (rol != Qt::DisplayRole) return {};
    switch (i.column()) {
    case SNo: return h.id;
    case Izin: return h.gecisdurum == 3 ? QStringLiteral("Tanımsız Cihaz") : QVariant();
    case KartNo: return h.kartno;
    case UyeAdi: return h.isim;
    case Tarih: return h.tarih.toString(QStringLiteral("dd.MM.yyyy"));
    case Saat: return h.saat.toString(QStringLiteral("HH:mm"));
    case Kapi: return h.kapiAdi;
    case Cihaz: return h.cihazAdi;
    case GirCik:
        return h.giris_cikis == 1 ? QStringLiteral("Giriş") : h.giris_cikis == 2 ? QStringLiteral("Çıkış") : QString();
    case OnaySekli:
        switch (h.gecis_tip) {
        case 0: return QStringLiteral("Şifre");
        case 1: return QStringLiteral("Parmak İzi");
        case 2: return QStringLiteral("Kart");
        default: return QString();
        }
    case Aciklama: return mesajMetni(h.durummesaj);
    default: return {};
    }
}

// The new rows must come newest first: the prefix is put on top as it stands, and the binary
// search below relies on descending ids.
void HareketModeli::uygula(const AkisSonucu &r) {
    if (r.bastan && !satirlar_.isEmpty()) {
        beginResetModel();
        satirlar_.clear();
        endResetModel();
    }
    // Rows newer than everything shown (the usual case) go on top in one step.
    qsizetype ust = 0;
    const quint32 enYeni = satirlar_.isEmpty() ? 0 : satirlar_.first().id;
    while (ust < r.yeniler.size() && r.yeniler[ust].id > enYeni) ++ust;
    if (ust > 0) {
        beginInsertRows({}, 0, int(ust) - 1);
        // With 9, 7, 5 shown and 12, 11, 8 arriving, ust is 2 and the list becomes 12, 11, 9, 7,
        // 5; the 8 is left to the loop below.
        satirlar_ = r.yeniler.mid(0, ust) + satirlar_;
        endInsertRows();
    }
    // A late row of a slow transaction: in its place.
    for (qsizetype k = ust; k < r.yeniler.size(); ++k) {
        const HareketSatiri &h = r.yeniler[k];
        // Finds the first row whose id is not greater: for 8 in 12, 11, 9, 7, 5 that is index 3,
        // before the 7. An equal id there is a row already shown, and it is skipped.
        auto yer = std::lower_bound(satirlar_.begin(), satirlar_.end(), h.id,
                                    [](const HareketSatiri &a, quint32 id) { return a.id > id; });
        if (yer != satirlar_.end() && yer->id == h.id) continue;
        const int n = int(yer - satirlar_.begin());
        beginInsertRows({}, n, n);
        satirlar_.insert(n, h);
        endInsertRows();
    }
    // Rows trimmed from the table, and anything beyond the limit.
    int kalan = int(satirlar_.size());
    while (kalan > 0 && r.enKucukId > 0 && satirlar_[kalan - 1].id < r.enKucukId) --kalan;
    kalan = std::min(kalan, enFazla_);
    if (kalan < satirlar_.size()) {
        beginRemoveRows({}, kalan, int(satirlar_.size()) - 1);
        satirlar_.resize(kalan);
        endRemoveRows();
    }
}

} // namespace velkora::desk
