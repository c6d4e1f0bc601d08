#pragma once
// What the visitor windows share: the store, the connection settings for
// reports on a worker, and the ways they ask, tell, open windows and ask for
// file names (tests replace these).

#include "db/BaglantiAyarlari.h"
#include "desk/ui/Mesajlar.h"
#include "desk/visitors/ZiyaretDeposu.h"
#include "reports/ui/DisaAktarma.h"

#include <QDateTime>
#include <QDialog>
#include <QHeaderView>
#include <QTableWidget>
#include <functional>

namespace velkora::desk {

struct ZiyaretOrtami {
    explicit ZiyaretOrtami(ZiyaretDeposu &d, BaglantiAyarlari a = {}) : depo(d), ayar(std::move(a)) {}

    ZiyaretDeposu &depo;
    BaglantiAyarlari ayar;
    std::function<void(QWidget *, const QString &baslik, const QString &metin)> mesaj =
        [](QWidget *w, const QString &b, const QString &m) { mesajGoster(w, QMessageBox::Warning, b, m); };
    std::function<bool(QWidget *, const QString &metin)> soru = [](QWidget *w, const QString &m) {
        return evetMi(w, QMessageBox::Warning, QString(), m);
    };
    std::function<void(QDialog &)> pencereAc = [](QDialog &d) { d.exec(); };
    // The export dialog's answer (empty when the operator cancelled), and where it opens.
    rapor::KayitYeriSorusu dosyaSor = rapor::kayitYeriSor;
    QString belgeKlasoru;
    std::function<QDateTime()> saat = [] { return QDateTime::currentDateTime(); };
};

// A read-only grid with whole-row selection.
inline void saltOkunurIzgara(QTableWidget *t, const QStringList &basliklar) {
    t->setColumnCount(int(basliklar.size()));
    t->setHorizontalHeaderLabels(basliklar);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
}

inline QTableWidgetItem *hucre(const QString &metin, const QVariant &veri = {}) {
    auto *o = new QTableWidgetItem(metin);
    if (veri.isValid()) o->setData(Qt::UserRole, veri);
    return o;
}

} // namespace velkora::desk
